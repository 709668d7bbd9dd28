// The 3-D view, in single precision.
//
// zn = (z - z offset)/z divisor + z add, xn = (x - x offset) x factor + x add,
// yn likewise; turned by the azimuth and tipped by the elevation:
//   sx = cos az xn + sin az yn,  sy = -sin el sin az xn + cos el zn + sin el cos az yn;
// and mapped onto the page: X = (sx - origin x)/divisor x + offset x, Y likewise.
// At azimuth and elevation 0 the page shows x across and z up; at elevation
// 90 it shows x across and y up.
//
// WINDOW3D puts heights ZMIN..ZMAX on 1..40 like the grid units of x and y,
// projects the corners of the box 1..40 x 1..40 x ZMIN..ZMAX and scales the
// two page directions apart so that the box fills the page rectangle.
// SCALE3D makes data X0 grid unit 1, X0 + DX unit 2 (y likewise) and
// measures the scales S1, S2, S3 (data units per plot unit) as the page
// lengths of one step along x, y and z at the current height.
#include "view3d.h"
#include "boundary.h"

#include <cmath>

#include "horizon.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kRadian = 0.017453292f;
constexpr float kFar = 1e35f;
constexpr float kTinyStep = 1e-36f;
constexpr float kTinyLength = 1e-15f;

// A page divisor that cannot be used gives the unit mapping in its direction.
float usableDivisor(float d) {
  return (d != 0 && std::isfinite(d)) ? d : 1.0f;
}

void applyView(View3d& w, const ViewSetting& v) {
  w.azimuth = v.azimuth;
  w.elevation = v.elevation;
  const float az = v.azimuth * kRadian, el = v.elevation * kRadian;
  w.cosAz = std::cos(az);
  w.sinAz = std::sin(az);
  w.cosEl = std::cos(el);
  const float sinEl = std::sin(el);
  w.q1 = -sinEl * w.sinAz;
  w.q2 = sinEl * w.cosAz;
  w.originX = v.originX;
  w.divisorX = v.divisorX;
  w.offsetX = v.offsetX;
  w.originY = v.originY;
  w.divisorY = v.divisorY;
  w.offsetY = v.offsetY;
  w.zOffset = v.zOffset;
  w.zDivisor = v.zDivisor;
  w.zAdd = v.zAdd;
}

void applyNormalisation(View3d& w, float xOffset, float xFactor, float xAdd, float yOffset,
                        float yFactor, float yAdd) {
  w.xOffset = xOffset;
  w.xFactor = xFactor;
  w.xAdd = xAdd;
  w.yOffset = yOffset;
  w.yFactor = yFactor;
  w.yAdd = yAdd;
}

}  // namespace

void setView(const ViewSetting& v) {
  applyView(library().view3d.view, v);
}

ViewSetting getView() {
  const View3d& w = library().view3d.view;
  return {w.azimuth,  w.elevation, w.originX, w.divisorX, w.offsetX, w.originY,
          w.divisorY, w.offsetY,   w.zOffset, w.zDivisor, w.zAdd};
}

void setNormalisation(float xOffset, float xFactor, float xAdd, float yOffset, float yFactor,
                      float yAdd) {
  applyNormalisation(library().view3d.view, xOffset, xFactor, xAdd, yOffset, yFactor, yAdd);
}

void setIdentityNormalisation() {
  setNormalisation(0, 1, 0, 0, 1, 0);
}

View3d plainView() {
  View3d w;
  applyView(w, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
  applyNormalisation(w, 0, 1, 0, 0, 1, 0);
  return w;
}

Point project(float x, float y, float z) {
  return project(library().view3d.view, x, y, z);
}

Point projectAtHeight(float x, float y, float height) {
  return project(x, y, height);
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t POS3D(int32_t mode, float height) try {
  Library& lib = library();
  if (mode == 0) {
    lib.state.mode3d = 0;
    setIdentityNormalisation();
  } else if (mode == 1) {
    lib.state.mode3d = 1;
    if (height >= kFar) {
      lib.heights.current = lib.heights.base;
    } else {
      lib.heights.current = lib.heights.base = height;
    }
  } else if (mode > 1) {
    lib.state.mode3d = mode;
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SCALE3D(float x0, float dx, float y0, float dy) try {
  if (!(std::fabs(dx) >= kTinyStep) || !(std::fabs(dy) >= kTinyStep)) return 0;
  Library& lib = library();
  setNormalisation(x0, 1 / dx, 1, y0, 1 / dy, 1);
  // Without a current height the scales are measured at the foot of the box.
  const float h = lib.heights.current < kFar ? lib.heights.current : lib.view3d.view.zOffset;
  const Point p0 = project(x0, y0, h), px = project(x0 + dx, y0, h), py = project(x0, y0 + dy, h),
              pz = project(x0, y0, h + 1);
  auto scale = [](float step, Point a, Point b) {
    const float l = std::hypot(b.x - a.x, b.y - a.y);
    const float s = step / l;
    return (l < kTinyLength || !std::isfinite(s)) ? 0.0f : s;
  };
  lib.state.scale3dX = scale(std::fabs(dx), p0, px);
  lib.state.scale3dY = scale(std::fabs(dy), p0, py);
  lib.view3d.scaleZ = scale(1, p0, pz);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t TEXTANG3D(float beta, float gamma) try {
  // Angles that are not finite are refused: the text keeps its angles.
  if (!std::isfinite(beta) || !std::isfinite(gamma)) return 0;
  library().view3d.textBeta = beta;
  library().view3d.textGamma = gamma;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t PROJECT3D(float x, float y, float z, float* xp, float* yp) try {
  const Point p = project(x, y, z);
  if (xp) *xp = p.x;
  if (yp) *yp = p.y;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t WINDOW3D(float, float, float zmin, float, float, float zmax, float az,
                              float el, float xpmin, float ypmin, float xpmax, float ypmax) try {
  Library& lib = library();
  fitRaster(xpmax - xpmin, ypmax - ypmin);
  setIdentityNormalisation();
  const float d = (zmax - zmin) / 39;
  if (zmax != zmin && zmax < kFar && zmin < kFar && d != 0 && std::isfinite(d)) {
    setView({az, el, 0, 1, 0, 0, 1, 0, zmin, d, 1});
    float x0 = 1e35f, x1 = -1e35f, y0 = 1e35f, y1 = -1e35f;
    for (float i : {1.0f, 40.0f})
      for (float j : {1.0f, 40.0f})
        for (float z : {zmin, zmax}) {
          const Point p = project(i, j, z);
          x0 = std::fmin(x0, p.x);
          x1 = std::fmax(x1, p.x);
          y0 = std::fmin(y0, p.y);
          y1 = std::fmax(y1, p.y);
        }
    lib.heights.base = lib.surface.baseHeight = zmin;
    setView({az, el, x0, usableDivisor((x1 - x0) / (xpmax - xpmin)), xpmin, y0,
             usableDivisor((y1 - y0) / (ypmax - ypmin)), ypmin, zmin, d, 1});
  } else {
    setView({az, el, 0, 1, 0, 0, 1, 0, 0, 1, 0});
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
