// Gridding scattered samples of a smooth field: time and misfit.
//
// The field is a sum of four Gaussians on the unit square; n points at
// random places (fixed seed) carry its values. Each size (10^4 points to
// 500 x 500 nodes, 10^5 points to 1000 x 1000) is gridded by
//   IPGRID   power 2, NRING 12 (a square reaching 11 node spacings),
//   BSPLINE  TENS 0 (membrane), 3 and 1000 (stiffer),
// and, as anchors when GMT is installed, in the same run:
//   gmt nearneighbor  search radius 11 node spacings, one sector,
//   gmt surface       tension 0 and 0.25.
// Cases alternate round by round; each reports min/median/max wall time
// and the RMS misfit at the nodes against the field itself. GMT is timed
// as a process reading the points in binary and writing its grid.
//
//   gridding_bench [rounds]       (default 3)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "zelkgrph.h"

namespace {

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
};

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

struct Case {
  std::string name;
  std::function<bool(std::vector<float>&)> run;  // false: could not run
  std::vector<double> seconds;
  Misfit fit{0, 0};
  bool ran = false;
};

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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool report(const Size& size, std::vector<Case>& cases, bool anchors) {
  std::printf("\n%d points to %d x %d nodes\n", size.points, size.nodes, size.nodes);
  std::printf("  %-26s %9s %9s %9s %11s %8s\n", "case", "min s", "median s", "max s", "RMS",
              "missing");
  for (const Case& c : cases) {
    if (!c.ran) {
      std::printf("  %-26s anchor missing\n", c.name.c_str());
      continue;
    }
    const auto [lo, hi] = std::minmax_element(c.seconds.begin(), c.seconds.end());
    std::printf("  %-26s %9.3f %9.3f %9.3f %11.3e %8ld\n", c.name.c_str(), *lo, median(c.seconds),
                *hi, c.fit.rms, c.fit.missing);
  }
  auto find = [&](const char* name) -> const Case* {
    for (const Case& c : cases)
      if (c.name == name && c.ran) return &c;
    return nullptr;
  };
  // (ours, anchor, RMS allowed as a multiple of the anchor's)
  struct Pair {
    const char* ours;
    const char* anchor;
    double rmsFactor;
  } pairs[] = {
      {"IPGRID p2 nring12", "gmt nearneighbor r11", 1.0},
      {"BSPLINE tens0", "gmt surface T0", 2.0},
      {"BSPLINE tens1000", "gmt surface T0", 2.0},
      {"BSPLINE tens3", "gmt surface T0.25", 2.0},
  };
  bool met = true;
  for (const Pair& p : pairs) {
    const Case* a = find(p.ours);
    const Case* b = find(p.anchor);
    if (!a) continue;
    if (!b) {
      std::printf("  %s against %s: anchor missing\n", p.ours, p.anchor);
      continue;
    }
    const double t = median(a->seconds) / median(b->seconds), r = a->fit.rms / b->fit.rms;
    const bool ok = t < 1 && r <= p.rmsFactor && a->fit.missing == 0;
    std::printf("  %-18s / %-20s time %6.3f  RMS %7.3f (target: time < 1, RMS <= %.0f)  %s\n",
                p.ours, p.anchor, t, r, p.rmsFactor, ok ? "met" : "missed");
    met = met && ok;
  }
  (void)anchors;
  return met;
}

bool runSize(const Size& size, int rounds, bool anchors, const std::string& dir) {
  const Samples s = samples(size.points, 20261221u);
  const int n = size.nodes, npts = size.points;
  if (anchors) {
    FILE* f = std::fopen((dir + "/points.bin").c_str(), "wb");
    for (int k = 0; k < npts; ++k) {
      const float row[3] = {s.x[size_t(k)], s.y[size_t(k)], s.v[size_t(k)]};
      std::fwrite(row, sizeof(float), 3, f);
    }
    std::fclose(f);
  }
  std::vector<int32_t> next(static_cast<size_t>(npts)), list(static_cast<size_t>(npts));
  std::vector<float> zw(static_cast<size_t>(n) * n), vw(static_cast<size_t>(npts));
  auto ipgrid = [&](std::vector<float>& z) {
    z.assign(size_t(n) * size_t(n), 0);
    int32_t ierr = -1;
    IPGRID(z.data(), n, n, n, n, 0, 0, 1, 1, s.x.data(), s.y.data(), s.v.data(), npts, 2, 12,
           zw.data(), next.data(), list.data(), &ierr);
    return ierr == 0;
  };
  auto bspline = [&](float tens) {
    return [&, tens](std::vector<float>& z) {
      z.assign(size_t(n) * size_t(n), 0);
      BSPLINE(z.data(), n, n, n, n, 0, 0, 1, 1, s.x.data(), s.y.data(), s.v.data(), npts, tens, n,
              vw.data(), next.data());
      return true;
    };
  };
  char radius[40];
  std::snprintf(radius, sizeof radius, "%.17g", 11.0 / (n - 1));
  auto anchor = [&](std::string module) {
    return [&, module](std::vector<float>& z) { return anchors && gmt(dir, module, n, z); };
  };
  std::vector<Case> cases = {
      {"IPGRID p2 nring12", ipgrid, {}},
      {"gmt nearneighbor r11", anchor(std::string("nearneighbor -N1 -S") + radius), {}},
      {"BSPLINE tens0", bspline(0), {}},
      {"BSPLINE tens3", bspline(3), {}},
      {"BSPLINE tens1000", bspline(1000), {}},
      {"gmt surface T0", anchor("surface -T0"), {}},
      {"gmt surface T0.25", anchor("surface -T0.25"), {}},
  };
  std::vector<float> z;
  for (int round = 0; round < rounds; ++round) {
    for (Case& c : cases) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = c.run(z);
      const double sec =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!ok) continue;
      c.seconds.push_back(sec);
      c.fit = misfit(z, n);
      c.ran = true;
    }
  }
  return report(size, cases, anchors);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const bool anchors = haveGmt();
  char pattern[] = "/tmp/gridding_bench.XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }
  if (!anchors) std::printf("gmt not installed: anchor missing\n");
  bool met = true;
  for (const Size& size : {Size{10000, 500}, Size{100000, 1000}})
    met = runSize(size, rounds, anchors, dir) && met;
  if (std::system(("rm -rf " + std::string(dir)).c_str()) != 0)
    std::printf("%s left behind\n", dir);
  return met ? 0 : 1;
}
