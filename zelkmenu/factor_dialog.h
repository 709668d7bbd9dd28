// "Set New Factor": a plot window's user zoom factor on a logarithmic track
// bar or typed (command 208).
#pragma once

namespace zelk::menu {

class TMyWindow;

// Runs the dialog for the window; afterwards, however it closed, the
// window's scale is recomputed, the point at the middle of its view stays in
// place and it repaints.
void runFactorDialog(TMyWindow* window);

}  // namespace zelk::menu
