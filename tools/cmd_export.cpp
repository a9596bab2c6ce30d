/*
 * Runs the export command. It requires --format csv or satellites-xml, opens the database file
 * read-only, and writes either to FILE through ExportChannelList or to out.
 */
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "core/error.h"
#include "db/tables.h"
#include "lists/channel_read.h"
#include "lists/list_export.h"

namespace vornalite::tool {

int RunExport(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Export the channel list of Vornalite.mdb", "export"};
  std::string format;
  std::string file;
  app.add_option("--format", format, "csv or satellites-xml")
      ->required()
      ->check(CLI::IsMember({"csv", "satellites-xml"}));
  app.add_option("FILE", file, "where to write (standard output without it)");
  if (!ParseCommandLine(app, args, out))
    return 0;

  const lists::ExportFormat export_format =
      format == "csv" ? lists::ExportFormat::efCsv : lists::ExportFormat::efSatellitesXml;
  db::Engine engine;
  // Opened read-only, so exporting never changes the list.
  engine.Open(db::kDatabaseFileName, std::chrono::milliseconds(3000), db::OpenMode::omReadOnly);
  if (!file.empty()) {
    lists::ExportChannelList(engine, export_format, file, db::kDatabaseFileName);
    return 0;
  }
  lists::WriteChannelList(lists::ReadChannelList(engine), export_format, out);
  out.flush();
  // The stream state is checked after the flush, so a failed write to out throws instead of
  // returning 0.
  if (!out)
    throw vornalite::Error("cannot write the list to the output");
  return 0;
}

}  // namespace vornalite::tool
