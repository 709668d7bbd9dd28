// The surface passes.
//
// Lines of one family are drawn front to back, in alternating directions,
// each through the floating horizon; a combined pass draws after each line
// the cross pieces of the other family to the next line back. A skirt pass
// draws instead of each line a vertical piece from the base height up to
// its near end. The horizons start at -1 (both sides can be seen) or at 0
// (the lower one can never be passed: upper side only).
//
// The corner table keeps the page points of the grid's corner nodes at
// their heights (elements 1-8) and at the base height (9-16): corner 1 and
// 2 the ends of the nearest line, 4 and 3 those of the farthest. The base
// box draws the vertical edges and the base edges in front directly and the
// base edges behind through the horizon, so that the surface hides them.
#include "surface.h"
#include "boundary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calls.h"
#include "drawing.h"
#include "surface_trace.h"
#include "view3d.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kFar = 1e35f;
constexpr float kRadian = 0.017453292f;
// Products of sines and cosines below this count as 0 (the angle is a
// multiple of 90 degrees up to rounding).
constexpr float kRightAngle = 1e-6f;

enum class Kind { valid, blanked, missing };

struct Node {
  Kind kind;
  float x, y, z, c;
};

Kind kindOf(float v) {
  if (!isMissing(v)) return Kind::valid;
  return v == kBlanked ? Kind::blanked : Kind::missing;
}

Node nodeOf(const Mesh& m, int32_t family, int32_t line, int32_t k) {
  const int32_t i = family == 1 ? k : line, j = family == 1 ? line : k;
  const float z = m.lines ? m.lines->at(line, k) : m.z.at(i, j);
  const float c = m.c ? m.c[int64_t(j - 1) * m.z.rows + (i - 1)] : z;
  const Kind kz = kindOf(z), kc = kindOf(c);
  const Kind kind =
      (kz == Kind::missing || kc == Kind::missing)
          ? Kind::missing
          : (kz == Kind::blanked || kc == Kind::blanked ? Kind::blanked : Kind::valid);
  return {kind, m.x0 + float(i - 1) * m.dx, m.y0 + float(j - 1) * m.dy, z, c};
}

bool selects(int32_t code, int32_t family) {
  return code == family || code == 3;
}

void selectPen(int32_t pen) {
  if (pen != -1) calls::newPen(pen);
}

// The clamped raster cells of nodes 1.. of a line at start + (k - 1) step,
// heights z, four at a time as line.at and clampedCellOf make them; the
// count of nodes done (a multiple of four), the rest left to the caller. A
// node whose height is missing gets a cell nobody reads.
int32_t cellsOfLine(const LineProjection& line, const RasterMap& map, float start, float step,
                    const float* z, int32_t n, RasterCell* cells) {
#if defined(__SSE2__)
  // Clamping in floats gives clampTo's cell: a value below 1 (or not a
  // number) goes to 1, one above the last cell to the last.
  if (map.columns < 1 || map.rows < 1) return 0;
  const View3d& w = line.view();
  auto all = [](float v) { return _mm_set1_ps(v); };
  const __m128 zOffset = all(w.zOffset), zDivisor = all(w.zDivisor), zAdd = all(w.zAdd),
               cosEl = all(w.cosEl), across = all(line.across()), up = all(line.up()),
               originX = all(w.originX), divisorX = all(w.divisorX), offsetX = all(w.offsetX),
               originY = all(w.originY), divisorY = all(w.divisorY), offsetY = all(w.offsetY),
               cx = all(map.cx), cy = all(map.cy), mapX = all(map.offsetX), mapY = all(map.offsetY),
               half = all(0.5f), one = all(1.0f), lastColumn = all(float(map.columns)),
               lastRow = all(float(map.rows)), first = all(start), by = all(step), four = all(4.0f);
  const bool alongX = line.alongX();
  const __m128 offset = all(alongX ? w.xOffset : w.yOffset),
               factor = all(alongX ? w.xFactor : w.yFactor), add = all(alongX ? w.xAdd : w.yAdd),
               moveX = all(alongX ? w.cosAz : w.sinAz), moveY = all(alongX ? w.q1 : w.q2);
  __m128 index = _mm_setr_ps(0, 1, 2, 3);
  int32_t k = 0;
  for (; k + 4 <= n; k += 4, index = _mm_add_ps(index, four)) {
    const __m128 v = _mm_loadu_ps(z + k);
    const __m128 zn = _mm_add_ps(_mm_div_ps(_mm_sub_ps(v, zOffset), zDivisor), zAdd);
    const __m128 moving = _mm_add_ps(first, _mm_mul_ps(index, by));
    const __m128 mn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(moving, offset), factor), add);
    __m128 sx, sy;
    if (alongX) {
      sx = _mm_add_ps(_mm_mul_ps(moveX, mn), across);
      sy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(moveY, mn), _mm_mul_ps(cosEl, zn)), up);
    } else {
      sx = _mm_add_ps(across, _mm_mul_ps(moveX, mn));
      sy = _mm_add_ps(_mm_add_ps(up, _mm_mul_ps(cosEl, zn)), _mm_mul_ps(moveY, mn));
    }
    const __m128 px = _mm_add_ps(_mm_div_ps(_mm_sub_ps(sx, originX), divisorX), offsetX);
    const __m128 py = _mm_add_ps(_mm_div_ps(_mm_sub_ps(sy, originY), divisorY), offsetY);
    const __m128 fc = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(px, mapX), cx), half);
    const __m128 fr = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(py, mapY), cy), half);
    const __m128i c = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fc, one), lastColumn));
    const __m128i r = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fr, one), lastRow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k), _mm_unpacklo_epi32(c, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k + 2), _mm_unpackhi_epi32(c, r));
  }
  return k;
#else
  (void)line, (void)map, (void)start, (void)step, (void)z, (void)n, (void)cells;
  return 0;
#endif
}

class Drawer {
 public:
  Drawer(const MeshSource& source, const SurfaceCall& call, float zb)
      : source_(source), call_(call), zb_(zb) {
    const float az = call.az * kRadian;
    sinAz_ = std::sin(az);
    cosAz_ = std::cos(az);
    if (std::fabs(sinAz_) < kRightAngle) sinAz_ = 0;
    if (std::fabs(cosAz_) < kRightAngle) cosAz_ = 0;
  }

  void pass(int32_t family, bool combined) {
    Library& lib = library();
    view_ = lib.view3d.view;
    points_ = std::make_unique<RasterPoints>(RasterMap::current());
    raster_ = points_->map();
    const bool skirt = selects(call_.iskirt, family);
    std::fill_n(call_.ihor, 2 * int64_t(lib.surface.raster.columns),
                selects(call_.itop, family) ? 0 : -1);
    selectPen(skirt ? lib.surface.skirtPen : lib.surface.firstColour);
    pens_ = skirt
                ? TracePens{lib.surface.levelCount > 0, lib.surface.skirtPen, lib.surface.skirtPen}
                : TracePens{lib.surface.levelCount > 0, lib.surface.firstColour,
                            lib.surface.underSidePen};
    const bool ascending = family == 1 ? cosAz_ >= 0 : sinAz_ < 0;
    const int32_t other = 3 - family;
    const bool edges = !skirt && selects(call_.iedge, family);
    // The nearer boundary of the other family: for pass 1 i = NX when
    // sin(az) >= 0, for pass 2 j = 1 when cos(az) >= 0.
    const int32_t high = source_.inputLines(other);
    const int32_t nearer = family == 1 ? (sinAz_ >= 0 ? high : 1) : (cosAz_ >= 0 ? 1 : high);
    auto boundary = [&](int32_t k) {
      source_.boundary(other, k,
                       [&](const Mesh& m, int32_t line) { line_(m, other, line, true, false); });
    };
    if (edges) boundary(nearer);
    firstLine_ = true;
    int64_t count = 0;
    source_.visit(family, ascending, [&](const Mesh& m, int32_t from, int32_t to, bool last) {
      const int32_t step = ascending ? 1 : -1;
      for (NodeLine& l : kept_) l.line = kNoLine;
      for (int32_t t = from;; t += step) {
        if (m.lines) m.lines->advance(t);
        if (skirt)
          skirtPieces(m, family, t);
        else
          line_(m, family, t, count % 2 == 0, true, &keptLine(m, family, t));
        if (combined && !skirt && !(last && t == to)) crossPieces(m, family, t, step);
        firstLine_ = false;
        ++count;
        if (t == to) break;
      }
    });
    if (edges) boundary(nearer == 1 ? high : 1);
  }

  void box() {
    Library& lib = library();
    float* corn = call_.corn;
    const int32_t savedUnder = lib.surface.underSidePen, savedCount = lib.surface.levelCount;
    if (lib.surface.boxPen != -1) {
      calls::newPen(lib.surface.boxPen);
      lib.surface.underSidePen = lib.surface.boxPen;
    }
    lib.surface.levelCount = 0;
    orderCorners();
    const float sc = sinAz_ * cosAz_;
    const bool tanPositive = sc > 0, tanNegative = sc < 0;
    if (sc != 0) {
      pens_ = {false, lib.surface.firstColour, lib.surface.underSidePen};
      auto piece = [&](std::initializer_list<int32_t> elements) {
        HorizonTracer t(call_.ihor, pens_);
        for (int32_t e : elements) {
          const Point p{corn[e - 1], corn[e]};
          if (!(p.x < kFar && p.y < kFar)) break;
          t.point(p, 0);
        }
        t.finish();
      };
      if (!tanPositive) {
        piece({11, 13, 5});
        piece({13, 15});
      } else {
        piece({13, 15, 7});
        piece({15, 9});
      }
      selectPen(lib.surface.boxPen);
    }
    // The front edges, drawn directly.
    bool needMove = true;
    auto to = [&](int32_t element, bool draw) {
      const float x = corn[element - 1], y = corn[element];
      if (!(x < kFar && y < kFar)) {
        needMove = true;
        return;
      }
      calls::plot(x, y, draw && !needMove ? 2 : 3);
      needMove = false;
    };
    auto top = [](int32_t k) { return 2 * k - 1; };
    auto base = [](int32_t k) { return 2 * k + 7; };
    int32_t k = tanNegative ? 4 : 1;
    for (int32_t n = 0; n < (sc == 0 ? 4 : 2); ++n) {
      const int32_t next = k % 4 + 1;
      to(top(k), false);
      to(base(k), true);
      to(base(next), true);
      k = next;
    }
    if (tanNegative) to(top(2), true);
    if (tanPositive) to(top(3), true);
    lib.surface.underSidePen = savedUnder;
    lib.surface.levelCount = savedCount;
  }

 private:
  // A line's nodes as the tracer takes them: kind, raster cell and value.
  struct NodeLine {
    int32_t line;
    std::vector<Kind> kind;
    std::vector<RasterCell> cell;
    std::vector<float> value;
  };
  static constexpr int32_t kNoLine = INT32_MIN;

  // Line t of the mesh the pass is in, made once for the line itself and
  // the cross pieces that reach it from the line before.
  const NodeLine& keptLine(const Mesh& m, int32_t family, int32_t t) {
    for (int32_t s = 0; s < 2; ++s)
      if (kept_[s].line == t) {
        recent_ = s;
        return kept_[s];
      }
    // The line asked for before stays: a cross piece joins the two.
    recent_ = 1 - recent_;
    NodeLine& l = kept_[recent_];
    const int32_t n = m.nodeCount(family);
    l.line = t;
    l.kind.resize(size_t(n));
    l.cell.resize(size_t(n));
    l.value.resize(size_t(n));
    if (m.lines || m.c) {
      for (int32_t k = 1; k <= n; ++k) {
        const Node node = nodeOf(m, family, t, k);
        l.kind[size_t(k - 1)] = node.kind;
        l.value[size_t(k - 1)] = node.c;
        if (node.kind == Kind::valid)
          l.cell[size_t(k - 1)] = raster_.clampedCellOf(project(view_, node.x, node.y, node.z));
      }
      return l;
    }
    // Heights alone, read in place: nodeOf's node k is at x0 + (k - 1) dx
    // (y0 + (k - 1) dy) on a line at y (x) of its own.
    const bool alongX = family == 1;
    const LineProjection line(view_, alongX,
                              alongX ? m.y0 + float(t - 1) * m.dy : m.x0 + float(t - 1) * m.dx);
    const float start = alongX ? m.x0 : m.y0, step = alongX ? m.dx : m.dy;
    const float* z = alongX ? &m.z.at(1, t) : &m.z.at(t, 1);
    const int64_t stride = alongX ? 1 : m.z.rows;
    for (int32_t k = 1; k <= n; ++k) {
      const float v = z[int64_t(k - 1) * stride];
      l.kind[size_t(k - 1)] = kindOf(v);
      l.value[size_t(k - 1)] = v;
    }
    for (int32_t k = cellsOfLine(line, raster_, start, step, l.value.data(), n, l.cell.data()) + 1;
         k <= n; ++k)
      if (l.kind[size_t(k - 1)] == Kind::valid)
        l.cell[size_t(k - 1)] =
            raster_.clampedCellOf(line.at(start + float(k - 1) * step, l.value[size_t(k - 1)]));
    return l;
  }

  // One line of the pass (corners recorded) or a boundary line; its nodes
  // from kept when given.
  void line_(const Mesh& m, int32_t family, int32_t t, bool increasing, bool corners,
             const NodeLine* kept = nullptr) {
    HorizonTracer tracer(call_.ihor, pens_, raster_);
    const int32_t n = m.nodeCount(family);
    for (int32_t s = 0; s < n; ++s) {
      const int32_t k = increasing ? s + 1 : n - s;
      if (kept) {
        const Kind kind = kept->kind[size_t(k - 1)];
        if (kind == Kind::valid) {
          if (corners && (k == 1 || k == n)) corner(nodeOf(m, family, t, k), k);
          tracer.point(kept->cell[size_t(k - 1)], kept->value[size_t(k - 1)]);
        } else if (kind == Kind::missing) {
          tracer.breakPiece();
        }
        continue;
      }
      const Node node = nodeOf(m, family, t, k);
      if (node.kind == Kind::valid) {
        if (corners && (k == 1 || k == n)) corner(node, k);
        tracer.point(project(view_, node.x, node.y, node.z), node.c);
      } else if (node.kind == Kind::missing) {
        tracer.breakPiece();
      }
    }
    tracer.finish();
  }

  // The corner table's entries of an end node of a line (k 1 or the last).
  void corner(const Node& node, int32_t k) {
    const Point p = project(view_, node.x, node.y, node.z);
    const Point b = project(view_, node.x, node.y, zb_);
    record(k == 1 ? 4 : 3, p, b);
    if (firstLine_) record(k == 1 ? 1 : 2, p, b);
  }

  // From each valid node of line t to the first valid node further back,
  // over blanked nodes, stopping at a missing one.
  void crossPieces(const Mesh& m, int32_t family, int32_t t, int32_t step) {
    const int32_t lines = m.lineCount(family);
    const NodeLine& here = keptLine(m, family, t);
    const int32_t next = t + step;
    const NodeLine* behind = next >= 1 && next <= lines ? &keptLine(m, family, next) : nullptr;
    HorizonTracer tracer(call_.ihor, pens_, raster_);
    for (int32_t k = 1; k <= m.nodeCount(family); ++k) {
      const size_t e = size_t(k - 1);
      if (here.kind[e] != Kind::valid) continue;
      if (behind && behind->kind[e] == Kind::valid) {
        tracer.piece(here.cell[e], here.value[e], behind->cell[e], behind->value[e]);
        continue;
      }
      for (int32_t u = t + step; u >= 1 && u <= lines; u += step) {
        const Node b = nodeOf(m, family, u, k);
        if (b.kind == Kind::missing) break;
        if (b.kind == Kind::blanked) continue;
        tracer.begin();
        tracer.point(here.cell[e], here.value[e]);
        tracer.point(project(view_, b.x, b.y, b.z), b.c);
        tracer.finish();
        break;
      }
    }
  }

  // The vertical pieces at the near ends of line t: for family 1 the end
  // i = NX when sin(az) > 0, i = 1 when it is < 0, both at 0; for family 2
  // j = 1 when cos(az) > 0, j = NY when it is < 0, both at 0.
  void skirtPieces(const Mesh& m, int32_t family, int32_t t) {
    const int32_t n = m.nodeCount(family);
    const float s = family == 1 ? sinAz_ : -cosAz_;
    auto piece = [&](int32_t k) {
      const Node node = nodeOf(m, family, t, k);
      if (node.kind != Kind::valid) return;
      HorizonTracer tracer(call_.ihor, pens_, raster_);
      tracer.point(project(view_, node.x, node.y, zb_), m.c ? 0.0f : zb_);
      tracer.point(project(view_, node.x, node.y, node.z), node.c);
      tracer.finish();
    };
    if (s >= 0) piece(n);
    if (s <= 0) piece(1);
  }

  void record(int32_t corner, Point top, Point base) {
    float* c = call_.corn;
    c[2 * corner - 2] = top.x;
    c[2 * corner - 1] = top.y;
    c[2 * corner + 6] = base.x;
    c[2 * corner + 7] = base.y;
  }

  // Corner k takes the entries of corner "from[k - 1]".
  void permute(const int32_t (&from)[4]) {
    float old[16];
    std::copy_n(call_.corn, 16, old);
    for (int32_t k = 1; k <= 4; ++k) {
      const int32_t f = from[k - 1];
      for (int32_t e : {2 * k - 2, 2 * k - 1, 2 * k + 6, 2 * k + 7})
        call_.corn[e] = old[e + 2 * (f - k)];
    }
  }

  // The fixed corner order the box expects, by the family of the last pass
  // and the azimuth; the combined pass of IMESH 5 records its corners as
  // the pass of family 2 does and is ordered alike.
  void orderCorners() {
    int32_t mesh = call_.imesh;
    if (mesh == 3) {
      const float a = (call_.az + 45) * kRadian;
      mesh = std::sin(a) * std::cos(a) < 0 ? 2 : 1;
    }
    float az = std::fmod(call_.az, 360.0f);
    if (az < 0) az += 360;
    if (mesh == 1) {
      if (az > 90 && az < 270) permute({2, 1, 4, 3});
    } else if (mesh == 2 || mesh == 4 || mesh == 5) {
      if (az > 180 && az <= 270)
        permute({3, 2, 1, 4});
      else if (az > 270 && az < 360)
        permute({1, 4, 3, 2});
      else if (az <= 90)
        permute({4, 1, 2, 3});
      else
        permute({2, 3, 4, 1});
    }
  }

  const MeshSource& source_;
  SurfaceCall call_;
  float zb_;
  float sinAz_ = 0, cosAz_ = 1;
  View3d view_;  // the view of the pass, which nothing in it moves
  std::unique_ptr<RasterPoints> points_;
  RasterMap raster_{};  // and its raster, with points_'s tables
  TracePens pens_{false, -1, -1};
  bool firstLine_ = true;
  NodeLine kept_[2] = {{kNoLine, {}, {}, {}}, {kNoLine, {}, {}, {}}};
  int32_t recent_ = 1;  // the kept line asked for last
};

}  // namespace

bool drawableGrid(const float* z, int32_t idim, int32_t nx, int32_t ny) {
  return z && nx >= 2 && ny >= 2 && idim >= nx;
}

namespace {

// Extremes over a grid four nodes at a time. A lane's min (max) is the
// sequential std::min (std::max) of its nodes, and the lanes' extremes
// combine to the sequential one in any order unless it is a zero: equal
// values are then +0 and -0, and the sign kept is that of the first met. A
// zero extreme is therefore made again node by node.
#if defined(__SSE2__)
struct Extremes4 {
  __m128 lo, hi;
  explicit Extremes4(float low, float high) : lo(_mm_set1_ps(low)), hi(_mm_set1_ps(high)) {}
  // Lanes where keep is set take v in: the others a NaN (all bits set),
  // which min and max pass over as they pass over a v that is not a number.
  void take(__m128 v, __m128 keep) {
    const __m128 taken = _mm_or_ps(v, _mm_andnot_ps(keep, _mm_castsi128_ps(_mm_set1_epi32(-1))));
    lo = _mm_min_ps(taken, lo);
    hi = _mm_max_ps(taken, hi);
  }
  void into(float& low, float& high) const {
    float l[4], h[4];
    _mm_storeu_ps(l, lo);
    _mm_storeu_ps(h, hi);
    for (int k = 0; k < 4; ++k) {
      low = std::min(low, l[k]);
      high = std::max(high, h[k]);
    }
  }
};
#endif

// The least and greatest heights that are not missing, from zmin and zmax.
void heightRange(const GridView& z, float& zmin, float& zmax) {
  const float low = zmin, high = zmax;
  auto sequential = [&] {
    zmin = low, zmax = high;
    for (int32_t j = 1; j <= z.ny; ++j)
      for (int32_t i = 1; i <= z.nx; ++i) {
        const float v = z.at(i, j);
        if (isMissing(v)) continue;
        zmin = std::min(zmin, v);
        zmax = std::max(zmax, v);
      }
  };
#if defined(__SSE2__)
  Extremes4 e(low, high);
  const __m128 limit = _mm_set1_ps(kMissingAbove);
  for (int32_t j = 1; j <= z.ny; ++j) {
    const float* row = &z.at(1, j);
    int32_t i = 0;
    for (; i + 4 <= z.nx; i += 4) {
      const __m128 v = _mm_loadu_ps(row + i);
      e.take(v, _mm_cmple_ps(v, limit));
    }
    for (; i < z.nx; ++i)
      if (!isMissing(row[i])) {
        zmin = std::min(zmin, row[i]);
        zmax = std::max(zmax, row[i]);
      }
  }
  e.into(zmin, zmax);
  if (zmin == 0 || zmax == 0) sequential();
#else
  sequential();
#endif
}

// The page box of the grid's nodes as project() through the fit's view puts
// them, with the products of x alone and of y alone made once per column and
// row; the fit's page mapping (s - 0) / 1 + 0 is s + 0 exactly.
void widenOverGrid(const View3d& w, const GridView& z, float& x0, float& x1, float& y0, float& y1) {
  const bool unitPage = w.originX == 0 && w.divisorX == 1 && w.offsetX == 0 && w.originY == 0 &&
                        w.divisorY == 1 && w.offsetY == 0 && !std::signbit(w.originX) &&
                        !std::signbit(w.offsetX) && !std::signbit(w.originY) &&
                        !std::signbit(w.offsetY);
  std::vector<float> cx(size_t(z.nx)), qx(size_t(z.nx));
  for (int32_t i = 1; i <= z.nx; ++i) {
    const float xn = (float(i) - w.xOffset) * w.xFactor + w.xAdd;
    cx[size_t(i - 1)] = w.cosAz * xn;
    qx[size_t(i - 1)] = w.q1 * xn;
  }
  const float sx0 = x0, sx1 = x1, sy0 = y0, sy1 = y1;
  // Nodes i0 .. nx - 1 of row j, one at a time.
  auto rowTail = [&](int32_t j, int32_t i0) {
    const float yn = (float(j) - w.yOffset) * w.yFactor + w.yAdd;
    const float sy = w.sinAz * yn, qy = w.q2 * yn;
    const float* row = &z.at(1, j);
    for (int32_t i = i0; i < z.nx; ++i) {
      const float v = row[i];
      if (isMissing(v)) continue;
      const float zn = (v - w.zOffset) / w.zDivisor + w.zAdd;
      const float sx = cx[size_t(i)] + sy;
      const float sz = qx[size_t(i)] + w.cosEl * zn + qy;
      const Point p = unitPage ? Point{sx + 0.0f, sz + 0.0f}
                               : Point{(sx - w.originX) / w.divisorX + w.offsetX,
                                       (sz - w.originY) / w.divisorY + w.offsetY};
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  };
  auto sequential = [&] {
    x0 = sx0, x1 = sx1, y0 = sy0, y1 = sy1;
    for (int32_t j = 1; j <= z.ny; ++j) rowTail(j, 0);
  };
#if defined(__SSE2__)
  Extremes4 ex(sx0, sx1), ey(sy0, sy1);
  const __m128 limit = _mm_set1_ps(kMissingAbove), zOffset = _mm_set1_ps(w.zOffset),
               zDivisor = _mm_set1_ps(w.zDivisor), zAdd = _mm_set1_ps(w.zAdd),
               cosEl = _mm_set1_ps(w.cosEl), originX = _mm_set1_ps(w.originX),
               divisorX = _mm_set1_ps(w.divisorX), offsetX = _mm_set1_ps(w.offsetX),
               originY = _mm_set1_ps(w.originY), divisorY = _mm_set1_ps(w.divisorY),
               offsetY = _mm_set1_ps(w.offsetY), zero = _mm_setzero_ps();
  for (int32_t j = 1; j <= z.ny; ++j) {
    const float yn = (float(j) - w.yOffset) * w.yFactor + w.yAdd;
    const __m128 sy = _mm_set1_ps(w.sinAz * yn), qy = _mm_set1_ps(w.q2 * yn);
    const float* row = &z.at(1, j);
    int32_t i = 0;
    for (; i + 4 <= z.nx; i += 4) {
      const __m128 v = _mm_loadu_ps(row + i);
      const __m128 keep = _mm_cmple_ps(v, limit);
      const __m128 zn = _mm_add_ps(_mm_div_ps(_mm_sub_ps(v, zOffset), zDivisor), zAdd);
      const __m128 sx = _mm_add_ps(_mm_loadu_ps(&cx[size_t(i)]), sy);
      const __m128 sz =
          _mm_add_ps(_mm_add_ps(_mm_loadu_ps(&qx[size_t(i)]), _mm_mul_ps(cosEl, zn)), qy);
      if (unitPage) {
        ex.take(_mm_add_ps(sx, zero), keep);
        ey.take(_mm_add_ps(sz, zero), keep);
      } else {
        ex.take(_mm_add_ps(_mm_div_ps(_mm_sub_ps(sx, originX), divisorX), offsetX), keep);
        ey.take(_mm_add_ps(_mm_div_ps(_mm_sub_ps(sz, originY), divisorY), offsetY), keep);
      }
    }
    rowTail(j, i);
  }
  ex.into(x0, x1);
  ey.into(y0, y1);
  if (x0 == 0 || x1 == 0 || y0 == 0 || y1 == 0) sequential();
#else
  sequential();
#endif
}

}  // namespace

std::optional<float> prepareSurface(const GridView& z, const SurfaceCall& call) {
  Library& lib = library();
  float zmin = kFar, zmax = -kFar;
  heightRange(z, zmin, zmax);
  const bool wantBase = call.ibox != 0 || call.iskirt != 0;
  float zb = call.zbase < kFar ? call.zbase : zmin;
  if (call.ikeep == 0) {
    fitRaster(call.xpmax - call.xpmin, call.ypmax - call.ypmin);
    setIdentityNormalisation();
    const float m = float(std::max(z.nx, z.ny));
    const float d = (zmax - zmin) / ((m - 1) * lib.state.surfaceZScale);
    if (!(zmax > zmin) || !(d > 0) || !std::isfinite(d)) {
      setView({call.az, call.el, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    } else {
      setView({call.az, call.el, 0, 1, 0, 0, 1, 0, zmin, d, 1});
      const View3d view = lib.view3d.view;
      float x0 = kFar, x1 = -kFar, y0 = kFar, y1 = -kFar;
      auto widen = [&](float x, float y, float h) {
        const Point p = project(view, x, y, h);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      };
      widenOverGrid(view, z, x0, x1, y0, y1);
      if (wantBase)
        for (float x : {1.0f, float(z.nx)})
          for (float y : {1.0f, float(z.ny)}) widen(x, y, zb);
      auto divisor = [](float span, float page) {
        const float s = span / page;
        return (s != 0 && std::isfinite(s)) ? s : 1.0f;
      };
      setView({call.az, call.el, x0, divisor(x1 - x0, call.xpmax - call.xpmin), call.xpmin, y0,
               divisor(y1 - y0, call.ypmax - call.ypmin), call.ypmin, zmin, d, 1});
    }
  } else if (call.zbase >= kFar && lib.surface.baseHeight < kFar) {
    zb = lib.surface.baseHeight;
  }
  if (!(zb < kFar)) zb = 0;
  if (wantBase) lib.surface.baseHeight = lib.heights.base = zb;
  const Raster& r = lib.surface.raster;
  if (!r.enabled || r.columns < 1 || r.rows < 1 || !call.ihor) return std::nullopt;
  return zb;
}

void WholeGrid::visit(int32_t family, bool ascending, const Visit& each) const {
  const int32_t n = m_.lineCount(family);
  each(m_, ascending ? 1 : n, ascending ? n : 1, true);
}

void drawSurface(const MeshSource& source, const SurfaceCall& call, float zb) {
  Library& lib = library();
  if (call.corn) std::fill_n(call.corn, 16, kFar);
  float scratch[16];
  SurfaceCall c = call;
  if (!c.corn) c.corn = scratch;
  std::fill_n(c.corn, 16, kFar);
  Drawer d(source, c, zb);
  switch (call.imesh) {
    case 1:
    case 2:
      d.pass(call.imesh, false);
      break;
    case 3:
      if (call.iskirt == 0) {
        const float a = (call.az + 45) * kRadian;
        d.pass(std::sin(a) * std::cos(a) < 0 ? 2 : 1, true);
      } else {
        d.pass(1, false);
        d.pass(2, false);
      }
      break;
    case 4:
      d.pass(1, false);
      d.pass(2, false);
      break;
    case 5:
      d.pass(2, true);
      break;
    default:
      break;
  }
  setIdentityNormalisation();
  if (call.ibox != 0 && call.iskirt == 0 && call.imesh != 0) d.box();
  lib.surface.raster.enabled = true;
}

}  // namespace zelk::graph

using namespace zelk::graph;

namespace {

int32_t drawGrid(const float* z, const float* c, int32_t idim, int32_t nx, int32_t ny,
                 const SurfaceCall& call) {
  if (!drawableGrid(z, idim, nx, ny)) return 0;
  const GridView grid{z, idim, nx, ny};
  const auto zb = prepareSurface(grid, call);
  if (!zb) return 0;
  Mesh m{grid, c};
  drawSurface(WholeGrid(m), call, *zb);
  return 0;
}

}  // namespace

extern "C" {

ZELKGRPH_API int32_t MSQUAL(int32_t iq) try {
  if (iq > 0) library().state.meshQuality = iq;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SURFZSCALE(float fraction) try {
  if (!(fraction >= 0) || !std::isfinite(fraction)) return -1;
  library().state.surfaceZScale = fraction > 0 ? fraction : 1.0f;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SURFLEVEL(const int32_t* ipens, const float* levels, int32_t n) try {
  if (n < 0 || n > kMaxSurfaceLevels || (n > 0 && (!ipens || !levels))) return 0;
  Library& lib = library();
  std::copy_n(ipens, n, lib.surface.levelPens.begin());
  std::copy_n(levels, n, lib.surface.levels.begin());
  lib.surface.levelCount = n;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SURFCOL(int32_t iptop, int32_t ipbot, int32_t ipbox, int32_t ipskrt) try {
  Library& lib = library();
  lib.surface.firstColour = iptop;
  lib.surface.underSidePen = ipbot;
  lib.surface.boxPen = ipbox;
  lib.surface.skirtPen = ipskrt;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SURFACE(const float* z, int32_t idim, int32_t, int32_t nx, int32_t ny,
                             float az, float el, float xpmin, float ypmin, float xpmax, float ypmax,
                             int32_t iskirt, int32_t imesh, int32_t ikeep, int32_t ibox,
                             float zbase, int32_t itop, int32_t iedge, int32_t* ihor,
                             float* corn) try {
  return drawGrid(z, nullptr, idim, nx, ny,
                  {az, el, xpmin, ypmin, xpmax, ypmax, iskirt, imesh, ikeep, ibox, zbase, itop,
                   iedge, ihor, corn});
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SURF4(const float* z, const float* c, int32_t idim, int32_t, int32_t nx,
                           int32_t ny, float az, float el, float xpmin, float ypmin, float xpmax,
                           float ypmax, int32_t iskirt, int32_t imesh, int32_t ikeep, int32_t ibox,
                           float zbase, int32_t itop, int32_t iedge, int32_t* ihor,
                           float* corn) try {
  if (!c) return 0;
  return drawGrid(z, c, idim, nx, ny,
                  {az, el, xpmin, ypmin, xpmax, ypmax, iskirt, imesh, ikeep, ibox, zbase, itop,
                   iedge, ihor, corn});
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
