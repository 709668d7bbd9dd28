// What the library reaches the shell through.
#include "callbacks.h"

#include <QApplication>
#include <QStatusBar>
#include <cstdio>
#include <cstring>

#include "client_string.h"
#include "dialogs.h"
#include "frame.h"
#include "help.h"
#include "mdi_client.h"
#include "message_window.h"
#include "plot_window.h"
#include "shell_state.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

// With force, or once the user has agreed to shut the program down, the
// program ends here; otherwise nothing happens.
void abortCallback(int32_t force) {
  // Force takes precedence over an agreed shut-down: the exit status is 1 when forced and 0
  // otherwise.
  if (force || shellState().shutDownRequested) EndProgram(force ? 1 : 0);
}

void statusTextCallback(const char* text) {
  if (shellState().frame) shellState().frame->showStatus(clientString(text));
}

// In a batch run nobody reads the message window: its lines go to standard
// error too ("OPEN" and "CLOSE" are the window's commands, not lines).
int32_t messages(const char* text) {
  if (shellState().batch && text && std::strcmp(text, "OPEN") != 0 &&
      std::strcmp(text, "CLOSE") != 0) {
    std::fprintf(stderr, "zelk: message: %s\n", text);
    std::fflush(stderr);
  }
  return messageCallback(text);
}

// Null for a null record or an unset shellWindow, so callers test the result first.
TMyWindow* windowOf(WindowRecord* r) {
  return r ? static_cast<TMyWindow*>(r->shellWindow) : nullptr;
}

}  // namespace

// The code decides how argument is read: a number for the cursor and the help item, an address for
// the help file.
int32_t windowCallback(WindowRecord* record, int32_t code, intptr_t argument) {
  switch (code) {
    case ZELK_WINDOW_CURSOR:
      if (TMyWindow* w = windowOf(record)) w->setCursorShape(int32_t(argument));
      return 0;
    case ZELK_WINDOW_ENDED:
      if (TMyWindow* w = windowOf(record)) w->refreshView();
      return 0;
    case ZELK_WINDOW_WHOLE_PAGE:
      if (TMyWindow* w = windowOf(record); w && shellState().linked) w->fitDrawing();
      return 0;
    case ZELK_WINDOW_HELP_FILE:
      setHelpFile(reinterpret_cast<const char*>(argument));
      return 0;
    case ZELK_WINDOW_HELP_ITEM:
      setHelpContext(int32_t(argument));
      return 0;
    default:
      return code;
  }
}

void linkLibrary() {
  ShellState& s = shellState();
  MakeLink(static_cast<QObject*>(s.client), abortCallback, statusTextCallback, inputBox, openFile,
           &s.menuSelection, messages, windowCallback, &s.overview);
  SetSaveFileCallback(saveFile);
}

}  // namespace zelk::menu
