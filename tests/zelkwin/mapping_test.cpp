// Plot units to page and surface pixels, the clip rectangle, the bounds and
// the device set-ups for screen and printer.
#include <bit>
#include <cmath>
#include <fstream>

#include "client/mapping.h"
#include "fixture.h"
#include "support/settings.h"
#include "surface/log_surface.h"

namespace zelk::test {
namespace {

// Checks the way from plot units through page pixels to surface pixels, and what hangs on it: clip
// region, drawing bounds, angles, pointer positions and device set-ups. A typical test opens a
// window on a logging surface, changes the map through client calls such as FACTOR or WINDOW, then
// compares mapPoint's result and the record's fields with values worked out from pixelsPerCm.
// mapPoint also widens the record's bounds, so a test that reads bounds depends on which points it
// mapped before.
class MappingTest : public LinkedTest {
 protected:
  // Returns a reference into the region object itself, so read it while that region is alive.
  // ASSERT_NE needs a void function, hence EXPECT_NE with an empty region to fall back on when the
  // lookup fails.
  const surface::RegionSpec& clip(const WindowRecord* r) {
    const surface::Object* o = surface::lookup(r->clipRegion);
    EXPECT_NE(o, nullptr);
    static const surface::RegionSpec none{};
    return o ? o->region : none;
  }
};

TEST_F(MappingTest, PlotPointOneOneLandsOnePixelPerCentimetreInFromBottomLeft) {
  WindowRecord* r = openLogged(1);
  // About 26.52 pixels per centimetre. Point (1, 1) is therefore x = int(26.52) = 26 and y =
  // int(480 - 26.52) = 453, because surface y runs down from the top.
  float p = 640 / 9.5f / 2.54f;
  EXPECT_FLOAT_EQ(field(r->pixelsPerCm), p);
  EXPECT_FLOAT_EQ(field(r->screenPixelsPerCm), p);
  surface::Point s = mapPoint(*r, 1, 1);
  EXPECT_EQ(s, (surface::Point{int(p), int(480 - p)}));
  // The same point reaches the surface through a client routine.
  const float x[] = {1, 2, 2}, y[] = {1, 1, 2};
  log->clear();
  FILL(x, y, 3);
  ASSERT_FALSE(log->entries().empty());
  // Looks for the first vertex within the entry, since the text goes on with the other two points.
  EXPECT_NE(log->entries().back().find("poly 2 3: " + std::to_string(int(p)) + " " +
                                       std::to_string(int(480 - p))),
            std::string::npos)
      << log->entries().back();
}

TEST_F(MappingTest, DefaultStateIsAThirtyCentimetrePageClippedToTheClient) {
  WindowRecord* r = openLogged(1);
  float p = r->pixelsPerCm;
  EXPECT_FLOAT_EQ(field(r->windowX1), 30 * p);
  // 30 cm is about 796 pixels, wider than the 640 pixel client, so the clip's right side below is
  // the client's and not the page's.
  EXPECT_FLOAT_EQ(field(r->pageScale), 1 / (30 * p + 0.00001f));
  const surface::RegionSpec& c = clip(r);
  EXPECT_TRUE(c.isRect);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.top, 0);  // 480 - 30 cm is above the client: cut at 0
  EXPECT_EQ(c.right, 640);
  EXPECT_EQ(c.bottom, 480);
  EXPECT_EQ(field(r->clipSelectResult), surface::kRegionSimple);
  // Nothing is drawn yet: the minimum starts so high that the first mapped point replaces it.
  EXPECT_FLOAT_EQ(field(r->boundsMinX), 1e11f);
  EXPECT_FLOAT_EQ(field(r->boundsLimitMaxX), 30 * p);  // the page, once WINDOW set the clip
  EXPECT_FLOAT_EQ(field(r->boundsLimitMinY), 480 - 30 * p);
}

TEST_F(MappingTest, WindowScalesWithTheFactorAndSetsTheClip) {
  WindowRecord* r = openLogged(1);
  float p = r->pixelsPerCm;
  FACTOR(2);
  WINDOW(0, 0, 10, 5);
  // The factor applies to the window's corners too: 10 units * 2 * 26.52 is about 530 pixels, and
  // the clip's top becomes int(480 - 265.2) = 214.
  EXPECT_FLOAT_EQ(field(r->windowX1), 10 * 2 * p);
  EXPECT_FLOAT_EQ(field(r->windowY1), 5 * 2 * p);
  const surface::RegionSpec& c = clip(r);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.top, int(480 - 10 * p));
  EXPECT_EQ(c.right, int(20 * p));
  EXPECT_EQ(c.bottom, 480);
  // The window's lower left corner is drawn at the page origin.
  WINDOW(1, 1, 11, 6);
  EXPECT_EQ(mapPoint(*r, 1, 1), (surface::Point{0, 480}));
}

TEST_F(MappingTest, SetorigMovesByCentimetresWhateverTheFactor) {
  WindowRecord* r = openLogged(1);
  float p = r->pixelsPerCm;
  FACTOR(2);
  SETORIG(2, 3, 0);
  // The origin ignores the factor: (2, 3) lands at (53, 400). One plot unit to the right still
  // adds a doubled centimetre, which gives x = 106.
  EXPECT_EQ(mapPoint(*r, 0, 0), (surface::Point{int(2 * p), int(480 - 3 * p)}));
  EXPECT_EQ(mapPoint(*r, 1, 0), (surface::Point{int(2 * p + 2 * p), int(480 - 3 * p)}));
}

TEST_F(MappingTest, PlaneAndDeviceMapsApplyInOrder) {
  WindowRecord* r = openLogged(1);
  float p = r->pixelsPerCm;
  VIEW3D(0, 1, 1, 0, 2, 0);  // x1 = y + 2, y1 = x
  // Plot (1, 0) becomes (0 + 2, 1) = (2, 1) on the page, and only then is it turned into pixels.
  EXPECT_EQ(mapPoint(*r, 1, 0), (surface::Point{int(2 * p), int(480 - p)}));
  SetDeviceMap(1, 0, 0, 1, 10, 20, 5, 6);  // y down the page, shifted, offset
  r->scale = 2;
  // pageToSurface starts from page pixels, so VIEW3D plays no part here. The shift is added before
  // the scale and the offset after it: x = (3 + 10) * 2 + 5 = 31, y = (4 + 20) * 2 + 6 = 54.
  XY s = pageToSurface(*r, {3, 4});
  EXPECT_FLOAT_EQ(s.x, (3 + 10) * 2 + 5.0f);
  EXPECT_FLOAT_EQ(s.y, (4 + 20) * 2 + 6.0f);
}

TEST_F(MappingTest, BoundsGrowWithDrawingButNeverLeaveTheirLimits) {
  WindowRecord* r = openLogged(1);
  mapPoint(*r, 2, 2);
  mapPoint(*r, 3, 1);
  float p = r->pixelsPerCm;
  EXPECT_FLOAT_EQ(field(r->boundsMinX), 2 * p);
  EXPECT_FLOAT_EQ(field(r->boundsMaxX), 3 * p);
  EXPECT_FLOAT_EQ(field(r->boundsMinY), 480 - 2 * p);
  // A far negative plot y is a far positive surface y, so this point pushes both maxima, and both
  // stop at their limits.
  mapPoint(*r, 1e6f, -1e6f);
  EXPECT_FLOAT_EQ(field(r->boundsMaxX), field(r->boundsLimitMaxX));
  EXPECT_FLOAT_EQ(field(r->boundsMaxY), field(r->boundsLimitMaxY));
  // Huge and non-finite coordinates saturate instead of overflowing.
  EXPECT_EQ(mapPoint(*r, 1e30f, 0).x, INT32_MAX);
  EXPECT_EQ(mapPoint(*r, NAN, 0).x, 0);
}

TEST_F(MappingTest, ASegmentsEndsJoinTheBoundsAsTheTwoPointsOneAfterTheOther) {
  WindowRecord* r = openLogged(1);
  const float big = 1e7f, nan = NAN;
  // The pairs cover both orders of the ends, values far outside the page limits, a NaN in either
  // end and two equal ends.
  const XY ends[][2] = {{{10, 20}, {30, 5}},   {{30, 5}, {10, 20}},   {{-big, 7}, {8, big}},
                        {{nan, 40}, {50, 60}}, {{50, 60}, {nan, 40}}, {{70, nan}, {nan, 80}},
                        {{5, 5}, {5, 5}}};
  for (const auto& e : ends) {
    // From (100, 100) ordinary ends lower the minima; from (0, 0) they raise the maxima, so both
    // sides of the box get exercised.
    for (XY start : {XY{100, 100}, XY{0, 0}}) {
      // Shrinks the box to the start point, so that both ways of adding the ends set out from the
      // same state.
      auto fresh = [&] {
        r->boundsMinX = r->boundsMaxX = start.x;
        r->boundsMinY = r->boundsMaxY = start.y;
      };
      fresh();
      addToBounds(*r, e[0]);
      addToBounds(*r, e[1]);
      const float one[] = {r->boundsMinX, r->boundsMinY, r->boundsMaxX, r->boundsMaxY};
      fresh();
      addToBounds(*r, e[0], e[1]);
      const float both[] = {r->boundsMinX, r->boundsMinY, r->boundsMaxX, r->boundsMaxY};
      // Compares bit patterns: a NaN then equals the same NaN, and 0 does not pass for -0.
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::bit_cast<uint32_t>(one[k]), std::bit_cast<uint32_t>(both[k]))
            << "ends (" << e[0].x << ", " << e[0].y << ") (" << e[1].x << ", " << e[1].y
            << "), side " << k;
    }
  }
}

TEST_F(MappingTest, DirectionAndPointerMappingsOfTheScreen) {
  WindowRecord* r = openLogged(1);
  struct Case {
    float in, out;
  } cases[] = {{0, 0}, {90, 270}, {-90, 90}, {180, 180}, {-30, 30}};
  // Surface y points down, so a plot angle changes its sign and is brought into 0 to 360: 90 gives
  // 360 - 90 = 270.
  for (const Case& c : cases) EXPECT_NEAR(surfaceAngle(*r, c.in), c.out, 0.01) << c.in;
  float p = r->pixelsPerCm;
  // Cutting to whole pixels loses less than one pixel, about 0.038 cm, which the tolerance of 0.05
  // allows for.
  XY back = pointerToPlot(*r, int(2 * p), int(480 - 3 * p));
  EXPECT_NEAR(back.x, 2, 0.05);
  EXPECT_NEAR(back.y, 3, 0.05);
}

TEST_F(MappingTest, WhereGivesThePenAndTheFactor) {
  float x = -1, y = -1, f = -1;
  WHERE(&x, &y, &f);  // no window yet
  EXPECT_EQ(x, 0);
  EXPECT_EQ(f, 1);
  WindowRecord* r = openLogged(1);
  // The position is given relative to the pen origin: 5 - 2 = 3. The factor of 3 is reported but
  // does not divide it.
  r->penX = 5;
  r->penOriginX = 2;
  r->penY = 4;
  FACTOR(3);
  WHERE(&x, &y, &f);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(f, 3);
}

TEST_F(MappingTest, PrinterSetUpUsesThePagesPixelsAndTurnsTexts) {
  WindowRecord* r = openLogged(1, {4961, 7016, 600, 2});
  r->scale = r->printScale = 0.5f;
  r->autoScale = 2;
  InitPrinter(r);
  // The page loses 21 pixels each way: 4961 - 21 = 4940 and 7016 - 21 = 6995. The same subtraction
  // explains the -21 below, when there is no device to ask.
  EXPECT_EQ(field(r->clientWidth), 4940);
  EXPECT_EQ(field(r->clientHeight), 6995);
  EXPECT_FLOAT_EQ(field(r->pixelsPerCm), 600 / 2.54f);
  EXPECT_FLOAT_EQ(field(r->textAngleBase), 180);
  EXPECT_EQ(field(r->colourDevice), 0);
  EXPECT_FLOAT_EQ(field(r->printScale), 0.5f);
  // 0.5 * autoScale 2 = 1, while printScale keeps its 0.5.
  EXPECT_FLOAT_EQ(field(r->scale), 1.0f);
  EXPECT_EQ(GetG(), r);
  EXPECT_EQ(platform.beeps, 0);
  int32_t w = 0, h = 0;
  float ppcm = 0;
  PrinterCaps(nullptr, &w, &h, &ppcm);
  EXPECT_EQ(w, -21);
  // A page of no size makes InitPrinter beep, yet the set-up still goes on to colourDevice.
  log->setDeviceInfo({0, 0, 600, 1 << 24});
  InitPrinter(r);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(field(r->colourDevice), 1);
}

TEST_F(MappingTest, InitDeviceTakesTheWindowAndTheSettingsFilesFace) {
  std::string path = settingsPath();
  {
    // The inner block closes the stream, so the text is on disk before open reads it. The decoy
    // key in another section, the spaces, the lower case and the quotes check how the entry is
    // matched and trimmed.
    std::ofstream ini(path);
    ini << "[Other]\nCourierFont=Wrong\n\n[ fonts ]\n courierfont = \"Liberation Mono\" \n";
  }
  WindowRecord* r = open(1);
  std::remove(path.c_str());
  EXPECT_STREQ(field(r->fontFace), "Liberation Mono");
  // An origin of 480 with a y factor of -1 is what turns plot y upwards: surface y = 480 - page y.
  EXPECT_FLOAT_EQ(field(r->originY), 480);
  EXPECT_FLOAT_EQ(field(r->deviceMap[3]), -1);
  EXPECT_FLOAT_EQ(field(r->extraScale), 1);
  // The settings file is already gone here, and the face must still come out the same.
  InitDevice(r);
  EXPECT_STREQ(field(r->fontFace),
               "Liberation Mono");  // set-ups read it, SETFONT replays change it
  SelectObjects(r);
  EXPECT_STREQ(field(r->fontFace), "Courier");
}

}  // namespace
}  // namespace zelk::test
