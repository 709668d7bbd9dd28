// The 3-D view: a parallel projection of data (x, y, z) onto the page,
// shared by all windows, and the operations the surface and contour
// routines use to set, read and apply it.
#pragma once

#include "state.h"

namespace zelk::graph {

struct ViewSetting {
  float azimuth, elevation;
  float originX, divisorX, offsetX;
  float originY, divisorY, offsetY;
  float zOffset, zDivisor, zAdd;
};

void setView(const ViewSetting& v);
ViewSetting getView();
// xn = (x - xOffset) xFactor + xAdd, likewise y.
void setNormalisation(float xOffset, float xFactor, float xAdd, float yOffset, float yFactor,
                      float yAdd);
void setIdentityNormalisation();
// Angles 0, unit divisors, no offsets: the page shows (x, z).
View3d plainView();

Point project(float x, float y, float z);
// The same through a view the caller holds (a copy kept for a whole pass).
inline Point project(const View3d& w, float x, float y, float z) {
  const float zn = (z - w.zOffset) / w.zDivisor + w.zAdd;
  const float xn = (x - w.xOffset) * w.xFactor + w.xAdd;
  const float yn = (y - w.yOffset) * w.yFactor + w.yAdd;
  const float sx = w.cosAz * xn + w.sinAz * yn;
  const float sy = w.q1 * xn + w.cosEl * zn + w.q2 * yn;
  return {(sx - w.originX) / w.divisorX + w.offsetX, (sy - w.originY) / w.divisorY + w.offsetY};
}
// project() along a line of fixed y (alongX) or of fixed x: the products of
// the fixed coordinate made once, giving the same values.
class LineProjection {
 public:
  LineProjection(const View3d& w, bool alongX, float fixed) : w_(w), alongX_(alongX) {
    const float n = alongX ? (fixed - w.yOffset) * w.yFactor + w.yAdd
                           : (fixed - w.xOffset) * w.xFactor + w.xAdd;
    across_ = alongX ? w.sinAz * n : w.cosAz * n;
    up_ = alongX ? w.q2 * n : w.q1 * n;
  }
  // The point at x (alongX) or y, and height z.
  Point at(float moving, float z) const {
    const View3d& w = w_;
    const float zn = (z - w.zOffset) / w.zDivisor + w.zAdd;
    float sx, sy;
    if (alongX_) {
      const float xn = (moving - w.xOffset) * w.xFactor + w.xAdd;
      sx = w.cosAz * xn + across_;
      sy = w.q1 * xn + w.cosEl * zn + up_;
    } else {
      const float yn = (moving - w.yOffset) * w.yFactor + w.yAdd;
      sx = across_ + w.sinAz * yn;
      sy = up_ + w.cosEl * zn + w.q2 * yn;
    }
    return {(sx - w.originX) / w.divisorX + w.offsetX, (sy - w.originY) / w.divisorY + w.offsetY};
  }

  const View3d& view() const { return w_; }
  bool alongX() const { return alongX_; }
  // The line's own terms of the page x and y.
  float across() const { return across_; }
  float up() const { return up_; }

 private:
  const View3d& w_;
  bool alongX_;
  float across_, up_;
};

// The same, as the pass-through plotter's projection.
Point projectAtHeight(float x, float y, float height);

}  // namespace zelk::graph
