// Post plots, the polygon test and the contour levels.
#include <vector>

#include "fake_plotter.h"
#include "post_levels.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

TEST(LevelsTest, MultiplesOfTheSpacingBelowTheTop) {
  struct Case {
    std::vector<float> grid;
    float cint;
    std::vector<float> levels;
  } cases[] = {
      {{3.2f, 5, 7, 9.7f}, 2, {4, 6, 8}},
      {{-3.7f, 0.5f, 1e35f, 2}, 1, {-4, -3, -2, -1, 0, 1}},
      {{1e35f, 1.1e35f, 1e35f, 1e35f}, 1, {}},  // no valid node
      {{1, 2, 3, 4}, 0, {}},                    // no spacing
  };
  for (const Case& k : cases) {
    float clev[51] = {};
    int32_t n = -7;
    CLEVELS(k.grid.data(), 2, 2, 2, 2, k.cint, clev, &n);
    ASSERT_EQ(n, int32_t(k.levels.size()));
    for (size_t i = 0; i < k.levels.size(); ++i) EXPECT_FLOAT_EQ(clev[i], k.levels[i]);
  }
  // Rows as declared (3, one unused), or packed when fewer than nx are given.
  const float tall[] = {1, 5, 99, 2, 3, 99};
  for (int32_t rows : {3, 0}) {
    float clev[51] = {};
    int32_t n = 0;
    const float packed[] = {1, 5, 2, 3};
    CLEVELS(rows ? tall : packed, rows, 2, 2, 2, 1, clev, &n);
    EXPECT_EQ(n, 4) << rows;
  }
  // A negative spacing never reaches the top: the store's 51 levels.
  float grid[] = {0, 1, 2, 3};
  float clev[51] = {};
  int32_t n = 0;
  CLEVELS(grid, 2, 2, 2, 2, -1, clev, &n);
  EXPECT_EQ(n, 51);
  EXPECT_FLOAT_EQ(clev[50], -50);
}

TEST(PolygonTest, EvenOddAlongTheVerticalLine) {
  const float xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
  struct Case {
    float x, y;
    int32_t inside;
  } cases[] = {{0.5f, 0.5f, 1}, {1.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {0.5f, -0.5f, 0}};
  for (const Case& k : cases) {
    int32_t in = 999;
    IOSIDE(k.x, k.y, xs, ys, 4, &in);
    EXPECT_EQ(in, k.inside) << k.x << " " << k.y;
  }
  // A vertex on the vertical line is one crossing for its two edges.
  const float tx[] = {0, 2, 1}, ty[] = {0, 0, 2};
  std::vector<float> crossings;
  polygonCrossings(1, tx, ty, 3, crossings);
  EXPECT_EQ(crossings.size(), 2u);
  const float dx[] = {0, 1, 2, 1}, dy[] = {1, 0, 1, 2};  // a diamond
  polygonCrossings(1, dx, dy, 4, crossings);
  EXPECT_EQ(crossings.size(), 2u);
  int32_t in = 999;
  IOSIDE(1, 1, dx, dy, 4, &in);
  EXPECT_EQ(in, 1);
  // No vertices: every point inside.
  in = 0;
  IOSIDE(5, 5, dx, dy, 0, &in);
  EXPECT_EQ(in, 1);
}

TEST(PolygonTest, CrossingsAreKeptAtOneLineUntilANewPolygonIsAnnounced) {
  library().reset();
  const float xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1}, far[] = {0, 0, 10, 10};
  int32_t in = 999;
  IOSIDE(0.5f, 0.5f, xs, ys, 4, &in);
  ASSERT_EQ(in, 1);
  in = 0;
  IOSIDE(0.5f, 5, xs, far, 4, &in);  // same x: the unit square's crossings
  EXPECT_EQ(in, 0);
  in = 999;
  IOSIDE(0.5f, 5, xs, far, 4, &in);
  EXPECT_EQ(in, 1);
  // Any number of crossings along one line: a comb of 30 teeth.
  std::vector<float> cx, cy;
  for (int t = 0; t < 30; ++t) {
    cx.insert(cx.end(), {float(t), float(t) + 0.5f});
    cy.insert(cy.end(), {0, float(2 * t + 1)});
  }
  cx.push_back(30), cy.push_back(-1);
  cx.push_back(-1), cy.push_back(-1);
  std::vector<float> crossings;
  polygonCrossings(0.25f, cx.data(), cy.data(), int32_t(cx.size()), crossings);
  EXPECT_EQ(crossings.size(), 2u);
  // A horizontal comb along one vertical line.
  std::vector<float> hx, hy;
  for (int t = 0; t < 30; ++t) {
    hx.insert(hx.end(), {0, 10, 10, 0});
    hy.insert(hy.end(), {float(4 * t), float(4 * t), float(4 * t + 1), float(4 * t + 1)});
  }
  polygonCrossings(5, hx.data(), hy.data(), int32_t(hx.size()), crossings);
  EXPECT_EQ(crossings.size(), 60u);
  library().reset();
}

TEST(LabelFormatTest, FortranDescriptors) {
  struct Case {
    float v;
    const char* format;
    const char* text;
  } cases[] = {
      {3.14159f, "(F8.2)", "3.14"},      {-2.5f, "f6.1", "-2.5"},
      {12345.f, "(F5.1)", "*****"},      {3.14159f, "(E12.4)", "0.3142E+01"},
      {0.00123f, "(E10.2)", "0.12E-02"}, {7.6f, "(I5)", "8"},
      {250, "(G10.3)", "250"},           {1.5f, "nonsense", "1.5"},
      {2, " ( F 6 . 0 ) ", "2."},
  };
  for (const Case& k : cases) EXPECT_EQ(formatLabel(k.v, k.format), k.text) << k.format;
}

using PostTest = GraphTest;

TEST_F(PostTest, LabelsArePulledInsideThePageRectangle) {
  // Data window 0..10 onto the page 0..10; a point near the right edge and
  // one near the bottom.
  const float x[] = {9.9f, 5, 3}, y[] = {5, -0.2f, 4}, v[] = {1.25f, 2.5f, 9.5e34f};
  POST(0, 0, 10, 10, 0, 0, 10, 10, x, y, v, 3, 1, "(F6.2)", 0.2f);
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 4u);  // two markers, two labels; the third point skipped
  EXPECT_EQ(symbols[0].pen, -1);
  EXPECT_FLOAT_EQ(symbols[0].x, 9.9f);
  const Call& right = symbols[1];
  EXPECT_EQ(right.text, "1.25");
  const float w = 4 * 0.2f * FakePlotter::kAdvance;
  EXPECT_NEAR(right.x + w, 10 - 0.08f, 1e-5f);
  EXPECT_NEAR(right.y, 5 + 0.08f, 1e-5f);
  const Call& bottom = symbols[3];
  EXPECT_NEAR(bottom.y, 0.08f, 1e-5f);
  EXPECT_NEAR(bottom.x, 5 - w / 2, 1e-5f);
}

TEST_F(PostTest, WithoutAMarkerTheLabelIsCentredOnThePoint) {
  const float x[] = {5}, y[] = {5}, v[] = {3};
  POST(0, 0, 10, 10, 0, 0, 10, 10, x, y, v, 1, -1, "(I3)", 0.4f);
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_NEAR(symbols[0].y, 5 - 0.2f, 1e-5f);
  EXPECT_NEAR(symbols[0].x, 5 - 0.1f, 1e-5f);
  // No labels with no height; a window of no width draws nothing.
  fake.calls.clear();
  POST(0, 0, 10, 10, 0, 0, 10, 10, x, y, v, 1, 2, "(I3)", 0);
  EXPECT_EQ(fake.of("symbol").size(), 1u);
  fake.calls.clear();
  POST(0, 0, 0, 10, 0, 0, 10, 10, x, y, v, 1, 2, "(I3)", 1);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(PostTest, ThreeDModeIsOffForTheCallAndComesBack) {
  state().mode3d = 1;
  const float x[] = {5}, y[] = {5}, v[] = {3};
  POST(0, 0, 10, 10, 0, 0, 10, 10, x, y, v, 1, 2, "(I3)", 1);
  EXPECT_EQ(state().mode3d, 1);
}

}  // namespace
}  // namespace zelk::graph::test
