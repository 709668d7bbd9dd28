// The library state: defaults, SETAXIS, the window hook's reset, save and
// restore, and the NEWPEN and STYLE wrappers.
#include <limits>
#include <vector>

#include "calls.h"
#include "fake_plotter.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace zelk::graph::test {
namespace {

using StateTest = GraphTest;

TEST_F(StateTest, StartsFromTheDefaults) {
  const GraphState& s = state();
  EXPECT_FLOAT_EQ(s.numberHeight, 0.564388f);
  EXPECT_FLOAT_EQ(s.labelHeight, 0.564388f);
  EXPECT_FLOAT_EQ(s.exponentHeight, 0.282194f);
  EXPECT_FLOAT_EQ(s.tickLength, 0.282194f);
  EXPECT_EQ(s.decimals, 2);
  EXPECT_FLOAT_EQ(s.dash, 0.0556f);
  EXPECT_FLOAT_EQ(s.gap, 0.0556f);
  // One dash and one gap: 0.0556 + 0.0556 = 0.1112.
  EXPECT_FLOAT_EQ(s.period, 0.1112f);
  EXPECT_EQ(s.phase, 0);
  EXPECT_EQ(s.pen, 0);
  EXPECT_EQ(s.mode3d, 0);
  EXPECT_EQ(s.meshQuality, 1);
  EXPECT_FLOAT_EQ(library().lineSymbols.height, 0.352806f);
  EXPECT_EQ(library().heights.current, 1e35f);
}

// Zero or negative sizes are replaced one by one, and not by the starting defaults: label height 0
// becomes 0.2222, where the library starts with 0.564388. A negative tick length becomes 0.
TEST_F(StateTest, SetaxisKeepsTheNumberHeightsSignAndMendsTheOthers) {
  EXPECT_EQ(SETAXIS(-0.3f, 0.7f, 0.2f, 0.1f, 3), 0);
  EXPECT_FLOAT_EQ(state().numberHeight, -0.3f);
  EXPECT_FLOAT_EQ(state().labelHeight, 0.7f);
  EXPECT_FLOAT_EQ(state().exponentHeight, 0.2f);
  EXPECT_FLOAT_EQ(state().tickLength, 0.1f);
  EXPECT_EQ(state().decimals, 3);
  SETAXIS(0.4f, 0, -1, -2, 0);
  EXPECT_FLOAT_EQ(state().labelHeight, 0.2222f);
  EXPECT_FLOAT_EQ(state().exponentHeight, 0.1111f);
  EXPECT_EQ(state().tickLength, 0);
}

TEST_F(StateTest, EachWindowGetsItsOwnSizesBack) {
  // Save window 3, reset for window 4 and restore window 3.
  SETAXIS(0.9f, 0.8f, 0.7f, 0.6f, 4);
  // Set directly, to show that the position within the dash pattern travels with the window like
  // the sizes do.
  state().phase = 0.03f;
  // There is one live state. Save copies it to the window's record, while reset and restore
  // overwrite it, so the window being left has to be saved before either of them runs.
  windowHook(3, ZELK_GRAPH_SAVE);
  windowHook(4, ZELK_GRAPH_RESET);
  EXPECT_FLOAT_EQ(state().numberHeight, 0.564388f);
  EXPECT_EQ(state().phase, 0);
  windowHook(4, ZELK_GRAPH_SAVE);
  windowHook(3, ZELK_GRAPH_RESTORE);
  EXPECT_FLOAT_EQ(state().numberHeight, 0.9f);
  EXPECT_FLOAT_EQ(state().tickLength, 0.6f);
  EXPECT_EQ(state().decimals, 4);
  EXPECT_FLOAT_EQ(state().phase, 0.03f);
  windowHook(4, ZELK_GRAPH_RESTORE);
  // Window 4 was saved straight after its reset, so its own record holds the default height, not
  // window 3's 0.9.
  EXPECT_FLOAT_EQ(state().numberHeight, 0.564388f);
}

TEST_F(StateTest, MarkerHeightGridAndHeightScaleArePerWindow) {
  MARKSIZE(0.5f);
  // The pen code is kept whole, sign included, and is not split when stored: -305 comes back as
  // -305 below.
  AXISGRID(7, -305, 1);
  SURFZSCALE(0.2f);
  windowHook(3, ZELK_GRAPH_SAVE);
  windowHook(4, ZELK_GRAPH_RESET);
  // After a reset, 0 stands for the marker height and the grid length, but 1 for the height scale.
  EXPECT_EQ(state().markerHeight, 0);
  EXPECT_EQ(state().gridLength, 0);
  EXPECT_EQ(state().surfaceZScale, 1);
  windowHook(4, ZELK_GRAPH_SAVE);
  windowHook(3, ZELK_GRAPH_RESTORE);
  EXPECT_FLOAT_EQ(state().markerHeight, 0.5f);
  EXPECT_FLOAT_EQ(state().gridLength, 7);
  EXPECT_EQ(state().gridPen, -305);
  EXPECT_TRUE(state().gridMinor);
  EXPECT_FLOAT_EQ(state().surfaceZScale, 0.2f);
  windowHook(4, ZELK_GRAPH_RESTORE);
  EXPECT_EQ(state().gridLength, 0);
}

TEST_F(StateTest, ResetTouchesNoSavedRecordAndSetsTheSharedValues) {
  SETAXIS(0.9f, 0.8f, 0.7f, 0.6f, 4);
  windowHook(5, ZELK_GRAPH_SAVE);
  library().heights.current = 3;
  library().heights.last = {1, 2};
  // The view and the surface colours are the library's, not the window's.
  library().view3d.scaleZ = 2;
  library().surface.levelCount = 3;
  // The reset names the window that was just saved. If it cleared that record, the restore at the
  // end would give the default 0.564388 instead of 0.9.
  windowHook(5, ZELK_GRAPH_RESET);
  // The height values sit in the library beside the window state, yet a reset puts them back too,
  // unlike the view and the surface colours.
  EXPECT_EQ(library().heights.current, 1e35f);
  EXPECT_EQ(library().heights.last.x, 0);
  EXPECT_EQ(library().view3d.scaleZ, 2);
  EXPECT_EQ(library().surface.levelCount, 3);
  windowHook(5, ZELK_GRAPH_RESTORE);
  EXPECT_FLOAT_EQ(state().numberHeight, 0.9f);
}

TEST_F(StateTest, RestoreWithoutASavedRecordGivesTheDefaults) {
  SETAXIS(0.9f, 0.8f, 0.7f, 0.6f, 4);
  // Window 7 is inside the table but was not saved in this test. Restoring it replaces the live
  // sizes with defaults; it does not leave the previous window's sizes standing.
  windowHook(7, ZELK_GRAPH_RESTORE);
  EXPECT_FLOAT_EQ(state().numberHeight, 0.564388f);
  EXPECT_EQ(state().decimals, 2);
}

TEST_F(StateTest, WindowNumbersOutsideTheTableAndUnknownCodesChangeNothing) {
  SETAXIS(0.9f, 0.8f, 0.7f, 0.6f, 4);
  for (int32_t window : {-1, 100, INT32_MAX, INT32_MIN}) {
    windowHook(window, ZELK_GRAPH_SAVE);
    // Numbers outside the table differ from an unsaved window inside it: here the restore must
    // leave the live state alone, so 0.9 survives.
    windowHook(window, ZELK_GRAPH_RESTORE);
  }
  // A valid window with an unknown code, so it is the code that is refused here.
  windowHook(3, 7);
  EXPECT_FLOAT_EQ(state().numberHeight, 0.9f);
  // Looks through the whole table, so a save that landed in another window's slot would show. It
  // relies on the test starting with no saved records.
  for (const auto& record : library().saved) EXPECT_FALSE(record);
}

TEST_F(StateTest, NewpenAndStyleWrappersRememberWhatTheySet) {
  calls::newPen(4);
  calls::style(3);
  EXPECT_EQ(state().pen, 4);
  // The state holds the width less one, 3 - 1 = 2, while the plotter is passed the width itself.
  EXPECT_EQ(state().styleMinusOne, 2);
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].op, "newpen");
  EXPECT_EQ(fake.calls[0].pen, 4);
  // STYLE(n, 1, 0): width n, a solid line.
  EXPECT_EQ(fake.calls[1].op, "style");
  // The fake has no fields of its own for a style: the three arguments are recorded in x, y and
  // pen.
  EXPECT_EQ(fake.calls[1].x, 3);
  EXPECT_EQ(fake.calls[1].y, 1);
  EXPECT_EQ(fake.calls[1].pen, 0);
}

// One non-finite coordinate drops the whole polygon, not just its vertex, and two points are
// refused because they enclose no area.
TEST_F(StateTest, FillPassesPolygonsThatCoverSomethingAndLeavesOutTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> x, y;
    bool filled;
  } cases[] = {
      {{1, 3, 2}, {1, 1, 4}, true},    {{0, 2, 2, 0}, {0, 0, 2, 2}, true},
      {{1, 3}, {1, 1}, false},         {{}, {}, false},
      {{1, nan, 2}, {1, 1, 4}, false}, {{1, 3, 2}, {1, 1, -inf}, false},
  };
  for (const Case& c : cases) {
    fake.calls.clear();
    // For the empty case data() may be a null pointer, so the count of 0 has to be enough to stop
    // the call from reading it.
    calls::fill(c.x.data(), c.y.data(), int32_t(c.x.size()));
    // An assertion that ends the test, because the lines below take element 0 of the recorded
    // fills.
    ASSERT_EQ(fake.of("fill").size(), c.filled ? 1u : 0u) << c.x.size() << " points";
    if (!c.filled) continue;
    const Call f = fake.of("fill")[0];
    ASSERT_EQ(f.points.size(), c.x.size());
    for (size_t i = 0; i < c.x.size(); ++i) {
      // Exact comparison: the coordinates must reach the plotter unscaled, in their given order.
      EXPECT_EQ(f.points[i].x, c.x[i]);
      EXPECT_EQ(f.points[i].y, c.y[i]);
    }
  }
}

}  // namespace
}  // namespace zelk::graph::test
