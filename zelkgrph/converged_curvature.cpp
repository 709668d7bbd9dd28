// Gridding by minimum curvature with tension, solved to convergence (MCGRID).
//
// The surface z minimises, over the whole grid, the sum of its squared
// first differences (a membrane) plus TENS times its thin-plate energy, the
// sum of its squared second differences along x and along y and twice its
// squared mixed differences (z(i+1,j+1) - z(i+1,j) - z(i,j+1) + z(i,j)),
// with the nodes nearest the data held to them. A term is kept where all
// its nodes lie on the surface, which gives the edges their natural
// conditions. Inside, two nodes from the edge, a free node's equation is
//
//   (4 + 20 T) z = (1 + 8 T) S1 - 2 T Sd - T S2,
//
// S1 the four next neighbours, Sd the four diagonal ones and S2 the four
// two nodes away; near an edge or a left-out node the node's terms are
// summed one by one.
//
// A data node is not held to its points' mean: each point asks for the
// value that puts the surface's local quadratic (from the node's
// neighbours, the node itself included) through it, and the node takes the
// mean of the asks. So the grid's nodes, not only its data nodes, come
// close to the field the points were taken from. The node's own value is
// solved for wherever the quadratic holds it (one-sided slopes at an edge),
// so a node whose points all lie to one side does not feed on itself; and
// the mean of the asks, linear in the eight neighbours, is summed once per
// level, so a sweep costs the same however many points a node holds.
//
// Solved coarse to fine: a grid 2^L times coarser is solved first, its
// result interpolated (bilinear) onto the grid twice as fine, and so on to
// the caller's grid. Each level is swept by Gauss-Seidel in five colours,
// (i + 2 j) mod 5, so that no node's equation reads another of its colour:
// the nodes of one colour are updated together on the workers, row by row,
// and the grid is the same for any number of them. A level stops when its
// largest change over (1 - r), r the observed rate of decay of the largest
// change, the estimate of the error left, is at most TOL times the data
// range R.
//
// Work: the usable points' numbers sorted by y, 4 bytes a point; the level
// being solved, its values as floats and a role byte per node (the next
// coarser one beside it while its values are taken over), and its data
// nodes' forms, 24 bytes each (36 near an edge or a left-out node), freed
// before the next level; while a row's nodes are formed, a key of 8 bytes
// for each of its points. With a point to four nodes that is about 11.4
// bytes a node.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "boundary.h"
#include "gridding.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kBorder = 2;
// The coarsest level has at least this many nodes along its shorter side.
constexpr int32_t kCoarsest = 8;
// Sweeps of one level, at most: a bound, not a stop the solution reaches.
constexpr int32_t kMostSweeps = 20000;
constexpr double kSlowest = 0.9999;
constexpr int32_t kRateSpan = 8;
// A level whose changes grow to this many times their least stops.
constexpr double kRegrowth = 16;
// Levels of this many nodes or more are swept on the workers.
constexpr int64_t kSharedFrom = int64_t(1) << 19;
// A data node moves this part of the way to its ask.
constexpr double kDataWeight = 0.5;
// A change this small against the data range is the rounding of a float.
const double kRounding = std::ldexp(1.0, -22);

// kPlain: a free node far enough from the edge for the plain equation, or
// a data node with its eight neighbours on the surface.
enum Role : uint8_t { kOff = 0, kFree = 1, kData = 2, kPlain = 4 };

struct Level {
  int32_t nx, ny, step;  // step: fine nodes per node of this level
  int64_t stride;
  std::vector<float> z;
  std::vector<uint8_t> role;
  Level(int32_t nx_, int32_t ny_, int32_t step_)
      : nx(nx_),
        ny(ny_),
        step(step_),
        stride(int64_t(nx_) + 2 * kBorder),
        z(size_t(stride * (int64_t(ny_) + 2 * kBorder)), 0.0f),
        role(z.size(), kOff) {}
  int64_t at(int32_t i, int32_t j) const {
    return (int64_t(j) - 1 + kBorder) * stride + (i - 1 + kBorder);
  }
};

// A data node's ask as a linear form of its eight neighbours plus a
// constant: the mean of its points' asks, summed once. With all eight on the
// surface, six sums make it (kCompact); else its nine terms, in the order of
// kAround and then the constant. A level's data nodes are kept by row, by
// colour within the row and by column within the colour, so a sweep meets
// them in order and no node keeps its place.
enum Compact { kSlopeX, kCurveX, kSlopeY, kCurveY, kTwist, kMean, kCompactTerms };
using CompactNode = std::array<float, kCompactTerms>;
using GeneralNode = std::array<float, 9>;

struct Problem {
  double tension, range, base;  // base: the values are offsets from it
  const float *x, *y, *v;
  int32_t npts;
  NodeGeometry geo;
};

inline bool on(uint8_t r) {
  return r != kOff;
}

// A free node near an edge: its terms one by one. Each term is a linear
// form sum c_q z_q of weight w; the node's equation is sum over its terms
// of w c_k (L - c_k z_k) + w c_k^2 z_k = 0.
float freeValue(const Level& l, int64_t k, double t) {
  const float* z = l.z.data();
  const uint8_t* r = l.role.data();
  const int64_t s = l.stride;
  double diag = 0, rhs = 0;
  // A term over the nodes k + o[q] with coefficients c[q]; the node is q0.
  auto term = [&](double w, std::initializer_list<int64_t> offsets,
                  std::initializer_list<double> coeffs, int64_t self) {
    const int64_t base = k - self;
    double rest = 0, ck = 0;
    auto c = coeffs.begin();
    for (int64_t o : offsets) {
      const int64_t q = base + o;
      if (!on(r[q])) return;
      if (q == k)
        ck = *c;
      else
        rest += *c * double(z[q]);
      ++c;
    }
    diag += w * ck * ck;
    rhs -= w * ck * rest;
  };
  // Membrane: the four links.
  for (int64_t o : {int64_t(1), -int64_t(1), s, -s}) term(1, {0, o}, {1, -1}, 0);
  // Second differences along x and along y, centred on the node and on
  // either neighbour.
  for (int64_t d : {int64_t(1), s})
    for (int64_t self : {-d, int64_t(0), d}) term(t, {-d, 0, d}, {1, -2, 1}, self);
  // Mixed differences of the four cells the node is a corner of.
  for (int64_t cell : {int64_t(0), int64_t(-1), -s, -s - 1})
    term(2 * t, {0, 1, s, s + 1}, {1, -1, -1, 1}, -cell);
  return diag > 0 ? float(rhs / diag) : z[k];
}

// The neighbours a data node's ask reads: left, right, below, above, then
// the diagonals below left, below right, above left, above right.
enum Around { kLeft, kRight, kBelow, kAbove, kBelowLeft, kBelowRight, kAboveLeft, kAboveRight };

// What one point at (fx, fy) from its node asks of the node: the value
// that puts the node's local model through it. The model is the quadratic
// from the node and its neighbours; a slope with one neighbour off is the
// one-sided difference, and the mixed term without all four diagonals is
// that of the cell the point lies in. The node's own value is solved for
// wherever it enters the model, so an ask never leans on the value it
// replaces. Adds the ask's form, a q for each of kAround and a constant.
void addAsk(const bool near[8], double fx, double fy, double v, double a[9]) {
  double q[8] = {}, self = 1;  // the model is self z0 + sum q z
  auto slope = [&](double f, bool lo, bool hi, int32_t l, int32_t h) {
    if (lo && hi) {
      q[h] += f / 2 + f * f / 2, q[l] += -f / 2 + f * f / 2, self -= f * f;
    } else if (hi) {
      q[h] += f, self -= f;
    } else if (lo) {
      q[l] -= f, self += f;
    }
  };
  slope(fx, near[kLeft], near[kRight], kLeft, kRight);
  slope(fy, near[kBelow], near[kAbove], kBelow, kAbove);
  const double m = fx * fy;
  if (near[kBelowLeft] && near[kBelowRight] && near[kAboveLeft] && near[kAboveRight]) {
    q[kAboveRight] += m / 4, q[kBelowRight] -= m / 4, q[kAboveLeft] -= m / 4,
        q[kBelowLeft] += m / 4;
  } else if (m != 0) {
    const int32_t side = fx > 0 ? kRight : kLeft, level = fy > 0 ? kAbove : kBelow;
    const int32_t corner =
        fx > 0 ? (fy > 0 ? kAboveRight : kBelowRight) : (fy > 0 ? kAboveLeft : kBelowLeft);
    if (near[side] && near[level] && near[corner]) {
      const double w = std::abs(m);
      q[corner] += w, q[side] -= w, q[level] -= w, self += w;
    }
  }
  // Only a model without a usable cell round the point comes near a zero
  // weight on the node; such a point asks its own value.
  if (self < 0.25) {
    a[8] += v;
    return;
  }
  const double inverse = 1 / self;
  for (int32_t k = 0; k < 8; ++k) a[k] -= q[k] * inverse;
  a[8] += v * inverse;
}

class Solver {
 public:
  Solver(const Problem& p, Level& l) : p_(p), l_(l) {}

  // The data of this level from the usable points sorted by y (so each row
  // of every level holds a run of them): each data node's form from its
  // points' offsets, in their order.
  void attach(const std::vector<int32_t>& byY) {
    const double dx = p_.geo.dx * l_.step, dy = p_.geo.dy * l_.step;
    auto column = [&](int32_t k) {
      return std::clamp(int32_t((double(p_.x[k]) - p_.geo.xmin) / dx + 1.5), 1, l_.nx);
    };
    auto row = [&](int32_t k) {
      return std::clamp(int32_t((double(p_.y[k]) - p_.geo.ymin) / dy + 1.5), 1, l_.ny);
    };
    // Row j's points: byY[first[j]] to byY[first[j + 1] - 1].
    std::vector<size_t> first(size_t(l_.ny) + 2, byY.size());
    for (int32_t j = 1; j <= l_.ny; ++j)
      first[size_t(j)] = size_t(
          std::partition_point(byY.begin(), byY.end(), [&](int32_t k) { return row(k) < j; }) -
          byY.begin());
    runRows(1, l_.ny, 1, [&](int32_t j0, int32_t j1) {
      for (int32_t j = j0; j <= j1; ++j)
        for (size_t q = first[size_t(j)]; q < first[size_t(j) + 1]; ++q)
          l_.role[size_t(l_.at(column(byY[q]), j))] = kData;
    });
    // Each row's data nodes counted by colour and kind, then placed.
    const int64_t s = l_.stride;
    const int64_t around[8] = {-1, 1, -s, s, -s - 1, -s + 1, s - 1, s + 1};
    auto compact = [&](int64_t k) {
      for (int64_t o : around)
        if (!on(l_.role[size_t(k + o)])) return false;
      return true;
    };
    compactFrom_.assign(size_t(l_.ny) * 5 + 1, 0);
    generalFrom_.assign(compactFrom_.size(), 0);
    runRows(1, l_.ny, 16, [&](int32_t j0, int32_t j1) {
      for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = 1; i <= l_.nx; ++i) {
          const int64_t k = l_.at(i, j);
          if (l_.role[size_t(k)] != kData) continue;
          const size_t slot = size_t(j - 1) * 5 + size_t((i + 2 * j) % 5) + 1;
          ++(compact(k) ? compactFrom_ : generalFrom_)[slot];
        }
    });
    for (size_t q = 1; q < compactFrom_.size(); ++q)
      compactFrom_[q] += compactFrom_[q - 1], generalFrom_[q] += generalFrom_[q - 1];
    compact_.resize(compactFrom_.back());
    general_.resize(generalFrom_.back());
    runRows(1, l_.ny, 1, [&](int32_t j0, int32_t j1) {
      // A row's points counted out by column, each column's in the order
      // they came (by y).
      std::vector<uint64_t> keys;  // column above point number
      std::vector<uint32_t> at;
      for (int32_t j = j0; j <= j1; ++j) {
        const size_t from = first[size_t(j)], n = first[size_t(j) + 1] - from;
        at.assign(size_t(l_.nx) + 2, 0);
        for (size_t q = 0; q < n; ++q) ++at[size_t(column(byY[from + q]))];
        for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
        keys.resize(n);
        for (size_t q = n; q-- > 0;) {
          const int32_t k = byY[from + q];
          const int32_t i = column(k);
          keys[--at[size_t(i)]] = uint64_t(i) << 32 | uint32_t(k);
        }
        uint32_t placed[2][5] = {};  // per kind (compact, general) and colour
        for (size_t q = 0; q < keys.size();) {
          const int32_t i = int32_t(keys[q] >> 32);
          size_t end = q + 1;
          while (end < keys.size() && int32_t(keys[end] >> 32) == i) ++end;
          const int64_t cell = l_.at(i, j);
          const int32_t colour = (i + 2 * j) % 5;
          const size_t slot = size_t(j - 1) * 5 + size_t(colour);
          const double count = double(end - q);
          auto offsets = [&](size_t n, double& fx, double& fy) {
            const int32_t k = int32_t(keys[n] & 0xffffffffu);
            fx = (double(p_.x[k]) - p_.geo.xmin) / dx + 1 - i;
            fy = (double(p_.y[k]) - p_.geo.ymin) / dy + 1 - j;
            return double(p_.v[k]) - p_.base;
          };
          if (compact(cell)) {
            // Each point's model with every neighbour: slopes and curvatures
            // centred, the mixed term from the four diagonals.
            double sum[kCompactTerms] = {};
            for (size_t n = q; n < end; ++n) {
              double fx, fy;
              const double v = offsets(n, fx, fy);
              double self = 1;
              self -= fx * fx;
              self -= fy * fy;
              const double inverse = 1 / self;
              sum[kSlopeX] += fx * inverse, sum[kCurveX] += fx * fx * inverse;
              sum[kSlopeY] += fy * inverse, sum[kCurveY] += fy * fy * inverse;
              sum[kTwist] += fx * fy * inverse, sum[kMean] += v * inverse;
            }
            CompactNode& d = compact_[compactFrom_[slot] + placed[0][colour]++];
            for (int32_t o = 0; o < kCompactTerms; ++o)
              d[size_t(o)] = float(sum[o] / (o == kMean    ? count
                                             : o == kTwist ? 4 * count
                                                           : 2 * count));
          } else {
            bool near[8];
            for (int32_t o = 0; o < 8; ++o) near[o] = on(l_.role[size_t(cell + around[o])]);
            double a[9] = {};
            for (size_t n = q; n < end; ++n) {
              double fx, fy;
              const double v = offsets(n, fx, fy);
              addAsk(near, fx, fy, v, a);
            }
            GeneralNode& d = general_[generalFrom_[slot] + placed[1][colour]++];
            for (int32_t o = 0; o < 9; ++o) d[size_t(o)] = float(a[o] / count);
          }
          q = end;
        }
      }
    });
    // Free nodes whose twelve neighbours all lie on the surface, and data
    // nodes whose eight do.
    // A pass reads two rows either side: blocks of rows taken in two turns,
    // every other block in each, so no block reads rows another is marking.
    const int32_t block = 16, blocks = (l_.ny + block - 1) / block;
    for (int32_t turn = 0; turn < 2; ++turn)
      runParts((blocks - turn + 1) / 2, [&](int64_t part) {
        const int64_t reach[] = {1, -1, s, -s, 2, -2, 2 * s, -2 * s, s + 1, s - 1, -s + 1, -s - 1};
        const int32_t j0 = int32_t(1 + (2 * part + turn) * block),
                      j1 = std::min(l_.ny, j0 + block - 1);
        for (int32_t j = j0; j <= j1; ++j)
          for (int32_t i = 1; i <= l_.nx; ++i) {
            const int64_t k = l_.at(i, j);
            uint8_t& r = l_.role[size_t(k)];
            if (r == kData) {
              if (compact(k)) r = kData | kPlain;
              continue;
            }
            if (r != kFree) continue;
            bool plain = true;
            for (int64_t o : reach) plain = plain && on(l_.role[size_t(k + o)]);
            if (plain) r = kFree | kPlain;
          }
      });
  }

  // Sweeps to convergence; the sweeps made.
  int32_t solve(double tolerance) {
    if (compact_.empty() && general_.empty()) return 0;
    // The rate from the largest changes kRateSpan sweeps apart.
    std::vector<double> history;
    double least = INFINITY;
    for (int32_t sweep = 1; sweep <= kMostSweeps; ++sweep) {
      const double largest = this->sweep();
      // Changes down at the rounding of the values: nothing more to gain.
      if (largest <= kRounding * p_.range) return sweep;
      history.push_back(largest);
      if (sweep <= kRateSpan) continue;
      // The slower of the rates over the span and over the last two sweeps:
      // the slowest changes come to the fore late.
      const double spanRate =
          std::pow(largest / history[size_t(sweep - 1 - kRateSpan)], 1.0 / kRateSpan);
      // Changes grown far past the least of the level: a mode the data
      // nodes' asks feed (their equations are not the energy's). The level
      // stops while it is still small; the finer levels take it out.
      least = std::min(least, largest);
      if (largest > kRegrowth * least) return sweep;
      const double rate = std::max(spanRate, std::sqrt(largest / history[size_t(sweep - 3)]));
      if (rate < kSlowest && largest / (1 - rate) <= tolerance * p_.range) return sweep;
    }
    return kMostSweeps;
  }

 private:
  // One sweep in five colours; the largest change.
  double sweep() {
    // A small level's colour pass is over before the workers would wake.
    const bool shared = int64_t(l_.nx) * l_.ny >= kSharedFrom;
    const int32_t parts = shared ? std::min(l_.ny, 4 * workerCount()) : 1;
    const int32_t grain = std::max(1, (l_.ny + parts - 1) / parts);
    const int32_t rowParts = (l_.ny + grain - 1) / grain;
    std::vector<double> largest(size_t(rowParts), 0.0);
    const double t = p_.tension;
    const double centre = 1 + 8 * t, diagonal = 2 * t, far = t, inverse = 1 / (4 + 20 * t);
    const int64_t s = l_.stride;
    for (int32_t colour = 0; colour < 5; ++colour) {
      auto pass = [&](int64_t part) {
        double most = largest[size_t(part)];
        const int32_t j0 = int32_t(1 + part * grain), j1 = std::min(l_.ny, j0 + grain - 1);
        for (int32_t j = j0; j <= j1; ++j) {
          // (i + 2 j) mod 5 == colour
          const int32_t i0 = 1 + ((colour - 1 - 2 * j) % 5 + 10) % 5;
          float* row = l_.z.data() + l_.at(1, j);
          // The row's data nodes of this colour, in the order the row meets them.
          const size_t slot = size_t(j - 1) * 5 + size_t(colour);
          const CompactNode* compact = compact_.data() + compactFrom_[slot];
          const GeneralNode* general = general_.data() + generalFrom_[slot];
          const uint8_t* roles = l_.role.data() + l_.at(1, j);
          for (int32_t i = i0; i <= l_.nx; i += 5) {
            const uint8_t r = roles[i - 1];
            if (r == kOff) continue;
            float* c = row + (i - 1);
            float next;
            if (r == (kFree | kPlain)) {
              next = float((centre * (double(c[-1]) + c[1] + c[-s] + c[s]) -
                            diagonal * (double(c[-s - 1]) + c[-s + 1] + c[s - 1] + c[s + 1]) -
                            far * (double(c[-2]) + c[2] + c[-2 * s] + c[2 * s])) *
                           inverse);
            } else if (r == (kData | kPlain)) {
              const CompactNode& e = *compact++;
              const double ask = double(e[kMean]) - e[kSlopeX] * (double(c[1]) - c[-1]) -
                                 e[kCurveX] * (double(c[1]) + c[-1]) -
                                 e[kSlopeY] * (double(c[s]) - c[-s]) -
                                 e[kCurveY] * (double(c[s]) + c[-s]) -
                                 e[kTwist] * (double(c[s + 1]) + c[-s - 1] - c[-s + 1] - c[s - 1]);
              next = float(*c + kDataWeight * (ask - *c));
            } else if (r == kData) {
              const GeneralNode& e = *general++;
              const double ask =
                  double(e[8]) + double(e[kLeft]) * c[-1] + double(e[kRight]) * c[1] +
                  double(e[kBelow]) * c[-s] + double(e[kAbove]) * c[s] +
                  double(e[kBelowLeft]) * c[-s - 1] + double(e[kBelowRight]) * c[-s + 1] +
                  double(e[kAboveLeft]) * c[s - 1] + double(e[kAboveRight]) * c[s + 1];
              next = float(*c + kDataWeight * (ask - *c));
            } else {
              next = freeValue(l_, c - l_.z.data(), t);
            }
            most = std::max(most, std::abs(double(next) - double(*c)));
            *c = next;
          }
        }
        largest[size_t(part)] = most;
      };
      if (rowParts == 1)
        pass(0);
      else
        runParts(rowParts, pass);
    }
    return *std::max_element(largest.begin(), largest.end());
  }

  const Problem& p_;
  Level& l_;
  std::vector<CompactNode> compact_;
  std::vector<GeneralNode> general_;
  // Row j's data nodes of colour c start at [(j - 1) * 5 + c] in each.
  std::vector<uint32_t> compactFrom_, generalFrom_;
};

// The coarser level's values onto this one, bilinear.
void interpolate(const Level& coarse, Level& fine) {
  const int32_t ratio = coarse.step / fine.step;
  runRows(1, fine.ny, 16, [&](int32_t j0, int32_t j1) {
    for (int32_t j = j0; j <= j1; ++j) {
      const int32_t cj = (j - 1) / ratio + 1;
      const double fy = double((j - 1) % ratio) / ratio;
      for (int32_t i = 1; i <= fine.nx; ++i) {
        const int32_t ci = (i - 1) / ratio + 1;
        const double fx = double((i - 1) % ratio) / ratio;
        const int32_t ci1 = std::min(ci + 1, coarse.nx), cj1 = std::min(cj + 1, coarse.ny);
        const double z00 = coarse.z[size_t(coarse.at(ci, cj))],
                     z10 = coarse.z[size_t(coarse.at(ci1, cj))],
                     z01 = coarse.z[size_t(coarse.at(ci, cj1))],
                     z11 = coarse.z[size_t(coarse.at(ci1, cj1))];
        fine.z[size_t(fine.at(i, j))] =
            float((1 - fy) * ((1 - fx) * z00 + fx * z10) + fy * ((1 - fx) * z01 + fx * z11));
      }
    }
  });
}

// Grids the data; false when there is none to grid.
bool gridConverged(const WorkGrid& grid, const NodeGeometry& geo, const float* x, const float* y,
                   const float* v, int32_t npts, double tension, double tolerance) {
  double vmin = INFINITY, vmax = -INFINITY;
  std::vector<int32_t> usable;
  for (int32_t k = 0; k < npts; ++k) {
    NodeOf at;
    if (!usableValue(v[k]) || !nodeOf(geo, x[k], y[k], at) || !gridsHere(grid.at(at.ci, at.cj)))
      continue;
    vmin = std::min(vmin, double(v[k]));
    vmax = std::max(vmax, double(v[k]));
    usable.push_back(k);
  }
  if (usable.empty()) return false;
  const double range = vmax - vmin;
  Problem p{tension, range > 0 ? range : 1, range > 1e38 ? vmin + range / 2 : vmin, x, y, v, npts,
            geo};

  // The points sorted by y (by number where equal): by the finest rows
  // counted out, then within each row.
  {
    auto row = [&](int32_t k) {
      return std::clamp(int32_t((double(y[k]) - geo.ymin) / geo.dy + 1.5), 1, geo.ny);
    };
    std::vector<size_t> first(size_t(geo.ny) + 2, 0);
    for (int32_t k : usable) ++first[size_t(row(k)) + 1];
    for (size_t j = 1; j < first.size(); ++j) first[j] += first[j - 1];
    std::vector<int32_t> byY(usable.size());
    {
      std::vector<size_t> fill(first.begin(), first.end() - 1);
      for (int32_t k : usable) byY[fill[size_t(row(k))]++] = k;
    }
    runRows(1, geo.ny, 16, [&](int32_t j0, int32_t j1) {
      std::sort(byY.begin() + ptrdiff_t(first[size_t(j0)]),
                byY.begin() + ptrdiff_t(first[size_t(j1) + 1]),
                [&](int32_t a, int32_t b) { return y[a] < y[b] || (y[a] == y[b] && a < b); });
    });
    usable.swap(byY);
  }

  // The levels' sizes, finest first: each halves the one before while its
  // shorter side keeps kCoarsest nodes. Each is made when it is reached and
  // dropped once the next finer one has its values.
  struct Shape {
    int32_t nx, ny, step;
  };
  std::vector<Shape> shapes{{geo.nx, geo.ny, 1}};
  while (std::min(shapes.back().nx, shapes.back().ny) >= 2 * kCoarsest) {
    const Shape& f = shapes.back();
    shapes.push_back({f.nx / 2 + 1, f.ny / 2 + 1, f.step * 2});
  }
  std::unique_ptr<Level> coarser;
  for (size_t n = shapes.size(); n-- > 0;) {
    auto level = std::make_unique<Level>(shapes[n].nx, shapes[n].ny, shapes[n].step);
    for (int32_t j = 1; j <= level->ny; ++j)
      for (int32_t i = 1; i <= level->nx; ++i)
        if (n > 0 || gridsHere(grid.at(i, j))) level->role[size_t(level->at(i, j))] = kFree;
    if (coarser) interpolate(*coarser, *level);
    coarser = std::move(level);  // the coarser one's values are in this level now
    Solver solver(p, *coarser);
    solver.attach(usable);
    solver.solve(tolerance);
  }
  const Level& finest = *coarser;
  for (int32_t j = 1; j <= geo.ny; ++j)
    for (int32_t i = 1; i <= geo.nx; ++i) {
      if (!on(finest.role[size_t(finest.at(i, j))])) continue;
      const float value = float(double(finest.z[size_t(finest.at(i, j))]) + p.base);
      grid.at(i, j) = std::isfinite(value) ? value : kMissing;
    }
  return true;
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" ZELKGRPH_API int32_t MCGRID(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                       float xmin, float ymin, float xmax, float ymax,
                                       const float* x, const float* y, const float* v, int32_t npts,
                                       float tens, float tol) try {
  npts = std::max(npts, 0);
  if (!(nx > 2 && nx <= idim && ny > 2 && ny <= jdim) || !z || npts == 0 || !x || !y || !v ||
      !std::isfinite(tens) || !(tol > 0))
    return 0;
  const NodeGeometry geo(xmin, ymin, xmax, ymax, nx, ny);
  if (!geo.usable()) return 0;
  try {
    gridConverged(WorkGrid{z, idim, nx, ny}, geo, x, y, v, npts, std::max(0.0, double(tens)),
                  double(tol));
  } catch (const std::exception&) {
    // No room to work: nothing has been written to the grid.
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)
