// Graph pages drawn through the real shell: the library attached as its load
// attaches it, a frame large enough for a page, the picture as drawn and as
// a repaint replays it, and pictures kept among the build's artefacts.
#pragma once

#include <QDir>
#include <QString>

#include "shell_fixture.h"
#include "state.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::menu::test {

class GraphPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    zelk::graph::attachLibrary();  // what loading the shared library does
    frame()->resize(1400, 1000);
    QApplication::processEvents();
  }
};

struct Page {
  QImage live, replayed;
};

// The window's picture as drawn and as a repaint gives it; the live one is
// kept as name.png.
inline Page keepPage(TMyWindow* w, const QString& name) {
  Page page{w->image().copy(), {}};
  w->repaintDrawing();
  page.replayed = w->image().copy();
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  page.live.save(QString(ZELK_ARTEFACT_DIR) + '/' + name + ".png");
  return page;
}

// A part of the picture, its left and top edges and its size in plot units,
// enlarged `times` and kept as name.png, to look at closely.
inline void keepCrop(const QImage& image, const WindowRecord* r, float left, float top, float width,
                     float height, float times, const QString& name) {
  const float ppc = r->pixelsPerCm;
  image
      .copy(int(left * ppc), int(float(r->clientHeight) - top * ppc), int(width * ppc),
            int(height * ppc))
      .scaled(QSize(int(width * ppc * times), int(height * ppc * times)))
      .save(QString(ZELK_ARTEFACT_DIR) + '/' + name + ".png");
}

// The pixels that `wanted` picks inside a rectangle given in plot units.
inline int pixelsIn(const QImage& image, const WindowRecord* r, float x0, float y0, float x1,
                    float y1, bool (*wanted)(QRgb)) {
  const float ppc = r->pixelsPerCm;
  int n = 0;
  for (int y = int(float(r->clientHeight) - y1 * ppc); y < int(float(r->clientHeight) - y0 * ppc);
       ++y)
    for (int x = int(x0 * ppc); x < int(x1 * ppc); ++x)
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && wanted(image.pixel(x, y)))
        ++n;
  return n;
}

inline bool ink(QRgb c) {
  return qGray(c) < 200;
}

}  // namespace zelk::menu::test
