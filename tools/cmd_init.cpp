/*
 * Implements the init command: it parses an optional --sample flag, has the database layer create
 * the channel database file, and reports the file it made.
 */
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "db/schema.h"
#include "db/tables.h"

namespace vornalite::tool {

int RunInit(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Make a new Vornalite.mdb (never over an existing file)", "init"};
  bool sample = false;
  app.add_flag("--sample", sample, "fill in a small channel list");
  // When parsing says to stop, as after --help, the command still exits with 0.
  if (!ParseCommandLine(app, args, out, MissingValue::mvUnknownArgument))
    return 0;
  db::CreateChannelDatabase(db::kDatabaseFileName, sample);
  out << "Created " << db::kDatabaseFileName << (sample ? " with a sample channel list" : "")
      << "\n";
  return 0;
}

}  // namespace vornalite::tool
