// The base surface: state, select, save/restore, and the null surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "surface/log_surface.h"
#include "surface/surface.h"

namespace zelk::surface {
namespace {

// Checks a surface through its public calls and the state it exposes: which handle and object
// description are selected, the clip, the current point and the saved levels. Objects live in a
// table shared by all surfaces, so the fixture resets it around each test, and the tests without
// the fixture call resetObjects themselves. Handles made in a test are selected, sometimes
// deleted, and the state is then read back. The text test uses a log surface for its known widths,
// and the last test uses the one shared null surface, whose state has to be reset separately.
class SurfaceTest : public ::testing::Test {
 protected:
  // The surface_ member is constructed before SetUp runs, so the stock handles it starts with must
  // still match stockObject after this reset.
  void SetUp() override { resetObjects(); }
  void TearDown() override { resetObjects(); }
  Surface surface_{DeviceInfo{800, 600, 120, 256}};
};

TEST_F(SurfaceTest, StartsWithTheStockState) {
  const SurfaceState& s = surface_.state();
  EXPECT_EQ(s.penHandle, stockObject(Stock::BlackPen));
  EXPECT_EQ(s.brushHandle, stockObject(Stock::WhiteBrush));
  EXPECT_EQ(s.fontHandle, stockObject(Stock::SystemFont));
  EXPECT_EQ(s.pen.colour, 0x000000u);
  EXPECT_EQ(s.brush.colour, 0xFFFFFFu);
  EXPECT_EQ(s.font.height, 16);
  EXPECT_EQ(s.textColour, 0x000000u);
  EXPECT_EQ(s.bkColour, 0xFFFFFFu);
  EXPECT_EQ(s.bkMode, kOpaque);
  EXPECT_EQ(s.textAlign, 0);
  EXPECT_FALSE(s.hasClip);
  EXPECT_EQ(s.current, (Point{0, 0}));
}

TEST_F(SurfaceTest, SelectDisplacesOnlyTheSameKind) {
  const Handle pen1 = createPen(kPenDash, 1, rgb(255, 0, 0));
  const Handle pen2 = createPen(kPenDot, 3, rgb(0, 255, 0));
  const Handle brush = createSolidBrush(rgb(0, 0, 255));
  const Handle font = createFont(20, 0, 0, 700, "Courier");

  EXPECT_EQ(surface_.select(pen1), stockObject(Stock::BlackPen));
  EXPECT_EQ(surface_.select(brush), stockObject(Stock::WhiteBrush));
  EXPECT_EQ(surface_.select(font), stockObject(Stock::SystemFont));
  EXPECT_EQ(surface_.select(pen2), pen1);
  // Selecting what is already selected succeeds and returns that same handle, so a caller can put
  // the result back without a special case.
  EXPECT_EQ(surface_.select(pen2), pen2);
  EXPECT_EQ(surface_.state().brushHandle, brush);
  EXPECT_EQ(surface_.state().pen.style, kPenDot);
  EXPECT_EQ(surface_.state().pen.width, 3);
  EXPECT_EQ(surface_.state().font.face, "Courier");

  // The state is a copy: deleting the selected objects changes nothing.
  deleteObject(pen2);
  deleteObject(font);
  EXPECT_EQ(surface_.state().pen.colour, rgb(0, 255, 0));
  EXPECT_EQ(surface_.state().font.weight, 700);
}

TEST_F(SurfaceTest, UnknownHandlesAreRefused) {
  const Handle gone = createPen(kPenSolid, 4, rgb(9, 9, 9));
  deleteObject(gone);
  // Three ways to be unknown: zero, a handle whose object was deleted, and a number that was not
  // handed out here.
  for (Handle h : {Handle(0), gone, Handle(0xDEADBEEF)}) {
    EXPECT_EQ(surface_.select(h), 0u);
    EXPECT_FALSE(surface_.fillRegion(h, stockObject(Stock::WhiteBrush)));
  }
  EXPECT_EQ(surface_.state().penHandle, stockObject(Stock::BlackPen));
  // Width 0 is the stock pen's; a 4 here would mean the refused pen had been copied in.
  EXPECT_EQ(surface_.state().pen.width, 0);
  EXPECT_FALSE(surface_.state().hasClip);

  // Handles of the wrong kind are refused by fillRegion too.
  const Handle rgn = createRectRegion(0, 0, 4, 4);
  // The region comes first and the brush second; here the region is valid but stands in the
  // brush's place as well.
  EXPECT_FALSE(surface_.fillRegion(rgn, rgn));
  EXPECT_FALSE(surface_.fillRegion(stockObject(Stock::WhiteBrush), rgn));
  EXPECT_TRUE(surface_.fillRegion(rgn, stockObject(Stock::WhiteBrush)));
}

TEST_F(SurfaceTest, SelectingARegionClipsToACopyAndReportsItsType) {
  const Point star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  const Point line[] = {{0, 0}, {5, 5}, {10, 10}};
  const Point two[] = {{0, 0}, {5, 5}};
  struct Case {
    const char* what;
    Handle region;
    RegionType type;
  } cases[] = {
      {"rectangle", createRectRegion(1, 2, 30, 40), kRegionSimple},
      {"empty rectangle", createRectRegion(5, 5, 5, 20), kRegionNull},
      {"polygon", createPolygonRegion(star, 5, kWinding), kRegionComplex},
      {"points on a line", createPolygonRegion(line, 3, kAlternate), kRegionNull},
      {"two points", createPolygonRegion(two, 2, kAlternate), kRegionNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For a region, select returns its type and not the displaced handle, so an earlier clip can't
    // be put back from this result; save and restore do that.
    EXPECT_EQ(surface_.select(c.region), Handle(c.type));
    // An empty region still counts as a clip, which differs from having none.
    EXPECT_TRUE(surface_.state().hasClip);
    EXPECT_EQ(surface_.state().penHandle, stockObject(Stock::BlackPen));
  }
  const Handle rect = createRectRegion(1, 2, 30, 40);
  surface_.select(rect);
  deleteObject(rect);
  EXPECT_TRUE(surface_.state().clip.isRect);
  EXPECT_EQ(surface_.state().clip.right, 30);
  surface_.clearClip();
  EXPECT_FALSE(surface_.state().hasClip);
}

TEST_F(SurfaceTest, RestoreGoesBackToTheSavedLevel) {
  const Handle red = createPen(kPenSolid, 0, rgb(255, 0, 0));
  const Handle clip = createRectRegion(0, 0, 10, 10);

  EXPECT_EQ(surface_.save(), 1);  // level 1: stock state
  surface_.select(red);
  surface_.setTextColour(rgb(1, 2, 3));
  EXPECT_EQ(surface_.save(), 2);  // level 2: red pen
  surface_.select(clip);
  surface_.setBkMode(kTransparent);
  surface_.moveTo({7, 8});
  EXPECT_EQ(surface_.save(), 3);  // level 3: clip, transparent, at (7, 8)
  surface_.clearClip();

  // A negative level counts back from the newest save, so -1 with three levels is level 3, and
  // restoring it uses it up.
  EXPECT_TRUE(surface_.restore(-1));  // back to level 3
  EXPECT_TRUE(surface_.state().hasClip);
  EXPECT_EQ(surface_.state().current, (Point{7, 8}));
  EXPECT_EQ(surface_.state().bkMode, kTransparent);

  // A positive level is absolute. Levels 1 and 2 are left at this point, and both go.
  EXPECT_TRUE(surface_.restore(1));  // over level 2 straight to 1
  EXPECT_EQ(surface_.state().penHandle, stockObject(Stock::BlackPen));
  EXPECT_EQ(surface_.state().textColour, 0x000000u);
  EXPECT_FALSE(surface_.state().hasClip);
  EXPECT_EQ(surface_.state().current, (Point{0, 0}));
  EXPECT_EQ(surface_.save(), 1);  // levels 1..3 were all used up
}

TEST_F(SurfaceTest, RestoreRefusesLevelsThatDoNotExist) {
  const Handle red = createPen(kPenSolid, 0, rgb(255, 0, 0));
  surface_.save();
  surface_.select(red);
  // With one level saved, 1 and -1 are the valid arguments. 2 and -2 lie just outside, and
  // INT32_MIN has no positive counterpart, so negating it would overflow.
  for (int32_t level : {0, 2, -2, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(surface_.restore(level));
    EXPECT_EQ(surface_.state().penHandle, red);
  }
  // The refused calls left the saved level in place; this one takes it, and the next finds
  // nothing.
  EXPECT_TRUE(surface_.restore(-1));
  EXPECT_FALSE(surface_.restore(-1));
}

TEST_F(SurfaceTest, SaveStackIsBounded) {
  int32_t depth = 0;
  // The maximum is kept because save returns 0 once the stack is full: 4096 calls succeed and the
  // last 904 give 0.
  for (int i = 0; i < 5000; ++i) depth = std::max(depth, surface_.save());
  EXPECT_EQ(depth, 4096);
  EXPECT_EQ(surface_.save(), 0);
  EXPECT_TRUE(surface_.restore(1));
  EXPECT_EQ(surface_.save(), 1);
}

TEST_F(SurfaceTest, SettersReturnThePreviousValue) {
  EXPECT_EQ(surface_.setTextColour(rgb(1, 2, 3)), 0x000000u);
  EXPECT_EQ(surface_.setTextColour(0), rgb(1, 2, 3));
  EXPECT_EQ(surface_.setBkColour(rgb(4, 5, 6)), 0xFFFFFFu);
  EXPECT_EQ(surface_.setBkMode(kTransparent), kOpaque);
  EXPECT_EQ(surface_.setBkMode(7), 0);  // unknown mode: refused
  EXPECT_EQ(surface_.state().bkMode, kTransparent);
  // This 0 is the previous alignment, not a refusal as for the background mode above.
  EXPECT_EQ(surface_.setTextAlign(kAlignBottomCentre), 0);
  EXPECT_EQ(surface_.setTextAlign(0), kAlignBottomCentre);
}

TEST_F(SurfaceTest, DeviceCapsReportTheDeviceInfo) {
  const struct {
    int32_t index;
    int32_t value;
  } cases[] = {{kCapHorzRes, 800},
               {kCapVertRes, 600},
               {kCapLogPixelsX, 120},
               {kCapNumColours, 256},
               {0, 0},
               {90, 0},
               {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(surface_.deviceCaps(c.index), c.value) << c.index;
}

TEST_F(SurfaceTest, LinesMoveTheCurrentPointButPolylinesDoNot) {
  surface_.moveTo({3, 4});
  // The end point is stored exactly, even at the limits of the coordinate type.
  surface_.lineTo({INT32_MAX, INT32_MIN});
  EXPECT_EQ(surface_.state().current, (Point{INT32_MAX, INT32_MIN}));
  const Point pts[] = {{1, 1}, {2, 2}};
  surface_.polyline(pts, 2);
  surface_.polygon(pts, 2);
  EXPECT_EQ(surface_.state().current, (Point{INT32_MAX, INT32_MIN}));
}

// Text drawn at the current position moves it along the baseline; the log
// surface's fake metric makes the width known (count * height / 2).
TEST(SurfaceTextTest, UpdateCpAdvancesAlongTheBaseline) {
  resetObjects();
  LogSurface s;
  const Handle font = createFont(20, 0, 0, 400, "Sans");
  const Handle turned = createFont(20, 0, 900, 400, "Sans");
  s.select(font);
  s.moveTo({100, 50});
  s.setTextAlign(kAlignUpdateCp);
  s.textOut({0, 0}, "abcd", 4);
  // Four characters at height 20 are 4 * 20 / 2 = 40 wide, so x goes from 100 to 140; the point
  // passed to textOut is not used.
  EXPECT_EQ(s.state().current, (Point{140, 50}));
  s.setTextAlign(kAlignUpdateCp | kAlignRight);
  s.textOut({0, 0}, "ab", 2);
  // Right-aligned text ends at the current point, so the point moves back by the width, 20.
  EXPECT_EQ(s.state().current, (Point{120, 50}));
  s.setTextAlign(kAlignUpdateCp | kAlignCentre);
  s.textOut({0, 0}, "ab", 2);
  // Centred text leaves the point where it was.
  EXPECT_EQ(s.state().current, (Point{120, 50}));
  s.select(turned);
  s.setTextAlign(kAlignUpdateCp);
  s.textOut({0, 0}, "ab", 2);
  // The font is turned by 900 tenths of a degree, a quarter turn, so the width of 20 comes off y:
  // 50 to 30.
  EXPECT_EQ(s.state().current, (Point{120, 30}));  // up the screen
  s.setTextAlign(0);
  s.textOut({0, 0}, "ab", 2);
  EXPECT_EQ(s.state().current, (Point{120, 30}));
  resetObjects();
}

TEST(NullSurfaceTest, TakesAnyInputAndDrawsNothing) {
  Surface& s = nullSurface();
  EXPECT_EQ(&s, &nullSurface());
  const Point pts[] = {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {0, 0}};
  // A null pointer with a positive count, and a negative count with valid points, must both be
  // harmless.
  s.polyline(nullptr, 5);
  s.polyline(pts, -3);
  s.polygon(nullptr, INT32_MAX);
  s.polygon(pts, 3);
  s.textOut({0, 0}, nullptr, 10);
  s.textOut({0, 0}, "x", -1);
  s.setPixel({INT32_MIN, INT32_MIN}, 0);
  EXPECT_FALSE(s.floodFill({0, 0}, 0));
  EXPECT_EQ(s.textExtent("abc", 3), (Size{0, 0}));
  EXPECT_EQ(s.deviceCaps(kCapHorzRes), 0);

  resetObjects();
  const Handle pen = createPen(kPenDash, 0, 0);
  s.select(pen);
  s.save();
  // The reset works in place: references stay valid, while the selected pen and the saved level
  // are dropped.
  resetNullSurface();
  EXPECT_EQ(&nullSurface(), &s);
  EXPECT_EQ(s.state().penHandle, stockObject(Stock::BlackPen));
  EXPECT_FALSE(s.restore(-1));
  resetObjects();
}

}  // namespace
}  // namespace zelk::surface
