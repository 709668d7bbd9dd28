// Post plots, the polygon test and contour levels.
//
// POST maps data (x, y) into the page rectangle, px = (x - xmin) sx + pxmin,
// sx = (pxmax - pxmin)/(xmax - xmin), y likewise; the value's label sits
// above the marker, centred, and is pulled inside the rectangle so that it
// ends (or starts) 0.08 from its edge.
//
// IOSIDE: even-odd rule along the vertical line through the point: the
// point is inside when an odd number of the polygon's edges cross that line
// below it. An edge from lo to hi (x_lo < x_hi) counts for x_lo < x <= x_hi,
// so a vertex on the line counts once for the two edges meeting there.
//
// CLEVELS: levels n c, (n + 1) c, ... below the grid's largest value, with
// n c the multiple of the spacing c nearest the smallest one; at most 51.
#include "post_levels.h"
#include "boundary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "calls.h"
#include "drawing.h"
#include "grid.h"
#include "lines.h"
#include "state.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr size_t kFormatLength = 12;
constexpr size_t kLabelField = 30;
constexpr int32_t kMaxLevels = 51;
constexpr float kPostMissing = 9.0e34f;
constexpr float kEdgeRoom = 0.08f;

struct Descriptor {
  char kind;  // F, E, G, I
  int width, decimals;
};

// "(F8.2)", " f8.2 ", "E12.4", "(I5)" ...
bool parseDescriptor(const std::string& format, Descriptor& d) {
  std::string s;
  for (char c : format)
    if (!std::isspace(static_cast<unsigned char>(c)))
      s += char(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  if (s.empty() || std::strchr("FEGI", s[0]) == nullptr) return false;
  d.kind = s[0];
  size_t at = 1;
  auto digits = [&](int& v) {
    size_t start = at;
    v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 3)
      v = v * 10 + (s[at++] - '0');
    return at > start;
  };
  if (!digits(d.width) || d.width < 1) return false;
  d.decimals = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    if (!digits(d.decimals)) return false;
  } else if (d.kind != 'I') {
    return false;
  }
  return at == s.size();
}

// Fortran's E form: 0.ddddE+xx.
std::string eForm(double v, int decimals) {
  if (v == 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0.%0*dE+00", decimals, 0);
    return decimals == 0 ? "0.E+00" : buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", std::max(decimals - 1, 0), v);
  // d.dddE+x -> 0.ddddE+(x+1)
  const int e = std::atoi(std::strchr(buf, 'E') + 1);
  std::string digitsOnly;
  for (char c : std::string(buf, std::strchr(buf, 'E')))
    if (std::isdigit(static_cast<unsigned char>(c))) digitsOnly += c;
  digitsOnly.resize(size_t(std::max(decimals, 0)), '0');
  std::snprintf(buf, sizeof buf, "%s0.%sE%c%02d", v < 0 ? "-" : "", digitsOnly.c_str(),
                e + 1 < 0 ? '-' : '+', std::abs(e + 1));
  return buf;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string formatLabel(float value, const std::string& format) {
  char buf[96];
  Descriptor d{};
  const double v = value;
  if (!std::isfinite(v)) return {};
  if (!parseDescriptor(format, d)) {
    std::snprintf(buf, sizeof buf, "%g", v);
    return trimmed(buf).substr(0, kLabelField);
  }
  const int width = std::min<int>(d.width, int(kLabelField));
  const int decimals = std::min(d.decimals, width);
  std::string text;
  switch (d.kind) {
    case 'F':
      std::snprintf(buf, sizeof buf, "%#.*f", decimals, v);  // "2." as Fortran writes it
      text = buf;
      break;
    case 'E':
      text = eForm(v, decimals);
      break;
    case 'G':
      std::snprintf(buf, sizeof buf, "%.*G", std::max(decimals, 1), v);
      text = buf;
      break;
    default:
      if (std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(v));
        text = buf;
      } else {
        text.assign(size_t(width) + 1, '*');
      }
      break;
  }
  if (text.size() > size_t(width)) text.assign(size_t(width), '*');
  return text;
}

void polygonCrossings(float x, const float* xs, const float* ys, int32_t n,
                      std::vector<float>& out) {
  out.clear();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t next = k + 1 < n ? k + 1 : 0;
    float xa = xs[k], ya = ys[k], xb = xs[next], yb = ys[next];
    if (xa == xb) continue;
    if (xa > xb) std::swap(xa, xb), std::swap(ya, yb);
    if ((xa < x && x < xb) || x == xb) out.push_back(ya + (x - xa) * (yb - ya) / (xb - xa));
  }
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t POST(float xmin, float ymin, float xmax, float ymax, float pxmin, float pymin,
                          float pxmax, float pymax, const float* x, const float* y, const float* v,
                          int32_t npts, int32_t isym, const char* fmt, float hgt) try {
  if (!x || !y || !v || npts < 1) return 0;
  const float sx = (pxmax - pxmin) / (xmax - xmin), sy = (pymax - pymin) / (ymax - ymin);
  if (!std::isfinite(sx) || !std::isfinite(sy)) return 0;
  Without3d flat;
  std::string format;
  if (fmt) format.assign(fmt, strnlen(fmt, kFormatLength));
  const bool marker = isym >= 0 && isym <= 255;
  const float markHeight = markerHeight(hgt);
  for (int32_t k = 0; k < npts; ++k) {
    if (!(v[k] < kPostMissing)) continue;
    const float px = (x[k] - xmin) * sx + pxmin, py = (y[k] - ymin) * sy + pymin;
    if (!std::isfinite(px) || !std::isfinite(py)) continue;  // nowhere on the page
    if (marker) {
      const char code = char(isym);
      calls::symbol(px, py, markHeight, &code, 0.0f, -1);
    }
    if (!(hgt > 0)) continue;
    const std::string text = formatLabel(v[k], format);
    if (text.empty()) continue;
    const int32_t n = int32_t(text.size());
    const float w = calls::textWidth(hgt, text.data(), n);
    float dy = marker ? kEdgeRoom : -hgt / 2;
    if (py + dy <= pymin) dy = pymin - py + kEdgeRoom;
    if (py + dy + hgt >= pymax) dy = pymax - py - hgt - kEdgeRoom;
    float dx = -w / 2;
    if (px + dx <= pxmin) dx = pxmin - px + kEdgeRoom;
    if (px + dx + w >= pxmax) dx = pxmax - px - w - kEdgeRoom;
    calls::symbol(px + dx, py + dy, hgt, text.data(), 0.0f, n);
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t CLEVELS(const float* z, int32_t idim, int32_t, int32_t nx, int32_t ny,
                             float cint, float* clev, int32_t* nlev) try {
  if (nlev) *nlev = 0;
  // The rows the caller declared, as for CONTOUR; a count smaller than nx
  // reads the grid packed, nx rows.
  const int32_t rows = idim >= nx ? idim : nx;
  if (!clev || !nlev || !usableGrid(z, rows, nx, ny)) return 0;
  const GridView g{z, rows, nx, ny};
  float lo = 0, hi = 0;
  bool any = false;
  for (int32_t i = 1; i <= nx; ++i)
    for (int32_t j = 1; j <= ny; ++j) {
      const float v = g.at(i, j);
      if (!(v < kMissingAbove)) continue;
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  // Without a value or a spacing there is no level to choose.
  if (!any || cint == 0 || !std::isfinite(cint)) return 0;
  const float q = lo / cint;
  const float first = float(std::trunc(q + (lo < 0 ? -0.5f : 0.5f))) * cint;
  if (!std::isfinite(first)) return 0;
  int32_t k = 1;
  for (; k < kMaxLevels + 1; ++k) {
    const float level = float(k - 1) * cint + first;
    if (level >= hi) break;
    clev[k - 1] = level;
  }
  if (k == 1) clev[0] = first;
  *nlev = k - 1;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t IOSIDE(float xp, float yp, const float* xpoly, const float* ypoly,
                            int32_t npoly, int32_t* inside) try {
  if (!inside) return 0;
  if (npoly < 1 || !xpoly || !ypoly) {
    *inside = 1;
    return 0;
  }
  Library& lib = library();
  if (*inside == 999 || !(xp == lib.polygon.x)) {
    lib.polygon.x = xp;
    polygonCrossings(xp, xpoly, ypoly, npoly, lib.polygon.crossings);
  }
  int32_t in = 0;
  for (float y : lib.polygon.crossings)
    if (y < yp) in = 1 - in;
  *inside = in;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
