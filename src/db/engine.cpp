#include "db/engine.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "db/errors.h"
#include "db/messages.h"

namespace vornalite::db {
namespace {

// Why the file at path cannot be looked at, from stat's errno.
std::string WhyNotFound(int err) {
  if (err == ENOENT || err == ENOTDIR)
    return DbText(DbMessage::dmFileNotFound);
  if (err == ELOOP)
    return DbText(DbMessage::dmSymbolicLinkLoop);
  return std::strerror(err);
}

// Whether the engine may write the file and make its log files beside it:
// in the folder of the file a symbolic link leads to, as the engine does.
// access() also says no on a read-only mount, where root may write nothing.
bool WritablePlace(const std::string& path) {
  std::error_code error;
  std::string target = std::filesystem::canonical(path, error).string();
  if (error)
    target = path;
  std::string folder = std::filesystem::path(target).parent_path().string();
  if (folder.empty())
    folder = ".";
  return ::access(target.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

// The file as a URI that reads it as it stands: no locks, no log files.
std::string ImmutableUri(const std::string& path) {
  std::string uri = path.front() == '/' ? "file://" : "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?mode=ro&immutable=1";
}

// Takes the name for a new file, so that an existing file, or one a second
// process makes at the same moment, is never opened and written over.
void ClaimNewFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST)
      throw EEngineError(DbText(DbMessage::dmFileExists, {path}), SQLITE_CANTOPEN);
    throw EEngineError(DbText(DbMessage::dmCannotCreate, {path, std::strerror(err)}),
                       SQLITE_CANTOPEN);
  }
  ::close(fd);
}

}  // namespace

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"')
      out += '"';
  }
  return out + '"';
}

void RemoveDatabaseFiles(const std::string& path) noexcept {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    ::unlink((path + suffix).c_str());
}

void Engine::Closer::operator()(sqlite3* db) const noexcept {
  sqlite3_close_v2(db);
}

Engine::~Engine() {
  Close();
}

void Engine::Open(const std::string& path, std::chrono::milliseconds busy_timeout, OpenMode mode) {
  Close();
  if (mode != OpenMode::omCreate) {
    Connect(path, busy_timeout, mode);
    return;
  }
  ClaimNewFile(path);
  try {
    Connect(path, busy_timeout, mode);
  } catch (...) {
    RemoveDatabaseFiles(path);
    throw;
  }
}

void Engine::Connect(const std::string& path, std::chrono::milliseconds busy_timeout,
                     OpenMode mode) {
  const bool create = mode == OpenMode::omCreate;
  const auto fail = [&path, create](const std::string& why, int code) {
    throw EEngineError(
        DbText(create ? DbMessage::dmCannotCreate : DbMessage::dmCannotOpen, {path, why}), code);
  };
  if (!create) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      fail(WhyNotFound(errno), SQLITE_CANTOPEN);
    if (S_ISDIR(st.st_mode))
      fail(DbText(DbMessage::dmIsDirectory), SQLITE_CANTOPEN);
    // SQLite would happily turn an empty file into a new database; an empty
    // file here is a damaged or wrong file, not a channel list.
    if (st.st_size == 0)
      fail(DbText(DbMessage::dmFileEmpty), SQLITE_NOTADB);
  }

  // The engine makes the log files beside the database with the database
  // file's permissions, and a connection that cannot write cannot remove
  // them again: made by a reader where it may not write, they would block
  // every later writer. So where the file or its folder cannot be written,
  // the file is read as it stands, without log files. A reader elsewhere
  // opens as a writer that writes nothing, which removes the log files when
  // it closes as the last one; a read-only open would leave them.
  const bool writable = create || WritablePlace(path);
  const bool read_only = mode == OpenMode::omReadOnly || !writable;
  sqlite3* raw = nullptr;
  const int rc =
      writable
          ? sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
          : sqlite3_open_v2(ImmutableUri(path).c_str(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK)
    fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(busy_timeout.count()));
  // Counting the schema reads the file header, so a file that is no
  // database fails here rather than at the first query. A file that declares
  // relations between its tables gets them enforced.
  const char* const setup = read_only ? "PRAGMA query_only=ON; PRAGMA foreign_keys=ON; "
                                        "SELECT count(*) FROM sqlite_schema;"
                                      : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; "
                                        "SELECT count(*) FROM sqlite_schema;";
  char* error = nullptr;
  if (sqlite3_exec(raw, setup, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error != nullptr ? error : sqlite3_errmsg(raw);
    sqlite3_free(error);
    // "disk I/O error" alone does not say that the disk is full, which is
    // what the user can do something about.
    const int code = sqlite3_extended_errcode(raw);
    const int primary = code & 0xFF;
    const int err = sqlite3_system_errno(raw);
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && err != 0)
      why += std::string(" (") + std::strerror(err) + ")";
    fail(why, code);
  }
  busy_timeout_ = busy_timeout;
  sqlite3_wal_hook(raw, &Engine::EmptyLogAfterCommit, this);
  db_ = std::move(db);
  level_ = 0;
  read_only_ = read_only;
  path_ = path;
  ForgetJournal();
}

int Engine::EmptyLogAfterCommit(void* self, sqlite3* db, const char* name, int) {
  // The log files go by the database's name, so whatever file bears that name
  // next reads them as its own: a copy put in place of this one (a restored
  // backup) would show this file's committed pages, and take them in at its
  // next checkpoint. So each commit is copied into the file and the log
  // emptied at once. Where another program still reads an older state, that
  // is tried again at the next commit rather than waited for.
  sqlite3_busy_timeout(db, 0);
  sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, static_cast<int>(static_cast<Engine*>(self)->busy_timeout_.count()));
  return SQLITE_OK;
}

void Engine::Close() noexcept {
  cache_.clear();
  db_.reset();
  level_ = 0;
  read_only_ = false;
  ForgetJournal();
}

sqlite3* Engine::Handle() const {
  if (!db_)
    throw EEngineError(DbText(DbMessage::dmConnectionClosed), SQLITE_MISUSE);
  return db_.get();
}

int Engine::BeginTrans() {
  const int next = level_ + 1;
  Execute(level_ == 0 ? std::string("BEGIN") : "SAVEPOINT level" + std::to_string(next));
  if (level_ == 0)
    ForgetJournal();
  else
    savepoint_marks_.push_back(journal_.size());
  level_ = next;
  return level_;
}

void Engine::CommitTrans() {
  Handle();
  if (level_ == 0)
    throw EEngineError(DbText(DbMessage::dmNothingToCommit), SQLITE_ERROR);
  if (level_ == 1)
    RequireUnmoved();
  try {
    Execute(level_ == 1 ? std::string("COMMIT") : "RELEASE level" + std::to_string(level_));
  } catch (...) {
    RecoverAfterFailure();
    throw;
  }
  if (level_ == 1)
    ForgetJournal();
  else
    savepoint_marks_.pop_back();
  --level_;
}

void Engine::RollbackTrans() {
  Handle();
  if (level_ == 0)
    throw EEngineError(DbText(DbMessage::dmNothingToRollBack), SQLITE_ERROR);
  try {
    if (level_ == 1) {
      Execute("ROLLBACK");
    } else {
      const std::string name = "level" + std::to_string(level_);
      Execute("ROLLBACK TO " + name + "; RELEASE " + name);
    }
  } catch (...) {
    // What was to be undone is gone either way; nothing is made again.
    if (db_ && sqlite3_get_autocommit(db_.get()) != 0) {
      level_ = 0;
      ForgetJournal();
    }
    throw;
  }
  if (level_ == 1) {
    ForgetJournal();
  } else {
    const std::size_t mark = savepoint_marks_.back();
    if (mark < journal_.size())
      journal_params_.resize(journal_[mark].first_param);
    journal_.resize(mark);
    savepoint_marks_.pop_back();
  }
  --level_;
}

void Engine::ForgetJournal() noexcept {
  // Given back rather than cleared: a save of a whole large list would
  // otherwise hold its journal's memory for the rest of the run.
  journal_ = {};
  journal_params_ = {};
  savepoint_marks_.clear();
}

void Engine::Journal(const std::shared_ptr<const WriteText>& text,
                     const std::vector<Value>& params) {
  if (level_ == 0 || sqlite3_get_autocommit(db_.get()) != 0)
    return;
  journal_.push_back(JournalEntry{text, journal_params_.size(), params.size(),
                                  sqlite3_changes(db_.get()),
                                  sqlite3_last_insert_rowid(db_.get())});
  journal_params_.insert(journal_params_.end(), params.begin(), params.end());
}

void Engine::RequireUnmoved() const {
  int moved = 0;
  if (db_ && sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
      moved != 0)
    throw EEngineError(DbText(DbMessage::dmFileReplaced, {path_}), SQLITE_READONLY_DBMOVED);
}

bool Engine::RetryAfter(const EEngineError& error) {
  // Another program saved since this transaction first read, so its snapshot
  // can never be written from. With nothing written in it yet, ending it
  // loses nothing, and the row checks of the write itself still refuse to
  // overwrite a row changed meanwhile.
  if (error.ResultCode() != SQLITE_BUSY_SNAPSHOT || level_ != 1 ||
      sqlite3_txn_state(db_.get(), "main") != SQLITE_TXN_READ)
    return false;
  if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  ForgetJournal();
  if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    level_ = 0;
    return false;
  }
  return true;
}

EEngineError Engine::Explain(const EEngineError& error) const {
  if (error.ResultCode() == SQLITE_BUSY_SNAPSHOT)
    return EEngineError(DbText(DbMessage::dmSnapshotTooOld), error.ResultCode());
  return error;
}

void Engine::RecoverAfterFailure() noexcept {
  if (!db_ || level_ == 0 || sqlite3_get_autocommit(db_.get()) == 0)
    return;
  try {
    Replay();
  } catch (...) {
    if (sqlite3_get_autocommit(db_.get()) == 0)
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    level_ = 0;
    ForgetJournal();
  }
}

void Engine::Replay() {
  sqlite3* db = db_.get();
  Execute("BEGIN");
  std::size_t next_mark = 0;
  const auto open_savepoints_up_to = [&](std::size_t position) {
    for (; next_mark < savepoint_marks_.size() && savepoint_marks_[next_mark] <= position;
         ++next_mark)
      Execute("SAVEPOINT level" + std::to_string(next_mark + 2));
  };
  for (std::size_t i = 0; i < journal_.size(); ++i) {
    open_savepoints_up_to(i);
    const JournalEntry& entry = journal_[i];
    Statement again(db, entry.text->sql);
    for (std::size_t p = 0; p < entry.param_count; ++p)
      again.Bind(static_cast<int>(p + 1), journal_params_[entry.first_param + p]);
    // Another program may have written between the rollback and now; then
    // the same statements no longer do the same, and the views would show
    // rows the file does not hold.
    if (again.Execute() != entry.changes ||
        (entry.text->insert && sqlite3_last_insert_rowid(db) != entry.rowid))
      throw EEngineError("replay differs", SQLITE_ERROR);
  }
  open_savepoints_up_to(journal_.size());
}

Statement Engine::Prepare(std::string_view sql) {
  return Statement(Handle(), sql, this);
}

Engine::Lease Engine::PrepareCached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end())
    it = cache_.emplace(sql, Statement(Handle(), sql, this)).first;
  return Lease(it->second);
}

void Engine::Execute(std::string_view sql) {
  sqlite3* db = Handle();
  const std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw EEngineError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

std::int64_t Engine::LastInsertRowid() const {
  return sqlite3_last_insert_rowid(Handle());
}

bool Engine::HoldsWriteLock() const {
  return db_ != nullptr && sqlite3_txn_state(db_.get(), nullptr) == SQLITE_TXN_WRITE;
}

Transaction::Transaction(Engine& engine) : engine_(engine), level_(engine.BeginTrans()) {}

Transaction::~Transaction() {
  if (done_)
    return;
  try {
    // Inner levels left open inside this one go with it. A level the engine
    // has lost already (a failed statement rolled everything back) is gone.
    while (engine_.IsOpen() && engine_.Level() >= level_)
      engine_.RollbackTrans();
  } catch (...) {
    // Closing the connection rolls back all the same.
    engine_.Close();
  }
}

void Transaction::Commit() {
  engine_.CommitTrans();
  done_ = true;
}

}  // namespace vornalite::db
