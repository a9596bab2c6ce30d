/*
 * Owns one engine connection, the queries attached to it and a flag per open transaction level
 * recording whether rows were changed in it. ConnectDatabase takes the Data Source from the
 * connection string and opens the engine. DisconnectDatabase rolls back every level, closes the
 * engine and tells each query. BeginTransaction and EndTransaction keep one flag per level,
 * NoteRowChange sets the innermost one and ChangesPosted asks whether any is set.
 */
#include "db/db_connection.h"

#include <algorithm>

#include "db/db_query.h"
#include "db/errors.h"
#include "db/messages.h"

namespace vornalite::db {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

// Scans ';'-separated key=value parts and returns the first whose trimmed key SameFieldName
// matches; parts without '=' are skipped. "Mode=1; Data Source = 'a.db'" gives a.db. The result is
// empty when no part matches.
std::string DataSourceOf(std::string_view connection_string) {
  while (!connection_string.empty()) {
    const std::size_t end = connection_string.find(';');
    const std::string_view part = connection_string.substr(0, end);
    connection_string =
        end == std::string_view::npos ? std::string_view() : connection_string.substr(end + 1);
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos)
      continue;
    if (!SameFieldName(Trim(part.substr(0, eq)), "Data Source"))
      continue;
    std::string_view value = Trim(part.substr(eq + 1));
    // One pair of matching quotes around the value is removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return {};
}

DbConnection::DbConnection(std::string name) : name_(std::move(name)) {}

DbConnection::~DbConnection() {
  try {
    DisconnectDatabase();
  } catch (...) {
    // A refused rollback must not escape a destructor; closing the engine
    // connection discards the transaction all the same.
    engine_.Close();
  }
  // Each query hears of the destruction even after a failed disconnect.
  for (DbQuery* query : queries_)
    query->ConnectionDestroyed();
}

void DbConnection::Attach(DbQuery* query) {
  queries_.push_back(query);
}

void DbConnection::Detach(DbQuery* query) noexcept {
  queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

void DbConnection::ConnectDatabase() {
  if (Connected())
    return;
  // The hook runs before the string is read, so it may still change it.
  if (BeforeConnect)
    BeforeConnect(*this);
  const std::string path = DataSourceOf(connection_string_);
  if (path.empty())
    throw EDatabaseError(DbText(DbMessage::dmNoDataSource, {connection_string_}));
  engine_.Open(path, BusyTimeout, Mode);
  posted_by_level_.clear();
}

void DbConnection::DisconnectDatabase() {
  if (!Connected())
    return;
  // Rolling back one level at a time keeps the flags in step with the engine.
  while (TransactionPending())
    RollbackTransaction();
  engine_.Close();
  posted_by_level_.clear();
  // Copy: a query's views may react by touching the list.
  const std::vector<DbQuery*> queries = queries_;
  for (DbQuery* query : queries)
    query->ConnectionClosed();
}

int DbConnection::BeginTransaction() {
  const int level = engine_.BeginTrans();
  // The flags grow to the new level (level 2 adds a second flag), and the newest one always starts
  // clear.
  posted_by_level_.resize(static_cast<std::size_t>(level), false);
  posted_by_level_.back() = false;
  return level;
}

void DbConnection::CommitTransaction() {
  EndTransaction(true);
}

void DbConnection::RollbackTransaction() {
  EndTransaction(false);
}

void DbConnection::EndTransaction(bool commit) {
  const int level = engine_.Level();
  // The flag is read before the engine ends the level.
  const bool inner = level > 0 && static_cast<std::size_t>(level) <= posted_by_level_.size() &&
                     posted_by_level_[static_cast<std::size_t>(level) - 1];
  if (commit) {
    engine_.CommitTrans();
  } else {
    engine_.RollbackTrans();
  }
  const auto outer = static_cast<std::size_t>(engine_.Level());
  // The flags are cut back to the levels still open.
  posted_by_level_.resize(std::min(outer, posted_by_level_.size()));
  // What a committed inner level made stays pending in the level around it.
  if (commit && inner && !posted_by_level_.empty())
    posted_by_level_.back() = true;
}

bool DbConnection::ChangesPosted() const {
  const auto levels = std::min(static_cast<std::size_t>(engine_.Level()), posted_by_level_.size());
  const auto end = posted_by_level_.begin() + static_cast<std::ptrdiff_t>(levels);
  return std::find(posted_by_level_.begin(), end, true) != end;
}

void DbConnection::NoteRowChange() {
  const auto level = static_cast<std::size_t>(engine_.Level());
  // At level 0, outside any transaction, nothing is recorded.
  if (level > 0 && level <= posted_by_level_.size())
    posted_by_level_[level - 1] = true;
}

}  // namespace vornalite::db
