// The window request as a Qt event: the library sends it synchronously to the
// shell object given to MakeLink; the shell serves it before sendEvent
// returns and marks it served.
#pragma once

#include <QEvent>
#include <cstdint>

#include "zelkwin.h"

namespace zelk {

constexpr QEvent::Type kWindowRequestEvent = QEvent::Type(ZELK_WINDOW_REQUEST);
// Sent to a plot window's view: replay the drawing and show it now. A view
// that does not take it is repainted as it is.
constexpr QEvent::Type kRepaintDrawingEvent = QEvent::Type(ZELK_WINDOW_REQUEST + 1);
// Posted to the application: the quit message. The shell's loop ends on it;
// the library's pumps that take it call AbortCallback(0).
constexpr QEvent::Type kQuitEvent = QEvent::Type(ZELK_WINDOW_REQUEST + 2);

// A menu command posted to the shell window: a client popup menu's choice.
constexpr QEvent::Type kCommandEvent = QEvent::Type(ZELK_WINDOW_REQUEST + 3);

class CommandEvent : public QEvent {
 public:
  explicit CommandEvent(int32_t command) : QEvent(kCommandEvent), command(command) {}
  int32_t command;
};

class WindowRequestEvent : public QEvent {
 public:
  WindowRequestEvent(int32_t first, intptr_t second)
      : QEvent(kWindowRequestEvent), first(first), second(second) {}
  int32_t first;    // 1 create, 0 close
  intptr_t second;  // WindowRequest* for create, the window number for close
  bool served = false;
};

}  // namespace zelk
