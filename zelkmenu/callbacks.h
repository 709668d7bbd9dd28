// The callbacks and cells the shell hands to the library with MakeLink.
#pragma once

#include <cstdint>

#include "windowrecord.h"

namespace zelk::menu {

// MakeLink with the MDI client and the nine arguments (start-up, Load DLL).
void linkLibrary();

// WindowCallback: the per-window operations; an unknown code changes nothing
// and is returned.
int32_t windowCallback(WindowRecord* record, int32_t code, intptr_t argument);

}  // namespace zelk::menu
