#include "db/engine.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>

#include "db/errors.h"

namespace vornalite::db {
namespace {

[[noreturn]] void ThrowEngine(sqlite3* db) {
  throw EEngineError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

std::string Upper(const char* text) {
  std::string out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return out;
}

int ToInt(std::size_t size) {
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept {
  sqlite3_finalize(stmt);
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), ToInt(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    ThrowEngine(db);
  }
  stmt_.reset(raw);
}

void Statement::Fail() const {
  ThrowEngine(db_);
}

void Statement::Bind(int index, const Value& value) {
  sqlite3_stmt* s = stmt_.get();
  int rc;
  if (value.IsNull()) {
    rc = sqlite3_bind_null(s, index);
  } else if (value.IsInteger()) {
    rc = sqlite3_bind_int64(s, index, value.Integer());
  } else if (value.IsReal()) {
    rc = sqlite3_bind_double(s, index, value.Real());
  } else if (value.IsText()) {
    const std::string& t = value.Text();
    rc = sqlite3_bind_text64(s, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else {
    const std::string& b = value.BlobValue().bytes;
    rc = sqlite3_bind_blob64(s, index, b.data(), b.size(), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK)
    Fail();
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // The statement's own result code is the informative one; reset so the
  // connection's error text matches it and the statement holds no lock.
  sqlite3_reset(stmt_.get());
  Fail();
}

int Statement::Execute() {
  while (Step()) {
  }
  return sqlite3_changes(db_);
}

void Statement::Reset() {
  sqlite3_reset(stmt_.get());
}

int Statement::ColumnCount() const {
  return sqlite3_column_count(stmt_.get());
}

std::string Statement::ColumnName(int index) const {
  const char* name = sqlite3_column_name(stmt_.get(), index);
  return name != nullptr ? name : "";
}

ResultColumn Statement::Column(int index) const {
  sqlite3_stmt* s = stmt_.get();
  ResultColumn column;
  if (const char* name = sqlite3_column_name(s, index))
    column.name = name;
  const char* table = sqlite3_column_table_name(s, index);
  const char* origin = sqlite3_column_origin_name(s, index);
  const char* declared = sqlite3_column_decltype(s, index);
  if (table == nullptr || origin == nullptr)
    return column;  // an expression
  column.table = table;
  if (declared != nullptr)
    column.declared = declared;
  bool rowid_alias = false;
  const char* meta_type = nullptr;
  int not_null = 0;
  int primary_key = 0;
  int autoinc = 0;
  if (sqlite3_table_column_metadata(db_, sqlite3_column_database_name(s, index), table, origin,
                                    &meta_type, nullptr, &not_null, &primary_key,
                                    &autoinc) == SQLITE_OK) {
    // Only a primary key declared exactly INTEGER is the engine-numbered row
    // id; "INT PRIMARY KEY" is an ordinary column.
    rowid_alias = autoinc != 0 || (primary_key != 0 && Upper(meta_type) == "INTEGER");
  }
  column.type = FieldTypeFromDeclared(declared != nullptr ? declared : "", rowid_alias);
  return column;
}

Value Statement::ColumnValue(int index) const {
  sqlite3_stmt* s = stmt_.get();
  switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(s, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(s, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
      return Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, index))));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(s, index));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, index));
      return Value(Blob{data == nullptr ? std::string() : std::string(data, size)});
    }
    default:
      return Value();
  }
}

std::int64_t Statement::ColumnInt64(int index) const {
  return sqlite3_column_int64(stmt_.get(), index);
}

void Engine::Closer::operator()(sqlite3* db) const noexcept {
  sqlite3_close_v2(db);
}

Engine::~Engine() {
  Close();
}

void Engine::Open(const std::string& path, std::chrono::milliseconds busy_timeout) {
  Close();
  const auto fail = [&path](const std::string& why, int code) {
    throw EEngineError("Cannot open database '" + path + "': " + why, code);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    fail("file not found", SQLITE_CANTOPEN);
  if (S_ISDIR(st.st_mode))
    fail("it is a directory", SQLITE_CANTOPEN);
  // SQLite would happily turn an empty file into a new database; an empty
  // file here is a damaged or wrong file, not a channel list.
  if (st.st_size == 0)
    fail("file is empty, not a database", SQLITE_NOTADB);

  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK)
    fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(busy_timeout.count()));
  // Reading the journal mode reads the file header, so a file that is no
  // database fails here rather than at the first query. A file that declares
  // relations between its tables gets them enforced.
  char* error = nullptr;
  if (sqlite3_exec(raw,
                   "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; "
                   "SELECT count(*) FROM sqlite_schema;",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error != nullptr ? error : sqlite3_errmsg(raw);
    sqlite3_free(error);
    fail(why, sqlite3_extended_errcode(raw));
  }
  db_ = std::move(db);
  level_ = 0;
}

void Engine::Close() noexcept {
  cache_.clear();
  db_.reset();
  level_ = 0;
}

sqlite3* Engine::Handle() const {
  if (!db_)
    throw EEngineError("database connection is closed", SQLITE_MISUSE);
  return db_.get();
}

int Engine::BeginTrans() {
  const int next = level_ + 1;
  Execute(level_ == 0 ? std::string("BEGIN") : "SAVEPOINT level" + std::to_string(next));
  level_ = next;
  return level_;
}

void Engine::CommitTrans() {
  Handle();
  if (level_ == 0)
    throw EEngineError("cannot commit - no transaction is active", SQLITE_ERROR);
  try {
    Execute(level_ == 1 ? std::string("COMMIT") : "RELEASE level" + std::to_string(level_));
  } catch (...) {
    SyncLevelAfterFailure();
    throw;
  }
  --level_;
}

void Engine::RollbackTrans() {
  Handle();
  if (level_ == 0)
    throw EEngineError("cannot rollback - no transaction is active", SQLITE_ERROR);
  try {
    if (level_ == 1) {
      Execute("ROLLBACK");
    } else {
      const std::string name = "level" + std::to_string(level_);
      Execute("ROLLBACK TO " + name + "; RELEASE " + name);
    }
  } catch (...) {
    SyncLevelAfterFailure();
    throw;
  }
  --level_;
}

void Engine::SyncLevelAfterFailure() noexcept {
  if (db_ && sqlite3_get_autocommit(db_.get()) != 0)
    level_ = 0;
}

Statement Engine::Prepare(std::string_view sql) {
  return Statement(Handle(), sql);
}

Engine::Lease Engine::PrepareCached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end())
    it = cache_.emplace(sql, Statement(Handle(), sql)).first;
  return Lease(it->second);
}

void Engine::Execute(std::string_view sql) {
  sqlite3* db = Handle();
  const std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    ThrowEngine(db);
}

std::int64_t Engine::LastInsertRowid() const {
  return sqlite3_last_insert_rowid(Handle());
}

}  // namespace vornalite::db
