// STARTZELK builds the application, the frame and the link to the library;
// WAITTOQUIT runs the shell's loop until the user quits. In a batch run
// WAITTOQUIT saves the windows and returns at once.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "batch_run.h"
#include "boundary.h"
#include "callbacks.h"
#include "client_string.h"
#include "commands.h"
#include "display.h"
#include "frame.h"
#include "frame_close.h"
#include "mdi_client.h"
#include "position_window.h"
#include "shell_state.h"
#include "window_request_event.h"
#include "zelkmenu.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int32_t kLongestTitle = 198;

// The application object of a shell started without one. Qt keeps the
// argument count and vector by reference, so they live as long as it does.
struct OwnApplication {
  int argc = 1;
  char name[5] = "zelk";
  char* argv[2] = {name, nullptr};
  QApplication* app = nullptr;
};
OwnApplication own;

// Watches the application's events while WAITTOQUIT runs: the quit message
// ends the loop.
class QuitWatch : public QObject {
 public:
  bool quit = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == kQuitEvent) {
      quit = true;
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void setTitle(const char* text, int32_t length) {
  char* title = shellState().title;
  if (length == 0 || !text) return;  // keeps the title it has
  size_t n = length < 0 ? std::strlen(text) : size_t(std::min(length, kLongestTitle));
  n = std::min(n, kTitleSize - 1);
  std::memcpy(title, text, n);
  title[n] = '\0';
}

}  // namespace
}  // namespace zelk::menu

using namespace zelk::menu;

extern "C" {

ZELK_MENU_API void STARTZELK(const char* text, int32_t length) try {
  ShellState& s = shellState();
  setTitle(text, length);
  s.overview = ZelkOverviewLink{};
  s.batch = batchRequested();
  // Read before anything shows: an answers file that cannot be read ends
  // the run here.
  const std::optional<std::string> answers = s.batch ? readBatchAnswers() : std::nullopt;
  if (!QApplication::instance()) {
    own.app = openApplication(own.argc, own.argv, s.batch);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  s.loopStopRequested = false;
  s.shutDownRequested = false;
  auto* frame = new TMyFrame(zelk::clientString(s.title));
  s.frame = frame;
  s.client = frame->client();
  watchFrameClose();
  frame->setMenu(commands1());
  s.client->loadDllEnabled = 1;
  // Maximized, also where no window manager does it for us.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    frame->setGeometry(screen->availableGeometry());
  frame->showMaximized();
  QApplication::processEvents();  // the frame is laid out before windows open in it
  linkLibrary();
  if (s.batch) startBatchRun(answers);
  frame->setMenu(commands2());
  s.client->loadDllEnabled = 0;
  s.linked = true;
  s.theMain = nullptr;
}
ZELK_MENU_BOUNDARY()

ZELK_MENU_API void WAITTOQUIT(void) try {
  ShellState& s = shellState();
  s.loopStopRequested = false;
  QPointer<TMyFrame> frame = s.frame;
  if (frame && s.batch) {
    // Nobody to quit: the windows are saved and the program goes on to its end.
    if (!saveBatchOutputs()) EndProgram(ZELK_BATCH_SAVE_FAILED);
  } else if (frame) {
    QuitWatch watch;
    qApp->installEventFilter(&watch);
    s.loopRunning = true;
    while (frame && !watch.quit && !s.loopStopRequested)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    s.loopRunning = false;
    qApp->removeEventFilter(&watch);
  }
  // The application object goes with the frame and every window in it; each
  // plot window hands its record back.
  closePositionWindow();
  unwatchFrameClose();
  delete frame.data();
  s.frame = nullptr;
  s.client = nullptr;
  s.linked = false;
  if (own.app) {
    delete own.app;
    own.app = nullptr;
  }
}
ZELK_MENU_BOUNDARY()

}  // extern "C"
