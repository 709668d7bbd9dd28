// Smooth drawing per window, and the legible height of its texts.
#pragma once

#include "surface/surface.h"

namespace zelk {

// The pixel height a text of pixel height h is drawn at on s: h, or the
// legible height on a smooth surface that was not asked for small texts.
float drawnTextHeight(const surface::Surface& s, float h);

// The settings file's choice for new windows (Options > Smooth Drawing).
bool smoothByDefault();

}  // namespace zelk
