// Preloaded into a client program by batch_bench: when the program hands
// control to the shell, the frame is closed at once, as a user closing it
// the moment it shows would, so the run ends as soon as the shell lets it.
#include <dlfcn.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

extern "C" void WAITTOQUIT(void) {
  using Wait = void (*)();
  auto shellWait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "WAITTOQUIT"));
  if (!shellWait) {
    std::fprintf(stderr, "quit at once: the shell's WAITTOQUIT is not found\n");
    std::exit(2);
  }
  QMainWindow* frame = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<QMainWindow*>(w); f && f->isVisible()) frame = f;
  if (!frame) {
    std::fprintf(stderr, "quit at once: no frame\n");
    std::exit(2);
  }
  QTimer::singleShot(0, frame, [frame] { frame->close(); });
  shellWait();
}
