// The benchmarks' harness on cases that report fixed times: what it exits
// with, what it says, and the order it runs the cases in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace zelk::bench {
namespace {

// What one call of run() gave back: its exit status and the text it wrote to each stream.
struct Outcome {
  int status;
  std::string out, err;
};

// Calls run() as a main would, with a program name put first as argv[0]. argv points into the
// strings of args, so it is built only after the insert, which may move them.
Outcome runWith(Bench& bench, std::vector<std::string> args = {}) {
  args.insert(args.begin(), "some_bench");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run(bench, int(argv.size()), argv.data());
  return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

// A case whose every run takes ms and counts itself in runs.
Case fixed(const std::string& name, double ms, int* runs) {
  // The comma operator counts the run first and then yields ms as the measured time. The counter
  // is held by pointer and must outlive the case.
  return {.name = name, .measure = [ms, runs] { return ++*runs, ms; }};
}

TEST(BenchHarness, StatusAndWhatItSays) {
  struct Row {
    const char* what;
    Ratio ratio;
    bool floorMissing, checkFails;
    int status;
    const char* said;  // in the output, or on stderr when the status is 2
    bool ran;
  };
  // The cases report 2 ms and 1 ms, so the ratio is 2.00: within a limit of 2.5 (status 0), over
  // one of 1.5 (status 1). A misspelt name gives status 2 before any case has run, a failed check
  // gives 2 after some have.
  const Row rows[] = {
      {"within", {"case", "floor", 2.5}, false, false, 0, "2.00x", true},
      {"over", {"case", "floor", 1.5}, false, false, 1, "OVER", true},
      {"shown only", {"case", "floor", kShown}, false, false, 0, "2.00x", true},
      {"a further condition missed",
       {"case", "floor", 2.5, [] { return std::string("RMS too high"); }},
       false,
       false,
       1,
       "RMS too high",
       true},
      {"floor not on this machine", {"case", "floor", 1.5}, true, false, 0, "missing", true},
      {"misspelt case",
       {"cas", "floor", 2.5},
       false,
       false,
       2,
       "ratio 'cas' against 'floor': no case is named 'cas'",
       false},
      {"misspelt floor", {"case", "flor", 2.5}, false, false, 2, "no case is named 'flor'", false},
      {"failed check", {"case", "floor", 2.5}, false, true, 2, "the floor draws nothing", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int runs = 0;
    Bench bench{.repetitions = 3};
    bench.cases = {fixed("case", 2, &runs), fixed("floor", 1, &runs)};
    if (row.floorMissing) bench.cases[1].missing = "not installed";
    bench.ratios = {row.ratio};
    if (row.checkFails) bench.check = [] { return std::string("the floor draws nothing"); };
    const Outcome o = runWith(bench);
    EXPECT_EQ(o.status, row.status) << o.out << o.err;
    EXPECT_NE((row.status == 2 ? o.err : o.out).find(row.said), std::string::npos)
        << o.out << o.err;
    // Both cases share the counter, so this tells only whether anything ran, not which case.
    EXPECT_EQ(runs > 0, row.ran);
  }
}

TEST(BenchHarness, RepetitionsFromTheCommandLineAndTheOrderTurningRound) {
  std::string order;
  Bench bench{.repetitions = 2, .warmUps = 1};
  // Each run appends its case's letter, so the string records the order of the calls.
  for (const char* name : {"a", "b", "c"})
    bench.cases.push_back({.name = name, .measure = [&order, name] { return order += name, 1.0; }});
  // The argument 3 takes the place of the 2 repetitions set above.
  EXPECT_EQ(runWith(bench, {"3"}).status, 0);
  // The warm-up, then three timed repetitions, the order turning round.
  EXPECT_EQ(order, std::string("abc") + "abc" + "cba" + "abc");
  // Four runs leave three times: the warm-up's is not kept.
  EXPECT_EQ(bench.cases[0].ms.size(), 3u);

  // "3x" starts with a valid number but is refused as a whole.
  for (const char* wrong : {"0", "x", "3x", "-2"}) {
    SCOPED_TRACE(wrong);
    order.clear();
    const Outcome o = runWith(bench, {wrong});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("usage: some_bench [repetitions]"), std::string::npos) << o.err;
    // Not even the warm-up has run.
    EXPECT_EQ(order, "");
  }
  // A second argument is refused even though both are valid counts.
  EXPECT_EQ(runWith(bench, {"3", "4"}).status, 2);
}

}  // namespace
}  // namespace zelk::bench
