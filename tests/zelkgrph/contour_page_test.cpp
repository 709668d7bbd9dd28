// The example's contour page drawn through the real shell, kept as a
// picture in the build's artefacts; the replay gives the live pixels.
#include <QDir>

#include "contour_page.h"
#include "shell_fixture.h"
#include "state.h"
#include "zelkgrph.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::menu::test {
namespace {

class ContourPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    zelk::graph::attachLibrary();
    frame()->resize(1400, 1000);
    QApplication::processEvents();
  }
};

// Ink pixels inside a rectangle given in plot units.
int inkIn(const QImage& image, const WindowRecord* r, float x0, float y0, float x1, float y1) {
  const float ppc = r->pixelsPerCm;
  int ink = 0;
  for (int y = int(float(r->clientHeight) - y1 * ppc); y < int(float(r->clientHeight) - y0 * ppc);
       ++y)
    for (int x = int(x0 * ppc); x < int(x1 * ppc); ++x)
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
          qGray(image.pixel(x, y)) < 200)
        ++ink;
  return ink;
}

TEST_F(ContourPageTest, FlatAndThreeDMaps) {
  PLOTS(1, "Contours", 8, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawContourPage();
  QImage live = w->image().copy();
  w->repaintDrawing();
  QImage replayed = w->image().copy();
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  live.save(ZELK_ARTEFACT_DIR "/contour_page.png");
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
  const float ppc = r->pixelsPerCm;
  live.copy(int(1.5f * ppc), int(float(r->clientHeight) - 14.5f * ppc), int(12 * ppc),
            int(12 * ppc))
      .scaled(QSize(int(24 * ppc), int(24 * ppc)))
      .save(ZELK_ARTEFACT_DIR "/contour_page_map.png");
  live.copy(int(6.5f * ppc), int(float(r->clientHeight) - 7.5f * ppc), int(4 * ppc), int(4 * ppc))
      .scaled(QSize(int(24 * ppc), int(24 * ppc)))
      .save(ZELK_ARTEFACT_DIR "/contour_page_zoom.png");
  live.copy(int(16.5f * ppc), int(float(r->clientHeight) - 10 * ppc), int(12 * ppc), int(8 * ppc))
      .scaled(QSize(int(24 * ppc), int(16 * ppc)))
      .save(ZELK_ARTEFACT_DIR "/contour_page_3d.png");
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
