// Time from starting the program to its first painted window, on a channel
// list of 400 satellites and 10,000 transponders (or "--transponders=N"),
// against a bare Qt window with a tree of as many rows started the same way.
// Both run as child processes on the offscreen platform, so no display is
// needed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/schema.h"
#include "support/temp_dir.h"

// Read so that the parent's environment is passed on to each child.
extern char** environ;

namespace {

using vornalite::test::TempDir;

// Set once by main() before any benchmark runs.
int g_transponder_count = 10000;

// The database lives as long as the benchmark program.
const TempDir& ChannelListDir() {
  // The lambda runs once, on the first call, and reads g_transponder_count, so main() must set it
  // first. With 10,000 transponders each of the 400 satellites gets 10000 / 400 = 25 rows; the
  // division is exact because only multiples of 400 are accepted.
  static const TempDir dir;
  static const bool filled = [] {
    const std::string path = dir.File("Vornalite.mdb");
    vornalite::db::CreateChannelDatabase(path, false);
    vornalite::bench::FillChannelList(path, vornalite::bench::kBenchSatellites,
                                      g_transponder_count / vornalite::bench::kBenchSatellites);
    return true;
  }();
  static_cast<void>(filled);
  return dir;
}

// Starts program in directory with the row count as its one argument and waits for it; a failed
// start or any exit other than status 0 throws, so a broken run never counts as a fast one.
void RunToFirstPaint(const char* program, const std::string& directory) {
  std::vector<std::string> env_text = {"QT_QPA_PLATFORM=offscreen",
                                       "VORNALITE_EXIT_AFTER_FIRST_PAINT=1"};
  // Every inherited QT_QPA_PLATFORM entry is dropped, so the offscreen one set above is the only
  // one the child sees.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
      env_text.push_back(entry);
  }
  // env points into env_text's strings, so env_text must not change until the spawn is done.
  std::vector<char*> env;
  for (std::string& entry : env_text)
    env.push_back(entry.data());
  env.push_back(nullptr);
  std::string program_text = program;
  std::string rows_text = std::to_string(g_transponder_count);
  // Copies are made because posix_spawn takes non-const char pointers.
  char* argv[] = {program_text.data(), rows_text.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child starts in the channel list directory, and its standard error goes to /dev/null so
  // its messages do not mix with the benchmark output.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int rc = posix_spawn(&child, program, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error(std::string("cannot start ") + program);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(program) + " did not end cleanly");
}

void BM_LoaderFirstPaint(benchmark::State& state) {
  const std::string dir = ChannelListDir().path();
  // Each iteration is one whole child run; real time is used because the parent only waits, so its
  // own CPU time would show almost nothing.
  for (auto _ : state)
    RunToFirstPaint(VORNALITE_LOADER_PATH, dir);
}
BENCHMARK(BM_LoaderFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BareTreeFirstPaint(benchmark::State& state) {
  const std::string dir = ChannelListDir().path();
  for (auto _ : state)
    RunToFirstPaint(VORNALITE_BARE_TREE_PATH, dir);
}
BENCHMARK(BM_BareTreeFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Median wall time of a few starts of one program, in milliseconds.
double MedianFirstPaintMs(const char* program, const std::string& directory) {
  // Nine sorted starts put the median at index 9 / 2 = 4, which one unusually slow or fast start
  // cannot move.
  constexpr int kStarts = 9;
  std::vector<double> times;
  for (int i = 0; i < kStarts; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RunToFirstPaint(program, directory);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The flag must come out before Google Benchmark sees argv, which would reject it, and before
    // ChannelListDir first runs, since the fill reads the count.
    g_transponder_count = vornalite::bench::TakeTransponderCount(argc, argv, g_transponder_count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_startup: %s\n", e.what());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  std::printf("%d transponders in %d groups\n", g_transponder_count,
              vornalite::bench::kBenchSatellites);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  try {
    constexpr double kRatioTarget = 1.5;
    const std::string dir = ChannelListDir().path();
    const double loader = MedianFirstPaintMs(VORNALITE_LOADER_PATH, dir);
    const double bare = MedianFirstPaintMs(VORNALITE_BARE_TREE_PATH, dir);
    std::printf("\nmedian of 9 starts: loader %.1f ms, bare tree %.1f ms\n", loader, bare);
    // For example, 300 ms against 250 ms gives 1.20, within the 1.5 target; 400 ms against 250 ms
    // gives 1.60 and is marked MISSED.
    std::printf("loader/bare ratio: %.2f (target <= %.1f)%s\n", loader / bare, kRatioTarget,
                loader / bare <= kRatioTarget ? "" : "  MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_startup: %s\n", e.what());
    return 1;
  }
  return 0;
}
