// The log surface: one readable line per operation, state kept as the base.
#include <gtest/gtest.h>

#include <array>

#include "surface/log_surface.h"

namespace zelk::surface {
namespace {

class LogSurfaceTest : public ::testing::Test {
 protected:
  // Pens, brushes, fonts and regions are made by free functions and outlive log_, so they are
  // cleared on both sides of each test to keep one test's objects from reaching the next.
  void SetUp() override { resetObjects(); }
  void TearDown() override { resetObjects(); }
  LogSurface log_;
};

// Each call on log_ adds exactly one line, in call order, including calls that fail or get bad
// arguments; making the objects adds none. A new call therefore needs its line at the same
// position in the expected list.
TEST_F(LogSurfaceTest, WritesEveryOperationInItsFormat) {
  const Handle pen = createPen(kPenDash, 2, rgb(255, 0, 0));
  const Handle brush = createBrush(kBrushHatched, rgb(0, 0, 255), kHatchCross);
  const Handle font = createFont(18, 0, 900, 700, "Times New Roman");
  const Handle rect = createRectRegion(1, 2, 30, 40);
  const Point tri[] = {{0, 0}, {5, 5}, {9, 0}};
  const Handle poly = createPolygonRegion(tri, 3, kWinding);
  // Exactly the five bytes, no terminator: the log must stop at the count.
  const std::array<char, 5> hello{'h', 'e', 'l', 'l', 'o'};

  // Selecting returns the object it displaces, here the stock pen a new surface starts with. A
  // region returns its kind instead of a handle.
  EXPECT_EQ(log_.select(pen), stockObject(Stock::BlackPen));
  log_.select(brush);
  log_.select(font);
  EXPECT_EQ(log_.select(rect), Handle(kRegionSimple));
  log_.select(poly);
  // Matches no object made here, so the log gives the raw number in decimal: 0xABCDEF is 11259375.
  log_.select(0xABCDEF);
  log_.clearClip();
  log_.setTextColour(rgb(255, 0, 0));
  // Red sits in the lowest byte, so rgb(1, 2, 3) is logged as 0x030201.
  log_.setBkColour(rgb(1, 2, 3));
  log_.setBkMode(kTransparent);
  log_.setTextAlign(kAlignBottomCentre);
  log_.save();
  log_.moveTo({10, 20});
  log_.lineTo({30, -40});
  log_.polyline(tri, 3);
  // A negative count is logged as 0. Null points keep their count of 4 but list no coordinates.
  log_.polygon(tri, -2);
  log_.polygon(nullptr, 4);
  log_.fillRegion(rect, brush);
  log_.fillRegion(poly, stockObject(Stock::WhiteBrush));
  // The arguments are swapped on purpose: neither is what its place calls for, so both handles are
  // logged as plain numbers.
  log_.fillRegion(brush, rect);
  log_.textOut({5, 6}, hello.data(), int32_t(hello.size()));
  // Four characters: a, newline, b, backslash. The newline becomes \x0a, which keeps the entry on
  // one line, and the backslash becomes \x5c, so it can't be mistaken for the start of an escape.
  log_.textOut({5, 6}, "a\nb\\", 4);
  log_.setPixel({1, 2}, rgb(255, 0, 0));
  log_.floodFill({3, 4}, 0);
  // This uses up the single save above, so the restore(5) that follows has no level to return to
  // and is logged as failed.
  log_.restore(-1);
  log_.restore(5);

  const std::vector<std::string> expected = {
      "SelectObject pen 1 2 0x0000ff",
      "SelectObject brush 2 4 0xff0000",
      "SelectObject font 18 0 900 700 Times New Roman",
      "SelectObject rgn rect 1 2 30 40",
      "SelectObject rgn poly 2 3: 0 0 5 5 9 0",
      "SelectObject unknown 11259375",
      "ClearClip",
      "SetTextColor 0x0000ff",
      "SetBkColor 0x030201",
      "SetBkMode 1",
      "SetTextAlign 14",
      "SaveDC 1",
      "MoveTo 10 20",
      "LineTo 30 -40",
      "Polyline 3: 0 0 5 5 9 0",
      "Polygon 0:",
      "Polygon 4:",
      "FillRgn rect 1 2 30 40 brush 2 4 0xff0000",
      "FillRgn poly 2 3: 0 0 5 5 9 0 brush 0 0 0xffffff",
      "FillRgn unknown " + std::to_string(brush) + " " + std::to_string(rect),
      "TextOut 5 6 hello",
      "TextOut 5 6 a\\x0ab\\x5c",
      "SetPixel 1 2 0x0000ff",
      "FloodFill 3 4 0x000000",
      "RestoreDC -1",
      "RestoreDC 5 failed",
  };
  EXPECT_EQ(log_.entries(), expected);
  log_.clear();
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(LogSurfaceTest, KeepsTheBaseState) {
  const Handle pen = createPen(kPenSolid, 0, rgb(0, 128, 0));
  log_.select(pen);
  log_.save();
  log_.select(stockObject(Stock::BlackPen));
  // Moves after the save, so the restore must bring back the position (0, 0) as well as the pen.
  log_.moveTo({4, 5});
  EXPECT_TRUE(log_.restore(-1));
  EXPECT_EQ(log_.state().penHandle, pen);
  EXPECT_EQ(log_.state().current, (Point{0, 0}));
  EXPECT_EQ(log_.deviceCaps(kCapHorzRes), 640);
  EXPECT_EQ(log_.deviceCaps(kCapVertRes), 480);
  EXPECT_EQ(log_.deviceCaps(kCapLogPixelsX), 96);
  EXPECT_EQ(log_.deviceCaps(kCapNumColours), 1 << 24);
}

TEST_F(LogSurfaceTest, FakeMetricAndDeviceChecks) {
  log_.select(createFont(20, 0, 0, 400, "Sans"));
  // The fake metric makes each character half the font height wide: 3 characters at height 20 give
  // 30 by 20. With no text the width is 0 but the height stays.
  EXPECT_EQ(log_.textExtent("abc", 3), (Size{30, 20}));
  EXPECT_EQ(log_.textExtent("abc", 0), (Size{0, 20}));
  EXPECT_EQ(log_.textExtent(nullptr, 3), (Size{0, 20}));
  // On the 640 by 480 surface, (639, 479) is the last pixel inside; x = 640 and y = -1 are each
  // one step outside.
  EXPECT_TRUE(log_.floodFill({639, 479}, 0));
  EXPECT_FALSE(log_.floodFill({640, 0}, 0));
  EXPECT_FALSE(log_.floodFill({0, -1}, 0));
  // Refused fills are logged too, while measuring text leaves no entry.
  EXPECT_EQ(log_.entries().size(), 4u);  // the select and three fills
}

}  // namespace
}  // namespace zelk::surface
