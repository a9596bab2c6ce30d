#include "db/edit_session.h"

#include "core/error.h"
#include "db/messages.h"
#include "db/tables.h"

namespace vornalite::db {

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
}

void EditSession::Open() {
  connection_.ConnectDatabase();
  satellites_->ActivateQuery();
  transponders_->ActivateQuery();
}

void EditSession::Save() {
  connection_.CommitTransaction();
  connection_.BeginTransaction();
}

void EditSession::DiscardEdits() {
  connection_.RollbackTransaction();
}

void EditSession::Reconnect() {
  connection_.DisconnectDatabase();
  connection_.ConnectDatabase();
  transponders_->DeactivateQuery();
  transponders_->ActivateQuery();
}

void EditSession::PostEditedRow() {
  const QueryState state = transponders_->RowState();
  if (state != QueryState::qsEditing && state != QueryState::qsInserting)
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
  if (!write(connection_.GetEngine()))
    return;
  connection_.NoteRowChange();
  satellites_->DeactivateQuery();
  transponders_->DeactivateQuery();
  transponders_->ActivateQuery();
}

std::string EditSession::ReadOnlyNotice() const {
  if (!connection_.ReadOnly() || connection_.Mode == OpenMode::omReadOnly)
    return {};
  return DbText(DbMessage::dmReadOnlyPlace, {DataSourceOf(connection_.ConnectionString())});
}

bool EditSession::HasUnsavedEdits() const {
  const QueryState state = transponders_->RowState();
  const bool editing = state == QueryState::qsEditing || state == QueryState::qsInserting;
  return connection_.ChangesPosted() || (editing && transponders_->Modified());
}

}  // namespace vornalite::db
