// The example's contour page drawn through the real shell, kept as a
// picture in the build's artefacts; the replay gives the live pixels.
#include "contour_page.h"
#include "page_fixture.h"
#include "zelkgrph.h"

namespace zelk::menu::test {
namespace {

using ContourPageTest = GraphPageTest;

// Ink pixels inside a rectangle given in plot units.
int inkIn(const QImage& image, const WindowRecord* r, float x0, float y0, float x1, float y1) {
  return pixelsIn(image, r, x0, y0, x1, y1, ink);
}

TEST_F(ContourPageTest, FlatAndThreeDMaps) {
  PLOTS(1, "Contours", 8, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawContourPage();
  const auto [live, replayed] = keepPage(w, "contour_page");
  EXPECT_TRUE(live == replayed);
  const WindowRecord* r = w->record();
  // Lines inside the flat map's frame and the 3-D view's rectangle.
  EXPECT_GT(inkIn(live, r, 2, 3, 13, 14), 2000);
  EXPECT_GT(inkIn(live, r, 17, 2, 30, 14), 1000);
  // The hole of missing nodes (around data (0.1, -1.3), page (7.7, 5.9))
  // has no line through its middle, though lines run up to it.
  EXPECT_EQ(inkIn(live, r, 7.45f, 5.65f, 7.95f, 6.15f), 0);
  EXPECT_GT(inkIn(live, r, 6.6f, 4.8f, 8.8f, 7.0f), 50);
  // The flat map enlarged, to look at the labels and the hole.
  keepCrop(live, r, 1.5f, 14.5f, 12, 12, 2, "contour_page_map");
  keepCrop(live, r, 6.5f, 7.5f, 4, 4, 6, "contour_page_zoom");
  keepCrop(live, r, 16.5f, 10, 12, 8, 2, "contour_page_3d");
  WENDPLOT(1);
}

TEST_F(ContourPageTest, FilledMapsWithColourBars) {
  PLOTS(1, "Filled contours", 15, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawFilledContourPage();
  const auto [live, replayed] = keepPage(w, "contour_filled_page");
  EXPECT_TRUE(live == replayed);
  const WindowRecord* r = w->record();
  // The bands fill the survey but leave the hole of missing nodes (page
  // (7.7, 5.9)) and the blanked corner outside the survey boundary white.
  auto colouredIn = [&](float x0, float y0, float x1, float y1) {
    return pixelsIn(live, r, x0, y0, x1, y1, [](QRgb p) {
      return std::abs(qRed(p) - qGreen(p)) + std::abs(qGreen(p) - qBlue(p)) > 40;
    });
  };
  EXPECT_GT(colouredIn(3, 4, 12, 13), 20000);
  EXPECT_EQ(colouredIn(7.55f, 5.75f, 7.85f, 6.05f), 0);
  EXPECT_EQ(colouredIn(1.6f, 13.6f, 2.0f, 14.4f), 0);
  // The colour bars are coloured along their length.
  EXPECT_GT(colouredIn(14.25f, 3, 14.65f, 14), 1000);
  EXPECT_GT(colouredIn(20, 3.75f, 29, 4.15f), 500);
  keepCrop(live, r, 1.5f, 14.5f, 14, 12, 2, "contour_filled_page_map");
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
