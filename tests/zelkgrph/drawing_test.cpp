// Level pen codes, the pass-through plotter, software dashes and the
// buffered segment plotter.
#include <cmath>

#include "drawing.h"
#include "fake_plotter.h"

namespace zelk::graph::test {
namespace {

constexpr float kDash = 0.0556f, kPeriod = 0.1112f;

using DrawingTest = GraphTest;

TEST_F(DrawingTest, ADashCarriesOnIntoTheNextSegment) {
  // The first segment ends 0.02 into its second dash ...
  dashTo(0.1312f, 0, 2);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 3u);
  EXPECT_NEAR(plots[0].x, kDash, 1e-6f);
  EXPECT_EQ(plots[0].pen, 2);
  EXPECT_NEAR(plots[1].x, kPeriod, 1e-6f);
  EXPECT_EQ(plots[1].pen, 3);
  EXPECT_FLOAT_EQ(plots[2].x, 0.1312f);
  EXPECT_EQ(plots[2].pen, 2);
  EXPECT_NEAR(state().phase, 0.02f, 1e-6f);
  // ... and a zero-length segment keeps the phase ...
  dashTo(0.1312f, 0, 2);
  EXPECT_EQ(fake.of("plot").size(), 3u);
  EXPECT_NEAR(state().phase, 0.02f, 1e-6f);
  // ... so the second segment, turned upwards, continues that dash 0.0356.
  fake.calls.clear();
  dashTo(0.1312f, 1, 2);
  plots = fake.of("plot");
  ASSERT_GE(plots.size(), 3u);
  EXPECT_FLOAT_EQ(plots[0].x, 0.1312f);
  EXPECT_NEAR(plots[0].y, 0.0356f, 1e-6f);
  EXPECT_EQ(plots[0].pen, 2);
  EXPECT_NEAR(plots[1].y, 0.0356f + 0.0556f, 1e-6f);
  EXPECT_EQ(plots[1].pen, 3);
  // The end of the segment is reached with the pen in the state the pattern
  // gives there, and the phase says where the pattern stands.
  const float along = 0.02f + 1.0f;
  const float inPeriod = std::fmod(along, kPeriod);
  EXPECT_NEAR(state().phase, inPeriod, 1e-5f);
  EXPECT_EQ(plots.back().pen, inPeriod < kDash ? 2 : 3);
  EXPECT_FLOAT_EQ(plots.back().y, 1);
}

TEST_F(DrawingTest, ASegmentEndingInAGapLeavesThePenUp) {
  dashTo(0.08f, 0, 2);  // dash to 0.0556, then 0.0244 into the gap
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(plots[1].pen, 3);
  EXPECT_NEAR(state().phase, 0.08f, 1e-6f);
  fake.calls.clear();
  dashTo(0.2f, 0, 2);  // the rest of the gap, then a dash
  plots = fake.of("plot");
  EXPECT_NEAR(plots[0].x, kPeriod, 1e-6f);
  EXPECT_EQ(plots[0].pen, 3);
}

TEST_F(DrawingTest, FarAndNonFinitePointsAreBounded) {
  // Too long to dash (10^31 periods): drawn solid, one line each.
  dashTo(1e30f, 0, 2);
  dashTo(1e30f, 1e30f, 2);
  EXPECT_EQ(fake.of("plot").size(), 2u);
  fake.calls.clear();
  fake.penX = fake.penY = 0;
  dashTo(INFINITY, 0, 2);
  dashTo(NAN, 1, 2);
  EXPECT_TRUE(fake.calls.empty());
  // A segment just within the bound is still dashed.
  const float length = float(kMaxDashPeriods) * kPeriod * 0.9f;
  dashTo(length, 0, 2);
  EXPECT_GT(fake.of("plot").size(), size_t(kMaxDashPeriods));
}

TEST_F(DrawingTest, NegativePenCodesAreDashedBySoftware) {
  // -302: pen 3, STYLE 2, the line dashed here.
  applyPenCode(-302);
  passThroughPlot(1, 0, 2, -302);
  ASSERT_GE(fake.calls.size(), 3u);
  EXPECT_EQ(fake.calls[0].op, "style");
  EXPECT_EQ(fake.calls[0].x, 2);
  EXPECT_EQ(fake.calls[1].op, "newpen");
  EXPECT_EQ(fake.calls[1].pen, 3);
  EXPECT_GT(fake.of("plot").size(), 10u);
  // 302: the same pen and style, one line drawn by the device.
  fake.calls.clear();
  fake.penX = fake.penY = 0;
  applyPenCode(302);
  passThroughPlot(1, 0, 2, 302);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].pen, 2);
  EXPECT_FLOAT_EQ(plots[0].x, 1);
}

TEST_F(DrawingTest, ThePenIsChangedOnlyWhenItIsNotTheCurrentPen) {
  applyPenCode(405);
  applyPenCode(401);
  applyPenCode(-400);
  std::vector<Call> pens = fake.of("newpen"), styles = fake.of("style");
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].pen, 4);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[1].x, 1);
  EXPECT_EQ(styles[2].x, 0);
  EXPECT_EQ(state().pen, 4);
  EXPECT_EQ(state().styleMinusOne, -1);
}

TEST_F(DrawingTest, PassThroughMovesDrawsAndIgnoresOtherPens) {
  passThroughPlot(1, 2, 1, 0);
  passThroughPlot(1, 2, 0, 0);
  passThroughPlot(1, 2, 13, -100);
  EXPECT_TRUE(fake.calls.empty());
  passThroughPlot(1, 2, 3, 0);
  passThroughPlot(3, 4, 2, 0);
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].pen, 3);
  EXPECT_EQ(fake.calls[1].pen, 2);
  EXPECT_FLOAT_EQ(fake.calls[1].y, 4);
}

TEST_F(DrawingTest, The3dModeDashesFromTheLast3dPoint) {
  // No view is set yet: points pass unprojected, but the start of a dashed
  // segment is the last 3-D point, not the device pen.
  state().mode3d = 1;
  passThroughPlot(0, 0, 3, 0);
  EXPECT_EQ(library().heights.last.x, 0);
  fake.penX = 50;  // the device pen elsewhere
  dashTo(0.08f, 0, 2);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 3u);
  EXPECT_NEAR(plots[1].x, kDash, 1e-6f);
  EXPECT_FLOAT_EQ(library().heights.last.x, 0.08f);
}

TEST_F(DrawingTest, BufferedDrawsInOnePenBecomeOneStroke) {
  SegmentBuffer& b = library().strokes.segments;
  b.requestedPen = 5;
  bufferedPlot(0, 0, 3);
  bufferedPlot(1, 0, 2);
  bufferedPlot(2, 0, 2);
  bufferedPlot(3, 0, 2);
  EXPECT_TRUE(fake.calls.empty());
  bufferedPlot(0, 0, kFlush);
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].pen, 3);
  EXPECT_FLOAT_EQ(fake.calls[0].x, 0);
  EXPECT_EQ(fake.calls[1].pen, 2);
  EXPECT_FLOAT_EQ(fake.calls[1].x, 3);
  EXPECT_EQ(b.pendingPen, kNothingPending);
  bufferedPlot(0, 0, kFlush);
  EXPECT_EQ(fake.calls.size(), 2u) << "nothing pending, nothing drawn";
}

TEST_F(DrawingTest, BufferedPenChangesDrawThePendingStrokeInItsPen) {
  library().surface.levelCount = 1;  // colouring in use: the pen goes with the stroke
  SegmentBuffer& b = library().strokes.segments;
  b.requestedPen = 5;
  bufferedPlot(0, 0, 3);
  bufferedPlot(1, 0, 2);
  b.requestedPen = 6;
  bufferedPlot(2, 0, 2);
  // The stroke in pen 5 is drawn; the one in pen 6 starts where it ended.
  ASSERT_EQ(fake.calls.size(), 3u);
  EXPECT_EQ(fake.calls[0].op, "newpen");
  EXPECT_EQ(fake.calls[0].pen, 5);
  EXPECT_FLOAT_EQ(fake.calls[2].x, 1);
  // A hidden stretch only moves the start.
  b.requestedPen = kNothingPending;
  bufferedPlot(3, 0, 2);
  bufferedPlot(4, 0, 2);
  b.requestedPen = 6;
  bufferedPlot(5, 0, 2);
  bufferedPlot(0, 0, kFlush);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 6u);
  EXPECT_FLOAT_EQ(plots[2].x, 1);  // pen 6 from 1 to 2
  EXPECT_FLOAT_EQ(plots[3].x, 2);
  EXPECT_FLOAT_EQ(plots[4].x, 4);  // then from the end of the hidden stretch
  EXPECT_FLOAT_EQ(plots[5].x, 5);
}

}  // namespace
}  // namespace zelk::graph::test
