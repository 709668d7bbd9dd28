#include "state.h"

#include "plotter.h"
#include "view3d.h"

namespace zelk::graph {
namespace {
Library lib;
bool validWindow(int32_t window) {
  return window >= 0 && window < kWindowCount;
}
}  // namespace

void Library::reset() {
  state = GraphState{};
  height3d = baseHeight3d = kNoHeight;
  last3d = Point{};
  contourWork[0] = contourWork[1] = 0;
  lineSymbolHeight = 0.1389f * kInch;
  lineSymbolAngle = 0;
}

void Library::save(int32_t window) {
  if (!validWindow(window)) return;
  auto& record = saved[size_t(window)];
  if (!record) record = std::make_unique<GraphState>();
  *record = state;
}

void Library::restore(int32_t window) {
  if (!validWindow(window)) return;
  const auto& record = saved[size_t(window)];
  state = record ? *record : GraphState{};
}

Library& library() {
  return lib;
}

void resetLibrary() {
  for (auto& record : lib.saved) record.reset();
  lib.surfaceLevelCount = 0;
  lib.firstSurfaceColour = lib.underSidePen = lib.boxPen = lib.skirtPen = -1;
  lib.surfaceLevels.fill(0);
  lib.surfaceLevelPens.fill(0);
  lib.segments = SegmentBuffer{};
  lib.penLost = false;
  lib.raster = Raster{};
  lib.surfaceBaseHeight = kNoHeight;
  lib.scale3dZ = lib.textBeta = lib.textGamma = 0;
  lib.polygonX = std::numeric_limits<float>::quiet_NaN();
  lib.polygonCrossings.clear();
  setPlainView();
  lib.projection = projectAtHeight;
  lib.reset();
}

void windowHook(int32_t window, int32_t code) {
  switch (code) {
    case 0:
      lib.reset();
      break;
    case 1:
      lib.save(window);
      break;
    case 2:
      lib.restore(window);
      break;
    default:
      break;
  }
}

void attachLibrary() {
  resetLibrary();
  attachWindowHook(windowHook);
}

}  // namespace zelk::graph
