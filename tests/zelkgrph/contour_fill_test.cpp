// Filled contour maps read from what was filled: band areas against exact
// areas, which band covers a point, band edges on CONTOUR's lines, holes,
// bands cut by missing nodes, and the arguments CONTOURF refuses.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "fake_plotter.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

// A grid of f(x, y) with node (i, j) at page (x0 + i - 1, y0 + j - 1).
struct Field {
  int32_t nx, ny;
  float x0, y0;
  std::vector<float> z;
  Field(int32_t nx_, int32_t ny_, float x0_, float y0_, const std::function<float(float, float)>& f)
      : nx(nx_), ny(ny_), x0(x0_), y0(y0_) {
    z.resize(size_t(nx) * size_t(ny));
    for (int32_t j = 1; j <= ny; ++j)
      for (int32_t i = 1; i <= nx; ++i) at(i, j) = f(x0 + float(i - 1), y0 + float(j - 1));
  }
  float& at(int32_t i, int32_t j) { return z[size_t((j - 1) * nx + (i - 1))]; }
  float at(int32_t i, int32_t j) const { return z[size_t((j - 1) * nx + (i - 1))]; }
  float x1() const { return x0 + float(nx - 1); }
  float y1() const { return y0 + float(ny - 1); }
};

using Polygon = std::vector<Point>;

double signedArea(const Polygon& p) {
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const Point &u = p[k], &v = p[(k + 1) % p.size()];
    a += double(u.x) * double(v.y) - double(v.x) * double(u.y);
  }
  return a / 2;
}

// How often the polygon winds round q (the rule FILL fills by).
int winding(const Polygon& p, Point q) {
  int w = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const Point &u = p[k], &v = p[(k + 1) % p.size()];
    const double cross =
        (double(v.x) - u.x) * (double(q.y) - u.y) - (double(q.x) - u.x) * (double(v.y) - u.y);
    if (u.y <= q.y && v.y > q.y && cross > 0) ++w;
    if (u.y > q.y && v.y <= q.y && cross < 0) --w;
  }
  return w;
}

// The area of a triangle where the linear function through its corner
// values is at or above c: the triangle clipped in value.
double areaAbove(const Point (&t)[3], const float (&v)[3], double c) {
  Polygon out;
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    const bool in = v[k] >= c, nextIn = v[n] >= c;
    if (in) out.push_back(t[k]);
    if (in != nextIn) {
      const double s = (c - v[k]) / (double(v[n]) - v[k]);
      out.push_back({float(t[k].x + s * (t[n].x - t[k].x)), float(t[k].y + s * (t[n].y - t[k].y))});
    }
  }
  return out.size() < 3 ? 0 : std::fabs(signedArea(out));
}

// An independent band area for fields linear on each cell: whole cells as
// two triangles, a cell with one missing node as the triangle of the others.
double referenceArea(const Field& f, double lo, double hi) {
  double area = 0;
  auto tri = [&](std::initializer_list<std::pair<int32_t, int32_t>> nodes) {
    Point t[3];
    float v[3];
    int k = 0;
    for (auto [i, j] : nodes) {
      t[k] = {f.x0 + float(i - 1), f.y0 + float(j - 1)};
      v[k++] = f.at(i, j);
    }
    area += areaAbove(t, v, lo) - areaAbove(t, v, hi);
  };
  for (int32_t j = 1; j < f.ny; ++j)
    for (int32_t i = 1; i < f.nx; ++i) {
      const std::pair<int32_t, int32_t> c[4] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
      int missing = -1, count = 0;
      for (int k = 0; k < 4; ++k)
        if (f.at(c[k].first, c[k].second) > 9e34f) missing = k, ++count;
      if (count == 0) {
        tri({c[0], c[1], c[2]});
        tri({c[0], c[2], c[3]});
      } else if (count == 1) {
        tri({c[(missing + 1) % 4], c[(missing + 2) % 4], c[(missing + 3) % 4]});
      }
    }
  return area;
}

constexpr double kUnbounded = 1e30;

class ContourFillTest : public GraphTest {
 protected:
  // CONTOURF with band k in colour k + 1 (or as given); the filled bands by colour.
  std::map<int32_t, Polygon> fill(const Field& f, std::vector<float> levels,
                                  std::vector<int32_t> colours = {}) {
    if (colours.empty())
      for (size_t k = 0; k <= levels.size(); ++k) colours.push_back(int32_t(k) + 1);
    fake.calls.clear();
    CONTOURF(f.z.data(), f.nx, f.ny, f.nx, f.ny, f.x0, f.y0, f.x1(), f.y1(), levels.data(),
             int32_t(levels.size()), colours.data());
    std::map<int32_t, Polygon> bands;
    int32_t colour = -1;
    for (const Call& c : fake.calls) {
      if (c.op == "fillcolour") colour = c.pen;
      if (c.op == "fill") {
        EXPECT_EQ(bands.count(colour), 0u) << "one polygon per band";
        bands[colour] = c.points;
      }
    }
    return bands;
  }
  static double lower(const std::vector<float>& levels, size_t k) {
    return k == 0 ? -kUnbounded : levels[k - 1];
  }
  static double upper(const std::vector<float>& levels, size_t k) {
    return k == levels.size() ? kUnbounded : levels[k];
  }
  // Every band's area is the reference's, and the bands cover the valid part.
  void expectExactAreas(const Field& f, const std::vector<float>& levels) {
    const std::map<int32_t, Polygon> bands = fill(f, levels);
    double total = 0;
    for (size_t k = 0; k <= levels.size(); ++k) {
      const double want = referenceArea(f, lower(levels, k), upper(levels, k));
      const double got = bands.count(int32_t(k) + 1) ? signedArea(bands.at(int32_t(k) + 1)) : 0;
      EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, want)) << "band " << k;
      total += got;
    }
    EXPECT_NEAR(total, referenceArea(f, -kUnbounded, kUnbounded), 1e-3);
  }
};

// |x| + |y| is linear on every cell of a grid through the origin, so its
// bands have exact polygon areas; its levels are squares on their corners.
float diamond(float x, float y) {
  return std::fabs(x) + std::fabs(y);
}

TEST_F(ContourFillTest, BandAreasAreExactOnAFieldLinearInEveryCell) {
  const Field f(21, 21, -10, -10, diamond);
  const std::vector<float> levels = {1.5f, 4.5f, 7.5f, 12.5f};
  expectExactAreas(f, levels);
  // The same by formula: {|x| + |y| <= c} has area 2 c^2 and, past the
  // square's side, 400 - 2 (20 - c)^2.
  const std::map<int32_t, Polygon> bands = fill(f, levels);
  EXPECT_NEAR(signedArea(bands.at(1)), 2 * 1.5 * 1.5, 1e-4);
  EXPECT_NEAR(signedArea(bands.at(3)), 2 * (7.5 * 7.5 - 4.5 * 4.5), 1e-3);
  EXPECT_NEAR(signedArea(bands.at(5)), 2 * 7.5 * 7.5, 1e-3);  // 400 - (400 - 2 x 7.5^2)
}

TEST_F(ContourFillTest, EachPointLiesInTheOneBandOfItsValue) {
  // The middle bands are rings with the bands below as their holes.
  const Field f(21, 21, -10, -10, diamond);
  const std::vector<float> levels = {1.5f, 4.5f, 7.5f, 12.5f};
  const std::map<int32_t, Polygon> bands = fill(f, levels);
  for (float y = -9.83f; y < 10; y += 0.71f)
    for (float x = -9.91f; x < 10; x += 0.67f) {
      const float v = diamond(x, y);
      bool onLine = false;
      for (float l : levels) onLine |= std::fabs(v - l) < 0.01f;
      if (onLine) continue;
      const size_t want =
          size_t(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
      for (const auto& [colour, polygon] : bands)
        EXPECT_EQ(winding(polygon, {x, y}), colour == int32_t(want) + 1 ? 1 : 0)
            << x << ", " << y << " band " << colour - 1;
    }
}

TEST_F(ContourFillTest, BandsStopAtMissingNodes) {
  // Missing columns of nodes at x = 0 above y = 5 and below y = -5 cut the
  // outer bands in two; a missing and a blanked node make holes.
  Field f(21, 21, -10, -10, diamond);
  for (int32_t j : {1, 2, 3, 4, 5, 17, 18, 19, 20, 21}) f.at(11, j) = 1e35f;
  f.at(14, 11) = 1e35f;   // (3, 0), inside the band from 1.5 to 4.5
  f.at(8, 14) = 1.1e35f;  // (-3, 3)
  const std::vector<float> levels = {1.5f, 4.5f, 7.5f, 12.5f};
  expectExactAreas(f, levels);
  const std::map<int32_t, Polygon> bands = fill(f, levels);
  // Around the missing nodes nothing is filled; beside them the band is.
  for (Point p : {Point{0, 8.2f}, Point{0.2f, -9.1f}, Point{3.1f, 0.2f}, Point{-3, 3.1f}}) {
    int covered = 0;
    for (const auto& band : bands) covered += winding(band.second, p);
    EXPECT_EQ(covered, 0) << p.x << ", " << p.y;
  }
  // The band from 7.5 to 12.5 is cut in two pieces, both filled.
  EXPECT_EQ(winding(bands.at(4), {1.5f, 9}), 1);
  EXPECT_EQ(winding(bands.at(4), {-1.5f, 9}), 1);
}

TEST_F(ContourFillTest, CurvedBandsAgreeWithTheFieldsExactAreas) {
  // A hill exp(-r^2/4) on 161 x 161 nodes: {z >= c} is the disc r^2 <= 4 ln(1/c).
  const Field f(161, 161, 0, 0, [](float i, float j) {
    const float x = -4 + 0.05f * i, y = -4 + 0.05f * j;
    return std::exp(-(x * x + y * y) / 4);
  });
  const std::vector<float> levels = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  std::vector<int32_t> colours = {1, 2, 3, 4, 5, 6};
  fake.calls.clear();
  CONTOURF(f.z.data(), 161, 161, 161, 161, -4, -4, 4, 4, levels.data(), 5, colours.data());
  std::map<int32_t, double> area;
  int32_t colour = -1;
  for (const Call& c : fake.calls) {
    if (c.op == "fillcolour") colour = c.pen;
    if (c.op == "fill") area[colour] = signedArea(c.points);
  }
  auto disc = [](double c) { return 4 * 3.14159265358979 * std::log(1 / c); };
  for (size_t k = 1; k < levels.size(); ++k) {
    const double want = disc(levels[k - 1]) - disc(levels[k]);
    EXPECT_NEAR(area[int32_t(k) + 1], want, 0.005 * want) << "band " << k;
  }
  EXPECT_NEAR(area[6], disc(0.9), 0.005 * disc(0.9));
  EXPECT_NEAR(area[1], 64 - disc(0.1), 0.005 * (64 - disc(0.1)));
}

TEST_F(ContourFillTest, BandEdgesAreContourLines) {
  // A field with saddles: the points of the bands that are not nodes are
  // exactly the points CONTOUR draws for the bands' levels.
  const Field f(24, 19, 0, 0, [](float x, float y) {
    return std::sin(x * 0.4f) * std::cos(y * 0.3f) * 3 + 0.05f * x;
  });
  const std::vector<float> levels = {-1.2f, 0.3f, 1.9f};
  auto key = [](Point p) {
    return std::make_pair(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f));
  };
  std::vector<std::set<std::pair<long, long>>> drawn(levels.size());
  for (size_t l = 0; l < levels.size(); ++l) {
    fake.calls.clear();
    const int32_t ndec = -2, pen = 101;
    CONTOUR(f.z.data(), f.nx, f.ny, f.nx, f.ny, 0, 0, f.x1(), f.y1(), &levels[l], &ndec, &pen, 1,
            0.3f, 0);
    for (const Call& c : fake.of("plot")) drawn[l].insert(key({c.x, c.y}));
    ASSERT_FALSE(drawn[l].empty());
  }
  const std::map<int32_t, Polygon> bands = fill(f, levels);
  ASSERT_EQ(bands.size(), levels.size() + 1);
  for (size_t k = 0; k <= levels.size(); ++k) {
    std::set<std::pair<long, long>> want;
    if (k > 0) want.insert(drawn[k - 1].begin(), drawn[k - 1].end());
    if (k < levels.size()) want.insert(drawn[k].begin(), drawn[k].end());
    std::set<std::pair<long, long>> got;
    for (Point p : bands.at(int32_t(k) + 1)) {
      const bool node =
          std::fabs(p.x - std::round(p.x)) < 1e-6f && std::fabs(p.y - std::round(p.y)) < 1e-6f;
      if (!node) got.insert(key(p));
    }
    EXPECT_TRUE(got == want) << "band " << k << ": " << got.size() << " points, CONTOUR "
                             << want.size();
  }
  // And the bands tile the grid: every point is in exactly one.
  for (float y = 0.13f; y < f.y1(); y += 0.37f)
    for (float x = 0.11f; x < f.x1(); x += 0.41f) {
      int covered = 0;
      for (const auto& band : bands) covered += winding(band.second, {x, y});
      EXPECT_EQ(covered, 1) << x << ", " << y;
    }
}

TEST_F(ContourFillTest, ColoursAndLevelsAsGiven) {
  const Field f(21, 21, -10, -10, diamond);
  // Negative colours leave their bands unfilled; the colour's low 24 bits count.
  std::map<int32_t, Polygon> bands = fill(f, {1.5f, 4.5f}, {0x123456, -1, 0x7000FF00});
  EXPECT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands.count(0x123456), 1u);
  EXPECT_EQ(bands.count(0xFF00), 1u);
  // After the bands the fill is hollow again.
  std::vector<Call> colours = fake.of("fillcolour");
  ASSERT_FALSE(colours.empty());
  EXPECT_LT(colours.back().pen, 0);
  // No levels: the whole grid in one colour; levels outside the values give
  // empty bands, not filled; equal levels an empty band between them.
  bands = fill(f, {});
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_NEAR(signedArea(bands.at(1)), 400, 1e-3);
  bands = fill(f, {-5, 3, 3, 50});
  EXPECT_EQ(bands.count(1), 0u);
  EXPECT_EQ(bands.count(3), 0u);
  EXPECT_EQ(bands.count(5), 0u);
  EXPECT_NEAR(signedArea(bands.at(2)) + signedArea(bands.at(4)), 400, 1e-3);
  // A flat grid lies in the band of its value.
  bands = fill(Field(4, 4, 0, 0, [](float, float) { return 2.0f; }), {1, 3});
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_NEAR(signedArea(bands.at(2)), 9, 1e-5);
}

TEST_F(ContourFillTest, RefusedArgumentsAreReportedAndDrawNothing) {
  const Field f(5, 5, 0, 0, diamond);
  const int32_t colours[4] = {1, 2, 3, 4};
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<float> levels;
    int32_t nx, ny, idim, jdim, nlev;
    float xmax;
    bool rgb;
  } cases[] = {
      {"descending levels", {1, 3, 2}, 5, 5, 5, 5, 3, 4, true},
      {"a level not a number", {1, nan, 2}, 5, 5, 5, 5, 3, 4, true},
      {"negative count", {1}, 5, 5, 5, 5, -1, 4, true},
      {"one column", {1}, 1, 5, 5, 5, 1, 4, true},
      {"rows shorter than nx", {1}, 5, 5, 4, 5, 1, 4, true},
      {"fewer columns than ny", {1}, 5, 5, 5, 4, 1, 4, true},
      {"corner not finite", {1}, 5, 5, 5, 5, 1, INFINITY, true},
      {"no colours", {1}, 5, 5, 5, 5, 1, 4, false},
  };
  for (const Case& c : cases) {
    fake.calls.clear();
    CONTOURF(f.z.data(), c.idim, c.jdim, c.nx, c.ny, 0, 0, c.xmax, 4, c.levels.data(), c.nlev,
             c.rgb ? colours : nullptr);
    EXPECT_EQ(fake.of("fill").size(), 0u) << c.what;
    EXPECT_EQ(fake.of("report").size(), 1u) << c.what;
  }
  fake.calls.clear();
  CONTOURF(nullptr, 5, 5, 5, 5, 0, 0, 4, 4, nullptr, 1, colours);
  EXPECT_EQ(fake.of("report").size(), 1u);
}

}  // namespace
}  // namespace zelk::graph::test
