// Tracing contour lines through a grid.
//
// A node is above the level c when its value v > c, at or below otherwise;
// a value within eps of c is first moved to c + eps (v >= c) or c - eps, so
// a node on the level counts as above and no crossing falls on a node. The
// level crosses the edge between an above and a below node at
//   P = Pa + t (Pb - Pa),  t = (c - va)/(vb - va).
// The grid is cut into about 10 x 10 blocks that share their borders; a
// level visits only the blocks whose range holds it. In each block the cells
// are scanned for an edge (bottom, then left) that the level crosses and no
// line has crossed yet; from there the line is followed cell by cell: it
// leaves each cell by the edge that the level crosses next, turning left
// first (edges named from the entry edge on: a entry, b, c, d). In a saddle
// cell (crossings on all four edges) it leaves by b when
//   (c - vb)/(vc - c) < (c - va)/(vd - c)
// (the corners b and c lie closer together in value), unless b is taken.
// A line that reaches a missing node ends on the cell's diagonal, at the
// level's crossing of it; one that reaches the grid's edge ends there. The
// first end reached turns the line round: its points are reversed and the
// other half is followed from the start. A line that comes back to an edge
// it has crossed is closed.
#include "contour_trace.h"
#include "contour_crossings.h"
#include "workers.h"

#include <algorithm>
#include <cmath>

namespace zelk::graph {
namespace {

constexpr int32_t kOutside = 10;
constexpr int32_t kFlagX = 1, kFlagY = 2;
// The fixed stores of a 130 x 130 grid and a 600-point line are ready at
// load, so that a grid within them never allocates.
constexpr size_t kReadyNodes = 132 * 132, kReadyPoints = 600;
// Corner k of a cell: offsets of nodes 1 = (i, j), 2 = (i + 1, j),
// 3 = (i + 1, j + 1), 4 = (i, j + 1); edge k joins corners k and k mod 4 + 1.
constexpr const int32_t* kDi = ContourTracer::kCornerDi;
constexpr const int32_t* kDj = ContourTracer::kCornerDj;

constexpr int32_t next(int32_t k) {
  return k % 4 + 1;
}

// Widens lo..hi to the values of z[0..n) that are not markers, in lanes
// the compiler can keep in vector registers.
void spanRange(const float* z, int32_t n, float& lo, float& hi) {
  constexpr int32_t kLanes = 8;
  float l[kLanes], h[kLanes];
  for (int32_t e = 0; e < kLanes; ++e) l[e] = lo, h[e] = hi;
  int32_t k = 0;
  for (; k + kLanes <= n; k += kLanes)
    for (int32_t e = 0; e < kLanes; ++e) {
      const float v = z[k + e];
      const bool valid = v <= kMissingAbove;
      const float vl = valid ? v : kMissing, vh = valid ? v : -kMissing;
      l[e] = vl < l[e] ? vl : l[e];
      h[e] = vh > h[e] ? vh : h[e];
    }
  for (; k < n; ++k)
    if (!isMissing(z[k])) l[0] = std::min(l[0], z[k]), h[0] = std::max(h[0], z[k]);
  for (int32_t e = 0; e < kLanes; ++e) lo = std::min(lo, l[e]), hi = std::max(hi, h[e]);
}

}  // namespace

ContourTracer::ContourTracer() {
  marks_.reserve(kReadyNodes);
  window_.reserve(kReadyNodes);
  points_.reserve(kReadyPoints);
  blockMin_.reserve(121);
  blockMax_.reserve(121);
}

void ContourTracer::setGrid(const GridView& g, const GridPlacement& at, bool shared) {
  g_ = g;
  at_ = at;
  bx_ = std::max(g.nx / 10 + 1, 5);
  by_ = std::max(g.ny / 10 + 1, 5);
  blocksX_ = (g.nx - 1) / bx_ + 1;
  blocksY_ = (g.ny - 1) / by_ + 1;
  blockMin_.assign(size_t(blocksX_) * size_t(blocksY_), 1.0e35f);
  blockMax_.assign(size_t(blocksX_) * size_t(blocksY_), -1.0e35f);
  // Block row q: its rows, each cut into the blocks' spans across, kept
  // apart from the other rows' until done (they share cache lines).
  auto blockRow = [&](int64_t q) {
    std::vector<float> lo(size_t(blocksX_), 1.0e35f), hi(size_t(blocksX_), -1.0e35f);
    const int32_t j0 = 1 + int32_t(q) * by_, j1 = std::min(g.ny, j0 + by_);
    for (int32_t j = j0; j <= j1; ++j)
      for (int32_t p = 0; p < blocksX_; ++p) {
        const int32_t i0 = 1 + p * bx_, i1 = std::min(g.nx, i0 + bx_);
        spanRange(&g.at(i0, j), i1 - i0 + 1, lo[size_t(p)], hi[size_t(p)]);
      }
    for (int32_t p = 0; p < blocksX_; ++p) {
      blockMin_[size_t(p * blocksY_) + size_t(q)] = lo[size_t(p)];
      blockMax_[size_t(p * blocksY_) + size_t(q)] = hi[size_t(p)];
    }
  };
  if (shared)
    runParts(blocksY_, blockRow);
  else
    for (int32_t q = 0; q < blocksY_; ++q) blockRow(q);
  zmin_ = 1.0e35f;
  zmax_ = -1.0e35f;
  for (size_t b = 0; b < blockMin_.size(); ++b) {
    zmin_ = std::min(zmin_, blockMin_[b]);
    zmax_ = std::max(zmax_, blockMax_[b]);
  }
  marks_.assign((size_t(g.nx) * size_t(g.ny) + 3) / 4, 0);
  marked_.clear();
}

void ContourTracer::shareGrid(const ContourTracer& other) {
  g_ = other.g_;
  at_ = other.at_;
  bx_ = other.bx_, by_ = other.by_, blocksX_ = other.blocksX_, blocksY_ = other.blocksY_;
  blockMin_ = other.blockMin_;
  blockMax_ = other.blockMax_;
  zmin_ = other.zmin_, zmax_ = other.zmax_;
  marks_.assign((size_t(g_.nx) * size_t(g_.ny) + 3) / 4, 0);
  marked_.clear();
}

float ContourTracer::nudged(float v) const {
  if (std::fabs(v - c_) <= eps_) return v >= c_ ? c_ + eps_ : c_ - eps_;
  return v;
}

int32_t ContourTracer::signAt(int32_t i, int32_t j) const {
  if (!g_.inside(i, j)) return kOutside;
  const float v = g_.at(i, j);
  if (isMissing(v)) return kOutside;
  return nudged(v) > c_ ? 1 : -1;
}

// Edge 1 is flag x of corner 1, edge 2 flag y of corner 2, edge 3 flag x of
// corner 4, edge 4 flag y of corner 1.
bool ContourTracer::marked(int32_t i, int32_t j, int32_t edge) const {
  const int32_t corner = edge == 4 ? 1 : (edge == 3 ? 4 : edge);
  const int32_t ni = i + kDi[corner], nj = j + kDj[corner];
  if (!g_.inside(ni, nj)) return false;
  const uint8_t flag = (edge == 1 || edge == 3) ? kFlagX : kFlagY;
  const size_t n = size_t(nj - 1) * size_t(g_.nx) + size_t(ni - 1);
  return (marks_[n / 4] >> (2 * (n % 4))) & flag;
}

void ContourTracer::mark(int32_t i, int32_t j, int32_t edge) {
  const int32_t corner = edge == 4 ? 1 : (edge == 3 ? 4 : edge);
  const int32_t ni = i + kDi[corner], nj = j + kDj[corner];
  if (!g_.inside(ni, nj)) return;
  const uint8_t flag = (edge == 1 || edge == 3) ? kFlagX : kFlagY;
  const size_t n = size_t(nj - 1) * size_t(g_.nx) + size_t(ni - 1);
  uint8_t& byte = marks_[n / 4];
  if (byte == 0) marked_.push_back(n / 4);
  byte = uint8_t(byte | flag << (2 * (n % 4)));
}

void ContourTracer::readCell(int32_t i, int32_t j, Corner (&k)[5]) const {
  for (int32_t n = 1; n <= 4; ++n) {
    const int32_t ni = i + kDi[n], nj = j + kDj[n];
    Corner& c = k[n];
    c.x = at_.xmin + float(ni - 1) * at_.dx;
    c.y = at_.ymin + float(nj - 1) * at_.dy;
    c.s = kOutside;
    c.v = 0;
    if (g_.inside(ni, nj)) {
      const float v = g_.at(ni, nj);
      if (!isMissing(v)) {
        c.v = nudged(v);
        c.s = c.v > c_ ? 1 : -1;
      }
    }
  }
}

void ContourTracer::store(const Point& p) {
  ++n_;
  if (size_t(n_) + 2 > points_.size())
    points_.resize(std::max<size_t>(kReadyPoints, 2 * points_.size()));
  points_[size_t(n_)] = p;
}

void ContourTracer::trace(int32_t i0, int32_t j0, int32_t startEdge, LineSink& sink) {
  auto crossing = [this](const Corner& a, const Corner& b) {
    const float t = (c_ - a.v) / (b.v - a.v);
    return Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  };
  n_ = 1;
  int32_t pass = 1, i = i0, j = j0, entry = startEdge;
  bool resumed = false;  // the first cell of the second half: its entry is stored
  bool startLeftAbove = false;
  uint64_t ends[2] = {0, 0};
  Corner k[5];
  for (;;) {
    readCell(i, j, k);
    const int32_t a = entry, b = next(a), c = next(b), d = next(c);
    if (n_ == 1) startLeftAbove = k[a].s > 0;  // corner a lies left of the way in
    if (!resumed) {
      store(crossing(k[a], k[b]));
      mark(i, j, a);
    }
    resumed = false;
    int32_t exit = 0;
    if (k[a].s + k[d].s == 0) {
      exit = d;
      if (k[b].s + k[c].s == 0) {
        const float r1 = (c_ - k[a].v) / (k[d].v - c_), r2 = (c_ - k[b].v) / (k[c].v - c_);
        if (!marked(i, j, b) && (r2 < r1 || marked(i, j, d))) exit = b;
      }
    } else if (k[b].s + k[c].s == 0) {
      exit = b;
    } else if (k[c].s + k[d].s == 0) {
      exit = c;
    } else {
      uint64_t end = edgeKey(node(i, j, a), node(i, j, b));
      if (k[c].s + k[d].s <= 15) {
        const bool cMissing = k[c].s > 5;
        store(cMissing ? crossing(k[d], k[b]) : crossing(k[a], k[c]));
        end = cMissing ? edgeKey(node(i, j, d), node(i, j, b))
                       : edgeKey(node(i, j, a), node(i, j, c));
      }
      ends[pass - 1] = end;
      if (pass == 2) break;
      pass = 2;
      std::reverse(points_.begin() + 2, points_.begin() + n_ + 1);
      i = i0, j = j0, exit = startEdge;
      resumed = true;
    }
    if (!resumed && marked(i, j, exit)) {
      // Back at the start: the joint's neighbours close the ring.
      const Point joint = points_[2];
      store(joint);
      const int32_t n = n_;
      points_[1] = points_[size_t(n - 1)];
      points_[size_t(n) + 1] = points_[3];
      sink.line({points_.data(), n, true, 0, 0, startLeftAbove});
      return;
    }
    switch (exit) {
      case 1:
        --j;
        break;
      case 2:
        ++i;
        break;
      case 3:
        ++j;
        break;
      default:
        --i;
        break;
    }
    entry = (exit + 1) % 4 + 1;
  }
  const int32_t n = n_;
  points_[1] = points_[2];
  points_[size_t(n) + 1] = points_[size_t(n)];
  // The first half was turned round: the line runs against its start.
  if (n > 2) sink.line({points_.data(), n, false, ends[0], ends[1], !startLeftAbove});
}

void ContourTracer::startLevel(float c, float eps) {
  c_ = c;
  eps_ = eps;
  // Also what a level left that ended in an exception.
  for (size_t b : marked_) marks_[b] = 0;
  marked_.clear();
}

void ContourTracer::traceLevel(float c, float eps, const LevelCrossings& crossings, int32_t level,
                               LineSink& sink) {
  if (!crossings.has(level)) return traceLevel(c, eps, sink);
  startLevel(c, eps);
  const int32_t nx = g_.nx;
  crossings.forEach(level, [&](uint32_t node, uint32_t edges) {
    const int32_t i = int32_t(node % uint32_t(nx)) + 1, j = int32_t(node / uint32_t(nx)) + 1;
    if ((edges & 1) && !marked(i, j, 1))
      trace(i, j, 1, sink);
    else if ((edges & 2) && !marked(i, j, 4))
      trace(i, j, 4, sink);
  });
}

void ContourTracer::traceLevel(float c, float eps, LineSink& sink) {
  startLevel(c, eps);
  const int32_t nx = g_.nx, ny = g_.ny;
  for (int32_t p = 0; p < blocksX_; ++p)
    for (int32_t q = 0; q < blocksY_; ++q) {
      const size_t block = size_t(p * blocksY_ + q);
      if (!(blockMin_[block] <= c && c <= blockMax_[block])) continue;
      const int32_t ib = 1 + p * bx_, jb = 1 + q * by_;
      const int32_t ie = std::min(nx + 1, ib + bx_), je = std::min(ny + 1, jb + by_);
      const int32_t w = ie - ib + 1;
      window_.resize(size_t(w) * size_t(je - jb + 1));
      for (int32_t j = jb; j <= je; ++j)
        for (int32_t i = ib; i <= ie; ++i)
          window_[size_t((j - jb) * w + (i - ib))] = int8_t(signAt(i, j));
      auto sign = [&](int32_t i, int32_t j) { return window_[size_t((j - jb) * w + (i - ib))]; };
      for (int32_t i = ib; i < ie; ++i)
        for (int32_t j = jb; j < je; ++j) {
          const int32_t s1 = sign(i, j);
          if (s1 == kOutside) continue;
          if (s1 + sign(i + 1, j) == 0 && !marked(i, j, 1))
            trace(i, j, 1, sink);
          else if (s1 + sign(i, j + 1) == 0 && !marked(i, j, 4))
            trace(i, j, 4, sink);
        }
    }
}

}  // namespace zelk::graph
