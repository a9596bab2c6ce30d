/*
 * Runs the import command. It requires at least one file, takes --brief and --encoding for CSV
 * text, opens the database for writing, imports every file through ImportFiles and prints the
 * report. It returns 0 once the report is written; failures leave as exceptions.
 */
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "db/tables.h"
#include "lists/import_report.h"
#include "lists/list_import.h"

namespace vornalite::tool {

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
  const lists::CsvEncoding csv_encoding =
      encoding == "windows-1254" ? lists::CsvEncoding::ceWindows1254 : lists::CsvEncoding::ceUtf8;

  // The window imports through the same call, inside its pending
  // transaction; here the import is a transaction of its own.
  db::Engine engine;
  // No mode is given here, unlike check and export, because import writes to the list.
  engine.Open(db::kDatabaseFileName, std::chrono::milliseconds(3000));
  const lists::ImportReport report = lists::ImportFiles(engine, files, csv_encoding);
  // The number of files given is passed along with the report for its summary.
  lists::WriteImportReport(report, files.size(), brief, out);
  return 0;
}

}  // namespace vornalite::tool
