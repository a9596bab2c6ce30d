#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/field.h"
#include "db/row_change.h"
#include "db/value.h"

namespace vornalite::db {

class DbConnection;
class DbQueryView;
class RowStatements;
enum class DbMessage;

enum class QueryState { qsInactive, qsBrowsing, qsEditing, qsInserting };

// A select over one table, held in memory as a snapshot with a current row.
// Row changes made through the query are written at once (inside the
// connection's transaction, if any); every row keeps its engine row id, so an
// update or delete touches exactly that row, and only while it still holds the
// values that were read.
class DbQuery {
 public:
  DbQuery(DbConnection& connection, std::string name, std::string select_text,
          std::vector<FieldDef> fields);
  DbQuery(const DbQuery&) = delete;
  DbQuery& operator=(const DbQuery&) = delete;
  ~DbQuery();

  const std::string& Name() const { return name_; }
  const std::string& SelectText() const { return select_text_; }
  const std::vector<FieldDef>& Fields() const { return fields_; }
  // Index into Fields() of a column name (any case), or -1.
  int FieldIndex(std::string_view name) const;

  // The query that lookup columns search; it is activated first when this
  // query activates. It must live as long as this query.
  void SetLookupQuery(DbQuery* lookup) { lookup_query_ = lookup; }
  // Runs each time the query has become active.
  std::function<void(DbQuery&)> AfterOpen;

  void ActivateQuery();
  void DeactivateQuery();
  bool Active() const { return state_ != QueryState::qsInactive; }
  QueryState RowState() const { return state_; }

  void FirstRow();
  void NextRow();
  bool AtEnd() const { return at_end_; }
  int RowCount() const;
  int RowNumber() const;

  // The named column of the current row as 8-bit (Windows-1254) text;
  // integers as decimal digits, NULL as "".
  std::string ColumnText(std::string_view name) const;
  // The named column of the current row as a 32-bit integer; NULL gives 0.
  std::int32_t ColumnInteger(std::string_view name) const;
  // The named column of the current row as stored (text in UTF-8).
  Value ColumnValue(std::string_view name) const;

  void SuspendViews();
  void ResumeViews();
  int SuspendCount() const { return suspend_count_; }

  // What views do to the data.
  void EditRow();
  void InsertRow();
  void SetColumn(std::string_view name, const Value& value);
  bool Modified() const { return modified_; }
  void PostRow();
  void CancelRow();
  void DeleteRow();
  // Deletes the given held rows (in any order, duplicates ignored) as one
  // change: when the engine refuses one of them, none is deleted and the
  // error is thrown. A pending change is settled first, as a move would.
  // Afterwards the row that took the place of the first deleted row is current.
  void DeleteRows(std::vector<std::size_t> rows);

  // Random access for views, without moving the current row. row is 0-based
  // among HeldRows(), which counts a row being inserted too.
  std::size_t HeldRows() const { return order_.size(); }
  std::size_t CurrentIndex() const { return current_; }
  Value CellValue(std::size_t row, int field_index) const;
  // The engine's row id of a held row (0 for a row not stored yet), and the
  // held row with that id, if any: what finds a row again after the rows
  // were read anew.
  std::int64_t RowIdOf(std::size_t row) const;
  std::optional<std::size_t> RowWithId(std::int64_t rowid) const;
  // Makes a held row current, finishing a pending change first as NextRow does.
  void MoveToRow(std::size_t row);

  // Told of every row change the query wrote once the engine has it (a
  // refused one is not told), with what takes it back: the undo history.
  // Reading a deleted row whole costs one more read, so only while set.
  std::function<void(ChangeStep)> AfterRowsChanged;

  // The engine changed a row behind the query (an undo or a redo): the held
  // rows follow, as if the query had made the change, and the changed row
  // becomes current. Only while browsing; each does nothing when the row it
  // names is not held (or, for FollowRowAdded, is held already).
  void FollowRowChanged(std::int64_t rowid);
  void FollowRowAdded(std::size_t position, std::int64_t rowid);
  void FollowRowRemoved(std::int64_t rowid);

  // The result column of the first held row whose key column equals key, or
  // NULL when none does or the query is inactive. Does not move the current row.
  Value Lookup(std::string_view key_field, const Value& key, std::string_view result_field) const;

  void AddView(DbQueryView* view);
  void RemoveView(DbQueryView* view);

 private:
  friend class DbConnection;
  void ConnectionClosed() noexcept;
  void ConnectionDestroyed() noexcept;

  int RequireField(std::string_view name) const;
  void RequireActive() const;
  [[noreturn]] void Fail(DbMessage message, std::initializer_list<std::string_view> args) const;
  void SettlePendingChange();
  void SetState(QueryState state);
  bool HasLookupFields() const;
  Value LookupFieldValue(std::size_t row, const FieldDef& field) const;
  const Value& StoredCell(std::size_t row, int field_index) const;
  std::size_t RowStart(std::size_t row) const;
  std::size_t CellIndex(std::size_t row, int field_index) const;
  void DropRows() noexcept;
  std::uint32_t TakeSlot();
  std::span<Value> RowCells(std::size_t row);
  RowChange DeletionOf(std::size_t row);
  void RemoveCurrentRow();
  void Changed() { lookup_index_valid_ = false; }

  template <typename F>
  void Notify(F&& f, bool always = false);

  DbConnection* connection_;
  std::string name_;
  std::string select_text_;
  std::vector<FieldDef> fields_;
  DbQuery* lookup_query_ = nullptr;

  // Snapshot. Each held row lives in a slot: its engine row id, and one cell
  // per data column of fields_ (lookup columns are computed, not held).
  // order_ lists the slots in row order, so inserting or removing a row moves
  // slot numbers, never cells; the slots of removed rows are reused.
  std::vector<int> data_field_slot_;  // fields_ index -> cell offset, or -1
  int data_field_count_ = 0;
  std::vector<std::int64_t> rowids_;
  std::vector<Value> cells_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> free_slots_;

  // Row changes, with the table's columns in the order of the cells.
  std::unique_ptr<RowStatements> row_statements_;
  // Whether an update can store other values than it binds.
  bool update_read_back_ = true;

  QueryState state_ = QueryState::qsInactive;
  std::size_t current_ = 0;
  bool at_end_ = true;

  // The current row's pending change while editing or inserting.
  std::vector<Value> edit_cells_;
  std::vector<bool> edit_changed_;
  bool modified_ = false;

  int suspend_count_ = 0;
  QueryState state_at_suspend_ = QueryState::qsInactive;
  std::vector<DbQueryView*> views_;

  // Key value -> first row with it, for Lookup; rebuilt after any change.
  mutable std::unordered_map<std::int64_t, std::size_t> lookup_index_;
  mutable std::string lookup_index_field_;
  mutable bool lookup_index_valid_ = false;
};

}  // namespace vornalite::db
