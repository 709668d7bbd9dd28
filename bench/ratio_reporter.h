// Console output of Google Benchmark, followed by the ratio of each measured
// case to its baseline from the same run (with --benchmark_repetitions, the
// fastest repetition of each).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelk::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // pairs: (case, baseline) benchmark names; limit: the ratio it should stay
  // under (kShown: the ratio is shown, held to no limit).
  static constexpr double kShown = 0;
  struct Pair {
    std::string measured;
    std::string baseline;
    double limit;
  };
  explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the ratios; returns false when one is over its limit.
  bool printRatios() const;

 private:
  std::vector<Pair> pairs_;
  std::map<std::string, double> nsPerItem_;
};

// Runs the registered benchmarks and prints the ratios; the exit status.
int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs);

}  // namespace zelk::bench
