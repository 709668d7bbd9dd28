// A small stand-in for the window shell: it serves the window request the
// way the real shell does (a zero-filled record with a view widget, an image
// surface for live drawing, InitDevice and PlayBegin), replays a window into a
// fresh image the way a paint does, and records what the library told it.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "protocol/window_request_event.h"
#include "protocol/windowrecord.h"

namespace zelk::test {

// What the process-ending step throws in tests.
struct ProcessExit {
  int status;
};

struct MessageBoxCall {
  std::string text;
  std::string caption;
  int32_t type;
};

// The Qt platform with message boxes answered, the beep counted and the end
// of the process turned into an exception.
class TestPlatform : public Platform {
 public:
  bool sendWindowRequest(ZelkWindowHandle shell, int32_t first, intptr_t second) override;
  int32_t messageBox(ZelkWindowHandle owner, const std::string& text, const std::string& caption,
                     int32_t type) override;
  void beep() override { ++beeps; }
  std::optional<ClientSize> clientSize(ZelkWindowHandle window) override;
  void validate(ZelkWindowHandle window) override;
  void repaintNow(ZelkWindowHandle window) override;
  ZelkWindowHandle activeWindow() override { return active; }
  void setFocus(ZelkWindowHandle window) override { focused = window; }
  void pumpPending(const std::function<void()>& onQuit) override {
    ++pumps;
    qtPlatform().pumpPending(onQuit);
  }
  void wait(ZelkWindowHandle window, const std::function<WaitVerdict(const WaitEvent&)>& observe,
            const std::function<void()>& onQuit) override {
    qtPlatform().wait(window, observe, onQuit);
  }
  void popupMenu(ZelkWindowHandle shell, ZelkWindowHandle window,
                 const std::vector<MenuNode>& items, const std::function<void()>&) override {
    menus.push_back(items);
    menuWindow = window;
    if (popupAnswer >= 0 && shell)
      QCoreApplication::postEvent(static_cast<QObject*>(shell), new CommandEvent(popupAnswer));
  }
  void setPointer(ZelkWindowHandle window, int32_t x, int32_t y) override {
    qtPlatform().setPointer(window, x, y);
  }
  [[noreturn]] void exitProcess(int status) override { throw ProcessExit{status}; }

  std::vector<MessageBoxCall> boxes;
  int32_t boxAnswer = 1;
  int beeps = 0;
  int repaints = 0;
  ZelkWindowHandle active = nullptr;
  ZelkWindowHandle focused = nullptr;
  int pumps = 0;
  std::vector<std::vector<MenuNode>> menus;  // popup menus shown
  int32_t popupAnswer = -1;                  // the command a popup's user chooses
  ZelkWindowHandle menuWindow = nullptr;     // the window the last popup showed over
};

struct CallbackLog {
  std::string answer;  // what the input box and the file dialog answer
  std::vector<std::string> messages;
  std::vector<std::string> events;  // "window 2 n=5", "abort 1", "hook 5 1"
};
CallbackLog& callbacks();
// The position window's link the test shell registers (surface 0: closed).
ZelkOverviewLink& overviewLink();

class TestShell : public QObject {
 public:
  struct Window {
    int32_t number = 0;
    std::string title;
    float x = 0, y = 0, width = 0, height = 0;
    std::unique_ptr<QWidget> view;
    QImage image;  // what live drawing paints
    WindowRecord* record = nullptr;
  };

  // Every plot window gets a client area of width x height; the surfaces
  // report screenWidth as their width, as a window surface does.
  explicit TestShell(int width = 640, int height = 480, int screenWidth = 640);
  ~TestShell() override;

  // MakeLink with this shell and the logging callbacks.
  void link();

  Window* window(int32_t n);
  // Window n's drawing replayed onto a fresh image as the shell's paint
  // replays it (ReplayWindow in screen mode). reached is where PlayBack
  // stopped.
  QImage replay(int32_t n);
  // The user closes an ended window: the record is freed.
  void userCloses(int32_t n);
  // The frame ends: every window and record is freed.
  void closeAll();

  bool event(QEvent* e) override;

  std::vector<std::string> requests;  // "create 3", "close 3"
  int width, height, screenWidth;
  int32_t reached = 0;

 private:
  void destroy(Window& w);
  std::map<int32_t, Window> windows_;
  // Windows whose number a new window took after MakeLink forgot them.
  std::vector<Window> retired_;
};

}  // namespace zelk::test
