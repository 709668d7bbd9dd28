// The window routines: opening, ending, closing and switching plot windows.
#include <string>

#include "client/smooth.h"
#include "client/windows.h"
#include "platform/platform.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"
#include "window/kept_page.h"
#include "window/window_table.h"

namespace zelk {
namespace {

void reportGone(const char* routine, int32_t n) {
  report(std::string(routine) + numbered(text(Msg::WindowClosedByUser), n));
}

// The record of an open window, or null after the report for a window the
// user has closed; fatal for an invalid or free number.
WindowRecord* openRecordOrFatal(int32_t n, const char* routine, Msg invalid) {
  // The gone test comes first: RecordGone empties the table entry as it sets the flag, so a window
  // closed by the user would otherwise look like a free number and end in fatal.
  if (windowGone(n)) {
    reportGone(routine, n);
    return nullptr;
  }
  if (!windowRecord(n)) fatal(numbered(text(invalid), n));
  return windowRecord(n);
}

// The live surface passes to the library at set-up; the drawing has ended, so
// it is given back and the window shows only replays from now on.
void releaseLiveSurface(WindowRecord* r) {
  delete surface::fromHandle(r->dc);
  r->dc = nullptr;
}

// WACTIVATE and WFOCUS: window n becomes current.
WindowRecord* switchTo(int32_t n, const char* routine, Msg invalid, Msg ended) {
  // Every refusal returns before the hooks run, so a failed switch leaves the current window as it
  // was.
  WindowRecord* r = openRecordOrFatal(n, routine, invalid);
  if (!r) return nullptr;
  if (r->ended) {
    report(numbered(text(ended), n));
    return nullptr;
  }
  // The outgoing window's graph state is saved before that of n is restored. With no current
  // record there is nothing to save.
  if (currentRecord()) callGraphHook(currentRecord()->number, ZELK_GRAPH_SAVE);
  callGraphHook(n, ZELK_GRAPH_RESTORE);
  setCurrentRecord(r);
  return r;
}

}  // namespace

WindowRecord* openWindow(int32_t n, const std::string& title, float x, float y, float width,
                         float height, std::optional<float> pixelsPerCm) {
  // The shell answers through this local request by filling in its record, which starts as null so
  // that an unanswered request can be told apart.
  WindowRequest request{nullptr, n, title.c_str(), x, y, width, height};
  bool served = platform().sendWindowRequest(shellLink().shellWindow, 1,
                                             reinterpret_cast<intptr_t>(&request));
  if (!served || !request.record) return nullptr;
  WindowRecord* r = request.record;
  // The page must be kept before InitCrt, because initScreen looks it up to choose pixelsPerCm.
  if (pixelsPerCm) keepPage(r, *pixelsPerCm);
  setCurrentRecord(r);
  setWindowRecord(n, r);
  InitCrt(r);
  // Reset and then saved, so that a later WACTIVATE has a state of this window to restore.
  callGraphHook(n, ZELK_GRAPH_RESET);
  callGraphHook(n, ZELK_GRAPH_SAVE);
  SelectObjects(r);
  platform().validate(r->hwnd);
  return r;
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void PLOTS(int32_t n, const char* title, int32_t titleLength, float x, float y,
                    float width, float height) try {
  // A number whose window the user closed stays refused until WCLOSE clears its flag.
  if (windowGone(n)) {
    reportGone("PLOTS", n);
    return;
  }
  if (!validWindowNumber(n) || windowRecord(n)) fatal(numbered(text(Msg::PlotsInvalid), n));
  if (!openWindow(n, clientText(title, titleLength), x, y, width, height))
    fatal(numbered(text(Msg::PlotsNoShell), n));
  // The shell's choice for new windows, recorded as the client's own would be.
  if (smoothByDefault()) SMOOTH(ZELK_SMOOTH_ON);
}
ZELK_BOUNDARY()

ZELK_API void WENDPLOT(int32_t n) try {
  WindowRecord* r = openRecordOrFatal(n, "WENDPLOT", Msg::WendplotInvalid);
  if (!r) return;
  if (r->ended) {
    report(numbered(text(Msg::WendplotTwice), n));
    return;
  }
  // Runs while r->dc still holds the surface, which the next call deletes.
  DeleteObjects(r);
  releaseLiveSurface(r);
  // Set before the hook and the callback, so both find the window already ended.
  r->ended = 1;
  callGraphHook(n, ZELK_GRAPH_SAVE);
  callWindowCallback(r, ZELK_WINDOW_ENDED, 0);
  // Ending a window in the background leaves the current one alone.
  if (r != currentRecord()) return;
  // The lowest-numbered window still being drawn takes over: with 0, 2 and 5 live and 2 current,
  // ending 2 makes 0 current. If none is left, the ended record stays current.
  for (int32_t m = 0; m < kWindowCount; ++m) {
    WindowRecord* other = windowRecord(m);
    if (other && !other->ended) {
      callGraphHook(m, ZELK_GRAPH_RESTORE);
      setCurrentRecord(other);
      return;
    }
  }
}
ZELK_BOUNDARY()

ZELK_API void WCLOSE(int32_t n) try {
  // Handled ahead of openRecordOrFatal, which would report the closed window. Clearing the flag
  // makes the number free for PLOTS again.
  if (windowGone(n)) {
    setWindowGone(n, false);  // the shell has closed it already
    return;
  }
  WindowRecord* r = openRecordOrFatal(n, "WCLOSE", Msg::WcloseInvalid);
  if (!r->ended) WENDPLOT(n);
  // Off the table before the shell frees the record.
  setWindowRecord(n, nullptr);
  // WENDPLOT may already have passed the role to another live window. If r is still current, the
  // pointer is cleared before the shell is asked to close the window.
  if (currentRecord() == r) setCurrentRecord(nullptr);
  platform().sendWindowRequest(shellLink().shellWindow, 0, n);
}
ZELK_BOUNDARY()

ZELK_API void WISOPEN(int32_t n, int32_t* free) try {
  // The answer is 1 when PLOTS could take the number, not when a window is open. An ended window
  // keeps its record and so gives 0 until WCLOSE.
  if (!free) return;
  *free = validWindowNumber(n) && !windowRecord(n) && !windowGone(n) ? 1 : 0;
}
ZELK_BOUNDARY()

ZELK_API void WACTIVATE(int32_t n) try {
  switchTo(n, "WACTIVATE", Msg::WactivateInvalid, Msg::WactivateEnded);
}
ZELK_BOUNDARY()

ZELK_API void WFOCUS(int32_t n) try {
  if (WindowRecord* r = switchTo(n, "WFOCUS", Msg::WfocusInvalid, Msg::WfocusEnded)) {
    platform().setFocus(r->hwnd);
  }
}
ZELK_BOUNDARY()

ZELK_API void WCANZOOM(int32_t n, int32_t allow) try {
  WindowRecord* r = openRecordOrFatal(n, "WCANZOOM", Msg::WcanzoomInvalid);
  if (!r) return;
  if (r->ended) {
    report(numbered(text(Msg::WcanzoomEnded), n));
    return;
  }
  r->zoomAllowed = allow;
}
ZELK_BOUNDARY()

ZELK_API void WGETACTIVEWINDOW(int32_t* n) try {
  if (!n) return;
  *n = -1;
  ZelkWindowHandle active = platform().activeWindow();
  if (!active) return;
  // Ended windows are found too, as they keep their records; -1 remains when the active window
  // belongs to no record in the table.
  for (int32_t m = 0; m < kWindowCount; ++m) {
    WindowRecord* r = windowRecord(m);
    if (r && r->hwnd == active) {
      *n = m;
      return;
    }
  }
}
ZELK_BOUNDARY()

ZELK_API void WVIEWWHOLEPAGE(int32_t n) try {
  // Unlike WCANZOOM, this also serves ended windows, and an unknown number is reported instead of
  // being fatal.
  if (windowGone(n)) return reportGone("WVIEWWHOLEPAGE", n);
  WindowRecord* r = windowRecord(n);
  if (!r) return report(numbered(text(Msg::WviewInvalid), n));
  callWindowCallback(r, ZELK_WINDOW_WHOLE_PAGE, 0);
}
ZELK_BOUNDARY()

ZELK_API WindowRecord* GetG(void) try { return currentRecord(); }
ZELK_BOUNDARY(nullptr)

ZELK_API WindowRecord* SetG(WindowRecord* record) try {
  // Null changes nothing. The result is the argument, not the record that was current before, and
  // no graph hook is called.
  if (record) setCurrentRecord(record);
  return record;
}
ZELK_BOUNDARY(nullptr)

ZELK_API void RecordGone(WindowRecord* record) try {
  if (!record) return;
  for (int32_t m = 0; m < kWindowCount; ++m) {
    if (windowRecord(m) == record) {
      setWindowRecord(m, nullptr);
      setWindowGone(m, true);
    }
  }
  // No other window takes over here, unlike in WENDPLOT; the client has to activate or open one.
  if (currentRecord() == record) setCurrentRecord(nullptr);
  // An ended record gave its surface back in WENDPLOT.
  if (!record->ended) releaseLiveSurface(record);
  forgetPage(record);
}
ZELK_BOUNDARY()

}  // extern "C"
