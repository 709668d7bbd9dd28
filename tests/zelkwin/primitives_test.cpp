// PLOT and its pen codes, lines, rectangles, polygons, arcs and ellipses, and
// the position-window marks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "client/mapping.h"
#include "client/pen_moves.h"
#include "fixture.h"
#include "recording.h"

namespace zelk::test {
namespace {

class PrimitivesTest : public LinkedTest {
 protected:
  // "x y" of a plot point on the record's surface (pen origin not added).
  std::string at(const WindowRecord* r, float x, float y) {
    WindowRecord copy;
    std::memcpy(&copy, r, sizeof copy);
    surface::Point p = mapPoint(copy, x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  std::vector<std::string> lines() { return logged("LineTo"); }
};

TEST_F(PrimitivesTest, PenCodesDrawMoveAndMoveTheOrigin) {
  struct Case {
    const char* name;
    void (*calls)();
    std::vector<std::pair<float, float>> lineEnds;  // plot points, absolute
    float whereX, whereY, originX, originY;
  } cases[] = {
      {"up then 1 draws nothing",
       [] {
         PLOT(5, 5, 3);
         PLOT(6, 6, 1);
       },
       {},
       6,
       6,
       0,
       0},
      {"down then 1 draws",
       [] {
         PLOT(5, 5, 2);
         PLOT(6, 6, 1);
       },
       {{5, 5}, {6, 6}},
       6,
       6,
       0,
       0},
      {"-3 moves and makes the origin", [] { PLOT(2, 3, -3); }, {}, 2, 3, 2, 3},
      {"0 then 2 at the origin draws a dot",
       [] {
         PLOT(2, 3, -3);
         PLOT(0, 0, 2);
       },
       {{2, 3}},
       0,
       0,
       2,
       3},
      {"-2 draws and makes the origin",
       [] {
         PLOT(1, 1, -2);
         PLOT(1, 0, 2);
       },
       {{1, 1}, {2, 1}},
       1,
       0,
       1,
       1},
      {"12 applies the offset",
       [] {
         OFFSET(10, 2, 0, 1);
         PLOT(14, 1, 12);
       },
       {{2, 1}},
       2,
       1,
       0,
       0},
      {"-13 offsets then moves the origin",
       [] {
         OFFSET(0, 0.5f, 1, 1);
         PLOT(1, 2, -13);
       },
       {},
       2,
       1,
       2,
       1},
      {"a zero offset factor leaves the point",
       [] {
         OFFSET(3, 0, 3, 0);
         PLOT(4, 4, 12);
       },
       {{4, 4}},
       4,
       4,
       0,
       0},
      {"7 draws nothing but moves the pen", [] { PLOT(1, 1, 7); }, {}, 1, 1, 0, 0},
      {"0 moves and makes the origin",
       [] {
         PLOT(1, 2, 0);
         PLOT(1, 0, 2);
       },
       {{2, 2}},
       1,
       0,
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = openLogged(1);
    c.calls();
    std::vector<std::string> expect;
    for (auto [x, y] : c.lineEnds) expect.push_back("LineTo " + at(r, x, y));
    EXPECT_EQ(lines(), expect);
    float x, y, f;
    WHERE(&x, &y, &f);
    EXPECT_FLOAT_EQ(x, c.whereX);
    EXPECT_FLOAT_EQ(y, c.whereY);
    EXPECT_FLOAT_EQ(field(r->penOriginX), c.originX);
    EXPECT_FLOAT_EQ(field(r->penOriginY), c.originY);
    shell.closeAll();
    WCLOSE(1);
  }
}

TEST_F(PrimitivesTest, SegmentsStartWhereTheLastEndedAndJoinTheBounds) {
  WindowRecord* r = openLogged();
  PLOT(1, 1, 3);
  PLOT(2, 1, 2);
  PLOT(2, 3, 2);
  EXPECT_EQ(log->entries(),
            (std::vector<std::string>{"MoveTo " + at(r, 1, 1), "LineTo " + at(r, 2, 1),
                                      "LineTo " + at(r, 2, 3)}));
  float p = r->pixelsPerCm;
  EXPECT_FLOAT_EQ(field(r->boundsMinX), 1 * p);
  EXPECT_FLOAT_EQ(field(r->boundsMaxX), 2 * p);
  EXPECT_FLOAT_EQ(field(r->boundsMinY), 480 - 3 * p);
  EXPECT_EQ(field(r->penDown), 1);
}

TEST_F(PrimitivesTest, LinesAndRectanglesKeepThePenWhereItWas) {
  WindowRecord* r = openLogged();
  PLOT(7, 7, 3);
  LINEFROMTO(1, 1, 2, 0);
  RECTANGLE1(1, 2, 3, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"LineTo " + at(r, 3, 1), "LineTo " + at(r, 4, 2),
                                               "LineTo " + at(r, 4, 3), "LineTo " + at(r, 1, 3),
                                               "LineTo " + at(r, 1, 2)}));
  float x, y, f;
  WHERE(&x, &y, &f);
  EXPECT_FLOAT_EQ(x, 3);  // LINEFROMTO moved the pen; RECTANGLE1 did not
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_FLOAT_EQ(field(r->lastX), 1 * r->pixelsPerCm);  // on the rectangle's corner
  auto calls = recordedCalls(r);
  ASSERT_EQ(calls.size(), 3u);  // PLOT, LINEFROMTO, RECTANGLE1: nothing nested
  EXPECT_EQ(calls[1].code, 44);
}

TEST_F(PrimitivesTest, PolygonIsOutlinedAndFilledWithTheFillBrush) {
  WindowRecord* r = openLogged();
  SETFILLPAT(1, 2, -1);
  log->clear();
  const float x[] = {1, 3, 2}, y[] = {1, 1, 3};
  ANPOLYGON(x, y, 3);
  EXPECT_EQ(log->entries(), (std::vector<std::string>{"Polygon 3: " + at(r, 1, 1) + " " +
                                                      at(r, 3, 1) + " " + at(r, 2, 3)}));
  EXPECT_EQ(log->state().brushHandle, field(r->fillBrush));
  EXPECT_FLOAT_EQ(field(r->penX), 0);
  ANPOLYGON(nullptr, y, 3);
  EXPECT_EQ(messages().back(), "ANPOLYGON called without point arrays");
}

// The polyline of an arc: its points in order.
std::vector<std::string> polylinePoints(const std::string& entry) {
  std::vector<std::string> points;
  size_t colon = entry.find(": ");
  std::istringstream in(entry.substr(colon + 2));
  std::string x, y;
  while (in >> x >> y) points.push_back(x + " " + y);
  return points;
}

TEST_F(PrimitivesTest, CirclesGetTheirPointCountAndRunClockwiseFromTheTop) {
  WindowRecord* r = openLogged();
  float p = r->pixelsPerCm;
  struct Case {
    float radius, start, end;
    int32_t pie;
    size_t points;
  } cases[] = {
      {10, 0, 6.2831855f, 0,
       size_t(6.2831855f / (std::atan(20 / (p * 10)) + 0.0001f)) - 2},  // a whole circle
      {0.01f, 0, 6.2831855f, 0, 18},                                    // at least 20 points
      {1000, 0, 6.2831855f, 0, 1998},                                   // at most 2000
      {2, 1, 1, 0, 18},                                                 // start = end
      {2, 1, 1, 1, 20},                                                 // ... as a pie
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    log->clear();
    ANCIRCLE(5, 5, c.pie, c.radius, c.start, c.end, 0);
    std::vector<std::string> polylines = logged("Polyline");
    ASSERT_EQ(polylines.size(), 1u);
    std::vector<std::string> points = polylinePoints(polylines[0]);
    EXPECT_EQ(points.size(), c.points);
    if (c.start == c.end) {
      std::string onArc = at(r, 5 + c.radius * std::sin(1.0f), 5 + c.radius * std::cos(1.0f));
      for (size_t i = c.pie ? 1 : 0; i < points.size() - (c.pie ? 1 : 0); ++i) {
        EXPECT_EQ(points[i], onArc);
      }
      if (c.pie) {
        EXPECT_EQ(points.front(), at(r, 5, 5));
      }
    }
  }
  log->clear();
  ANCIRCLE(5, 5, 0, 2, 0, 6.2831855f, 0);
  std::vector<std::string> points = polylinePoints(logged("Polyline")[0]);
  EXPECT_EQ(points.front(), at(r, 5, 7));  // the top
  EXPECT_EQ(points.back(), at(r, 5, 7));   // a whole turn
  int firstX = std::stoi(points[1]);
  EXPECT_GT(firstX, int(5 * p));  // clockwise: to the right first
}

TEST_F(PrimitivesTest, ArcWidthIsSwappedForTheOutlineOnly) {
  WindowRecord* r = openLogged();
  STYLE(1, 1, 0);
  log->clear();
  ANCIRCLE(5, 5, 0, 1, 0, 3, 3);
  std::vector<std::string> pens = logged("SelectObject pen");
  ASSERT_GE(pens.size(), 2u);
  std::vector<std::string> all = log->entries();
  auto polyline = std::find_if(all.begin(), all.end(),
                               [](const std::string& e) { return e.rfind("Polyline", 0) == 0; });
  ASSERT_NE(polyline, all.end());
  // The last pen selected before the outline: solid, 3 pixels.
  auto pen = std::find_if(std::make_reverse_iterator(polyline), all.rend(),
                          [](const auto& e) { return e.rfind("SelectObject pen", 0) == 0; });
  ASSERT_NE(pen, all.rend());
  EXPECT_EQ(pen->substr(0, 21), "SelectObject pen 0 3 ");
  EXPECT_EQ(field(r->penWidth), 1);
  EXPECT_EQ(field(r->lineStyle), 1);
  EXPECT_EQ(log->state().pen.width, 1);
  EXPECT_EQ(log->state().pen.style, surface::kPenSolid);
}

TEST_F(PrimitivesTest, PieFillUsesThePatternThenRestoresTheFill) {
  WindowRecord* r = openLogged();
  SETFILLPAT(1, 4, 15);
  int32_t slot = r->fillSlot;
  surface::Handle brush = r->fillBrush;
  log->clear();
  ANCIRCLE(5, 5, 1, 2, 0, 1.5f, -2);
  std::vector<std::string> fills = logged("FillRgn");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NE(fills[0].find("brush 2 3 0xff0000"), std::string::npos) << fills[0];  // hatch 3, blue
  // The region is the pie: it starts at the centre.
  EXPECT_NE(fills[0].find(": " + at(r, 5, 5) + " "), std::string::npos) << fills[0];
  EXPECT_EQ(field(r->fillSlot), slot);
  EXPECT_EQ(field(r->fillBrush), brush);
  EXPECT_EQ(log->state().brushHandle, brush);
  EXPECT_EQ(log->state().bkMode, surface::kOpaque);  // pattern 2 with background 15
}

TEST_F(PrimitivesTest, EllipseAxisFollowsTheBearing) {
  WindowRecord* r = openLogged();
  float p = r->pixelsPerCm;
  struct Case {
    float rotation;
    float halfWidth, halfHeight;  // extent in plot units
  } cases[] = {{0, 1, 2}, {1.5707964f, 2, 1}};
  for (const Case& c : cases) {
    log->clear();
    ANELLIPSE(5, 5, std::atan(0.5f), c.rotation, 4, 0);
    std::vector<std::string> points = polylinePoints(logged("Polyline").at(0));
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const std::string& pt : points) {
      int x = std::stoi(pt), y = std::stoi(pt.substr(pt.find(' ')));
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_NEAR(maxX - minX, 2 * c.halfWidth * p, 2) << c.rotation;
    EXPECT_NEAR(maxY - minY, 2 * c.halfHeight * p, 2) << c.rotation;
  }
  log->clear();
  ANELLIPSE(5, 5, 0.5f, 0, 0, 0);  // no length: nothing
  ANCIRCLE(5, 5, 0, -1, 0, 1, 0);  // no radius: nothing
  EXPECT_TRUE(logged("Polyline").empty());
}

TEST_F(PrimitivesTest, DrawnEndPointsAreMarkedInThePositionWindow) {
  WindowRecord* r = openLogged();
  surface::LogSurface overview;
  overviewLink() = {surface::toHandle(&overview), 200, 150};
  PLOT(1, 1, 3);
  PLOT(15, 15, 2);
  float w = 200 * r->pageScale * r->factor;
  float X = 15 * r->pixelsPerCm, Y = 15 * r->pixelsPerCm;
  EXPECT_EQ(overview.entries(),
            (std::vector<std::string>{"SetPixel " + std::to_string(int(X * w)) + " " +
                                      std::to_string(int(-Y * w + 150)) + " 0x0000ff"}));
  overviewLink().surface = nullptr;  // closed: no marks
  PLOT(2, 2, 2);
  EXPECT_EQ(overview.entries().size(), 1u);
}

// A replay hands a curve's pen-down PLOTs over in one step: the surface gets
// the same moves and lines, and the record ends as the calls one by one leave
// it, bounds and pen included, over more points than one step takes, in a
// mapping with no number left out and through values no pixel holds.
TEST_F(PrimitivesTest, PenDownPlotsInOneStepDoWhatTheCallsOneByOneDo) {
  WindowRecord* r = openLogged();
  r->recording = 0;  // as while a replay runs
  std::vector<float> xy;
  for (int i = 0; i < 150; ++i) {
    xy.push_back(1 + 0.37f * float(i % 23));
    xy.push_back(2 + 0.11f * float(i));
  }
  xy[2 * 40] = NAN;
  xy[2 * 41 + 1] = 1e30f;
  xy[2 * 90] = -1e9f;
  // Every number of both mappings its own, each coordinate's apart.
  VIEW3D(0.8f, -0.3f, 0.25f, 0.9f, 1.1f, -0.7f);
  FACTOR(0.7f);
  PLOT(0.5f, 0.25f, -3);  // the pen origin moves
  const float device[4] = {0.6f, 0.8f, -0.8f, 0.6f};
  for (int i = 0; i < 4; ++i) r->deviceMap[i] = device[i];
  r->shiftX = 3.5f;
  r->shiftY = -2.25f;
  r->scale = 1.3f;
  PLOT(3, 3, 3);  // the first line starts away from the surface's point
  WindowRecord start;
  std::memcpy(&start, r, sizeof start);
  const surface::Point current = log->state().current;
  log->clear();
  for (size_t i = 0; i < 150; ++i) PLOT(xy[2 * i], xy[2 * i + 1], 2);
  const std::vector<std::string> oneByOne = log->entries();
  WindowRecord after;
  std::memcpy(&after, r, sizeof after);

  std::memcpy(r, &start, sizeof start);
  log->moveTo(current);
  log->clear();
  replayPlotsDown(xy.data(), 150);
  EXPECT_EQ(log->entries(), oneByOne);
  ASSERT_EQ(oneByOne.size(), 151u);
  EXPECT_EQ(field(r->boundsMinX), field(after.boundsMinX));
  EXPECT_EQ(field(r->boundsMaxY), field(after.boundsMaxY));
  EXPECT_EQ(field(r->penX), field(after.penX));
  EXPECT_EQ(field(r->penY), field(after.penY));
  EXPECT_TRUE(std::memcmp(r, &after, sizeof after) == 0) << "the record differs";

  // With the position window open every end point is marked, as the calls
  // one by one mark them.
  surface::LogSurface overview;
  overviewLink() = {surface::toHandle(&overview), 200, 150};
  std::memcpy(r, &start, sizeof start);
  replayPlotsDown(xy.data(), 150);
  const std::vector<std::string> marks = overview.entries();
  overview.clear();
  std::memcpy(r, &start, sizeof start);
  for (size_t i = 0; i < 150; ++i) PLOT(xy[2 * i], xy[2 * i + 1], 2);
  overviewLink().surface = nullptr;
  EXPECT_EQ(marks, overview.entries());
  EXPECT_GT(marks.size(), 100u);
}

// The replay of a curve, its pen-down runs broken by moves and pen code 1,
// crossing the window's edges and through a NaN and a huge value, draws the
// pixels the live calls drew, in every kind of pen.
TEST_F(PrimitivesTest, ReplayedCurvesDrawWhatTheirLiveCallsDrew) {
  struct Pen {
    const char* name;
    float width, style;
    int32_t colour;
  };
  const Pen pens[] = {
      {"thin", 1, 1, 1}, {"dashed", 1, 2, 3}, {"dotted hairline", 0, 3, 4}, {"wide", 3, 1, 2}};
  for (const Pen& pen : pens) {
    SCOPED_TRACE(pen.name);
    const int32_t n = int32_t(&pen - pens) + 1;
    WindowRecord* r = open(n);
    STYLE(pen.width, pen.style, 0);
    NEWPEN(pen.colour);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-0.8f, 0.8f);
    float x = 5, y = 5;
    PLOT(x, y, 3);
    for (int i = 1; i <= 2000; ++i) {
      x = std::clamp(x + step(random), -3.0f, 25.0f);
      y = std::clamp(y + step(random), -3.0f, 20.0f);
      PLOT(x, y, i % 97 == 0 ? 3 : i % 89 == 0 ? 1 : 2);
    }
    PLOT(NAN, 4, 2);
    PLOT(6, 6, 2);
    PLOT(1e30f, 5, 2);
    PLOT(7, 7, 2);
    const QImage live = shell.window(n)->image.copy();
    const float bounds[4] = {r->boundsMinX, r->boundsMaxX, r->boundsMinY, r->boundsMaxY};
    const QImage replayed = shell.replay(n);
    EXPECT_TRUE(live == replayed);
    const float again[4] = {r->boundsMinX, r->boundsMaxX, r->boundsMinY, r->boundsMaxY};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again[i], bounds[i]) << "bounds " << i;
    EXPECT_EQ(field(r->penX), 7.0f);
    EXPECT_EQ(field(r->penDown), 1);
  }
}

}  // namespace
}  // namespace zelk::test
