// The windowing platform as the plot device library sees it: the window
// request to the shell, message boxes, the beep, window areas, focus and
// ending the process. The Qt implementation (qt/platform_qt.cpp) installs
// itself as the default when it is linked; until then, and where none is,
// the null platform answers. Tests put in their own with setPlatform().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelkwin.h"

namespace zelk {

struct ClientSize {
  int32_t width = 0;
  int32_t height = 0;
};

// A message of the window a wait watches, as the wait sees it.
struct WaitEvent {
  enum Kind {
    kOther,     // anything else of that window (moves, paints ...)
    kKeyPress,  // a key went down: key is its virtual key code
    kLeftPress,
    kLeftRelease,
    kLeftDouble,
    kRightPress,
    kRightRelease,
    kRightDouble,
  };
  Kind kind = kOther;
  int32_t key = 0;        // virtual key code of a key press
  int32_t character = 0;  // the character a key press types, 0 for none
  bool ctrl = false;
  bool shift = false;
  int32_t x = 0, y = 0;  // pointer position in the window's client pixels
};

enum class WaitVerdict { kHandOn, kDrop, kEnd };

// A client popup menu: items carry command numbers, captions a submenu.
struct MenuNode {
  std::string text;
  int32_t command = -1;
  std::vector<MenuNode> children;
  bool submenu = false;
};

// The buttons of a MESSBOX of type (ZELK_MB_*), as the ZELK_ID_* results
// they give, in the order shown; a button set past ZELK_MB_RETRY_CANCEL is
// ZELK_MB_OK's.
std::span<const int32_t> messageBoxButtons(int32_t type);

class Platform {
 public:
  virtual ~Platform() = default;
  // Sends the window request (first 1 with a WindowRequest address, or 0
  // with a window number) and returns after the shell served it; false when
  // there was nobody to send it to.
  virtual bool sendWindowRequest(ZelkWindowHandle shell, int32_t first, intptr_t second) = 0;
  // type and the result are MESSBOX's (ZELK_MB_*, ZELK_ID_*).
  virtual int32_t messageBox(ZelkWindowHandle owner, const std::string& text,
                             const std::string& caption, int32_t type) = 0;
  virtual void beep() = 0;
  // The size of a plot window's client area; nothing for an empty handle.
  virtual std::optional<ClientSize> clientSize(ZelkWindowHandle window) = 0;
  // The whole client area needs no repaint (a new, empty window).
  virtual void validate(ZelkWindowHandle window) = 0;
  // The whole area is invalid, with background erase, and repainted now.
  virtual void repaintNow(ZelkWindowHandle window) = 0;
  virtual ZelkWindowHandle activeWindow() = 0;
  virtual void setFocus(ZelkWindowHandle window) = 0;
  // Takes and hands on every pending message. onQuit runs when the quit
  // message is among them.
  virtual void pumpPending(const std::function<void()>& onQuit) = 0;
  // Takes messages (sleeping while there are none) until observe ends the
  // wait: every message of window goes to observe first, which hands it on,
  // drops it or ends the wait with it (the ending message is not handed on).
  virtual void wait(ZelkWindowHandle window,
                    const std::function<WaitVerdict(const WaitEvent&)>& observe,
                    const std::function<void()>& onQuit) = 0;
  // Shows the menu at the pointer when it is over window's client area, else
  // centred on that area; the chosen item's command goes to the shell window
  // as a command. A user who leaves the menu for the rest of the program (a
  // click outside it, the menu bar's keys) can use it meanwhile: the menu
  // shows again once what was started there is done. Returns once an item
  // is chosen, the menu is closed without one (Escape) or window goes away.
  // onQuit runs when the quit message comes meanwhile.
  virtual void popupMenu(ZelkWindowHandle shell, ZelkWindowHandle window,
                         const std::vector<MenuNode>& items,
                         const std::function<void()>& onQuit) = 0;
  // Puts the system pointer on a client pixel of window.
  virtual void setPointer(ZelkWindowHandle window, int32_t x, int32_t y) = 0;
  // Ends the process with status; does not come back (a test platform may
  // throw instead).
  [[noreturn]] virtual void exitProcess(int status) = 0;
};

Platform& platform();
// nullptr puts the default platform back.
void setPlatform(Platform* p);
// The platform in force when none is set: the windowing backend installs
// itself here (nullptr: the null platform).
void setDefaultPlatform(Platform* p);
// Shows nothing and sends nothing: no request reaches a shell, a message box
// answers 0 (it could not be shown), a wait ends at once.
Platform& nullPlatform();

}  // namespace zelk
