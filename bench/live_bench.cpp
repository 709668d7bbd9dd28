// Live drawing in the shell: 10^6 short PLOT segments drawn into a plot
// window while recording, its view notified as it is drawn, against the
// floor of doing the same work plainly: each point's 20-byte record appended
// to memory, the point mapped and its segment written into an image of the
// view's size by a table walk (the same bytes and pixels, checked once).
// Beside it, the earlier floor: the same PLOTs with recording off on a
// surface nobody watches. Cases alternated in one process.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_pen.h"
#include "frame.h"
#include "harness.h"
#include "mdi_client.h"
#include "plot_window.h"
#include "recording/record_format.h"
#include "shell_state.h"
#include "table_walk.h"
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

// The plain live drawing of the walk: a PLOT record of each point written
// at the end of the bytes, the point mapped, a pen-down one's segment drawn
// from the last pixel. The segments it could not draw (an end off the image,
// a step longer than the table's): none, for the walk.
long bareLive(std::vector<uint8_t>& bytes, const BareMap& map, const TableWalk& table,
              QImage& image) {
  const Walk& w = walk();
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const unsigned width = unsigned(image.width()), height = unsigned(image.height());
  const QRgb ink = qRgb(0, 0, 0);
  uint8_t* out = bytes.data();
  int cx = 0, cy = 0;
  long missed = 0;
  for (size_t i = 0; i <= size_t(kSegments); ++i) {
    const int32_t pen = i == 0 ? 3 : 2;
    const float x = w.x[i], y = w.y[i];
    const uint32_t code = kPlot;
    const uint16_t length = 12, none = 0;
    std::memcpy(out, &code, 4);
    std::memcpy(out + 4, &length, 2);
    std::memcpy(out + 6, &x, 4);
    std::memcpy(out + 10, &y, 4);
    std::memcpy(out + 14, &pen, 4);
    std::memcpy(out + 18, &none, 2);
    out += 20;
    int px, py;
    map.pixel(x, y, px, py);
    if (pen == 2) {
      const int dx = px - cx, dy = py - cy;
      if (unsigned(cx) < width && unsigned(cy) < height && unsigned(px) < width &&
          unsigned(py) < height && std::abs(dx) <= TableWalk::kReach &&
          std::abs(dy) <= TableWalk::kReach) {
        table.draw(bits, cy * stride + cx * qsizetype(sizeof(QRgb)), dx, dy, ink);
      } else {
        ++missed;
      }
    }
    cx = px, cy = py;
  }
  bytes.resize(size_t(out - bytes.data()));
  return missed;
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
  const QImage* view = nullptr;
  for (menu::TMyWindow* w : s.client->plotWindows())
    if (w->record() && w->record()->number == 1) r = w->record(), view = &w->image();
  if (r == nullptr) return 2;

  ZelkSurface* live = r->dc;
  QImage quietImage(r->clientWidth, r->clientHeight, QImage::Format_RGB32);
  quietImage.fill(Qt::white);
  ZelkSurface* quiet = CreateSurface(&quietImage, 0);

  const BareMap map = BareMap::of(*r);
  QImage bareImage(view->size(), QImage::Format_RGB32);
  const TableWalk table(bareImage.bytesPerLine());
  const size_t recordBytes = record::headBytes(3);
  std::vector<uint8_t> bareBytes;
  long missed = 0;

  Bench bench{.title = "10^6 short PLOT segments drawn live in a view of " +
                       std::to_string(r->clientWidth) + " x " + std::to_string(r->clientHeight),
              .warmUps = 1};
  bench.cases = {
      {.name = "floor: bare live drawing",
       .prepare =
           [&] {
             bareImage.fill(Qt::white);
             bareBytes.assign((size_t(kSegments) + 1) * recordBytes, 0);
           },
       .run = [&] { missed = bareLive(bareBytes, map, table, bareImage); }},
      {.name = "earlier floor: PLOT, recording off",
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
             WREDRAW(1);  // the earlier floor turned recording off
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
  bench.ratios = {{"live PLOT, view notified", "floor: bare live drawing", 2.0},
                  {"live PLOT, view notified", "earlier floor: PLOT, recording off", kShown}};
  // After the warm-up the live case ran last: its recording and view are
  // those of the walk.
  bench.check = [&]() -> std::string {
    if (missed != 0) return std::to_string(missed) + " segments the bare drawing cannot draw";
    if (*view != bareImage) return "the bare drawing does not write the view's pixels";
    PlayBack(r);  // writes the recording out, drawing the same pixels again
    if (recordingBytes(r) != bareBytes)
      return "the bare drawing does not write the recording's bytes";
    return {};
  };
  const int status = run(bench, argc, argv);
  r->dc = live;
  DeleteSurface(quiet);
  delete s.frame;
  WAITTOQUIT();
  return status;
}
