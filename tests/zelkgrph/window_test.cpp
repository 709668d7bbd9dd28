// The shared graph library in the real shell: its hook, registered when it
// was loaded, gives every plot window its own axis sizes.
#include <cstring>
#include <string>
#include <vector>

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

// The recording of CONTOURF: per band its colour into palette entry 255, a
// solid pattern, one FILL; the hollow pattern after the last band.
TEST_F(GraphWindowTest, FilledBandsAreRecordedAsColouredFills) {
  PLOTS(1, "One", 3, 0, 0, 0.5f, 0.5f);
  const float z[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2}, clev[1] = {1.5f};
  const int32_t rgb[2] = {0x336699, 0xCC8800};
  CONTOURF(z, 3, 3, 3, 3, 1, 1, 5, 5, clev, 1, rgb);
  TMyWindow* w = plotWindow(1);
  WindowRecord* r = w->record();
  w->repaintDrawing();
  const std::string path = "/proc/self/fd/" + std::to_string(fileno(r->recordFile));
  std::vector<int32_t> palette, patterns;
  std::vector<double> areas;
  for (const auto& call : zelk::test::readRecording(r, path)) {
    if (call.code == 7) palette.push_back(call.i(1) << 16 | call.i(2) << 8 | call.i(3));
    if (call.code == 8) patterns.push_back(call.i(0));
    if (call.code == 41) {
      const int32_t n = call.i(2);
      ASSERT_EQ(call.items.size(), 2u);
      ASSERT_EQ(call.items[0].size(), size_t(n) * 4);
      std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
      std::memcpy(x.data(), call.items[0].data(), size_t(n) * 4);
      std::memcpy(y.data(), call.items[1].data(), size_t(n) * 4);
      double a = 0;
      for (size_t k = 0; k < size_t(n); ++k) {
        const size_t m = (k + 1) % size_t(n);
        a += double(x[k]) * y[m] - double(x[m]) * y[k];
      }
      areas.push_back(a / 2);
    }
  }
  EXPECT_EQ(palette, (std::vector<int32_t>{0x336699, 0xCC8800}));
  ASSERT_EQ(patterns.size(), 3u);
  EXPECT_EQ(patterns[0], 0x1000000 + 0x336699);
  EXPECT_EQ(patterns[1], 0x1000000 + 0xCC8800);
  EXPECT_EQ(patterns[2], 0);
  // x from 1 to 5 on the page, the level at three quarters of it.
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 3 * 4, 1e-4);
  EXPECT_NEAR(areas[1], 1 * 4, 1e-4);
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
