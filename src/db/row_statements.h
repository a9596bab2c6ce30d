#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/value.h"

namespace vornalite::db {

class Engine;

// The statements that change one row of a table. A row is found by its
// engine row id, and is changed only while it still holds the values that
// were read: a change never overwrites what another connection saved
// meanwhile. Cells come in the order of the column names given; changed[i]
// marks the columns a change sets.
class RowStatements {
 public:
  RowStatements() = default;
  RowStatements(std::string table, std::vector<std::string> columns);

  const std::string& Table() const { return table_; }
  const std::vector<std::string>& Columns() const { return columns_; }

  // Fails with the engine's "row cannot be located" text when the row is
  // gone or holds other values than before.
  void Update(Engine& engine, std::int64_t rowid, std::span<const Value> before,
              std::span<const Value> after, const std::vector<bool>& changed);
  void Delete(Engine& engine, std::int64_t rowid, std::span<const Value> before);
  // Sets the changed columns and leaves the others to their defaults;
  // returns the new row's id.
  std::int64_t Insert(Engine& engine, std::span<const Value> cells,
                      const std::vector<bool>& changed);
  // The row as the file holds it after a change, so that what the engine
  // assigned (a new ID, a default, what a trigger wrote) shows. A column the
  // table does not have, or a row that is gone, keeps what was written.
  void ReadBack(Engine& engine, std::int64_t rowid, std::span<const Value> written,
                std::span<Value> out);

 private:
  const std::string& UpdateSql(const std::vector<bool>& changed);

  std::string table_;
  std::vector<std::string> columns_;
  // The update text depends only on which columns changed, so it is built
  // once per set of changed columns (bit i: column i).
  std::unordered_map<std::uint64_t, std::string> update_sql_;
  std::vector<int> read_back_source_;  // column -> column of the read, or -1
};

// Whether the engine may change a row beyond what an update binds: a trigger
// that fires on updates of the table, or a column computed from others.
bool TableRewritesRows(Engine& engine, const std::string& table);

}  // namespace vornalite::db
