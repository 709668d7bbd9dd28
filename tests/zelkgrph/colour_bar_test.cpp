// Colour maps (their pace and ends as the eye sees them, in Oklab) and the
// colour bar read from what was drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "colour_maps.h"
#include "fake_plotter.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace zelk::graph::test {
namespace {

// Straight-line distance over L, a and b together: the inner hypot joins the two colour axes, the
// outer adds lightness. The test below uses it as the size of a colour step.
float distance(Lab p, Lab q) {
  return std::hypot(p.L - q.L, std::hypot(p.a - q.a, p.b - q.b));
}

// One built-in map and what its 17 colours must show; rising is false where both ends have the
// same lightness, since such a map cannot climb throughout.
struct MapCase {
  const char* name;
  float firstL, lastL;  // lightness at the ends
  bool rising;          // lightness climbs all the way
};

TEST(ColourMaps, EvenStepsAndTheirEnds) {
  const MapCase cases[] = {
      {"SEQUENTIAL", 0.28f, 0.92f, true},
      {"DIVERGING", 0.48f, 0.48f, false},
      {"GREYS", 0.25f, 0.98f, true},
  };
  for (const MapCase& c : cases) {
    // Starts at -7, outside 0 to 0xFFFFFF, so an entry COLORMAP leaves unwritten fails the range
    // check below.
    std::vector<int32_t> rgb(17, -7);
    ASSERT_EQ(COLORMAP(c.name, int32_t(std::strlen(c.name)), 17, rgb.data()), 0) << c.name;
    std::vector<Lab> lab;
    for (int32_t v : rgb) {
      ASSERT_TRUE(v >= 0 && v <= 0xFFFFFF) << c.name;
      lab.push_back(oklabOf(v));
    }
    EXPECT_NEAR(lab.front().L, c.firstL, 0.01f) << c.name;
    EXPECT_NEAR(lab.back().L, c.lastL, 0.01f) << c.name;
    float total = 0;
    // Length of the whole path through the colours. 17 colours make 16 steps, so total / 16 is the
    // mean step, and each step may differ from it by a tenth at most.
    for (size_t k = 1; k < lab.size(); ++k) total += distance(lab[k - 1], lab[k]);
    for (size_t k = 1; k < lab.size(); ++k) {
      EXPECT_NEAR(distance(lab[k - 1], lab[k]), total / 16, 0.1f * total / 16) << c.name << k;
      if (c.rising) {
        EXPECT_GT(lab[k].L, lab[k - 1].L) << c.name << k;
      }
    }
  }
  // The diverging map: blue, white in the middle, red.
  std::vector<int32_t> rgb(3);
  // Three colours put the two ends at 0 and 2 and the middle of the map at 1.
  COLORMAP("diverging", 9, 3, rgb.data());
  // In Oklab a negative b leans to blue and a positive a to red; white has L near 1 with a and b
  // both near 0.
  EXPECT_LT(oklabOf(rgb[0]).b, -0.1f);
  EXPECT_GT(oklabOf(rgb[1]).L, 0.96f);
  EXPECT_LT(std::hypot(oklabOf(rgb[1]).a, oklabOf(rgb[1]).b), 0.01f);
  EXPECT_GT(oklabOf(rgb[2]).a, 0.1f);
  // The greys are grey.
  COLORMAP("GREYS", 5, 3, rgb.data());
  // Shifts bind tighter than &, so this compares the low byte with the middle and the high one.
  // The last shift has no mask, so a bit set above the 24 of the colour fails too.
  for (int32_t v : rgb) EXPECT_TRUE((v & 255) == (v >> 8 & 255) && (v & 255) == (v >> 16)) << v;
}

class ColourMapNames : public GraphTest {};

TEST_F(ColourMapNames, AnyCaseAndBlanksUnknownNamesReported) {
  int32_t one[1] = {-7}, two[1] = {-7};
  // The length of 10 counts the blanks on both sides: 2 + 5 + 3.
  EXPECT_EQ(COLORMAP("  Greys   ", 10, 1, one), 0);
  EXPECT_EQ(COLORMAP("greys", ZELK_COUNT_TO_ZERO, 1, two), 0);
  EXPECT_EQ(one[0], two[0]);
  EXPECT_EQ(fake.of("report").size(), 0u);
  // An unknown name, a known one with a letter too many, one cut to GREY by its length of 4, a
  // negative n, no array and no name.
  struct Case {
    const char* name;
    int32_t length, n;
    bool array;
  } refused[] = {{"viridian", 8, 1, true}, {"GREYSX", 6, 1, true}, {"GREYS", 4, 1, true},
                 {"GREYS", 5, -1, true},   {"GREYS", 5, 1, false}, {nullptr, 5, 1, true}};
  for (const Case& c : refused) {
    int32_t rgb[1] = {-7};
    fake.calls.clear();
    EXPECT_EQ(COLORMAP(c.name, c.length, c.n, c.array ? rgb : nullptr), -1) << c.length;
    // A refused call leaves the caller's array as it was.
    EXPECT_EQ(rgb[0], -7);
    EXPECT_EQ(fake.of("report").size(), 1u);
  }
}

class ColourBarTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // Numbers 0.3 high, a title 0.4 high and one decimal: the widths and positions expected below
    // are worked out from these.
    SETAXIS(0.3f, 0.4f, 0.2f, 0.2f, 1);
  }
  std::vector<Call> fills() const { return fake.of("fill"); }
};

// Smallest y, or x when y is false, among the corners. An empty list gives 1e30, which no position
// check accepts.
float lowest(const std::vector<Point>& p, bool y) {
  float v = 1e30f;
  for (const Point& q : p) v = std::min(v, y ? q.y : q.x);
  return v;
}
float highest(const std::vector<Point>& p, bool y) {
  float v = -1e30f;
  for (const Point& q : p) v = std::max(v, y ? q.y : q.x);
  return v;
}

TEST_F(ColourBarTest, AHorizontalBarBelowItsNumbers) {
  const float clev[3] = {-1, 0.5f, 2};
  // Three levels part the bar into four bands, so there is one colour more than levels; -1 leaves
  // its band unfilled.
  const int32_t rgb[4] = {0x0000FF, 0x00FF00, -1, 0xFF0000};
  // Along 8 cm from (2, 3), 0.5 cm wide upwards; numbers and title above.
  COLORBAR(2, 3, "depth", 5, 8, 0.5f, 0, clev, rgb, 3);
  const std::vector<Call> f = fills();
  ASSERT_EQ(f.size(), 3u);  // the third band is outlined only
  // The ends point; cells are 2 cm long.
  EXPECT_EQ(f[0].points.size(), 3u);
  EXPECT_EQ(f[1].points.size(), 4u);
  EXPECT_EQ(f[2].points.size(), 3u);
  // 8 cm over four bands puts them at 2, 4, 6 and 8; the one at 6 has no fill, so the third fill
  // starts at 8.
  const float starts[3] = {2, 4, 8};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(lowest(f[k].points, false), starts[k], 1e-5f) << k;
    EXPECT_NEAR(highest(f[k].points, false), starts[k] + 2, 1e-5f) << k;
    EXPECT_NEAR(lowest(f[k].points, true), 3, 1e-5f) << k;
    EXPECT_NEAR(highest(f[k].points, true), 3.5f, 1e-5f) << k;
  }
  const std::vector<Call> colours = fake.of("fillcolour");
  // One colour for each of the three fills, then a negative one at the end; the unfilled band sets
  // none.
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[0].pen, 0x0000FF);
  EXPECT_EQ(colours[2].pen, 0xFF0000);
  EXPECT_LT(colours[3].pen, 0);
  // Each level's number centred on its cell border, above the bar.
  const std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(numbers[k].value, clev[k]);
    EXPECT_EQ(numbers[k].pen, 1);  // SETAXIS's decimals
    // Text width is characters times height times advance. Text starts at x, so x + w / 2 is its
    // centre, due on the borders at 4, 6 and 8.
    const float w = float(numbers[k].text.size()) * 0.3f * FakePlotter::kAdvance;
    EXPECT_NEAR(numbers[k].x + w / 2, 4 + 2 * float(k), 1e-4f) << k;
    EXPECT_GT(numbers[k].y, 3.5f);
    EXPECT_EQ(numbers[k].height, 0.3f);
  }
  const std::vector<Call> titles = fake.of("symbol");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "depth");
  // The five letters are centred on the middle of the bar, 2 + 8 / 2 = 6.
  EXPECT_NEAR(titles[0].x + 5 * 0.4f * FakePlotter::kAdvance / 2, 6, 1e-4f);
  EXPECT_GT(titles[0].y, numbers[0].y + 0.3f);
  // Every cell outlined, the unfilled one too: 4 moves, and 3 ticks.
  int moves = 0;
  // Pen 3 moves without drawing, so each separate outline or tick counts once.
  for (const Call& c : fake.of("plot")) moves += c.pen == 3;
  EXPECT_EQ(moves, 4 + 3);
}

TEST_F(ColourBarTest, AVerticalBarWithItsNumbersOnTheRight) {
  const float clev[2] = {10, 20};
  const int32_t rgb[3] = {1, 2, 3};
  // Upright, with a count of -1: three bands of 3 cm from y = 2, numbers to the right.
  COLORBAR(15, 2, "m", -1, 9, 0.6f, 1, clev, rgb, 2);
  const std::vector<Call> f = fills();
  ASSERT_EQ(f.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(lowest(f[k].points, false), 15, 1e-5f);
    EXPECT_NEAR(highest(f[k].points, false), 15.6f, 1e-5f);
    EXPECT_NEAR(lowest(f[k].points, true), 2 + 3 * float(k), 1e-5f);
  }
  const std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(numbers[k].angle, 0);  // upright
    EXPECT_GT(numbers[k].x, 15.6f + 0.2f);
    // Half the height of 0.3 added to the foot gives the middle of the number, due on the borders
    // at 5 and 8.
    EXPECT_NEAR(numbers[k].y + 0.15f, 5 + 3 * float(k), 1e-4f);
  }
  const std::vector<Call> titles = fake.of("symbol");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].angle, 90);
  // Read upwards beyond the numbers: its foot is the right edge.
  const float widest = float(numbers[1].text.size()) * 0.3f * FakePlotter::kAdvance;
  // Turned by 90 degrees, the letters reach 0.4 to the left of x, and that edge must clear the end
  // of the numbers.
  EXPECT_GT(titles[0].x - 0.4f, numbers[1].x + widest);
}

TEST_F(ColourBarTest, RefusedArgumentsAreReported) {
  const float clev[1] = {1};
  const int32_t rgb[2] = {1, 2};
  // Each case breaks one argument: length zero, NaN or infinite, a negative width, a negative
  // level count, or missing arrays.
  struct Case {
    float length, width;
    int32_t nlev;
    bool arrays;
  } cases[] = {{0, 1, 1, true},        {5, -1, 1, true}, {NAN, 1, 1, true},
               {INFINITY, 1, 1, true}, {5, 1, -1, true}, {5, 1, 1, false}};
  for (const Case& c : cases) {
    fake.calls.clear();
    COLORBAR(0, 0, "t", 1, c.length, c.width, 0, c.arrays ? clev : nullptr,
             c.arrays ? rgb : nullptr, c.nlev);
    EXPECT_EQ(fake.of("report").size(), 1u) << c.length << " " << c.nlev;
    EXPECT_TRUE(fake.of("fill").empty() && fake.of("plot").empty());
  }
  // No levels: one plain cell.
  fake.calls.clear();
  // With nlev 0 a null clev is accepted, and the single band is a rectangle of four corners
  // without the pointed ends.
  COLORBAR(0, 0, "t", 1, 5, 1, 0, nullptr, rgb, 0);
  ASSERT_EQ(fills().size(), 1u);
  EXPECT_EQ(fills()[0].points.size(), 4u);
}

}  // namespace
}  // namespace zelk::graph::test
