/*
 * Keeps the frame's two menus as constant tables, one row per item with its popup, text and
 * command, and hands each out whole.
 */
#include "commands.h"

namespace zelk::menu {
namespace {

constexpr MenuItem kCommands1[] = {
    {"&File", "&Load DLL", kCmdLoadDll, false, nullptr},
    {"&Messages", "&View", kCmdMessages, true, nullptr},
    {nullptr, "&Help", kCmdHelp, false, "F1"},
};

// The letter after & is the item's access key and is unique within each popup: Actual Size takes S
// because Auto Zoom already has A.
constexpr MenuItem kCommands2[] = {
    {"&File", "&Print", kCmdPrint, false, nullptr},
    {"&File", "&MetaFile", kCmdMetaFile, false, nullptr},
    {"&File", "&Exit", kCmdExit, false, nullptr},
    {"&View", "&Zoom", kCmdZoom, false, nullptr},
    {"&View", "&Auto Zoom", kCmdAutoZoom, true, nullptr},
    {"&View", "&Whole Drawing", kCmdWholeDrawing, false, nullptr},
    {"&View", "Actual &Size", kCmdActualSize, false, nullptr},
    {"&View", "&Position Window", kCmdPositionWindow, true, nullptr},
    {"&Options", "&Repaint On Focus", kCmdRepaintOnFocus, true, nullptr},
    {"&Options", "&Smooth Drawing", kCmdSmoothDrawing, true, nullptr},
    {"&Messages", "&View", kCmdMessages, true, nullptr},
    {"&Window", "&Cascade", kCmdCascade, false, nullptr},
    {"&Window", "Tile &Verticaly", kCmdTileVertically, false, nullptr},
    {"&Window", "Tile &Horizontaly", kCmdTileHorizontally, false, nullptr},
    {nullptr, "&Help", kCmdHelp, false, "F1"},
};

}  // namespace

// The span points into a static array, so it stays valid for the whole run and needs no freeing.
std::span<const MenuItem> commands1() {
  return kCommands1;
}
std::span<const MenuItem> commands2() {
  return kCommands2;
}

}  // namespace zelk::menu
