// DbQuery: the snapshot of one select, its cursor and the pending change of
// its current row. Over 500 lines as one unit on purpose: every part reads
// and moves the same slots, order and edit cells, and split up, each half
// would reach into the other's state. The SQL of row changes lives in
// row_statements.cpp, the parsing of values in field.cpp.
#include "db/db_query.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>
#include <span>

#include "db/codepage.h"
#include "db/db_connection.h"
#include "db/engine.h"
#include "db/errors.h"
#include "db/messages.h"
#include "db/query_view.h"
#include "db/row_statements.h"

namespace vornalite::db {
namespace {

// Every held row keeps its engine row id, so the select is widened by it as
// its first column. The query texts are plain "select ... from ..." selects.
std::string WithRowid(std::string_view select) {
  // Skips leading whitespace, then requires the word select in any case, followed by whitespace;
  // an empty or shorter text fails the size test before any index is read past its end.
  std::size_t start = 0;
  while (start < select.size() && std::isspace(static_cast<unsigned char>(select[start])))
    ++start;
  constexpr std::string_view kSelect = "select";
  // An empty result is how the caller learns the text is not a plain select, and ActivateQuery
  // then fails with dmSelectNotHeld.
  if (select.size() - start <= kSelect.size() ||
      !SameFieldName(select.substr(start, kSelect.size()), kSelect) ||
      !std::isspace(static_cast<unsigned char>(select[start + kSelect.size()])))
    return {};
  // Keeps everything after the keyword, whitespace included: "  Select a, b from T" becomes
  // "select rowid,  a, b from T", so the row id is always result column 0.
  return "select rowid, " + std::string(select.substr(start + kSelect.size()));
}

}  // namespace

// Gives each data column the next cell offset and every other column -1: data, lookup, data gives
// offsets 0, -1, 1 and a count of 2.
DbQuery::DbQuery(DbConnection& connection, std::string name, std::string select_text,
                 std::vector<FieldDef> fields)
    : connection_(&connection),
      name_(std::move(name)),
      select_text_(std::move(select_text)),
      fields_(std::move(fields)) {
  for (const FieldDef& field : fields_) {
    data_field_slot_.push_back(field.kind == FieldKind::fkData ? data_field_count_++ : -1);
  }
  // The changed columns of a row are kept as bits of one 64-bit word.
  if (data_field_count_ > 64)
    Fail(DbMessage::dmTooManyColumns, {});
  // Attaching comes last, so a constructor that throws on too many columns leaves the connection
  // holding no pointer to a query that never finished building.
  connection_->Attach(this);
}

DbQuery::~DbQuery() {
  // The pointer is null once the connection was destroyed first, and then there is nothing to
  // detach from.
  if (connection_ != nullptr)
    connection_->Detach(this);
}

// Compares names with SameFieldName and returns the first match, so with a duplicate name the
// later column can never be found by name.
int DbQuery::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (SameFieldName(fields_[i].name, name))
      return static_cast<int>(i);
  return -1;
}

void DbQuery::Fail(DbMessage message, std::initializer_list<std::string_view> args) const {
  // Prefixes the message with the query's name; declared noreturn, so callers go on as if the
  // check had passed.
  throw EDatabaseError(QueryText(name_, message, args));
}

int DbQuery::RequireField(std::string_view name) const {
  const int index = FieldIndex(name);
  if (index < 0)
    Fail(DbMessage::dmFieldNotFound, {name});
  return index;
}

void DbQuery::RequireActive() const {
  if (!Active())
    Fail(DbMessage::dmClosedDataset, {});
}

template <typename F>
void DbQuery::Notify(F&& f, bool always) {
  // While views are suspended, only calls passed with always set reach them; SetState passes it so
  // that views always know the row state.
  if (suspend_count_ > 0 && !always)
    return;
  // Iterates over a copy, so a view that adds or removes views from inside its callback does not
  // invalidate the loop.
  const std::vector<DbQueryView*> views = views_;
  for (DbQueryView* view : views)
    f(*view);
}

void DbQuery::AddView(DbQueryView* view) {
  views_.push_back(view);
}

void DbQuery::RemoveView(DbQueryView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void DbQuery::SetState(QueryState state) {
  state_ = state;
  Notify([this](DbQueryView& v) { v.RowStateChanged(*this); }, true);
}

bool DbQuery::HasLookupFields() const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [](const FieldDef& f) { return f.kind == FieldKind::fkLookup; });
}

void DbQuery::ActivateQuery() {
  if (Active())
    return;
  // A query whose connection was destroyed keeps failing here; an existing but closed connection
  // is simply opened.
  if (connection_ == nullptr)
    Fail(DbMessage::dmMissingConnection, {});
  if (!connection_->Connected())
    connection_->ConnectDatabase();

  const std::string select = WithRowid(select_text_);
  if (select.empty())
    Fail(DbMessage::dmSelectNotHeld, {select_text_});
  Statement statement = connection_->GetEngine().Prepare(select);

  // Map and check every data column before reading a single row.
  std::vector<ResultColumn> result;
  // Column 0 is the added row id, so the loop below searches names from column 1 only.
  for (int c = 0; c < statement.ColumnCount(); ++c)
    result.push_back(statement.Column(c));
  std::vector<int> source(static_cast<std::size_t>(data_field_count_), -1);
  std::string table;
  bool values_stored_as_bound = true;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldDef& field = fields_[i];
    if (field.kind != FieldKind::fkData)
      continue;
    int found = -1;
    // With two result columns of the same name, the first one is used.
    for (std::size_t c = 1; c < result.size() && found < 0; ++c)
      if (SameFieldName(result[c].name, field.name))
        found = static_cast<int>(c);
    if (found < 0)
      Fail(DbMessage::dmFieldNotFound, {field.name});
    const ResultColumn& column = result[static_cast<std::size_t>(found)];
    // Columns are checked one at a time, so an error names the first data column that is missing
    // or of another type family, and no row has been read yet.
    if (!SameTypeFamily(field.type, column.type))
      Fail(DbMessage::dmTypeMismatch,
           {field.name, FieldTypeName(field.type), FieldTypeName(column.type)});
    // The table to write to is the table of the first data column.
    if (table.empty())
      table = column.table;
    values_stored_as_bound = values_stored_as_bound && KeepsValuesAsBound(field, column.declared);
    // source lists, in cell order, the result column that fills each cell.
    source[static_cast<std::size_t>(data_field_slot_[i])] = found;
  }
  // One data column whose stored value may differ from what was bound is enough to make every
  // update read its row back afterwards.
  const bool update_read_back =
      !values_stored_as_bound || TableRewritesRows(connection_->GetEngine(), table);

  if (HasLookupFields()) {
    // The lookup query is activated before this query reads any row, so lookup columns can be
    // computed once the rows are there.
    if (lookup_query_ == nullptr)
      Fail(DbMessage::dmNoLookupQuery, {});
    lookup_query_->ActivateQuery();
  }

  // Counting the table first costs a fraction of the read and lets the
  // snapshot be built in place: growing it would move every cell several
  // times and leave up to half of it as slack for the life of the window.
  // Should the count be off (another connection writing meanwhile), the
  // vectors simply grow.
  std::vector<std::int64_t> rowids;
  std::vector<Value> cells;
  // Without any data column no table is known, nothing is counted and the vectors grow as they are
  // filled.
  if (!table.empty()) {
    Statement count =
        connection_->GetEngine().Prepare("select count(*) from " + QuoteIdentifier(table));
    // When the count query yields no row, nothing is reserved.
    const auto rows = count.Step() ? static_cast<std::size_t>(count.ColumnInt64(0)) : 0;
    rowids.reserve(rows);
    cells.reserve(rows * source.size());
  }
  // Each row adds its row id and then one cell per data column: with 3 data columns and 10 rows,
  // cells holds 30 values, and row r starts at r * 3.
  while (statement.Step()) {
    rowids.push_back(statement.ColumnInt64(0));
    for (int column : source)
      cells.push_back(statement.ColumnValue(column));
  }

  std::vector<std::string> columns;
  for (const FieldDef& field : fields_)
    if (field.kind == FieldKind::fkData)
      columns.push_back(field.name);
  // Members change only after every read and check has succeeded, so a throw anywhere above leaves
  // the query inactive and untouched.
  row_statements_ = std::make_unique<RowStatements>(std::move(table), std::move(columns));
  update_read_back_ = update_read_back;
  rowids_ = std::move(rowids);
  cells_ = std::move(cells);
  order_.resize(rowids_.size());
  // Right after reading, row i lives in slot i; order only departs from this once rows are
  // inserted or removed.
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  free_slots_.clear();
  current_ = 0;
  at_end_ = order_.empty();
  modified_ = false;
  Changed();
  // Becoming browsing is what makes Active() true, so AfterOpen runs on an active query.
  SetState(QueryState::qsBrowsing);
  if (AfterOpen)
    AfterOpen(*this);
}

// shrink_to_fit returns the snapshot's memory instead of keeping its capacity while the query is
// closed.
void DbQuery::DropRows() noexcept {
  rowids_.clear();
  rowids_.shrink_to_fit();
  cells_.clear();
  cells_.shrink_to_fit();
  order_.clear();
  order_.shrink_to_fit();
  free_slots_.clear();
  edit_cells_.clear();
  edit_changed_.clear();
  modified_ = false;
  current_ = 0;
  at_end_ = true;
  Changed();
}

// Any pending edit or new row is dropped along with the rows; nothing is posted.
void DbQuery::DeactivateQuery() {
  if (!Active())
    return;
  DropRows();
  SetState(QueryState::qsInactive);
}

void DbQuery::ConnectionClosed() noexcept {
  // The rows are already gone when a view throws from the state notification, so forcing the state
  // to inactive is all that remains.
  try {
    DeactivateQuery();
  } catch (...) {
    // A view failing to redraw must not keep the connection from closing.
    state_ = QueryState::qsInactive;
  }
}

void DbQuery::ConnectionDestroyed() noexcept {
  ConnectionClosed();
  // From now on ActivateQuery fails with dmMissingConnection and the destructor does not detach.
  connection_ = nullptr;
}

int DbQuery::RowCount() const {
  RequireActive();
  // A new row not yet posted is held but not counted: 5 stored rows plus one being inserted gives
  // 5.
  const std::size_t held = order_.size() - (state_ == QueryState::qsInserting ? 1 : 0);
  return static_cast<int>(held);
}

int DbQuery::RowNumber() const {
  RequireActive();
  // 1-based; -1 while a row is being inserted, which is not numbered yet, and on an empty
  // snapshot.
  if (state_ == QueryState::qsInserting || order_.empty())
    return -1;
  return static_cast<int>(current_) + 1;
}

void DbQuery::SettlePendingChange() {
  if (state_ != QueryState::qsEditing && state_ != QueryState::qsInserting)
    return;
  // A post the engine refuses throws and leaves the row in edit, so the move that asked for
  // settling does not happen.
  if (modified_) {
    PostRow();
  } else {
    CancelRow();
  }
}

void DbQuery::FirstRow() {
  RequireActive();
  SettlePendingChange();
  current_ = 0;
  at_end_ = order_.empty();
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

void DbQuery::NextRow() {
  RequireActive();
  SettlePendingChange();
  // At the last row only at_end_ is set; the current row stays where it is and the views hear
  // nothing.
  if (current_ + 1 < order_.size()) {
    ++current_;
    at_end_ = false;
    Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
  } else {
    at_end_ = true;
  }
}

std::int64_t DbQuery::RowIdOf(std::size_t row) const {
  // Also 0 for a new row that was never posted, since TakeSlot gives its slot the id 0.
  return row < order_.size() ? rowids_[order_[row]] : 0;
}

std::optional<std::size_t> DbQuery::RowWithId(std::int64_t rowid) const {
  // 0 is the id of rows not stored yet, so it never names a held row; the search is linear over
  // the rows.
  if (rowid == 0)
    return std::nullopt;
  for (std::size_t row = 0; row < order_.size(); ++row) {
    if (rowids_[order_[row]] == rowid)
      return row;
  }
  return std::nullopt;
}

void DbQuery::MoveToRow(std::size_t row) {
  RequireActive();
  // Asking for the current row again keeps a pending change; while browsing it merely tells the
  // views once more.
  if (row == current_ && state_ != QueryState::qsBrowsing)
    return;
  // Cancelling an unchanged new row removes it, and the rows after it move up.
  if (state_ == QueryState::qsInserting && !modified_ && row > current_)
    --row;
  SettlePendingChange();
  // Checked after settling, against the rows left; the message counts from 1.
  if (row >= order_.size())
    Fail(DbMessage::dmNoSuchRow, {std::to_string(row + 1)});
  current_ = row;
  at_end_ = false;
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

std::size_t DbQuery::RowStart(std::size_t row) const {
  // Slot times row width: with 3 data columns and the row in slot 4, its cells start at 12.
  return std::size_t{order_[row]} * static_cast<std::size_t>(data_field_count_);
}

// field_index must name a data column, as only those have a cell offset.
std::size_t DbQuery::CellIndex(std::size_t row, int field_index) const {
  return RowStart(row) +
         static_cast<std::size_t>(data_field_slot_[static_cast<std::size_t>(field_index)]);
}

const Value& DbQuery::StoredCell(std::size_t row, int field_index) const {
  return cells_[CellIndex(row, field_index)];
}

// An unknown field index throws from at(); a row past the end gives NULL.
Value DbQuery::CellValue(std::size_t row, int field_index) const {
  const FieldDef& field = fields_.at(static_cast<std::size_t>(field_index));
  if (row >= order_.size())
    return Value();
  if (field.kind == FieldKind::fkLookup)
    return LookupFieldValue(row, field);
  // The row in edit shows its pending values, so views show what was typed before it is posted.
  if (row == current_ && (state_ == QueryState::qsEditing || state_ == QueryState::qsInserting))
    return edit_cells_[static_cast<std::size_t>(
        data_field_slot_[static_cast<std::size_t>(field_index)])];
  return StoredCell(row, field_index);
}

Value DbQuery::LookupFieldValue(std::size_t row, const FieldDef& field) const {
  // key_fields is looked up as one column name; when it matches no column, or no lookup query was
  // set, the value is NULL.
  const int key_index = FieldIndex(field.key_fields);
  if (key_index < 0 || lookup_query_ == nullptr)
    return Value();
  const Value found = lookup_query_->Lookup(field.lookup_key_fields, CellValue(row, key_index),
                                            field.lookup_result_field);
  if (found.IsNull())
    return found;
  // A lookup column holds 8-bit text of its own width; what does not fit the
  // code page or the width is lost, as it is on the device.
  std::string bytes = Utf8ToCp1254(found.ToText());
  // Truncation counts 8-bit bytes: a value whose Windows-1254 form is 8 bytes long keeps its first
  // 5 in a column of size 5, and is then turned back into UTF-8.
  if (field.size > 0 && bytes.size() > static_cast<std::size_t>(field.size))
    bytes.resize(static_cast<std::size_t>(field.size));
  return Value(Cp1254ToUtf8(bytes));
}

Value DbQuery::Lookup(std::string_view key_field, const Value& key,
                      std::string_view result_field) const {
  if (!Active() || key.IsNull())
    return Value();
  const int key_index = FieldIndex(key_field);
  const int result_index = FieldIndex(result_field);
  if (key_index < 0 || result_index < 0 ||
      fields_[static_cast<std::size_t>(key_index)].kind != FieldKind::fkData)
    return Value();
  const std::size_t rows = order_.size() - (state_ == QueryState::qsInserting ? 1 : 0);
  // Keys that are not integers are compared against each stored cell in turn, so pending edits are
  // never matched.
  if (!key.IsInteger()) {
    for (std::size_t row = 0; row < rows; ++row)
      if (StoredCell(row, key_index) == key)
        return CellValue(row, result_index);
    return Value();
  }
  // Integer keys go through a hash index, built on first use for one key column and rebuilt when
  // another key column is asked for or Changed() marked the index stale.
  if (!lookup_index_valid_ || lookup_index_field_ != key_field) {
    lookup_index_.clear();
    for (std::size_t row = 0; row < order_.size(); ++row) {
      // The row being inserted has no stored values yet and is left out of the index.
      if (state_ == QueryState::qsInserting && row == current_)
        continue;
      const Value& cell = StoredCell(row, key_index);
      // emplace keeps an existing entry, so for a duplicate key the index holds its first row, as
      // the text search would find.
      if (cell.IsInteger())
        lookup_index_.emplace(cell.Integer(), row);
    }
    lookup_index_field_ = std::string(key_field);
    lookup_index_valid_ = true;
  }
  const auto it = lookup_index_.find(key.Integer());
  if (it == lookup_index_.end())
    return Value();
  return StoredCell(it->second, result_index);
}

Value DbQuery::ColumnValue(std::string_view name) const {
  RequireActive();
  const int index = RequireField(name);
  // An empty snapshot gives NULL rather than an error, as long as the column exists.
  if (order_.empty())
    return Value();
  return CellValue(current_, index);
}

std::string DbQuery::ColumnText(std::string_view name) const {
  const Value value = ColumnValue(name);
  if (value.IsText())
    return Utf8ToCp1254(value.Text());
  return value.ToText();
}

std::int32_t DbQuery::ColumnInteger(std::string_view name) const {
  const Value value = ColumnValue(name);
  // ColumnValue has already thrown for an unknown name, so this index is valid.
  const FieldDef& field = fields_[static_cast<std::size_t>(FieldIndex(name))];
  if (value.IsNull())
    return 0;
  const std::optional<std::int64_t> number = IntegerOf(value);
  if (!number)
    Fail(DbMessage::dmNotAnInteger, {value.ToText(), field.name});
  // A value that fits 64 bits but not 32, such as 3000000000, fails with its value and the column
  // named.
  if (*number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max())
    Fail(DbMessage::dmIntegerOutOfRange, {std::to_string(*number), field.name});
  return static_cast<std::int32_t>(*number);
}

void DbQuery::SuspendViews() {
  // Suspending nests; only the outermost call records the state to compare against on resume.
  if (suspend_count_ == 0)
    state_at_suspend_ = state_;
  ++suspend_count_;
}

void DbQuery::ResumeViews() {
  // A resume without a matching suspend is ignored.
  if (suspend_count_ == 0)
    return;
  if (--suspend_count_ > 0)
    return;
  // A state change made while suspended was already reported through SetState; this tells the
  // views once more that the state differs from the one at the start.
  if (state_ != state_at_suspend_)
    Notify([this](DbQueryView& v) { v.RowStateChanged(*this); });
  // The row notifications skipped while suspended are replaced by a single full refresh, given
  // only when the query was active at both ends; opening and closing reach the views through the
  // state notification.
  if (state_ != QueryState::qsInactive && state_at_suspend_ != QueryState::qsInactive)
    Notify([this](DbQueryView& v) { v.AllDataChanged(*this); });
}

void DbQuery::EditRow() {
  RequireActive();
  // Only a browsing query starts an edit, so a second call keeps the pending change.
  if (state_ != QueryState::qsBrowsing)
    return;
  // With no rows there is nothing to edit, so a new row is begun instead.
  if (order_.empty()) {
    InsertRow();
    return;
  }
  // The pending change starts as a copy of the stored cells with no column marked changed, so a
  // post that changes nothing writes nothing.
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(RowStart(current_));
  edit_cells_.assign(first, first + data_field_count_);
  edit_changed_.assign(static_cast<std::size_t>(data_field_count_), false);
  modified_ = false;
  SetState(QueryState::qsEditing);
}

// A new row takes a free slot, or one after the last; only its slot number
// moves into place among the rows.
std::uint32_t DbQuery::TakeSlot() {
  // A reused slot was already reset to NULL cells and row id 0 when its row was removed.
  if (!free_slots_.empty()) {
    const std::uint32_t slot = free_slots_.back();
    free_slots_.pop_back();
    return slot;
  }
  // A new slot extends rowids_ and cells_ by one row; row id 0 marks it as not stored.
  const auto slot = static_cast<std::uint32_t>(rowids_.size());
  rowids_.push_back(0);
  cells_.resize(cells_.size() + static_cast<std::size_t>(data_field_count_));
  return slot;
}

std::span<Value> DbQuery::RowCells(std::size_t row) {
  return {cells_.data() + RowStart(row), static_cast<std::size_t>(data_field_count_)};
}

void DbQuery::InsertRow() {
  RequireActive();
  // A pending change is posted or cancelled first; a refused post throws before any new row
  // exists.
  SettlePendingChange();
  // The new row goes at the current position and pushes the current row down; on an empty snapshot
  // it becomes row 0.
  const std::size_t row = order_.empty() ? 0 : current_;
  Notify([this, row](DbQueryView& v) { v.RowAboutToBeInserted(*this, row); });
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(row), TakeSlot());
  current_ = row;
  at_end_ = false;
  // A new row starts with every column NULL and none marked changed.
  edit_cells_.assign(static_cast<std::size_t>(data_field_count_), Value());
  edit_changed_.assign(static_cast<std::size_t>(data_field_count_), false);
  modified_ = false;
  Changed();
  Notify([this, row](DbQueryView& v) { v.RowInserted(*this, row); });
  // The state changes after the views have the row, so they see it in place before they learn it
  // is in edit.
  SetState(QueryState::qsInserting);
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

void DbQuery::SetColumn(std::string_view name, const Value& value) {
  RequireActive();
  const int index = RequireField(name);
  // Columns can only be set between EditRow or InsertRow and the post or cancel.
  if (state_ != QueryState::qsEditing && state_ != QueryState::qsInserting)
    Fail(DbMessage::dmNotEditing, {});
  const FieldDef& field = fields_[static_cast<std::size_t>(index)];
  if (field.kind != FieldKind::fkData)
    Fail(DbMessage::dmFieldNotModifiable, {field.name});

  Value stored = value;
  // Text is cut by Utf8Prefix to the column's size, and a size of 0 or less keeps it whole.
  if (IsTextType(field.type) && !value.IsNull()) {
    const std::string text = value.ToText();
    stored = field.size > 0
                 ? Value(std::string(Utf8Prefix(text, static_cast<std::size_t>(field.size))))
                 : Value(text);
  } else if (IsIntegerType(field.type) && !value.IsNull()) {
    // Integer columns accept an integer, or text that ParseInteger reads; any other value, a real
    // number among them, fails as not an integer.
    std::optional<std::int64_t> number;
    if (value.IsInteger())
      number = value.Integer();
    if (value.IsText())
      number = ParseInteger(value.Text());
    if (!number)
      Fail(DbMessage::dmNotAnInteger, {value.ToText(), field.name});
    const IntRange range = RangeOf(field.type);
    // The value must lie within the range RangeOf gives for the column type, with both ends
    // allowed.
    if (*number < range.low || *number > range.high)
      Fail(DbMessage::dmValueOutOfBounds, {std::to_string(*number), field.name,
                                           std::to_string(range.low), std::to_string(range.high)});
    stored = Value(*number);
  }
  // Values of other types, and NULL of any type, are stored as given.
  const auto slot = static_cast<std::size_t>(data_field_slot_[static_cast<std::size_t>(index)]);
  edit_cells_[slot] = std::move(stored);
  edit_changed_[slot] = true;
  modified_ = true;
  Notify([this](DbQueryView& v) { v.RowDataChanged(*this, current_); });
}

void DbQuery::PostRow() {
  // Does nothing unless a change is pending, so SettlePendingChange and other callers may call it
  // freely.
  if (state_ != QueryState::qsEditing && state_ != QueryState::qsInserting)
    return;
  Engine& engine = connection_->GetEngine();
  std::int64_t rowid = rowids_[order_[current_]];
  const std::span<Value> row(cells_.data() + RowStart(current_),
                             static_cast<std::size_t>(data_field_count_));

  bool read_back = true;
  std::optional<RowChange> change;
  if (state_ == QueryState::qsEditing) {
    // An edit that set no column writes nothing, counts as no posted change and records no undo
    // step.
    if (std::find(edit_changed_.begin(), edit_changed_.end(), true) != edit_changed_.end()) {
      // The held row goes along with the edits, so the update is tied to the values that were
      // read.
      row_statements_->Update(engine, rowid, row, edit_cells_, edit_changed_);
      connection_->NoteRowChange();
      if (AfterRowsChanged)
        change = RowChange{RowChange::Kind::rcUpdated,
                           row_statements_->Table(),
                           rowid,
                           current_,
                           StoredRow{row_statements_->Columns(), {row.begin(), row.end()}},
                           StoredRow{}};
    }
    // Where the engine stores exactly what was bound, the row is known
    // without asking it again.
    read_back = update_read_back_;
  } else {
    // A new row is always inserted, even when no column was set; the engine's new row id replaces
    // the 0 of its slot.
    rowid = row_statements_->Insert(engine, edit_cells_, edit_changed_);
    connection_->NoteRowChange();
    if (AfterRowsChanged)
      change = RowChange{RowChange::Kind::rcInserted,
                         row_statements_->Table(),
                         rowid,
                         current_,
                         StoredRow{},
                         StoredRow{}};
  }

  rowids_[order_[current_]] = rowid;
  // Reading the row back stores what the engine actually kept; otherwise the edit cells are moved
  // in as they are.
  if (read_back)
    row_statements_->ReadBack(engine, rowid, edit_cells_, row);
  else
    std::move(edit_cells_.begin(), edit_cells_.end(), row.begin());
  // The update's before state was taken while row still held the old values; its after state is
  // taken only now, once the held cells are final.
  if (change && change->kind == RowChange::Kind::rcUpdated)
    change->after = StoredRow{row_statements_->Columns(), {row.begin(), row.end()}};
  edit_cells_.clear();
  edit_changed_.clear();
  // If the engine throws above, this is never reached: the row stays in edit with its values, and
  // no views or undo history hear of it.
  modified_ = false;
  Changed();
  SetState(QueryState::qsBrowsing);
  Notify([this](DbQueryView& v) { v.RowDataChanged(*this, current_); });
  // The undo history hears last, after the snapshot and the views already show the posted row.
  if (change)
    AfterRowsChanged(ChangeStep{std::move(*change)});
}

void DbQuery::CancelRow() {
  // Cancelling an edit leaves the stored cells untouched; only the pending copy goes.
  if (state_ == QueryState::qsEditing) {
    edit_cells_.clear();
    edit_changed_.clear();
    modified_ = false;
    SetState(QueryState::qsBrowsing);
    Notify([this](DbQueryView& v) { v.RowDataChanged(*this, current_); });
    return;
  }
  if (state_ != QueryState::qsInserting)
    return;
  edit_cells_.clear();
  edit_changed_.clear();
  modified_ = false;
  // The state is set directly, before the row goes, so views hear of the removal while the query
  // already browses; the state notification follows with always set.
  state_ = QueryState::qsBrowsing;
  RemoveCurrentRow();
  Notify([this](DbQueryView& v) { v.RowStateChanged(*this); }, true);
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

void DbQuery::RemoveCurrentRow() {
  const std::size_t row = current_;
  Notify([this, row](DbQueryView& v) { v.RowAboutToBeRemoved(*this, row); });
  const std::uint32_t slot = order_[row];
  // Only the slot number leaves order_; the slot's cells are reset to NULL and its id to 0, and it
  // is kept for reuse.
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(row));
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(slot) * data_field_count_;
  std::fill(first, first + data_field_count_, Value());
  rowids_[slot] = 0;
  free_slots_.push_back(slot);
  // The current row keeps its index unless that is past the end: removing row 2 of 3 makes row 1
  // current, and removing the only row leaves 0 with at_end_ set.
  if (current_ >= order_.size() && current_ > 0)
    current_ = order_.size() - 1;
  at_end_ = order_.empty();
  Changed();
  Notify([this, row](DbQueryView& v) { v.RowRemoved(*this, row); });
}

void DbQuery::DeleteRow() {
  RequireActive();
  // A new row was never stored, so deleting it just cancels it.
  if (state_ == QueryState::qsInserting) {
    CancelRow();
    return;
  }
  // A pending edit is dropped, not posted, and then the row as stored is deleted.
  if (state_ == QueryState::qsEditing)
    CancelRow();
  if (order_.empty())
    Fail(DbMessage::dmEmptyDataset, {});

  std::optional<RowChange> change;
  // The undo record is read from the file before the row is deleted; without a listener that read
  // is skipped.
  if (AfterRowsChanged)
    change = DeletionOf(current_);
  // The held cells go along, so the delete is tied to the values that were read; a refusal throws
  // and leaves the row held.
  row_statements_->Delete(connection_->GetEngine(), rowids_[order_[current_]], RowCells(current_));
  connection_->NoteRowChange();
  RemoveCurrentRow();
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
  if (change)
    AfterRowsChanged(ChangeStep{std::move(*change)});
}

// The row whole as the file holds it, read before it goes: the query may
// show only some of the table's columns, and an undo must lose none.
RowChange DbQuery::DeletionOf(std::size_t row) {
  const std::int64_t rowid = rowids_[order_[row]];
  return RowChange{RowChange::Kind::rcDeleted,
                   row_statements_->Table(),
                   rowid,
                   row,
                   ReadStoredRow(connection_->GetEngine(), row_statements_->Table(), rowid),
                   StoredRow{}};
}

void DbQuery::DeleteRows(std::vector<std::size_t> rows) {
  RequireActive();
  // Sorting and dropping duplicates turns {4, 1, 4} into {1, 4}.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty())
    return;
  // Settling may drop an untouched new row, which moves the rows after it up.
  if (state_ == QueryState::qsInserting && !modified_) {
    const std::size_t inserted = current_;
    CancelRow();
    // The cancelled new row itself leaves the list; with it at 2, {2, 5} becomes {4}.
    std::erase(rows, inserted);
    for (std::size_t& row : rows) {
      if (row > inserted)
        --row;
    }
    if (rows.empty())
      return;
  } else {
    SettlePendingChange();
  }
  // Rows are sorted, so checking the last one checks them all.
  if (rows.back() >= order_.size())
    Fail(DbMessage::dmNoSuchRow, {std::to_string(rows.back() + 1)});

  // Every deletion is written inside a level of its own first; the held rows
  // change only once all of them went through, so a refusal leaves both the
  // file and the rows as they were.
  ChangeStep step;
  // The nesting level this call opened is remembered, so the rollback below ends only that level
  // and only while the engine still has it open.
  const int level = connection_->BeginTransaction();
  try {
    for (const std::size_t row : rows) {
      if (AfterRowsChanged)
        step.push_back(DeletionOf(row));
      row_statements_->Delete(connection_->GetEngine(), rowids_[order_[row]], RowCells(row));
    }
    connection_->NoteRowChange();
    connection_->CommitTransaction();
  } catch (...) {
    try {
      if (connection_->TransactionLevel() == level)
        connection_->RollbackTransaction();
    } catch (...) {
      // The first failure is what the user must hear of.
    }
    throw;
  }
  // Removing from the highest row down keeps the lower indices still to remove valid: for {1, 4},
  // row 4 goes before row 1.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    current_ = *it;
    RemoveCurrentRow();
  }
  // With 6 rows and {1, 4} deleted, 4 rows remain and row 1, the one that moved into the first
  // deleted place, becomes current.
  current_ = order_.empty() ? 0 : std::min(rows.front(), order_.size() - 1);
  at_end_ = order_.empty();
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
  if (!step.empty())
    AfterRowsChanged(std::move(step));
}

void DbQuery::FollowRowChanged(std::int64_t rowid) {
  RequireActive();
  const std::optional<std::size_t> row = RowWithId(rowid);
  // Outside browsing the call is ignored, so a pending edit is never overwritten.
  if (!row || state_ != QueryState::qsBrowsing)
    return;
  const std::span<Value> cells = RowCells(*row);
  const std::vector<Value> held(cells.begin(), cells.end());
  // The held cells are passed as the values bound, and the cells are filled with what the engine
  // holds now.
  row_statements_->ReadBack(connection_->GetEngine(), rowid, held, cells);
  Changed();
  current_ = *row;
  at_end_ = false;
  Notify([this, row](DbQueryView& v) { v.RowDataChanged(*this, *row); });
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

void DbQuery::FollowRowAdded(std::size_t position, std::int64_t rowid) {
  RequireActive();
  if (state_ != QueryState::qsBrowsing || rowid == 0 || RowWithId(rowid))
    return;
  // A position past the end appends: position 10 with 4 held rows places the new row at 4.
  const std::size_t row = std::min(position, order_.size());
  // The cells are read before the views hear of the row, so that it shows
  // at once in the group its values say.
  const std::uint32_t slot = TakeSlot();
  rowids_[slot] = rowid;
  const auto width = static_cast<std::size_t>(data_field_count_);
  const std::span<Value> cells(cells_.data() + std::size_t{slot} * width, width);
  // A row of NULLs stands for what was bound, as nothing of this row is held yet.
  const std::vector<Value> nothing(cells.size());
  row_statements_->ReadBack(connection_->GetEngine(), rowid, nothing, cells);
  Notify([this, row](DbQueryView& v) { v.RowAboutToBeInserted(*this, row); });
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(row), slot);
  current_ = row;
  at_end_ = false;
  Changed();
  Notify([this, row](DbQueryView& v) { v.RowInserted(*this, row); });
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

void DbQuery::FollowRowRemoved(std::int64_t rowid) {
  // Only the snapshot changes: the engine no longer has the row, so nothing is deleted, noted on
  // the connection or reported to the undo history.
  RequireActive();
  const std::optional<std::size_t> row = RowWithId(rowid);
  if (!row || state_ != QueryState::qsBrowsing)
    return;
  current_ = *row;
  RemoveCurrentRow();
  Notify([this](DbQueryView& v) { v.CurrentRowMoved(*this); });
}

}  // namespace vornalite::db
