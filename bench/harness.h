// The benchmarks' one harness: every case runs once per repetition, the
// order turning round from one repetition to the next, all in one process,
// so that a floor is timed beside what is held to it; min/median/max per
// case, then the ratios of medians (and of minima) to their floors.
//
//   program [repetitions]
//
// Exit status: 0 with every ratio within its target, 1 with one over it, 2
// when the figures would mean nothing (bad arguments, a ratio naming a case
// there is not, a failed check).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zelk::bench {

struct Case {
  std::string name{};
  std::function<void()> prepare{};  // untimed, before each run
  std::function<void()> run{};      // timed
  // In place of run, for a case that times itself (such as one run by
  // another process that reports its own time): milliseconds, or below 0
  // when this run could not be made.
  std::function<double()> measure{};
  // Why the case cannot run on this machine (an anchor not installed); empty
  // when it can. Its ratios are shown as missing and held to nothing.
  std::string missing{};
  std::function<std::string()> note{};  // more about the case, after its figures
  std::vector<double> ms{};             // the times of its runs
};

// A ratio held to no target, only shown.
constexpr double kShown = 0;
// A ratio whose time is only shown while its further condition is held
// (its target column reads "held").
constexpr double kUntimed = 1e300;

struct Ratio {
  std::string measured{}, floor{};
  double target = kShown;
  // A further condition beside the time: empty when met, else what missed.
  std::function<std::string()> also{};
};

struct Bench {
  std::string title{};
  int repetitions = 11;  // unless the command line gives them
  int warmUps = 1;       // untimed repetitions first
  std::vector<Case> cases{};
  std::vector<Ratio> ratios{};
  // After the warm-ups: empty, or why the figures would mean nothing.
  std::function<std::string()> check{};
  std::function<void()> report{};  // more lines after the figures
};

double median(std::vector<double> v);

// A measure for a run that may fail (an anchor's process): its time, or
// below 0 when it returned false.
std::function<double()> timedUnlessFailed(std::function<bool()> run);

// Runs the benchmark as its command line says and prints its figures; the
// program's exit status.
int run(Bench& bench, int argc, char** argv);

}  // namespace zelk::bench
