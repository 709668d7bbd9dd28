// The example's error bar page drawn through the real shell, kept as a
// picture in the build's artefacts; the replay gives the live pixels.
#include "errorbar_page.h"
#include "page_fixture.h"
#include "zelkgrph.h"

namespace zelk::menu::test {
namespace {

using ErrorBarPageTest = GraphPageTest;

bool lightGrey(QRgb c) {
  return qRed(c) == 192 && qGreen(c) == 192 && qBlue(c) == 192;
}
bool grey(QRgb c) {
  return qRed(c) == 128 && qGreen(c) == 128 && qBlue(c) == 128;
}
bool blue(QRgb c) {
  return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 255;
}

TEST_F(ErrorBarPageTest, GridLinesErrorBarsAndLegends) {
  PLOTS(1, "Error bars", 10, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawErrorBarPage();
  const auto [live, replayed] = keepPage(w, "errorbar_page");
  EXPECT_TRUE(live == replayed);
  const WindowRecord* r = w->record();
  // The semi-log frame (2.5, 3)-(14.5, 13): light grey grid lines across it,
  // none outside; the blue error bars inside.
  EXPECT_GT(pixelsIn(live, r, 2.6f, 3.1f, 14.4f, 12.9f, lightGrey), 2000);
  EXPECT_EQ(pixelsIn(live, r, 14.6f, 3, 16.4f, 13, lightGrey), 0);
  EXPECT_GT(pixelsIn(live, r, 2.6f, 3.1f, 14.4f, 12.9f, blue), 100);
  // The log-log frame (16.5, 3)-(26.5, 13): its dashed grey grid.
  EXPECT_GT(pixelsIn(live, r, 16.6f, 3.1f, 26.4f, 12.9f, grey), 1000);
  // Both legends: ink in their boxes.
  EXPECT_GT(pixelsIn(live, r, 8.8f, 10.95f, 14.4f, 12.9f, ink), 200);
  EXPECT_GT(pixelsIn(live, r, 16.9f, 3.4f, 20, 5.2f, ink), 100);
  keepCrop(live, r, 2, 14, 13, 12, 2, "errorbar_page_decay");
  keepCrop(live, r, 15, 14, 12.5f, 12, 2, "errorbar_page_spectrum");
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
