// The graph library's state: the current GraphState, a saved copy per plot
// window, and the values shared by all windows, one struct per concern with
// its reset. One object, reset at load and by the plot device library's
// window hook.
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
  // MARKSIZE: the marker height of LINE, LOGLINE and POST; 0: each its own.
  float markerHeight = 0;
  // SURFZSCALE: the height range of a surface as a fraction of its longer
  // grid side.
  float surfaceZScale = 1;
  // AXISGRID: lines this long across the frame from the ticks (0: none) in
  // pen code gridPen; gridMinor: at LGAXS's ticks within the decades too.
  float gridLength = 0;
  int32_t gridPen = 0;
  bool gridMinor = false;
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

// The pending stroke of the buffered plotter and the dashes. Reset at load.
struct Strokes {
  SegmentBuffer segments;
  // A point that was not finite was left out since the last one drawn.
  bool penLost = false;
  void reset();
};

// The symbols LINE draws at its points. Reset with the state.
struct LineSymbols {
  float height = 0.1389f * kInch;  // 0.352806
  float angle = 0;
  void reset();
};

// The heights 3-D drawing is done at and the last 3-D point. Reset with the
// state.
struct Heights3d {
  float current = kNoHeight, base = kNoHeight;
  Point last;
  void reset();
};

// The 3-D view, library-wide and kept through the resets of the state; the
// plain view when the library loads.
struct View3dState {
  View3d view;
  Projection projection = nullptr;
  float scaleZ = 0;
  float textBeta = 0, textGamma = 0;
  void reset();
};

// Surface colouring: in use when the level table has an entry or the first
// surface colour is set; and the hidden-line raster. Reset at load only.
struct SurfaceState {
  int32_t levelCount = 0;
  std::array<float, kMaxSurfaceLevels> levels{};
  std::array<int32_t, kMaxSurfaceLevels> levelPens{};
  int32_t firstColour = -1;  // the upper-side pen of SURFCOL
  // SURFCOL's other pens; -1: the current pen stays selected.
  int32_t underSidePen = -1, boxPen = -1, skirtPen = -1;
  Raster raster;
  float baseHeight = kNoHeight;
  void reset();
};

// IOSIDE's vertical line and its crossings with the polygon; none at load.
struct PolygonTest {
  float x = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> crossings;
  void reset();
};

struct Library {
  GraphState state;
  std::array<std::unique_ptr<GraphState>, kWindowCount> saved;

  Strokes strokes;
  LineSymbols lineSymbols;
  Heights3d heights;
  View3dState view3d;
  SurfaceState surface;
  PolygonTest polygon;
  // Dash periods the running call may still draw (DashBudget); no limit
  // outside one. Owned by the scopes that set it, so no reset touches it.
  double dashBudget = std::numeric_limits<double>::infinity();

  // Everything as the library loads: no saved records, all at defaults.
  void reset();
  // A new window (ZELK_GRAPH_RESET): the state and the values reset with it.
  void resetWindow();
  // ZELK_GRAPH_SAVE and ZELK_GRAPH_RESTORE. A restore without a saved
  // record gives the defaults.
  void save(int32_t window);
  void restore(int32_t window);
};

Library& library();
// The window hook the plot device library calls with a ZELK_GRAPH_* code;
// other codes and window numbers outside 0..99 are ignored.
void windowHook(int32_t window, int32_t code);
// What loading the library does: the reset and the hook registered.
void attachLibrary();

}  // namespace zelk::graph
