// How much activating the transponder query costs over a hand-written
// sqlite3 step loop that copies the same rows into plain structs, in time and
// in heap held per row, on a channel list far larger than any real one.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "db/schema.h"
#include "db/tables.h"

namespace {

constexpr int kSatellites = 400;
constexpr int kTranspondersPerSatellite = 250;
constexpr int kTransponders = kSatellites * kTranspondersPerSatellite;
constexpr int kTransponderNameChars = 12;
constexpr int kRepeats = 7;
constexpr double kRatioTarget = 1.5;
constexpr double kBytesPerRowTarget = 300.0;

// ---------------------------------------------------------------------------
// Handles

struct DbCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

DbHandle OpenDatabase(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("open " + path + ": " +
                             (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  return db;
}

StmtHandle Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
    Fail(db, "prepare");
  return StmtHandle(raw);
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail(db, sql);
}

// A directory of our own that is gone afterwards, whatever happens.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vornalite-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The connection string names the file relative to the working directory.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;
  ~ScopedChdir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};

// ---------------------------------------------------------------------------
// The channel list

// Cuts UTF-8 text to a number of characters, as the name column would.
std::string CutToChars(std::string text, int chars) {
  std::size_t at = 0;
  for (int n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U)
      ++at;
  }
  text.resize(at);
  return text;
}

// Real lists mix short ASCII names with Turkish ones whose UTF-8 form is
// longer than its character count; the longest here (16 bytes) no longer fits
// a short-string buffer, so heap text per row is part of what is measured.
constexpr std::array<const char*, 10> kNameStems = {"Kanal Ş", "Şov TV",    "Çağrı", "Yıldız",
                                                    "İzmir Ğ", "Öğün Işık", "Mux",   "Rai",
                                                    "Astra",   "TRT Çocuk"};

void FillChannelList(const std::string& path) {
  DbHandle db = OpenDatabase(path);
  Exec(db.get(), "BEGIN");
  StmtHandle satellite = Prepare(db.get(), "INSERT INTO Satalites (ID, Name) VALUES (?, ?)");
  StmtHandle transponder = Prepare(db.get(),
                                   "INSERT INTO Transponders (SatID, ID, Name, Frequency, "
                                   "Polarisation, Symbolrate) VALUES (?, ?, ?, ?, ?, ?)");
  std::mt19937 rng(20240607U);
  std::uniform_int_distribution<int> frequency(10000, 13000);
  std::uniform_int_distribution<int> symbol_rate(1000, 45000);
  std::uniform_int_distribution<std::size_t> stem(0, kNameStems.size() - 1);

  const auto run = [&db](sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
      Fail(db.get(), "insert");
    sqlite3_reset(stmt);
  };
  for (int sat = 1; sat <= kSatellites; ++sat) {
    const std::string sat_name = "Türksat " + std::to_string(sat) + "°E";
    sqlite3_bind_int(satellite.get(), 1, sat);
    sqlite3_bind_text(satellite.get(), 2, sat_name.c_str(), -1, SQLITE_TRANSIENT);
    run(satellite.get());
    for (int id = 1; id <= kTranspondersPerSatellite; ++id) {
      const std::string name = CutToChars(
          std::string(kNameStems[stem(rng)]) + " " + std::to_string(id), kTransponderNameChars);
      sqlite3_bind_int(transponder.get(), 1, sat);
      sqlite3_bind_int(transponder.get(), 2, id);
      sqlite3_bind_text(transponder.get(), 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(transponder.get(), 4, frequency(rng));
      sqlite3_bind_text(transponder.get(), 5, (rng() & 1U) != 0 ? "Ver" : "Hor", -1, SQLITE_STATIC);
      sqlite3_bind_int(transponder.get(), 6, symbol_rate(rng));
      run(transponder.get());
    }
  }
  Exec(db.get(), "COMMIT");
}

// ---------------------------------------------------------------------------
// The two ways of loading the transponders

struct Row {
  std::int16_t SatID;
  std::int16_t ID;
  std::string Name;
  std::int32_t Frequency;
  std::string Polarisation;
  std::int32_t Symbolrate;
};

std::string TextColumn(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  if (text == nullptr)
    return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::vector<Row> PlainLoad(sqlite3* db) {
  StmtHandle stmt = Prepare(db, vornalite::db::kTranspondersSelect);
  std::vector<Row> rows;
  int rc = 0;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    rows.push_back(Row{static_cast<std::int16_t>(sqlite3_column_int(s, 0)),
                       static_cast<std::int16_t>(sqlite3_column_int(s, 1)), TextColumn(s, 2),
                       sqlite3_column_int(s, 3), TextColumn(s, 4), sqlite3_column_int(s, 5)});
  }
  if (rc != SQLITE_DONE)
    Fail(db, "step");
  return rows;
}

// The main window's connection and queries, satellites already held, so that
// only the transponder query's own work is measured.
struct MainWindowQueries {
  MainWindowQueries() {
    vornalite::db::UseChannelDatabase(connection);
    satellites = vornalite::db::MakeSatelliteQuery(connection);
    transponders = vornalite::db::MakeTransponderQuery(connection, *satellites);
    connection.ConnectDatabase();
    satellites->ActivateQuery();
  }
  vornalite::db::DbConnection connection;
  std::unique_ptr<vornalite::db::DbQuery> satellites;
  std::unique_ptr<vornalite::db::DbQuery> transponders;
};

// ---------------------------------------------------------------------------
// Measurements outside the benchmark library, so that the summary has figures
// of its own and the benchmark can report the ratio as a counter.

// Blocks above the mmap threshold (the 24 MB cell array among them) are
// counted in hblkhd, not uordblks; both together are what the process holds.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

double BytesPerRow(std::size_t before, std::size_t after) {
  return after >= before ? static_cast<double>(after - before) / kTransponders
                         : -static_cast<double>(before - after) / kTransponders;
}

using Clock = std::chrono::steady_clock;

struct Figures {
  double activate_seconds = std::numeric_limits<double>::infinity();
  double plain_seconds = std::numeric_limits<double>::infinity();
  double activate_bytes_per_row = 0;
  double plain_bytes_per_row = 0;
  double Ratio() const { return activate_seconds / plain_seconds; }
};

// Each side is timed without freeing its rows, and each side's heap is taken
// after a first load, so the engine's page cache, already filled, is not
// counted as held rows.
Figures Measure(const std::string& path) {
  Figures figures;
  MainWindowQueries main;
  DbHandle plain_db = OpenDatabase(path);

  main.transponders->ActivateQuery();
  main.transponders->DeactivateQuery();
  { const auto warm = PlainLoad(plain_db.get()); }

  // Interleaved, so that a slow spell of the machine hits both alike.
  for (int i = 0; i < kRepeats; ++i) {
    auto start = Clock::now();
    main.transponders->ActivateQuery();
    auto stop = Clock::now();
    figures.activate_seconds =
        std::min(figures.activate_seconds, std::chrono::duration<double>(stop - start).count());
    if (main.transponders->RowCount() != kTransponders)
      throw std::runtime_error("the transponder query holds the wrong number of rows");
    main.transponders->DeactivateQuery();

    start = Clock::now();
    std::vector<Row> rows = PlainLoad(plain_db.get());
    stop = Clock::now();
    figures.plain_seconds =
        std::min(figures.plain_seconds, std::chrono::duration<double>(stop - start).count());
    if (rows.size() != static_cast<std::size_t>(kTransponders))
      throw std::runtime_error("the plain loop read the wrong number of rows");
  }

  std::size_t before = HeapInUse();
  main.transponders->ActivateQuery();
  figures.activate_bytes_per_row = BytesPerRow(before, HeapInUse());
  main.transponders->DeactivateQuery();

  before = HeapInUse();
  {
    const std::vector<Row> rows = PlainLoad(plain_db.get());
    figures.plain_bytes_per_row = BytesPerRow(before, HeapInUse());
  }
  return figures;
}

// ---------------------------------------------------------------------------
// Benchmarks. Both time loading only: freeing the rows runs with timing
// paused on both sides.

void BM_ActivateTransponders(benchmark::State& state, const Figures& figures) {
  MainWindowQueries main;
  int rows = 0;
  for (auto _ : state) {
    main.transponders->ActivateQuery();
    state.PauseTiming();
    rows = main.transponders->RowCount();
    main.transponders->DeactivateQuery();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = rows;
  state.counters["bytes_per_row"] = figures.activate_bytes_per_row;
  state.counters["ratio_vs_plain"] = figures.Ratio();
}

void BM_PlainStepLoop(benchmark::State& state, const std::string& path, const Figures& figures) {
  DbHandle db = OpenDatabase(path);
  std::size_t rows = 0;
  for (auto _ : state) {
    std::vector<Row> loaded = PlainLoad(db.get());
    benchmark::DoNotOptimize(loaded.data());
    state.PauseTiming();
    rows = loaded.size();
    { const auto freed = std::move(loaded); }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["bytes_per_row"] = figures.plain_bytes_per_row;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  try {
    const TempDir dir;
    const std::string path = (dir.Path() / vornalite::db::kDatabaseFileName).string();
    vornalite::db::CreateChannelDatabase(path, false);
    FillChannelList(path);
    const ScopedChdir in_dir(dir.Path());

    const Figures figures = Measure(path);
    benchmark::RegisterBenchmark("BM_ActivateTransponders", BM_ActivateTransponders, figures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainStepLoop", BM_PlainStepLoop, path, figures)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d transponders, min of %d loads each: activate %.1f ms, plain loop %.1f ms\n",
                kTransponders, kRepeats, figures.activate_seconds * 1e3,
                figures.plain_seconds * 1e3);
    std::printf("activate/plain ratio: %.2f (target <= %.1f)%s\n", figures.Ratio(), kRatioTarget,
                figures.Ratio() <= kRatioTarget ? "" : "  MISSED");
    std::printf("bytes per held row: %.0f (target <= %.0f)%s  [plain loop: %.0f]\n",
                figures.activate_bytes_per_row, kBytesPerRowTarget,
                figures.activate_bytes_per_row <= kBytesPerRowTarget ? "" : "  MISSED",
                figures.plain_bytes_per_row);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_activate: %s\n", e.what());
    return 1;
  }
  return 0;
}
