/*
 * Runs the check command. It parses an optional --db, opens the list read-only, passes the
 * satellite and transponder tables to FindSendProblems and prints one line per finding. Help
 * returns 0; usage errors and failures leave as exceptions.
 */
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "db/edit_session.h"
#include "send_findings.h"
#include "upload/send_check.h"

namespace vornalite::tool {

int RunCheck(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{
      "Check the channel list for what the receiver would not take as meant: one line "
      "per finding; exits 3 when it found anything, 0 when the list is clean, 1 when "
      "it could not check",
      "check"};
  std::string file;
  app.add_option("--db", file, "the database to check (default: Vornalite.mdb here)");
  if (!ParseCommandLine(app, args, out))
    return 0;
  db::EditSession session;
  session.Connection().Mode = db::OpenMode::omReadOnly;
  if (!file.empty()) {
    // The connection string separates its parts with ';'.
    if (file.find(';') != std::string::npos)
      throw UsageError{"check: --db: a file name with ';' cannot be opened"};
    // Runs when the session connects and points it at the given file; without --db the session's
    // own default is used.
    session.Connection().BeforeConnect = [file](db::DbConnection& connection) {
      connection.SetConnectionString("Data Source=" + file);
    };
  }
  session.Open();
  const std::vector<upload::SendFinding> findings =
      upload::FindSendProblems(session.Satalites(), session.Transponders());
  PrintSendFindings(findings, out);
  out.flush();
  // 3 means findings were printed and 0 means the list had none.
  return findings.empty() ? 0 : 3;
}

}  // namespace vornalite::tool
