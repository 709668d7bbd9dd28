// A plot window as the shell sets one up, drawing on an image, with a
// 1-pixel pen: the PLOT benchmarks' window without the shell.
#pragma once

#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "protocol/windowrecord.h"
#include "support/library.h"
#include "surface/qt/painter_surface.h"
#include "surface/surface_handle.h"
#include "walk.h"
#include "zelkwin.h"

namespace zelk::bench {

struct Window {
  Window() : image(kWidth, kHeight, QImage::Format_RGB32) {
    image.fill(Qt::white);
    resetLibraryState();
    r = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
    r->number = 1;
    r->clientWidth = kWidth;
    r->clientHeight = kHeight;
    r->dc = surface::toHandle(new surface::PainterSurface(&image));
    InitDevice(r);
    PlayBegin(r);
    InitCrt(r);
    SelectObjects(r);
    STYLE(1, 1, 0);
  }
  ~Window() {
    PlayEnd(r);
    RecordGone(r);
    std::free(r);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // The recording emptied, for a repetition that records again.
  void rewind() {
    r->recordEnd = r->recordPos = 0;
    std::fseek(r->recordFile, 0, SEEK_SET);
  }
  // A repaint of the recording as the shell's paint makes one: a surface of
  // its own on the image, made once the window's has stopped painting it.
  int32_t replay() {
    ZelkReplay replay{};
    replay.mode = ZELK_REPLAY_SCREEN;
    replay.context = &image;
    replay.page = [](ZelkReplay* p, int32_t page) -> int32_t {
      if (page > 0) return 0;
      p->surface = surface::toHandle(new surface::PainterSurface(static_cast<QImage*>(p->context)));
      return 1;
    };
    replay.done = [](ZelkReplay* p) { DeleteSurface(p->surface); };
    ReplayWindow(r, &replay);
    return replay.reached;
  }
  void plotWalk() {
    const Walk& w = walk();
    PLOT(w.x[0], w.y[0], 3);
    for (int i = 1; i <= kSegments; ++i) PLOT(w.x[size_t(i)], w.y[size_t(i)], 2);
  }
  QImage image;
  WindowRecord* r;
};

}  // namespace zelk::bench
