// A labelled axis in the 3-D view.
//
// The axis frame: an offset (a, b), a along the axis and b across it towards
// the ticks and texts, is the data displacement
//   dx = S1 (a cos al cos ga - b (cos al sin ga sin be + sin al cos be))
//   dy = S2 (a sin al cos ga + b (cos al cos be - sin al sin ga sin be))
//   dz = S3 (a sin ga + b cos ga sin be)
// with al = ANGLE, be and ga the text angles and S1, S2, S3 the 3-D scales:
// al turns the axis about the vertical, ga tilts it up, be turns the across
// direction about the axis. Lengths along the axis are taken in data units
// of its direction: one data unit along it is
//   k = sqrt((cos al cos ga/S1)^2 + (sin al cos ga/S2)^2 + (sin ga/S3)^2)
// frame units. Angles within 2.77e-5 degrees of a right angle are taken as
// exact. Every point, texts' anchors included, is projected onto the page.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "axis3d.h"
#include "boundary.h"
#include "calls.h"
#include "state.h"
#include "view3d.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kDegree = 0.01745329f;
constexpr float kRightAngleSlack = 2.77e-5f;
constexpr int32_t kLabelField = 80;
constexpr int64_t kMaxTicks = 100001;

}  // namespace

SinCos exactAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360;
  const int k = int((a + kRightAngleSlack) / 90);
  if (std::fabs(a - float(k) * 90) <= kRightAngleSlack) {
    static constexpr float kSin[] = {0, 1, 0, -1, 0}, kCos[] = {1, 0, -1, 0, 1};
    return {kSin[k], kCos[k]};
  }
  return {std::sin(degrees * kDegree), std::cos(degrees * kDegree)};
}

namespace {

struct Point3 {
  float x, y, z;
};

struct AxisFrame {
  Point3 o;
  float s1, s2, s3;
  SinCos al, be, ga;
  Point3 at(Point3 p, float a, float b) const {
    return {p.x + s1 * (a * al.c * ga.c - b * (al.c * ga.s * be.s + al.s * be.c)),
            p.y + s2 * (a * al.s * ga.c + b * (al.c * be.c - al.s * ga.s * be.s)),
            p.z + s3 * (a * ga.s + b * ga.c * be.s)};
  }
};

// The frame units of one data unit along the axis; nullopt when a direction
// the axis has a share in has no scale.
std::optional<float> directionFactor(const AxisFrame& f) {
  double sum = 0;
  const double parts[3][2] = {
      {double(f.al.c) * f.ga.c, f.s1}, {double(f.al.s) * f.ga.c, f.s2}, {double(f.ga.s), f.s3}};
  for (const auto& p : parts) {
    if (p[0] == 0) continue;
    if (p[1] == 0) return std::nullopt;
    sum += (p[0] / p[1]) * (p[0] / p[1]);
  }
  const double k = std::sqrt(sum);
  if (!(k > 0) || !std::isfinite(k)) return std::nullopt;
  return float(k);
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t AXIS3D(float x, float y, float z, const char* label, int32_t count,
                            float axlen, float angle, float first, float delta, float tstep) try {
  Library& lib = library();
  const GraphState& st = lib.state;
  if (!std::isfinite(axlen) || !std::isfinite(angle)) return 0;
  const AxisFrame fr{{x, y, z},
                     st.scale3dX,
                     st.scale3dY,
                     lib.view3d.scaleZ,
                     exactAngle(angle),
                     exactAngle(lib.view3d.textBeta),
                     exactAngle(lib.view3d.textGamma)};
  const auto k = directionFactor(fr);
  if (!k) return 0;
  const float entryHeight = lib.heights.current;

  const int32_t n = label ? int32_t(std::min<int64_t>(std::llabs(int64_t(count)), kLabelField)) : 0;
  const float side = count >= 0 ? 1.0f : -1.0f;
  const float g = axlen > 0 ? 1.0f : -1.0f;
  // Without a positive tick spacing there is the origin's tick alone.
  const bool ticks = tstep > 0 && std::isfinite(tstep);
  const int64_t m =
      ticks ? int64_t(std::min<double>(std::fabs(axlen) / tstep, kMaxTicks - 1)) + 1 : 1;
  const float t = ticks ? tstep * *k : 0;
  const float len = std::fabs(axlen) * *k;

  int32_t E = 0;
  float q = std::fabs(delta);
  if (q != 0 && std::isfinite(q)) {
    while (q >= 99) q *= 0.1f, ++E;
    while (q < 0.01f) q *= 10, --E;
  }
  const float scale = float(std::pow(10.0, -E));
  float f = first * scale;
  const float d = delta * scale;

  auto page = [](Point3 p) { return project(p.x, p.y, p.z); };
  auto write = [&](Point3 p, float h, float value, int32_t decimals) {
    lib.heights.current = p.z;
    const Point at = page(p);
    calls::number(at.x, at.y, h, value, angle, decimals);
  };

  const float h = std::fabs(st.numberHeight);
  const float dn = (h + st.tickLength) * 1.1f;
  if (st.numberHeight != 0) {
    Point3 b = fr.at(fr.o, 0, dn * side - h / 2);
    for (int64_t i = 1; i <= m; ++i) {
      const std::string text = calls::numberText(f, st.decimals);
      const float w = calls::textWidth(h, text.data(), int32_t(text.size()));
      if (!(i == 1 && st.numberHeight < 0)) write(fr.at(b, -w / 2, 0), h, f, st.decimals);
      f += d;
      b = fr.at(b, t, 0);
    }
  }

  static const char kFactor[] = " *10";
  const bool factor = E != 0 && st.numberHeight != 0;
  const float hl = st.labelHeight;
  const float wl = calls::textWidth(hl, label, n);
  float wx = 0, we = 0;
  if (factor) {
    wx = calls::textWidth(hl, kFactor, 4);
    const std::string e = calls::numberText(float(E), -1);
    we = calls::textWidth(st.exponentHeight, e.data(), int32_t(e.size()));
  }
  const Point3 title = fr.at(fr.o, len / 2 - (wl + wx + we) / 2, (dn + hl) * 1.3f * side - hl / 2);
  if (n > 0) {
    lib.heights.current = title.z;
    const Point at = page(title);
    calls::symbol(at.x, at.y, hl, label, angle, n);
  }
  if (factor) {
    const Point3 f3 = fr.at(title, wl, 0);
    lib.heights.current = f3.z;
    const Point at = page(f3);
    calls::symbol(at.x, at.y, hl, kFactor, angle, 4);
    write(fr.at(title, wl + wx, 0.8f * hl), st.exponentHeight, float(E), -1);
  }

  auto plot = [&](Point3 p, int32_t pen) {
    const Point at = page(p);
    calls::plot(at.x, at.y, pen);
  };
  const float tick = st.tickLength * g * side;
  Point3 p = fr.o;
  plot(p, 3);
  for (int64_t i = 1; i <= m; ++i) {
    plot(p, 2);
    plot(fr.at(p, 0, tick), 2);
    plot(p, 3);
    p = fr.at(p, t, 0);
  }
  plot(fr.at(fr.o, len, 0), 2);
  lib.heights.current = entryHeight;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
