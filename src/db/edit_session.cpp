/*
 * Keeps the user's transponder edits in one pending transaction and records each posted change or
 * import as a ChangeStep on an undo stack. Undo and Redo apply steps through UndoChangeStep and
 * RedoChangeStep and move them between the two stacks. WritePending takes the highest rowid of
 * each list table before an import and afterwards records every row above it as inserted. After a
 * step is taken, Follow either updates the transponder view row by row or reads both queries
 * again. HistoryChanged runs whenever a stack is added to, moved between or emptied.
 */
#include "db/edit_session.h"

#include <algorithm>
#include <array>

#include "core/error.h"
#include "db/messages.h"
#include "db/tables.h"

namespace vornalite::db {
namespace {

constexpr const char* kTransponderTable = "Transponders";
// The tables an import writes to.
constexpr std::array<const char*, 2> kListTables = {"Satalites", kTransponderTable};

// A step of more rows than this is shown by reading the list again: one
// read is quicker than that many rows put in place one by one.
constexpr std::size_t kRowsFollowedOneByOne = 200;

std::int64_t LastRowid(Engine& engine, const char* table) {
  Statement last = engine.Prepare("select max(rowid) from " + QuoteIdentifier(table));
  return last.Step() ? last.ColumnInt64(0) : 0;
}

// The rows an import added: the engine gives a new row the next id after
// the highest, so they are the rows above the highest id before it.
void AddNewRows(Engine& engine, const char* table, std::int64_t last, ChangeStep& step) {
  Statement added = engine.Prepare("select rowid from " + QuoteIdentifier(table) +
                                   " where rowid > ? order by rowid");
  // With last 57, rows 58, 59 and so on are recorded as insertions in id order; an empty table
  // gives 0, so every row counts.
  added.Bind(1, Value(last));
  while (added.Step())
    step.push_back(RowChange{RowChange::Kind::rcInserted, table, added.ColumnInt64(0), 0, {}, {}});
}

}  // namespace

EditSession::EditSession()
    : satellites_(MakeSatelliteQuery(connection_)),
      transponders_(MakeTransponderQuery(connection_, *satellites_)) {
  UseChannelDatabase(connection_);
  // Reading the transponders again after an import keeps the transaction
  // that holds the edits; only a fresh read starts one.
  transponders_->AfterOpen = [this](DbQuery&) {
    if (!connection_.TransactionPending())
      connection_.BeginTransaction();
  };
  // Posted row changes of the transponder query arrive here as steps and go onto the undo stack.
  transponders_->AfterRowsChanged = [this](ChangeStep step) { Record(std::move(step)); };
}

void EditSession::Open() {
  ForgetHistory();
  connection_.ConnectDatabase();
  satellites_->ActivateQuery();
  transponders_->ActivateQuery();
}

void EditSession::Save() {
  // Committing before forgetting means a refused commit keeps the history that matches the still
  // pending edits.
  connection_.CommitTransaction();
  ForgetHistory();
  connection_.BeginTransaction();
}

void EditSession::DiscardEdits() {
  // A refused rollback throws before the history is dropped, so it still matches the pending
  // edits.
  connection_.RollbackTransaction();
  ForgetHistory();
}

void EditSession::Reconnect() {
  ForgetHistory();
  connection_.DisconnectDatabase();
  connection_.ConnectDatabase();
  transponders_->DeactivateQuery();
  transponders_->ActivateQuery();
}

void EditSession::PostEditedRow() {
  if (!RowBeingEdited())
    return;
  if (transponders_->Modified())
    transponders_->PostRow();
  else
    transponders_->CancelRow();
}

void EditSession::WritePending(const std::function<bool(Engine&)>& write) {
  if (!TransactionPending())
    throw Error("no channel list is open");
  PostEditedRow();
  Engine& engine = connection_.GetEngine();
  // One entry per list table, read before the write so the new rows are exactly those above it.
  std::array<std::int64_t, kListTables.size()> last{};
  for (std::size_t t = 0; t < kListTables.size(); ++t)
    last[t] = LastRowid(engine, kListTables[t]);
  // A write that reports nothing records no step and reads nothing again.
  if (!write(engine))
    return;
  connection_.NoteRowChange();
  ChangeStep step;
  for (std::size_t t = 0; t < kListTables.size(); ++t)
    AddNewRows(engine, kListTables[t], last[t], step);
  Record(std::move(step));
  // AfterOpen sees the transaction still pending and begins none, so the import stays in it.
  ReadAgain();
}

void EditSession::ReadAgain() {
  satellites_->DeactivateQuery();
  transponders_->DeactivateQuery();
  transponders_->ActivateQuery();
}

void EditSession::Record(ChangeStep step) {
  if (step.empty())
    return;
  undo_.push_back(std::move(step));
  // A new step makes the undone steps on the redo stack no longer follow from the current rows.
  redo_.clear();
  if (HistoryChanged)
    HistoryChanged();
}

void EditSession::ForgetHistory() {
  const bool had = !undo_.empty() || !redo_.empty();
  undo_.clear();
  redo_.clear();
  // Emptying already empty stacks does not notify.
  if (had && HistoryChanged)
    HistoryChanged();
}

bool EditSession::RowBeingEdited() const {
  const QueryState state = transponders_->RowState();
  return state == QueryState::qsEditing || state == QueryState::qsInserting;
}

bool EditSession::CanUndo() const {
  // A changed row in editing counts, because Undo would drop that change first.
  return !undo_.empty() || (RowBeingEdited() && transponders_->Modified());
}

bool EditSession::CanRedo() const {
  return !redo_.empty();
}

bool EditSession::Undo() {
  if (RowBeingEdited()) {
    const bool changed = transponders_->Modified();
    transponders_->CancelRow();
    if (changed) {
      if (HistoryChanged)
        HistoryChanged();
      // Dropping the row's change is the whole undo; the stacks stay as they were.
      return false;
    }
  }
  return TakeStep(undo_, redo_, true);
}

bool EditSession::Redo() {
  // If the post is recorded as a step, Record empties redo_ and nothing is redone.
  PostEditedRow();
  return TakeStep(redo_, undo_, false);
}

bool EditSession::TakeStep(std::vector<ChangeStep>& from, std::vector<ChangeStep>& to, bool undo) {
  if (from.empty() || !TransactionPending())
    return false;
  // If this throws, the step stays on from, as the history promises for a refused undo or redo.
  if (undo)
    UndoChangeStep(connection_.GetEngine(), from.back());
  else
    RedoChangeStep(connection_.GetEngine(), from.back());
  connection_.NoteRowChange();
  to.push_back(std::move(from.back()));
  from.pop_back();
  if (HistoryChanged)
    HistoryChanged();
  return Follow(to.back(), undo);
}

bool EditSession::Follow(const ChangeStep& step, bool undone) {
  // A 150-row transponder deletion is followed row by row; 201 rows, or any satellite row, reads
  // everything again.
  const bool few = step.size() <= kRowsFollowedOneByOne &&
                   std::all_of(step.begin(), step.end(), [](const RowChange& change) {
                     return change.table == kTransponderTable;
                   });
  if (!few) {
    ReadAgain();
    return true;
  }
  // The positions of a multi-row deletion count the rows before any of
  // them went, so the rows come back in that order, each to its place.
  std::vector<const RowChange*> added;
  for (const RowChange& change : step) {
    // Undoing a deletion adds its rows back and undoing an insertion removes them; any other kind
    // is a row refreshed in place.
    const bool adds = undone ? change.kind == RowChange::Kind::rcDeleted
                             : change.kind == RowChange::Kind::rcInserted;
    const bool removes = undone ? change.kind == RowChange::Kind::rcInserted
                                : change.kind == RowChange::Kind::rcDeleted;
    if (adds)
      added.push_back(&change);
    else if (removes)
      transponders_->FollowRowRemoved(change.rowid);
    else
      transponders_->FollowRowChanged(change.rowid);
  }
  // Ascending positions put each earlier row in place before a later position is counted.
  std::sort(added.begin(), added.end(),
            [](const RowChange* a, const RowChange* b) { return a->position < b->position; });
  for (const RowChange* change : added)
    transponders_->FollowRowAdded(change->position, change->rowid);
  // After undoing an insertion the first row is gone and no row is made current.
  if (const auto first = transponders_->RowWithId(step.front().rowid))
    transponders_->MoveToRow(*first);
  return false;
}

std::string EditSession::ReadOnlyNotice() const {
  // Only a fallback to read-only gets a notice, not a read-only open the caller asked for.
  if (!connection_.ReadOnly() || connection_.Mode == OpenMode::omReadOnly)
    return {};
  return DbText(DbMessage::dmReadOnlyPlace, {DataSourceOf(connection_.ConnectionString())});
}

bool EditSession::HasUnsavedEdits() const {
  return connection_.ChangesPosted() || (RowBeingEdited() && transponders_->Modified());
}

}  // namespace vornalite::db
