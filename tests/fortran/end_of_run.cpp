// Plays the user at the end of a client program run by a test: when the
// program hands control to the shell, the frame is kept as a picture among
// the build's artefacts, and File > Exit is chosen, as a user would.
#include <dlfcn.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "end of run: %s\n", what);
  std::exit(2);
}

// Pixels not in the view's most common colour: what was drawn.
int inkPixels(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  int most = 0;
  for (int n : counts) most = std::max(most, n);
  return image.width() * image.height() - most;
}

// A test that runs several programs with this preloaded names each picture
// in ZELK_PICTURE.
QString picturePath() {
  if (const char* path = std::getenv("ZELK_PICTURE"); path && *path) return path;
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  return QString(ZELK_ARTEFACT_DIR) + "/" + ZELK_PICTURE_NAME + ".png";
}

void keepPictureAndExit(QMainWindow* frame) {
  const QString path = picturePath();
  if (!frame->grab().save(path)) fail("the picture is not saved");
  auto* window = frame->findChild<QMdiSubWindow*>();
  if (!window || !window->widget()) fail("no plot window");
  const int ink = inkPixels(window->widget()->grab().toImage());
  std::printf("end of run: %d pixels drawn, picture %s\n", ink, qPrintable(path));
  if (ink < 1000) fail("the plot window is almost empty");
  for (QAction* menu : frame->menuBar()->actions())
    if (menu->menu())
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "&Exit") return item->trigger();
  fail("no File > Exit");
}

}  // namespace

extern "C" void WAITTOQUIT(void) {
  using Wait = void (*)();
  auto shellWait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "WAITTOQUIT"));
  if (!shellWait) fail("the shell's WAITTOQUIT is not found");
  QMainWindow* frame = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<QMainWindow*>(w); f && f->isVisible()) frame = f;
  if (!frame) fail("no frame");
  QTimer::singleShot(0, frame, [frame] { keepPictureAndExit(frame); });
  shellWait();
}
