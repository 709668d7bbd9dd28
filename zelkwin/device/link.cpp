// The routines of the link: MakeLink, the graph hook, the diagnostics a client
// sends and its end.
#include <cstdio>

#include "recording/leftovers.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/textarg.h"
#include "window/window_table.h"

using namespace zelk;

extern "C" {

// Connects the library to its shell and passes on what a client sends. MakeLink replaces the
// single Link behind shellLink() as a whole and forgets the windows known so far, so it belongs
// before any window is opened; the other routines set the graph hook, report text or end the
// process.
ZELK_API void MakeLink(ZelkWindowHandle shellWindow, ZelkAbortCallback abortCallback,
                       ZelkStatusTextCallback statusTextCallback,
                       ZelkInputBoxCallback inputBoxCallback, ZelkOpenFileCallback openFileCallback,
                       int32_t* menuSelection, ZelkMessageCallback messageCallback,
                       ZelkWindowCallback windowCallback, ZelkOverviewLink* overviewLink) try {
  // Read before the assignment below overwrites the Link, so a hook attached before MakeLink
  // survives it.
  ZelkGraphHook hook = shellLink().graphHook;
  shellLink() =
      Link{shellWindow,   abortCallback,   statusTextCallback, inputBoxCallback, openFileCallback,
           menuSelection, messageCallback, windowCallback,     overviewLink,     hook,
           true};
  forgetAllWindows();
  removeAbandonedFolders(temporaryFolder());  // at start-up, what killed runs left
}
ZELK_BOUNDARY()

ZELK_API ZelkGraphHook ATTACHVIDU88(ZelkGraphHook hook) try {
  shellLink().graphHook = hook;
  return hook;
}
ZELK_BOUNDARY(nullptr)

ZELK_API void DEBUGMESS(const char* text, int32_t length) try { report(clientText(text, length)); }
ZELK_BOUNDARY()

ZELK_API void DEBUGFLOAT(float value) try {
  // Room for the longest float under %f: a sign, 39 digits, the point and six decimals make 47
  // characters.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", double(value));
  report(buffer);
}
ZELK_BOUNDARY()

ZELK_API void FATALEXIT(const char* text, int32_t length) try {
  fatal(clientText(text, length));
} catch (...) {
  routineFailed(__func__);
  endProcess(1);  // it does not come back, whatever failed
}

ZELK_API void EndProgram(int32_t status) try { endProcess(status); }
ZELK_BOUNDARY()

}  // extern "C"
