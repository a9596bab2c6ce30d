#include <iomanip>
#include <ostream>

#include "channel_import.h"
#include "cli_parse.h"
#include "commands.h"
#include "db/tables.h"
#include "list_readers.h"

namespace vornalite::tool {
namespace {

void PrintReport(const ImportReport& report, std::size_t files, bool brief, std::ostream& out) {
  if (!brief) {
    for (const ReportLine& note : report.notes)
      out << note.file << ':' << note.line << ": " << note.text << '\n';
    for (const ReportLine& line : report.skipped_lines)
      out << line.file << ':' << line.line << ": " << line.text << '\n';
  }
  out << "Read " << report.entries << " transponders from " << files
      << (files == 1 ? " file" : " files") << ".\n"
      << "Imported " << report.imported << " transponders (" << report.satellites_added
      << " new satellites).\n"
      << "Skipped " << report.SkippedTotal() << " transponders.\n";
  for (std::size_t i = 0; i < report.skipped.size(); ++i) {
    if (report.skipped[i] != 0)
      out << std::setw(8) << report.skipped[i] << "  " << SkipReasonText(static_cast<SkipReason>(i))
          << '\n';
  }
  if (!report.notes.empty())
    out << "Read " << report.notes.size() << " frequencies as MHz where kHz belonged.\n";
}

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Import transponder lists into Vornalite.mdb", "import"};
  std::vector<std::string> files;
  bool brief = false;
  std::string encoding = "utf-8";
  app.add_option("FILE", files,
                 "dvbv5 scan table, S/S2 one-line list, satellites.xml or CSV: a regular file "
                 "of at most 256 MiB (no real list comes near)")
      ->required();
  app.add_flag("--brief", brief, "print only the summary, not every skipped transponder");
  app.add_option("--encoding", encoding,
                 "what a CSV's text is: utf-8 (as export writes it) or windows-1254 (as "
                 "spreadsheet programs on Turkish systems often save it)")
      ->check(CLI::IsMember({"utf-8", "windows-1254"}));
  if (!ParseCommandLine(app, args, out))
    return 0;
  const CsvEncoding csv_encoding =
      encoding == "windows-1254" ? CsvEncoding::kWindows1254 : CsvEncoding::kUtf8;

  // Every file is read before anything is written, so that one malformed
  // file leaves the channel list as it was.
  std::vector<SourceSatellite> satellites;
  for (const std::string& file : files) {
    std::vector<SourceSatellite> read = ReadSourceFile(file, csv_encoding);
    satellites.insert(satellites.end(), std::make_move_iterator(read.begin()),
                      std::make_move_iterator(read.end()));
  }
  db::Engine engine;
  engine.Open(db::kDatabaseFileName, std::chrono::milliseconds(3000));
  const ImportReport report = ImportSatellites(engine, satellites);
  PrintReport(report, files.size(), brief, out);
  return 0;
}

}  // namespace vornalite::tool
