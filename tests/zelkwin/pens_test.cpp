// The palette, pens, the black-and-white rule, fill patterns, the brush cache
// and the object routines around a replay.
#include <set>

#include "client/pens.h"
#include "fixture.h"
#include "surface/log_surface.h"
#include "surface/surface.h"

namespace zelk::test {
namespace {

// Checks how pen, palette and fill calls become drawing objects on a surface and fields in the
// window record. PensTest draws on a logging surface: the log's state shows what is selected
// there, the record shows what the client remembers, and the tests compare the two, since they can
// differ on purpose. Replaced objects are followed by handle, as lookup gives null once an object
// is deleted. The brush cache is reached without a record and its slots fill in call order, so the
// cache tests depend on the exact sequence of SETFILLPAT calls. FillPixelsTest looks at real
// pixels instead.
class PensTest : public LinkedTest {
 protected:
  // A printer page that shows only black and white.
  WindowRecord* openBlackAndWhitePrinter(int32_t n = 1) {
    // The last value, 2, is what InitPrinter takes for a device without colours, so it has to run
    // before a test makes its pens.
    WindowRecord* r = openLogged(n, {2000, 3000, 300, 2});
    InitPrinter(r);
    return r;
  }
  const surface::PenSpec& pen() { return log->state().pen; }
};

// Colours hold red in the low byte, then green, then blue, so 0xFF0000 is blue.
constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0, kBlue = 0xFF0000;

TEST_F(PensTest, NewpenTakesThePaletteColourForLinesAndText) {
  struct Case {
    int32_t index;
    bool printer;
    uint32_t colour;
  } cases[] = {
      {1, false, kRed},   {1, true, kBlack},   {15, true, kWhite},
      {257, false, kRed}, {-255, false, kRed}, {-1, false, kBlack},  // 255 is black
  };
  // The index is cut to its low eight bits: 257 and -255 both give entry 1, and -1 gives 255. On
  // the printer red turns black while white stays white.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    WindowRecord* r = c.printer ? openBlackAndWhitePrinter() : openLogged();
    NEWPEN(c.index);
    EXPECT_EQ(field(r->colour), c.colour);
    EXPECT_EQ(pen().colour, c.colour);
    EXPECT_EQ(pen().style, surface::kPenSolid);
    EXPECT_EQ(log->state().textColour, c.colour);
    // The next case opens number 1 again, so both the shell's window and the client's record are
    // closed first.
    shell.closeAll();
    WCLOSE(1);
  }
}

TEST_F(PensTest, ColorMakesAPenOfTheLowBytes) {
  WindowRecord* r = openLogged();
  COLOR(0x110, 0x220, 0x330);
  // Each part keeps its low byte: 0x110, 0x220 and 0x330 become 0x10, 0x20 and 0x30, with red
  // lowest.
  EXPECT_EQ(field(r->colour), 0x302010u);
  WindowRecord* p = openBlackAndWhitePrinter(2);
  COLOR(255, 255, 255);
  EXPECT_EQ(field(p->colour), kWhite);
  // Just short of full white already counts as black here.
  COLOR(250, 255, 255);
  EXPECT_EQ(field(p->colour), kBlack);
}

TEST_F(PensTest, StyleChangesWidthAndKindSeparately) {
  WindowRecord* r = openLogged();
  struct Step {
    float width, style;
    int32_t penWidth, lineStyle, kind;
  } steps[] = {
      {999, 999, 0, 0, surface::kPenNone},  // a new record's style 0 is invisible
      {2, 1, 2, 1, surface::kPenSolid},      {999, 2, 2, 2, surface::kPenDash},
      {3, 999, 3, 2, surface::kPenDash},     {1, 0, 1, 0, surface::kPenNone},
      {1, 3, 1, 3, surface::kPenDot},        {1, 4, 1, 4, surface::kPenDashDot},
      {1, 5, 1, 5, surface::kPenDashDotDot}, {1, 9, 1, 9, surface::kPenSolid},
  };
  // The steps share one record and build on each other, because 999 leaves a value as it was:
  // {999, 2} keeps width 2 from the step before, and {3, 999} keeps style 2. Style 9 has no pen
  // kind of its own and draws solid, yet the record stores the 9.
  for (const Step& s : steps) {
    STYLE(s.width, s.style, 0);
    EXPECT_EQ(field(r->penWidth), s.penWidth) << s.width << " " << s.style;
    EXPECT_EQ(field(r->lineStyle), s.lineStyle);
    EXPECT_EQ(pen().style, s.kind) << s.width << " " << s.style;
    EXPECT_EQ(pen().width, s.penWidth);
  }
  STYLE(1, 2, 0);
  // NEWPEN makes a solid pen but leaves lineStyle at 2, so the record and the selected pen differ
  // from here on.
  NEWPEN(4);
  EXPECT_EQ(pen().style, surface::kPenSolid);
  EXPECT_EQ(field(r->lineStyle), 2);
  EXPECT_EQ(pen().colour, kBlue);
}

TEST_F(PensTest, ReplacedPensAreDeletedAndTheSurfacesOwnPenComesBack) {
  WindowRecord* r = openLogged();
  // The pen the surface had before the client selected one. displacedPen must go on naming it
  // after the second NEWPEN; if it took the first pen instead, DeleteObjects would put back a
  // deleted handle.
  surface::Handle stock = log->state().penHandle;
  NEWPEN(1);
  surface::Handle first = r->pen;
  EXPECT_EQ(field(r->displacedPen), stock);
  NEWPEN(2);
  EXPECT_EQ(surface::lookup(first), nullptr);
  EXPECT_EQ(field(r->displacedPen), stock);
  surface::Handle second = r->pen;
  SETFILLPAT(1, 1, -1);
  const float x[] = {1, 2, 2}, y[] = {1, 1, 2};
  FILL(x, y, 3);
  // Handles are copied before DeleteObjects, so the checks do not depend on what it leaves in the
  // record.
  surface::Handle clipRegion = r->clipRegion;
  DeleteObjects(r);
  EXPECT_EQ(log->state().penHandle, stock);
  EXPECT_EQ(surface::lookup(second), nullptr);
  EXPECT_EQ(surface::lookup(clipRegion), nullptr);
  EXPECT_NE(surface::lookup(field(r->fillBrush)), nullptr);  // the cache keeps it
}

TEST_F(PensTest, PaletteChangesShowInPensMadeAfterwards) {
  WindowRecord* r = openLogged();
  NEWPEN(1);
  // 257 reaches entry 1 here too. The selected pen was made with the old colour and stays red
  // until NEWPEN makes another.
  PALETTE(257, 0, 128, 0);
  EXPECT_EQ(pen().colour, kRed);
  NEWPEN(1);
  EXPECT_EQ(field(r->colour), 0x008000u);
}

TEST_F(PensTest, FillPatternsMapToBrushesAndBackgrounds) {
  WindowRecord* r = openLogged();
  struct Case {
    int32_t pattern, background;
    int32_t style, hatch, bkMode;
  } cases[] = {
      {0, -1, surface::kBrushHollow, 0, 1},
      {1, 15, surface::kBrushSolid, 0, 2},
      {2, -1, surface::kBrushHatched, surface::kHatchBDiagonal, 1},
      {3, 0, surface::kBrushHatched, surface::kHatchCross, 2},
      {4, -1, surface::kBrushHatched, surface::kHatchDiagCross, 1},
      {5, -1, surface::kBrushHatched, surface::kHatchFDiagonal, 1},
      {6, -1, surface::kBrushHatched, surface::kHatchHorizontal, 1},
      {7, -1, surface::kBrushHatched, surface::kHatchVertical, 1},
      {8, -1, surface::kBrushSolid, 0, 1},
  };
  // Background -1 means transparent, mode 1, and leaves the surface's background colour alone; 0
  // and 15 give mode 2. Pattern 8 has no hatch of its own and falls back to solid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SETFILLPAT(c.pattern, 4, c.background);
    const surface::Object* brush = surface::lookup(r->fillBrush);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->brush.style, c.style);
    // Only a hatched brush has a hatch worth comparing.
    if (c.style == surface::kBrushHatched) {
      EXPECT_EQ(brush->brush.hatch, c.hatch);
    }
    EXPECT_EQ(brush->brush.colour, kBlue);
    EXPECT_EQ(log->state().brushHandle, field(r->fillBrush));
    EXPECT_EQ(field(r->fillBkMode), c.bkMode);
    EXPECT_EQ(field(r->fillColour), 4);
    EXPECT_EQ(field(r->fillBkColour), c.background);
  }
  EXPECT_EQ(log->state().bkColour, kBlack);  // from pattern 3's background 0
}

TEST_F(PensTest, BrushCacheReusesHitsAndEvictsTheOldest) {
  WindowRecord* r = openLogged();
  // SelectObjects took slot 0 for (0, 0, -1); fill the other 49.
  for (int32_t c = 1; c < kBrushCacheSize; ++c) SETFILLPAT(1, c, -1);
  // Taken before the cache is full and starts to evict, to prove later that the old brush was
  // really deleted.
  surface::Handle hollow = brushCacheEntry(0).brush;
  SETFILLPAT(1, 7, -1);  // a hit: same brush, newer stamp
  surface::Handle seven = r->fillBrush;
  // The loop put colour c in slot c, so colour 7 is found in slot 7.
  EXPECT_EQ(field(r->fillSlot), 7);
  SETFILLPAT(2, 3, 1);  // a miss: slot 0 is the oldest
  EXPECT_EQ(field(r->fillSlot), 0);
  EXPECT_EQ(surface::lookup(hollow), nullptr);
  SETFILLPAT(2, 4, 1);  // next oldest: slot 1
  EXPECT_EQ(field(r->fillSlot), 1);
  // Two misses have cost only slots 0 and 1, so this is a hit again and must return the very same
  // handle.
  SETFILLPAT(1, 7, -1);
  EXPECT_EQ(field(r->fillBrush), seven);
}

TEST_F(PensTest, CachedBrushesKeepTheirColourAfterAPaletteChange) {
  WindowRecord* r = openLogged();
  SETFILLPAT(1, 1, -1);
  PALETTE(1, 0, 0, 255);
  // The cache goes by the palette index and not by the colour behind it. This call therefore finds
  // the red brush, although entry 1 is now blue; a pen made at this point would take the new
  // colour.
  SETFILLPAT(1, 1, -1);
  EXPECT_EQ(surface::lookup(field(r->fillBrush))->brush.colour, kRed);
}

class FillPixelsTest : public LinkedTest {
 protected:
  // The colours inside a 3 cm square filled with pattern 3, blue on
  // background b, over a solid yellow square.
  std::set<uint32_t> hatchOverYellow(int32_t b) {
    // Uses open and not openLogged, because the test needs an image with pixels to read.
    WindowRecord* r = open(1);
    const float x[] = {1, 4, 4, 1}, y[] = {1, 1, 4, 4};
    SETFILLPAT(1, 3, -1);
    FILL(x, y, 4);
    SETFILLPAT(3, 4, b);
    FILL(x, y, 4);
    std::set<uint32_t> colours;
    const QImage& image = shell.window(1)->image;
    float p = r->pixelsPerCm;
    // Samples from 1.2 to 3.8 cm of a square that runs from 1 to 4, about 5 pixels clear of each
    // edge, so the outline's colour stays out of the set.
    for (int px = int(1.2 * p); px < int(3.8 * p); ++px)
      for (int py = int(480 - 3.8 * p); py < int(480 - 1.2 * p); ++py)
        colours.insert(pixelAt(image, px, py));
    return colours;
  }
};

TEST_F(FillPixelsTest, OpaqueHatchPaintsItsBackgroundTransparentLeavesIt) {
  // The sets must match exactly: with background 15 no yellow may be left between the hatch lines,
  // with -1 nothing but yellow may show there.
  EXPECT_EQ(hatchOverYellow(15), (std::set<uint32_t>{kBlue, kWhite}));
  // Closes the window so that the second call starts on a new one, without the first call's
  // pixels.
  shell.closeAll();
  WCLOSE(1);
  EXPECT_EQ(hatchOverYellow(-1), (std::set<uint32_t>{kBlue, 0x00FFFFu}));
}

TEST_F(FillPixelsTest, FloodFillsUpToTheBorderColour) {
  WindowRecord* r = open(1);
  const float outer[] = {1, 6, 6, 1}, outerY[] = {1, 1, 6, 6};
  const float inner[] = {2, 5, 5, 2}, innerY[] = {2, 2, 5, 5};
  SETFILLPAT(1, 0, -1);
  // A black square from 1 to 6 with a white one from 2 to 5 on top leaves a black band one unit
  // wide, the border that stops the flood.
  FILL(outer, outerY, 4);
  SETFILLPAT(1, 15, -1);
  FILL(inner, innerY, 4);
  size_t objects = surface::liveObjectCount();
  Flood(3.5f, 3.5f, 4, 0);
  EXPECT_EQ(surface::liveObjectCount(), objects);  // its solid brush is gone again
  // Flood selects a brush of its own for the fill, so the record's brush has to be back on the
  // surface afterwards.
  EXPECT_EQ(surface::fromHandle(r->dc)->state().brushHandle, field(r->fillBrush));
  const QImage& image = shell.window(1)->image;
  float p = r->pixelsPerCm;
  // The four points are the middle of the white square, a spot near its corner, the black band and
  // the paper outside. The last one shows that nothing leaked through the band.
  EXPECT_EQ(pixelAt(image, int(3.5 * p), int(480 - 3.5 * p)), kBlue);
  EXPECT_EQ(pixelAt(image, int(2.1 * p), int(480 - 4.9 * p)), kBlue);
  EXPECT_EQ(pixelAt(image, int(1.5 * p), int(480 - 1.5 * p)), kBlack);
  EXPECT_EQ(pixelAt(image, int(8 * p), int(480 - 8 * p)), kWhite);
}

TEST_F(PensTest, ShellObjectRoutinesSelectAndDelete) {
  openLogged();
  surface::Handle red = surface::createPen(surface::kPenSolid, 2, kRed);
  surface::Handle displaced = DSelectObject(surface::toHandle(log), red);
  EXPECT_EQ(displaced, surface::stockObject(surface::Stock::BlackPen));
  // Putting the old pen back hands over the red one, which is then no longer selected when it is
  // deleted below.
  EXPECT_EQ(DSelectObject(surface::toHandle(log), displaced), red);
  // Without a surface nothing is displaced, and the result is 0.
  EXPECT_EQ(DSelectObject(nullptr, red), 0u);
  EXPECT_EQ(DDeleteObject(red), 1);
  // A handle can be deleted once; a second try, like the null handle, reports 0.
  EXPECT_EQ(DDeleteObject(red), 0);
  EXPECT_EQ(DDeleteObject(0), 0);
}

}  // namespace
}  // namespace zelk::test
