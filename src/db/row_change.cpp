/*
 * Writes undo and redo steps back into the database, finding each row by its engine row id. The
 * private helpers build insert, update and delete statements from a StoredRow's column list and
 * prepare them through the engine's statement cache. UndoChangeStep and RedoChangeStep walk a
 * ChangeStep inside a Transaction and reach Commit only after every row has gone through. Undo
 * walks newest first, and for an insertion it saves the row into after before deleting it;
 * RedoChangeStep later reinserts exactly that.
 */
#include "db/row_change.h"

#include "db/engine.h"
#include "db/errors.h"
#include "db/messages.h"

namespace vornalite::db {
namespace {

void InsertRow(Engine& engine, const std::string& table, std::int64_t rowid, const StoredRow& row) {
  // The row id is written explicitly as parameter 1, so a reinserted row gets back its old id; the
  // columns follow from parameter 2 on.
  std::string names = "rowid";
  std::string marks = "?";
  for (const std::string& column : row.columns) {
    names += ", " + QuoteIdentifier(column);
    marks += ", ?";
  }
  Engine::Lease insert = engine.PrepareCached("insert into " + QuoteIdentifier(table) + " (" +
                                              names + ") values (" + marks + ")");
  insert->Bind(1, Value(rowid));
  for (std::size_t i = 0; i < row.values.size(); ++i)
    insert->Bind(static_cast<int>(i + 2), row.values[i]);
  insert->Execute();
}

void UpdateRow(Engine& engine, const std::string& table, std::int64_t rowid, const StoredRow& row) {
  std::string set;
  for (const std::string& column : row.columns)
    set += (set.empty() ? "" : ", ") + QuoteIdentifier(column) + " = ?";
  Engine::Lease update =
      engine.PrepareCached("update " + QuoteIdentifier(table) + " set " + set + " where rowid = ?");
  int param = 1;
  for (const Value& value : row.values)
    update->Bind(param++, value);
  update->Bind(param, Value(rowid));
  // Zero changed rows means no row has that id any more; the error carries -1 because the engine
  // itself raised nothing.
  if (update->Execute() == 0)
    throw EEngineError(DbText(DbMessage::dmUpdateRowGone), -1);
}

void DeleteRow(Engine& engine, const std::string& table, std::int64_t rowid) {
  Engine::Lease remove =
      engine.PrepareCached("delete from " + QuoteIdentifier(table) + " where rowid = ?");
  remove->Bind(1, Value(rowid));
  if (remove->Execute() == 0)
    throw EEngineError(DbText(DbMessage::dmDeleteRowGone), -1);
}

}  // namespace

StoredRow ReadStoredRow(Engine& engine, const std::string& table, std::int64_t rowid) {
  Engine::Lease read =
      engine.PrepareCached("select * from " + QuoteIdentifier(table) + " where rowid = ?");
  read->Bind(1, Value(rowid));
  StoredRow row;
  // With no row under that id, the result has empty columns and values.
  if (!read->Step())
    return row;
  for (int c = 0; c < read->ColumnCount(); ++c) {
    row.columns.push_back(read->ColumnName(c));
    row.values.push_back(read->ColumnValue(c));
  }
  return row;
}

void UndoChangeStep(Engine& engine, ChangeStep& step) {
  // A throw from any row skips the Commit at the end and leaves this level uncommitted.
  Transaction level(engine);
  // Walking newest first matters when a step touches one row twice: an update followed by a delete
  // is undone by reinserting the row and then restoring its earlier values.
  for (auto change = step.rbegin(); change != step.rend(); ++change) {
    switch (change->kind) {
      case RowChange::Kind::rcInserted:
        // The row is read before it is deleted, so after holds it as stored, including values the
        // engine filled in.
        change->after = ReadStoredRow(engine, change->table, change->rowid);
        DeleteRow(engine, change->table, change->rowid);
        break;
      case RowChange::Kind::rcUpdated:
        UpdateRow(engine, change->table, change->rowid, change->before);
        break;
      case RowChange::Kind::rcDeleted:
        // For deletions, before holds the whole row, so it returns with every column under its old
        // id.
        InsertRow(engine, change->table, change->rowid, change->before);
        break;
    }
  }
  level.Commit();
}

void RedoChangeStep(Engine& engine, const ChangeStep& step) {
  Transaction level(engine);
  // Redo replays in the order the changes were first made.
  for (const RowChange& change : step) {
    switch (change.kind) {
      case RowChange::Kind::rcInserted:
        InsertRow(engine, change.table, change.rowid, change.after);
        break;
      case RowChange::Kind::rcUpdated:
        UpdateRow(engine, change.table, change.rowid, change.after);
        break;
      case RowChange::Kind::rcDeleted:
        DeleteRow(engine, change.table, change.rowid);
        break;
    }
  }
  level.Commit();
}

}  // namespace vornalite::db
