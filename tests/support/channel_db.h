#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornalite::test {

// Runs SQL on a database file through its own short-lived engine connection,
// the way another program (or the user with the sqlite3 shell) would.
void ExecSql(const std::string& path, const std::string& sql);

// The first column of every row of a select, as text ("NULL" for NULL).
std::vector<std::string> QueryColumn(const std::string& path, const std::string& sql);

// A new database file with the program's own tables, then extra SQL.
void MakeChannelDb(const std::string& path, const std::string& extra_sql = "");

}  // namespace vornalite::test
