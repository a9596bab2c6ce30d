// Time from starting the program to its first painted window, on a channel
// list of 400 satellites and 10,000 transponders, against a bare Qt window
// with a 10,000-row tree started the same way. Both run as child processes
// on the offscreen platform, so no display is needed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "db/schema.h"

extern char** environ;

namespace {

using vornalite::bench::TempDir;

// The database lives as long as the benchmark program.
const TempDir& ChannelListDir() {
  static const TempDir dir;
  static const bool filled = [] {
    const std::string path = (dir.Path() / "Vornalite.mdb").string();
    vornalite::db::CreateChannelDatabase(path, false);
    vornalite::bench::FillChannelList(path, 400, 25);
    return true;
  }();
  static_cast<void>(filled);
  return dir;
}

void RunToFirstPaint(const char* program, const std::string& directory) {
  std::vector<std::string> env_text = {"QT_QPA_PLATFORM=offscreen",
                                       "VORNALITE_EXIT_AFTER_FIRST_PAINT=1"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
      env_text.push_back(entry);
  }
  std::vector<char*> env;
  for (std::string& entry : env_text)
    env.push_back(entry.data());
  env.push_back(nullptr);
  std::string program_text = program;
  char* argv[] = {program_text.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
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
  const std::string dir = ChannelListDir().Path().string();
  for (auto _ : state)
    RunToFirstPaint(VORNALITE_LOADER_PATH, dir);
}
BENCHMARK(BM_LoaderFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BareTreeFirstPaint(benchmark::State& state) {
  const std::string dir = ChannelListDir().Path().string();
  for (auto _ : state)
    RunToFirstPaint(VORNALITE_BARE_TREE_PATH, dir);
}
BENCHMARK(BM_BareTreeFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
