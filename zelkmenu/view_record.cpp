/*
 * Copies a window record's view fields into plain structs and back, so that geometry can be
 * computed on values and stored when done. A caller takes viewOf, passes it through the geometry
 * functions and stores the result with the setter for the part that changed, or with setView. The
 * page, the drawn bounds and pixelsPerCm are read but not written back here. The device map shares
 * the record's shift and origin with the view, so setDeviceMap replaces what setShift and
 * setViewArea stored.
 */
#include "view_record.h"

namespace zelk::menu {

ViewGeometry viewOf(const WindowRecord& r) {
  ViewGeometry g;
  g.clientWidth = r.clientWidth;
  g.clientHeight = r.clientHeight;
  g.originX = r.originX;
  g.originY = r.originY;
  g.printScale = r.printScale;
  g.autoScale = r.autoScale;
  g.userScale = r.userScale;
  g.extraScale = r.extraScale;
  g.scale = r.scale;
  g.shiftX = r.shiftX;
  g.shiftY = r.shiftY;
  g.scrollRangeX = r.scrollRangeX;
  g.scrollRangeY = r.scrollRangeY;
  g.pixelsPerCm = r.pixelsPerCm;
  // Both lists fill their structs by position: the x pair, the y pair, then for the page its
  // origin. Reordering the members of PageExtent or DrawnBounds would swap values here without a
  // compile error.
  g.page = {r.windowX0, r.windowX1, r.windowY0, r.windowY1, r.plotOriginX, r.plotOriginY};
  g.drawn = {r.boundsMinX, r.boundsMaxX, r.boundsMinY, r.boundsMaxY};
  return g;
}

namespace {
// The record is packed: its fields are copied out one by one.
FrameAxis frameAxis(float start, float end, float valueStart, float valueEnd, int32_t kind) {
  // A kind that is neither linear nor logarithmic becomes none.
  const FrameKind k = kind == ZELK_FRAME_LINEAR ? FrameKind::linear
                      : kind == ZELK_FRAME_LOG  ? FrameKind::logarithmic
                                                : FrameKind::none;
  return {start, end, valueStart, valueEnd, k};
}
}  // namespace

FrameAxis horizontalFrameOf(const WindowRecord& r) {
  // Slot 0 is the axis FRAMEAXIS stores for angle 0, slot 1 the one for angle 90.
  return frameAxis(r.frameAxes[0].start, r.frameAxes[0].end, r.frameAxes[0].valueStart,
                   r.frameAxes[0].valueEnd, r.frameAxes[0].kind);
}
FrameAxis verticalFrameOf(const WindowRecord& r) {
  return frameAxis(r.frameAxes[1].start, r.frameAxes[1].end, r.frameAxes[1].valueStart,
                   r.frameAxes[1].valueEnd, r.frameAxes[1].kind);
}

void setScales(WindowRecord& r, const ViewGeometry& g) {
  r.printScale = g.printScale;
  r.autoScale = g.autoScale;
  r.userScale = g.userScale;
  r.extraScale = g.extraScale;
  r.scale = g.scale;
}

void setShift(WindowRecord& r, const ViewGeometry& g) {
  r.shiftX = g.shiftX;
  r.shiftY = g.shiftY;
}

void setViewArea(WindowRecord& r, const ViewGeometry& g) {
  r.clientWidth = g.clientWidth;
  r.clientHeight = g.clientHeight;
  r.originX = g.originX;
  r.originY = g.originY;
}

void setScrollRanges(WindowRecord& r, const ViewGeometry& g) {
  r.scrollRangeX = g.scrollRangeX;
  r.scrollRangeY = g.scrollRangeY;
}

void setView(WindowRecord& r, const ViewGeometry& g) {
  setScales(r, g);
  setShift(r, g);
  setViewArea(r, g);
  setScrollRanges(r, g);
}

void setUserScale(WindowRecord& r, float factor) {
  r.userScale = factor;
}

DeviceMap deviceMapOf(const WindowRecord& r) {
  DeviceMap m;
  for (int i = 0; i < 4; ++i) m.matrix[i] = r.deviceMap[i];
  m.shiftX = r.shiftX;
  m.shiftY = r.shiftY;
  m.originX = r.originX;
  m.originY = r.originY;
  return m;
}

void setDeviceMap(WindowRecord& r, const DeviceMap& m) {
  for (int i = 0; i < 4; ++i) r.deviceMap[i] = m.matrix[i];
  r.shiftX = m.shiftX;
  r.shiftY = m.shiftY;
  r.originX = m.originX;
  r.originY = m.originY;
}

}  // namespace zelk::menu
