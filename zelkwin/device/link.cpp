#include "device/link.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/window_table.h"
#include "platform/platform.h"
#include "recording/leftovers.h"
#include "recording/recorder.h"
#include "support/boundary.h"
#include "support/messages.h"
#include "support/textarg.h"

namespace zelk {

Link detail::shellLink;

namespace {
Link& state = detail::shellLink;
}

void resetShellLink() {
  state = Link{};
}

void report(std::string_view text) {
  reportLine(std::string(text).c_str());
}

void reportLine(const char* line) {
  if (state.messageCallback) {
    state.messageCallback(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

void endProcess(int status) {
  try {
    removeRecordingFolder();
  } catch (...) {  // the process ends all the same
  }
  processEnding();
  platform().exitProcess(status);
  std::_Exit(status);  // a platform's exit must not come back
}

void fatal(std::string_view text) {
  std::string message(text);
  if (!state.linked) {
    std::fprintf(stderr, "%s: %s\n", zelk::text(Msg::FatalCaption), message.c_str());
    endProcess(1);
  }
  try {
    message += zelk::text(Msg::FatalSuffix);
    platform().messageBox(state.shellWindow, message, zelk::text(Msg::FatalCaption),
                          kMbOk | kMbIconStop);
    if (state.abortCallback) state.abortCallback(1);
  } catch (...) {
    if (processIsEnding()) throw;  // the abort's own way out
  }
  endProcess(1);  // the shell's abort should not come back; make sure
}

void callGraphHook(int32_t window, int32_t code) {
  if (state.graphHook) state.graphHook(window, code);
}

void callWindowCallback(WindowRecord* record, int32_t code, intptr_t argument) {
  if (state.windowCallback) state.windowCallback(record, code, argument);
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void MakeLink(ZelkWindowHandle shellWindow, ZelkAbortCallback abortCallback,
                       ZelkStatusTextCallback statusTextCallback,
                       ZelkInputBoxCallback inputBoxCallback, ZelkOpenFileCallback openFileCallback,
                       int32_t* menuSelection, ZelkMessageCallback messageCallback,
                       ZelkWindowCallback windowCallback, ZelkOverviewLink* overviewLink) try {
  ZelkGraphHook hook = state.graphHook;
  state =
      Link{shellWindow,   abortCallback,   statusTextCallback, inputBoxCallback, openFileCallback,
           menuSelection, messageCallback, windowCallback,     overviewLink,     hook,
           true};
  forgetAllWindows();
  removeAbandonedFolders(temporaryFolder());  // at start-up, what killed runs left
}
ZELK_BOUNDARY()

ZELK_API ZelkGraphHook ATTACHVIDU88(ZelkGraphHook hook) try {
  state.graphHook = hook;
  return hook;
}
ZELK_BOUNDARY(nullptr)

ZELK_API void DEBUGMESS(const char* text, int32_t length) try { report(clientText(text, length)); }
ZELK_BOUNDARY()

ZELK_API void DEBUGFLOAT(float value) try {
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
