// Command numbers and the two menus of the frame, as data.
#pragma once

#include <cstdint>
#include <span>

namespace zelk::menu {

enum Command : int32_t {
  kCmdPrint = 201,
  kCmdLoadDll = 202,
  kCmdMetaFile = 205,
  kCmdWholeDrawing = 206,
  kCmdActualSize = 207,
  kCmdZoom = 208,
  kCmdPositionWindow = 209,
  kCmdRepaintOnFocus = 210,
  kCmdHelp = 211,
  kCmdAutoZoom = 212,       // an identifier of its own
  kCmdSmoothDrawing = 213,  // the default of new windows, kept in the settings file
  kCmdMessages = 220,
  kCmdExit = 24310,
  kCmdCascade = 24361,
  kCmdTileVertically = 24362,
  kCmdTileHorizontally = 24363,
  kCmdPopupFirst = 10000,  // client popup menu items 10000-10029
  kCmdPopupLast = 10029,
};

struct MenuItem {
  const char* popup;  // nullptr: a command on the menu bar itself
  const char* text;
  int32_t command;
  bool checkable;
  const char* shortcut;  // a key that runs it from any of the program's windows, or nullptr
};

// "COMMANDS1", the frame's menu until the library is linked, and
// "COMMANDS2", the working menu.
std::span<const MenuItem> commands1();
std::span<const MenuItem> commands2();

}  // namespace zelk::menu
