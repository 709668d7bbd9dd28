// A batch run of the first example program, exec to exit, against the same
// program run on the offscreen platform with its WAITTOQUIT answered at once
// (the frame closed the moment the shell takes over, by a preloaded module):
// both started from here, alternated, each run's status checked.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

extern char** environ;

namespace {

using namespace zelk::bench;

constexpr int kWaitMicroseconds = 200;  // between looks at a running program
constexpr int kMostWaits = 60 * 1000000 / kWaitMicroseconds;

// The environment of this process with the given variables set or replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& s : set)
      replaced |= entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

// Runs the program to its end with that environment, its output thrown
// away; true when it exits with status 0.
bool runProgram(const char* program, const std::vector<std::string>& environment) {
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return false;
  // A program that does not end within a minute counts as failed, and is
  // ended: the benchmark never hangs on it.
  int status = 0;
  for (int waited = 0;; ++waited) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (waited >= kMostWaits) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    usleep(kWaitMicroseconds);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = ZELK_EXAMPLE_PROGRAM;
  // The baseline ends as a user's run does; a batch run ends by itself, its
  // windows saved nowhere (no ZELK_OUTPUT).
  const std::vector<std::string> shown = environmentWith(
      {"QT_QPA_PLATFORM=offscreen", "ZELK_BATCH=0", std::string("LD_PRELOAD=") + ZELK_QUIT_MODULE});
  const std::vector<std::string> batch = environmentWith({"ZELK_BATCH=1"});

  Bench bench{.title = "The first example program, exec to exit"};
  bench.cases = {
      {.name = "offscreen, WAITTOQUIT answered at once",
       .measure = timedUnlessFailed([&] { return runProgram(program, shown); })},
      {.name = "batch run (ZELK_BATCH=1)",
       .measure = timedUnlessFailed([&] { return runProgram(program, batch); })},
  };
  bench.ratios = {{"batch run (ZELK_BATCH=1)", "offscreen, WAITTOQUIT answered at once", 1.2}};
  // Every run of the warm-up must have ended well, or the figures time failures.
  bench.check = [&]() -> std::string {
    for (const Case& c : bench.cases)
      if (c.ms.size() != size_t(bench.warmUps)) return c.name + ": the program did not end well";
    return {};
  };
  return run(bench, argc, argv);
}
