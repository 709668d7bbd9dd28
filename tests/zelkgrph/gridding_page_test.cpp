// The example's gridding page drawn through the real shell, kept as a
// picture in the build's artefacts; the replay gives the live pixels.
#include "gridding_page.h"
#include "page_fixture.h"

namespace zelk::menu::test {
namespace {

using GriddingPageTest = GraphPageTest;

bool reddish(QRgb c) {
  return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120;
}
bool bluish(QRgb c) {
  return qBlue(c) > 180 && qRed(c) < 120 && qGreen(c) < 120;
}

TEST_F(GriddingPageTest, SamplesGriddedTwoWaysBesideTheTrueField) {
  PLOTS(1, "Gridding", 8, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  const GriddingMisfit m = drawGriddingPage();
  const auto [live, replayed] = keepPage(w, "gridding_page");
  EXPECT_TRUE(live == replayed);
  // The field spans about -1.5 to 2: the gridded maps are close to it, the
  // smoothed and the spline closer than the raw inverse distances.
  EXPECT_LT(m.ipgrid, 0.2f);
  EXPECT_LT(m.smoothed, m.ipgrid);
  EXPECT_LT(m.bspline, m.smoothed);
  EXPECT_LT(m.bspline, 0.05f);
  // Every map has its hills (red lines) and its hollow (blue), and they
  // lie where the true field has them: the upper left hill, the lower
  // right hollow.
  const WindowRecord* r = w->record();
  // Map corners at x0 and y 6, 6.5 cm for 10 km.
  for (float x0 : {1.2f, 8.6f, 16.0f, 23.4f}) {
    EXPECT_GT(pixelsIn(live, r, x0, 8.6f, x0 + 3.9f, 12.5f, reddish), 200) << x0;
    EXPECT_GT(pixelsIn(live, r, x0 + 3.2f, 6, x0 + 6.5f, 9.2f, bluish), 100) << x0;
    EXPECT_EQ(pixelsIn(live, r, x0, 6, x0 + 2.6f, 8.0f, bluish), 0) << x0;
  }
  // One map enlarged, to look at the lines and labels.
  keepCrop(live, r, 23, 13.3f, 7.2f, 7.6f, 3, "gridding_page_spline");
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
