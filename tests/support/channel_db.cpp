/*
 * Test helpers that reach a database file through SQLite directly; each call opens its own
 * connection, which the unique_ptr closes on return or on a throw.
 */
#include "support/channel_db.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "db/schema.h"

namespace vornalite::test {
namespace {

struct Closer {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};

std::unique_ptr<sqlite3, Closer> Open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is wrapped before the result is checked, since SQLite can hand back a handle even
  // when opening fails, and that handle still needs closing.
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK)
    throw std::runtime_error("cannot open " + path);
  // Waits up to five seconds for locks held by other connections instead of failing at once as
  // busy.
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

}  // namespace

void ExecSql(const std::string& path, const std::string& sql) {
  auto db = Open(path);
  char* error = nullptr;
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(why + " in: " + sql);
  }
}

std::vector<std::string> QueryColumn(const std::string& path, const std::string& sql) {
  auto db = Open(path);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  // Declared after db, so the statement is finalized before the connection closes.
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(raw, 0);
    // Columns of other types come back converted to text by SQLite.
    out.push_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
  }
  // A step that ends in anything but SQLITE_DONE is an error, not the end of the rows.
  if (rc != SQLITE_DONE)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  return out;
}

void MakeChannelDb(const std::string& path, const std::string& extra_sql) {
  db::CreateChannelDatabase(path, false);
  if (!extra_sql.empty())
    ExecSql(path, extra_sql);
}

}  // namespace vornalite::test
