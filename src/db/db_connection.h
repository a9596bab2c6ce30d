#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "db/engine.h"

namespace vornalite::db {

class DbQuery;

// A connection of one window to the channel database, with the transaction
// that collects its edits. Destroying it disconnects it, which rolls back
// whatever was not committed.
class DbConnection {
 public:
  explicit DbConnection(std::string name = "Connection");
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;
  ~DbConnection();

  const std::string& Name() const { return name_; }

  // "Provider=...;Data Source=Vornalite.mdb;..."; only Data Source is used, a
  // path relative to the working directory at the moment of connecting.
  const std::string& ConnectionString() const { return connection_string_; }
  void SetConnectionString(std::string text) { connection_string_ = std::move(text); }

  // Runs before every connect, typically to set the connection string.
  std::function<void(DbConnection&)> BeforeConnect;

  // How long a write waits for another connection's lock before it fails
  // with "database is locked".
  std::chrono::milliseconds BusyTimeout{3000};

  // omReadOnly for those that only read: they never write and leave no
  // files behind.
  OpenMode Mode = OpenMode::omReadWrite;

  void ConnectDatabase();
  void DisconnectDatabase();
  bool Connected() const { return engine_.IsOpen(); }
  // Connected, and every write is refused: asked for, or the file or its
  // folder cannot be written.
  bool ReadOnly() const { return engine_.ReadOnly(); }

  int BeginTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  // The engine's own nesting level: when it had to end a transaction (an
  // I/O error, a full disk), the edits are gone and no count here claims
  // otherwise.
  int TransactionLevel() const { return engine_.Level(); }
  bool TransactionPending() const { return engine_.Level() > 0; }

  // True when a row was posted or deleted through this connection since the
  // outermost transaction began; the windows ask it before discarding edits.
  bool ChangesPosted() const;
  // True while this connection keeps other connections from writing, which
  // also a refused post inside the transaction leaves behind.
  bool HoldsWriteLock() const { return engine_.HoldsWriteLock(); }
  // Rows were written through the engine directly (an import) inside the
  // pending transaction: they count as posted, as a query's row change does.
  void NoteRowChange();

  Engine& GetEngine() { return engine_; }

 private:
  friend class DbQuery;
  void Attach(DbQuery* query);
  void Detach(DbQuery* query) noexcept;
  void EndTransaction(bool commit);

  std::string name_;
  std::string connection_string_;
  Engine engine_;
  // One flag per transaction level the engine has opened: whether a row was
  // posted or deleted in it. Flags above the engine's level are stale (it
  // ended those levels itself) and are never read.
  std::vector<bool> posted_by_level_;
  std::vector<DbQuery*> queries_;
};

// The "Data Source" of a connection string, or "" when it names none.
std::string DataSourceOf(std::string_view connection_string);

}  // namespace vornalite::db
