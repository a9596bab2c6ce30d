#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/field.h"
#include "db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vornalite::db {

class EEngineError;
class Engine;

// The text of a write statement as the engine's journal keeps it: shared by
// the statement and every journal entry it makes, so a long edit session
// costs one copy of each text, not one per row.
struct WriteText {
  std::string sql;
  bool insert = false;  // gives the new row an id that a replay must match
};

// Where a result column comes from and what it was declared as.
struct ResultColumn {
  std::string name;
  std::string table;     // empty for an expression
  std::string declared;  // the declared type as written, "" when none
  FieldType type = FieldType::ftUnknown;
};

// One prepared statement of an engine connection. Owns its sqlite3_stmt; the
// connection must outlive it. Every failure throws EEngineError with the
// engine's text. A statement of an Engine reports its writes to it, so that
// the engine can keep a transaction's edits through a failed commit.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql, Engine* engine = nullptr);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;
  ~Statement() = default;

  // index is 1-based, as in SQL parameter numbers.
  void Bind(int index, const Value& value);
  // True while a row is available; false when the statement has finished.
  bool Step();
  // Runs the statement to its end and returns the number of rows it changed.
  int Execute();
  // Ends the current run; the bindings stay, so every use binds all
  // parameters anew.
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int index) const;
  ResultColumn Column(int index) const;
  Value ColumnValue(int index) const;
  std::int64_t ColumnInt64(int index) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  [[noreturn]] void Fail() const;

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
  Engine* engine_ = nullptr;
  // Set for write statements of an Engine only.
  std::shared_ptr<const WriteText> write_text_;
  // What is bound, by parameter number - 1, for the engine's journal.
  std::vector<Value> bound_;
};

// How a connection may use its file.
enum class OpenMode {
  // Reads and writes. Where the file or its folder cannot be written, the
  // file is opened read-only instead, and ReadOnly() says so.
  omReadWrite,
  // Never writes, and leaves no file beside the database behind.
  omReadOnly,
  // Makes a new, empty database file; never opens an existing one, so a
  // channel list is never written over. Fails when the name is taken.
  omCreate,
};

// A table or column name as SQL text, whatever characters it holds.
std::string QuoteIdentifier(std::string_view name);

// Removes a database file and the log files the engine keeps beside it.
void RemoveDatabaseFiles(const std::string& path) noexcept;

// One connection of the database engine to one file, with nested
// transactions: the first level is a real transaction, deeper ones are
// savepoints.
class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Opens an existing database file, or with omCreate makes a new one. An
  // existing file fails at once when it is missing, empty or no database.
  // Sets up write-ahead logging and the busy time-out.
  void Open(const std::string& path, std::chrono::milliseconds busy_timeout,
            OpenMode mode = OpenMode::omReadWrite);
  bool IsOpen() const { return db_ != nullptr; }
  // Whether the open connection refuses every write.
  bool ReadOnly() const { return read_only_; }
  // Closes the file; an open transaction is rolled back by the engine.
  void Close() noexcept;

  // Returns the new nesting level (1 when none was pending).
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  int Level() const { return level_; }
  // Whether the engine really holds the file's write lock: a write that it
  // refused inside a transaction keeps the lock although it changed nothing.
  bool HoldsWriteLock() const;

  Statement Prepare(std::string_view sql);
  void Execute(std::string_view sql);

  // A statement kept prepared for the life of the connection, for the row
  // changes that repeat with the same text. The lease resets it when it ends,
  // so no statement keeps a read or write lock alive between uses.
  class Lease {
   public:
    explicit Lease(Statement& statement) : statement_(&statement) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { statement_->Reset(); }
    Statement* operator->() const { return statement_; }

   private:
    Statement* statement_;
  };
  Lease PrepareCached(const std::string& sql);
  std::int64_t LastInsertRowid() const;

 private:
  friend class Statement;

  void Connect(const std::string& path, std::chrono::milliseconds busy_timeout, OpenMode mode);

  // One write made inside the transaction, as it ran: enough to make it
  // again, and to tell whether it did the same the second time.
  // Its values are journal_params_[first_param, first_param + param_count):
  // one shared array rather than one per write keeps a save of every row of
  // a large list from allocating once per row.
  struct JournalEntry {
    std::shared_ptr<const WriteText> text;
    std::size_t first_param = 0;
    std::size_t param_count = 0;
    int changes = 0;
    std::int64_t rowid = 0;
  };
  // A write statement of this engine has finished.
  void Journal(const std::shared_ptr<const WriteText>& text, const std::vector<Value>& params);
  // Before a write takes effect outside a transaction, and before the
  // outermost commit: a file deleted or replaced under the connection would
  // take the write where nobody reads it again, or mix it into the new file.
  void RequireUnmoved() const;
  // After a failed statement: true when it is worth running once more.
  bool RetryAfter(const EEngineError& error);
  // The error as the user should read it.
  EEngineError Explain(const EEngineError& error) const;
  // After a failed statement or commit. Where the engine had to roll the
  // whole transaction back (a full disk, an I/O error), the journal's writes
  // are made again in a new transaction, so the edits stay pending; if that
  // fails too, the transaction is gone and the level says so.
  void RecoverAfterFailure() noexcept;
  void Replay();
  void ForgetJournal() noexcept;
  static int EmptyLogAfterCommit(void* self, sqlite3* db, const char* name, int frames);

  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  sqlite3* Handle() const;

  // Declared after db_ so that the statements are finalized first.
  std::unique_ptr<sqlite3, Closer> db_;
  std::unordered_map<std::string, Statement> cache_;
  int level_ = 0;
  bool read_only_ = false;
  std::string path_;
  std::chrono::milliseconds busy_timeout_{0};
  // The writes of the open transaction, and where each savepoint level
  // (level 2 and deeper) began in it.
  std::vector<JournalEntry> journal_;
  std::vector<Value> journal_params_;
  std::vector<std::size_t> savepoint_marks_;
};

// One transaction level of an engine, from construction to Commit(). Left
// without Commit() (an exception on the way, an early return), it rolls its
// level back, so a half-done series of writes never stays pending; should
// the rollback itself fail, it closes the connection, which rolls back all
// the same. Inner levels must be finished before Commit().
class Transaction {
 public:
  explicit Transaction(Engine& engine);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void Commit();

 private:
  Engine& engine_;
  int level_;
  bool done_ = false;
};

}  // namespace vornalite::db
