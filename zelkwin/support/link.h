// The link to the shell and the graph library, and the diagnostics: what the
// shell registered with MakeLink, the graph hook, reports to the message
// window and the fatal end of a client program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zelkwin.h"

namespace zelk {

struct Link {
  ZelkWindowHandle shellWindow = nullptr;
  ZelkAbortCallback abortCallback = nullptr;
  ZelkStatusTextCallback statusTextCallback = nullptr;
  ZelkInputBoxCallback inputBoxCallback = nullptr;
  ZelkOpenFileCallback openFileCallback = nullptr;
  int32_t* menuSelection = nullptr;
  ZelkMessageCallback messageCallback = nullptr;
  ZelkWindowCallback windowCallback = nullptr;
  ZelkOverviewLink* overviewLink = nullptr;
  ZelkGraphHook graphHook = nullptr;
  bool linked = false;                              // MakeLink has run
  ZelkOpenFileCallback saveFileCallback = nullptr;  // registered after MakeLink
};

namespace detail {
extern Link shellLink;  // through shellLink(); read for every segment drawn
}
inline Link& shellLink() {
  return detail::shellLink;
}
void resetShellLink();

// To the message window; to standard error before MakeLink.
void report(std::string_view text);
// The same for a zero-terminated line, with nothing allocated on the way.
void reportLine(const char* line);
// The error box, then the shell's abort; the process ends. Before MakeLink the
// text goes to standard error and the process ends with status 1.
[[noreturn]] void fatal(std::string_view text);
// Removes this process's recording files and ends it.
[[noreturn]] void endProcess(int status);

void callGraphHook(int32_t window, int32_t code);
void callWindowCallback(WindowRecord* record, int32_t code, intptr_t argument);

}  // namespace zelk
