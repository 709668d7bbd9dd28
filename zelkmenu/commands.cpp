/*
 * Holds the frame's two menus as constant rows, which TMyFrame::setMenu walks in order: rows with
 * the same popup text share one popup, and a null popup puts the command on the bar itself.
 */
#include "commands.h"

namespace zelk::menu {
namespace {

constexpr MenuItem kCommands1[] = {
    {"&File", "&Load DLL", kCmdLoadDll, false},
    {"&Messages", "&View", kCmdMessages, true},
    {nullptr, "&Help", kCmdHelp, false},
};

// setMenu compares the popup text with "&Window" to find the menu that lists the open children, so
// that spelling must stay.
constexpr MenuItem kCommands2[] = {
    {"&File", "&Print", kCmdPrint, false},
    {"&File", "&MetaFile", kCmdMetaFile, false},
    {"&File", "&Exit", kCmdExit, false},
    {"&View", "&Zoom", kCmdZoom, false},
    {"&View", "&Auto Zoom", kCmdAutoZoom, true},
    {"&View", "&Whole Drawing", kCmdWholeDrawing, false},
    {"&View", "Actual &Size", kCmdActualSize, false},
    {"&View", "&Position Window", kCmdPositionWindow, true},
    {"&Options", "&Repaint On Focus", kCmdRepaintOnFocus, true},
    {"&Messages", "&View", kCmdMessages, true},
    {"&Window", "&Cascade", kCmdCascade, false},
    {"&Window", "Tile &Verticaly", kCmdTileVertically, false},
    {"&Window", "Tile &Horizontaly", kCmdTileHorizontally, false},
    {nullptr, "&Help", kCmdHelp, false},
};

}  // namespace

std::span<const MenuItem> commands1() {
  return kCommands1;
}
std::span<const MenuItem> commands2() {
  return kCommands2;
}

}  // namespace zelk::menu
