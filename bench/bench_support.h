#pragma once

// What the benchmarks share: handles for plain sqlite3 code, a generated
// channel list of any size and the main window's connection with its two
// queries. Scratch directories and the msgfmt runner come from the tests'
// support library.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "db/db_connection.h"
#include "db/db_query.h"

namespace vornalite::bench {

struct DbCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Throws with the connection's error text after what.
[[noreturn]] void Fail(sqlite3* db, std::string_view what);

// Opens an existing database file for reading and writing.
DbHandle OpenDatabase(const std::string& path);
StmtHandle Prepare(sqlite3* db, std::string_view sql);
void Exec(sqlite3* db, const char* sql);

// Fills a database made by CreateChannelDatabase with satellites 1..satellites,
// each with transponders 1..transponders_per_satellite, inserted in that order
// (so row ids follow SatID, ID). Names, frequencies and symbol rates come from
// a fixed seed, so every run measures the same list.
void FillChannelList(const std::string& path, int satellites, int transponders_per_satellite);

// The list size a benchmark runs on: "--transponders=N" on the command line
// (taken out of argv, so Google Benchmark does not see it), else
// fallback. N must be a multiple of 400, the satellites of every list here.
// Throws std::invalid_argument on anything else.
int TakeTransponderCount(int& argc, char** argv, int fallback);
constexpr int kBenchSatellites = 400;

// The main window's connection and queries, satellites already held, so that
// only the transponder query's own work is measured. The working directory
// must hold the database file.
struct MainWindowQueries {
  MainWindowQueries();
  db::DbConnection connection;
  std::unique_ptr<db::DbQuery> satellites;
  std::unique_ptr<db::DbQuery> transponders;
};

}  // namespace vornalite::bench
