// Filled contour maps.
//
// The region of the valid part at or above a level c is bounded by the
// contour lines of c and by the stretches of the valid part's edge whose
// nodes are at or above c. The edge is found once per grid: the cell sides
// between two valid nodes that one cell of the valid part has and its
// neighbour has not, and the diagonals of cells with one missing node, each
// directed with the valid part on its left and chained into rings. For a
// level, the open lines end where the level crosses that edge (the tracer
// names the edge under each end). A ring of the region starts where the edge
// leaves the region (an above node followed by a below one), follows the
// line that ends there to its other end, walks the edge on through the
// above nodes to where it leaves again, and so on until it is back. Closed
// lines are rings of their own, turned so the above side is on the left.
//
// A band between two levels is the region of the lower level less that of
// the upper: one polygon of the lower level's rings and the upper level's
// rings turned round, filled by the winding rule. Rings after the first are
// reached from the first one's start and left back to it, so the joins are
// drawn both ways and cover nothing. Neighbouring bands share every point
// of their common edge.
#include "contour_fill.h"
#include "boundary.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "calls.h"
#include "view3d.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

// Grids from this many nodes are shared out among the workers.
constexpr int64_t kSharedNodes = 160 * 160;
constexpr uint8_t kWholeCell = 0, kOutsideCell = 5;  // 1..4: the triangle without that corner

constexpr int32_t nextCorner(int32_t k) {
  return k % 4 + 1;
}
constexpr int32_t previousCorner(int32_t k) {
  return (k + 2) % 4 + 1;
}

// Reports of CONTOURF.
enum class FillMsg { Grid, Arrays, Count, Placement, Level, Order };
constexpr const char* kFillText[] = {
    "CONTOURF: the grid cannot be used (nx and ny must be 2 or more, idim at least nx and jdim at "
    "least ny); nothing drawn",
    "CONTOURF: a grid, level or colour array is missing; nothing drawn",
    "CONTOURF: the number of levels is negative; nothing drawn",
    "CONTOURF: the map's corners on the page are not finite; nothing drawn",
    "CONTOURF: level %d is not a number; nothing drawn",
    "CONTOURF: level %d is below the level before it (the levels must ascend); nothing drawn",
};

void report(FillMsg m, int32_t level = 0) {
  char text[160];
  std::snprintf(text, sizeof text, kFillText[int(m)], int(level));
  calls::report(text);
}

}  // namespace

bool RegionTracer::setGrid(const GridView& g, const GridPlacement& at, bool shared) {
  g_ = g;
  at_ = at;
  node_.clear();
  value_.clear();
  nodeIndex_.clear();
  next_.clear();
  ringStart_.assign(1, 0);
  edgeIndex_.clear();
  if (g.nx < 2 || g.ny < 2) return false;
  if (!std::isfinite(at.dx) || !std::isfinite(at.dy) || !std::isfinite(at.xmin) ||
      !std::isfinite(at.ymin))
    return false;
  tracer_.setGrid(g, at, shared);
  const float range = 1.1f * (tracer_.zmax() - tracer_.zmin());
  // No valid node, or values the lines of CONTOUR leave alone.
  if (!(range >= 0) || !std::isfinite(range)) return false;
  eps_ = 0.0002f * range;
  findEdge();
  return !node_.empty();
}

void RegionTracer::findEdge() {
  const int32_t nx = g_.nx, ny = g_.ny;
  const size_t cells = size_t(nx - 1) * size_t(ny - 1);
  // The rows with a missing node; only the cell rows they touch (mixed)
  // can hold an edge away from the grid's sides.
  std::vector<uint8_t>& holed = rowHoled_;
  holed.assign(size_t(ny) + 2, 0);
  for (int32_t j = 1; j <= ny; ++j) {
    const float* z = &g_.at(1, j);
    uint32_t any = 0;
    for (int32_t i = 0; i < nx; ++i) any |= uint32_t(isMissing(z[i]));
    holed[size_t(j)] = uint8_t(any);
  }
  std::vector<int32_t>& mixed = mixedRows_;
  mixed.clear();
  for (int32_t j = 1; j < ny; ++j)
    if (holed[size_t(j)] || holed[size_t(j) + 1]) mixed.push_back(j);
  auto whole = [&](int32_t j) {
    return j >= 1 && j < ny && !holed[size_t(j)] && !holed[size_t(j) + 1];
  };
  cellIn_.assign(cells, kWholeCell);
  for (int32_t j : mixed)
    for (int32_t i = 1; i < nx; ++i) {
      int32_t missing = 0, corner = 0;
      for (int32_t k = 1; k <= 4; ++k)
        if (isMissing(g_.at(i + ContourTracer::kCornerDi[k], j + ContourTracer::kCornerDj[k])))
          ++missing, corner = k;
      cellIn_[size_t(j - 1) * size_t(nx - 1) + size_t(i - 1)] =
          missing == 0 ? kWholeCell : (missing == 1 ? uint8_t(corner) : kOutsideCell);
    }
  auto in = [&](int32_t i, int32_t j) {
    return i >= 1 && i < nx && j >= 1 && j < ny &&
           cellIn_[size_t(j - 1) * size_t(nx - 1) + size_t(i - 1)] != kOutsideCell;
  };
  auto valid = [&](int32_t i, int32_t j) { return !isMissing(g_.at(i, j)); };
  auto index = [nx](int32_t i, int32_t j) { return int64_t(j - 1) * nx + (i - 1); };
  edges_.clear();
  for (int32_t j = 1; j <= ny; ++j) {
    if (whole(j) && whole(j - 1)) continue;  // every cell side here lies inside
    for (int32_t i = 1; i < nx; ++i) {
      const bool up = in(i, j), down = in(i, j - 1);
      if (up == down || !valid(i, j) || !valid(i + 1, j)) continue;
      if (up)
        edges_.push_back({index(i, j), index(i + 1, j)});
      else
        edges_.push_back({index(i + 1, j), index(i, j)});
    }
  }
  auto side = [&](int32_t i, int32_t j) {
    const bool right = in(i, j), left = in(i - 1, j);
    if (right == left || !valid(i, j) || !valid(i, j + 1)) return;
    if (right)
      edges_.push_back({index(i, j + 1), index(i, j)});
    else
      edges_.push_back({index(i, j), index(i, j + 1)});
  };
  for (int32_t i = 1; i <= nx; ++i)
    if (i == 1 || i == nx)
      for (int32_t j = 1; j < ny; ++j) side(i, j);
    else
      for (int32_t j : mixed) side(i, j);
  for (int32_t j : mixed)
    for (int32_t i = 1; i < nx; ++i) {
      const int32_t m = cellIn_[size_t(j - 1) * size_t(nx - 1) + size_t(i - 1)];
      if (m == kWholeCell || m == kOutsideCell) continue;
      const int32_t a = previousCorner(m), b = nextCorner(m);
      edges_.push_back({index(i + ContourTracer::kCornerDi[a], j + ContourTracer::kCornerDj[a]),
                        index(i + ContourTracer::kCornerDi[b], j + ContourTracer::kCornerDj[b])});
    }

  // Chained into rings; where rings touch at a node any way on will do.
  std::sort(edges_.begin(), edges_.end(),
            [](const Edge& a, const Edge& b) { return a.from < b.from; });
  std::vector<uint8_t> used(edges_.size(), 0);
  auto addNode = [&](int64_t n) {
    const int32_t i = int32_t(n % nx) + 1, j = int32_t(n / nx) + 1;
    node_.push_back({at_.xmin + float(i - 1) * at_.dx, at_.ymin + float(j - 1) * at_.dy});
    value_.push_back(g_.at(i, j));
    nodeIndex_.push_back(n);
  };
  for (size_t e = 0; e < edges_.size(); ++e) {
    if (used[e]) continue;
    const int64_t start = edges_[e].from;
    for (size_t cur = e;;) {
      used[cur] = 1;
      addNode(edges_[cur].from);
      const int64_t to = edges_[cur].to;
      if (to == start) break;
      auto it = std::lower_bound(edges_.begin(), edges_.end(), to,
                                 [](const Edge& a, int64_t n) { return a.from < n; });
      while (it != edges_.end() && it->from == to && used[size_t(it - edges_.begin())]) ++it;
      if (it == edges_.end() || it->from != to) break;
      cur = size_t(it - edges_.begin());
    }
    const int32_t first = ringStart_.back(), end = int32_t(node_.size());
    for (int32_t p = first; p < end; ++p) next_.push_back(p + 1 < end ? p + 1 : first);
    ringStart_.push_back(end);
  }
  edgeIndex_.reserve(node_.size());
  for (size_t p = 0; p < node_.size(); ++p)
    edgeIndex_.push_back({edgeKey(nodeIndex_[p], nodeIndex_[size_t(next_[p])]), int32_t(p)});
  std::sort(edgeIndex_.begin(), edgeIndex_.end());
  edges_.clear();
  cellIn_.clear();
}

int32_t RegionTracer::edgeAt(uint64_t key) const {
  auto it =
      std::lower_bound(edgeIndex_.begin(), edgeIndex_.end(), std::pair<uint64_t, int32_t>(key, -1));
  return it != edgeIndex_.end() && it->first == key ? it->second : -1;
}

int32_t RegionTracer::lineEndAt(const Scratch& s, uint64_t key) {
  auto it = std::lower_bound(s.ends.begin(), s.ends.end(), key,
                             [](const LineEnd& e, uint64_t k) { return e.key < k; });
  return it != s.ends.end() && it->key == key ? it->line : -1;
}

void RegionTracer::appendLine(const Scratch& s, int32_t end, Rings& out) {
  const int32_t line = end / 2, first = s.lineStart[size_t(line)],
                last = s.lineStart[size_t(line) + 1];
  if (end % 2 == 0)
    out.points.insert(out.points.end(), s.linePoints.begin() + first, s.linePoints.begin() + last);
  else
    for (int32_t k = last - 1; k >= first; --k) out.points.push_back(s.linePoints[size_t(k)]);
}

void RegionTracer::whole(Rings& out) const {
  out.clear();
  for (size_t r = 0; r + 1 < ringStart_.size(); ++r) {
    out.points.insert(out.points.end(), node_.begin() + ringStart_[r],
                      node_.begin() + ringStart_[r + 1]);
    out.close();
  }
}

void RegionTracer::findCrossings(const float* levels, int32_t count, bool shared) {
  crossings_.find(tracer_, levels, count, eps_, shared);
}

void RegionTracer::above(float c, int32_t level, Rings& out, Scratch& s,
                         ContourTracer& tracer) const {
  if (!(c > zmin())) return whole(out);
  out.clear();
  if (!(c < zmax())) return;

  // The level's lines: closed ones straight into the rings, open ones kept.
  s.linePoints.clear();
  s.lineStart.assign(1, 0);
  s.ends.clear();
  std::vector<uint64_t>& keys = s.lineKey;
  keys.clear();
  struct Sink final : LineSink {
    Scratch& t;
    Rings& out;
    Sink(Scratch& scratch, Rings& rings) : t(scratch), out(rings) {}
    void line(const TracedLine& l) override {
      if (l.closed) {
        // p[n] repeats p[2].
        if (l.aboveLeft)
          out.points.insert(out.points.end(), l.p + 2, l.p + l.n);
        else
          for (int32_t k = l.n - 1; k >= 2; --k) out.points.push_back(l.p[k]);
        out.close();
        return;
      }
      const int32_t line = int32_t(t.lineStart.size()) - 1;
      t.linePoints.insert(t.linePoints.end(), l.p + 2, l.p + l.n + 1);
      t.lineStart.push_back(int32_t(t.linePoints.size()));
      t.ends.push_back({l.firstEdge, 2 * line});
      t.ends.push_back({l.lastEdge, 2 * line + 1});
      t.lineKey.push_back(l.firstEdge);
      t.lineKey.push_back(l.lastEdge);
    }
  } sink(s, out);
  tracer.traceLevel(c, eps_, crossings_, level, sink);
  std::sort(s.ends.begin(), s.ends.end(),
            [](const LineEnd& a, const LineEnd& b) { return a.key < b.key; });

  std::vector<uint8_t>& visited = s.visited;
  visited.assign(node_.size(), 0);
  const int32_t lines = int32_t(s.lineStart.size()) - 1;
  auto up = [&](int32_t p) { return value_[size_t(p)] >= c; };
  for (size_t r = 0; r + 1 < ringStart_.size(); ++r) {
    const int32_t first = ringStart_[r], end = ringStart_[r + 1];
    bool anyUp = false, anyDown = false;
    for (int32_t p = first; p < end; ++p) (up(p) ? anyUp : anyDown) = true;
    if (!anyDown) {
      out.points.insert(out.points.end(), node_.begin() + first, node_.begin() + end);
      out.close();
    }
    if (!anyUp || !anyDown) continue;
    for (int32_t p0 = first; p0 < end; ++p0) {
      if (visited[size_t(p0)] || !up(p0) || up(next_[size_t(p0)])) continue;
      // The edge leaves the region at p0: round the ring from there.
      const size_t mark = out.points.size();
      bool closed = false;
      int32_t p = p0;
      for (int32_t step = 0; step <= lines; ++step) {
        visited[size_t(p)] = 1;
        const int32_t lineEnd =
            lineEndAt(s, edgeKey(nodeIndex_[size_t(p)], nodeIndex_[size_t(next_[size_t(p)])]));
        if (lineEnd < 0) break;
        appendLine(s, lineEnd, out);
        const int32_t q = edgeAt(keys[size_t(lineEnd ^ 1)]);
        if (q < 0 || up(q) || !up(next_[size_t(q)])) break;
        int32_t v = next_[size_t(q)];
        for (size_t walked = 0; up(next_[size_t(v)]) && walked < node_.size(); ++walked) {
          out.points.push_back(node_[size_t(v)]);
          v = next_[size_t(v)];
        }
        out.points.push_back(node_[size_t(v)]);
        if (v == p0) {
          closed = true;
          break;
        }
        if (visited[size_t(v)]) break;
        p = v;
      }
      if (closed)
        out.close();
      else
        out.points.resize(mark);  // a ring that does not close covers nothing for sure
    }
  }
}

namespace {

struct FillWork {
  RegionTracer region;
  Rings lower, upper;
  std::vector<float> x, y;
  std::vector<std::unique_ptr<RegionTracer::Scratch>> scratch;  // one for each worker
};
FillWork& work() {
  static FillWork w;
  return w;
}

// One band: the lower region's rings, the upper region's turned round.
void fillBand(const Rings& lower, const Rings& upper, int32_t rgb, FillWork& w) {
  const Library& lib = library();
  const bool threeD = lib.state.mode3d >= 1;
  const float height = lib.heights.base;
  w.x.clear();
  w.y.clear();
  Point anchor;
  bool first = true;
  auto put = [&](Point p) {
    if (threeD) p = project(p.x, p.y, height);
    w.x.push_back(p.x);
    w.y.push_back(p.y);
  };
  auto ring = [&](const Rings& rings, int32_t r, bool turned) {
    const Point* b = rings.points.data() + rings.starts[size_t(r)];
    const int32_t n = rings.starts[size_t(r) + 1] - rings.starts[size_t(r)];
    if (n < 3) return;
    for (int32_t k = 0; k < n; ++k) put(turned ? b[n - 1 - k] : b[k]);
    const Point start = turned ? b[n - 1] : b[0];
    put(start);
    if (first)
      anchor = start, first = false;
    else
      put(anchor);
  };
  for (int32_t r = 0; r < lower.count(); ++r) ring(lower, r, false);
  for (int32_t r = 0; r < upper.count(); ++r) ring(upper, r, true);
  if (w.x.size() < 3) return;
  calls::fillColour(rgb & 0xFFFFFF);
  calls::fill(w.x.data(), w.y.data(), int32_t(w.x.size()));
}

}  // namespace

// Points of regions traced and not yet filled, at most (64 MB), beyond the
// region the next band needs.
constexpr size_t kMostHeldPoints = size_t(1) << 23;
size_t mostHeldPoints = kMostHeldPoints;

// The regions of the levels that need one (needed), traced on the workers,
// and the bands (wanted) filled in order on the caller's thread (worker 0)
// as their regions come in; at most twice as many levels as workers are
// under way or waiting at once. Whether any band was filled.
bool fillShared(const float* clev, int32_t nlev, const int32_t* rgb,
                const std::vector<uint8_t>& wanted, const std::vector<uint8_t>& needed,
                FillWork& w) {
  std::vector<int32_t> todo;
  for (int32_t k = 0; k < nlev; ++k)
    if (needed[size_t(k)]) todo.push_back(k);
  std::vector<Rings> rings(static_cast<size_t>(nlev));
  std::vector<uint8_t> ready(size_t(nlev), 0);
  Rings whole, none;
  w.region.whole(whole);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0, held = 0;
  int32_t band = 0;
  bool failed = false, filled = false;
  const int32_t most = std::clamp(int32_t(todo.size()), 1, workerCount());
  while (int32_t(w.scratch.size()) < most)
    w.scratch.push_back(std::make_unique<RegionTracer::Scratch>());
  // Band k, and the region below it let go; the points let go.
  auto fillNext = [&](int32_t k) -> size_t {
    const Rings& lower = k == 0 ? whole : (needed[size_t(k - 1)] ? rings[size_t(k - 1)] : none);
    const Rings& upper = k < nlev && needed[size_t(k)] ? rings[size_t(k)] : none;
    if (wanted[size_t(k)]) {
      fillBand(lower, upper, rgb[k], w);
      filled = true;
    }
    if (k == 0) return 0;
    const size_t freed = rings[size_t(k - 1)].points.size();
    rings[size_t(k - 1)] = Rings();
    return freed;
  };
  runTeam(most, [&](int32_t member, int32_t members, const std::atomic<bool>&) {
    RegionTracer::Scratch& s = *w.scratch[size_t(member)];
    w.region.share(s);
    std::unique_lock lock(mutex);
    try {
      for (;;) {
        if (failed) return;
        if (member == 0 && band <= nlev &&
            (band == nlev || !needed[size_t(band)] || ready[size_t(band)])) {
          const int32_t k = band;
          lock.unlock();
          const size_t freed = fillNext(k);
          lock.lock();
          held -= freed;
          ++band;
          changed.notify_all();
          continue;
        }
        if (member == 0 && band > nlev) return;
        if (next < todo.size() && todo[next] < band + 2 * members &&
            (held <= mostHeldPoints || todo[next] == band)) {
          const int32_t k = todo[next++];
          lock.unlock();
          w.region.above(clev[k], k, rings[size_t(k)], s);
          lock.lock();
          held += rings[size_t(k)].points.size();
          ready[size_t(k)] = 1;
          changed.notify_all();
          continue;
        }
        if (member != 0 && next == todo.size()) return;
        changed.wait(lock);
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      failed = true;
      changed.notify_all();
      throw;
    }
  });
  return filled;
}

void setHeldRegionBudget(size_t points) {
  mostHeldPoints = points ? points : kMostHeldPoints;
}

void fillBands(const GridView& g, float xmin, float ymin, float xmax, float ymax, const float* clev,
               int32_t nlev, const int32_t* rgb) {
  const GridPlacement at{xmin, ymin, (xmax - xmin) / float(g.nx - 1),
                         (ymax - ymin) / float(g.ny - 1)};
  FillWork& w = work();
  const bool shared = int64_t(g.nx) * g.ny >= kSharedNodes && workerCount() > 1;
  if (shared) rouseWorkers();
  if (!w.region.setGrid(g, at, shared)) return;
  w.region.findCrossings(clev, nlev, shared);
  // A level at or below the grid's values keeps the whole valid part above
  // it, one at or above them none of it: such levels bound the same region.
  const float inf = std::numeric_limits<float>::infinity();
  auto bound = [&](int32_t k) {
    if (k < 0) return -inf;
    if (k >= nlev) return inf;
    if (!(clev[k] > w.region.zmin())) return -inf;
    if (!(clev[k] < w.region.zmax())) return inf;
    return clev[k];
  };
  std::vector<uint8_t> wanted(size_t(nlev) + 1), needed(size_t(nlev) + 1, 0);
  for (int32_t k = 0; k <= nlev; ++k) wanted[size_t(k)] = rgb[k] >= 0 && bound(k - 1) != bound(k);
  // A level neither of its bands is filled in needs no region.
  for (int32_t k = 0; k < nlev; ++k)
    needed[size_t(k)] = wanted[size_t(k)] || (k < nlev && rgb[k + 1] >= 0);
  bool filled = false;
  if (shared) {
    filled = fillShared(clev, nlev, rgb, wanted, needed, w);
  } else {
    w.region.whole(w.lower);
    for (int32_t k = 0; k <= nlev; ++k) {
      if (needed[size_t(k)])
        w.region.above(clev[k], k, w.upper);
      else
        w.upper.clear();
      if (wanted[size_t(k)]) {
        fillBand(w.lower, w.upper, rgb[k], w);
        filled = true;
      }
      std::swap(w.lower, w.upper);
    }
  }
  if (filled) calls::fillColour(-1);
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t CONTOURF(const float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                              float xmin, float ymin, float xmax, float ymax, const float* clev,
                              int32_t nlev, const int32_t* rgb) try {
  if (nlev < 0) return report(FillMsg::Count), 0;
  if (!z || !rgb || (nlev > 0 && !clev)) return report(FillMsg::Arrays), 0;
  if (nx < 2 || ny < 2 || idim < nx || jdim < ny) return report(FillMsg::Grid), 0;
  if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax))
    return report(FillMsg::Placement), 0;
  for (int32_t k = 0; k < nlev; ++k) {
    if (std::isnan(clev[k])) return report(FillMsg::Level, k + 1), 0;
    if (k > 0 && clev[k] < clev[k - 1]) return report(FillMsg::Order, k + 1), 0;
  }
  fillBands({z, idim, nx, ny}, xmin, ymin, xmax, ymax, clev, nlev, rgb);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
