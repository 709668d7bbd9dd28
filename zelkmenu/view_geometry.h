// The plot window's view as plain numbers: the scale and its four parts, the
// shift, the view's size and origin, the scroll ranges, and what the last
// replay drew. Each user action is a function from the geometry before it to
// the geometry after it; the window asks these and draws. No toolkit here.
//
// A view pixel (x, y) shows the page pixel (x - originX) / scale - shiftX,
// (y - originY) / scale - shiftY. The operations keep the order of their
// float arithmetic: a fit or a zoom lands on the same bits every time.
#pragma once

#include <cstdint>
#include <optional>

namespace zelk::menu {

inline constexpr float kMinUserScale = 0.05f;
inline constexpr float kMaxUserScale = 1 / kMinUserScale;
inline constexpr int kMinBand = 10;  // narrower rubber bands do not zoom

struct ViewPixel {
  int x = 0, y = 0;
};
struct ViewPoint {
  float x = 0, y = 0;
};

// The page as the client set it: its window (WINDOW) and origin (SETORIG).
struct PageExtent {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float originX = 0, originY = 0;
};

// What the last replay drew, in view pixels; min above max: nothing.
struct DrawnBounds {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct ViewGeometry {
  int32_t clientWidth = 0, clientHeight = 0;
  float originX = 0, originY = 0;
  float printScale = 1, autoScale = 1, userScale = 1, extraScale = 1;
  float scale = 1;  // the product of the four
  float shiftX = 0, shiftY = 0;
  float scrollRangeX = 1, scrollRangeY = 1;
  float pixelsPerCm = 0;
  PageExtent page;
  DrawnBounds drawn;
};

enum class Axis { horizontal, vertical };
// A scroll bar's arrows and its trough either side of the thumb.
enum class ScrollStep { lineBack, lineForward, pageBack, pageForward };

// The scale from its four parts.
ViewGeometry rescaled(ViewGeometry g);
// After the scale changed from s0: the drawing's point at view point c
// stays where it was.
ViewGeometry keptAt(ViewGeometry g, ViewPoint c, float s0);
ViewPoint centre(const ViewGeometry& g);
// The shift held to the page: not left of or below its start, not past the
// scroll range.
ViewGeometry withinPage(ViewGeometry g);

// The view's bottom row is the page's origin row.
ViewGeometry withHeight(ViewGeometry g, int32_t height);
// A new view size; Auto Zoom scales a 640 by 480 page to it.
ViewGeometry sized(ViewGeometry g, int32_t width, int32_t height, bool autoZoom);

// A rubber band from start to end: left to right zooms in to it, right to
// left out by the same ratio, about the band's centre, the factor held in
// its limits. No zoom (nullopt) for a band narrower than kMinBand.
std::optional<ViewGeometry> bandZoomed(ViewGeometry g, ViewPixel start, ViewPixel end);
// The drawing dragged from one pixel to another.
ViewGeometry panned(ViewGeometry g, ViewPixel from, ViewPixel to);
ViewGeometry stepped(ViewGeometry g, Axis axis, ScrollStep step);
// The thumb let go at a bar position.
ViewGeometry thumbAt(ViewGeometry g, Axis axis, int position);

// The scroll ranges of the page's extent, at least 1.
ViewGeometry withScrollRanges(ViewGeometry g);

// A print's layouts, by their numbers in the print dialog.
enum class PrintLayout { wholeDrawing = 101, actualSize = 102, asInScreen = 103 };
// A printed page of width by height printer pixels at pixelsPerCm: the
// scales the replay prints at, and the device map's shift (printer pixels)
// that puts the drawing's corner at the page's. The whole drawing as the last
// replay measured it (at screenPixelsPerCm) fills the page one way; actual
// size prints at scale 1; as in screen keeps the view's scales.
struct PrintedPage {
  ViewGeometry g;
  float shiftX = 0, shiftY = 0;
};
PrintedPage printed(ViewGeometry g, PrintLayout layout, float screenPixelsPerCm, int32_t width,
                    int32_t height, float pixelsPerCm);
struct BarPlace {
  int range = 0, position = 0;
};
BarPlace barPlace(const ViewGeometry& g, Axis axis);

// The drawn bounds have a size (both ways).
bool hasDrawing(const ViewGeometry& g);
// The drawn bounds lie in the view, half a pixel either side allowed.
bool drawingInView(const ViewGeometry& g);
// One fit from the drawn bounds: their lower left corner to the view's, the
// factor that makes them fill it one way.
ViewGeometry fittedOnce(ViewGeometry g);
// Actual Size: every scale 1, no shift.
ViewGeometry atActualSize(ViewGeometry g);

// The view a fit left, to tell whether the user changed it since.
struct FitMark {
  bool valid = false;  // the fit showed the whole drawing
  float userScale = 0, shiftX = 0, shiftY = 0;
};
FitMark fitMark(const ViewGeometry& g);
bool stillFitted(const ViewGeometry& g, const FitMark& mark);

// The drawn bounds stop at the view's left and top edges: a drawing that only
// reaches an edge is told from one running past it by the edge as it was seen
// whole before (page pixels).
struct SeenEdge {
  bool known = false;
  float at = 0;
};
struct SeenEdges {
  SeenEdge left, top;
};
struct BarsWanted {
  bool horizontal = false, vertical = false;
};
// Which scroll bars the drawing needs; edges learns the edges seen whole.
BarsWanted barsWanted(const ViewGeometry& g, SeenEdges& edges);

// The page's centimetres at a view pixel (y grows downwards).
ViewPoint pageCm(const ViewGeometry& g, ViewPixel p);

// A graph axis as the window keeps it: its ends in page centimetres along
// its direction and the values there (a logarithmic one: their exponents).
enum class FrameKind { none, linear, logarithmic };
struct FrameAxis {
  float start = 0, end = 0, valueStart = 0, valueEnd = 0;
  FrameKind kind = FrameKind::none;
};
struct DataPoint {
  double x = 0, y = 0;
};
// The data values at a page point (centimetres, y up) inside the frame of
// the last horizontal and vertical axes; none outside it or without both.
std::optional<DataPoint> frameValue(const FrameAxis& horizontal, const FrameAxis& vertical,
                                    ViewPoint cm);

}  // namespace zelk::menu
