// The position window "ZoomWin" (command 209) and what plot windows show in it.
#pragma once

#include "windowrecord.h"

namespace zelk::menu {

// Command 209: opens or closes the position window (check mark, OverviewLink).
void togglePositionWindow();
// Before a plot window's replay: the caption becomes its title and the
// window is erased (blank) at once.
void positionWindowBeforeReplay(const char* title);
// After a replay or view refresh: the rectangle of the plot window's visible
// area.
void positionWindowShowView(const WindowRecord& record);
// The frame is going: the position window goes with it.
void closePositionWindow();

}  // namespace zelk::menu
