// Graph routines whose work stores cannot have the memory they need: the
// failure stays inside the exported routine, which returns 0 and draws
// nothing, and leaves nothing behind that a later call would trust. And the
// work memory a gridding takes.
#include <cmath>
#include <random>
#include <vector>

#include "failing_memory.h"
#include "fake_plotter.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

using zelk::test::LargeAllocationsFail;

class BoundaryTest : public GraphTest {};

// A contour map of a grid whose edge marks (a byte per node) are more than
// memory allows: nothing drawn; with memory again the same call draws.
TEST_F(BoundaryTest, AContourMapWithoutMemoryDrawsNothingAndTheNextOneDraws) {
  constexpr int32_t n = 1100;  // 1.2 MB of marks
  std::vector<float> z(size_t(n) * n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      z[size_t(j) * n + size_t(i)] = float(std::hypot(i - 550, j - 550));
  const float level = 100;
  const int32_t decimals = -2, pen = 101;
  auto contour = [&] {
    return CONTOUR(z.data(), n, n, n, n, 0, 0, 20, 20, &level, &decimals, &pen, 1, 0, 0);
  };
  int32_t result = -1;
  int refused = 0;
  {
    LargeAllocationsFail fail;
    result = contour();
    refused = fail.refused();
  }
  EXPECT_EQ(result, 0);
  EXPECT_GE(refused, 1);
  EXPECT_TRUE(fake.of("plot").empty());
  EXPECT_EQ(contour(), 0);
  EXPECT_GT(fake.of("plot").size(), 100u);
}

// The crossings of a polygon's vertical line are kept for the next call at
// the same x: a call that could not keep them all must not leave a part of
// them to be trusted.
TEST_F(BoundaryTest, APolygonTestWithoutMemoryKeepsNoPartOfItsCrossings) {
  // A saw tooth across x = 0.5 closed by a vertical edge: edge k crosses at
  // y = (k + 0.5) / 1000, 300000 crossings (1.2 MB).
  constexpr int32_t kVertices = 300001;
  std::vector<float> xs(kVertices), ys(kVertices);
  for (int32_t k = 0; k < kVertices; ++k) {
    xs[size_t(k)] = float(k % 2);
    ys[size_t(k)] = float(k) * 1e-3f;
  }
  const float xp = 0.5f, yp = 200;  // above 200000 crossings: outside
  int32_t inside = 999;
  {
    LargeAllocationsFail fail;
    IOSIDE(xp, yp, xs.data(), ys.data(), kVertices, &inside);
  }
  inside = 0;  // the same line again, no new polygon announced
  IOSIDE(xp, yp, xs.data(), ys.data(), kVertices, &inside);
  EXPECT_EQ(inside, 0);
  IOSIDE(xp, 200.001f, xs.data(), ys.data(), kVertices, &inside);
  EXPECT_EQ(inside, 1);
}

// Dense data, a point to four nodes (a data node for about every fifth): the
// work of MCGRID, the caller's grid and points apart, within twelve bytes a
// node.
TEST(WorkMemoryTest, McgridWorksInTwelveBytesANode) {
  constexpr int32_t n = 600, npts = n * n / 4;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> x(npts), y(npts), v(npts), z(size_t(n) * n, 0.0f);
  for (size_t k = 0; k < size_t(npts); ++k) {
    x[k] = unit(random), y[k] = unit(random);
    v[k] = float(std::sin(5 * x[k]) * std::cos(4 * y[k]));
  }
  zelk::test::HeldBytes held;
  MCGRID(z.data(), n, n, n, n, 0, 0, 1, 1, x.data(), y.data(), v.data(), npts, 1000, 1e-4f);
  EXPECT_LE(double(held.most()) / (double(n) * n), 12.0);
  EXPECT_NEAR(z[size_t(n / 2) * n + n / 2], std::sin(2.5) * std::cos(2.0), 1e-3);
}

}  // namespace
}  // namespace zelk::graph::test
