// Gridding scattered data (IPGRID, BSPLINE, MCGRID) and smoothing grids (GSMOOTH),
// through the C routines on small hand-made grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "gridding.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

constexpr float kMiss = 1.0e35f;

// A grid of nx x ny nodes in rows of idim, with its work arrays.
struct Grid {
  int32_t idim, jdim, nx, ny;
  std::vector<float> z, zw;
  Grid(int32_t nx_, int32_t ny_, int32_t idim_ = 0, int32_t jdim_ = 0, float fill = 0)
      : idim(idim_ ? idim_ : nx_),
        jdim(jdim_ ? jdim_ : ny_),
        nx(nx_),
        ny(ny_),
        z(size_t(idim * jdim), fill),
        zw(z.size()) {}
  float& at(int32_t i, int32_t j) { return z[size_t((j - 1) * idim + (i - 1))]; }
};

struct Points {
  std::vector<float> x, y, v;
  void add(float px, float py, float pv) { x.push_back(px), y.push_back(py), v.push_back(pv); }
  int32_t n() const { return int32_t(x.size()); }
};

// IPGRID over the square [0, nx-1] x [0, ny-1]: node (i, j) at (i-1, j-1).
int32_t ipgrid(Grid& g, const Points& p, float power, int32_t nring) {
  std::vector<int32_t> next(size_t(std::max(p.n(), 1))), list(next.size());
  int32_t ierr = -1;
  IPGRID(g.z.data(), g.idim, g.jdim, g.nx, g.ny, 0, 0, float(g.nx - 1), float(g.ny - 1), p.x.data(),
         p.y.data(), p.v.data(), p.n(), power, nring, g.zw.data(), next.data(), list.data(), &ierr);
  return ierr;
}

void bspline(Grid& g, const Points& p, float tens, int32_t nfill) {
  std::vector<float> vw(size_t(std::max(p.n(), 1)));
  std::vector<int32_t> next(vw.size());
  BSPLINE(g.z.data(), g.idim, g.jdim, g.nx, g.ny, 0, 0, float(g.nx - 1), float(g.ny - 1),
          p.x.data(), p.y.data(), p.v.data(), p.n(), tens, nfill, vw.data(), next.data());
}

TEST(NodePointsTest, NearestNodeAndRunsInIncreasingOrder) {
  const NodeGeometry geo(0, 0, 4, 2, 5, 3);  // spacing 1
  NodeOf at{};
  struct Case {
    float x, y;
    bool on;
    int32_t ci, cj;
  } cases[] = {
      {0, 0, true, 1, 1},         {0.49f, 0, true, 1, 1},   {0.5f, 0, true, 2, 1},
      {-0.5f, 0, true, 1, 1},     {-0.51f, 0, false, 0, 0}, {4.49f, 2.2f, true, 5, 3},
      {4.5f, 0, false, 0, 0},     {1, 2.5f, false, 0, 0},   {NAN, 1, false, 0, 0},
      {INFINITY, 1, false, 0, 0}, {1, -3e38f, false, 0, 0},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(nodeOf(geo, k.x, k.y, at), k.on) << k.x << " " << k.y;
    if (!k.on) continue;
    EXPECT_EQ(at.ci, k.ci) << k.x;
    EXPECT_EQ(at.cj, k.cj) << k.y;
    EXPECT_GE(at.fx, -0.5);
    EXPECT_LT(at.fx, 0.5);
  }
  // Points 0, 2 and 4 on node (2, 1), 1 on (1, 1); 3 left out, 5 off the
  // grid, 6 without a value.
  const float x[] = {1, 0, 1.2f, 3, 0.8f, 9, 1}, y[] = {0, 0, 0.1f, 0, 0, 0, 0};
  const float v[] = {1, 2, 3, 4, 5, 6, NAN};
  std::vector<float> roles(15, 0.0f);
  roles[3] = kMiss;  // node (4, 1)
  int32_t order[7];
  const NodePoints np = attachPoints(geo, GridView{roles.data(), 5, 5, 3}, x, y, v, 7, order);
  EXPECT_EQ(np.first.back(), 4);
  EXPECT_EQ(np.count(geo.index(1, 1)), 1);
  ASSERT_EQ(np.count(geo.index(2, 1)), 3);
  const int32_t* run = np.order + np.first[size_t(geo.index(2, 1))];
  EXPECT_EQ(std::vector<int32_t>(run, run + 3), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(np.count(geo.index(4, 1)), 0);
}

TEST(IpgridTest, ArgumentErrorsLeaveTheGridUnchanged) {
  Points p;
  p.add(1, 1, 5);
  struct Case {
    int32_t nx, ny, idim, jdim;
    float power;
    int32_t status;
  } cases[] = {
      {4, 4, 4, 4, 0, 43}, {4, 4, 4, 4, -1, 43}, {4, 4, 4, 4, NAN, 43}, {4, 4, 1, 4, 2, 42},
      {4, 4, 4, 1, 2, 42}, {5, 4, 4, 4, 2, 42},  {4, 5, 4, 4, 2, 42},   {1, 4, 4, 4, 2, 42},
      {4, 1, 4, 4, 2, 42}, {2, 2, 1, 4, 0, 42},  // the dimensions are checked first
      {4, 4, 4, 4, 2, 0},
  };
  for (const Case& k : cases) {
    Grid g(k.nx, k.ny, std::max(k.idim, 5), std::max(k.jdim, 5));
    g.idim = k.idim, g.jdim = k.jdim;
    std::fill(g.z.begin(), g.z.end(), 0.0f);
    EXPECT_EQ(ipgrid(g, p, k.power, 3), k.status) << k.nx << k.ny << k.idim << k.jdim << k.power;
    if (k.status != 0) {
      EXPECT_TRUE(std::all_of(g.z.begin(), g.z.end(), [](float v) { return v == 0; }));
    }
  }
}

TEST(IpgridTest, PointsOnANodeSetItToTheirMean) {
  Grid g(5, 5);
  Points p;
  p.add(2, 2, 4);  // two on node (3, 3)
  p.add(2, 2, 8);
  p.add(2.4f, 1.9f, 100);  // nearer node (3, 3) but not on it
  p.add(0, 4, -3);         // alone on node (1, 5)
  ASSERT_EQ(ipgrid(g, p, 2, 3), 0);
  EXPECT_FLOAT_EQ(g.at(3, 3), 6);
  EXPECT_FLOAT_EQ(g.at(1, 5), -3);
  // A node between points: the inverse-square mean of those in its square.
  const float d[] = {1, 1, 0.4f * 0.4f + 0.9f * 0.9f};  // squared distances from (3, 2)
  const float expect = (4 / d[0] + 8 / d[1] + 100 / d[2]) / (2 / d[0] + 1 / d[2]);
  EXPECT_NEAR(g.at(3, 2), expect, 1e-4f * expect);
  // Power 1 weighs by the distance itself.
  Grid h(5, 5);
  ipgrid(h, p, 1, 3);
  const float e1 = (12 / 1.0f + 100 / std::sqrt(d[2])) / (2 + 1 / std::sqrt(d[2]));
  EXPECT_NEAR(h.at(3, 2), e1, 1e-4f * e1);
}

TEST(IpgridTest, OneRingUsesTheNodesOwnPointsOnly) {
  Grid g(4, 3);
  Points p;
  p.add(1.2f, 1, 7);
  p.add(0.8f, 1, 9);                             // both on node (2, 2)
  p.add(3, 0, 2);                                // node (4, 1)
  for (int32_t nring : {1, 0, -5, INT32_MIN}) {  // below 1: the node alone as well
    std::fill(g.z.begin(), g.z.end(), 0.0f);
    ASSERT_EQ(ipgrid(g, p, 2, nring), 0);
    for (int32_t j = 1; j <= 3; ++j)
      for (int32_t i = 1; i <= 4; ++i) {
        if ((i == 2 && j == 2) || (i == 4 && j == 1)) continue;
        EXPECT_EQ(g.at(i, j), kMiss) << i << "," << j;
      }
    EXPECT_FLOAT_EQ(g.at(2, 2), 8);  // equal distances
    EXPECT_FLOAT_EQ(g.at(4, 1), 2);
  }
  // Two rings reach the neighbours, not the nodes two away.
  std::fill(g.z.begin(), g.z.end(), 0.0f);
  ipgrid(g, p, 2, 2);
  EXPECT_NE(g.at(1, 1), kMiss);
  EXPECT_EQ(g.at(4, 3), kMiss);
  // A huge ring count is bounded by the grid: every node finds every point.
  std::fill(g.z.begin(), g.z.end(), 0.0f);
  ipgrid(g, p, 2, 2000000000);
  for (float v : g.z) EXPECT_TRUE(v >= 2 && v <= 9) << v;
}

TEST(IpgridTest, LeftOutNodesStayAndTakeNoPoints) {
  Grid g(3, 3, 4, 4, -1);  // the spare row and column are not touched
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = 1; i <= 3; ++i) g.at(i, j) = 0;
  g.at(2, 2) = kMiss;
  g.at(3, 3) = 1.1e35f;
  g.at(1, 1) = 5.5f;  // any other value is computed like 0.0
  Points p;
  p.add(1, 1, 50);  // on the left-out node: ignored
  p.add(0, 0, 1);
  p.add(2, 0, 3);
  p.add(NAN, 0, 9);  // ignored: not finite
  p.add(0, 2, INFINITY);
  p.add(1, 0, kMiss);  // a marker value is no value
  ASSERT_EQ(ipgrid(g, p, 2, 3), 0);
  EXPECT_EQ(g.at(2, 2), kMiss);
  EXPECT_EQ(g.at(3, 3), 1.1e35f);
  EXPECT_FLOAT_EQ(g.at(1, 1), 1);
  EXPECT_FLOAT_EQ(g.at(3, 1), 3);
  EXPECT_FLOAT_EQ(g.at(2, 1), 2);  // halfway between 1 and 3
  EXPECT_FLOAT_EQ(g.at(1, 3), (1 / 4.0f + 3 / 8.0f) / (1 / 4.0f + 1 / 8.0f));
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(g.z[size_t(4 * k + 3)], -1);  // row 4
    EXPECT_EQ(g.z[size_t(12 + k)], -1);     // column 4
  }
}

TEST(IpgridTest, NoUsablePointOrGridLeavesEveryNodeMissing) {
  Points p;
  p.add(1, 1, 2);
  for (float xmax : {0.0f, NAN, INFINITY}) {  // no spacing, or none to use
    Grid g(3, 3);
    std::vector<int32_t> next(1), list(1);
    int32_t ierr = -1;
    IPGRID(g.z.data(), 3, 3, 3, 3, 0, 0, xmax, 2, p.x.data(), p.y.data(), p.v.data(), 1, 2, 3,
           g.zw.data(), next.data(), list.data(), &ierr);
    EXPECT_EQ(ierr, 0);
    for (float v : g.z) EXPECT_EQ(v, kMiss) << xmax;
  }
  Grid g(3, 3);
  ASSERT_EQ(ipgrid(g, Points{}, 2, 3), 0);
  for (float v : g.z) EXPECT_EQ(v, kMiss);
}

TEST(IpgridTest, WeightsThatOverflowStillGiveTheMean) {
  // Kilometre coordinates and power 200: every d^power overflows a double.
  Grid g(3, 2);
  std::vector<int32_t> next(2), list(2);
  Points p;
  p.add(0, 0, 10);
  p.add(3000, 0, 20);
  int32_t ierr = -1;
  IPGRID(g.z.data(), 3, 2, 3, 2, 0, -3000, 3000, 3000, p.x.data(), p.y.data(), p.v.data(), 2, 200,
         3, g.zw.data(), next.data(), list.data(), &ierr);
  ASSERT_EQ(ierr, 0);
  // Node (1, 2) at (0, 3000) lies nearer the first point: its weight wins.
  EXPECT_FLOAT_EQ(g.at(1, 2), 10);
  EXPECT_FLOAT_EQ(g.at(3, 2), 20);
  for (float v : g.z) EXPECT_TRUE(v >= 10 && v <= 20) << v;
}

// The plane 2 + 0.5 x - 0.25 y at scattered points.
float plane(float x, float y) {
  return 2 + 0.5f * x - 0.25f * y;
}

Points scattered(int32_t n, float w, float h, unsigned seed) {
  Points p;
  for (int32_t k = 0; k < n; ++k) {
    seed = seed * 1103515245u + 12345u;
    const float x = float((seed >> 8) % 10000) / 9999.0f * w;
    seed = seed * 1103515245u + 12345u;
    const float y = float((seed >> 8) % 10000) / 9999.0f * h;
    p.add(x, y, plane(x, y));
  }
  return p;
}

TEST(BsplineTest, AMembraneReproducesAPlaneWithinTheDataRange) {
  // Data on the rim and at every other node inside: the membrane between
  // them is the plane.
  Grid g(9, 9);
  Points p;
  for (int32_t j = 0; j < 9; ++j)
    for (int32_t i = 0; i < 9; ++i)
      if (i == 0 || j == 0 || i == 8 || j == 8 || (i % 2 == 0 && j % 2 == 0))
        p.add(float(i), float(j), plane(float(i), float(j)));
  bspline(g, p, 0, 5);
  for (int32_t j = 1; j <= 9; ++j)
    for (int32_t i = 1; i <= 9; ++i)
      EXPECT_NEAR(g.at(i, j), plane(float(i - 1), float(j - 1)), 1e-3f) << i << "," << j;

  // Scattered points off their nodes, with the corners: the corrections
  // put the surface through the points, and it stays between the data's
  // extremes. Near the rim, beyond the outer points, a membrane levels
  // off (its slope across a free edge tends to 0).
  Grid s(21, 17);
  Points q = scattered(150, 20, 16, 7);
  for (float cx : {0.0f, 20.0f})
    for (float cy : {0.0f, 16.0f}) q.add(cx, cy, plane(cx, cy));
  bspline(s, q, 0, 20);
  const auto [lo, hi] = std::minmax_element(q.v.begin(), q.v.end());
  double inner = 0, rim = 0;
  for (int32_t j = 1; j <= 17; ++j)
    for (int32_t i = 1; i <= 21; ++i) {
      const float z = s.at(i, j);
      EXPECT_GE(z, *lo - 1e-3f);
      EXPECT_LE(z, *hi + 1e-3f);
      const double e = std::abs(z - plane(float(i - 1), float(j - 1)));
      double& worst = i > 3 && j > 3 && i < 19 && j < 15 ? inner : rim;
      worst = std::max(worst, e);
    }
  EXPECT_LT(inner, 0.05);  // data range 14
  EXPECT_LT(rim, 1.0);
}

TEST(BsplineTest, TensionStiffensTheSurfaceBetweenData) {
  // One row of data rising then falling: a membrane goes straight between
  // the data nodes, a stiff surface curves through them; far from the data
  // both level off.
  auto row = [](float tens) {
    Grid g(13, 3);
    Points p;
    const float xs[] = {2, 4, 8, 10}, vs[] = {0, 2, 2, 0};
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 3; ++j) p.add(xs[k], float(j), vs[k]);
    bspline(g, p, tens, 12);
    std::vector<float> r;
    for (int32_t i = 1; i <= 13; ++i) r.push_back(g.at(i, 2));
    return r;
  };
  const std::vector<float> soft = row(0), stiff = row(50);
  EXPECT_NEAR(soft[6], 2, 1e-3f);  // flat between equal data
  EXPECT_GT(stiff[6], 2.2f);       // the plate bulges over them
  EXPECT_NEAR(soft[3], 1, 1e-2f);  // straight up between 0 and 2
  EXPECT_NEAR(soft[0], 0, 1e-3f);  // membrane: flat beyond the data
  EXPECT_LT(stiff[0], -0.3f);      // plate: carries on down
}

TEST(BsplineTest, TheSurfaceReachesNfillNodesFromTheData) {
  Grid g(12, 5);
  g.at(1, 1) = kMiss;
  g.at(3, 1) = 1.1e35f;  // within reach, but left out
  Points p;
  p.add(2, 2, 4);   // node (3, 3)
  p.add(3, 2, 6);   // node (4, 3)
  p.add(20, 2, 9);  // off the grid
  bspline(g, p, 0.5f, 2);
  for (int32_t j = 1; j <= 5; ++j)
    for (int32_t i = 1; i <= 12; ++i) {
      const int32_t steps =
          std::min(std::abs(i - 3) + std::abs(j - 3), std::abs(i - 4) + std::abs(j - 3));
      if ((i == 1 || i == 3) && j == 1) continue;
      if (steps <= 2)
        EXPECT_LT(g.at(i, j), 9e34f) << i << "," << j;
      else
        EXPECT_EQ(g.at(i, j), kMiss) << i << "," << j;
    }
  EXPECT_EQ(g.at(1, 1), kMiss);
  EXPECT_EQ(g.at(3, 1), 1.1e35f);  // left out: as it was
}

TEST(BsplineTest, WithNoFreeNodeTheDataNodesKeepTheirValues) {
  Points p;
  p.add(1, 1, 3);
  p.add(1.2f, 0.9f, 5);
  p.add(3, 2, -1);
  for (int32_t nfill : {0, -4}) {
    Grid g(4, 3);
    bspline(g, p, 1, nfill);
    EXPECT_FLOAT_EQ(g.at(2, 2), 4);
    EXPECT_FLOAT_EQ(g.at(4, 3), -1);
    EXPECT_EQ(g.at(1, 1), kMiss);
  }
}

TEST(BsplineTest, ConstantDataGiveThatConstant) {
  Grid g(6, 6);
  Points p;
  p.add(1.3f, 2.2f, 7.5f);
  p.add(4, 4, 7.5f);
  bspline(g, p, 2, 10);
  for (float v : g.z) EXPECT_FLOAT_EQ(v, 7.5f);
}

TEST(BsplineTest, WrongArgumentsLeaveTheGridAsItWas) {
  Points p;
  p.add(1, 1, 3);
  p.add(2, 2, 5);
  struct Case {
    int32_t nx, ny, idim, jdim;
  } cases[] = {{2, 5, 5, 5}, {5, 2, 5, 5}, {6, 5, 5, 5}, {5, 6, 5, 5}};
  for (const Case& k : cases) {
    Grid g(5, 5);
    g.nx = k.nx, g.ny = k.ny, g.idim = k.idim, g.jdim = k.jdim;
    bspline(g, p, 0, 3);
    EXPECT_TRUE(std::all_of(g.z.begin(), g.z.end(), [](float v) { return v == 0; }));
  }
  // A tension below 0, or not a number, is a membrane.
  Grid membrane(6, 6), negative(6, 6), nan(6, 6);
  bspline(membrane, p, 0, 3);
  bspline(negative, p, -0.3f, 3);
  bspline(nan, p, NAN, 3);
  EXPECT_EQ(negative.z, membrane.z);
  EXPECT_EQ(nan.z, membrane.z);
  for (float v : membrane.z) EXPECT_TRUE(std::isfinite(v));
}

TEST(BsplineTest, UnusablePointsAndPresetNodesChangeNothing) {
  const Points good = scattered(40, 10, 8, 3);
  Grid plain(11, 9);
  bspline(plain, good, 1, 10);
  // Points that cannot be used, among the good ones; a preset value where
  // 0.0 belongs.
  Points mixed = good;
  mixed.add(NAN, 2, 1);
  mixed.add(3, INFINITY, 1);
  mixed.add(4, 4, NAN);
  mixed.add(5, 5, -INFINITY);
  mixed.add(6, 6, 1e35f);
  mixed.add(-40, 3, 2);
  Grid other(11, 9);
  other.at(5, 5) = 123;
  other.at(2, 7) = -4;
  bspline(other, mixed, 1, 10);
  EXPECT_EQ(other.z, plain.z);
}

TEST(GsmoothTest, MissingNodesAndTheirNeighboursStay) {
  Grid g(5, 5, 6, 5, kMiss);
  // An island node with only missing neighbours; a corner; a row of data.
  g.at(3, 3) = 4;
  g.at(1, 1) = 9;
  g.at(1, 5) = 2, g.at(2, 5) = 6, g.at(3, 5) = 2;
  const std::vector<float> before = g.z;
  GSMOOTH(g.z.data(), 6, 5, 5, 5, 7);
  for (size_t k = 0; k < g.z.size(); ++k)
    if (before[k] == kMiss) {
      EXPECT_EQ(g.z[k], kMiss) << k;
    }
  EXPECT_EQ(g.at(3, 3), 4);
  EXPECT_EQ(g.at(1, 1), 9);
  EXPECT_LT(g.at(2, 5), 6);  // smoothed along the row
  EXPECT_EQ(g.at(1, 5), 2);  // the row's end: no pair either way
}

TEST(GsmoothTest, ASpikeSpreadsAndSinks) {
  Grid g(7, 7);
  g.at(4, 4) = 16;
  // One pass from (1, 1): the spike drops by a quarter of itself, and the
  // nodes after it see its new value.
  GSMOOTH(g.z.data(), 7, 7, 7, 7, 1);
  EXPECT_FLOAT_EQ(g.at(4, 4), 16 - 0.0625f * 64 + 0.0625f * (1 + 1));
  EXPECT_FLOAT_EQ(g.at(4, 3), 1);  // visited before the spike
  // after it, beside (3, 5), which has had a sixteenth of (3, 4)
  EXPECT_FLOAT_EQ(g.at(4, 5), 0.0625f * (0.0625f + 12.125f));
  // More passes: lower still, symmetric about the spike, nothing lost to
  // a direction in particular.
  GSMOOTH(g.z.data(), 7, 7, 7, 7, 9);
  EXPECT_LT(g.at(4, 4), 5);
  EXPECT_NEAR(g.at(3, 4), g.at(5, 4), 0.05f);
  EXPECT_NEAR(g.at(4, 3), g.at(4, 5), 0.05f);
}

TEST(GsmoothTest, NothingIsDoneForNoPassesOrInconsistentSizes) {
  struct Case {
    int32_t idim, jdim, nx, ny, npass;
  } cases[] = {
      {5, 5, 5, 5, 0}, {5, 5, 5, 5, -3}, {4, 5, 5, 5, 2}, {5, 4, 5, 5, 2}, {5, 5, 0, 5, 2}};
  for (const Case& k : cases) {
    Grid g(5, 5);
    g.at(3, 3) = 8;
    const std::vector<float> before = g.z;
    GSMOOTH(g.z.data(), k.idim, k.jdim, k.nx, k.ny, k.npass);
    EXPECT_EQ(g.z, before);
  }
  // A flat grid is done after one pass, however many are asked for.
  Grid flat(3, 3, 3, 3, 2);
  GSMOOTH(flat.z.data(), 3, 3, 3, 3, 2000000000);
  for (float v : flat.z) EXPECT_EQ(v, 2);
}

TEST(BsplineTest, FiniteDataGiveFiniteNodesOrTheMarker) {
  // Stiff surfaces over data near the ends of the float range.
  const struct {
    float tens, lo, hi;
  } cases[] = {
      {1e6f, -1e33f, 1e33f}, {1e6f, -3e38f, 3e38f}, {0, -3e38f, 3e38f}, {50, 1e37f, 2e38f}};
  for (const auto& c : cases) {
    Points p;
    for (int32_t k = 0; k < 6; ++k)
      p.add(float(k % 3) * 3 + 0.5f, float(k / 3) * 5 + 1, k % 2 ? c.hi : c.lo);
    Grid g(9, 9);
    bspline(g, p, c.tens, 10);
    for (float v : g.z) EXPECT_TRUE(std::isfinite(v)) << v << " tens " << c.tens;
  }
}

TEST(GsmoothTest, FiniteGridsStayFinite) {
  // Second differences that pass the largest float, beside the marker
  // threshold or between the extremes.
  const struct {
    float a, b;
  } cases[] = {{-3e38f, 9e34f}, {-3.4e38f, 3.4e38f}, {5e34f, -3e38f}, {3e38f, -2e38f}};
  for (const auto& c : cases) {
    Grid g(5, 5);
    for (int32_t j = 1; j <= 5; ++j)
      for (int32_t i = 1; i <= 5; ++i) g.at(i, j) = (i + j) % 2 ? c.a : c.b;
    GSMOOTH(g.z.data(), 5, 5, 5, 5, 3);
    for (float v : g.z)
      EXPECT_TRUE(std::isfinite(v) && v >= std::min(c.a, c.b) && v <= std::max(c.a, c.b)) << v;
  }
}

std::vector<float> noise(int32_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(0, 999);
  std::vector<float> z(size_t(n) * size_t(n));
  for (float& v : z) v = float(d(gen));
  return z;
}

// Whether a pass moved some node by more than a unit in its last place.
bool movedBeyondRounding(const std::vector<float>& before, const std::vector<float>& after) {
  for (size_t k = 0; k < after.size(); ++k) {
    const float a = std::fabs(before[k]);
    if (std::fabs(after[k] - before[k]) > std::nextafter(a, INFINITY) - a) return true;
  }
  return false;
}

TEST(GsmoothTest, AHugePassCountSettlesInAFewPassesPerNodeAcross) {
  for (int32_t n : {40, 120}) {
    std::vector<float> z = noise(n, uint32_t(n));
    const int64_t passes = smoothGrid(WorkGrid{z.data(), n, n, n}, INT32_MAX);
    EXPECT_LE(passes, 40 * n) << n;
    std::vector<float> more = z;
    GSMOOTH(more.data(), n, n, n, n, 1);
    EXPECT_FALSE(movedBeyondRounding(z, more)) << n;
  }
  // The grid the ordinary passes settle to, one at a time.
  const int32_t n = 16;
  std::vector<float> fast = noise(n, 7), slow = fast;
  GSMOOTH(fast.data(), n, n, n, n, INT32_MAX);
  for (int32_t k = 0; k < 1000000; ++k) {
    const std::vector<float> before = slow;
    GSMOOTH(slow.data(), n, n, n, n, 1);
    if (!movedBeyondRounding(before, slow)) break;
  }
  for (size_t k = 0; k < fast.size(); ++k) EXPECT_NEAR(fast[k], slow[k], 0.5f) << k;
}

}  // namespace
}  // namespace zelk::graph::test

namespace zelk::graph::test {
namespace {

void mcgrid(Grid& g, const Points& p, float tens, float tol) {
  MCGRID(g.z.data(), g.idim, g.jdim, g.nx, g.ny, 0, 0, float(g.nx - 1), float(g.ny - 1), p.x.data(),
         p.y.data(), p.v.data(), p.n(), tens, tol);
}

// n points at random places over the square of g, with the values of f.
template <typename F>
Points scatter(const Grid& g, int32_t n, F f, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> ux(0, float(g.nx - 1)), uy(0, float(g.ny - 1));
  Points p;
  for (int32_t k = 0; k < n; ++k) {
    const float x = ux(random), y = uy(random);
    p.add(x, y, float(f(x, y)));
  }
  return p;
}

// The grid each worker count gives, one after the other, the workers reset
// to what the environment says afterwards.
template <typename Run>
std::vector<std::vector<float>> underWorkers(std::initializer_list<int32_t> counts, Run run) {
  std::vector<std::vector<float>> grids;
  for (int32_t n : counts) {
    resetWorkers(n);
    grids.push_back(run());
  }
  resetWorkers();
  return grids;
}

TEST(WorkersTest, GridsAreTheSameOnAnyNumberOfWorkers) {
  // 97 rows: no count here divides them. MCGRID's grid is large enough for
  // its finest level to be shared out.
  auto f = [](double x, double y) { return std::sin(x / 9) * std::cos(y / 13) + x / 50; };
  const auto ip = underWorkers({1, 3, 7, 16}, [&] {
    Grid g(83, 97);
    g.at(5, 5) = kMiss;  // left out: stays
    ipgrid(g, scatter(g, 600, f), 2, 6);
    return g.z;
  });
  // At this tolerance the 366 x 367 level's changes once grew without bound
  // (a mode the data nodes' asks feed) and nodes came back missing.
  const auto mc = underWorkers({1, 3, 7}, [&] {
    Grid g(731, 733);
    mcgrid(g, scatter(g, 100000, f), 100, 5e-5f);
    return g.z;
  });
  for (size_t k = 1; k < ip.size(); ++k) EXPECT_TRUE(ip[k] == ip[0]) << "IPGRID, count " << k;
  for (size_t k = 1; k < mc.size(); ++k) EXPECT_TRUE(mc[k] == mc[0]) << "MCGRID, count " << k;
  EXPECT_EQ(ip[0][size_t(4 * 83 + 4)], kMiss);
  // The same grid, and a grid of the field: every node near it.
  double worst = 0;
  for (int32_t j = 0; j < 733; ++j)
    for (int32_t i = 0; i < 731; ++i) {
      const double d = std::abs(mc[0][size_t(j * 731 + i)] - f(i, j));
      worst = std::isfinite(d) ? std::max(worst, d) : INFINITY;
    }
  EXPECT_LT(worst, 0.1);
}

TEST(WorkersTest, BsplineGridsAreTheSameOnAnyNumberOfWorkers) {
  // 229 rows of 901 nodes: wide enough for seven bands, which neither 3 nor
  // 7 divides, in chunks the last of which is short. Few points and a short
  // fill leave holes, so edge nodes and unreached ones are swept too; huge
  // values take the sweep into double.
  struct Case {
    float tens, scale;
  };
  for (const Case c : {Case{0, 1}, Case{50, 1e33f}}) {
    auto f = [&](double x, double y) {
      return c.scale * float(std::sin(x / 17) * std::cos(y / 23) + x / 300);
    };
    auto grid = [&] {
      Grid g(229, 901);
      g.at(100, 400) = kMiss;  // left out
      bspline(g, scatter(g, 900, f), c.tens, 6);
      return g.z;
    };
    auto grids = underWorkers({1, 3, 7}, grid);
    setenv("ZELK_THREADS", "1", 1);
    resetWorkers();
    grids.push_back(grid());
    unsetenv("ZELK_THREADS");
    resetWorkers();
    const std::vector<float>& one = grids[0];
    EXPECT_EQ(std::count(one.begin(), one.end(), kMiss) > 0, true) << c.tens;
    for (size_t k = 1; k < grids.size(); ++k)
      EXPECT_TRUE(grids[k] == one) << c.tens << ", run " << k;
  }
}

TEST(WorkersTest, APartThatThrowsReachesTheCallerAfterTheOthersStop) {
  resetWorkers(4);
  std::vector<int> done(64, 0);
  EXPECT_THROW(runParts(64,
                        [&](int64_t k) {
                          if (k == 9) throw std::bad_alloc();
                          done[size_t(k)] = 1;
                        }),
               std::bad_alloc);
  EXPECT_EQ(done[9], 0);
  // The workers are whole again for the next job.
  std::vector<int> again(64, 0);
  runParts(64, [&](int64_t k) { again[size_t(k)] = int(k); });
  for (size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k], int(k));
  resetWorkers();
}

// Threads made after earlier jobs (a reset, or a job wanting more) wait for
// the next job rather than taking up one already run.
TEST(WorkersTest, ThreadsMadeAfterEarlierJobsRunOnlyTheirOwn) {
  for (int round = 0; round < 200; ++round) {
    resetWorkers(2 + round % 3);
    std::vector<int> seen(16, 0);
    runParts(16, [&](int64_t k) { seen[size_t(k)] += 1; });
    for (int v : seen) ASSERT_EQ(v, 1) << "round " << round;
  }
  resetWorkers();
}

// Workers roused ahead of a job (made by the rousing, or woken from sleep
// and left watching a while), and a rousing asked for by a part while its
// job runs, leave every part run once.
TEST(WorkersTest, RousedWorkersRunEachPartOnce) {
  for (int round = 0; round < 24; ++round) {
    if (round % 4 == 0) resetWorkers(2 + round % 5);
    if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // asleep
    rouseWorkers();
    if (round % 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // roused
    std::vector<int> seen(16, 0);
    runParts(16, [&](int64_t k) {
      if (k == 3) rouseWorkers();
      seen[size_t(k)] += 1;
    });
    for (int v : seen) ASSERT_EQ(v, 1) << "round " << round;
  }
  resetWorkers();
}

TEST(McgridTest, ConvergesWithinItsTolerance) {
  // A smooth field sampled every few nodes, gridded to the rounding of its
  // values and then to looser tolerances: each grid lies within twice its
  // tolerance (times the data range) of the converged one (the error
  // estimate reads low by up to about 1.5 times: the slowest changes still
  // gain on the rest when a level stops), and the converged one close to
  // the field inside the data.
  auto f = [](double x, double y) { return std::sin(x / 11) + 0.5 * std::cos(y / 7); };
  auto grid = [&](float tol) {
    Grid g(121, 101);
    mcgrid(g, scatter(g, 2500, f), 1000, tol);
    return g;
  };
  Grid converged = grid(1e-9f);
  double inside = 0;
  for (int32_t j = 11; j <= converged.ny - 10; ++j)
    for (int32_t i = 11; i <= converged.nx - 10; ++i)
      inside = std::max(inside, double(std::abs(converged.at(i, j) - f(i - 1, j - 1))));
  EXPECT_LT(inside, 3e-3);
  double range = 0;
  {
    const Points p = scatter(converged, 2500, f);
    range = *std::max_element(p.v.begin(), p.v.end()) - *std::min_element(p.v.begin(), p.v.end());
  }
  for (float tol : {1e-2f, 1e-3f, 1e-4f, 1e-5f}) {
    const Grid g = grid(tol);
    double off = 0;
    for (size_t k = 0; k < g.z.size(); ++k)
      off = std::max(off, double(std::abs(g.z[k] - converged.z[k])));
    EXPECT_LE(off, 2 * tol * range) << tol;
  }
}

TEST(McgridTest, NodesWhosePointsAllLieToOneSideSettle) {
  // The points stop short of the last row and column, so the nodes there
  // hold only points two fifths of a spacing inwards: their asks lean
  // hard on their neighbours. Many points to a node, or few.
  auto f = [](double x, double y) { return std::sin(x / 3) + 0.5 * std::cos(y / 2); };
  for (int32_t n : {20000, 500}) {
    Grid g(17, 17);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(0, 15.62);
    Points p;
    for (int32_t k = 0; k < n; ++k) {
      const double x = u(random), y = u(random);
      p.add(float(x), float(y), float(f(x, y)));
    }
    mcgrid(g, p, 1000, 1e-4f);
    // Every node has a value; those the points reach, close to the field.
    double worst = 0;
    for (int32_t j = 1; j <= g.ny; ++j)
      for (int32_t i = 1; i <= g.nx; ++i) {
        const double d = std::abs(g.at(i, j) - f(i - 1, j - 1));
        if (!std::isfinite(d)) worst = INFINITY;
        if (i < g.nx && j < g.ny) worst = std::max(worst, d);
      }
    EXPECT_LT(worst, 0.1) << n << " points";
  }
}

TEST(McgridTest, APlaneComesBackAsThatPlane) {
  auto plane = [](double x, double y) { return 2 + 0.25 * x - 0.5 * y; };
  Grid g(40, 30);
  mcgrid(g, scatter(g, 60, plane), 1e6f, 1e-6f);
  for (int32_t j = 1; j <= g.ny; ++j)
    for (int32_t i = 1; i <= g.nx; ++i)
      ASSERT_NEAR(g.at(i, j), plane(i - 1, j - 1), 2e-3) << i << " " << j;
}

TEST(McgridTest, RefusalsLeaveTheGridAsItWas) {
  const Points some = [] {
    Points p;
    p.add(1, 1, 1), p.add(3, 2, 2), p.add(2, 4, 3);
    return p;
  }();
  Points none, offGrid, noValue;
  offGrid.add(-9, 1, 1), offGrid.add(1, 90, 1);
  noValue.add(1, 1, NAN), noValue.add(2, 2, 2e35f);
  struct Case {
    const char* what;
    int32_t nx, ny, idim, jdim;
    const Points& p;
    float tens, tol;
  } cases[] = {
      {"nx of 2", 2, 6, 6, 6, some, 1, 1e-3f},
      {"ny of 2", 6, 2, 6, 6, some, 1, 1e-3f},
      {"nx above idim", 7, 6, 6, 6, some, 1, 1e-3f},
      {"ny above jdim", 6, 7, 6, 6, some, 1, 1e-3f},
      {"no points", 6, 6, 6, 6, none, 1, 1e-3f},
      {"points off the grid", 6, 6, 6, 6, offGrid, 1, 1e-3f},
      {"no usable value", 6, 6, 6, 6, noValue, 1, 1e-3f},
      {"tension NaN", 6, 6, 6, 6, some, NAN, 1e-3f},
      {"tension infinite", 6, 6, 6, 6, some, INFINITY, 1e-3f},
      {"tolerance 0", 6, 6, 6, 6, some, 1, 0},
      {"tolerance below 0", 6, 6, 6, 6, some, 1, -1e-3f},
      {"tolerance NaN", 6, 6, 6, 6, some, 1, NAN},
  };
  for (const Case& c : cases) {
    Grid g(c.nx, c.ny, c.idim, c.jdim, 4.5f);
    const std::vector<float> before = g.z;
    MCGRID(g.z.data(), c.idim, c.jdim, c.nx, c.ny, 0, 0, 5, 5, c.p.x.data(), c.p.y.data(),
           c.p.v.data(), c.p.n(), c.tens, c.tol);
    EXPECT_TRUE(g.z == before) << c.what;
  }
  // The same arguments with a usable tension and tolerance do grid.
  Grid g(6, 6, 6, 6, 4.5f);
  MCGRID(g.z.data(), 6, 6, 6, 6, 0, 0, 5, 5, some.x.data(), some.y.data(), some.v.data(), 3, 1,
         1e-3f);
  EXPECT_NE(g.at(3, 3), 4.5f);
}

}  // namespace
}  // namespace zelk::graph::test
