/*
 * Turns a list of cases and ratios into printed tables and an exit status. run() rejects a bad
 * command line or description first, then runs the warm-ups, the caller's check, the measured
 * repetitions, the tables and the caller's report, in that order. The cases' ms vectors are the
 * shared state: runOnce appends to them, and the printing functions read them. printRatios relies
 * on mistakes() having found every name, and its result decides between status 0 and 1.
 */
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace zelk::bench {
namespace {

constexpr int kError = 2;

// The repetitions the command line asks for, or 0 when it asks nothing we
// know.
int repetitionsFrom(int argc, char** argv, int fallback) {
  if (argc < 2) return fallback;
  if (argc > 2) return 0;
  char* end = nullptr;
  const long n = std::strtol(argv[1], &end, 10);
  // The whole argument must be a number: "12x" leaves end at the x, and an empty one leaves end at
  // its start. A number too large for long comes back clamped, so the upper bound refuses it too.
  return end != argv[1] && *end == '\0' && n >= 1 && n <= 100000 ? int(n) : 0;
}

// The pointer is into the vector, so it holds only while no case is added or removed.
const Case* find(const std::vector<Case>& cases, const std::string& name) {
  for (const Case& c : cases)
    if (c.name == name) return &c;
  return nullptr;
}

// What in the cases and ratios cannot be measured as written; empty when
// nothing.
std::string mistakes(const Bench& b) {
  std::string out;
  std::set<std::string> names;
  for (const Case& c : b.cases) {
    // find() stops at the first match, so a ratio could never reach a second case of the same
    // name.
    if (!names.insert(c.name).second) out += "two cases are named '" + c.name + "'\n";
    if (c.missing.empty() && !c.run && !c.measure)
      out += "case '" + c.name + "' has nothing to run\n";
  }
  for (const Ratio& r : b.ratios)
    for (const std::string* name : {&r.measured, &r.floor})
      if (!find(b.cases, *name))
        out += "ratio '" + r.measured + "' against '" + r.floor + "': no case is named '" + *name +
               "'\n";
  return out;
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// measure wins when a case has both it and run. A negative time is dropped, so ms may end up
// shorter than the number of repetitions, or empty.
void runOnce(Case& c) {
  if (!c.missing.empty()) return;
  if (c.prepare) c.prepare();
  if (c.measure) {
    const double ms = c.measure();
    if (ms >= 0) c.ms.push_back(ms);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  c.run();
  c.ms.push_back(msSince(t0));
}

void runInterleaved(std::vector<Case>& cases, int repetitions) {
  // Three cases run as 0 1 2, then 2 1 0, so slow drift in the machine does not always favour the
  // same case.
  for (int rep = 0; rep < repetitions; ++rep)
    for (size_t k = 0; k < cases.size(); ++k) runOnce(cases[rep % 2 ? cases.size() - 1 - k : k]);
}

// v must not be empty, since the end iterator would be dereferenced; callers test for that first.
double least(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// The width of the name columns: the longest name.
int nameWidth(const std::vector<Case>& cases) {
  size_t width = 10;
  for (const Case& c : cases) width = std::max(width, c.name.size());
  return int(width);
}

void printCases(const std::vector<Case>& cases) {
  const int w = nameWidth(cases);
  std::printf("%-*s %10s %10s %10s\n", w, "case (ms)", "min", "median", "max");
  for (const Case& c : cases) {
    if (!c.missing.empty()) {
      std::printf("%-*s anchor missing: %s\n", w, c.name.c_str(), c.missing.c_str());
      continue;
    }
    if (c.ms.empty()) {
      std::printf("%-*s no run could be made\n", w, c.name.c_str());
      continue;
    }
    std::printf("%-*s %10.2f %10.2f %10.2f", w, c.name.c_str(), least(c.ms), median(c.ms),
                *std::max_element(c.ms.begin(), c.ms.end()));
    if (c.note) std::printf("  %s", c.note().c_str());
    std::printf("\n");
  }
}

// Prints the ratios; false when one is over its target.
bool printRatios(const Bench& b) {
  if (b.ratios.empty()) return true;
  bool within = true;
  const int w = nameWidth(b.cases);
  std::printf("\n%-*s %-*s %8s %8s %8s\n", w, "case", w, "against", "median", "min", "target");
  for (const Ratio& r : b.ratios) {
    const Case &m = *find(b.cases, r.measured), &f = *find(b.cases, r.floor);
    // Leaves within as it was, so a ratio without times on both sides cannot fail the benchmark.
    if (m.ms.empty() || f.ms.empty()) {
      std::printf("%-*s %-*s %8s\n", w, r.measured.c_str(), w, r.floor.c_str(), "missing");
      continue;
    }
    const double ratio = median(m.ms) / median(f.ms), fastest = least(m.ms) / least(f.ms);
    // This must come before the comparison below: kShown is 0, and any positive ratio would count
    // as over it.
    if (r.target == kShown) {
      // A shown row's further condition is printed for reading, not held.
      const std::string also = r.also ? r.also() : std::string();
      std::printf("%-*s %-*s %7.2fx %7.2fx %8s%s\n", w, r.measured.c_str(), w, r.floor.c_str(),
                  ratio, fastest, "-", also.empty() ? "" : ("  " + also).c_str());
      continue;
    }
    const std::string also = r.also ? r.also() : std::string();
    // A ratio of 2.10 against a target of 2.00 fails, and so does one of 1.90 whose further
    // condition returns text. kUntimed is so large that the time half passes for any ordinary
    // ratio.
    const bool met = ratio <= r.target && also.empty();
    within &= met;
    char target[16] = "held";  // untimed: only the further condition counts
    if (r.target != kUntimed) std::snprintf(target, sizeof target, "%.2fx", r.target);
    std::printf("%-*s %-*s %7.2fx %7.2fx %8s%s%s\n", w, r.measured.c_str(), w, r.floor.c_str(),
                ratio, fastest, target, ratio <= r.target ? "" : "  OVER",
                also.empty() ? "" : ("  " + also).c_str());
  }
  return within;
}

}  // namespace

// Sorts its own copy, so the caller's times stay in run order. An even count takes the mean of the
// middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::function<double()> timedUnlessFailed(std::function<bool()> run) {
  return [run = std::move(run)] {
    const auto t0 = std::chrono::steady_clock::now();
    // run() finishes before msSince reads the clock, and the -1 makes runOnce drop the sample.
    return run() ? msSince(t0) : -1.0;
  };
}

int run(Bench& b, int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "bench";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  const int repetitions = repetitionsFrom(argc, argv, b.repetitions);
  if (repetitions == 0) {
    std::fprintf(stderr, "usage: %s [repetitions]  (a whole number from 1, default %d)\n", program,
                 b.repetitions);
    return kError;
  }
  if (const std::string wrong = mistakes(b); !wrong.empty()) {
    std::fprintf(stderr, "%s: %s", program, wrong.c_str());
    return kError;
  }
  // Stored back so that the caller's note, check and report functions can read the count really
  // used.
  b.repetitions = repetitions;
  if (!b.title.empty()) std::printf("%s, %d repetitions\n\n", b.title.c_str(), repetitions);
  // Piped output is buffered, so without this the title could stay unseen through the long runs.
  std::fflush(stdout);

  runInterleaved(b.cases, b.warmUps);
  // Runs before the measured repetitions, so it sees the state the last warm-up left. With one
  // warm-up the last case ran last; with two, the first did.
  if (b.check) {
    if (const std::string wrong = b.check(); !wrong.empty()) {
      std::fprintf(stderr, "%s: %s\n", program, wrong.c_str());
      return kError;
    }
  }
  // Warm-ups go through runOnce as well and leave their times in ms, which would otherwise enter
  // the figures.
  for (Case& c : b.cases) c.ms.clear();
  runInterleaved(b.cases, repetitions);

  printCases(b.cases);
  const bool within = printRatios(b);
  if (b.report) {
    std::printf("\n");
    b.report();
  }
  return within ? 0 : 1;
}

}  // namespace zelk::bench
