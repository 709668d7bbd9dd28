// The graph library's state: the current GraphState, a saved copy per plot
// window, and the values shared by all windows. One object, reset at load
// and by the plot device library's window hook.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace zelk::graph {

// Axis sizes are 0.2222 and 0.1111 inch in centimetres.
constexpr float kInch = 2.54f;
constexpr float kBigSize = 0.2222f * kInch;    // 0.564388
constexpr float kSmallSize = 0.1111f * kInch;  // 0.282194
// A height that has not been set (the 3-D heights).
constexpr float kNoHeight = 1e35f;
// Window numbers 0 to 99 have a saved record.
constexpr int32_t kWindowCount = 100;

struct GraphState {
  float numberHeight = kBigSize;  // negative: numbers left out (see the axes)
  float labelHeight = kBigSize;
  float exponentHeight = kSmallSize;
  float tickLength = kSmallSize;
  int32_t decimals = 2;
  // Software dashes: [0, dash) of a period is drawn, [dash, period) not;
  // phase is where the next dashed segment starts.
  float dash = 0.0556f, gap = 0.0556f, period = 0.1112f, phase = 0;
  int32_t pen = 0;
  int32_t styleMinusOne = 0;
  float maskResolutionX = 26.0f, maskResolutionY = 26.0f;
  int32_t meshQuality = 1;
  int32_t mode3d = 0;
  float scale3dX = 1.0f, scale3dY = 1.0f;
};

struct Point {
  float x = 0, y = 0;
};

// The buffered segment plotter: one pending straight stroke.
constexpr int32_t kNothingPending = -1000;
struct SegmentBuffer {
  int32_t requestedPen = 0;
  int32_t pendingPen = kNothingPending;
  Point start, end;
};

// The 3-D view's projection of (x, y) at a height.
using Projection = Point (*)(float x, float y, float height);

// The parallel projection of the 3-D view (view3d.h): angles, their sines
// and cosines, the page mapping and the z, x and y normalisations.
struct View3d {
  float azimuth = 0, elevation = 0;
  float cosAz = 0, sinAz = 0, cosEl = 0, q1 = 0, q2 = 0;
  float originX = 0, divisorX = 0, offsetX = 0;
  float originY = 0, divisorY = 0, offsetY = 0;
  float zOffset = 0, zDivisor = 0, zAdd = 0;
  float xOffset = 0, xFactor = 0, xAdd = 0;
  float yOffset = 0, yFactor = 0, yAdd = 0;
};

// The raster of the hidden-line test (horizon.h): cells per plot unit,
// columns and rows, and whether anything may be drawn through it.
struct Raster {
  float cx = 0, cy = 0;
  int32_t columns = 0, rows = 0;
  bool enabled = false;
};

// The level colour table of the surfaces: pen of each level.
constexpr int32_t kMaxSurfaceLevels = 100;

struct Library {
  GraphState state;
  std::array<std::unique_ptr<GraphState>, kWindowCount> saved;

  // Shared by all windows, set by the reset.
  float height3d = kNoHeight, baseHeight3d = kNoHeight;
  Point last3d;
  float contourWork[2] = {0, 0};
  float lineSymbolHeight = 0.1389f * kInch;  // 0.352806
  float lineSymbolAngle = 0;

  // Surface colouring: in use when the level table has an entry or the first
  // surface colour is set. Cleared at load only.
  int32_t surfaceLevelCount = 0;
  std::array<float, kMaxSurfaceLevels> surfaceLevels{};
  std::array<int32_t, kMaxSurfaceLevels> surfaceLevelPens{};
  int32_t firstSurfaceColour = -1;  // the upper-side pen of SURFCOL
  // SURFCOL's other pens; -1: the current pen stays selected.
  int32_t underSidePen = -1, boxPen = -1, skirtPen = -1;
  SegmentBuffer segments;
  Projection projection = nullptr;
  // A point that was not finite was left out since the last one drawn.
  bool penLost = false;
  // Dash periods the running call may still draw (DashBudget); no limit
  // outside one.
  double dashBudget = std::numeric_limits<double>::infinity();

  // The 3-D view, library-wide and kept through the resets of the state;
  // set to the plain view when the library loads.
  View3d view;
  Raster raster;
  float surfaceBaseHeight = kNoHeight;
  float scale3dZ = 0;
  float textBeta = 0, textGamma = 0;

  // IOSIDE's vertical line and its crossings with the polygon; none at load.
  float polygonX = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> polygonCrossings;

  // Hook code 0: the state and the shared values to their defaults.
  void reset();
  // Hook codes 1 and 2. A restore without a saved record gives the defaults.
  void save(int32_t window);
  void restore(int32_t window);
};

Library& library();
// The library as loaded: no saved records, everything at its defaults.
void resetLibrary();
// The window hook the plot device library calls: code 0 reset, 1 save,
// 2 restore; other codes and window numbers outside 0..99 are ignored.
void windowHook(int32_t window, int32_t code);
// What loading the library does: the reset and the hook registered.
void attachLibrary();

}  // namespace zelk::graph
