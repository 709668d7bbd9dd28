// The path pattern of a batch run's windows and the saving of each, on a
// saver that records what it was asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "output_pattern.h"

namespace zelk::menu {
namespace {

TEST(OutputPattern, NamesEachWindowsFile) {
  struct Case {
    const char* pattern;
    const char* path;  // window 12's; nullptr: the pattern is refused
  } cases[] = {
      {"plots/run-%n.pdf", "plots/run-12.pdf"},
      {"%n", "12"},
      {"%n-%n.svg", "12-12.svg"},
      {"100%%-%n.emf", "100%-12.emf"},
      {"%%n.pdf", "%n.pdf"},
      {"one.pdf", "one.pdf"},
      {"run-%x.pdf", nullptr},
      {"run-%N.pdf", nullptr},
      {"run-%", nullptr},
      {"%%%", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::string error = outputPatternError(c.pattern);
    EXPECT_EQ(error.empty(), c.path != nullptr) << c.pattern << ": " << error;
    if (c.path) {
      EXPECT_EQ(outputPath(c.pattern, 12), c.path) << c.pattern;
    }
  }
  EXPECT_EQ(outputPatternError("run-%x.pdf"), "%x is not known (%n is the window number, %% a %)");
}

struct Saving {
  std::map<int32_t, std::string> failing;  // window: reason
  std::vector<std::string> asked, said;
  bool run(const char* pattern, std::vector<int32_t> windows) {
    return saveWindows(
        pattern, windows,
        [this](int32_t n, const std::string& path) {
          asked.push_back(path);
          auto f = failing.find(n);
          return f == failing.end() ? std::string() : f->second;
        },
        [this](const std::string& line) { said.push_back(line); });
  }
};

TEST(OutputPattern, SavesEveryWindowAndTellsEachFailure) {
  Saving s;
  s.failing[2] = "No such file or directory";
  EXPECT_FALSE(s.run("out/w%n.pdf", {0, 2, 5}));
  // A failure does not keep the windows after it from being saved.
  EXPECT_EQ(s.asked, (std::vector<std::string>{"out/w0.pdf", "out/w2.pdf", "out/w5.pdf"}));
  EXPECT_EQ(s.said, (std::vector<std::string>{
                        "window 0 saved as out/w0.pdf",
                        "window 2 not saved as out/w2.pdf: No such file or directory",
                        "window 5 saved as out/w5.pdf",
                    }));

  Saving none;
  EXPECT_TRUE(none.run("w%n.pdf", {}));
  EXPECT_TRUE(none.said.empty());
}

// A pattern that cannot name the files is told once, and nothing is saved.
TEST(OutputPattern, ABadPatternIsToldOnceAndSavesNothing) {
  struct Case {
    const char* pattern;
    std::vector<int32_t> windows;
    const char* said;
  } cases[] = {
      {"run-%q.pdf",
       {1, 2, 3},
       "ZELK_OUTPUT=run-%q.pdf: %q is not known (%n is the window "
       "number, %% a %); no window saved"},
      {"run.pdf",
       {1, 2},
       "ZELK_OUTPUT=run.pdf gives two windows the same file (%n is the window "
       "number); no window saved"},
  };
  for (const Case& c : cases) {
    Saving s;
    EXPECT_FALSE(s.run(c.pattern, c.windows));
    EXPECT_TRUE(s.asked.empty());
    EXPECT_EQ(s.said, std::vector<std::string>{c.said});
  }
  Saving one;
  EXPECT_TRUE(one.run("run.pdf", {4}));  // one window needs no %n
  EXPECT_EQ(one.asked, std::vector<std::string>{"run.pdf"});
}

}  // namespace
}  // namespace zelk::menu
