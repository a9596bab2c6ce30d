#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "db/row_change.h"

namespace vornalite::db {

// The main window's data: its connection and its two queries, with the
// transaction that holds the user's transponder edits until they are saved.
// Activating the transponder query begins that transaction, so after a
// successful open one is pending at all times. The session alone wires its
// connection and queries; windows use the operations below. Destroying the
// session rolls back whatever was not saved.
class EditSession {
 public:
  EditSession();
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;
  ~EditSession() = default;

  // For tuning and inspection (time-outs, open mode, the engine); the
  // windows need none of it.
  DbConnection& Connection() { return connection_; }
  DbQuery& Satalites() { return *satellites_; }
  DbQuery& Transponders() { return *transponders_; }

  // Start-up: connect, read the satellites, then the transponders. A failure
  // leaves the steps after it undone and no transaction pending.
  void Open();

  // Makes every posted edit permanent and begins the next transaction. A row
  // still being edited is not part of it. A refused commit leaves the edits
  // pending; a refused begin leaves them saved and no transaction pending.
  void Save();

  // After another connection changed the satellites: drop the unsaved edits
  // and read both queries again. A failed connect leaves both queries
  // inactive; a refused rollback leaves everything as it was.
  void Reconnect();

  // Drops every posted edit by rolling back the pending transaction, which
  // also gives up the write lock, so another connection can write. No
  // transaction is pending afterwards until the next Reconnect or Open.
  void DiscardEdits();

  // Posts the transponder row still being edited, if changed (else leaves
  // its editing), so that what the connection reads is what the window
  // shows. Throws when the row is refused; it then stays in editing.
  void PostEditedRow();

  // Rows from elsewhere (an import) go into the pending transaction as if
  // the user had posted them: shown at once, kept by Save, dropped by
  // closing without saving. The row being edited is posted first. write
  // gets this session's connection and returns whether it wrote anything; it
  // must undo its own writes when it throws (one savepoint of its own), so
  // the edits before it stay pending as they were. Both queries are then read
  // again inside the same transaction: beginning another would make Save
  // commit only that inner level. Throws when no transaction is pending.
  void WritePending(const std::function<bool(Engine&)>& write);

  // Undo of the posted changes since the last save, newest first: each
  // posted row, each deletion of one or more rows and each import. Save,
  // Reconnect, DiscardEdits and Open forget them. An undo or redo is written
  // inside the pending transaction like any edit and keeps every row's id; a
  // refused one changes nothing and stays where it was in the history.
  bool CanUndo() const;
  bool CanRedo() const;
  // A changed row still being edited goes back first, by dropping its
  // change; an untouched one is left as a move would leave it. The rows
  // concerned follow one by one, the first of them current; a step of many
  // rows or of satellites (an import) reads both queries anew instead, and
  // then true is returned: the views start again from the first row.
  bool Undo();
  bool Redo();
  // Runs whenever CanUndo or CanRedo may have changed.
  std::function<void()> HistoryChanged;

  bool TransactionPending() const { return connection_.TransactionPending(); }
  // Whether a row was posted or deleted since the last save.
  bool ChangesPosted() const { return connection_.ChangesPosted(); }
  // Whether this session keeps other connections from writing; a refused
  // post leaves the lock held although it changed nothing.
  bool HoldsWriteLock() const { return connection_.HoldsWriteLock(); }

  // After Open, where the file or its folder cannot be written: what to tell
  // the user, who sees the list but can save no change. "" otherwise.
  std::string ReadOnlyNotice() const;

  // Whether closing or reconnecting now would discard something the user
  // did: a posted row change or deletion since the last save, or a changed
  // row still being edited.
  bool HasUnsavedEdits() const;

 private:
  bool RowBeingEdited() const;
  void Record(ChangeStep step);
  // Takes the newest step of from back (undo) or makes it again, and moves
  // it over to to.
  bool TakeStep(std::vector<ChangeStep>& from, std::vector<ChangeStep>& to, bool undo);
  void ForgetHistory();
  // Shows a step just taken back or made again: row by row where it touched
  // a few transponders only, else by reading both queries again.
  bool Follow(const ChangeStep& step, bool undone);
  void ReadAgain();

  DbConnection connection_;
  std::unique_ptr<DbQuery> satellites_;
  std::unique_ptr<DbQuery> transponders_;
  std::vector<ChangeStep> undo_;
  std::vector<ChangeStep> redo_;
};

}  // namespace vornalite::db
