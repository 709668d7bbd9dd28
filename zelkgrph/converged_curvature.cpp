// Gridding by minimum curvature with tension, solved to convergence (MCGRID).
//
// The surface z minimises, over the whole grid, the sum of its squared
// first differences (a membrane) plus TENS times its thin-plate energy, the
// sum of its squared second differences along x and along y and twice its
// squared mixed differences (z(i+1,j+1) - z(i+1,j) - z(i,j+1) + z(i,j)),
// plus the data's misfit (below). A term is kept where all
// its nodes lie on the surface, which gives the edges their natural
// conditions. Inside, two nodes from the edge, a free node's equation is
//
//   (4 + 20 T) z = (1 + 8 T) S1 - 2 T Sd - T S2,
//
// S1 the four next neighbours, Sd the four diagonal ones and S2 the four
// two nodes away; near an edge or a left-out node the node's terms are
// summed one by one.
//
// The data enter the energy as a penalty: each point adds W (m - v)^2, m
// the bilinear interpolation of its cell's corners (those on the surface,
// their weights summing to one) and W = 3 (4 + 20 T). So the whole system
// is symmetric positive definite and Gauss-Seidel converges on it; a data
// node, a corner of the cells its points lie in, couples to its eight
// neighbours. On a level of at most a tenth of the caller's nodes each data
// node's terms are summed once (ten of them); on the finer ones a sweep
// reads the points themselves, by cell row and column, so the work memory
// stays small however many points there are.
//
// Solved coarse to fine: a grid 2^L times coarser is solved first, its
// result interpolated (bilinear) onto the grid twice as fine, and so on to
// the caller's grid. Each level is swept by Gauss-Seidel in five colours,
// (i + 2 j) mod 5, so that no node's equation reads another of its colour
// (no two corners of a cell share one either): the nodes of one colour are
// updated together on the workers, row by row, and the grid is the same for
// any number of them. A level stops when its
// largest change over (1 - r), r the observed rate of decay of the largest
// change, the estimate of the error left, is at most TOL times the data
// range R.
//
// Work: the usable points' numbers sorted by y, 4 bytes a point; the level
// being solved, its values as floats and a role byte per node (the next
// coarser one beside it while its values are taken over); on a fine level
// its points, 12 bytes each, on a coarse one its data nodes' sums, 40 bytes
// each; freed before the next level. With a point to four nodes that is
// about 9 bytes a node.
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
// A point's squared misfit weighs this many times a plain node's own
// weight in the smoothing (4 + 20 TENS): enough to hold the surface to the
// data, not so much that the bilinear model's own error leads.
constexpr double kPenalty = 3;
// A change this small against the data range is the rounding of a float.
const double kRounding = std::ldexp(1.0, -22);

// kPlain: a node far enough from the edge for the plain equation of the
// smoothing; a data node adds its data term to it.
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

// A data node's share of the data term, summed: its coupling to each of
// kAround, its own weight, and its right-hand side. A level's data nodes
// are kept by row, by colour within the row and by column within the
// colour, so a sweep meets them in order.
enum DataTerm { kSelf = 8, kGiven = 9, kDataTerms = 10 };
using DataNode = std::array<float, kDataTerms>;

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
void smoothTerms(const Level& l, int64_t k, double t, double& diag, double& rhs) {
  const float* z = l.z.data();
  const uint8_t* r = l.role.data();
  const int64_t s = l.stride;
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
}

// The neighbours a data node couples to: left, right, below, above, then
// the diagonals below left, below right, above left, above right.
enum Around { kLeft, kRight, kBelow, kAbove, kBelowLeft, kBelowRight, kAboveLeft, kAboveRight };
constexpr int32_t kToward[3][3] = {  // [dj + 1][di + 1]
    {kBelowLeft, kBelow, kBelowRight},
    {kLeft, -1, kRight},
    {kAboveLeft, kAbove, kAboveRight}};

class Solver {
 public:
  // summed: the data terms summed per node rather than read from the
  // points each sweep.
  Solver(const Problem& p, Level& l, bool summed)
      : p_(p), l_(l), weight_(kPenalty * (4 + 20 * p.tension)), summed_(summed) {}

  // The data of this level from the usable points sorted by y (so each row
  // of cells holds a run of them): each point's model is the bilinear
  // interpolation of its cell's corners, and each corner's share of the
  // points' squared misfits is summed once.
  void attach(const std::vector<int32_t>& byY) {
    const double dx = p_.geo.dx * l_.step, dy = p_.geo.dy * l_.step;
    const int64_t s = l_.stride;
    struct Cell {
      int32_t i, j;
      double fx, fy;
    };
    auto cellOf = [&](int32_t k) {
      const double gx = (double(p_.x[k]) - p_.geo.xmin) / dx + 1,
                   gy = (double(p_.y[k]) - p_.geo.ymin) / dy + 1;
      Cell c;
      c.i = std::clamp(int32_t(std::floor(gx)), 1, l_.nx - 1);
      c.j = std::clamp(int32_t(std::floor(gy)), 1, l_.ny - 1);
      c.fx = std::clamp(gx - c.i, 0.0, 1.0), c.fy = std::clamp(gy - c.j, 0.0, 1.0);
      return c;
    };
    // Cell row j's points: byY[first[j]] to byY[first[j + 1] - 1].
    std::vector<size_t> first(size_t(l_.ny) + 2, byY.size());
    first[0] = 0;
    for (int32_t j = 1; j <= l_.ny; ++j)
      first[size_t(j)] = size_t(
          std::partition_point(byY.begin(), byY.end(), [&](int32_t k) { return cellOf(k).j < j; }) -
          byY.begin());
    // A point's corners on the surface and their weights, summing to one.
    auto weights = [&](int32_t k, Cell& c, double b[4], int64_t node[4]) {
      c = cellOf(k);
      const int64_t k00 = l_.at(c.i, c.j);
      node[0] = k00, node[1] = k00 + 1, node[2] = k00 + s, node[3] = k00 + s + 1;
      b[0] = (1 - c.fx) * (1 - c.fy), b[1] = c.fx * (1 - c.fy), b[2] = (1 - c.fx) * c.fy,
      b[3] = c.fx * c.fy;
      double sum = 0;
      for (int32_t q = 0; q < 4; ++q) {
        if (!on(l_.role[size_t(node[q])])) b[q] = 0;
        sum += b[q];
      }
      if (!(sum > 0)) return false;
      for (int32_t q = 0; q < 4; ++q) b[q] /= sum;
      return true;
    };
    for (int32_t k : byY) {
      Cell c;
      double b[4];
      int64_t node[4];
      if (!weights(k, c, b, node)) continue;
      for (int32_t q = 0; q < 4; ++q)
        if (b[q] > 0) l_.role[size_t(node[q])] = kData;
    }
    if (summed_) {
      attachSums(first, byY, cellOf, weights);
    } else {
      attachPoints(first, byY, cellOf);
    }
    // Nodes whose twelve neighbours all lie on the surface.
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
            if (r != kFree && r != kData) continue;
            bool plain = true;
            for (int64_t o : reach) plain = plain && on(l_.role[size_t(k + o)]);
            if (plain) r |= kPlain;
          }
      });
  }

  // Each data node's share of the data term summed once: its coupling to
  // each of kAround, its own weight and its right-hand side.
  template <typename CellOf, typename Weights>
  void attachSums(const std::vector<size_t>& first, const std::vector<int32_t>& byY, CellOf cellOf,
                  Weights weights) {
    using Cell = decltype(cellOf(0));
    dataFrom_.assign(size_t(l_.ny) * 5 + 1, 0);
    runRows(1, l_.ny, 16, [&](int32_t j0, int32_t j1) {
      for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = 1; i <= l_.nx; ++i)
          if (l_.role[size_t(l_.at(i, j))] == kData)
            ++dataFrom_[size_t(j - 1) * 5 + size_t((i + 2 * j) % 5) + 1];
    });
    for (size_t q = 1; q < dataFrom_.size(); ++q) dataFrom_[q] += dataFrom_[q - 1];
    data_.resize(dataFrom_.back());
    const double w = weight_;
    runRows(1, l_.ny, 1, [&](int32_t j0, int32_t j1) {
      std::vector<double> sums;
      for (int32_t j = j0; j <= j1; ++j) {
        sums.assign(size_t(l_.nx + 2) * kDataTerms, 0.0);
        // The cells below and above the row.
        for (int32_t cj = std::max(1, j - 1); cj <= std::min(j, l_.ny - 1); ++cj)
          for (size_t q = first[size_t(cj)]; q < first[size_t(cj) + 1]; ++q) {
            const int32_t k = byY[q];
            Cell c;
            double b[4];
            int64_t node[4];
            if (!weights(k, c, b, node)) continue;
            const double v = double(p_.v[k]) - p_.base;
            for (int32_t m = 0; m < 4; ++m) {
              const int32_t mi = c.i + (m & 1), mj = c.j + (m >> 1);
              if (mj != j || b[m] == 0) continue;
              double* at = sums.data() + size_t(mi) * kDataTerms;
              at[kSelf] += w * b[m] * b[m];
              at[kGiven] += w * b[m] * v;
              for (int32_t n = 0; n < 4; ++n)
                if (n != m)
                  at[kToward[(n >> 1) - (m >> 1) + 1][(n & 1) - (m & 1) + 1]] += w * b[m] * b[n];
            }
          }
        uint32_t placed[5] = {};
        for (int32_t i = 1; i <= l_.nx; ++i) {
          if (l_.role[size_t(l_.at(i, j))] != kData) continue;
          const int32_t colour = (i + 2 * j) % 5;
          DataNode& d = data_[dataFrom_[size_t(j - 1) * 5 + size_t(colour)] + placed[colour]++];
          for (int32_t o = 0; o < kDataTerms; ++o)
            d[size_t(o)] = float(sums[size_t(i) * kDataTerms + size_t(o)]);
        }
      }
    });
  }

  // The points themselves, each cell row's by column, read by every sweep.
  template <typename CellOf>
  void attachPoints(const std::vector<size_t>& first, const std::vector<int32_t>& byY,
                    CellOf cellOf) {
    using Cell = decltype(cellOf(0));
    samples_.resize(byY.size());
    rowFrom_.assign(first.begin(), first.end());
    anyOff_ = false;
    for (int32_t j = 1; j <= l_.ny && !anyOff_; ++j)
      for (int32_t i = 1; i <= l_.nx && !anyOff_; ++i) anyOff_ = !on(l_.role[size_t(l_.at(i, j))]);
    runRows(1, l_.ny - 1, 1, [&](int32_t j0, int32_t j1) {
      std::vector<uint32_t> at;
      for (int32_t j = j0; j <= j1; ++j) {
        const size_t from = first[size_t(j)], n = first[size_t(j) + 1] - from;
        at.assign(size_t(l_.nx) + 2, 0);
        for (size_t q = 0; q < n; ++q) ++at[size_t(cellOf(byY[from + q]).i) + 1];
        for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
        for (size_t q = 0; q < n; ++q) {
          const int32_t k = byY[from + q];
          const Cell c = cellOf(k);
          Sample& d = samples_[from + at[size_t(c.i)]++];
          d.i = uint32_t(c.i);
          d.fx = uint16_t(std::lround(c.fx * 65535)), d.fy = uint16_t(std::lround(c.fy * 65535));
          d.v = float(double(p_.v[k]) - p_.base);
        }
      }
    });
  }

  // Sweeps to convergence; the sweeps made.
  int32_t solve(double tolerance) {
    if (samples_.empty() && data_.empty()) return 0;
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
      // Changes grown far past the least of the level: the sweeps of a
      // positive definite system cannot sustain that, so it is kept only as
      // a guard (rounding); the level stops and the finer levels go on.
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
    const double centre = 1 + 8 * t, diagonal = 2 * t, far = t;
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
          // The points of the cell rows below and above, from the first
          // whose cell this row's nodes may still reach.
          size_t cursor[2] = {};
          if (!summed_)
            cursor[0] = rowFrom_[size_t(std::max(1, j - 1))], cursor[1] = rowFrom_[size_t(j)];
          const DataNode* data =
              summed_ ? data_.data() + dataFrom_[size_t(j - 1) * 5 + size_t(colour)] : nullptr;
          const uint8_t* roles = l_.role.data() + l_.at(1, j);
          for (int32_t i = i0; i <= l_.nx; i += 5) {
            const uint8_t r = roles[i - 1];
            if (r == kOff) continue;
            float* c = row + (i - 1);
            double diag = 0, rhs = 0;
            if (r & kPlain) {
              diag = 4 + 20 * t;
              rhs = centre * (double(c[-1]) + c[1] + c[-s] + c[s]) -
                    diagonal * (double(c[-s - 1]) + c[-s + 1] + c[s - 1] + c[s + 1]) -
                    far * (double(c[-2]) + c[2] + c[-2 * s] + c[2 * s]);
            } else {
              smoothTerms(l_, c - l_.z.data(), t, diag, rhs);
            }
            if (r & kData) {
              if (summed_) {
                const DataNode& e = *data++;
                diag += e[kSelf];
                rhs += double(e[kGiven]) - double(e[kLeft]) * c[-1] - double(e[kRight]) * c[1] -
                       double(e[kBelow]) * c[-s] - double(e[kAbove]) * c[s] -
                       double(e[kBelowLeft]) * c[-s - 1] - double(e[kBelowRight]) * c[-s + 1] -
                       double(e[kAboveLeft]) * c[s - 1] - double(e[kAboveRight]) * c[s + 1];
              } else {
                addData(c, i, j, cursor, diag, rhs);
              }
            }
            const float next = diag > 0 ? float(rhs / diag) : *c;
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
  double weight_;
  // A point: its cell's column and its place in the cell, in 65536ths.
  struct Sample {
    uint32_t i;
    uint16_t fx, fy;
    float v;
  };
  std::vector<Sample> samples_;
  // Summed forms, on levels coarse enough to hold them; row j's data nodes
  // of colour c start at data_[dataFrom_[(j - 1) * 5 + c]].
  bool summed_;
  std::vector<DataNode> data_;
  std::vector<uint32_t> dataFrom_;
  // Cell row j's points start at samples_[rowFrom_[j]].
  std::vector<size_t> rowFrom_;
  bool anyOff_ = false;

  // The data term of the node at c, (i, j): each point of the four cells it
  // is a corner of adds its weight on the node times the misfit the other
  // corners leave.
  void addData(const float* c, int32_t i, int32_t j, size_t cursor[2], double& diag,
               double& rhs) const {
    const double w = weight_;
    const int64_t s = l_.stride;
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t cj = j - 1 + side;
      if (cj < 1 || cj > l_.ny - 1) continue;
      size_t q = cursor[side];
      const size_t end = rowFrom_[size_t(cj) + 1];
      while (q < end && int32_t(samples_[q].i) < i - 1) ++q;
      cursor[side] = q;
      for (; q < end && int32_t(samples_[q].i) <= i; ++q) {
        const Sample& d = samples_[q];
        const double fx = d.fx * (1.0 / 65535), fy = d.fy * (1.0 / 65535);
        double b[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        // The cell's corners; the node is corner m.
        const int32_t m = (i - int32_t(d.i)) + 2 * (1 - side);
        const float* k00 = c - (m & 1) - (m >> 1) * s;
        if (anyOff_) {
          const uint8_t* r00 = l_.role.data() + (k00 - l_.z.data());
          const uint8_t* rc[4] = {r00, r00 + 1, r00 + s, r00 + s + 1};
          double sum = 0;
          for (int32_t n = 0; n < 4; ++n) sum += on(*rc[n]) ? b[n] : (b[n] = 0);
          if (!(sum > 0)) continue;
          for (double& x : b) x /= sum;
        }
        // The misfit the other corners leave: the whole model's, the
        // node's own part put back.
        const double rest = double(d.v) - b[0] * k00[0] - b[1] * k00[1] - b[2] * k00[s] -
                            b[3] * k00[s + 1] + b[m] * *c;
        diag += w * b[m] * b[m];
        rhs += w * b[m] * rest;
      }
    }
  }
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
    // Summed forms cost 40 bytes a data node: held on levels of at most a
    // tenth of the caller's nodes.
    const bool summed = int64_t(coarser->nx) * coarser->ny * 10 <= int64_t(geo.nx) * geo.ny;
    Solver solver(p, *coarser, summed);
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
