// The program's start-up as a process, against the same machine's `true` run
// in the same iterations: `--version` (loading and static set-up only) and
// the driving level's first frame, where the level puts the car in and every
// sound clip is synthesised. `over_true` is the ratio of the wall times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/program/program.h"

extern char** environ;

namespace cm {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with its output thrown away; the wall time it took.
Clock::duration runProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  const auto took = Clock::now() - start;
  posix_spawn_file_actions_destroy(&files);
  return took;
}

void startUp(benchmark::State& state, const std::vector<std::string>& args) {
  Clock::duration program{}, baseline{};
  for (auto _ : state) {
    program += runProcess(args);
    baseline += runProcess({"true"});
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["program_ms"] = std::chrono::duration<double, std::milli>(program).count() / n;
  state.counters["true_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / n;
  state.counters["over_true"] = static_cast<double>(program.count()) / static_cast<double>(baseline.count());
}

// The program measured: this build's, or another build's named by
// CARMECH_BENCH_PROGRAM (the release build's, which links Bullet in).
std::string program() {
  const char* other = std::getenv("CARMECH_BENCH_PROGRAM");
  return other && *other ? other : CARMECH_PROGRAM;
}

void BM_StartUpVersion(benchmark::State& state) {
  startUp(state, {program(), "--version"});
}
BENCHMARK(BM_StartUpVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpCarScene(benchmark::State& state) {
  const std::string settings =
      (std::filesystem::temp_directory_path() / "carmech-startup-bench-settings.json").string();
  startUp(state, {program(), "--headless", "--scene", contentDirectory() + "/scenes/level.json",
                  "--frames", "1", "--settings", settings});
}
BENCHMARK(BM_StartUpCarScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cm
