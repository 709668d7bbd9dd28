// The view geometry of a window record: read whole, written back through one
// setter per concern. The shell writes these record fields nowhere else.
#pragma once

#include "view_geometry.h"
#include "windowrecord.h"

namespace zelk::menu {

ViewGeometry viewOf(const WindowRecord& r);

// The four scale parts and their product.
void setScales(WindowRecord& r, const ViewGeometry& g);
void setShift(WindowRecord& r, const ViewGeometry& g);
// The view's size and origin.
void setViewArea(WindowRecord& r, const ViewGeometry& g);
void setScrollRanges(WindowRecord& r, const ViewGeometry& g);
// All of the above.
void setView(WindowRecord& r, const ViewGeometry& g);

// The device map (SetDeviceMap's values): a print changes it for its pages
// and puts it back.
struct DeviceMap {
  float matrix[4] = {1, 0, 0, -1};
  float shiftX = 0, shiftY = 0, originX = 0, originY = 0;
};
DeviceMap deviceMapOf(const WindowRecord& r);
void setDeviceMap(WindowRecord& r, const DeviceMap& m);

// The last horizontal and vertical graph axes drawn in the window.
FrameAxis horizontalFrameOf(const WindowRecord& r);
FrameAxis verticalFrameOf(const WindowRecord& r);

// The factor alone ("Set New Factor" while it is open); the product follows
// with the next setScales.
void setUserScale(WindowRecord& r, float factor);

}  // namespace zelk::menu
