// On an X display (run under xvfb-run): the window manager's close of the
// frame while an input box is open reaches the close questions, and Yes
// ends the program. The close is sent as a window manager sends it, the
// client message WM_DELETE_WINDOW through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../support/asking.h"
#include "frame.h"
#include "shell_state.h"
#include "x_display_main.h"
#include "zelkmenu.h"
#include "zelkwin.h"

namespace zelk::menu::test {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return a;
}

// What the window manager's close button sends.
void windowManagerClose(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window->winId());
  event.type = atom(c, "WM_PROTOCOLS");
  event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

// The user: closes the frame while the input box is open, says No to the
// first question and Yes to the second. The program ends there.
void closeTheFrameWhileAsked() {
  resetShellState();
  STARTZELK("Frame close", -1);
  PLOTS(1, "Busy", -1, 0, 0, 1, 1);
  int questions = 0;
  QPointer<QWidget> answered;
  QElapsedTimer waited;
  waited.start();
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = ::zelk::test::askingWidget();
    if (waited.elapsed() > 20000) {
      std::fprintf(stderr, "nothing came after %d questions\n", questions);
      std::_Exit(3);
    }
    if (!modal || modal == answered) return;
    answered = modal;
    waited.restart();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::fprintf(stderr, "question %d: %s\n", ++questions, qPrintable(box->text().left(30)));
      box->button(questions == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
    } else if (modal->objectName() == "inputBox") {
      QTimer::singleShot(100, [] { windowManagerClose(shellState().frame); });
    }
  });
  user.start(20);
  char reply[20] = "";
  INPUTBOX("Anything", -1, "Asking", -1, reply, -20);
  std::fprintf(stderr, "INPUTBOX returned\n");
  std::_Exit(4);
}

TEST(FrameCloseTest, TheWindowManagersCloseReachesTheQuestionsWhileABoxIsOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(closeTheFrameWhileAsked(), ::testing::ExitedWithCode(0),
              "question 1: Window Busy can not be closed.*\nquestion 2: Window Busy");
}

}  // namespace
}  // namespace zelk::menu::test

// An X display of its own (xvfb-run), C locale, a private configuration folder.
int main(int argc, char** argv) {
  return zelk::menu::test::runOnXDisplay(argc, argv);
}
