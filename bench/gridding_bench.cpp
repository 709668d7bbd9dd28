// Gridding scattered samples of a smooth field: time and misfit.
//
// The field is a sum of four Gaussians on the unit square; n points at
// random places (fixed seed) carry its values. Each size (10^4 points to
// 500 x 500 nodes, 10^5 points to 1000 x 1000) is gridded by
//   IPGRID   power 2, NRING 12 (a square reaching 11 node spacings), on all
//            workers and on one, the one held to 150 ms at 10^5 points,
//   BSPLINE  TENS 0 (membrane), 3 and 1000 (stiffer), on all workers and on
//            one (the same grid),
//   MCGRID   TENS 1000 (thin plate), TOL 1E-4, converged,
//   a plain inverse-distance scatter: each point adding its weights into
//   the nodes whose square holds it, the floor of IPGRID (checked against
//   its grid once),
// and, as anchors when GMT is installed, in the same run:
//   gmt nearneighbor  search radius 11 node spacings, one sector,
//   gmt surface       tension 0 and 0.25.
// Cases alternate repetition by repetition; each reports min/median/max
// wall time and the RMS misfit at the nodes against the field itself. GMT is
// timed as a process reading the points in binary and writing its grid. Each
// of ours is held to its anchor's time and to a multiple of its misfit.
// MCGRID is held to GMT surface -T0 as measured once by hand (kSurfaceT0,
// below), so that its figure needs no GMT: half its time, twice its misfit.
// A third size, 10^6 points to 2000 x 2000, has MCGRID and gmt surface -T0
// alone. MCGRID's work memory is counted too: the peak of the bytes this
// process holds from operator new during the call over those it held before
// (the caller's grid and points excluded), per node of the grid, held to
// kMcgridBytesPerNode.
#include <malloc.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "workers.h"
#include "zelkgrph.h"

namespace {

// The bytes held from operator new now and at most since the last mark.
std::atomic<int64_t> heldNow{0}, heldMost{0};

void* held(void* p) {
  if (!p) throw std::bad_alloc();
  const int64_t now = heldNow += int64_t(malloc_usable_size(p));
  for (int64_t most = heldMost; now > most && !heldMost.compare_exchange_weak(most, now);) {
  }
  return p;
}

void unheld(void* p) {
  if (p) heldNow -= int64_t(malloc_usable_size(p)), std::free(p);
}

// MCGRID's work memory, at most this many bytes per node of its grid.
constexpr double kMcgridBytesPerNode = 12;

struct Gaussian {
  double a, cx, cy, sigma;
};
constexpr Gaussian kField[] = {
    {1.0, 0.30, 0.35, 0.12},
    {-0.7, 0.70, 0.60, 0.15},
    {0.5, 0.50, 0.85, 0.10},
    {0.4, 0.85, 0.20, 0.20},
};

double field(double x, double y) {
  double f = 0;
  for (const Gaussian& g : kField) {
    const double dx = x - g.cx, dy = y - g.cy;
    f += g.a * std::exp(-(dx * dx + dy * dy) / (2 * g.sigma * g.sigma));
  }
  return f;
}

struct Samples {
  std::vector<float> x, y, v;
};

Samples samples(int n, unsigned seed) {
  Samples s;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < n; ++k) {
    const float x = unit(random), y = unit(random);
    s.x.push_back(x), s.y.push_back(y), s.v.push_back(float(field(x, y)));
  }
  return s;
}

struct Size {
  int points, nodes;
  bool every;  // every routine, or MCGRID and its anchors alone
};

// gmt surface -T0 on this benchmark's points, measured once by hand on
// 2027-01-02 on the 15-core AMD EPYC machine the README's figures come from
// (GMT 6.4 from Debian 12, the median of 3 runs of this program's own gmt
// case: `gmt surface points.bin -bi3f -R0/1/0/1 -I<1/(n-1)> -T0 -Ggrid.nc`,
// timed as a process, its grid written out and read back). The 2000 x 2000
// anchor was measured the same way later that day, the machine shared with
// other work (3 runs: 2284-2373 ms).
struct Anchor {
  int nodes;
  double ms, rms;
};
constexpr Anchor kSurfaceT0[] = {
    {500, 266.65, 4.389e-05}, {1000, 616.11, 9.048e-06}, {2000, 2372.12, 3.687e-06}};

// IPGRID of 10^5 points onto 1000 x 1000 nodes on one worker: at most this.
constexpr double kIpgridOneCoreMs = 150;

// Sets the workers for the next case, their threads kept while the count
// stays (made anew, they would be timed).
void useWorkers(int32_t& now, int32_t workers) {
  if (now == workers) return;
  zelk::graph::resetWorkers(workers);
  now = workers;
}

// RMS of the grid (i fastest, from the lower left) against the field;
// nodes without a value are counted apart.
struct Misfit {
  double rms;
  long missing;
};
Misfit misfit(const std::vector<float>& z, int n) {
  double sum = 0;
  long count = 0, missing = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float v = z[size_t(j) * size_t(n) + size_t(i)];
      if (!(v < 9.0e34f)) {
        ++missing;
        continue;
      }
      const double d = v - field(double(i) / (n - 1), double(j) / (n - 1));
      sum += d * d;
      ++count;
    }
  return {std::sqrt(sum / double(std::max(count, 1L))), missing};
}

bool haveGmt() {
  return std::system("command -v gmt >/dev/null 2>&1") == 0;
}

// Runs a GMT module on the points in dir/points.bin and reads its grid.
bool gmt(const std::string& dir, const std::string& module, int n, std::vector<float>& z) {
  char spacing[40];
  std::snprintf(spacing, sizeof spacing, "%.17g", 1.0 / (n - 1));
  const std::string region = std::string(" -R0/1/0/1 -I") + spacing;
  const std::string run = "cd " + dir + " && gmt " + module + " points.bin -bi3f" + region +
                          " -Ggrid.nc --GMT_HISTORY=false 2>gmt.log";
  if (std::system(run.c_str()) != 0) return false;
  const std::string dump = "cd " + dir + " && gmt grd2xyz grid.nc -ZBLf > grid.bin";
  if (std::system(dump.c_str()) != 0) return false;
  FILE* f = std::fopen((dir + "/grid.bin").c_str(), "rb");
  if (!f) return false;
  z.assign(size_t(n) * size_t(n), 0);
  const size_t got = std::fread(z.data(), sizeof(float), z.size(), f);
  std::fclose(f);
  for (float& v : z)
    if (std::isnan(v)) v = 1.0e35f;
  return got == z.size();
}

// One size's points, its work arrays and, per case, the grid it made.
struct Sized {
  Sized(const Size& size, bool anchors, const std::string& dir)
      : size(size),
        s(samples(size.points, 20261221u)),
        dir(dir + "/" + std::to_string(size.nodes)) {
    const int n = size.nodes, npts = size.points;
    next.resize(size_t(npts)), list.resize(size_t(npts)), vw.resize(size_t(npts));
    zw.resize(size_t(n) * size_t(n));
    if (!anchors || mkdir(this->dir.c_str(), 0700) != 0) return;
    FILE* f = std::fopen((this->dir + "/points.bin").c_str(), "wb");
    if (!f) return;
    for (int k = 0; k < npts; ++k) {
      const float row[3] = {s.x[size_t(k)], s.y[size_t(k)], s.v[size_t(k)]};
      std::fwrite(row, sizeof(float), 3, f);
    }
    std::fclose(f);
  }
  bool ipgrid(std::vector<float>& z) {
    const int n = size.nodes;
    z.assign(size_t(n) * size_t(n), 0);
    int32_t ierr = -1;
    IPGRID(z.data(), n, n, n, n, 0, 0, 1, 1, s.x.data(), s.y.data(), s.v.data(), size.points, 2, 12,
           zw.data(), next.data(), list.data(), &ierr);
    return ierr == 0;
  }
  bool mcgrid(float tens, float tol, std::vector<float>& z) {
    const int n = size.nodes;
    z.assign(size_t(n) * size_t(n), 0);
    const int64_t before = heldNow;
    heldMost = before;
    MCGRID(z.data(), n, n, n, n, 0, 0, 1, 1, s.x.data(), s.y.data(), s.v.data(), size.points, tens,
           tol);
    mcgridBytesPerNode = double(heldMost - before) / (double(n) * n);
    return true;
  }
  double mcgridBytesPerNode = 0;
  // IPGRID's grid (power 2, NRING 12) the plain way: each point adds its
  // weights into the nodes whose square of 23 x 23 nodes holds it.
  bool scatter(std::vector<float>& z) {
    const int n = size.nodes, ring = 11;
    const double d = 1.0 / (n - 1);
    const size_t nodes = size_t(n) * size_t(n);
    sumVw.assign(nodes, 0), sumW.assign(nodes, 0), sumOn.assign(nodes, 0), on.assign(nodes, 0);
    for (int k = 0; k < size.points; ++k) {
      const double x = s.x[size_t(k)], y = s.y[size_t(k)], v = s.v[size_t(k)];
      const int ci = int(x / d + 0.5), cj = int(y / d + 0.5);
      for (int j = std::max(0, cj - ring); j <= std::min(n - 1, cj + ring); ++j)
        for (int i = std::max(0, ci - ring); i <= std::min(n - 1, ci + ring); ++i) {
          const double dx = x - i * d, dy = y - j * d, w = dx * dx + dy * dy;
          const size_t at = size_t(j) * size_t(n) + size_t(i);
          if (w > 1e-5) {
            sumVw[at] += v / w, sumW[at] += 1 / w;
          } else {
            sumOn[at] += v, on[at] += 1;
          }
        }
    }
    z.resize(nodes);
    for (size_t at = 0; at < nodes; ++at)
      z[at] = on[at] > 0     ? float(sumOn[at] / on[at])
              : sumW[at] > 0 ? float(sumVw[at] / sumW[at])
                             : 1.0e35f;
    return true;
  }
  std::vector<double> sumVw, sumW, sumOn, on;
  bool bspline(float tens, std::vector<float>& z) {
    const int n = size.nodes;
    z.assign(size_t(n) * size_t(n), 0);
    BSPLINE(z.data(), n, n, n, n, 0, 0, 1, 1, s.x.data(), s.y.data(), s.v.data(), size.points, tens,
            n, vw.data(), next.data());
    return true;
  }
  Size size;
  Samples s;
  std::string dir;
  std::vector<int32_t> next, list;
  std::vector<float> zw, vw;
};

// (ours, anchor, RMS allowed as a multiple of the anchor's)
struct Pair {
  const char* ours;
  const char* anchor;
  double rmsFactor;
};
// A factor of 0: the misfit is shown, not held. BSPLINE stops at its fixed
// iteration count and tolerance before it converges, so its misfit grows with
// the grid; MCGRID is the converged routine held to the anchor.
constexpr Pair kPairs[] = {
    {"IPGRID p2 nring12", "gmt nearneighbor r11", 1.0},
    {"MCGRID tens1000 tol1e-4", "gmt surface T0 (anchor)", 2.0},
    {"BSPLINE tens0", "gmt surface T0", 0},
    {"BSPLINE tens1000", "gmt surface T0", 0},
    {"BSPLINE tens3", "gmt surface T0.25", 0},
};

}  // namespace

void* operator new(size_t n) {
  return held(std::malloc(std::max<size_t>(n, 1)));
}
void* operator new[](size_t n) {
  return held(std::malloc(std::max<size_t>(n, 1)));
}
void* operator new(size_t n, std::align_val_t a) {
  const size_t align = size_t(a);
  return held(std::aligned_alloc(align, (std::max<size_t>(n, 1) + align - 1) / align * align));
}
void* operator new[](size_t n, std::align_val_t a) {
  return operator new(n, a);
}
void operator delete(void* p) noexcept {
  unheld(p);
}
void operator delete[](void* p) noexcept {
  unheld(p);
}
void operator delete(void* p, size_t) noexcept {
  unheld(p);
}
void operator delete[](void* p, size_t) noexcept {
  unheld(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  unheld(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  unheld(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  unheld(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  unheld(p);
}

int main(int argc, char** argv) {
  using namespace zelk::bench;
  const bool anchors = haveGmt();
  char pattern[] = "/tmp/gridding_bench.XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string noAnchor = anchors ? "" : "gmt not installed";

  Bench bench{
      .title = "Gridding scattered samples of a known field", .repetitions = 3, .warmUps = 0};
  // Per case, the grid its last run made (kept for its misfit).
  std::deque<std::vector<float>> grids;
  std::deque<Sized> sizes;
  std::map<std::string, const std::vector<float>*> gridOf;
  std::map<std::string, double> anchorRms;  // of the anchors measured once
  int32_t workersNow = -1;
  for (const Size& size :
       {Size{10000, 500, true}, Size{100000, 1000, true}, Size{1000000, 2000, false}}) {
    Sized& at = sizes.emplace_back(size, anchors, dir);
    const int n = size.nodes;
    const std::string prefix = std::to_string(size.points) + " to " + std::to_string(n) + "^2: ";
    char radius[40];
    std::snprintf(radius, sizeof radius, "%.17g", 11.0 / (n - 1));
    // workers 0: as many as ZELK_THREADS allows.
    auto add = [&](const std::string& name, std::function<bool(std::vector<float>&)> make,
                   bool anchor, int32_t workers = 0, std::function<std::string()> more = {}) {
      std::vector<float>& z = grids.emplace_back();
      gridOf[prefix + name] = &z;
      bench.cases.push_back({.name = prefix + name,
                             .prepare = [&workersNow, workers] { useWorkers(workersNow, workers); },
                             .measure = timedUnlessFailed([make, &z] { return make(z); }),
                             .missing = anchor ? noAnchor : "",
                             .note =
                                 [&z, n, more] {
                                   const Misfit fit = misfit(z, n);
                                   char text[64];
                                   std::snprintf(text, sizeof text, "RMS %.3e, %ld nodes missing",
                                                 fit.rms, fit.missing);
                                   return std::string(text) + (more ? more() : std::string());
                                 }});
    };
    auto gmtModule = [&at, n](std::string module) {
      return [&at, n, module](std::vector<float>& z) { return gmt(at.dir, module, n, z); };
    };
    if (size.every) {
      add(
          "IPGRID p2 nring12", [&at](std::vector<float>& z) { return at.ipgrid(z); }, false);
      add(
          "IPGRID p2 nring12, 1 worker", [&at](std::vector<float>& z) { return at.ipgrid(z); },
          false, 1);
      add(
          "inverse-distance scatter", [&at](std::vector<float>& z) { return at.scatter(z); },
          false);
    }
    if (n == 1000) {
      bench.cases.push_back({.name = prefix + "IPGRID on one core, the most allowed",
                             .measure = [] { return kIpgridOneCoreMs; }});
      bench.ratios.push_back({prefix + "IPGRID p2 nring12, 1 worker",
                              prefix + "IPGRID on one core, the most allowed", 1.0});
    }
    add(
        "MCGRID tens1000 tol1e-4",
        [&at](std::vector<float>& z) { return at.mcgrid(1000, 1e-4f, z); }, false, 0,
        [&at] {
          char text[48];
          std::snprintf(text, sizeof text, ", work %.2f bytes a node", at.mcgridBytesPerNode);
          return std::string(text);
        });
    for (const Anchor& a : kSurfaceT0) {
      if (a.nodes != n) continue;
      std::vector<float>& z = grids.emplace_back();
      gridOf[prefix + "gmt surface T0 (anchor)"] = &z;
      const double ms = a.ms, rms = a.rms;
      bench.cases.push_back({.name = prefix + "gmt surface T0 (anchor)",
                             .measure = [ms] { return ms; },
                             .note =
                                 [rms] {
                                   char text[64];
                                   std::snprintf(text, sizeof text, "RMS %.3e, measured once", rms);
                                   return std::string(text);
                                 }});
      anchorRms[prefix + "gmt surface T0 (anchor)"] = rms;
      // Its time and work memory, and in the loop of pairs below its misfit
      // against the anchor's.
      bench.ratios.push_back(
          {prefix + "MCGRID tens1000 tol1e-4", prefix + "gmt surface T0 (anchor)", 0.5, [&at] {
             if (at.mcgridBytesPerNode <= kMcgridBytesPerNode) return std::string();
             return "work memory over " + std::to_string(int(kMcgridBytesPerNode)) +
                    " bytes a node";
           }});
    }
    if (size.every) {
      bench.ratios.push_back({prefix + "IPGRID p2 nring12", prefix + "inverse-distance scatter",
                              kShown, [&gridOf, prefix, n]() -> std::string {
                                // Sums in another order: equal to some units in the last place.
                                const auto& a = *gridOf[prefix + "IPGRID p2 nring12"];
                                const auto& b = *gridOf[prefix + "inverse-distance scatter"];
                                double worst = 0;
                                for (size_t k = 0; k < a.size() && k < b.size(); ++k)
                                  worst = std::max(worst, double(std::abs(a[k] - b[k])));
                                if (a.size() != b.size() || worst > 1e-5)
                                  return "grids differ by " + std::to_string(worst);
                                return {};
                              }});
      add("gmt nearneighbor r11", gmtModule(std::string("nearneighbor -N1 -S") + radius), true);
      for (float tens : {0.0f, 3.0f, 1000.0f}) {
        const std::string name = "BSPLINE tens" + std::to_string(int(tens));
        for (int32_t workers : {0, 1})
          add(
              workers == 1 ? name + ", 1 worker" : name,
              [&at, tens](std::vector<float>& z) { return at.bspline(tens, z); }, false, workers);
        bench.ratios.push_back({prefix + name, prefix + name + ", 1 worker", kShown,
                                [&gridOf, name = prefix + name]() -> std::string {
                                  if (*gridOf[name] != *gridOf[name + ", 1 worker"])
                                    return "the grids differ";
                                  return {};
                                }});
      }
    }
    add("gmt surface T0", gmtModule("surface -T0"), true);
    if (size.every) add("gmt surface T0.25", gmtModule("surface -T0.25"), true);
    for (const Pair& p : kPairs) {
      const std::string ours = prefix + p.ours, anchor = prefix + p.anchor;
      if (!gridOf.count(anchor) || !gridOf.count(ours)) continue;
      const double factor = p.rmsFactor;
      const bool once = anchorRms.count(anchor) > 0;
      bench.ratios.push_back(
          // An anchor measured once holds its time in the row above: here the
          // misfit alone.
          {ours, anchor,
           factor == 0 ? kShown
           : once      ? kUntimed
                       : 1.0,
           [&gridOf, &anchorRms, ours, anchor, factor, n, once]() -> std::string {
             const Misfit a = misfit(*gridOf[ours], n);
             const Misfit b = once ? Misfit{anchorRms.at(anchor), 0} : misfit(*gridOf[anchor], n);
             char text[96];
             std::snprintf(text, sizeof text, "RMS %.3f of the anchor's", a.rms / b.rms);
             if (factor == 0) return text;
             if (a.rms > factor * b.rms)
               return std::string(text) + ", over " + std::to_string(int(factor));
             if (a.missing != 0) return std::to_string(a.missing) + " nodes missing";
             return {};
           }});
    }
  }
  const int status = run(bench, argc, argv);
  if (std::system(("rm -rf " + std::string(dir)).c_str()) != 0)
    std::printf("%s left behind\n", dir);
  return status;
}
