// Contour maps read from what was drawn: tracing, ends at missing nodes,
// the saddle rule, labels, tiles, refinement and smoothing.
#include <cmath>
#include <functional>
#include <vector>

#include "contour.h"
#include "drawing.h"
#include "fake_plotter.h"
#include "refine.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

// A grid of f(x, y) at the nodes' page positions x = i - 1, y = j - 1.
struct Field {
  int32_t nx, ny;
  std::vector<float> z;
  Field(int32_t nx_, int32_t ny_, const std::function<float(float, float)>& f) : nx(nx_), ny(ny_) {
    z.resize(size_t(nx) * size_t(ny));
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i) z[size_t(j * nx + i)] = f(float(i), float(j));
  }
  float& at(int32_t i, int32_t j) { return z[size_t((j - 1) * nx + (i - 1))]; }
};

using Stroke = std::vector<Point>;

class ContourTest : public GraphTest {
 protected:
  int32_t contour(const Field& f, std::vector<float> levels, std::vector<int32_t> decimals,
                  float height = 0.3f, int32_t smoothing = 0, int32_t ndiv = 0) {
    std::vector<int32_t> pens(levels.size(), 101);
    if (decimals.size() < levels.size()) decimals.resize(levels.size(), decimals.back());
    const float xmax = float(f.nx - 1), ymax = float(f.ny - 1);
    if (ndiv)
      return CONTOURD(f.z.data(), f.nx, f.ny, f.nx, f.ny, 0, 0, xmax, ymax, levels.data(),
                      decimals.data(), pens.data(), int32_t(levels.size()), height, ndiv,
                      smoothing);
    return CONTOUR(f.z.data(), f.nx, f.ny, f.nx, f.ny, 0, 0, xmax, ymax, levels.data(),
                   decimals.data(), pens.data(), int32_t(levels.size()), height, smoothing);
  }
  // The drawn polylines: each move starts one.
  std::vector<Stroke> strokes() const {
    std::vector<Stroke> out;
    for (const Call& c : fake.of("plot")) {
      if (c.pen == 3 || out.empty()) out.emplace_back();
      out.back().push_back({c.x, c.y});
    }
    return out;
  }
  size_t pointCount() const { return fake.of("plot").size(); }
};

bool near(Point a, Point b, float tolerance = 1e-4f) {
  return std::hypot(a.x - b.x, a.y - b.y) < tolerance;
}

TEST_F(ContourTest, FlatOrMissingGridsAndLevelsAtTheEndsDrawNothing) {
  EXPECT_EQ(contour(Field(5, 5, [](float, float) { return 3.0f; }), {1, 3, 5}, {1}), 0);
  EXPECT_EQ(contour(Field(5, 5, [](float, float) { return 1e35f; }), {1, 3, 5}, {1}), 0);
  const Field ramp(5, 5, [](float x, float) { return x; });  // 0..4
  contour(ramp, {0, 4}, {1});
  EXPECT_EQ(pointCount(), 0u);
  contour(ramp, {2}, {-2});
  EXPECT_FALSE(strokes().empty());
  // Nothing with no levels or a grid too small for a cell.
  fake.calls.clear();
  contour(ramp, {}, {1});
  contour(Field(1, 5, [](float, float y) { return y; }), {2}, {-2});
  EXPECT_EQ(pointCount(), 0u);
}

TEST_F(ContourTest, ANodeOnTheLevelCountsAsAbove) {
  contour(Field(3, 2, [](float x, float) { return x; }), {1}, {-2});
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 1u);
  for (Point p : s[0]) {
    EXPECT_LT(p.x, 1);
    EXPECT_GT(p.x, 0.999f);
  }
}

TEST_F(ContourTest, AClosedHillEndsWhereItStarted) {
  const Field hill(
      11, 11, [](float x, float y) { return 25 - (x - 5) * (x - 5) - (y - 4.6f) * (y - 4.6f); });
  for (int32_t smoothing : {0, 4}) {
    fake.calls.clear();
    contour(hill, {12}, {-2}, 0.3f, smoothing);
    std::vector<Stroke> s = strokes();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(near(s[0].front(), s[0].back())) << smoothing;
    for (Point p : s[0]) EXPECT_NEAR(std::hypot(p.x - 5, p.y - 4.6f), std::sqrt(13.0f), 0.12f);
  }
}

TEST_F(ContourTest, ALineEndsOnTheDiagonalOfACellWithAMissingNode) {
  Field f(3, 3, [](float x, float) { return x; });
  f.at(3, 3) = 1e35f;
  contour(f, {1.5f}, {-2});
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].size(), 3u);
  // (1.5, 1.5) is on the diagonal from node (2, 3) to node (3, 2).
  const Point end = near(s[0].front(), {1.5f, 1.5f}) ? s[0].front() : s[0].back();
  EXPECT_TRUE(near(end, {1.5f, 1.5f}));
  // With node (2, 3) missing instead the other diagonal is used.
  Field g(3, 3, [](float x, float) { return x; });
  g.at(2, 3) = 1e35f;
  fake.calls.clear();
  contour(g, {1.5f}, {-2});
  s = strokes();
  ASSERT_EQ(s.size(), 1u);
  bool onDiagonal = false;
  for (Point p : {s[0].front(), s[0].back()}) onDiagonal |= std::fabs(p.x - p.y) < 1e-4f && p.y > 1;
  EXPECT_TRUE(onDiagonal);
}

TEST_F(ContourTest, TheSaddleRuleJoinsTheCloserCorners) {
  // Corners (1,1) = 1, (2,1) = 0, (2,2) = top, (1,2) = 0 at level 0.5: the
  // crossings are bottom (0.5, 0), left (0, 0.5) and the right and top ones.
  struct Case {
    float top;
    bool bottomToLeft;
  } cases[] = {{0.8f, true}, {1.5f, false}};
  for (const Case& k : cases) {
    fake.calls.clear();
    Field f(2, 2, [](float, float) { return 0.0f; });
    f.at(1, 1) = 1, f.at(2, 2) = k.top;
    contour(f, {0.5f}, {-2});
    std::vector<Stroke> s = strokes();
    ASSERT_EQ(s.size(), 2u);
    const Point bottom{0.5f, 0}, left{0, 0.5f};
    bool joined = false;
    for (const Stroke& st : s)
      joined |= (near(st.front(), bottom) && near(st.back(), left)) ||
                (near(st.front(), left) && near(st.back(), bottom));
    EXPECT_EQ(joined, k.bottomToLeft) << k.top;
  }
}

TEST_F(ContourTest, WithoutSmoothingEveryPointIsAnEdgeCrossing) {
  const Field f(24, 19, [](float x, float y) {
    return std::sin(x * 0.4f) * std::cos(y * 0.3f) * 3 + 0.05f * x;
  });
  std::vector<float> levels;
  for (int l = -5; l <= 5; ++l) levels.push_back(0.5f * float(l));
  levels.push_back(f.z[100]);  // a level through a node
  contour(f, levels, {-2});
  float lo = 1e9f, hi = -1e9f;
  for (float v : f.z) lo = std::min(lo, v), hi = std::max(hi, v);
  const float eps = 0.0002f * 1.1f * (hi - lo);
  size_t checked = 0;
  Field copy = f;
  auto value = [&](int32_t i, int32_t j, float c) {
    float v = copy.at(i, j);
    if (std::fabs(v - c) <= eps) v = v >= c ? c + eps : c - eps;
    return v;
  };
  // Each stroke belongs to one level, in order; find it by the crossings.
  for (const Stroke& st : strokes())
    for (Point p : st) {
      const bool onX = std::fabs(p.x - std::round(p.x)) < 1e-4f;
      const int32_t i = int32_t(std::floor(p.x + (onX ? 0.5f : 0))) + 1;
      const int32_t j = int32_t(std::floor(p.y + (onX ? 0 : 0.5f))) + 1;
      bool fits = false;
      for (float c : levels) {
        float t, a, b;
        if (onX) {
          if (j + 1 > f.ny) continue;
          a = value(i, j, c), b = value(i, j + 1, c), t = p.y - float(j - 1);
        } else {
          if (i + 1 > f.nx) continue;
          a = value(i, j, c), b = value(i + 1, j, c), t = p.x - float(i - 1);
        }
        if ((a > c) != (b > c) && std::fabs(t - (c - a) / (b - a)) < 1e-3f) fits = true;
      }
      EXPECT_TRUE(fits) << p.x << " " << p.y;
      ++checked;
    }
  EXPECT_GT(checked, 100u);
}

TEST_F(ContourTest, LargeGridsAndLongLines) {
  // 300 x 300 nodes: one circle of radius 140 about the centre.
  const Field disc(300, 300, [](float x, float y) { return std::hypot(x - 149.5f, y - 149.5f); });
  contour(disc, {140}, {-2});
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_GT(s[0].size(), 1000u);
  EXPECT_TRUE(near(s[0].front(), s[0].back()));
  // Within the nudge of nodes near the level (0.0002 x 1.1 x the range).
  for (Point p : s[0]) ASSERT_NEAR(std::hypot(p.x - 149.5f, p.y - 149.5f), 140, 0.05f);
  // A line of more than 2,000 points across a grid 2,100 nodes wide.
  fake.calls.clear();
  const Field wave(2100, 3, [](float x, float y) { return y + 0.3f * std::sin(x); });
  contour(wave, {1}, {-2});
  s = strokes();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_GT(s[0].size(), 2000u);
  EXPECT_FLOAT_EQ(std::min(s[0].front().x, s[0].back().x), 0);
  EXPECT_FLOAT_EQ(std::max(s[0].front().x, s[0].back().x), 2099);
}

// A vertical line x = 0.5 of the given length, labelled with "1.5".
// A plotter that only counts and keeps the last point of each stroke's end.
class CountingPlotter : public FakePlotter {
 public:
  void plot(float x, float y, int32_t pen) override {
    ++plots;
    penX = x, penY = y;
    if (pen == 2) lastDrawn = {x, y};
  }
  size_t plots = 0;
  Point lastDrawn{};
};

// Ten dashed levels across a page so large that each of their hundred
// segments holds some 15000 dash periods: under the cap of one segment, far
// over what one call may draw. Past its budget a map is drawn solid, so the
// call ends soon, and its lines still reach their ends.
TEST_F(ContourTest, ADashedMapDrawsAtMostItsBudgetOfDashes) {
  CountingPlotter counter;
  setPlotter(&counter);
  const Field f(11, 11, [](float x, float) { return x; });
  std::vector<float> levels;
  for (int k = 0; k < 10; ++k) levels.push_back(float(k) + 0.5f);
  const std::vector<int32_t> decimals(levels.size(), -2), pens(levels.size(), -101);
  const float side = 10 * 15000 * library().state.period;
  for (int32_t ndiv : {0, 2}) {
    SCOPED_TRACE(ndiv);
    counter.plots = 0;
    if (ndiv)
      CONTOURD(f.z.data(), f.nx, f.ny, f.nx, f.ny, 0, 0, side, side, levels.data(), decimals.data(),
               pens.data(), int32_t(levels.size()), 0.3f, ndiv, 0);
    else
      CONTOUR(f.z.data(), f.nx, f.ny, f.nx, f.ny, 0, 0, side, side, levels.data(), decimals.data(),
              pens.data(), int32_t(levels.size()), 0.3f, 0);
    EXPECT_LT(counter.plots, size_t(2 * kMaxDashPeriodsPerCall) + 10000);
    EXPECT_GT(counter.plots, size_t(kMaxDashPeriodsPerCall));  // dashed until then
    EXPECT_TRUE(std::fabs(counter.lastDrawn.y) < 1 || std::fabs(counter.lastDrawn.y - side) < 1)
        << counter.lastDrawn.y;  // the last line reached an edge of the map
  }
  EXPECT_TRUE(std::isinf(library().dashBudget));  // no budget outside a call
  setPlotter(&fake);
}

TEST_F(ContourTest, NoLabelWithinTwoLabelLengthsOfAnEnd) {
  // W = 1.3 x width of "1.5*" at 0.4 = 1.04; the label comes after 40 %.
  struct Case {
    int32_t length;
    size_t labels;
  } cases[] = {{4, 0}, {5, 1}, {30, 1}};
  for (const Case& k : cases) {
    fake.calls.clear();
    contour(Field(3, k.length + 1, [](float x, float) { return x + 1; }), {2.5f}, {1}, 0.4f);
    EXPECT_EQ(fake.of("number").size(), k.labels) << k.length;
  }
}

TEST_F(ContourTest, LabelsNeedAStraightLineAndRoomToTheLevelBefore) {
  // A zigzag line (chord/arc about 0.8 over a label) gets none; the straight
  // one gets one.
  for (float zig : {0.0f, 0.4f}) {
    fake.calls.clear();
    contour(Field(41, 5, [zig](float x, float y) { return y + zig * (int(x) % 2 ? 1 : -1); }),
            {2.5f}, {1}, 1.0f);
    EXPECT_EQ(fake.of("number").size(), zig == 0 ? 1u : 0u) << zig;
  }
  // Levels 0.2 apart on a slope of 1: 0.2 < 0.9 x 0.4, no label on the second.
  struct Case {
    float second;
    size_t labels;
  } cases[] = {{2.7f, 1}, {3.5f, 2}};
  for (const Case& k : cases) {
    fake.calls.clear();
    contour(Field(41, 5, [](float, float y) { return y; }), {2.5f, k.second}, {1}, 0.4f);
    EXPECT_EQ(fake.of("number").size(), k.labels) << k.second;
  }
}

TEST_F(ContourTest, LabelsReadUprightInTheirGap) {
  // y = 0.5 on a grid whose values grow upwards is traced from right to
  // left: the label is turned to 0 degrees and centred on the line.
  contour(Field(41, 3, [](float, float y) { return y; }), {0.5f}, {1}, 0.4f);
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_NEAR(numbers[0].angle, 0, 1e-4f);
  EXPECT_NEAR(numbers[0].y, 0.5f - 0.2f, 1e-4f);
  EXPECT_EQ(numbers[0].pen, 1);
  EXPECT_FLOAT_EQ(numbers[0].value, 0.5f);
  // The gap: the line stops before the text and resumes W further on.
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 2u);
  const float gap = std::fabs(s[0].back().x - s[1].front().x);
  EXPECT_NEAR(gap, 1.3f * 4 * 0.4f * FakePlotter::kAdvance, 1e-4f);
  // Whole numbers with -1, none with -2.
  fake.calls.clear();
  contour(Field(41, 3, [](float, float y) { return y; }), {0.5f}, {-1}, 0.4f);
  ASSERT_EQ(fake.of("number").size(), 1u);
  EXPECT_EQ(fake.of("number")[0].pen, -1);
  fake.calls.clear();
  contour(Field(41, 3, [](float, float y) { return y; }), {0.5f}, {-2}, 0.4f);
  EXPECT_TRUE(fake.of("number").empty());
}

TEST_F(ContourTest, NoLabelsWithoutALabelLength) {
  // A height of 0, or a 3-D view without a y scale, leaves no gap for a
  // label: the lines are drawn whole and every point is on the page.
  for (bool threeD : {false, true}) {
    fake.calls.clear();
    float height = 0.4f;
    if (threeD)
      state().mode3d = 1, state().scale3dY = 0;
    else
      height = 0;
    contour(Field(41, 3, [](float, float y) { return y; }), {0.5f}, {1}, height);
    EXPECT_TRUE(fake.of("number").empty()) << threeD;
    EXPECT_EQ(strokes().size(), 1u) << threeD;
    for (const Call& c : fake.of("plot")) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
  }
}

TEST_F(ContourTest, RefinedContoursGoTileByTile) {
  const Field f(120, 3, [](float, float y) { return y; });
  EXPECT_EQ(contour(f, {0.5f}, {-2}, 0.3f, 0, 3), -1);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(contour(f, {0.5f}, {-2}, 0.3f, 0, 1), 0);
  // Tiles 1..55, 55..88 and 88..120: the line is cut at their borders.
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 3u);
  std::vector<float> ends;
  for (const Stroke& st : s) ends.push_back(std::min(st.front().x, st.back().x));
  std::sort(ends.begin(), ends.end());
  EXPECT_FLOAT_EQ(ends[1], 54);
  EXPECT_FLOAT_EQ(ends[2], 87);
  // A refined grid of a plane has the plane's straight contours.
  fake.calls.clear();
  contour(Field(20, 20, [](float x, float y) { return x + 2 * y; }), {13.3f}, {-2}, 0.3f, 0, 4);
  ASSERT_FALSE(strokes().empty());
  for (const Stroke& st : strokes())
    for (Point p : st) EXPECT_NEAR(p.x + 2 * p.y, 13.3f, 1e-3f);
}

TEST_F(ContourTest, InThreeDTheMapLiesAtItsHeights) {
  const Field f(20, 20, [](float x, float y) { return x + y; });
  contour(f, {10, 20}, {-2});
  const std::vector<Call> flat = fake.of("plot");
  WINDOW3D(0, 0, 0, 0, 0, 40, 30, 30, 1, 1, 11, 9);
  struct Case {
    int32_t mode;
    float heights[2];
  } cases[] = {{1, {5, 5}}, {2, {10, 20}}};
  for (const Case& k : cases) {
    POS3D(1, 5);
    POS3D(k.mode, 1e35f);
    fake.calls.clear();
    contour(f, {10, 20}, {-2});
    std::vector<Call> drawn = fake.of("plot");
    ASSERT_EQ(drawn.size(), flat.size());
    for (size_t n = 0; n < flat.size(); ++n) {
      const float h = flat[n].x + flat[n].y < 15 ? k.heights[0] : k.heights[1];
      Point p;
      PROJECT3D(flat[n].x, flat[n].y, h, &p.x, &p.y);
      EXPECT_NEAR(drawn[n].x, p.x, 1e-4f);
      EXPECT_NEAR(drawn[n].y, p.y, 1e-4f) << k.mode << " " << flat[n].x + flat[n].y;
    }
    EXPECT_FLOAT_EQ(library().heights.current, 5);
  }
}

TEST_F(ContourTest, InThreeDLabelsSitOnTheirProjectedLines) {
  WINDOW3D(0, 0, 0, 0, 0, 40, 30, 40, 1, 1, 11, 9);
  POS3D(1, 3);
  contour(Field(41, 3, [](float, float y) { return y; }), {0.5f}, {1}, 0.4f);
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 1u);
  // The line y = 0.5 at height 3 on the page, and the text's direction.
  Point a, b;
  PROJECT3D(0, 0.5f, 3, &a.x, &a.y);
  PROJECT3D(40, 0.5f, 3, &b.x, &b.y);
  const float lineAngle = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
  EXPECT_NEAR(numbers[0].angle, lineAngle, 0.5f);
  const float along = (b.x - a.x) * (numbers[0].y - a.y) - (b.y - a.y) * (numbers[0].x - a.x);
  const float off = std::fabs(along) / std::hypot(b.x - a.x, b.y - a.y);
  EXPECT_LT(off, 0.4f);  // within a label height of the line
}

TEST_F(ContourTest, InThreeDLabelsReadUprightOnThePage) {
  // Seen from the other side (azimuth 180) a line traced left to right in
  // the grid runs right to left on the page: the text is turned there.
  for (float azimuth : {0.0f, 180.0f, 150.0f}) {
    fake.calls.clear();
    WINDOW3D(0, 0, 0, 0, 0, 40, azimuth, 60, 1, 1, 11, 9);
    POS3D(1, 3);
    contour(Field(41, 3, [](float, float y) { return -y; }), {-0.5f}, {1}, 0.4f);
    std::vector<Call> numbers = fake.of("number");
    ASSERT_EQ(numbers.size(), 1u) << azimuth;
    float a = numbers[0].angle;
    if (a < 0) a += 360;
    EXPECT_TRUE(a < 90 || a >= 270) << azimuth << " " << numbers[0].angle;
  }
}

TEST(GridDoubling, CubicsAreKeptAndMarkersSpread) {
  // Along x a cubic is reproduced inside, a quadratic at the ends.
  float work[9 * 3] = {};
  const WorkGrid g{work, 9, 9, 3};
  auto cubic = [](float x) { return x * x * x - 2 * x; };
  for (int i = 1; i <= 5; ++i) g.at(i, 1) = g.at(i, 2) = cubic(float(i));
  doubleGrid(g, 5, 2);
  EXPECT_NEAR(g.at(4, 1), cubic(2.5f), 1e-4f);
  EXPECT_NEAR(g.at(4, 2), cubic(2.5f), 1e-4f);
  EXPECT_NEAR(g.at(4, 3), cubic(2.5f), 1e-4f);
  EXPECT_FLOAT_EQ(g.at(9, 3), cubic(5));
  // A missing corner: the centre takes the other diagonal's mean.
  float w2[3 * 3] = {1, 2, 0, 3, 1e35f, 0, 0, 0, 0};
  const WorkGrid h{w2, 3, 3, 3};
  doubleGrid(h, 2, 2);
  // Old nodes 1, 2 / 3, missing: the diagonal without it is 2 and 3.
  EXPECT_FLOAT_EQ(h.at(2, 2), 2.5f);
  EXPECT_EQ(h.at(3, 2), 1e35f);
  // Blanked nodes spread as blanked.
  float w3[3 * 3] = {1, 1.1e35f, 0, 1.1e35f, 1.1e35f, 0, 0, 0, 0};
  const WorkGrid b{w3, 3, 3, 3};
  doubleGrid(b, 2, 2);
  EXPECT_EQ(b.at(2, 1), 1.1e35f);
  EXPECT_EQ(b.at(2, 2), 1.1e35f);
}

TEST(Smoothing, ThroughBothEndsAndStraightWhenAsked) {
  std::vector<Point> out;
  smoothSegment({-1, 0}, {0, 0}, {1, 0}, {2, 1}, 5, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_TRUE(near(out.front(), {0, 0}));
  EXPECT_TRUE(near(out.back(), {1, 0}));
  EXPECT_NE(out[2].y, 0);  // bent towards the next segment's turn
  smoothSegment({-1, 0}, {0, 0}, {1, 0}, {2, 1}, 2, out);
  EXPECT_EQ(out.size(), 2u);
  // A straight run stays straight.
  smoothSegment({-1, 0}, {0, 0}, {1, 0}, {2, 0}, 11, out);
  for (Point p : out) EXPECT_NEAR(p.y, 0, 1e-6f);
}

}  // namespace
}  // namespace zelk::graph::test
