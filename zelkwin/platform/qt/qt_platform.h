// The Qt windowing platform: window requests as events to the shell object,
// message boxes, waits and popups on Qt's widgets.
#pragma once

#include "platform/platform.h"

namespace zelk {

// The Qt platform itself, for a platform that changes only part of it.
Platform& qtPlatform();

}  // namespace zelk
