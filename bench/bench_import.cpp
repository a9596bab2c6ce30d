// How long "vornalite-tool import" takes for 100,000 transponders in each
// format it reads, against the same list as the CSV that export writes: no
// reader may take more than twice as long. Reading and storing are both
// measured, into a new channel list each time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/engine.h"
#include "db/schema.h"
#include "lists/channel_import.h"
#include "lists/list_readers.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTransponders = 100000;
constexpr int kRepeats = 3;
constexpr double kRatioTarget = 2.0;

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
    std::vector<lists::SourceSatellite> satellites;
    for (const std::string& file : files) {
      std::vector<lists::SourceSatellite> read = lists::ReadSourceFile(file);
      satellites.insert(satellites.end(), std::make_move_iterator(read.begin()),
                        std::make_move_iterator(read.end()));
    }
    db::Engine engine;
    engine.Open(db, std::chrono::milliseconds(3000));
    const lists::ImportReport report = lists::ImportSatellites(engine, satellites);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    if (report.imported != static_cast<std::size_t>(kTransponders)) {
      std::fprintf(stderr, "imported %zu of %d transponders\n", report.imported, kTransponders);
      std::exit(1);
    }
  }
  return best;
}

}  // namespace

int main() {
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
  return missed ? 1 : 0;
}
