// How much saving costs when every transponder row has been changed: each row
// edited, set, posted and left through the transponder query inside the
// main window's transaction, then committed, against the same updates as one
// hand-written sqlite3 statement in one transaction, on a channel list far
// larger than any real one.

#include <benchmark/benchmark.h>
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
#include <vector>

#include "db/db_query.h"
#include "db/engine.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/value.h"

#include "bench_support.h"
#include "support/temp_dir.h"

namespace {

using vornalite::bench::DbHandle;
using vornalite::bench::Exec;
using vornalite::bench::MainWindowQueries;
using vornalite::bench::OpenDatabase;
using vornalite::bench::Prepare;
using vornalite::bench::StmtHandle;
namespace db = vornalite::db;

// The list's size: 10,000 rows in 400 groups unless "--transponders=N" says
// otherwise; set once by main() before anything is measured.
int g_transponder_count = 10000;
constexpr int kRepeats = 7;
constexpr double kRatioTarget = 2.0;

// Each timed run writes the other of two frequency sets, both outside the
// generated 10000..13000 band, so that no run stores what is there already
// and every update really changes its row.
class FrequencySets {
 public:
  // The base of the set that the next run writes; row r gets base + r.
  std::int32_t Next() {
    second_ = !second_;
    return second_ ? 20000 : 40000;
  }

 private:
  bool second_ = false;
};

// ---------------------------------------------------------------------------
// The two ways of writing the new frequencies

// What the grid and "Kaydet" do for every row, from the first row on.
// Returns the number of rows posted.
int PostEveryRowAndCommit(MainWindowQueries& main, std::int32_t base) {
  db::DbQuery& transponders = *main.transponders;
  main.connection.BeginTransaction();
  int row = 0;
  for (; !transponders.AtEnd(); ++row) {
    transponders.EditRow();
    transponders.SetColumn("Frequency", db::Value(base + row));
    transponders.PostRow();
    transponders.NextRow();
  }
  main.connection.CommitTransaction();
  return row;
}

// The same rows in the same order, as a program written straight against
// sqlite3 would update them. It ends as every save of the program does: the
// log copied into the file and emptied, so that no log outlives its file (a
// file put in place of the open one would take the old log's pages). Both
// sides pay for that once per save; without it here, the program's save
// would also copy this side's pages, which sit in the shared log.
void PlainUpdate(sqlite3* plain, const std::vector<std::int64_t>& rowids, std::int32_t base) {
  Exec(plain, "BEGIN");
  StmtHandle update = Prepare(plain, "update Transponders set Frequency=? where rowid=?");
  sqlite3_stmt* s = update.get();
  for (std::size_t row = 0; row < rowids.size(); ++row) {
    sqlite3_bind_int(s, 1, base + static_cast<int>(row));
    sqlite3_bind_int64(s, 2, rowids[row]);
    if (sqlite3_step(s) != SQLITE_DONE)
      vornalite::bench::Fail(plain, "update");
    sqlite3_reset(s);
  }
  Exec(plain, "COMMIT");
  Exec(plain, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// The plain side's connection, in the write-ahead log mode that the
// data-access layer sets, with the engine's default synchronous setting.
DbHandle OpenPlain(const std::string& path) {
  DbHandle plain = OpenDatabase(path);
  Exec(plain.get(), "PRAGMA journal_mode=WAL");
  return plain;
}

std::vector<std::int64_t> FirstColumn(sqlite3* plain, const char* sql) {
  StmtHandle stmt = Prepare(plain, sql);
  std::vector<std::int64_t> values;
  int rc = 0;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
    values.push_back(sqlite3_column_int64(stmt.get(), 0));
  if (rc != SQLITE_DONE)
    vornalite::bench::Fail(plain, "select");
  return values;
}

std::vector<std::int64_t> RowidsInQueryOrder(sqlite3* plain) {
  return FirstColumn(plain, "select rowid from Transponders order by SatID, ID");
}

// A run that wrote nothing, or wrote the wrong rows, would make either side
// look fast; the file must hold exactly the set of the last run.
void CheckStored(sqlite3* plain, std::int32_t base, const char* who) {
  const std::vector<std::int64_t> stored =
      FirstColumn(plain, "select Frequency from Transponders order by SatID, ID");
  bool right = stored.size() == static_cast<std::size_t>(g_transponder_count);
  for (std::size_t row = 0; right && row < stored.size(); ++row)
    right = stored[row] == base + static_cast<std::int64_t>(row);
  if (!right)
    throw std::runtime_error(std::string(who) + " did not store the new frequencies");
}

std::int64_t PlainSynchronous(sqlite3* plain) {
  return FirstColumn(plain, "PRAGMA synchronous").at(0);
}

std::int64_t LayerSynchronous(MainWindowQueries& main) {
  db::Statement pragma = main.connection.GetEngine().Prepare("PRAGMA synchronous");
  if (!pragma.Step())
    throw std::runtime_error("PRAGMA synchronous gave no row");
  return pragma.ColumnInt64(0);
}

// ---------------------------------------------------------------------------
// Measurements outside the benchmark library, so that the summary has figures
// of its own and the benchmark can report the ratio as a counter.

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
  double post_seconds = std::numeric_limits<double>::infinity();
  double plain_seconds = std::numeric_limits<double>::infinity();
  std::int64_t synchronous = -1;
  double Ratio() const { return post_seconds / plain_seconds; }
  static double MicrosPerRow(double seconds) { return seconds * 1e6 / g_transponder_count; }
};

// The query's snapshot must match the file before it posts, or its
// optimistic check finds every row changed by the plain side; reading it
// anew happens outside the timed part.
void Reload(MainWindowQueries& main) {
  main.transponders->DeactivateQuery();
  main.transponders->ActivateQuery();
  if (main.transponders->RowCount() != g_transponder_count)
    throw std::runtime_error("the transponder query holds the wrong number of rows");
}

Figures Measure(const std::string& path, FrequencySets& sets) {
  Figures figures;
  MainWindowQueries main;
  DbHandle plain = OpenPlain(path);
  const std::vector<std::int64_t> rowids = RowidsInQueryOrder(plain.get());
  if (rowids.size() != static_cast<std::size_t>(g_transponder_count))
    throw std::runtime_error("the table holds the wrong number of transponders");
  figures.synchronous = PlainSynchronous(plain.get());
  if (LayerSynchronous(main) != figures.synchronous)
    throw std::runtime_error("the two connections differ in their synchronous setting");

  // Interleaved, so that a slow spell of the machine hits both alike; the
  // first round warms the page cache and the layer's prepared statements.
  for (int i = 0; i <= kRepeats; ++i) {
    Reload(main);
    std::int32_t base = sets.Next();
    auto start = Clock::now();
    const int posted = PostEveryRowAndCommit(main, base);
    const double post_seconds = SecondsSince(start);
    if (posted != g_transponder_count)
      throw std::runtime_error("the transponder query posted the wrong number of rows");
    CheckStored(plain.get(), base, "post+commit");

    base = sets.Next();
    start = Clock::now();
    PlainUpdate(plain.get(), rowids, base);
    const double plain_seconds = SecondsSince(start);
    CheckStored(plain.get(), base, "the plain update");

    if (i > 0) {
      figures.post_seconds = std::min(figures.post_seconds, post_seconds);
      figures.plain_seconds = std::min(figures.plain_seconds, plain_seconds);
    }
  }
  return figures;
}

// ---------------------------------------------------------------------------
// Benchmarks. Both time the updates and the commit only: moving the query
// back to its first row runs with timing paused.

void BM_PostEveryRowAndCommit(benchmark::State& state, FrequencySets& sets,
                              const Figures& figures) {
  MainWindowQueries main;
  main.transponders->ActivateQuery();
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    main.transponders->FirstRow();
    const std::int32_t base = sets.Next();
    state.ResumeTiming();
    rows = PostEveryRowAndCommit(main, base);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = rows;
  state.counters["us_per_row"] = Figures::MicrosPerRow(figures.post_seconds);
  state.counters["ratio_vs_plain"] = figures.Ratio();
}

void BM_PlainUpdate(benchmark::State& state, const std::string& path, FrequencySets& sets,
                    const Figures& figures) {
  DbHandle plain = OpenPlain(path);
  const std::vector<std::int64_t> rowids = RowidsInQueryOrder(plain.get());
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t base = sets.Next();
    state.ResumeTiming();
    PlainUpdate(plain.get(), rowids, base);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rowids.size()));
  state.counters["rows"] = static_cast<double>(rowids.size());
  state.counters["us_per_row"] = Figures::MicrosPerRow(figures.plain_seconds);
}

const char* SynchronousName(std::int64_t level) {
  switch (level) {
    case 0:
      return "OFF";
    case 1:
      return "NORMAL";
    case 2:
      return "FULL";
    case 3:
      return "EXTRA";
    default:
      return "?";
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    g_transponder_count = vornalite::bench::TakeTransponderCount(argc, argv, g_transponder_count);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
    const vornalite::test::TempDir dir;
    const std::string path = dir.File(db::kDatabaseFileName);
    db::CreateChannelDatabase(path, false);
    vornalite::bench::FillChannelList(path, vornalite::bench::kBenchSatellites,
                                      g_transponder_count / vornalite::bench::kBenchSatellites);
    const vornalite::test::ScopedChdir in_dir(dir.path());

    FrequencySets sets;
    const Figures figures = Measure(path, sets);
    benchmark::RegisterBenchmark("BM_PostEveryRowAndCommit", [&sets,
                                                              &figures](benchmark::State& state) {
      BM_PostEveryRowAndCommit(state, sets, figures);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainUpdate", [&path, &sets,
                                                    &figures](benchmark::State& state) {
      BM_PlainUpdate(state, path, sets, figures);
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\n%d transponders, min of %d runs each, synchronous=%s on both connections:\n"
        "post+commit %.1f ms (%.2f us per row), plain update %.1f ms (%.2f us per row)\n",
        g_transponder_count, kRepeats, SynchronousName(figures.synchronous),
        figures.post_seconds * 1e3, Figures::MicrosPerRow(figures.post_seconds),
        figures.plain_seconds * 1e3, Figures::MicrosPerRow(figures.plain_seconds));
    std::printf("post+commit/plain ratio: %.2f (target <= %.0f)%s\n", figures.Ratio(), kRatioTarget,
                figures.Ratio() <= kRatioTarget ? "" : "  MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_commit: %s\n", e.what());
    return 1;
  }
  return 0;
}
