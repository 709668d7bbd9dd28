// A small harness for figures against a floor: every case runs once per
// repetition, the order turning round from one repetition to the next, all in
// one process; min/median/max per case and the ratios of medians (and of
// minima) to the floor are printed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zelk::bench {

struct Case {
  std::string name;
  std::function<void()> prepare;  // untimed, before each run
  std::function<void()> run;      // timed
  std::vector<double> ms;
};

struct Ratio {
  std::string measured, floor;
  double target;
};

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void runInterleaved(std::vector<Case>& cases, int repetitions) {
  for (int rep = 0; rep < repetitions; ++rep) {
    for (size_t k = 0; k < cases.size(); ++k) {
      Case& c = cases[rep % 2 ? cases.size() - 1 - k : k];
      if (c.prepare) c.prepare();
      const auto t0 = std::chrono::steady_clock::now();
      c.run();
      const auto t1 = std::chrono::steady_clock::now();
      c.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
  }
}

// Times of one case gathered by a benchmark's own loop (one that cannot run
// through runInterleaved, such as one taking turns with another process).
struct Stats {
  std::vector<double> ms;
  double median() const { return ms.empty() ? 0 : bench::median(ms); }
  double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

inline void printStats(const char* name, const Stats& s) {
  std::printf("  %-30s min %9.3f  median %9.3f  max %9.3f ms\n", name, s.min(), s.median(),
              s.max());
}

// Prints the table; false when a ratio of medians is over its target.
inline bool printFigures(const std::vector<Case>& cases, const std::vector<Ratio>& ratios) {
  std::printf("%-34s %10s %10s %10s\n", "case (ms)", "min", "median", "max");
  auto find = [&](const std::string& name) -> const Case* {
    for (const Case& c : cases)
      if (c.name == name) return &c;
    return nullptr;
  };
  for (const Case& c : cases)
    std::printf("%-34s %10.2f %10.2f %10.2f\n", c.name.c_str(),
                *std::min_element(c.ms.begin(), c.ms.end()), median(c.ms),
                *std::max_element(c.ms.begin(), c.ms.end()));
  bool within = true;
  std::printf("\n%-26s %-30s %8s %8s %8s\n", "case", "against", "median", "min", "target");
  for (const Ratio& r : ratios) {
    const Case *m = find(r.measured), *f = find(r.floor);
    if (m == nullptr || f == nullptr) continue;
    const double med = median(m->ms) / median(f->ms);
    const double least = *std::min_element(m->ms.begin(), m->ms.end()) /
                         *std::min_element(f->ms.begin(), f->ms.end());
    within &= med <= r.target;
    std::printf("%-26s %-30s %7.2fx %7.2fx %7.2fx%s\n", r.measured.c_str(), r.floor.c_str(), med,
                least, r.target, med <= r.target ? "" : "  OVER");
  }
  return within;
}

}  // namespace zelk::bench
