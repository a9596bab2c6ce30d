// libFuzzer target: a channel database that another program wrote, opened by
// the main window's edit session and read through the accessors the grid,
// the upload and the export use. Every value must either read or be refused
// with the program's error.
//
// An input that starts like an SQLite file is that file. Any other input is a
// recipe: declared column types and rows of values of any kind (NULL,
// integers of any width, reals, texts of any bytes, blobs), which are written
// into a fresh database file. Mutating a database file rarely gets past its
// header; the recipe reaches the values.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "db/edit_session.h"
#include "db/engine.h"
#include "db/tables.h"
#include "lists/channel_read.h"
#include "scratch_dir.h"
#include "upload/channel_stream.h"
#include "upload/stream_decoder.h"

namespace {

using namespace vornalite;  // NOLINT: a target's one function
using fuzz::Finding;
using fuzz::Scratch;

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// The session opens the file of the working directory, as the program does;
// the working directory is the scratch directory for one input at a time, so
// that libFuzzer's own files go where it was told.
class InScratch {
 public:
  InScratch() : previous_(std::filesystem::current_path()) {
    std::error_code error;
    std::filesystem::current_path(Scratch().Path(), error);
    if (error)
      Finding("cannot enter the scratch directory");
  }
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
  ~InScratch() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (error)
      Finding("cannot leave the scratch directory");
  }

 private:
  std::filesystem::path previous_;
};

void RemoveDatabaseFiles() {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    fuzz::RemoveFile(Scratch().File(std::string(db::kDatabaseFileName) + suffix));
}

// ---- The recipe.

struct Closer {
  void operator()(sqlite3* handle) const noexcept { sqlite3_close_v2(handle); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

void Exec(sqlite3* handle, const std::string& sql) {
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    Finding(std::string("cannot write the recipe's database: ") + sqlite3_errmsg(handle));
}

// Declared types as other programs write them, the program's own first.
constexpr std::array<const char*, 17> kDeclaredTypes = {
    "SMALLINT", "INTEGER", "NVARCHAR(16)",    "NVARCHAR(12)", "NVARCHAR(3)", "INT",   "BIGINT",
    "WORD",     "BOOLEAN", "VARCHAR(3)",      "TEXT",         "REAL",        "FLOAT", "BLOB",
    "",         "NUMERIC", "DOUBLE PRECISION"};

struct Table {
  const char* name;
  std::vector<std::pair<const char*, const char*>> columns;  // name, program's type
};

const std::array<Table, 2>& Tables() {
  static const std::array<Table, 2> tables = {
      Table{"Satalites", {{"ID", "INTEGER PRIMARY KEY"}, {"Name", "NVARCHAR(16)"}}},
      Table{"Transponders",
            {{"SatID", "SMALLINT"},
             {"ID", "SMALLINT"},
             {"Name", "NVARCHAR(12)"},
             {"Frequency", "INTEGER"},
             {"Polarisation", "NVARCHAR(3)"},
             {"Symbolrate", "INTEGER"}}}};
  return tables;
}

// Mostly the program's own layout, so that most inputs get to the values;
// sometimes another declared type, and rarely a missing column.
std::string ColumnDefinition(FuzzedDataProvider& recipe, const char* name, const char* own) {
  const auto choice = recipe.ConsumeIntegralInRange<std::size_t>(0, 15);
  if (choice < 10)
    return std::string(name) + " " + own;
  if (choice == 15)
    return {};
  return std::string(name) + " " + recipe.PickValueInArray(kDeclaredTypes);
}

void BindValue(FuzzedDataProvider& recipe, sqlite3_stmt* insert, int index) {
  switch (recipe.ConsumeIntegralInRange(0, 8)) {
    case 0:
      sqlite3_bind_null(insert, index);
      break;
    case 1:  // an ID that other rows may share or point at
      sqlite3_bind_int(insert, index, recipe.ConsumeIntegralInRange(-2, 12));
      break;
    case 2:
      sqlite3_bind_int(insert, index, recipe.ConsumeIntegral<std::int16_t>());
      break;
    case 3:
      sqlite3_bind_int64(insert, index, recipe.ConsumeIntegral<std::int64_t>());
      break;
    case 4:  // a value the grid admits
      sqlite3_bind_int(insert, index, recipe.ConsumeIntegralInRange(1000, 45000));
      break;
    case 5: {
      constexpr std::array<double, 8> kReals = {0.5,
                                                -0.0,
                                                12000.0,
                                                1e18,
                                                -9.3e18,
                                                3.4e38,
                                                std::numeric_limits<double>::infinity(),
                                                std::numeric_limits<double>::quiet_NaN()};
      sqlite3_bind_double(insert, index,
                          recipe.ConsumeBool() ? recipe.PickValueInArray(kReals)
                                               : recipe.ConsumeFloatingPoint<double>());
      break;
    }
    case 6:
    case 7: {
      const std::string text = recipe.ConsumeRandomLengthString(40);
      sqlite3_bind_text64(insert, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    default: {
      const std::string bytes = recipe.ConsumeRandomLengthString(40);
      sqlite3_bind_blob64(insert, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
      break;
    }
  }
}

void WriteRecipe(FuzzedDataProvider& recipe, const std::string& path) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  const std::unique_ptr<sqlite3, Closer> handle(raw);
  if (opened != SQLITE_OK)
    Finding("cannot create the recipe's database");
  // Nothing here needs to survive a crash of the machine.
  Exec(raw, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY; BEGIN");
  for (const Table& table : Tables()) {
    std::string create = std::string("CREATE TABLE ") + table.name + " (";
    std::string insert = std::string("INSERT INTO ") + table.name + " (";
    int columns = 0;
    for (const auto& [name, own] : table.columns) {
      const std::string definition = ColumnDefinition(recipe, name, own);
      if (definition.empty())
        continue;
      create += (columns > 0 ? ", " : "") + definition;
      insert += (columns > 0 ? ", " : "") + std::string(name);
      ++columns;
    }
    if (columns == 0)
      continue;
    Exec(raw, create + ")");
    insert += ") VALUES (?";
    for (int c = 1; c < columns; ++c)
      insert += ", ?";
    insert += ")";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(raw, insert.c_str(), -1, &prepared, nullptr) != SQLITE_OK)
      Finding(std::string("cannot prepare the recipe's insert: ") + sqlite3_errmsg(raw));
    const std::unique_ptr<sqlite3_stmt, Finalizer> statement(prepared);
    const auto rows = recipe.ConsumeIntegralInRange<int>(0, 24);
    for (int row = 0; row < rows; ++row) {
      for (int c = 1; c <= columns; ++c)
        BindValue(recipe, prepared, c);
      // A refused row (a duplicate row id) is simply not there.
      sqlite3_step(prepared);
      sqlite3_reset(prepared);
    }
  }
  Exec(raw, "COMMIT");
}

// ---- Reading it the program's way.

void ReadEveryColumn(db::DbQuery& query) {
  query.FirstRow();
  std::size_t rows = 0;
  for (; !query.AtEnd(); query.NextRow(), ++rows) {
    for (std::size_t f = 0; f < query.Fields().size(); ++f) {
      const db::FieldDef& field = query.Fields()[f];
      const db::Value value = query.ColumnValue(field.name);
      if (!(query.CellValue(query.CurrentIndex(), static_cast<int>(f)) == value) &&
          !(value.IsReal() && std::isnan(value.Real())))
        Finding("a column reads differently by name and by position");
      static_cast<void>(query.ColumnText(field.name));
      try {
        static_cast<void>(query.ColumnInteger(field.name));
      } catch (const Error&) {
        // Refused: not a whole number, or out of range.
      }
    }
  }
  if (rows != static_cast<std::size_t>(query.RowCount()) || rows != query.HeldRows())
    Finding("the rows walked are not the rows counted");
}

void ReadLikeTheProgram() {
  db::EditSession session;
  try {
    session.Open();
  } catch (const Error&) {
    return;
  }
  if (!session.TransactionPending())
    Finding("an open session without its transaction");
  ReadEveryColumn(session.Satalites());
  ReadEveryColumn(session.Transponders());

  std::vector<upload::Unit> units;
  try {
    units = upload::EncodeChannelList(session.Satalites(), session.Transponders());
  } catch (const Error&) {
    return;
  }
  if (units.size() != 1 + static_cast<std::size_t>(session.Satalites().RowCount()) +
                          static_cast<std::size_t>(session.Transponders().RowCount()))
    Finding("the upload does not hold one unit per row");
  // The receiver frames the stream into the same units.
  std::vector<std::uint8_t> stream;
  for (const upload::Unit& unit : units)
    stream.insert(stream.end(), unit.begin(), unit.end());
  upload::StreamDecoder receiver;
  if (receiver.Feed(stream).size() != units.size() || !receiver.Flush().empty())
    Finding("the receiver sees a different number of units");
}

void ReadLikeTheExport() {
  db::Engine engine;
  try {
    engine.Open(db::kDatabaseFileName, std::chrono::milliseconds(0));
    static_cast<void>(lists::ReadChannelList(engine));
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoveDatabaseFiles();
  const std::string path = Scratch().File(db::kDatabaseFileName);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.starts_with(kSqliteHeader)) {
    fuzz::WriteFileBytes(path, bytes);
  } else {
    FuzzedDataProvider recipe(data, size);
    WriteRecipe(recipe, path);
  }
  {
    const InScratch here;
    ReadLikeTheProgram();
    ReadLikeTheExport();
  }
  RemoveDatabaseFiles();
  return 0;
}
