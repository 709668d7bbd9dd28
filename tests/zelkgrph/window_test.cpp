// The shared graph library in the real shell: its hook, registered when it
// was loaded, gives every plot window its own axis sizes.
#include <string>

#include "recording.h"
#include "shell_fixture.h"
#include "zelkgrph.h"

namespace zelk::menu::test {
namespace {

// The heights of the numbers a window's recording holds.
std::vector<float> numberHeights(TMyWindow* w) {
  WindowRecord* r = w->record();
  w->repaintDrawing();  // a replay writes out what the recorder buffered
  std::string path = "/proc/self/fd/" + std::to_string(fileno(r->recordFile));
  std::vector<float> heights;
  for (const auto& call : zelk::test::readRecording(r, path))
    if (call.code == 52) heights.push_back(call.f(2));  // NUMBER (x, y, height, ...)
  return heights;
}

using GraphWindowTest = ShellTest;

TEST_F(GraphWindowTest, EachWindowKeepsItsOwnAxisSizes) {
  PLOTS(3, "Three", 5, 0, 0, 0.5f, 0.5f);
  PLOTS(4, "Four", 4, 0.5f, 0, 0.5f, 0.5f);
  WACTIVATE(3);
  SETAXIS(0.9f, 0.5f, 0.3f, 0.2f, 1);
  WACTIVATE(4);  // window 3 saved, window 4 as it was opened
  AXIS(1, 1, "", 0, 2, 0, 0, 1);
  WACTIVATE(3);  // window 4 saved, window 3 restored
  AXIS(1, 1, "", 0, 2, 0, 0, 1);
  WACTIVATE(4);
  AXIS(1, 3, "", 0, 2, 0, 0, 1);

  std::vector<float> three = numberHeights(plotWindow(3));
  std::vector<float> four = numberHeights(plotWindow(4));
  ASSERT_EQ(three.size(), 3u);
  for (float h : three) EXPECT_FLOAT_EQ(h, 0.9f);
  ASSERT_EQ(four.size(), 6u);
  for (float h : four) EXPECT_FLOAT_EQ(h, 0.2222f * 2.54f);
  WENDPLOT(3);
  WENDPLOT(4);
}

TEST_F(GraphWindowTest, ANewWindowStartsFromTheDefaults) {
  PLOTS(1, "One", 3, 0, 0, 0.5f, 0.5f);
  SETAXIS(0.9f, 0.5f, 0.3f, 0.2f, 1);
  PLOTS(2, "Two", 3, 0.5f, 0, 0.5f, 0.5f);
  AXIS(1, 1, "", 0, 1, 0, 0, 1);
  std::vector<float> two = numberHeights(plotWindow(2));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_FLOAT_EQ(two[0], 0.2222f * 2.54f);
  WENDPLOT(1);
  WENDPLOT(2);
}

}  // namespace
}  // namespace zelk::menu::test
