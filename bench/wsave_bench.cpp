// WSAVE to PNG of the 10^6 short PLOT segments of repaint_bench, against the
// floor of the window's repaint of the same drawing into an image of the
// picture's size. The save replays twice (the extent, measured with the
// blocks a repaint has learnt left out, then the picture) and encodes the
// PNG at zlib's fastest level; at the default level, shown beside, the
// encoding alone takes longer than the repaint.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench_window.h"
#include "harness.h"
#include "surface/qt/png_writer.h"
#include "window/window_table.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

int32_t inkPixels(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  int32_t ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) ink += (line[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  return ink;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  walk();

  Window w;
  w.plotWalk();  // drawn once live, which records it
  setWindowRecord(1, w.r);
  QTemporaryDir dir;
  const QByteArray path = (dir.path() + "/walk.png").toUtf8();
  int32_t status = -1;
  auto save = [&] { WSAVE(1, path.constData(), ZELK_ZERO_TERMINATED, 0, &status); };
  save();
  const QImage first(QString::fromUtf8(path));
  if (status != ZELK_SAVE_OK || first.isNull()) {
    std::fprintf(stderr, "wsave_bench: the first save failed (status %d)\n", int(status));
    return 2;
  }

  // The repaint into an image of the picture's size, the window's surface
  // making way for it as the shell's paint does.
  QImage floorImage(first.size(), QImage::Format_RGB32);
  auto repaint = [&] {
    ZelkReplay replay{};
    replay.mode = ZELK_REPLAY_SCREEN;
    replay.context = &floorImage;
    replay.page = [](ZelkReplay* p, int32_t page) -> int32_t {
      if (page > 0) return 0;
      // Reporting the window's width, as a window's surface reports the
      // screen's: the page is the window's.
      p->surface =
          CreateSurface(static_cast<QPaintDevice*>(static_cast<QImage*>(p->context)), kWidth);
      return 1;
    };
    replay.done = [](ZelkReplay* p) { DeleteSurface(p->surface); };
    ReplayWindow(w.r, &replay);
  };
  QByteArray encoded, ours;
  auto encodeAsSaved = [&] {
    QBuffer buffer(&ours);
    buffer.open(QIODevice::WriteOnly);
    surface::writePng(first, 96, buffer);
  };
  auto encodeAtDefault = [&] {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(first);
  };

  Bench bench{.title = "WSAVE to PNG of 10^6 short PLOT segments"};
  bench.cases = {
      {.name = "floor: repaint, image of the picture's size",
       .prepare = [&] { floorImage.fill(Qt::white); },
       .run = repaint},
      {.name = "WSAVE to PNG", .run = save},
      {.name = "PNG encoding alone, as WSAVE encodes", .run = encodeAsSaved},
      {.name = "PNG encoding alone at zlib's default level", .run = encodeAtDefault},
  };
  bench.ratios = {
      {"WSAVE to PNG", "floor: repaint, image of the picture's size", 1.3},
      {"PNG encoding alone, as WSAVE encodes", "floor: repaint, image of the picture's size",
       kShown},
      {"PNG encoding alone at zlib's default level", "floor: repaint, image of the picture's size",
       kShown},
  };
  bench.check = [&] {
    if (status != ZELK_SAVE_OK) return std::string("a save failed");
    const QImage png(QString::fromUtf8(path));
    if (png.size() != first.size())
      return "the pictures differ in size: " + std::to_string(png.width()) + " x " +
             std::to_string(png.height()) + " after " + std::to_string(first.width()) + " x " +
             std::to_string(first.height());
    // The same drawing: as many pixels drawn in the picture as the repaint
    // draws (every segment lies inside the window).
    const int32_t inkFloor = inkPixels(floorImage), inkPng = inkPixels(png);
    if (inkPng != inkFloor)
      return "the picture has " + std::to_string(inkPng) + " pixels drawn, the repaint " +
             std::to_string(inkFloor);
    return std::string();
  };
  const int result = run(bench, argc, argv);
  setWindowRecord(1, nullptr);
  return result;
}
