// The example's surface page drawn through the real shell, kept as a
// picture in the build's artefacts, with a crop of each panel.
#include <QDir>

#include "shell_fixture.h"
#include "state.h"
#include "surface_page.h"
#include "zelkgrph.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::menu::test {
namespace {

class SurfacePageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    zelk::graph::attachLibrary();
    frame()->resize(1400, 1000);
    QApplication::processEvents();
  }
};

TEST_F(SurfacePageTest, FourAzimuths) {
  PLOTS(1, "Surfaces", 8, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawSurfacePage();
  QImage live = w->image().copy();
  w->repaintDrawing();
  QImage replayed = w->image().copy();
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  live.save(ZELK_ARTEFACT_DIR "/surface_page.png");
  EXPECT_TRUE(live == replayed);
  const WindowRecord* r = w->record();
  const float ppc = r->pixelsPerCm;
  for (int k = 0; k < 4; ++k) {
    float x0, y0, x1, y1;
    surfacePanel(k, &x0, &y0, &x1, &y1);
    live.copy(int(x0 * ppc), int(float(r->clientHeight) - y1 * ppc), int((x1 - x0) * ppc),
              int((y1 - y0) * ppc))
        .scaled(QSize(int((x1 - x0) * ppc * 2), int((y1 - y0) * ppc * 2)))
        .save(QString(ZELK_ARTEFACT_DIR "/surface_page_%1.png").arg(k + 1));
  }
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
