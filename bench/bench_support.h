#pragma once

// What the benchmarks share: handles for plain sqlite3 code, a scratch
// directory, a generated channel list of any size and the main window's
// connection with its two queries.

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

// A directory of our own that is gone afterwards, whatever happens.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The connection string names the file relative to the working directory.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::filesystem::path& dir);
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;
  ~ScopedChdir();

 private:
  std::filesystem::path previous_;
};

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
