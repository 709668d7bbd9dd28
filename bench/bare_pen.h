// What the PLOT floors share: a window's mapping as plain numbers, a point
// taken through it to its pixel (in the mapping's order of operations, two
// roundings a step, so every pixel is the library's), and a recording's
// bytes read into memory.
#pragma once

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "windowrecord.h"

namespace zelk::bench {

struct BareMap {
  float penX, penY;                                                     // the pen origin
  float a1, a2, a3, a4, a5, a6;                                         // the plane
  float factor, ppcm, originX, originY, windowX, windowY;               // to page pixels
  float d11, d12, d21, d22, shiftX, shiftY, scale, surfaceX, surfaceY;  // to the surface

  static BareMap of(const WindowRecord& r) {
    return {r.penOriginX,   r.penOriginY,   r.viewMap[0],   r.viewMap[1], r.viewMap[2],
            r.viewMap[3],   r.viewMap[4],   r.viewMap[5],   r.factor,     r.pixelsPerCm,
            r.plotOriginX,  r.plotOriginY,  r.windowX0,     r.windowY0,   r.deviceMap[0],
            r.deviceMap[1], r.deviceMap[2], r.deviceMap[3], r.shiftX,     r.shiftY,
            r.scale,        r.originX,      r.originY};
  }
  // The surface point of plot point (x, y).
  void surface(float x, float y, float& sx, float& sy) const {
    x += penX;
    y += penY;
    const float x1 = a1 * x + a2 * y + a5, y1 = a3 * x + a4 * y + a6;
    const float X = x1 * factor * ppcm + originX - windowX;
    const float Y = y1 * factor * ppcm + originY - windowY;
    sx = (d11 * X + d12 * Y + shiftX) * scale + surfaceX;
    sy = (d21 * X + d22 * Y + shiftY) * scale + surfaceY;
  }
  // Its pixel, truncated toward zero.
  void pixel(float x, float y, int& px, int& py) const {
    float sx, sy;
    surface(x, y, sx, sy);
    px = int(sx);
    py = int(sy);
  }
};

// The window's recording, once written out (as a replay first does), in
// memory.
inline std::vector<uint8_t> recordingBytes(WindowRecord* r) {
  std::vector<uint8_t> bytes(size_t(r->recordEnd));
  std::fseek(r->recordFile, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), r->recordFile) != bytes.size()) std::exit(2);
  std::fseek(r->recordFile, r->recordEnd, SEEK_SET);
  return bytes;
}

}  // namespace zelk::bench
