// The view geometry's arithmetic on its own: zoom about a point, the rubber
// band's limits, the fit, the shift held to the page and the scroll bars.
#include "view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace zelk::menu {
namespace {

// A 400 by 300 view whose bottom row is the page's origin row.
ViewGeometry view(float userScale = 1, float shiftX = 0, float shiftY = 0) {
  ViewGeometry g;
  g.clientWidth = 400;
  g.clientHeight = 300;
  g.originY = 300;
  g.userScale = userScale;
  g.shiftX = shiftX;
  g.shiftY = shiftY;
  g.scrollRangeX = 1000;
  g.scrollRangeY = 800;
  return rescaled(g);
}

// The page pixel shown at a view point.
ViewPoint pageAt(const ViewGeometry& g, ViewPoint p) {
  return {(p.x - g.originX) / g.scale - g.shiftX, (p.y - g.originY) / g.scale - g.shiftY};
}
// The view point showing a page pixel.
ViewPoint viewAt(const ViewGeometry& g, ViewPoint page) {
  return {(page.x + g.shiftX) * g.scale + g.originX, (page.y + g.shiftY) * g.scale + g.originY};
}

TEST(ViewGeometryTest, ScaleIsTheProductOfItsParts) {
  ViewGeometry g = view();
  g.printScale = 2;
  g.autoScale = 0.5f;
  g.userScale = 3;
  g.extraScale = 1.5f;
  EXPECT_FLOAT_EQ(rescaled(g).scale, 4.5f);
  const ViewGeometry one = atActualSize(rescaled(g));
  EXPECT_EQ(one.scale, 1);
  EXPECT_EQ(one.printScale * one.autoScale * one.userScale * one.extraScale, 1);
  EXPECT_EQ(one.shiftX, 0);
  EXPECT_EQ(one.shiftY, 0);
}

TEST(ViewGeometryTest, ZoomKeepsThePointUnderItsCentre) {
  struct Case {
    const char* name;
    float from, to;  // user scale before and after
    ViewPoint at;
  };
  const Case cases[] = {
      {"in at the view's middle", 1, 4, {200, 150}},
      {"out at a corner", 3, 0.25f, {0, 0}},
      {"in far from the origin", 0.5f, 17, {399, 12}},
      {"unchanged", 2, 2, {50, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewGeometry before = view(c.from, -30, 45);
    ViewGeometry after = before;
    after.userScale = c.to;
    after = keptAt(rescaled(after), c.at, before.scale);
    const ViewPoint p0 = pageAt(before, c.at), p1 = pageAt(after, c.at);
    EXPECT_NEAR(p1.x, p0.x, 1e-3);
    EXPECT_NEAR(p1.y, p0.y, 1e-3);
  }
  EXPECT_EQ(centre(view()).x, 200);
  ViewGeometry odd = view();
  odd.clientHeight = 301;
  EXPECT_EQ(centre(odd).y, 150.5f);
}

TEST(ViewGeometryTest, RubberBandZoomsWithinItsLimits) {
  struct Case {
    const char* name;
    float userScale;
    ViewPixel start, end;
    std::optional<float> expect;  // the user scale after; none: no zoom
  };
  const Case cases[] = {
      {"9 pixels: too narrow", 1, {100, 100}, {109, 180}, std::nullopt},
      {"9 pixels right to left", 1, {109, 100}, {100, 100}, std::nullopt},
      {"10 pixels zoom in", 0.5f, {100, 100}, {110, 120}, 0.5f * 400 / 11},
      {"right to left zooms out", 2, {300, 10}, {100, 10}, 2 * 201.0f / 400},
      {"held at 20", 15, {10, 10}, {110, 40}, 20},
      {"held at 0.05", 0.06f, {110, 10}, {10, 10}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewGeometry before = view(c.userScale, -20, 10);
    const std::optional<ViewGeometry> after = bandZoomed(before, c.start, c.end);
    ASSERT_EQ(after.has_value(), c.expect.has_value());
    if (!after) continue;
    EXPECT_FLOAT_EQ(after->userScale, *c.expect);
    EXPECT_FLOAT_EQ(after->scale, *c.expect);
    const ViewPoint mid{(c.start.x + c.end.x) / 2.0f, (c.start.y + c.end.y) / 2.0f};
    EXPECT_NEAR(pageAt(*after, mid).x, pageAt(before, mid).x, 1e-3);
    EXPECT_NEAR(pageAt(*after, mid).y, pageAt(before, mid).y, 1e-3);
  }
}

TEST(ViewGeometryTest, FitPutsTheDrawingInTheViewFillingItOneWay) {
  struct Case {
    const char* name;
    float userScale, shiftX, shiftY;
    DrawnBounds drawn;
  };
  const Case cases[] = {
      {"small, wide", 1, 0, 0, {10, 110, 200, 240}},
      {"small, tall", 1, 0, 0, {50, 70, 20, 260}},
      {"zoomed and shifted, past the view", 3, -40, 25, {-300, 900, -50, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewGeometry before = view(c.userScale, c.shiftX, c.shiftY);
    before.drawn = c.drawn;
    ASSERT_TRUE(hasDrawing(before));
    const ViewGeometry fit = fittedOnce(before);
    // The drawing's lower left corner goes to the view's.
    const ViewPoint corner = viewAt(fit, pageAt(before, {c.drawn.minX, c.drawn.maxY}));
    EXPECT_NEAR(corner.x, 0, 1e-2);
    EXPECT_NEAR(corner.y, 300, 1e-2);
    // Its size, in pixels at scale 1, plus one fills the view one way.
    const float w = (c.drawn.maxX - c.drawn.minX) / c.userScale + 1;
    const float h = (c.drawn.maxY - c.drawn.minY) / c.userScale + 1;
    EXPECT_FLOAT_EQ(fit.userScale, std::min(400 / w, 300 / h));
    EXPECT_FLOAT_EQ(fit.scale, fit.userScale);
  }
  ViewGeometry empty = view();
  empty.drawn = {1, 0, 1, 0};
  EXPECT_FALSE(hasDrawing(empty));
}

TEST(ViewGeometryTest, DrawingInViewAllowsHalfAPixel) {
  struct Case {
    DrawnBounds drawn;
    bool inView;
  };
  const Case cases[] = {
      {{0, 400, 0, 300}, true},      {{-0.5f, 400.5f, -0.5f, 300.5f}, true},
      {{-0.6f, 100, 0, 100}, false}, {{0, 400.6f, 0, 100}, false},
      {{0, 100, -0.6f, 100}, false}, {{0, 100, 0, 300.6f}, false},
  };
  for (const Case& c : cases) {
    ViewGeometry g = view();
    g.drawn = c.drawn;
    EXPECT_EQ(drawingInView(g), c.inView)
        << c.drawn.minX << " " << c.drawn.maxX << " " << c.drawn.minY << " " << c.drawn.maxY;
  }
}

TEST(ViewGeometryTest, AFitIsKeptUntilTheViewChanges) {
  ViewGeometry g = view();
  g.drawn = {10, 390, 10, 290};
  const FitMark mark = fitMark(g);
  EXPECT_TRUE(stillFitted(sized(g, 500, 200, false), mark));  // a new size alone
  EXPECT_FALSE(stillFitted(panned(g, {100, 100}, {90, 100}), mark));
  EXPECT_FALSE(stillFitted(*bandZoomed(g, {0, 0}, {100, 100}), mark));
  g.drawn = {10, 500, 10, 290};  // a fit that left the drawing past the view
  EXPECT_FALSE(stillFitted(g, fitMark(g)));
}

TEST(ViewGeometryTest, ShiftIsHeldToThePage) {
  struct Case {
    const char* name;
    Axis axis;
    float shift;  // on that axis, before
    ScrollStep step;
    float expect;
  };
  // Horizontal shifts run from 0 down to -1000, vertical ones from 0 up to 800.
  const Case cases[] = {
      {"left at the start", Axis::horizontal, 0, ScrollStep::lineBack, 0},
      {"right a pixel", Axis::horizontal, 0, ScrollStep::lineForward, -1},
      {"a page right", Axis::horizontal, -10, ScrollStep::pageForward, -110},
      {"a page right at the end", Axis::horizontal, -950, ScrollStep::pageForward, -1000},
      {"a page left near the start", Axis::horizontal, -50, ScrollStep::pageBack, 0},
      {"down at the start", Axis::vertical, 0, ScrollStep::lineForward, 0},
      {"up a page", Axis::vertical, 5, ScrollStep::pageBack, 85},
      {"up a page at the top", Axis::vertical, 790, ScrollStep::pageBack, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.axis == Axis::vertical;
    const ViewGeometry g = view(1, vertical ? 0 : c.shift, vertical ? c.shift : 0);
    const ViewGeometry after = stepped(g, c.axis, c.step);
    EXPECT_FLOAT_EQ(vertical ? after.shiftY : after.shiftX, c.expect);
    EXPECT_EQ(vertical ? after.shiftX : after.shiftY, 0);
    // The bar shows the shift it made, and a thumb let go there keeps it.
    const int at = barPlace(after, c.axis).position;
    EXPECT_EQ(at, vertical ? int(800 - c.expect) : int(-c.expect));
    EXPECT_FLOAT_EQ(
        vertical ? thumbAt(after, c.axis, at).shiftY : thumbAt(after, c.axis, at).shiftX, c.expect);
  }
  // A pan past the start stops at it; a thumb past the end at the end.
  EXPECT_EQ(panned(view(2), {100, 100}, {150, 40}).shiftX, 0);
  EXPECT_EQ(panned(view(2), {100, 100}, {150, 40}).shiftY, 0);
  EXPECT_FLOAT_EQ(panned(view(2), {150, 100}, {100, 130}).shiftX, -25);
  EXPECT_FLOAT_EQ(panned(view(2), {150, 100}, {100, 130}).shiftY, 15);
  EXPECT_EQ(thumbAt(view(), Axis::horizontal, 5000).shiftX, -1000);
  EXPECT_EQ(thumbAt(view(), Axis::vertical, 5000).shiftY, 0);
}

TEST(ViewGeometryTest, ScrollRangesAreThePagesExtentAtLeastOne) {
  struct Case {
    PageExtent page;
    float x, y;
  };
  const Case cases[] = {
      {{0, 600, 0, 450, 0, 0}, 600, 450},
      {{100, 700, -50, 250, 40, 20}, 640, 320},
      {{0, 0.5f, 0, 0, 0, 0}, 1, 1},
      {{10, 0, 5, 0, 0, 0}, 1, 1},  // backwards
  };
  for (const Case& c : cases) {
    ViewGeometry g = view();
    g.page = c.page;
    g = withScrollRanges(g);
    EXPECT_FLOAT_EQ(g.scrollRangeX, c.x);
    EXPECT_FLOAT_EQ(g.scrollRangeY, c.y);
  }
}

TEST(ViewGeometryTest, ScrollBarsShowOnlyWhileTheDrawingRunsPastTheView) {
  struct Case {
    const char* name;
    float shiftX, shiftY;
    DrawnBounds drawn;
    BarsWanted expect;
  };
  const Case cases[] = {
      {"nothing drawn", 0, 0, {1, 0, 1, 0}, {false, false}},
      {"inside", 0, 0, {10, 390, 10, 290}, {false, false}},
      {"past the right", 0, 0, {10, 500, 10, 290}, {true, false}},
      {"past the top", 0, 0, {10, 390, 0, 290}, {false, true}},
      // The view cannot go below the start: the bottom alone needs no bar.
      {"past the bottom at the start", 0, 0, {10, 390, 10, 400}, {false, false}},
      {"past the bottom, scrolled up", 0, 50, {10, 390, 10, 400}, {false, true}},
      {"cut on the left, scrolled right", -50, 0, {0, 390, 10, 290}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewGeometry g = view(1, c.shiftX, c.shiftY);
    g.drawn = c.drawn;
    SeenEdges edges;
    const BarsWanted bars = barsWanted(g, edges);
    EXPECT_EQ(bars.horizontal, c.expect.horizontal);
    EXPECT_EQ(bars.vertical, c.expect.vertical);
  }
  // A left edge seen whole at the view's edge before: reaching it is not running past it.
  ViewGeometry g = view(1, -50, 0);
  g.drawn = {20, 390, 10, 290};
  SeenEdges edges;
  EXPECT_FALSE(barsWanted(g, edges).horizontal);
  ASSERT_TRUE(edges.left.known);
  EXPECT_FLOAT_EQ(edges.left.at, 70);
  g.shiftX = -70;
  g.drawn.minX = 0;
  EXPECT_FALSE(barsWanted(g, edges).horizontal);
  g.shiftX = -80;
  EXPECT_TRUE(barsWanted(g, edges).horizontal);
}

TEST(ViewGeometryTest, CoordinatesAreThePagesCentimetres) {
  ViewGeometry g = view(2, -10, 5);
  g.pixelsPerCm = 40;
  const ViewPoint cm = pageCm(g, {100, 200});
  EXPECT_NEAR(cm.x, ((100 / 2.0f) + 10) / 40, 1e-5);
  EXPECT_NEAR(cm.y, ((200 - 300) / 2.0f - 5) / 40, 1e-5);
}

// The frame of a horizontal axis from 3 to 13 cm and a vertical one from 2
// to 8 cm, linear or logarithmic; an axis may run backwards.
TEST(ViewGeometryTest, FrameValuesInsideTheFrameOnly) {
  const FrameAxis linearX{3, 13, 100, 300, FrameKind::linear};
  const FrameAxis logY{2, 8, -1, 2, FrameKind::logarithmic};
  const FrameAxis backwards{13, 3, 0, 10, FrameKind::linear};
  const FrameAxis none{3, 13, 0, 1, FrameKind::none};
  struct Case {
    FrameAxis h, v;
    ViewPoint at;
    std::optional<DataPoint> want;
  } cases[] = {
      {linearX, logY, {8, 5}, DataPoint{200, std::pow(10.0, 0.5)}},
      {linearX, logY, {3, 2}, DataPoint{100, 0.1}},  // the corner belongs to it
      {linearX, logY, {13, 8}, DataPoint{300, 100}},
      {linearX, logY, {2.9f, 5}, std::nullopt},
      {linearX, logY, {8, 8.1f}, std::nullopt},
      {backwards, logY, {4, 2}, DataPoint{9, 0.1}},
      {none, logY, {8, 5}, std::nullopt},
      {linearX, none, {8, 5}, std::nullopt},
      {{3, 3, 0, 1, FrameKind::linear}, logY, {3, 5}, std::nullopt},  // no length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    const auto got = frameValue(c.h, c.v, c.at);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->x, c.want->x, 1e-4 * std::fabs(c.want->x));
    EXPECT_NEAR(got->y, c.want->y, 1e-4 * std::fabs(c.want->y));
  }
}

}  // namespace
}  // namespace zelk::menu

namespace zelk::menu {
namespace {

// A print turns the page a quarter: the drawing's width runs down the page.
// The whole drawing fills the page one way and fits the other; actual size
// prints at scale 1; as in screen keeps the view's scales.
TEST(ViewGeometryTest, PrintLayoutsScaleTheDrawingToThePage) {
  const int32_t pw = 2400, ph = 3400;    // printer pixels
  const float screen = 40, paper = 118;  // pixels per cm
  struct Case {
    const char* name;
    DrawnBounds drawn;
  } cases[] = {{"wide", {10, 610, 100, 300}}, {"tall", {10, 110, 0, 460}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewGeometry g = view(2.5f, -3, 4);
    g.drawn = c.drawn;
    const ViewGeometry fit = printed(g, PrintLayout::wholeDrawing, screen, pw, ph, paper).g;
    const float down = (c.drawn.maxX - c.drawn.minX) * paper / screen + 1;
    const float across = (c.drawn.maxY - c.drawn.minY) * paper / screen + 1;
    EXPECT_LE(fit.printScale * down, ph - 2 + 1e-2f);
    EXPECT_LE(fit.printScale * across, pw - 2 + 1e-2f);
    EXPECT_NEAR(std::max(fit.printScale * down / (ph - 2), fit.printScale * across / (pw - 2)), 1,
                1e-5);
    EXPECT_FLOAT_EQ(fit.scale, fit.printScale * 2.5f);

    const ViewGeometry actual = printed(g, PrintLayout::actualSize, screen, pw, ph, paper).g;
    EXPECT_EQ(actual.scale, 1);
    EXPECT_EQ(actual.userScale, 1);
    const PrintedPage asShown = printed(g, PrintLayout::asInScreen, screen, pw, ph, paper);
    EXPECT_EQ(asShown.g.scale, g.scale);
    EXPECT_EQ(asShown.shiftX, 0);
    EXPECT_EQ(asShown.shiftY, 0);
  }
}

}  // namespace
}  // namespace zelk::menu
