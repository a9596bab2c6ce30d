// Statement, declared with the engine whose journal it reports to.
#include <sqlite3.h>

#include <cctype>
#include <climits>

#include "db/engine.h"
#include "db/errors.h"

namespace vornalite::db {
namespace {

// Reads the connection's last error text and extended code, so it must be called right after the
// failing call, before anything else uses the connection.
[[noreturn]] void ThrowEngine(sqlite3* db) {
  throw EEngineError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Uppercases byte by byte through unsigned char, so bytes above 127 do not reach toupper as
// negative values; a null pointer gives an empty string.
std::string Upper(const char* text) {
  std::string out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return out;
}

// sqlite3_prepare_v2 takes the text's length as int, so larger sizes are capped at INT_MAX.
int ToInt(std::size_t size) {
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept {
  sqlite3_finalize(stmt);
}

Statement::Statement(sqlite3* db, std::string_view sql, Engine* engine) : db_(db), engine_(engine) {
  sqlite3_stmt* raw = nullptr;
  // A failed prepare may still hand back a statement, which is finalized before throwing;
  // finalizing a null pointer does nothing.
  if (sqlite3_prepare_v2(db, sql.data(), ToInt(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    ThrowEngine(db);
  }
  stmt_.reset(raw);
  // raw stays null for a text holding only whitespace or comments. Only statements that write and
  // belong to an engine keep their text, whether they insert, and one bound value per parameter
  // for the journal.
  if (engine_ != nullptr && raw != nullptr && sqlite3_stmt_readonly(raw) == 0) {
    auto text = std::make_shared<WriteText>();
    text->sql = sql;
    const std::size_t start = text->sql.find_first_not_of(" \t\r\n");
    // Takes up to seven characters after leading whitespace, the length of REPLACE: "  insert into
    // T" gives "INSERT ", so insert is true.
    const std::string verb =
        Upper(text->sql.substr(start == std::string::npos ? 0 : start, 7).c_str());
    text->insert = verb.rfind("INSERT", 0) == 0 || verb.rfind("REPLACE", 0) == 0;
    write_text_ = std::move(text);
    bound_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(raw)));
  }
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
  // Parameter indexes start at 1; only indexes within the statement's parameter count are kept for
  // the journal.
  if (index >= 1 && static_cast<std::size_t>(index) <= bound_.size())
    bound_[static_cast<std::size_t>(index - 1)] = value;
}

bool Statement::Step() {
  sqlite3_stmt* s = stmt_.get();
  const bool writes = write_text_ != nullptr;
  // Checked only when a write starts outside a transaction: the statement is not already stepping
  // and the connection is in autocommit.
  if (writes && sqlite3_stmt_busy(s) == 0 && sqlite3_get_autocommit(db_) != 0)
    engine_->RequireUnmoved();
  // Steps at most twice: a failure is retried once, and only when the engine's RetryAfter accepts
  // it.
  for (bool retried = false;; retried = true) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE) {
      // The write reaches the journal only once it has run to completion, with the values bound at
      // that point.
      if (writes)
        engine_->Journal(write_text_, bound_);
      return false;
    }
    // The statement's own result code is the informative one; reset so the
    // connection's error text matches it and the statement holds no lock.
    sqlite3_reset(s);
    // Without an engine there is nothing to retry or recover, so the connection's error is thrown
    // as it stands.
    if (engine_ == nullptr)
      Fail();
    const EEngineError error(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    if (!retried && engine_->RetryAfter(error))
      continue;
    engine_->RecoverAfterFailure();
    throw engine_->Explain(error);
  }
}

int Statement::Execute() {
  while (Step()) {
  }
  // Runs every row through Step, then returns the connection's count of rows changed by its most
  // recent insert, update or delete.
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

// Reports name, table, declared type and field type for a result column; an expression column
// keeps only its name.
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
  // A column with no declared type passes an empty string.
  column.type = FieldTypeFromDeclared(declared != nullptr ? declared : "", rowid_alias);
  return column;
}

// Maps SQLite's storage class to the matching Value; NULL and any other class give an empty Value.
Value Statement::ColumnValue(int index) const {
  sqlite3_stmt* s = stmt_.get();
  switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(s, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(s, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
      // The length comes from sqlite3_column_bytes, read after the text, so embedded NUL bytes are
      // kept.
      return Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, index))));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(s, index));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, index));
      // A zero-length blob comes back as a null pointer, which becomes empty bytes.
      return Value(Blob{data == nullptr ? std::string() : std::string(data, size)});
    }
    default:
      return Value();
  }
}

// Converted by SQLite: NULL yields 0, and text is read as a number.
std::int64_t Statement::ColumnInt64(int index) const {
  return sqlite3_column_int64(stmt_.get(), index);
}

}  // namespace vornalite::db
