// A surface that writes down what is drawn on it instead of drawing, one
// readable line per operation, so tests can see exactly which calls the
// library made. It keeps the base state logic (select still hands back the
// displaced handle, save/restore still nest).
//
// Line formats (integers in decimal, colours as 0x followed by at least six hex
// digits of the 0x00BBGGRR value, points as "x y"):
//   MoveTo x y                     LineTo x y
//   Polyline n: x y x y ...        Polygon n: x y x y ...
//     n is the count taken (negative counts are 0; a null array logs n with
//     no points)
//   SelectObject pen style width colour
//   SelectObject brush style hatch colour
//   SelectObject font height width escapement weight face
//   SelectObject rgn rect left top right bottom
//   SelectObject rgn poly fillmode n: x y ...
//   SelectObject unknown handle
//   ClearClip
//   FillRgn <region> <brush>    region as "rect l t r b" or "poly mode n: x y ...",
//                                brush as "brush style hatch colour";
//                                "FillRgn unknown region brush" for bad handles
//   SetTextColor colour   SetBkColor colour   SetBkMode mode   SetTextAlign align
//   SaveDC depth          (the depth returned, 0 when full)
//   RestoreDC level       (the level asked for; " failed" appended when refused)
//   TextOut x y text      (the count bytes taken; bytes below 0x20, 0x7f and the
//                          backslash are written as \xNN so a line stays a line)
//   SetPixel x y colour   FloodFill x y colour
// Queries (textExtent, deviceCaps) are not logged.
//
// textExtent is a fake but deterministic metric: width = count * (height / 2)
// and height = the selected font's height, with count <= 0 (or no text)
// giving width 0. floodFill reports true when the point lies on the device
// (the log cannot know the pixels); fillRegion true when both handles are a
// region and a brush.
#pragma once

#include <string>
#include <vector>

#include "surface/surface.h"

namespace zelk::surface {

class LogSurface : public Surface {
 public:
  // Default device: 640 x 480 pixels, 96 dpi, 1 << 24 colours.
  explicit LogSurface(const DeviceInfo& info = {640, 480, 96, 1 << 24});

  const std::vector<std::string>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  Handle select(Handle object) override;
  void clearClip() override;
  Colour setTextColour(Colour c) override;
  Colour setBkColour(Colour c) override;
  int32_t setBkMode(int32_t mode) override;
  int32_t setTextAlign(int32_t align) override;
  int32_t save() override;
  bool restore(int32_t level) override;
  void moveTo(Point p) override;
  void lineTo(Point p) override;
  void polyline(const Point* points, int32_t count) override;
  void polygon(const Point* points, int32_t count) override;
  bool fillRegion(Handle region, Handle brush) override;
  bool floodFill(Point p, Colour border) override;
  void setPixel(Point p, Colour c) override;
  void textOut(Point p, const char* text, int32_t count) override;
  Size textExtent(const char* text, int32_t count) override;

 private:
  void add(std::string line) { entries_.push_back(std::move(line)); }

  std::vector<std::string> entries_;
};

}  // namespace zelk::surface
