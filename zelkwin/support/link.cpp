#include "support/link.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/batch.h"
#include "support/boundary.h"
#include "support/library.h"
#include "support/messages.h"

namespace zelk {

Link detail::shellLink;

namespace {
Link& state = detail::shellLink;
}

void resetShellLink() {
  state = Link{};
}

const RegisteredState registered{{resetShellLink}};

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
  leaveModules();
  processEnding();
  platform().exitProcess(status);
  std::_Exit(status);  // a platform's exit must not come back
}

void fatal(std::string_view text) {
  std::string message(text);
  // Before MakeLink, and in a batch run where nobody would see the box.
  if (!state.linked || batchRunning()) {
    std::fprintf(stderr, "%s: %s\n", zelk::text(Msg::FatalCaption), message.c_str());
    endProcess(1);
  }
  try {
    message += zelk::text(Msg::FatalSuffix);
    platform().messageBox(state.shellWindow, message, zelk::text(Msg::FatalCaption),
                          ZELK_MB_OK | ZELK_MB_ICON_STOP);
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
