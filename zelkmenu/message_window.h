// The message window: an MDI child with the library's reports.
#pragma once

#include <cstdint>

namespace zelk::menu {

// Command 220: shows or hides the message window (check mark).
void toggleMessageWindow();
// MessageCallback: "OPEN" and "CLOSE" show and hide it; other texts are
// written as lines while it is shown and dropped while it is hidden.
int32_t messageCallback(const char* text);

}  // namespace zelk::menu
