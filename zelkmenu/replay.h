// A window's recording replayed onto another surface: a paint into the
// view's image, a printed page, an exported file. The scope owns the order
// of the steps. It remembers the current record and a copy of the window's
// record and saves the live surface's state (pausing it for a paint, whose
// image it draws on); play() initialises the device, selects the window's
// objects, plays the recording back and deletes the objects; its end
// restores the live surface, makes the remembered record current again and
// puts the record's surface and handles back.
#pragma once

#include <functional>

#include "windowrecord.h"

namespace zelk::menu {

class ReplayScope {
 public:
  enum class Live { drawing, paused };
  explicit ReplayScope(WindowRecord* r, Live live = Live::drawing);
  ~ReplayScope();
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;

  // The surface the replay draws on; the window's record becomes current.
  void setSurface(ZelkSurface* surface);
  // One replay: init (InitCrt for a screen, InitPrinter for a page), the
  // objects selected, the recording played back, played() (the view follows
  // what was drawn), the objects deleted. False when the replay stopped short
  // of the recording's end (the library has told the message window why).
  bool play(void (*init)(WindowRecord*), const std::function<void()>& played = {});
  // The window's record as it was when the scope began.
  const WindowRecord& saved() const { return saved_; }

 private:
  WindowRecord* record_;
  WindowRecord* current_;
  WindowRecord saved_;
  bool paused_;
};

}  // namespace zelk::menu
