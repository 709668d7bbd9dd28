// Opening a plot window, for PLOTS and for a window loaded from a kept
// recording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/windowrecord.h"

namespace zelk {

// Asks the shell for window n (a number that is valid and free) and sets it
// up as PLOTS does; with pixelsPerCm, it measures in that page. Null when
// the shell did not serve the request.
WindowRecord* openWindow(int32_t n, const std::string& title, float x, float y, float width,
                         float height, std::optional<float> pixelsPerCm = std::nullopt);

}  // namespace zelk
