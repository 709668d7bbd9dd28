// Live drawing in the shell: 10^6 short PLOT segments drawn into a plot
// window while recording, its view notified as it is drawn, against the same
// PLOTs with recording off on a surface nobody watches (the floor), cases
// alternated in one process.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame.h"
#include "harness.h"
#include "mdi_client.h"
#include "plot_window.h"
#include "shell_state.h"
#include "walk.h"
#include "windowrecord.h"
#include "zelkmenu.h"
#include "zelkwin.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

void plotWalk() {
  const Walk& w = walk();
  PLOT(w.x[0], w.y[0], 3);
  for (int i = 1; i <= kSegments; ++i) PLOT(w.x[size_t(i)], w.y[size_t(i)], 2);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  walk();

  STARTZELK("Bench", -1);
  menu::ShellState& s = menu::shellState();
  s.frame->resize(kWidth + 200, kHeight + 200);
  s.frame->show();
  QApplication::processEvents();
  PLOTS(1, "Live", 4, 0, 0, 1, 1);
  QApplication::processEvents();
  STYLE(1, 1, 0);
  WindowRecord* r = nullptr;
  for (menu::TMyWindow* w : s.client->plotWindows())
    if (w->record() && w->record()->number == 1) r = w->record();
  if (r == nullptr) return 2;

  ZelkSurface* live = r->dc;
  QImage quietImage(r->clientWidth, r->clientHeight, QImage::Format_RGB32);
  quietImage.fill(Qt::white);
  ZelkSurface* quiet = CreateSurface(&quietImage, 0);

  Bench bench{.title = "10^6 short PLOT segments drawn live in a view of " +
                       std::to_string(r->clientWidth) + " x " + std::to_string(r->clientHeight),
              .warmUps = 0};
  bench.cases = {
      {.name = "PLOT, recording off",
       .prepare =
           [&] {
             r->dc = quiet;
             WREDRAW(0);
           },
       .run = plotWalk},
      {.name = "live PLOT, view notified",
       .prepare =
           [&] {
             r->dc = live;
             WMARKTOCLEAR(0);
             r->recordEnd = r->recordPos = 0;  // each round records afresh
             std::fseek(r->recordFile, 0, SEEK_SET);
             QApplication::processEvents();
           },
       .run =
           [&] {
             plotWalk();
             QApplication::processEvents();  // the last of it shown
           }},
  };
  bench.ratios = {{"live PLOT, view notified", "PLOT, recording off", 1.3}};
  const int status = run(bench, argc, argv);
  r->dc = live;
  DeleteSurface(quiet);
  delete s.frame;
  WAITTOQUIT();
  return status;
}
