// Contour tracing against contourpy's serial line generator, in one run.
//
//   trace:   CONTOUR of a smooth field, 20 levels, no labels, NSMTH 0 and 4,
//            on 130 x 130, 500 x 500, 2000 x 2000 and 4000 x 4000 nodes,
//            drawing to a plotter that discards the ink, on all workers; at
//            the two largest also on 1 and on 8 workers
//   floor:   one scan of the grid for all 20 levels: each node's rank among
//            the levels, and the crossings of every level counted from the
//            ranks of each edge's ends
//   anchor:  contourpy (Debian python3-contourpy) making the lines of the
//            same grid and levels, timed inside a Python process that the
//            benchmark starts and asks for one timing after each of its own
//            rounds; "anchor missing" when it is not installed
//   labels:  CONTOUR with labels into a plot window with its recording on,
//            against the same without labels
//   filled:  CONTOURF of the same field, 20 levels (21 bands), on 500 x 500
//            and 2000 x 2000 nodes (the latter also on 1 and on 8 workers),
//            its polygons handed to a plotter that discards them, against
//            contourpy's serial filled contours of the 21 bands (the open
//            ones bounded just beyond the values)
// Repetitions alternate the cases; each case reports min/median/max, and
// the ratios are of medians.
#include <sys/wait.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_window.h"
#include "harness.h"
#include "plotter.h"
#include "protocol/windowrecord.h"
#include "state.h"
#include "support/library.h"
#include "surface/qt/painter_surface.h"
#include "workers.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace {

// Shared by field, which makes one level for each count, and contour, which sizes its per-level
// arrays by it; the two have to agree because CONTOUR is told kLevels rather than g.levels.size().
constexpr int kLevels = 20;

class NullPlotter final : public zelk::graph::Plotter {
 public:
  void plot(float, float, int32_t) override { ++plots; }
  void where(float& x, float& y, float& f) override { x = y = 0, f = 1; }
  std::string numberText(float v, int32_t d) override {
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", d < 0 ? 0 : int(d), double(v));
    return b;
  }
  void number(float, float, float, float, float, int32_t) override {}
  float textWidth(float h, const char*, int32_t n) override { return 0.6f * h * float(n); }
  void symbol(float, float, float, const char*, float, int32_t) override {}
  void newPen(int32_t) override {}
  void style(float, float, float) override {}
  void fill(const float*, const float*, int32_t n) override { filled += n; }
  void fillColour(int32_t) override {}
  void report(const std::string&) override {}
  long plots = 0, filled = 0;
};

struct Grid {
  int n;
  std::vector<float> z;
  std::vector<float> levels;
};

// Samples the formula row by row with i fastest, tracking the extremes so that the levels can be
// derived from the data. n must be at least 2, since the node spacing divides by n - 1.
Grid field(int n) {
  Grid g{n, std::vector<float>(size_t(n) * size_t(n)), {}};
  float lo = 1e30f, hi = -1e30f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Both coordinates run from -3 at index 0 to 3 at index n - 1 for every n, so the grid sizes
      // differ in resolution but not in the surface contoured.
      const float x = 6.0f * float(i) / float(n - 1) - 3, y = 6.0f * float(j) / float(n - 1) - 3;
      const float v =
          std::sin(1.3f * x) * std::cos(0.9f * y) + 0.3f * std::sin(x * y) + 0.1f * x * y;
      g.z[size_t(j) * size_t(n) + size_t(i)] = v;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
  // Dividing by kLevels + 1 keeps the levels strictly between the extremes: with lo = 0 and hi =
  // 21 they are 1, 2, up to 20.
  for (int l = 1; l <= kLevels; ++l)
    g.levels.push_back(lo + (hi - lo) * float(l) / float(kLevels + 1));
  return g;
}

void filled(const Grid& g) {
  std::vector<int32_t> rgb(kLevels + 1);
  for (int k = 0; k <= kLevels; ++k) rgb[size_t(k)] = k * 0x0A0A0A;
  CONTOURF(g.z.data(), g.n, g.n, g.n, g.n, 1, 1, 19, 19, g.levels.data(), kLevels, rgb.data());
}

// The one-pass scan: the crossings of all levels, counted.
long oneScan(const Grid& g) {
  const int n = g.n;
  const std::vector<float>& c = g.levels;
  const size_t width = size_t(n);
  std::vector<uint8_t> below(width), row(width);
  long crossings = 0;
  for (int j = 0; j < n; ++j) {
    const float* z = &g.z[size_t(j) * size_t(n)];
    uint8_t r = 0;
    for (int i = 0; i < n; ++i) {
      while (r > 0 && z[i] < c[r - 1]) --r;
      while (r < kLevels && z[i] >= c[r]) ++r;
      row[size_t(i)] = r;
    }
    for (int i = 0; i < n; ++i) {
      if (i + 1 < n) crossings += std::abs(int(row[size_t(i)]) - int(row[size_t(i) + 1]));
      if (j > 0) crossings += std::abs(int(row[size_t(i)]) - int(below[size_t(i)]));
    }
    std::swap(row, below);
  }
  return crossings;
}

void contour(const Grid& g, int32_t smoothing, bool labels) {
  std::vector<int32_t> ndec(kLevels, labels ? 1 : -2), pens(kLevels, 101);
  CONTOUR(g.z.data(), g.n, g.n, g.n, g.n, 1, 1, 19, 19, g.levels.data(), ndec.data(), pens.data(),
          kLevels, 0.25f, smoothing);
}

// A Python process answering "load <grid file> <n> <level file>" and "run"
// with the milliseconds contourpy took for all levels.
class Anchor {
 public:
  Anchor() {
    if (std::system("/usr/bin/python3 -c 'import contourpy, numpy' 2>/dev/null") != 0) return;
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl("/usr/bin/python3", "python3", "-c", kScript, nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Anchor() {
    if (!to_) return;
    std::fclose(to_);
    std::fclose(from_);
    waitpid(pid_, nullptr, 0);
  }
  bool present() const { return to_ != nullptr; }
  void load(const Grid& g) {
    const std::string zf = "/tmp/zelk_contour_bench_z.f32", lf = "/tmp/zelk_contour_bench_l.f32";
    FILE* f = std::fopen(zf.c_str(), "wb");
    std::fwrite(g.z.data(), sizeof(float), g.z.size(), f);
    std::fclose(f);
    f = std::fopen(lf.c_str(), "wb");
    std::fwrite(g.levels.data(), sizeof(float), g.levels.size(), f);
    std::fclose(f);
    std::fprintf(to_, "load %s %d %s\n", zf.c_str(), g.n, lf.c_str());
    std::fflush(to_);
    answer();
  }
  double run(bool bands = false) {
    std::fprintf(to_, bands ? "bands\n" : "run\n");
    std::fflush(to_);
    return answer();
  }

 private:
  // Blocks until the child prints a line; -1 means it closed its output without answering.
  double answer() {
    char line[128] = {};
    if (!std::fgets(line, sizeof line, from_)) return -1;
    return std::atof(line);
  }
  // The clock runs inside Python around building the generator and tracing the levels, leaving out
  // pipe traffic and file reading. The prints flush because output to a pipe is otherwise held
  // back, and both processes would wait on each other.
  static constexpr const char* kScript = R"(
import sys, time, numpy, contourpy
z = levels = x = y = None
for line in sys.stdin:
    w = line.split()
    if w[0] == 'load':
        n = int(w[2])
        z = numpy.fromfile(w[1], dtype=numpy.float32).reshape(n, n).astype(numpy.float64)
        levels = numpy.fromfile(w[3], dtype=numpy.float32).astype(numpy.float64)
        x, y = numpy.meshgrid(numpy.linspace(1, 19, n), numpy.linspace(1, 19, n))
        print(0, flush=True)
    elif w[0] == 'run':
        t0 = time.perf_counter()
        g = contourpy.contour_generator(x, y, z, name='serial')
        for level in levels:
            g.lines(level)
        print((time.perf_counter() - t0) * 1000, flush=True)
    else:
        t0 = time.perf_counter()
        g = contourpy.contour_generator(x, y, z, name='serial')
        bounds = [z.min() - 1] + list(levels) + [z.max() + 1]
        for lo, hi in zip(bounds[:-1], bounds[1:]):
            g.filled(lo, hi)
        print((time.perf_counter() - t0) * 1000, flush=True)
)";
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  using namespace zelk::bench;
  NullPlotter sink;
  Anchor anchor;
  const std::string noAnchor = anchor.present() ? "" : "python3-contourpy not installed";
  zelk::bench::Window w;  // the labels' window, recording
  WMARKTOCLEAR(0);

  Bench bench{.title = "CONTOUR, 20 levels, against contourpy's serial lines",
              .repetitions = 7,
              .warmUps = 0};
  std::vector<Grid> grids;
  for (int n : {130, 500, 2000, 4000}) grids.push_back(field(n));
  const Grid* loaded = nullptr;
  std::vector<long> scanned(grids.size(), 0);
  for (const Grid& g : grids) {
    const std::string size = std::to_string(g.n) + "^2: ";
    // workers 0: as many as ZELK_THREADS allows.
    auto traced = [&, size](int32_t smoothing, int32_t workers) {
      const std::string on = workers == 0 ? "" : workers == 1 ? ", 1 worker" : ", 8 workers";
      return Case{.name = size + "CONTOUR NSMTH " + std::to_string(smoothing) + on,
                  .prepare =
                      [&, workers] {
                        zelk::graph::resetWorkers(workers);
                        zelk::graph::library().reset();
                        zelk::graph::setPlotter(&sink);
                      },
                  .run = [at = &g, smoothing] { contour(*at, smoothing, false); }};
    };
    const bool large = g.n >= 2000;
    for (int32_t smoothing : {0, 4})
      for (int32_t workers : {0, 1, 8})
        if (workers == 0 || large) bench.cases.push_back(traced(smoothing, workers));
    if (large) {
      bench.cases.push_back(
          {.name = size + "one scan for all levels",
           .run = [&, at = &g] { scanned[size_t(at - grids.data())] = oneScan(*at); },
           .note =
               [&, at = &g] {
                 return std::to_string(scanned[size_t(at - grids.data())]) + " crossings";
               }});
      for (const char* smoothing : {"0", "4"}) {
        const std::string traced = size + "CONTOUR NSMTH " + smoothing;
        bench.ratios.push_back({traced + ", 1 worker", size + "contourpy serial", 0.1});
        bench.ratios.push_back({traced + ", 8 workers", size + "contourpy serial", 0.05});
        bench.ratios.push_back({traced + ", 1 worker", size + "one scan for all levels", kShown});
      }
    }
    bench.cases.push_back({.name = size + "contourpy serial",
                           .prepare =
                               [&anchor, &loaded, at = &g] {
                                 if (loaded != at) anchor.load(*at);
                                 loaded = at;
                               },
                           .measure = [&] { return anchor.run(); },
                           .missing = noAnchor});
    for (const char* smoothing : {"0", "4"})
      bench.ratios.push_back({size + "CONTOUR NSMTH " + smoothing, size + "contourpy serial", 1.0});
    if (g.n < 500 || g.n > 2000) continue;
    for (int32_t workers : {0, 1, 8}) {
      if (workers != 0 && !large) continue;
      const std::string on = workers == 0 ? "" : workers == 1 ? ", 1 worker" : ", 8 workers";
      bench.cases.push_back({.name = size + "CONTOURF" + on,
                             .prepare =
                                 [&, workers] {
                                   zelk::graph::resetWorkers(workers);
                                   zelk::graph::library().reset();
                                   zelk::graph::setPlotter(&sink);
                                 },
                             .run = [at = &g] { filled(*at); }});
      if (workers != 0)
        bench.ratios.push_back({size + "CONTOURF" + on, size + "contourpy serial filled", kShown});
    }
    bench.cases.push_back({.name = size + "contourpy serial filled",
                           .prepare =
                               [&anchor, &loaded, at = &g] {
                                 if (loaded != at) anchor.load(*at);
                                 loaded = at;
                               },
                           .measure = [&] { return anchor.run(true); },
                           .missing = noAnchor});
    bench.ratios.push_back({size + "CONTOURF", size + "contourpy serial filled", 1.5});
  }

  // Labels into a real window with its recording on.
  long recorded = 0;
  auto labelled = [&](bool labels) {
    return Case{
        .name = labels ? "130^2 NSMTH 4 into a window, labels" : "130^2 NSMTH 4 into a window",
        .prepare =
            [&] {
              zelk::graph::resetWorkers();
              zelk::graph::setPlotter(nullptr);
              zelk::graph::library().reset();
              w.rewind();
            },
        .run =
            [&, labels] {
              contour(grids[0], 4, labels);
              if (labels) recorded = long(w.r->recordEnd);
            }};
  };
  bench.cases.push_back(labelled(false));
  bench.cases.push_back(labelled(true));
  bench.cases.back().note = [&] { return std::to_string(recorded) + " bytes recorded"; };
  bench.ratios.push_back(
      {"130^2 NSMTH 4 into a window, labels", "130^2 NSMTH 4 into a window", kShown});
  bench.report = [&] {
    std::printf("(%ld points and %ld polygon points discarded)\n", sink.plots, sink.filled);
  };
  return run(bench, argc, argv);
}
