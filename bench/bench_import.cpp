// How long "vornalite-tool import" takes for 100,000 transponders in each
// format it reads, against the same list as the CSV that export writes: no
// reader may take more than twice as long. Reading and storing are both
// measured, into a new channel list each time.
//
// Then the window's import ("İçe Aktar..." and "Kaydet") of every scan table
// under /usr/share/dvb/dvb-s/, against the real vornalite-tool importing the
// same files: at most 1.2x.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/main_form.h"
#include "bench_support.h"
#include "db/db_query.h"
#include "db/engine.h"
#include "db/schema.h"
#include "lists/list_import.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTransponders = 100000;
constexpr int kRepeats = 3;
constexpr double kRatioTarget = 2.0;
// The scan tables take a few hundredths of a second: more runs, so that the
// best of them is the import and not the machine's other work.
constexpr int kShortRepeats = 15;

struct Row {
  int frequency_mhz;
  bool horizontal;
  int symbol_rate_ksps;
};

// Transponder i of a satellite: distinct values within the grid's limits.
Row RowOf(int i) {
  return {10000 + (i / 2) % 3000, i % 2 == 0, 1000 + (i / 6000) % 44000 + (i % 7)};
}

std::string SatelliteName(int s) {
  return "Bench" + std::to_string(s) + "-1.0E";
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A list of satellites x per_satellite transponders in one format; returns
// the files to import.
using Maker = std::function<std::vector<std::string>(const std::string& dir, int satellites,
                                                     int per_satellite)>;

std::vector<std::string> MakeCsv(const std::string& dir, int satellites, int per_satellite) {
  std::string text = "SatID,Satellite,ID,Name,Frequency,Polarisation,Symbolrate\r\n";
  for (int s = 1; s <= satellites; ++s) {
    text += std::to_string(s) + ",\"" + SatelliteName(s) + "\",,,,,\r\n";
    for (int t = 1; t <= per_satellite; ++t) {
      const Row row = RowOf(t);
      text += std::to_string(s) + ",," + std::to_string(t) + ",\"" +
              std::to_string(row.frequency_mhz) + (row.horizontal ? " H" : " V") + "\"," +
              std::to_string(row.frequency_mhz) + ",\"" + (row.horizontal ? "Hor" : "Ver") + "\"," +
              std::to_string(row.symbol_rate_ksps) + "\r\n";
    }
  }
  Write(dir + "/list.csv", text);
  return {dir + "/list.csv"};
}

std::vector<std::string> MakeXml(const std::string& dir, int satellites, int per_satellite) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
  for (int s = 1; s <= satellites; ++s) {
    text += "  <sat name=\"" + SatelliteName(s) + "\" position=\"10\">\n";
    for (int t = 1; t <= per_satellite; ++t) {
      const Row row = RowOf(t);
      text += "    <transponder frequency=\"" + std::to_string(row.frequency_mhz * 1000) +
              "\" symbol_rate=\"" + std::to_string(row.symbol_rate_ksps * 1000) +
              "\" polarization=\"" + (row.horizontal ? "0" : "1") + "\"/>\n";
    }
    text += "  </sat>\n";
  }
  text += "</satellites>\n";
  Write(dir + "/satellites.xml", text);
  return {dir + "/satellites.xml"};
}

std::vector<std::string> MakeDvbv5(const std::string& dir, int satellites, int per_satellite) {
  std::vector<std::string> files;
  for (int s = 1; s <= satellites; ++s) {
    std::string text;
    for (int t = 1; t <= per_satellite; ++t) {
      const Row row = RowOf(t);
      text += "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS\n\tFREQUENCY = " +
              std::to_string(row.frequency_mhz * 1000) +
              "\n\tPOLARIZATION = " + (row.horizontal ? "HORIZONTAL" : "VERTICAL") +
              "\n\tSYMBOL_RATE = " + std::to_string(row.symbol_rate_ksps * 1000) +
              "\n\tINNER_FEC = AUTO\n\n";
    }
    files.push_back(dir + "/" + SatelliteName(s));
    Write(files.back(), text);
  }
  return files;
}

std::vector<std::string> MakeLegacy(const std::string& dir, int satellites, int per_satellite) {
  std::vector<std::string> files;
  for (int s = 1; s <= satellites; ++s) {
    std::string text;
    for (int t = 1; t <= per_satellite; ++t) {
      const Row row = RowOf(t);
      text += "S " + std::to_string(row.frequency_mhz * 1000) + (row.horizontal ? " H " : " V ") +
              std::to_string(row.symbol_rate_ksps * 1000) + " AUTO\n";
    }
    files.push_back(dir + "/" + SatelliteName(s));
    Write(files.back(), text);
  }
  return files;
}

// The best of kRepeats imports of the files into a new channel list, in
// seconds; every transponder must be stored.
double TimeImport(const std::vector<std::string>& files, const std::string& dir) {
  using namespace vornalite;
  double best = 1e9;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    const std::string db = dir + "/Vornalite-" + std::to_string(repeat) + ".mdb";
    db::CreateChannelDatabase(db, false);
    const auto start = Clock::now();
    db::Engine engine;
    engine.Open(db, std::chrono::milliseconds(3000));
    const lists::ImportReport report = lists::ImportFiles(engine, files);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    if (report.imported != static_cast<std::size_t>(kTransponders)) {
      std::fprintf(stderr, "imported %zu of %d transponders\n", report.imported, kTransponders);
      std::exit(1);
    }
  }
  return best;
}

// The pickers answered with the scan tables; every other box is a failure
// of the benchmark's setup.
class BenchDialogs : public vornalite::app::Dialogs {
 public:
  explicit BenchDialogs(QStringList files) : files_(std::move(files)) {}
  std::unique_ptr<vornalite::app::OpenQuestion> AskYesNo(QWidget*, const QString&, const QString&,
                                                         std::function<void(bool)>) override {
    Unexpected("a question");
  }
  bool AskYesNoDefaultNo(const QString&, const QString&) override { Unexpected("a question"); }
  void ShowError(const QString&, const QString& text) override {
    Unexpected(text.toStdString().c_str());
  }
  void ShowWarning(const QString&, const QString& text) override {
    Unexpected(text.toStdString().c_str());
  }
  bool Confirm(const QString&, const QString&) override { Unexpected("a question"); }
  bool ConfirmSendDespite(const std::vector<vornalite::app::SendCheckLine>&) override {
    Unexpected("the send check");
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QStringList ChooseFiles(QWidget*, const QString&, const QString&, const QString&) override {
    return files_;
  }
  vornalite::app::SaveChoice ChooseSaveFile(QWidget*, const QString&, const QString&,
                                            const QStringList&) override {
    return {};
  }
  void ShowReport(QWidget*, const QString&, const QString&) override {}
  vornalite::app::FirstStartChoice AskFirstStart(QWidget*, const QString&) override {
    return vornalite::app::FirstStartChoice::fcNothing;
  }

 private:
  [[noreturn]] static void Unexpected(const char* what) {
    std::fprintf(stderr, "the window showed %s\n", what);
    std::exit(1);
  }
  QStringList files_;
};

std::vector<std::string> ScanTables() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/dvb/dvb-s"))
    if (entry.is_regular_file())
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The best of kShortRepeats runs of the real tool on a new list, in seconds.
double TimeToolImport(const std::vector<std::string>& files) {
  std::string command = "'" VORNALITE_TOOL_PATH "' import --brief";
  for (const std::string& file : files)
    command += " '" + file + "'";
  command += " > /dev/null";
  double best = 1e9;
  for (int repeat = 0; repeat < kShortRepeats; ++repeat) {
    vornalite::test::TempDir dir;
    vornalite::db::CreateChannelDatabase(dir.File("Vornalite.mdb"), false);
    const vornalite::test::ScopedChdir in(dir.path());
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "vornalite-tool import failed\n");
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// The best of kShortRepeats imports through the window's menu, then "Kaydet",
// in the main window on a new list, in seconds.
double TimeWindowImport(const std::vector<std::string>& files) {
  QStringList picked;
  for (const std::string& file : files)
    picked.push_back(QString::fromStdString(file));
  BenchDialogs dialogs(picked);
  const vornalite::app::ScopedDialogs installed(dialogs);
  double best = 1e9;
  for (int repeat = 0; repeat < kShortRepeats; ++repeat) {
    vornalite::test::TempDir dir;
    vornalite::db::CreateChannelDatabase(dir.File("Vornalite.mdb"), false);
    const vornalite::test::ScopedChdir in(dir.path());
    vornalite::app::TForm1 form;
    form.show();
    QApplication::processEvents();
    auto* import = form.findChild<QAction*>(QStringLiteral("Import1"));
    const auto start = Clock::now();
    import->trigger();
    form.Session().Save();
    QApplication::processEvents();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    if (form.Session().Transponders().RowCount() == 0) {
      std::fprintf(stderr, "the window imported nothing\n");
      std::exit(1);
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  struct Format {
    const char* name;
    Maker make;
    int satellites;
  };
  // 400 satellites of 250 transponders, as a large real list; and
  // satellites.xml once more with 25,000 satellites of 4, where each
  // satellite's cost shows.
  const std::vector<Format> formats{
      {"csv", MakeCsv, 400},
      {"dvbv5 scan tables", MakeDvbv5, 400},
      {"one-line S lists", MakeLegacy, 400},
      {"satellites.xml", MakeXml, 400},
      {"satellites.xml, 25,000 satellites", MakeXml, 25000},
  };
  bool missed = false;
  double csv_seconds = 0;
  for (const Format& format : formats) {
    vornalite::test::TempDir dir;
    const std::string path = dir.path();
    const std::vector<std::string> files =
        format.make(path, format.satellites, kTransponders / format.satellites);
    const double seconds = TimeImport(files, path);
    if (csv_seconds == 0)
      csv_seconds = seconds;
    const double ratio = seconds / csv_seconds;
    missed = missed || ratio > kRatioTarget;
    std::printf("%-36s %6d transponders: %7.3f s, %.2fx the CSV (target <= %.1f)%s\n", format.name,
                kTransponders, seconds, ratio, kRatioTarget,
                ratio <= kRatioTarget ? "" : "  MISSED");
  }

  const std::vector<std::string> tables = ScanTables();
  if (tables.empty()) {
    std::printf("window against tool: no scan tables under /usr/share/dvb/dvb-s, skipped\n");
    return missed ? 1 : 0;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const double tool = TimeToolImport(tables);
  const double window = TimeWindowImport(tables);
  constexpr double kWindowTarget = 1.2;
  const double ratio = window / tool;
  missed = missed || ratio > kWindowTarget;
  std::printf("%-36s %6zu files: window %7.3f s, tool %7.3f s, %.2fx (target <= %.1f)%s\n",
              "window import of the scan tables", tables.size(), window, tool, ratio, kWindowTarget,
              ratio <= kWindowTarget ? "" : "  MISSED");
  return missed ? 1 : 0;
}
