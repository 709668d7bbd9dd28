// A window's recording replayed onto another surface (a paint into the
// view's image, a printed page, an exported file) through the library's
// ReplayWindow, with the hooks as callables.
#pragma once

#include <functional>

#include "windowrecord.h"
#include "zelkwin.h"

namespace zelk::menu {

struct ReplayHooks {
  // Before each page (0 the first): false ends the replay; it may give the
  // surface (a paint's, once the window's own has stopped painting the
  // image). Without it, one page on the surface given.
  std::function<bool(int page, ZelkSurface*& surface)> page;
  // After a page's playback: the view follows what was drawn.
  std::function<void()> played;
  // After the last page, while the window's own surface still waits.
  std::function<void()> done;
};

enum class Replayed { whole, cut, refused };

// mode is ZELK_REPLAY_SCREEN, _PRINTER or _METAFILE. cut: a page stopped
// short of the recording's end (the library has told the message window
// why).
Replayed replayWindow(WindowRecord* r, int32_t mode, ZelkSurface* surface,
                      const ReplayHooks& hooks = {});

}  // namespace zelk::menu
