// The shared graph library in the real shell: its hook, registered when it
// was loaded, gives every plot window its own axis sizes.
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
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

// What the coordinate pane shows: centimetres, and data values inside a frame.
struct Readout {
  double cmX = 0, cmY = 0;
  std::optional<double> x, y;
};
Readout readout(TMyFrame* frame) {
  static const QRegularExpression form(
      R"(^(-?[0-9.]+),(-?[0-9.]+),[0-9.]+(?:  x (\S+)  y (\S+))?$)");
  const QString text = frame->coordinatePane()->text();
  const auto m = form.match(text);
  EXPECT_TRUE(m.hasMatch()) << text.toStdString();
  Readout r{m.captured(1).toDouble(), m.captured(2).toDouble(), {}, {}};
  if (m.hasCaptured(3)) r.x = m.captured(3).toDouble(), r.y = m.captured(4).toDouble();
  return r;
}

// The view pixel of a page point (centimetres, y up) in the window's view now.
QPoint pixelOf(const WindowRecord* r, double x, double y) {
  const double ppcm = r->pixelsPerCm + 0.0001;
  return QPoint(int(std::lround((x * ppcm + r->shiftX) * r->scale + r->originX)),
                int(std::lround((-y * ppcm + r->shiftY) * r->scale + r->originY)));
}

TEST_F(GraphWindowTest, ThePaneReadsThePointerInTheLastFramesDataUnits) {
  PLOTS(1, "Frames", 6, 0, 0, 1, 1);
  WCANZOOM(1, 1);
  TMyWindow* w = plotWindow(1);
  // A linear frame at (3, 2): x 100 + 20 per cm over 10 cm, y -1 + 0.5 per cm
  // over 6 cm; then the origin moves on.
  PLOT(3, 2, -3);
  AXIS(0, 0, "X", -1, 10, 0, 100, 20);
  AXIS(0, 0, "Y", 1, 6, 90, -1, 0.5f);
  PLOT(-3, -2, -3);
  w->repaintDrawing();
  const WindowRecord* r = w->record();

  auto expectAt = [&](double cmX, double cmY, std::optional<DataPoint> want, double tolerance) {
    SCOPED_TRACE(std::to_string(cmX) + ", " + std::to_string(cmY));
    QTest::mouseMove(w->view(), pixelOf(r, cmX, cmY));
    const Readout got = readout(frame());
    EXPECT_NEAR(got.cmX, cmX, 0.1);
    EXPECT_NEAR(got.cmY, cmY, 0.1);
    ASSERT_EQ(got.x.has_value(), want.has_value());
    if (!want) return;
    // Near the point aimed at, and exactly what the centimetres shown give.
    EXPECT_NEAR(*got.x, want->x, tolerance * std::fabs(want->x) + tolerance);
    EXPECT_NEAR(*got.y, want->y, tolerance * std::fabs(want->y) + tolerance);
  };
  expectAt(8, 5, DataPoint{200, 0.5}, 0.01);
  expectAt(12.5, 2.5, DataPoint{290, -0.75}, 0.01);
  expectAt(1, 5, std::nullopt, 0);  // left of the frame
  expectAt(8, 9, std::nullopt, 0);  // above it

  // Zoomed in on the frame by a rubber band: the same page points read the
  // same values.
  QTest::mousePress(w->view(), Qt::LeftButton, Qt::NoModifier, pixelOf(r, 4, 7.5));
  QTest::mouseMove(w->view(), pixelOf(r, 9, 3));
  QTest::mouseRelease(w->view(), Qt::LeftButton, Qt::NoModifier, pixelOf(r, 9, 3));
  ASSERT_GT(field(r->userScale), 1.5f);
  expectAt(8, 5, DataPoint{200, 0.5}, 0.005);
  expectAt(7, 4.5, DataPoint{180, 0.25}, 0.005);

  // A log-log frame drawn after it at (16, 2): 0.1 with 1 decade per 2 cm
  // across 6 cm, 1 with 0.5 decades per cm up 6 cm. The last pair counts.
  chooseMenuItem(frame()->action(kCmdActualSize));
  PLOT(16, 2, -3);
  LGAXS(0, 0, "F", -1, 6, 0, 0.1f, 0.5f);
  LGAXS(0, 0, "A", 1, 6, 90, 1, 0.5f);
  PLOT(-16, -2, -3);
  WENDPLOT(1);
  w->repaintDrawing();
  expectAt(18, 4, DataPoint{1, 10}, 0.02);
  expectAt(21, 7.5, DataPoint{std::pow(10.0, 1.5), std::pow(10.0, 2.75)}, 0.02);
  expectAt(8, 5, std::nullopt, 0);  // the linear frame is no longer the last
  keepPicture(frame(), "frame_readout");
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
