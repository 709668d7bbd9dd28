// The 3-D view: its fit onto the page, the x/y mapping and scales, the
// horizon test of LINE3D and CANSEE3D, and the axis in 3-D.
#include <cmath>
#include <vector>

#include "axis3d.h"
#include "drawing.h"
#include "fake_plotter.h"
#include "view3d.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

using View3dTest = GraphTest;

Point projected(float x, float y, float z) {
  Point p;
  PROJECT3D(x, y, z, &p.x, &p.y);
  return p;
}

TEST_F(View3dTest, TheBoxFillsThePageRectangle) {
  WINDOW3D(0, 0, 0, 0, 0, 39, 0, 0, 2, 2, 12, 12);
  for (float y : {-5.0f, 1.0f, 20.0f, 40.0f}) {
    Point low = projected(1, y, 0), high = projected(40, y, 39);
    EXPECT_FLOAT_EQ(low.x, 2);
    EXPECT_FLOAT_EQ(low.y, 2);
    EXPECT_FLOAT_EQ(high.x, 12);
    EXPECT_FLOAT_EQ(high.y, 12);
  }
  EXPECT_EQ(library().surface.raster.columns, 260);
  EXPECT_EQ(library().surface.raster.rows, 260);
}

TEST_F(View3dTest, EqualOrMissingHeightsGiveThePlainView) {
  for (float zmax : {5.0f, 1e35f}) {
    WINDOW3D(0, 0, 5, 0, 0, zmax, 0, 0, 2, 2, 12, 12);
    Point p = projected(3, 7, 4);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4);
  }
  // Neither heights nor the raster's drawing flag were left unset.
  EXPECT_TRUE(library().surface.raster.enabled);
}

TEST_F(View3dTest, BeforeAnyViewThePlainViewProjects) {
  Point p = projected(3, 7, 4);
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 4);
}

TEST_F(View3dTest, ScaleMapsTheDataBoxOntoTheFittedBox) {
  const float xmin = -3, xmax = 5, ymin = 10, ymax = 30, zmin = -1, zmax = 2;
  WINDOW3D(xmin, ymin, zmin, xmax, ymax, zmax, 30, 25, 1, 1, 9, 7);
  POS3D(1, 1e35f);
  EXPECT_FLOAT_EQ(library().heights.current, zmin);
  SCALE3D(xmin, (xmax - xmin) / 39, ymin, (ymax - ymin) / 39);
  for (float x : {xmin, xmax})
    for (float y : {ymin, ymax})
      for (float z : {zmin, zmax}) {
        Point data = projected(x, y, z);
        Point grid = projected(x == xmin ? 1.0f : 40.0f, y == ymin ? 1.0f : 40.0f, z);
        // The grid corner read through the identity mapping.
        POS3D(0, 0);
        Point expected = projected(x == xmin ? 1.0f : 40.0f, y == ymin ? 1.0f : 40.0f, z);
        SCALE3D(xmin, (xmax - xmin) / 39, ymin, (ymax - ymin) / 39);
        EXPECT_NEAR(data.x, expected.x, 1e-4f);
        EXPECT_NEAR(data.y, expected.y, 1e-4f);
        EXPECT_FALSE(grid.x == expected.x && grid.y == expected.y);
        EXPECT_GE(expected.x, 1 - 1e-4f);
        EXPECT_LE(expected.x, 9 + 1e-4f);
        EXPECT_GE(expected.y, 1 - 1e-4f);
        EXPECT_LE(expected.y, 7 + 1e-4f);
      }
  // The scales: data units per plot unit along x, measured at the height.
  EXPECT_GT(state().scale3dX, 0);
  EXPECT_GT(library().view3d.scaleZ, 0);
  Point a = projected(0, ymin, zmin), b = projected(1, ymin, zmin);
  EXPECT_NEAR(state().scale3dX, 1 / std::hypot(b.x - a.x, b.y - a.y), 1e-4f);
}

TEST_F(View3dTest, AZeroStepChangesNothing) {
  WINDOW3D(0, 0, 0, 0, 0, 39, 30, 25, 1, 1, 9, 7);
  SCALE3D(0, 2, 0, 2);
  const View3d before = library().view3d.view;
  const float s1 = state().scale3dX;
  SCALE3D(5, 0, 5, 1);
  SCALE3D(5, 1, 5, 1e-37f);
  EXPECT_EQ(library().view3d.view.xFactor, before.xFactor);
  EXPECT_EQ(library().view3d.view.xOffset, before.xOffset);
  EXPECT_EQ(library().view3d.view.yFactor, before.yFactor);
  EXPECT_EQ(state().scale3dX, s1);
  // Mode 0 undoes the mapping; a negative mode changes nothing.
  POS3D(1, 3);
  POS3D(-1, 7);
  EXPECT_EQ(state().mode3d, 1);
  EXPECT_FLOAT_EQ(library().heights.current, 3);
  POS3D(0, 0);
  EXPECT_EQ(state().mode3d, 0);
  EXPECT_EQ(library().view3d.view.xFactor, 1);
  EXPECT_EQ(library().view3d.view.xOffset, 0);
  POS3D(2, 9);
  EXPECT_EQ(state().mode3d, 2);
  EXPECT_FLOAT_EQ(library().heights.current, 3);
}

TEST_F(View3dTest, ThePassThroughPlotterProjectsAtTheCurrentHeight) {
  WINDOW3D(0, 0, 0, 0, 0, 39, 30, 25, 1, 1, 9, 7);
  POS3D(1, 12);
  passThroughPlot(5, 6, 3, 0);
  passThroughPlot(8, 9, 2, 0);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 2u);
  Point a = projected(5, 6, 12), b = projected(8, 9, 12);
  EXPECT_FLOAT_EQ(plots[0].x, a.x);
  EXPECT_FLOAT_EQ(plots[0].y, a.y);
  EXPECT_FLOAT_EQ(plots[1].x, b.x);
  EXPECT_FLOAT_EQ(plots[1].y, b.y);
}

// A view that passes page points through: 26 raster cells per plot unit
// from the page origin (0, 0), 52 columns and rows.
class HorizonTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    WINDOW3D(0, 0, 0, 0, 0, 0, 0, 90, 0, 0, 2, 2);
    hor.assign(2 * 52, 0);
    for (int c = 1; c <= 52; ++c) hor[size_t(2 * c - 1)] = -1;
  }
  // The page point of raster point (c, r).
  static float at(int c) { return float(c) / 26; }
  std::vector<int32_t> hor;
};

TEST_F(HorizonTest, CanSeeAnswersForEachPlace) {
  for (int c = 5; c <= 8; ++c) hor[size_t(2 * c - 2)] = 20, hor[size_t(2 * c - 1)] = 10;
  struct Case {
    float x, y, z;
    int32_t see;
  } cases[] = {
      {at(6), at(21), 0, 1},      {at(6), at(20), 0, 1}, {at(6), at(15), 0, 0},
      {at(6), at(10), 0, -1},     {at(6), at(3), 0, -1}, {-0.5f, at(15), 0, -2},
      {at(6), at(15), 1e35f, -2}, {at(6), 3.0f, 0, -2},
  };
  for (const Case& k : cases) {
    int32_t see = 99, colour = 99;
    CANSEE3D(k.x, k.y, k.z, hor.data(), &see, &colour);
    EXPECT_EQ(see, k.see) << k.x << " " << k.y;
    EXPECT_EQ(colour, k.see == -2 ? -2 : -1);
  }
  // With a level table the pen of the highest level at or below the height.
  library().surface.levelCount = 2;
  library().surface.levels[0] = 0.5f, library().surface.levelPens[0] = 4;
  library().surface.levels[1] = 2, library().surface.levelPens[1] = 7;
  int32_t see = 0, colour = 0;
  CANSEE3D(at(6), at(15), 3, hor.data(), &see, &colour);
  EXPECT_EQ(colour, 7);
  CANSEE3D(at(6), at(15), 1, hor.data(), &see, &colour);
  EXPECT_EQ(colour, 4);
  CANSEE3D(at(6), at(15), 0, hor.data(), &see, &colour);
  EXPECT_EQ(colour, -1000);
}

TEST_F(HorizonTest, ALineIsHiddenBehindTheHorizonsAndLeavesThemAlone) {
  for (int c = 5; c <= 8; ++c) hor[size_t(2 * c - 2)] = 50, hor[size_t(2 * c - 1)] = 0;
  const std::vector<int32_t> before = hor;
  std::vector<Call> first;
  for (int round = 0; round < 2; ++round) {
    fake.calls.clear();
    LINE3D(at(1), at(20), 0, at(12), at(20), 0, hor.data(), 0);
    std::vector<Call> plots = fake.of("plot");
    ASSERT_EQ(plots.size(), 4u);
    const float xs[] = {at(1), at(4), at(9), at(12)};
    const int32_t pens[] = {3, 2, 3, 2};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(plots[i].x, xs[i], 1e-6f) << i;
      EXPECT_NEAR(plots[i].y, at(20), 1e-6f);
      EXPECT_EQ(plots[i].pen, pens[i]);
    }
    if (round == 1) {
      ASSERT_EQ(first.size(), plots.size());
      for (size_t i = 0; i < plots.size(); ++i) EXPECT_EQ(first[i].x, plots[i].x);
    }
    first = plots;
    EXPECT_EQ(hor, before);
  }
}

TEST_F(HorizonTest, ALineBehindARidgeEndsOnItsOutline) {
  // Columns 5 on are covered up to row 30: a line falling from row 40 to
  // row 20 goes behind at the outline and is drawn there, not short of it.
  for (int c = 5; c <= 52; ++c) hor[size_t(2 * c - 2)] = 30, hor[size_t(2 * c - 1)] = 0;
  LINE3D(at(1), at(40), 0, at(11), at(20), 0, hor.data(), 0);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_NEAR(plots[1].x, at(7), 1e-6f);
  EXPECT_NEAR(plots[1].y, at(30), 1e-6f);
  EXPECT_EQ(plots[1].pen, 2);
}

TEST_F(HorizonTest, LevelPensColourTheLineByItsHeight) {
  // Below 2 nothing is drawn, from 2 pen 3, from 6 pen 6: a line rising
  // from 0 to 10 over 10 columns.
  library().surface.levelCount = 2;
  library().surface.levels[0] = 2, library().surface.levelPens[0] = 3;
  library().surface.levels[1] = 6, library().surface.levelPens[1] = 6;
  LINE3D(at(1), at(20), 0, at(11), at(20), 10, hor.data(), 0);
  std::vector<Call> pens = fake.of("newpen");
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].pen, 3);
  EXPECT_EQ(pens[1].pen, 6);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 4u);
  // Each step's pen draws the piece that ends at it: z = 2 at column 3, 6
  // at column 7.
  const float xs[] = {at(2), at(6), at(6), at(11)};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(plots[i].x, xs[i], 1e-6f) << i;
}

TEST_F(HorizonTest, NothingIsDrawnWithoutAHeightOrARaster) {
  LINE3D(at(1), at(20), 1e35f, at(12), at(20), 0, hor.data(), 0);
  library().surface.raster.columns = 0;
  LINE3D(at(1), at(20), 0, at(12), at(20), 0, hor.data(), 0);
  EXPECT_TRUE(fake.of("plot").empty());
}

TEST(AxisAngles, RightAnglesAreExact) {
  struct Case {
    float degrees, s, c;
  } cases[] = {{90.00001f, 1, 0},  {-270, 1, 0}, {180, 0, -1},
               {359.99999f, 0, 1}, {450, 1, 0},  {-90, -1, 0}};
  for (const Case& k : cases) {
    SinCos sc = exactAngle(k.degrees);
    EXPECT_EQ(sc.s, k.s) << k.degrees;
    EXPECT_EQ(sc.c, k.c) << k.degrees;
  }
  SinCos thirty = exactAngle(30);
  EXPECT_NEAR(thirty.s, 0.5f, 1e-6f);
}

class Axis3dTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    WINDOW3D(0, 0, 0, 10, 10, 5, 30, 25, 2, 2, 12, 10);
    POS3D(1, 0);
    SCALE3D(0, 10.0f / 39, 0, 10.0f / 39);
  }
};

TEST_F(Axis3dTest, AVerticalAxisRunsAlongZ) {
  TEXTANG3D(0, 90);
  AXIS3D(0, 0, 0, "Z", 1, 5, 0, 0, 1, 1);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_FALSE(plots.empty());
  Point end = projected(0, 0, 5), start = projected(0, 0, 0);
  EXPECT_NEAR(plots.front().x, start.x, 1e-4f);
  EXPECT_NEAR(plots.front().y, start.y, 1e-4f);
  EXPECT_NEAR(plots.back().x, end.x, 1e-3f);
  EXPECT_NEAR(plots.back().y, end.y, 1e-3f);
  // Six ticks, numbers 0 to 5, the title once.
  EXPECT_EQ(fake.of("number").size(), 6u);
  EXPECT_EQ(fake.of("symbol").size(), 1u);
  EXPECT_FLOAT_EQ(library().heights.current, 0);
}

TEST_F(Axis3dTest, TextsSitAtTheirTicksOnThePage) {
  AXIS3D(0, 0, 0, "X", 1, 10, 0, 0, 2, 2);
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 6u);
  for (size_t i = 0; i < numbers.size(); ++i) {
    Point tick = projected(2.0f * float(i), 0, 0);
    EXPECT_LT(std::hypot(numbers[i].x - tick.x, numbers[i].y - tick.y), 1.5f) << i;
  }
  std::vector<Call> plots = fake.of("plot");
  Point end = projected(10, 0, 0);
  EXPECT_NEAR(plots.back().x, end.x, 1e-3f);
  EXPECT_NEAR(plots.back().y, end.y, 1e-3f);
}

TEST_F(Axis3dTest, NoScaleOrNoTickStepStaysBounded) {
  // A vertical axis with no z scale cannot be measured: nothing is drawn.
  library().view3d.scaleZ = 0;
  TEXTANG3D(0, 90);
  AXIS3D(0, 0, 0, "Z", 1, 5, 0, 0, 1, 1);
  EXPECT_TRUE(fake.calls.empty());
  // A tick step of 0 or less gives the origin's tick and number alone.
  TEXTANG3D(0, 0);
  for (float step : {0.0f, -1.0f}) {
    fake.calls.clear();
    AXIS3D(0, 0, 0, "X", 1, 10, 0, 0, 2, step);
    EXPECT_EQ(fake.of("number").size(), 1u);
    EXPECT_EQ(fake.of("plot").size(), 5u);
  }
}

}  // namespace
}  // namespace zelk::graph::test
