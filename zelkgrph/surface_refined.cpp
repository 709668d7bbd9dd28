// SURFACED: the grid refined band by band.
//
// A pass over lines of fixed j visits bands of whole lines along x, a pass
// over lines of fixed i bands of whole lines along y, front to back. Each
// band, with one extra input line on either side where the grid has one,
// is handed to the passes as a mesh whose node spacing is 1/ndiv of an
// input cell, so the view fitted to the input grid applies; its refined
// lines are made as the pass reaches them and dropped behind it, so the
// work store holds a few lines of the band's length. Consecutive bands
// share their border line; it is drawn with the band behind it. A band is
// at most 56/ndiv - 2 cells wide across its lines (a remainder shorter
// than that is shared between the last two bands), and as long as the grid
// along them.
#include <algorithm>
#include <new>
#include <vector>

#include "boundary.h"
#include "refine.h"
#include "surface.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kMaxNodes = 1 << 26;

class RefinedBands : public MeshSource {
 public:
  RefinedBands(GridView g, int32_t ndiv) : g_(g), ndiv_(ndiv) {}

  void visit(int32_t family, bool ascending, const Visit& each) const override {
    const int32_t n = inputLines(family);
    const int32_t ts = std::max(1, 56 / ndiv_ - 2);
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (int32_t from = 1; from < n;) {
      int32_t to = std::min(from + ts, n);
      if (0 < n - to && n - to < ts) to = (n + from + 1) / 2;
      bands.emplace_back(from, to);
      from = to;
    }
    if (!ascending) std::reverse(bands.begin(), bands.end());
    for (size_t b = 0; b < bands.size(); ++b) {
      const bool last = b + 1 == bands.size();
      const auto [a, z] = bands[b];
      refine(family, a, z, ascending);
      const int32_t lines = mesh_.lineCount(family);
      if (ascending)
        each(mesh_, 1, last ? lines : lines - 1, last);
      else
        each(mesh_, lines, last ? 1 : 2, last);
    }
  }

  void boundary(int32_t family, int32_t k, const Line& each) const override {
    // One input line refined along itself: a grid one node across.
    const bool alongX = family == 1;
    const int32_t n = alongX ? g_.nx : g_.ny, m = (n - 1) * ndiv_ + 1;
    if (!allocate(size_t(m))) return;
    const WorkGrid line{work_.data(), alongX ? m : 1, alongX ? m : 1, alongX ? 1 : m};
    for (int32_t s = 1; s <= n; ++s)
      alongX ? line.at(s, 1) = g_.at(s, k) : line.at(1, s) = g_.at(k, s);
    for (int32_t d = 1; d < ndiv_; d *= 2)
      alongX ? doubleGrid(line, (n - 1) * d + 1, 1) : doubleGrid(line, 1, (n - 1) * d + 1);
    const float step = 1.0f / float(ndiv_);
    const Mesh mesh{{work_.data(), line.rows, line.nx, line.ny},
                    nullptr,
                    alongX ? 1.0f : float(k),
                    step,
                    alongX ? float(k) : 1.0f,
                    step};
    each(mesh, 1);
  }

  int32_t inputLines(int32_t family) const override { return family == 1 ? g_.ny : g_.nx; }

 private:
  bool allocate(size_t count) const {
    try {
      work_.assign(count, 0.0f);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Input lines a..b of the family (with one more on each side) refined,
  // line by line as the pass reads them.
  void refine(int32_t family, int32_t a, int32_t b, bool ascending) const {
    const bool lines1 = family == 1;
    const int32_t n = lines1 ? g_.ny : g_.nx;
    const int32_t ea = std::max(a - 1, 1), eb = std::min(b + 1, n);
    int32_t levels = 0;
    while ((1 << levels) < ndiv_) ++levels;
    refiner_.reset(g_, family, ea, eb, levels);
    lines_.skip = (a - ea) * ndiv_;
    lines_.dir = ascending ? 1 : -1;
    lines_.keep = lines1 ? 0 : 3;
    lines_.forget();
    const int32_t along = refiner_.length(), count = (b - a) * ndiv_ + 1;
    const float step = 1.0f / float(ndiv_);
    if (lines1)
      mesh_ = {{nullptr, along, along, count}, nullptr, 1, step, float(a), step, &lines_};
    else
      mesh_ = {{nullptr, count, count, along}, nullptr, float(a), step, 1, step, &lines_};
  }

  // The refined lines of the band in mesh numbering, the last two asked for
  // kept at hand.
  struct Lines : LineSource {
    explicit Lines(BandRefiner* r) : refiner(r) {}
    BandRefiner* refiner;
    int32_t skip = 0, dir = 1, keep = 0;
    mutable int32_t r[2] = {0, 0};
    mutable const float* p[2] = {nullptr, nullptr};
    mutable int32_t next = 0;

    void forget() const { r[0] = r[1] = 0; }
    float at(int32_t t, int32_t k) const override {
      const int32_t want = t + skip;
      for (int32_t s = 0; s < 2; ++s)
        if (r[s] == want) return p[s][k - 1];
      r[next] = want;
      p[next] = refiner->line(want);
      const float v = p[next][k - 1];
      next = 1 - next;
      return v;
    }
    void advance(int32_t t) const override {
      forget();
      refiner->dropBefore(t + skip, dir, keep);
    }
  };

  GridView g_;
  int32_t ndiv_;
  mutable std::vector<float> work_;
  mutable BandRefiner refiner_;
  mutable Lines lines_{&refiner_};
  mutable Mesh mesh_{};
};

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t SURFACED(const float* z, int32_t idim, int32_t, int32_t nx, int32_t ny,
                              float az, float el, float xpmin, float ypmin, float xpmax,
                              float ypmax, int32_t ndiv, int32_t iskirt, int32_t imesh,
                              int32_t ikeep, int32_t ibox, float zbase, int32_t itop, int32_t iedge,
                              int32_t* ihor, float* corn) try {
  // Refined node counts must stay integers.
  if (!drawableGrid(z, idim, nx, ny) || nx > kMaxNodes || ny > kMaxNodes) return 0;
  const GridView grid{z, idim, nx, ny};
  const SurfaceCall call{az,    el,   xpmin, ypmin, xpmax, ypmax, iskirt, imesh,
                         ikeep, ibox, zbase, itop,  iedge, ihor,  corn};
  const auto zb = prepareSurface(grid, call);
  if (ndiv > 16) ndiv = 16;
  // A rejected ndiv draws nothing, the base box from an old corner table
  // included.
  if (!zb || (ndiv != 2 && ndiv != 4 && ndiv != 8 && ndiv != 16)) return 0;
  drawSurface(RefinedBands(grid, ndiv), call, *zb);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
