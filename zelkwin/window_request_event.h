// The window request as a Qt event: the library sends it synchronously to the
// shell object given to MakeLink; the shell serves it before sendEvent
// returns and marks it served.
#pragma once

#include <QEvent>
#include <cstdint>

#include "zelkwin.h"

namespace zelk {

constexpr QEvent::Type kWindowRequestEvent = QEvent::Type(ZELK_WINDOW_REQUEST);

class WindowRequestEvent : public QEvent {
 public:
  WindowRequestEvent(int32_t first, intptr_t second)
      : QEvent(kWindowRequestEvent), first(first), second(second) {}
  int32_t first;    // 1 create, 0 close
  intptr_t second;  // WindowRequest* for create, the window number for close
  bool served = false;
};

}  // namespace zelk
