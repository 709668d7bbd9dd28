// The shell's module-wide state: one set per running shell, reset for tests.
#pragma once

#include <cstdint>
#include <string>

#include "zelkwin.h"

class QLibrary;

namespace zelk::menu {

class TMyFrame;
class TMyMDIClient;
class TZoomWin;
class TMyList;

constexpr size_t kTitleSize = 200;

struct ShellState {
  char title[kTitleSize] = "Zelk";  // frame caption, message box caption, print document
  bool linked = false;              // STARTZELK has linked the library
  bool shutDownRequested = false;   // the user agreed to shut the client down
  bool loopStopRequested = false;   // WAITTOQUIT ends after its current pass
  bool loopRunning = false;         // WAITTOQUIT's loop runs
  bool printing = false;            // a print is in progress: plot windows do not paint
  bool viewReady = false;           // a view refresh has run
  bool batch = false;               // a batch run: nothing shown, nobody to ask
  int32_t menuSelection = -1;       // commands 10000-10029 store their item number here
  ZelkOverviewLink overview{};      // the position window's surface and size while open
  std::string helpFile = "zelk.html";
  int32_t helpContext = 0;
  void* theMain = nullptr;  // "THEMAIN" of a library loaded with Load DLL

  TMyFrame* frame = nullptr;
  TMyMDIClient* client = nullptr;
  TZoomWin* positionWindow = nullptr;
  TMyList* messageWindow = nullptr;
};

ShellState& shellState();
// Tests: back to the state of a shell that was never started.
void resetShellState();

}  // namespace zelk::menu
