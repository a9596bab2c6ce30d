// How much activating the transponder query costs over a hand-written
// sqlite3 step loop that copies the same rows into plain structs, in time and
// in heap held per row, on a channel list far larger than any real one.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/db_query.h"
#include "db/schema.h"
#include "db/tables.h"

#include "bench_support.h"
#include "support/temp_dir.h"

namespace {

using vornalite::bench::DbHandle;
using vornalite::bench::MainWindowQueries;
using vornalite::bench::OpenDatabase;
using vornalite::bench::Prepare;
using vornalite::bench::StmtHandle;

constexpr int kSatellites = 400;
constexpr int kTranspondersPerSatellite = 250;
constexpr int kTransponders = kSatellites * kTranspondersPerSatellite;
constexpr int kRepeats = 7;
constexpr double kRatioTarget = 1.5;
constexpr double kBytesPerRowTarget = 300.0;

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
    vornalite::bench::Fail(db, "step");
  return rows;
}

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
    const vornalite::test::TempDir dir;
    const std::string path = dir.File(vornalite::db::kDatabaseFileName);
    vornalite::db::CreateChannelDatabase(path, false);
    vornalite::bench::FillChannelList(path, kSatellites, kTranspondersPerSatellite);
    const vornalite::test::ScopedChdir in_dir(dir.path());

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
