// Help: the client's help file at its topic, or the shell's own help, shown
// in a small help window on HTML files.
#pragma once

#include <cstdint>

class QWidget;

namespace zelk::menu {

// WindowCallback 4 and 6.
void setHelpFile(const char* name);
void setHelpContext(int32_t topic);
// Command 211 on a plot window: the client's help file at the help context.
void showClientHelp(QWidget* owner);
// Command 211 reaching the MDI client: the shell's own help file.
void showShellHelp();

}  // namespace zelk::menu
