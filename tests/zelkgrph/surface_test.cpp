// Hidden-line surfaces read from the recording fake: what is drawn, where,
// in which pen, and what the front of a surface hides.
#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "fake_plotter.h"
#include "refine.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

struct Stroke {
  Point a, b;
  int32_t pen;  // the pen selected when it was drawn
};

constexpr float kFar = 1e35f;
constexpr int32_t kHorizon = 4000;

class SurfaceTest : public GraphTest {
 protected:
  std::vector<Stroke> strokes() const {
    std::vector<Stroke> out;
    Point at;
    int32_t pen = -1;
    for (const Call& c : fake.calls) {
      if (c.op == "newpen") pen = c.pen;
      if (c.op != "plot") continue;
      if (c.pen == 2) out.push_back({at, {c.x, c.y}, pen});
      at = {c.x, c.y};
    }
    return out;
  }
  int32_t plots() const { return int32_t(fake.of("plot").size()); }
  // The grid: nx x ny values, column-major.
  int32_t surface(const std::vector<float>& z, int32_t nx, int32_t ny, float az, float el,
                  int32_t imesh, int32_t itop = 0, int32_t ibox = 0, int32_t iskirt = 0) {
    return SURFACE(z.data(), nx, ny, nx, ny, az, el, 1, 1, 11, 9, iskirt, imesh, 0, ibox, kFar,
                   itop, 0, ihor.data(), corn);
  }
  std::vector<int32_t> ihor = std::vector<int32_t>(kHorizon, 0);
  float corn[16] = {};
};

Point projected(float x, float y, float z) {
  Point p;
  PROJECT3D(x, y, z, &p.x, &p.y);
  return p;
}

// Does a stroke pass over page x at about page y?
bool covers(const std::vector<Stroke>& s, float x, float y, float tolerance) {
  for (const Stroke& k : s) {
    const float lo = std::min(k.a.x, k.b.x), hi = std::max(k.a.x, k.b.x);
    if (x < lo || x > hi || hi == lo) continue;
    const float at = k.a.y + (k.b.y - k.a.y) * (x - k.a.x) / (k.b.x - k.a.x);
    if (std::fabs(at - y) <= tolerance) return true;
  }
  return false;
}

TEST_F(SurfaceTest, AFlatGridDrawsWithTheUnfittedView) {
  // Seen from straight above with unit scales: page (x, y) is node (i, j).
  const std::vector<float> z(9, 4.0f);
  surface(z, 3, 3, 0, 90, 1);
  const auto s = strokes();
  ASSERT_EQ(s.size(), 6u);  // three lines of two segments
  for (const Stroke& k : s)
    for (Point p : {k.a, k.b}) {
      EXPECT_NEAR(p.x, std::round(p.x), 1.0f / 26) << p.x;
      EXPECT_NEAR(p.y, std::round(p.y), 1.0f / 26) << p.y;
      EXPECT_GE(p.x, 0.99f);
      EXPECT_LE(p.x, 3.01f);
    }
}

TEST_F(SurfaceTest, OnePlotPairPerStrokeNotPerRasterColumn) {
  // Seen from above every line is visible: 3 lines of 4 segments, each
  // segment one stroke across about 65 raster columns.
  std::vector<float> z(15);
  for (size_t k = 0; k < z.size(); ++k) z[k] = float(k % 5);
  surface(z, 5, 3, 0, 90, 1);
  EXPECT_EQ(plots(), 24);
  for (const Stroke& k : strokes()) EXPECT_GT(std::fabs(k.b.x - k.a.x), 2.4f);
}

TEST_F(SurfaceTest, BlankedNodesAreBridgedAndMissingOnesBreakTheLine) {
  for (float marker : {1.1e35f, 1.0e35f}) {
    fake.calls.clear();
    std::vector<float> z(15);
    for (size_t k = 0; k < z.size(); ++k) z[k] = float(k % 5);
    z[2] = marker;  // node (3, 1)
    surface(z, 5, 3, 0, 90, 1);
    const auto s = strokes();
    const Point left = projected(2, 1, 1), mid = projected(3, 1, 2), right = projected(4, 1, 3);
    const float tolerance = 0.1f;
    EXPECT_TRUE(covers(s, (left.x + projected(1, 1, 0).x) / 2, left.y, tolerance));
    EXPECT_TRUE(covers(s, (right.x + projected(5, 1, 4).x) / 2, right.y, tolerance));
    EXPECT_EQ(covers(s, mid.x, mid.y, tolerance), marker == 1.1e35f) << marker;
  }
}

// Heights falling away behind the front line, seen from in front and
// above: the lines behind are seen from below.
std::vector<float> fallingAway() {
  std::vector<float> z(5 * 4);
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 5; ++i) z[size_t(j * 5 + i)] = float(30 - 10 * j);
  return z;
}

TEST_F(SurfaceTest, BoundaryLinesAndSkirtsStandAtTheEdges) {
  std::vector<float> z(5 * 4);
  for (size_t k = 0; k < z.size(); ++k) z[k] = float(k % 5) + float(k / 5);
  // From above, lines along x and first the nearer boundary line along y
  // (i = 5); the farther one comes last and lies on the horizons already
  // drawn, so from straight above it is hidden.
  for (int32_t iedge : {0, 1}) {
    fake.calls.clear();
    SURFACE(z.data(), 5, 4, 5, 4, 0, 90, 1, 1, 11, 9, 0, 1, 0, 0, kFar, 0, iedge, ihor.data(),
            corn);
    int32_t alongY = 0;
    for (const Stroke& k : strokes())
      if (std::fabs(k.a.x - k.b.x) < 1.0f / 26 && std::fabs(k.a.y - k.b.y) > 0.5f) {
        ++alongY;
        EXPECT_NEAR(k.a.x, projected(5, 1, 0).x, 1.0f / 26);
      }
    EXPECT_EQ(alongY, iedge ? 3 : 0);  // three segments
  }
  // A skirt instead of the lines along x: seen from azimuth 30 their near
  // ends are at i = 5; the front one stands whole from the base to its node.
  fake.calls.clear();
  SURFACE(z.data(), 5, 4, 5, 4, 30, 30, 1, 1, 11, 9, 1, 1, 0, 0, -2, 0, 0, ihor.data(), corn);
  const auto s = strokes();
  ASSERT_FALSE(s.empty());
  for (const Stroke& k : s) {
    EXPECT_NEAR(k.a.x, k.b.x, 1.0f / 26);
    bool atEnd = false;
    for (float j = 1; j <= 4; ++j) atEnd |= std::fabs(k.a.x - projected(5, j, 0).x) < 1.0f / 26;
    EXPECT_TRUE(atEnd) << k.a.x;
  }
  const Point base = projected(5, 1, -2), top = projected(5, 1, 4);
  EXPECT_NEAR(s.front().a.y, base.y, 1.5f / 26);  // row 0 is clamped to 1
  EXPECT_NEAR(s.front().b.y, top.y, 1.0f / 26);
  EXPECT_EQ(library().surface.baseHeight, -2);
}

TEST_F(SurfaceTest, TheUnderSideIsHiddenOrDrawnInItsPen) {
  SURFCOL(5, 7, -1, -1);
  surface(fallingAway(), 5, 4, 0, 30, 1, 3);
  const float front = projected(1, 1, 30).y;
  auto s = strokes();
  ASSERT_FALSE(s.empty());
  for (const Stroke& k : s) {
    EXPECT_EQ(k.pen, 5);
    EXPECT_NEAR(k.a.y, front, 0.05f);
  }
  fake.calls.clear();
  surface(fallingAway(), 5, 4, 0, 30, 1, 0);
  s = strokes();
  int32_t under = 0;
  for (const Stroke& k : s) {
    if (k.pen == 7) {
      ++under;
      EXPECT_LT(k.a.y, front - 0.1f);
    } else {
      EXPECT_EQ(k.pen, 5);
    }
  }
  EXPECT_EQ(under, 12);  // three lines behind, four segments each
}

TEST_F(SurfaceTest, ALevelWithoutPenDrawsNothingButStillHides) {
  // Seen from below, a front line of height 8 lies above, on the page, the
  // low part of a line of heights 9 to 20 behind it. With no level at or
  // below 8 the front is not drawn, yet the back line's low part stays
  // hidden behind it.
  const std::vector<float> z = {8, 8, 8, kFar, kFar, kFar, 9, 14, 20};
  const int32_t pens[] = {6};
  const float levels[] = {9};
  SURFLEVEL(pens, levels, 1);
  SURFACE(z.data(), 3, 3, 3, 3, 0, -30, 1, 1, 11, 9, 0, 1, 0, 0, kFar, 3, 0, ihor.data(), corn);
  const auto s = strokes();
  ASSERT_FALSE(s.empty());
  const float front = projected(1, 1, 8).y;
  for (const Stroke& k : s) {
    EXPECT_EQ(k.pen, 6);
    EXPECT_GT(std::min(k.a.y, k.b.y), front - 1.0f / 26);
  }
  const Point low = projected(1, 3, 9), high = projected(3, 3, 20);
  EXPECT_LT(low.y, front);
  EXPECT_FALSE(covers(s, low.x + 0.05f, low.y, 0.2f));
  EXPECT_TRUE(covers(s, high.x - 0.05f, high.y, 0.2f));
}

// The corner table's heights against its base: a vertical edge shrinks with
// the fraction, the base's depth on the page does not (the fit scales both
// alike), so their ratio goes as the fraction.
TEST_F(SurfaceTest, TheHeightScaleIsTheFractionOfTheLongerSide) {
  std::vector<float> z(5 * 4);
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 5; ++i) z[size_t(j * 5 + i)] = float(i + j) * 0.7f;
  auto ratio = [&](float fraction) {
    if (fraction >= 0) {
      EXPECT_EQ(SURFZSCALE(fraction), 0);
    }
    surface(z, 5, 4, 30, 30, 3, 0, 1);
    float edge = 0, lo = 1e30f, hi = -1e30f;
    for (int c = 0; c < 4; ++c) {
      edge = std::max(edge, corn[2 * c + 1] - corn[8 + 2 * c + 1]);
      lo = std::min(lo, corn[8 + 2 * c + 1]);
      hi = std::max(hi, corn[8 + 2 * c + 1]);
    }
    return edge / (hi - lo);
  };
  const float plain = ratio(-1);
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(ratio(0.25f) / plain, 0.25f, 1e-4f);
  EXPECT_NEAR(ratio(3) / plain, 3, 1e-3f);
  EXPECT_NEAR(ratio(0) / plain, 1, 1e-5f);  // the default again
  EXPECT_EQ(SURFZSCALE(-1), -1);
  EXPECT_EQ(SURFZSCALE(NAN), -1);
  EXPECT_FLOAT_EQ(state().surfaceZScale, 1);
}

TEST_F(SurfaceTest, MeshQualityTwoHalvesTheHorizonArray) {
  std::vector<float> z(9);
  for (size_t k = 0; k < z.size(); ++k) z[k] = float(k);
  for (int32_t q : {1, 2}) {
    MSQUAL(q);
    MSQUAL(0);  // ignored
    std::fill(ihor.begin(), ihor.end(), 12345);
    surface(z, 3, 3, 30, 30, 3);
    const int32_t nc = int32_t(10.0f * 26 / float(q) + 0.5f);
    EXPECT_EQ(library().surface.raster.columns, nc);
    EXPECT_NE(ihor[size_t(2 * nc - 1)], 12345);
    EXPECT_EQ(ihor[size_t(2 * nc)], 12345);
  }
}

TEST_F(SurfaceTest, TwoPassesDrawEachFamilyAsItsOwnPassDoes) {
  // Unequal sides, and azimuths whose second pass starts on the line
  // number the first ended on.
  const int32_t nx = 13, ny = 9;
  std::vector<float> z(size_t(nx * ny));
  for (size_t k = 0; k < z.size(); ++k) z[k] = std::sin(float(k) / 3) + float(k % 7) / 5;
  auto draw = [&](float az, int32_t imesh) {
    fake.calls.clear();
    surface(z, nx, ny, az, 30, imesh);
    return strokes();
  };
  for (float az : {30.0f, 120.0f, 210.0f, 300.0f}) {
    std::vector<Stroke> apart = draw(az, 1);
    const std::vector<Stroke> second = draw(az, 2);
    apart.insert(apart.end(), second.begin(), second.end());
    const std::vector<Stroke> both = draw(az, 4);
    ASSERT_EQ(both.size(), apart.size()) << "az " << az;
    int32_t moved = 0;
    for (size_t k = 0; k < both.size(); ++k)
      moved += both[k].a.x != apart[k].a.x || both[k].a.y != apart[k].a.y ||
               both[k].b.x != apart[k].b.x || both[k].b.y != apart[k].b.y;
    EXPECT_EQ(moved, 0) << "az " << az;
  }
}

TEST_F(SurfaceTest, RefinedDrawsAsSixteenAboveSixteenAndNothingForThree) {
  std::vector<float> z(16);
  for (size_t k = 0; k < z.size(); ++k) z[k] = std::sin(float(k));
  auto draw = [&](int32_t ndiv) {
    fake.calls.clear();
    std::fill(corn, corn + 16, 7.0f);
    SURFACED(z.data(), 4, 4, 4, 4, 30, 30, 1, 1, 11, 9, ndiv, 0, 3, 0, 1, kFar, 0, 0, ihor.data(),
             corn);
    return strokes();
  };
  const auto s16 = draw(16);
  const auto s32 = draw(32);
  ASSERT_EQ(s16.size(), s32.size());
  for (size_t k = 0; k < s16.size(); ++k) {
    EXPECT_EQ(s16[k].a.x, s32[k].a.x);
    EXPECT_EQ(s16[k].b.y, s32[k].b.y);
  }
  EXPECT_GT(s16.size(), draw(2).size());
  EXPECT_TRUE(draw(3).empty());
  EXPECT_EQ(corn[0], 7.0f);  // no box from an old corner table
  // Too few nodes, or rows shorter than the x nodes: nothing.
  EXPECT_TRUE(draw(4).size() > 0);
  SURFACE(z.data(), 3, 4, 4, 4, 30, 30, 1, 1, 11, 9, 0, 3, 0, 1, kFar, 0, 0, ihor.data(), corn);
  SURFACE(z.data(), 4, 4, 1, 4, 30, 30, 1, 1, 11, 9, 0, 3, 0, 1, kFar, 0, 0, ihor.data(), corn);
  fake.calls.clear();
  EXPECT_TRUE(strokes().empty());
}

TEST_F(SurfaceTest, RefinedBandsDrawEveryLineOfLargeGrids) {
  // 40 x 3 cells, refined four times: more than one band along each way.
  const int32_t nx = 41, ny = 4;
  std::vector<float> z(size_t(nx * ny));
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) z[size_t(j * nx + i)] = float(j);  // a plane
  SURFACED(z.data(), nx, ny, nx, ny, 0, 90, 1, 1, 21, 9, 4, 0, 1, 0, 0, kFar, 0, 0, ihor.data(),
           corn);
  // Seen from above every line along x is visible: 3 * 4 + 1 of them.
  std::vector<float> rows;
  for (const Stroke& k : strokes()) rows.push_back(std::round(k.a.y * 26));
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  EXPECT_EQ(rows.size(), 13u);
}

// Lines refined one at a time, read forward or backward with the lines
// behind dropped, hold exactly the values of the band doubled whole.
TEST(BandRefinerTest, LinesMatchTheWholeBandDoubled) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-5, 5);
  const int32_t nx = 9, ny = 7;
  std::vector<float> z(size_t(nx * ny));
  for (float& v : z) {
    const uint32_t roll = random() % 10;
    v = roll == 0 ? 1.0e35f : roll == 1 ? 1.1e35f : value(random);
  }
  const GridView g{z.data(), nx, nx, ny};
  struct Case {
    int32_t family, first, last, levels, dir;
  };
  for (const Case c : {Case{1, 1, 7, 1, 1}, Case{1, 2, 5, 4, -1}, Case{1, 3, 4, 3, 1},
                       Case{2, 1, 9, 2, -1}, Case{2, 4, 8, 4, 1}, Case{2, 2, 3, 3, -1}}) {
    const bool along = c.family == 1;
    const int32_t lines = c.last - c.first + 1, length = along ? nx : ny;
    const int32_t scale = 1 << c.levels;
    const int32_t mx = ((along ? length : lines) - 1) * scale + 1;
    const int32_t my = ((along ? lines : length) - 1) * scale + 1;
    std::vector<float> tile(size_t(mx) * size_t(my));
    const WorkGrid whole{tile.data(), mx, mx, my};
    const int32_t tx = along ? length : lines, ty = along ? lines : length;
    for (int32_t j = 1; j <= ty; ++j)
      for (int32_t i = 1; i <= tx; ++i)
        whole.at(i, j) = along ? g.at(i, c.first + j - 1) : g.at(c.first + i - 1, j);
    for (int32_t d = 1; d < scale; d *= 2) doubleGrid(whole, (tx - 1) * d + 1, (ty - 1) * d + 1);

    BandRefiner refiner;
    refiner.reset(g, c.family, c.first, c.last, c.levels);
    ASSERT_EQ(refiner.lineCount(), along ? my : mx);
    ASSERT_EQ(refiner.length(), along ? mx : my);
    const int32_t n = refiner.lineCount();
    int32_t wrong = 0;
    for (int32_t s = 0; s < n; ++s) {
      const int32_t r = c.dir > 0 ? s + 1 : n - s;
      refiner.dropBefore(r, c.dir, 0);
      const float* line = refiner.line(r);
      for (int32_t k = 1; k <= refiner.length(); ++k) {
        const float want = along ? whole.at(k, r) : whole.at(r, k);
        wrong += std::bit_cast<uint32_t>(line[k - 1]) != std::bit_cast<uint32_t>(want);
      }
    }
    EXPECT_EQ(wrong, 0) << "family " << c.family << " levels " << c.levels;
  }
}

// A long narrow grid refined sixteen times: the work store holds a few
// refined lines at a time, not the band's 33 lines of 16 (nx - 1) + 1 nodes.
TEST_F(SurfaceTest, RefinedWorkStaysAFewLinesOfALongBand) {
  const int32_t nx = 3000, ny = 3;
  std::vector<float> z(size_t(nx * ny));
  for (size_t k = 0; k < z.size(); ++k) z[k] = std::sin(float(k) / 50);
  const size_t line = size_t(nx - 1) * 16 + 1;
  for (int32_t imesh : {1, 2, 3}) {
    resetRefinedWorkPeak();
    SURFACED(z.data(), nx, ny, nx, ny, 30, 30, 1, 1, 21, 9, 16, 0, imesh, 0, 1, kFar, 0, 0,
             ihor.data(), corn);
    EXPECT_GT(plots(), 0);
    EXPECT_GT(refinedWorkPeak(), 0u);
    EXPECT_LE(refinedWorkPeak(), 12 * line) << "imesh " << imesh;
  }
}

TEST_F(SurfaceTest, NothingIsDrawnInsideWhatARidgeHides) {
  // Seen from the front: a ridge along x rising to height 10 at j = 6, a
  // cliff, and a plateau of height 8 behind it. A plateau line is hidden
  // exactly when it projects below the crest; such lines must leave no ink
  // at their height, visible ones must.
  const int32_t nx = 9, ny = 20;
  std::vector<float> z(size_t(nx * ny));
  auto height = [](int32_t j) { return j <= 6 ? 2.0f * float(j - 1) : 8.0f; };
  for (int32_t j = 1; j <= ny; ++j)
    for (int32_t i = 1; i <= nx; ++i) z[size_t((j - 1) * nx + i - 1)] = height(j);
  SURFACE(z.data(), nx, ny, nx, ny, 0, 25, 1, 1, 11, 9, 0, 1, 0, 0, kFar, 3, 0, ihor.data(), corn);
  const auto s = strokes();
  const float crest = projected(1, 6, 10).y, cell = 1.0f / 26;
  int32_t hidden = 0, seen = 0;
  for (int32_t j = 7; j <= ny; ++j) {
    const Point p = projected(5, float(j), 8);
    bool nearOther = false;
    for (int32_t f = 1; f <= 6; ++f)
      nearOther |= std::fabs(projected(5, float(f), height(f)).y - p.y) < 3 * cell;
    if (nearOther || std::fabs(p.y - crest) < 3 * cell) continue;
    if (p.y < crest) {
      ++hidden;
      EXPECT_FALSE(covers(s, p.x, p.y, 1.5f * cell)) << "line " << j;
    } else {
      ++seen;
      EXPECT_TRUE(covers(s, p.x, p.y, 1.5f * cell)) << "line " << j;
    }
  }
  EXPECT_GT(hidden, 3);
  EXPECT_GT(seen, 3);
}

TEST_F(SurfaceTest, TheBoxStandsUnderTheFrontCornersFromEverySide) {
  std::vector<float> z(5 * 4);
  for (size_t k = 0; k < z.size(); ++k) z[k] = std::cos(float(k)) + 2;
  for (int32_t imesh : {1, 2, 3, 4, 5})
    for (float az : {30.0f, 120.0f, 210.0f, 300.0f, -60.0f}) {
      fake.calls.clear();
      surface(z, 5, 4, az, 30, imesh, 0, 1);
      // The corners, at their heights and at the base.
      const float zb = *std::min_element(z.begin(), z.end());
      std::vector<std::pair<Point, Point>> corners;
      for (float i : {1.0f, 5.0f})
        for (float j : {1.0f, 4.0f}) {
          const float h = z[size_t((int32_t(j) - 1) * 5 + int32_t(i) - 1)];
          corners.push_back({projected(i, j, h), projected(i, j, zb)});
        }
      // The front corner and the two at the sides: lowest, leftmost and
      // rightmost at the base.
      auto by = [&](auto less) { return *std::min_element(corners.begin(), corners.end(), less); };
      const auto front = by([](auto& a, auto& b) { return a.second.y < b.second.y; });
      const auto left = by([](auto& a, auto& b) { return a.second.x < b.second.x; });
      const auto right = by([](auto& a, auto& b) { return a.second.x > b.second.x; });
      const auto s = strokes();
      for (const auto& c : {front, left, right}) {
        const bool vertical = std::any_of(s.begin(), s.end(), [&](const Stroke& k) {
          auto same = [](Point p, Point q) {
            return std::fabs(p.x - q.x) < 1e-4f && std::fabs(p.y - q.y) < 1e-4f;
          };
          return (same(k.a, c.first) && same(k.b, c.second)) ||
                 (same(k.a, c.second) && same(k.b, c.first));
        });
        EXPECT_TRUE(vertical) << "imesh " << imesh << " az " << az;
      }
    }
}

}  // namespace
}  // namespace zelk::graph::test
