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
// The same, as the pass-through plotter's projection.
Point projectAtHeight(float x, float y, float height);

}  // namespace zelk::graph
