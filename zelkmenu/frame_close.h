// The window manager's close of the frame while a dialog of the client
// program is open.
#pragma once

namespace zelk::menu {

// The toolkit drops a window manager's close of a window that a modal dialog
// holds. While the client program runs (outside WAITTOQUIT) the shell takes
// the frame's close itself and closes the frame as File > Exit does; in the
// loop a modal dialog keeps the frame open, as usual. On an X display only
// (the toolkit shows no other platform's close to the shell).
void watchFrameClose();
void unwatchFrameClose();

}  // namespace zelk::menu
