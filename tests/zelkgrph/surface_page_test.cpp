// The example's surface page drawn through the real shell, kept as a
// picture in the build's artefacts, with a crop of each panel.
#include <cstdio>

#include "page_fixture.h"
#include "surface_page.h"
#include "zelkgrph.h"

namespace zelk::menu::test {
namespace {

using SurfacePageTest = GraphPageTest;

TEST_F(SurfacePageTest, FourAzimuths) {
  PLOTS(1, "Surfaces", 8, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawSurfacePage();
  const auto [live, replayed] = keepPage(w, "surface_page");
  EXPECT_TRUE(live == replayed);
  const WindowRecord* r = w->record();
  const float ppc = r->pixelsPerCm;
  for (int k = 0; k < 4; ++k) {
    float x0, y0, x1, y1;
    surfacePanel(k, &x0, &y0, &x1, &y1);
    keepCrop(live, r, x0, y1, x1 - x0, y1 - y0, 2, QString("surface_page_%1").arg(k + 1));
  }
  // Panel 4 shows the upper side only: the box's base edges behind the
  // surface are hidden by it, so along them only the mesh lines crossing
  // them leave ink and none is in the box pen (red); the front base edges
  // are drawn all along.
  auto along = [&](const float* a, const float* b, bool redOnly) {
    int inked = 0;
    const int n = 60;
    for (int m = 0; m < n; ++m) {
      const float t = 0.2f + 0.6f * float(m) / float(n - 1);
      int near = 0;
      const int px = int((a[0] + t * (b[0] - a[0])) * ppc),
                py = int(float(r->clientHeight) - (a[1] + t * (b[1] - a[1])) * ppc);
      for (int v = py - 1; v <= py + 1; ++v)
        for (int u = px - 1; u <= px + 1; ++u) {
          if (u < 0 || v < 0 || u >= live.width() || v >= live.height()) continue;
          const QColor c = live.pixelColor(u, v);
          near += redOnly ? c.red() > 150 && c.green() < 100 : qGray(c.rgb()) < 200;
        }
      inked += near > 0;
    }
    return float(inked) / float(n);
  };
  const float* c = surfaceCorners(3);
  int back = 0, front = 0;
  for (int m = 1; m < 4; ++m) {
    if (c[9 + 2 * m] > c[9 + 2 * back]) back = m;
    if (c[9 + 2 * m] < c[9 + 2 * front]) front = m;
  }
  auto base = [&](int k) { return c + 8 + 2 * (k % 4); };
  for (int side : {1, 3}) {
    const float hidden = along(base(back), base(back + side), false);
    std::printf("back base edge: ink along %.2f\n", hidden);
    EXPECT_LT(hidden, 0.7f);
    EXPECT_EQ(along(base(back), base(back + side), true), 0.0f);
    EXPECT_EQ(along(base(front), base(front + side), true), 1.0f);
  }
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
