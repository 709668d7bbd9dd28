// Gridding by a minimum-curvature spline with tension (BSPLINE).
//
// The surface z minimises, over the nodes within NFILL nodes of a data
// node, the sum of its squared first differences (a stretched membrane)
// plus TENS times the sum of its squared second differences along x and
// along y (a thin plate), with the data nodes held fixed. Setting the
// derivative at a free node to 0 gives, along x with neighbours a = z(i-1),
// b = z(i+1), aa = z(i-2), bb = z(i+2) and the same along y,
//
//   (2 + 6 T) z = a + b + T (4 a + 4 b - aa - bb),
//
// summed over both directions: T = 0 is the harmonic (membrane) surface,
// a large T a surface whose second differences vary smoothly. A term is
// kept only where its nodes lie on the surface, which gives the free edge
// its natural conditions.
//
// The equations are solved by successive over-relaxation, node by node
// (i outer, j inner), z <- z + w (S/W - z), starting at w = 1 from a fill
// in which each unset node takes the value of a known neighbour, one ring
// of nodes per pass. The factor w is raised at iterations 20, 40 and 60
// from the observed convergence rate r (the eighth root of the ratio of
// the rms changes 8 iterations apart), as for a Jacobi radius
// lambda = (r + w - 1)/w: w' = 2/(1 + sqrt(1 - lambda^2/r)), taken a
// quarter of the way back towards 2 except at iteration 60. The run stops
// at a 10th iteration when the largest change over (1 - r), the estimate
// of the error left, is at most 0.2 % of the data range R and the data
// nodes' refresh (below) has moved none of them by more than that, or
// after 130. (Stopping on the first test alone would end the run on the
// refresh itself, before the surface has followed the data.)
//
// Data points do not lie on their nodes: every 10th iteration each point
// asks its node for the value that puts the local quadratic through the
// node and its four neighbours onto the point, its correction held within
// 0.8 times the slope 2 R / L (L the shorter side of the grid) times the
// point's distance from the node; a node takes the mean of its points'
// asks.
//
// The values are worked on as offsets from the smallest data value (from
// the middle of the data where such offsets would not fit a float), in a
// copy of the grid laid out along j with a border of two nodes that is
// off the surface, and the role of each node is kept beside it. The sweep
// sums in double where tension and data range could overflow a float; a
// node whose value still does not fit becomes 1.0E35.
//
// On large grids the setup and the sweeps run on the library's workers,
// giving the grid of one thread (see relaxOnTeam).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "boundary.h"
#include "gridding.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kMaxIterations = 130;
constexpr int32_t kRefreshEvery = 10;
constexpr int32_t kRateSpan = 8;  // the rms is remembered at iterations ending in 2
constexpr double kSlowest = 0.9999;
constexpr double kErrorLeft = 0.002;
constexpr double kSlopeLimit = 2.0, kCorrectionShare = 0.8;
// Beyond this the membrane term is below the precision of the values.
constexpr double kMaxTension = 1.0e6;
constexpr int32_t kBorder = 2;

enum Role : uint8_t { kOff, kUnset, kFixed, kFree, kListed };

inline bool onSurface(uint8_t r) {
  return r == kFixed || r == kFree;
}

// Which of a free node's neighbours lie on the surface: a, aa, b, bb
// along x (i - 1, i - 2, i + 1, i + 2) and c, cc, d, dd along y.
enum Neighbour : uint8_t {
  kA = 1,
  kAA = 2,
  kB = 4,
  kBB = 8,
  kC = 16,
  kCC = 32,
  kD = 64,
  kDD = 128
};
constexpr uint8_t kAll = 255;

struct Work {
  int64_t stride;  // along i; j runs along memory
  std::vector<float> z;
  std::vector<uint8_t> role;
  Work(int32_t nx, int32_t ny)
      : stride(int64_t(ny) + 2 * kBorder),
        z(size_t((int64_t(nx) + 2 * kBorder) * stride), 0.0f),
        role(z.size(), kOff) {}
  int64_t at(int32_t i, int32_t j) const {
    return (int64_t(i) - 1 + kBorder) * stride + (j - 1 + kBorder);
  }
};

// The points of one data node, as offsets from it and values.
struct DataNode {
  int64_t cell;
  int32_t first, count;
};
struct Sample {
  double fx, fy, v;
};

struct Problem {
  Work w;
  std::vector<DataNode> nodes;
  std::vector<Sample> samples;
  std::vector<uint8_t> mask;
  double tension, range, vmin, limit, dx, dy;
};

// Step S/W of one node along one direction.
inline void along(const float* z, int64_t step, uint8_t m, uint8_t a1, uint8_t a2, uint8_t b1,
                  uint8_t b2, double t, double& w, double& s) {
  const double a = z[-step], b = z[step];
  if (m & a1) {
    w += 1, s += a;
    if (m & a2) w += t, s -= (double(z[-2 * step]) - 2 * a) * t;
  }
  if (m & b1) {
    w += 1, s += b;
    if (m & a1) w += 4 * t, s += 2 * t * (a + b);
    if (m & b2) w += t, s -= (double(z[2 * step]) - 2 * b) * t;
  }
}

// Rows to a part of the setup's work on the workers, about 2^16 nodes.
int32_t rowsPerPart(int32_t ny) {
  return int32_t(std::max<int64_t>(1, (int64_t(1) << 16) / ny));
}

// Runs rows(first, last, out) on parts of rows on the workers, each part
// with its own out (on its own cache lines), and returns the outs in row
// order.
template <typename Out, typename Rows>
std::vector<Out> inRowOrder(int32_t nx, int32_t ny, Rows rows) {
  struct alignas(64) Slot {
    Out out{};
  };
  const int32_t grain = rowsPerPart(ny);
  std::vector<Slot> slots(size_t((int64_t(nx) + grain - 1) / grain));
  runRows(1, nx, grain,
          [&](int32_t lo, int32_t hi) { rows(lo, hi, slots[size_t((lo - 1) / grain)].out); });
  std::vector<Out> outs;
  outs.reserve(slots.size());
  for (Slot& slot : slots) outs.push_back(std::move(slot.out));
  return outs;
}

// The first pass asks every unset node with a neighbour on the surface,
// each later pass the unset neighbours of the nodes the pass before filled,
// each node once (listed until its pass fills it). A pass reads the roles
// as they were before it, so the order of its nodes does not matter.
void fill(Work& w, int32_t nx, int32_t ny, int32_t passes) {
  if (passes <= 0) return;
  const int64_t order[4] = {-1, -w.stride, 1, w.stride};  // (i, j-1), (i-1, j), (i, j+1), (i+1, j)
  using Filled = std::vector<std::pair<int64_t, float>>;
  std::vector<int64_t> listed;
  Filled filled;
  auto ask = [&](int64_t c, Filled& into) {
    for (int64_t o : order) {
      if (onSurface(w.role[size_t(c + o)])) {
        into.emplace_back(c, w.z[size_t(c + o)]);
        return;
      }
    }
  };
  auto firstAsks = [&](int32_t lo, int32_t hi, Filled& into) {
    for (int32_t i = lo; i <= hi; ++i)
      for (int32_t j = 1; j <= ny; ++j)
        if (w.role[size_t(w.at(i, j))] == kUnset) ask(w.at(i, j), into);
  };
  for (const Filled& part : inRowOrder<Filled>(nx, ny, firstAsks))
    filled.insert(filled.end(), part.begin(), part.end());
  for (int32_t pass = 1;; ++pass) {
    for (auto [c, v] : filled) {
      w.role[size_t(c)] = kFree;
      w.z[size_t(c)] = v;
    }
    if (pass == passes) return;
    listed.clear();
    for (auto [c, v] : filled) {
      for (int64_t o : order) {
        uint8_t& r = w.role[size_t(c + o)];
        if (r != kUnset) continue;
        r = kListed;
        listed.push_back(c + o);
      }
    }
    if (listed.empty()) return;
    filled.clear();
    for (int64_t c : listed) ask(c, filled);  // each has a neighbour filled by the last pass
  }
}

// The neighbours of each free node on the surface (0 for any other node).
int64_t maskFree(Problem& p, int32_t nx, int32_t ny) {
  const Work& w = p.w;
  const int64_t s = w.stride;
  p.mask.assign(w.role.size(), 0);
  int64_t count = 0;
  auto rowsOf = [&](int32_t lo, int32_t hi, int64_t& free) {
    for (int32_t i = lo; i <= hi; ++i) {
      for (int32_t j = 1; j <= ny; ++j) {
        const int64_t c = w.at(i, j);
        if (w.role[size_t(c)] != kFree) continue;
        auto on = [&](int64_t o) { return onSurface(w.role[size_t(c + o)]); };
        uint8_t m = 0;
        if (on(-s)) m |= kA | (on(-2 * s) ? kAA : 0);
        if (on(s)) m |= kB | (on(2 * s) ? kBB : 0);
        if (on(-1)) m |= kC | (on(-2) ? kCC : 0);
        if (on(1)) m |= kD | (on(2) ? kDD : 0);
        p.mask[size_t(c)] = m;  // never 0: a free node was filled from a neighbour
        ++free;
      }
    }
  };
  for (int64_t part : inRowOrder<int64_t>(nx, ny, rowsOf)) count += part;
  return count;
}

struct Sweep {
  double sumSquares = 0, largest = 0;
};

template <typename Real>
struct Stencil {
  int64_t s;  // the stride along i
  Real t, centre, inverse;
  double td;
  float omega;
  Stencil(const Problem& p, float omega)
      : s(p.w.stride),
        t(Real(p.tension)),
        centre(1 + 4 * t),
        inverse(1 / (4 + 12 * t)),
        td(p.tension),
        omega(omega) {}
};

// Where a row's sweep stands: its nodes, the value of the node just done
// and the sum of its squared changes so far, in node order.
struct RowAt {
  float* col;
  const uint8_t* masks;
  float before;
  double squares;
};

// Node j of a row. Where all eight neighbours lie on the surface the
// node's equation is
//   W z = (1 + 4T)(a + b + c + d) - T (aa + bb + cc + dd),  W = 4 + 12 T,
// and the node just done (j - 1, c) is added last, from a register, so
// that one node waits on the one before it for as little as it can.
template <typename Real>
[[gnu::always_inline]] inline void sweepNode(const Stencil<Real>& k, RowAt& r, int32_t j,
                                             Real& largest) {
  const int64_t s = k.s;
  const uint8_t m = r.masks[j];
  float* c = r.col + j;
  const float z = *c;
  if (m == 0) {
    r.before = z;
    return;
  }
  float target;
  if (m == kAll) {
    const Real rest = k.centre * (Real(c[-s]) + Real(c[s]) + Real(c[1])) -
                      k.t * (Real(c[-2 * s]) + Real(c[2 * s]) + Real(c[-2]) + Real(c[2]));
    target = float((rest + k.centre * Real(r.before)) * k.inverse);
  } else {
    double w = 0, sw = 0;
    along(c, s, m, kA, kAA, kB, kBB, k.td, w, sw);
    along(c, 1, m, kC, kCC, kD, kDD, k.td, w, sw);
    target = float(sw / w);
  }
  const Real delta = Real(target) - Real(z);
  const float next = float(Real(z) + Real(k.omega) * delta);
  *c = next;
  r.before = next;
  r.squares += double(delta) * double(delta);
  largest = std::max(largest, std::abs(delta));
}

// Nodes j0..j1-1 (from 0) of rows first..last, each row in node order after
// the one above it, its squared changes added into its own sum. Rows go in
// pairs, the lower one node behind the upper: it reads the upper's node
// only once that is done, and the upper reads its node still undone, so
// each node gets what the plain order gives it, while the two rows' chains
// of dependent arithmetic overlap.
template <typename Real>
void sweepRows(Problem& p, const Stencil<Real>& k, int32_t first, int32_t last, int32_t j0,
               int32_t j1, std::vector<double>& rows, Real& largest) {
  auto at = [&](int32_t i) {
    float* col = p.w.z.data() + p.w.at(i, 1);
    return RowAt{col, p.mask.data() + p.w.at(i, 1), col[j0 - 1], rows[size_t(i - 1)]};
  };
  int32_t i = first;
  for (; i < last; i += 2) {
    RowAt a = at(i), b = at(i + 1);
    sweepNode(k, a, j0, largest);
    for (int32_t j = j0 + 1; j < j1; ++j) {
      sweepNode(k, a, j, largest);
      sweepNode(k, b, j - 1, largest);
    }
    sweepNode(k, b, j1 - 1, largest);
    rows[size_t(i - 1)] = a.squares, rows[size_t(i)] = b.squares;
  }
  if (i == last) {
    RowAt a = at(i);
    for (int32_t j = j0; j < j1; ++j) sweepNode(k, a, j, largest);
    rows[size_t(i - 1)] = a.squares;
  }
}

// Single precision while the stencil's sums stay far inside its range.
bool inFloat(const Problem& p) {
  return (4 * (1 + 4 * p.tension) + 4 * p.tension) * 4 * p.range < 1e36;
}

// The rows' sums added in row order, whoever swept them.
double sumRows(const std::vector<double>& rows) {
  double sum = 0;
  for (double r : rows) sum += r;
  return sum;
}

// One sweep, i outer and j inner, j running along memory.
template <typename Real>
Sweep sweepIn(Problem& p, int32_t nx, int32_t ny, float omega, std::vector<double>& rows) {
  const Stencil<Real> k(p, omega);
  Real largest = 0;
  std::fill(rows.begin(), rows.end(), 0.0);
  sweepRows(p, k, 1, nx, 0, ny, rows, largest);
  return {sumRows(rows), double(largest)};
}

Sweep sweep(Problem& p, int32_t nx, int32_t ny, float omega, std::vector<double>& rows) {
  return inFloat(p) ? sweepIn<float>(p, nx, ny, omega, rows)
                    : sweepIn<double>(p, nx, ny, omega, rows);
}

// Each data node is set to the mean of what its points ask, all from the
// values after the sweep; returns the largest change.
double refreshData(Problem& p, std::vector<float>& asked) {
  const Work& w = p.w;
  const int64_t s = w.stride;
  asked.resize(p.nodes.size());
  for (size_t n = 0; n < p.nodes.size(); ++n) {
    const DataNode& d = p.nodes[n];
    const double z0 = w.z[size_t(d.cell)];
    auto side = [&](int64_t lo, int64_t hi, double& left, double& right) {
      const bool l = onSurface(w.role[size_t(d.cell + lo)]),
                 r = onSurface(w.role[size_t(d.cell + hi)]);
      left = l ? w.z[size_t(d.cell + lo)] : r ? 2 * z0 - w.z[size_t(d.cell + hi)] : z0;
      right = r ? w.z[size_t(d.cell + hi)] : 2 * z0 - left;
    };
    double left, right, down, up;
    side(-s, s, left, right);
    side(-1, 1, down, up);
    const double ax = (right - left) / 2, bx = (right + left) / 2 - z0;
    const double ay = (up - down) / 2, by = (up + down) / 2 - z0;
    double sum = 0;
    for (int32_t k = d.first; k < d.first + d.count; ++k) {
      const Sample& q = p.samples[size_t(k)];
      const double rise = bx * q.fx * q.fx + by * q.fy * q.fy + ax * q.fx + ay * q.fy;
      const double c = p.limit * (std::abs(q.fx) * p.dx + std::abs(q.fy) * p.dy);
      sum += q.v + std::clamp(-rise, -c, c);
    }
    asked[n] = float(sum / d.count);
  }
  double largest = 0;
  for (size_t n = 0; n < p.nodes.size(); ++n) {
    float& z = p.w.z[size_t(p.nodes[n].cell)];
    largest = std::max(largest, std::abs(double(asked[n]) - z));
    z = asked[n];
  }
  return largest;
}

// What the run has learnt so far, and what it does after each sweep.
struct Relaxation {
  double count = 0;                                    // free nodes
  double omega = 1, remembered = 0, moved = INFINITY;  // no refresh yet
  std::vector<float> asked;

  // After sweep `it`: false when the run ends.
  bool next(Problem& p, int32_t it, const Sweep& sw) {
    const bool tenth = it % kRefreshEvery == 0;
    if (tenth) moved = refreshData(p, asked);
    const bool settled = moved / p.range <= kErrorLeft;  // the data nodes, at the last refresh
    const double rms = std::sqrt(sw.sumSquares / count);
    if (sw.largest == 0 && !tenth && settled) return false;  // nothing moves any more
    if (it % kRefreshEvery == kRefreshEvery - kRateSpan) remembered = rms;
    if (!tenth || !(remembered > 0)) return true;
    const double r = std::pow(rms / remembered, 1.0 / kRateSpan);
    if (!(r < kSlowest)) return true;
    if (sw.largest / p.range / (1 - r) <= kErrorLeft && settled) return false;
    if ((it == 20 || it == 40 || it == 60) && omega - 1 < r) {
      const double lambda = (r + omega - 1) / omega, mu2 = lambda * lambda / r;
      if (!(mu2 < 1)) return true;
      double raised = 2 / (1 + std::sqrt(1 - mu2));
      if (it != 60) raised -= (2 - raised) / 4;
      omega = std::max(omega, raised);
    }
    return true;
  }
};

// On the workers each member owns a band of rows and sweeps it a chunk of
// columns at a time, beginning a chunk once the band above has finished it:
// a node reads only its own row and its own column, the rows above as this
// sweep left them and those below as the last one did, so every node gets
// what the one-thread sweep gives it. Member 0 decides between sweeps.
constexpr int32_t kChunk = 64;             // columns
constexpr int32_t kBandRows = 32;          // the fewest rows a member takes
constexpr int64_t kTeamNodes = 250 * 250;  // below this one thread is faster
constexpr int32_t kSweepsTimed = 3;        // before the team may hand back

struct alignas(64) Progress {
  std::atomic<int64_t> chunks{0};  // finished, counted over all sweeps
};

template <typename Real>
double sweepBand(Problem& p, float omega, int32_t first, int32_t last, int32_t ny, int64_t done,
                 const Progress* above, Progress& mine, std::vector<double>& rows) {
  const Stencil<Real> k(p, omega);
  Real largest = 0;
  for (int32_t i = first; i <= last; ++i) rows[size_t(i - 1)] = 0;
  for (int32_t j0 = 0; j0 < ny; j0 += kChunk) {
    ++done;
    if (above) awaitCount(above->chunks, done);
    const int32_t j1 = std::min(ny, j0 + kChunk);
    sweepRows(p, k, first, last, j0, j1, rows, largest);
    mine.chunks.store(done, std::memory_order_release);
    mine.chunks.notify_all();
  }
  return double(largest);
}

// The sweeps from iteration `it` on the workers while they beat one
// thread's on the whole (`alone` ms a sweep; a busy machine can leave the
// team slower, waiting on a member that has lost its core);
// the iteration to go on from, or 0 when the run has ended. Nothing here
// can throw: all the memory is had before the team starts.
int32_t relaxOnTeam(Problem& p, int32_t nx, int32_t ny, Relaxation& run, std::vector<double>& rows,
                    int32_t it, double alone) {
  // At least two chunks a member, so that filling the pipeline (a chunk
  // for each member below the first) takes at most half the sweep.
  const int64_t chunks = (ny + kChunk - 1) / kChunk;
  const int32_t most = int32_t(std::min<int64_t>({workerCount(), nx / kBandRows, chunks / 2}));
  if (int64_t(nx) * ny < kTeamNodes || most < 2) return it;
  std::vector<Progress> progress(static_cast<size_t>(most));
  std::vector<double> largest(static_cast<size_t>(most));
  std::atomic<int64_t> arrived{0}, released{0};  // sweeps
  // Set by member 0 before it releases a sweep.
  int32_t next = it;  // 0: the run has ended
  bool ended = false;
  float omega = float(run.omega);
  const bool single = inFloat(p);
  runTeam(most, [&](int32_t w, int32_t n, const std::atomic<bool>&) {
    const int32_t first = 1 + int32_t(int64_t(nx) * w / n),
                  last = int32_t(int64_t(nx) * (w + 1) / n);
    const Progress* above = w > 0 ? &progress[size_t(w - 1)] : nullptr;
    Progress& mine = progress[size_t(w)];
    double spent = 0;  // ms, the team's sweeps so far
    for (int64_t sweeps = 1;; ++sweeps) {
      const auto start = std::chrono::steady_clock::now();
      const int64_t done = (sweeps - 1) * chunks;
      largest[size_t(w)] =
          single ? sweepBand<float>(p, omega, first, last, ny, done, above, mine, rows)
                 : sweepBand<double>(p, omega, first, last, ny, done, above, mine, rows);
      if (w > 0) {
        arrived.fetch_add(1, std::memory_order_release);
        arrived.notify_all();
        awaitCount(released, sweeps);
        if (ended) return;
        continue;
      }
      awaitCount(arrived, sweeps * (n - 1));
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      spent += ms;
      const Sweep sw{sumRows(rows), *std::max_element(largest.begin(), largest.begin() + n)};
      next = !run.next(p, next, sw) || next == kMaxIterations ? 0 : next + 1;
      ended = next == 0 || (sweeps >= kSweepsTimed && spent >= double(sweeps) * alone);
      omega = float(run.omega);
      released.store(sweeps, std::memory_order_release);
      released.notify_all();
      if (ended) return;
    }
  });
  return next;
}

void relax(Problem& p, int32_t nx, int32_t ny, int64_t freeNodes) {
  Relaxation run;
  run.count = double(freeNodes);
  run.asked.reserve(p.nodes.size());
  std::vector<double> rows(static_cast<size_t>(nx));
  auto oneSweep = [&](int32_t it) {
    return run.next(p, it, sweep(p, nx, ny, float(run.omega), rows));
  };
  // The first sweep on this thread, timed, for the workers to beat.
  const auto start = std::chrono::steady_clock::now();
  if (!oneSweep(1)) return;
  const double alone =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (int32_t it = relaxOnTeam(p, nx, ny, run, rows, 2, alone); it > 0 && it <= kMaxIterations;
       ++it)
    if (!oneSweep(it)) break;
}

void gridMinimumCurvature(const WorkGrid& grid, const NodeGeometry& geo, const float* x,
                          const float* y, const float* v, int32_t npts, float tens, int32_t nfill,
                          int32_t* next) {
  const int32_t nx = geo.nx, ny = geo.ny;
  double vmin = INFINITY, vmax = -INFINITY;
  for (int32_t k = 0; k < npts; ++k) {
    if (!usableValue(v[k])) continue;
    vmin = std::min(vmin, double(v[k]));
    vmax = std::max(vmax, double(v[k]));
  }
  const NodePoints np = attachPoints(geo, GridView{grid.z, grid.rows, nx, ny}, x, y, v, npts, next);
  Problem p{Work(nx, ny), {}, {}, {}, 0, 0, 0, 0, std::abs(geo.dx), std::abs(geo.dy)};
  p.tension = tens >= 0 ? std::min(double(tens), kMaxTension) : 0.0;
  const double range = np.first.back() > 0 ? vmax - vmin : 0;
  p.range = range > 0 ? range : 1;  // constant data: any scale for the stop
  // Offsets from the smallest value, or from the middle where they would
  // pass the largest float.
  p.vmin = np.first.back() > 0 ? (range > 1e38 ? vmin + range / 2 : vmin) : 0;
  const double side = std::min(std::abs((nx - 1) * geo.dx), std::abs((ny - 1) * geo.dy));
  p.limit = side > 0 ? kCorrectionShare * kSlopeLimit * range / side : 0;

  // Roles, and the data nodes at the means of their points.
  Work& w = p.w;
  struct Data {
    std::vector<DataNode> nodes;
    std::vector<Sample> samples;
  };
  auto dataOf = [&](int32_t lo, int32_t hi, Data& out) {
    for (int32_t i = lo; i <= hi; ++i) {
      for (int32_t j = 1; j <= ny; ++j) {
        const int64_t c = w.at(i, j), node = geo.index(i, j);
        if (!gridsHere(grid.at(i, j))) continue;  // left out: stays off
        const int32_t n = np.count(node);
        if (n == 0) {
          w.role[size_t(c)] = kUnset;
          continue;
        }
        const int32_t first = int32_t(out.samples.size());
        double sum = 0;
        for (int32_t q = np.first[size_t(node)]; q < np.first[size_t(node + 1)]; ++q) {
          const int32_t k = np.order[q];
          NodeOf at;
          nodeOf(geo, x[k], y[k], at);
          const double value = double(v[k]) - p.vmin;
          out.samples.push_back({at.fx, at.fy, value});
          sum += value;
        }
        out.nodes.push_back({c, first, n});
        w.role[size_t(c)] = kFixed;
        w.z[size_t(c)] = float(sum / n);
      }
    }
  };
  for (Data& part : inRowOrder<Data>(nx, ny, dataOf)) {
    const int32_t before = int32_t(p.samples.size());
    for (DataNode& d : part.nodes) d.first += before;
    p.nodes.insert(p.nodes.end(), part.nodes.begin(), part.nodes.end());
    p.samples.insert(p.samples.end(), part.samples.begin(), part.samples.end());
    std::vector<DataNode>().swap(part.nodes);  // let go as it goes
    std::vector<Sample>().swap(part.samples);
  }
  fill(w, nx, ny, nfill);
  // No free node: the data nodes keep their means.
  const int64_t freeNodes = maskFree(p, nx, ny);
  if (freeNodes > 0) relax(p, nx, ny, freeNodes);

  for (int32_t i = 1; i <= nx; ++i) {
    for (int32_t j = 1; j <= ny; ++j) {
      const uint8_t r = w.role[size_t(w.at(i, j))];
      if (onSurface(r)) {
        const float value = float(double(w.z[size_t(w.at(i, j))]) + p.vmin);
        grid.at(i, j) = std::isfinite(value) ? value : kMissing;
      }
      if (r == kUnset) grid.at(i, j) = kMissing;
    }
  }
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" ZELKGRPH_API int32_t BSPLINE(float* z, int32_t idim, int32_t jdim, int32_t nx,
                                        int32_t ny, float xmin, float ymin, float xmax, float ymax,
                                        const float* x, const float* y, const float* v,
                                        int32_t npts, float tens, int32_t nfill, float* vw,
                                        int32_t* next) try {
  (void)vw;  // the points' offsets are kept in the routine's own work
  npts = std::max(npts, 0);
  if (!(nx > 2 && nx <= idim && ny > 2 && ny <= jdim) || !z ||
      (npts > 0 && (!x || !y || !v || !next)))
    return 0;
  try {
    gridMinimumCurvature(WorkGrid{z, idim, nx, ny}, NodeGeometry(xmin, ymin, xmax, ymax, nx, ny), x,
                         y, v, npts, tens, nfill, next);
  } catch (const std::exception&) {
    // No room to work: nothing has been written to the grid.
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)
