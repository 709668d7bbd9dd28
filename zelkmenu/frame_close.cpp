// On an X display a window manager's close is the client message
// WM_DELETE_WINDOW; the shell sees it before the toolkit drops it.
#include "frame_close.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame.h"
#include "shell_state.h"

namespace zelk::menu {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The frame's close, when a modal dialog holds the frame while the client
// program runs: closed as File > Exit closes it, after the event.
bool closeHeldFrame(xcb_window_t window) {
  const ShellState& s = shellState();
  QPointer<TMyFrame> frame = s.frame;
  if (!frame || !frame->internalWinId() || window != xcb_window_t(frame->internalWinId()))
    return false;
  if (!s.linked || s.loopRunning || !QApplication::activeModalWidget()) return false;
  QTimer::singleShot(0, frame, [frame] {
    if (frame) frame->close();
  });
  return true;
}

class FrameCloseFilter : public QAbstractNativeEventFilter {
 public:
  explicit FrameCloseFilter(xcb_connection_t* connection)
      : protocols_(internAtom(connection, "WM_PROTOCOLS")),
        deleteWindow_(internAtom(connection, "WM_DELETE_WINDOW")) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_)
      return false;
    return closeHeldFrame(m->window);
  }

 private:
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
};

std::unique_ptr<FrameCloseFilter> filter;

}  // namespace

void watchFrameClose() {
  if (filter) return;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  filter = std::make_unique<FrameCloseFilter>(x11->connection());
  qApp->installNativeEventFilter(filter.get());
}

void unwatchFrameClose() {
  if (!filter) return;
  if (qApp) qApp->removeNativeEventFilter(filter.get());
  filter.reset();
}

}  // namespace zelk::menu
