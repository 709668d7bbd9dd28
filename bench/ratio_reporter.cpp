/*
 * Adds a table of time ratios between benchmarks to the normal console output. ReportRuns gathers
 * the best time per item for each benchmark function while the benchmarks run; printRatios then
 * divides those times pair by pair, so it must come last. runWithRatios keeps that order and turns
 * the verdict into an exit status.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace zelk::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    auto items = run.counters.find("items_per_second");
    if (items == run.counters.end() || items->second.value <= 0) continue;
    // The fastest of the repetitions: the least disturbed by the machine.
    double ns = 1e9 / items->second.value;
    // Keyed by function name without arguments, so variants of one benchmark share an entry and
    // the fastest wins: 5 ns after 8 ns leaves 5.
    auto [it, fresh] = nsPerItem_.emplace(run.run_name.function_name, ns);
    if (!fresh && ns < it->second) it->second = ns;
  }
}

bool RatioReporter::printRatios() const {
  bool within = true;
  std::printf("\n%-36s %12s %12s %8s %8s\n", "case / baseline", "ns per item", "baseline", "ratio",
              "limit");
  for (const Pair& p : pairs_) {
    auto m = nsPerItem_.find(p.measured), b = nsPerItem_.find(p.baseline);
    if (m == nsPerItem_.end() || b == nsPerItem_.end()) continue;
    double ratio = m->second / b->second;
    // Printed for information only; such a pair cannot fail the run.
    if (p.limit == kShown) {
      std::printf("%-36s %12.1f %12.1f %8.2f %8s\n", p.measured.c_str(), m->second, b->second,
                  ratio, "-");
      continue;
    }
    within &= ratio <= p.limit;
    std::printf("%-36s %12.1f %12.1f %8.2f %8.2f%s\n", p.measured.c_str(), m->second, b->second,
                ratio, p.limit, ratio <= p.limit ? "" : "  OVER");
  }
  return within;
}

int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.printRatios() ? 0 : 1;
}

}  // namespace zelk::bench
