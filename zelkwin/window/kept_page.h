// The pages of windows loaded from kept recordings: such a window measures
// centimetres in the pixels of the page it was drawn on, whatever surface
// replays it, so every replay draws the picture the drawing window drew.
#pragma once

#include <optional>

#include "protocol/windowrecord.h"

namespace zelk {

// r replays at pixelsPerCm from now on (InitCrt takes it for the surface's).
void keepPage(const WindowRecord* r, float pixelsPerCm);
std::optional<float> keptPixelsPerCm(const WindowRecord* r);
// r starts a recording of its own, or is freed.
void forgetPage(const WindowRecord* r);

}  // namespace zelk
