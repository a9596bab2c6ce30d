/*
 * Builds and runs the SQL that posts one edited row of a query back to its table. A RowStatements
 * holds the table name and the query's column list. Update and Delete require every column to
 * still equal its before value (with "is ?", so NULL matches NULL) and throw when no row matched.
 * Insert names only the changed columns, and ReadBack fetches the stored row again so the caller
 * sees what the engine made of it. TableRewritesRows reports update triggers and generated columns
 * on the table.
 */
#include "db/row_statements.h"

#include <algorithm>

#include "db/engine.h"
#include "db/errors.h"
#include "db/field.h"
#include "db/messages.h"

namespace vornalite::db {

RowStatements::RowStatements(std::string table, std::vector<std::string> columns)
    : table_(std::move(table)), columns_(std::move(columns)) {}

const std::string& RowStatements::UpdateSql(const std::vector<bool>& changed) {
  // Each bit marks one changed column, so one set of changed columns reuses one SQL string: with
  // columns 0 and 2 changed, the mask is 5.
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (changed[i])
      mask |= std::uint64_t{1} << i;
  // operator[] inserts an empty string on first use, and an empty string here means the SQL is not
  // built yet.
  std::string& sql = update_sql_[mask];
  if (sql.empty()) {
    std::string set;
    std::string where = " where rowid = ?";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (changed[i])
        set += (set.empty() ? "" : ", ") + QuoteIdentifier(columns_[i]) + " = ?";
      // Optimistic check: the row must still hold what was read, or another
      // connection changed it meanwhile and this update would overwrite that.
      where += " and " + QuoteIdentifier(columns_[i]) + " is ?";
    }
    sql = "update " + QuoteIdentifier(table_) + " set " + set + where;
  }
  return sql;
}

void RowStatements::Update(Engine& engine, std::int64_t rowid, std::span<const Value> before,
                           std::span<const Value> after, const std::vector<bool>& changed) {
  Engine::Lease update = engine.PrepareCached(UpdateSql(changed));
  // Parameters must follow the SQL's order: the changed after values first, then the row id, then
  // every before value. With three columns and only column 1 changed, they are after[1], rowid,
  // before[0], before[1], before[2].
  int param = 1;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (changed[i])
      update->Bind(param++, after[i]);
  update->Bind(param++, Value(rowid));
  for (const Value& cell : before)
    update->Bind(param++, cell);
  // No match means the row was deleted, or one of its columns changed, after it was read.
  if (update->Execute() == 0)
    throw EEngineError(DbText(DbMessage::dmUpdateRowGone), -1);
}

void RowStatements::Delete(Engine& engine, std::int64_t rowid, std::span<const Value> before) {
  std::string sql = "delete from " + QuoteIdentifier(table_) + " where rowid = ?";
  // Every column is compared here, as in Update's where clause, so a row another connection
  // changed is not deleted.
  for (const std::string& column : columns_)
    sql += " and " + QuoteIdentifier(column) + " is ?";
  Engine::Lease remove = engine.PrepareCached(sql);
  remove->Bind(1, Value(rowid));
  // The before values start at parameter 2, after the row id.
  int param = 2;
  for (const Value& cell : before)
    remove->Bind(param++, cell);
  if (remove->Execute() == 0)
    throw EEngineError(DbText(DbMessage::dmDeleteRowGone), -1);
}

std::int64_t RowStatements::Insert(Engine& engine, std::span<const Value> cells,
                                   const std::vector<bool>& changed) {
  std::string names;
  std::string marks;
  std::vector<const Value*> params;
  // Unchanged columns are left out, so the table's defaults apply to them; when no column changed,
  // the statement becomes "default values".
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!changed[i])
      continue;
    if (!params.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteIdentifier(columns_[i]);
    marks += "?";
    // The pointers point into cells and are used only before this call returns.
    params.push_back(&cells[i]);
  }
  const std::string sql =
      params.empty()
          ? "insert into " + QuoteIdentifier(table_) + " default values"
          : "insert into " + QuoteIdentifier(table_) + " (" + names + ") values (" + marks + ")";
  Engine::Lease insert = engine.PrepareCached(sql);
  for (std::size_t p = 0; p < params.size(); ++p)
    insert->Bind(static_cast<int>(p + 1), *params[p]);
  insert->Execute();
  // The engine reports the id of the row the insert above just made.
  return engine.LastInsertRowid();
}

void RowStatements::ReadBack(Engine& engine, std::int64_t rowid, std::span<const Value> written,
                             std::span<Value> out) {
  Engine::Lease read =
      engine.PrepareCached("select rowid, * from " + QuoteIdentifier(table_) + " where rowid = ?");
  read->Bind(1, Value(rowid));
  if (!read->Step()) {
    // With no row found, out receives the written values unchanged.
    std::copy(written.begin(), written.end(), out.begin());
    return;
  }
  // The mapping from query column to result column is built on the first read and kept for later
  // calls. -1 marks a query column the table lacks, which keeps its written value.
  if (read_back_source_.empty()) {
    read_back_source_.assign(columns_.size(), -1);
    for (int c = 1; c < read->ColumnCount(); ++c) {
      const std::string name = read->ColumnName(c);
      const auto it = std::find_if(columns_.begin(), columns_.end(), [&name](const std::string& n) {
        return SameFieldName(n, name);
      });
      const auto i = static_cast<std::size_t>(it - columns_.begin());
      // Names compare without regard to case, and when a name repeats, the first result column
      // wins.
      if (it != columns_.end() && read_back_source_[i] < 0)
        read_back_source_[i] = c;
    }
  }
  for (std::size_t i = 0; i < read_back_source_.size(); ++i) {
    const int column = read_back_source_[i];
    // With columns_ {"Name", "Band"} and a table (ID, Name), the result columns are rowid, ID,
    // Name, so the mapping is {2, -1}: out[0] is the stored Name and out[1] is written[1].
    out[i] = column < 0 ? written[i] : read->ColumnValue(column);
  }
}

bool TableRewritesRows(Engine& engine, const std::string& table) {
  // A trigger's event stands before the first " ON " of its text; a name
  // that hides one there errs on the safe side (one more read).
  Statement triggers = engine.Prepare(
      "select upper(sql) from sqlite_schema where type = 'trigger' and tbl_name = ? collate "
      "nocase");
  triggers.Bind(1, Value(table));
  while (triggers.Step()) {
    const std::string text = triggers.ColumnValue(0).ToText();
    // When " ON " is missing, npos keeps the whole text. "CREATE TRIGGER T AFTER UPDATE OF BAND ON
    // ..." has UPDATE in its head and gives true, while an insert-only trigger does not.
    const std::string head = text.substr(0, text.find(" ON "));
    if (head.find("UPDATE") != std::string::npos)
      return true;
  }
  Statement generated =
      engine.Prepare("select count(*) from pragma_table_xinfo(?) where hidden in (2, 3)");
  generated.Bind(1, Value(table));
  // A single generated column is enough to report true.
  return generated.Step() && generated.ColumnInt64(0) > 0;
}

}  // namespace vornalite::db
