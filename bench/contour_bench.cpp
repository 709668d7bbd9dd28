// Contour tracing against contourpy's serial line generator, in one run.
//
//   trace:   CONTOUR of a smooth field, 20 levels, no labels, NSMTH 0 and 4,
//            on 130 x 130, 500 x 500 and 2000 x 2000 nodes, drawing to a
//            plotter that discards the ink
//   anchor:  contourpy (Debian python3-contourpy) making the lines of the
//            same grid and levels, timed inside a Python process that the
//            benchmark starts and asks for one timing after each of its own
//            rounds; "anchor missing" when it is not installed
//   labels:  CONTOUR with labels into a plot window with its recording on,
//            against the same without labels
// Rounds alternate the cases; each case reports min/median/max, and the
// ratios are of medians.
#include <sys/wait.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_window.h"
#include "interleaved.h"
#include "library.h"
#include "plotter.h"
#include "state.h"
#include "surface/qt/painter_surface.h"
#include "windowrecord.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace {

using Clock = std::chrono::steady_clock;
// Shared by field, which makes one level for each count, and contour, which sizes its per-level
// arrays by it; the two have to agree because CONTOUR is told kLevels rather than g.levels.size().
constexpr int kLevels = 20;

// Stands in for an output device so that the trace cases time the contouring and not the drawing.
// Calls that return something still get a plausible answer; the rest do nothing, except that plot
// counts its calls for the total main prints at the end.
class NullPlotter final : public zelk::graph::Plotter {
 public:
  void plot(float, float, int32_t) override { ++plots; }
  // No position is tracked, so the answer is the origin with factor 1 whatever was plotted before.
  void where(float& x, float& y, float& f) override { x = y = 0, f = 1; }
  std::string numberText(float v, int32_t d) override {
    char b[48];
    // A negative d is taken as no decimals, so 2.7 with d = -1 gives "3"; longer texts are cut to
    // the 47 characters that fit.
    std::snprintf(b, sizeof b, "%.*f", d < 0 ? 0 : int(d), double(v));
    return b;
  }
  void number(float, float, float, float, float, int32_t) override {}
  float textWidth(float h, const char*, int32_t n) override { return 0.6f * h * float(n); }
  void symbol(float, float, float, const char*, float, int32_t) override {}
  void newPen(int32_t) override {}
  void style(float, float, float) override {}
  long plots = 0;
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

double contour(const Grid& g, int32_t smoothing, bool labels) {
  // Allocated before the clock starts, so only the CONTOUR call is timed.
  std::vector<int32_t> ndec(kLevels, labels ? 1 : -2), pens(kLevels, 101);
  const auto t0 = Clock::now();
  // The 1 to 19 extent matches the linspace calls in kScript.
  CONTOUR(g.z.data(), g.n, g.n, g.n, g.n, 1, 1, 19, 19, g.levels.data(), ndec.data(), pens.data(),
          kLevels, 0.25f, smoothing);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A Python process answering "load <grid file> <n> <level file>" and "run"
// with the milliseconds contourpy took for all levels.
class Anchor {
 public:
  Anchor() {
    // Returning here leaves to_ null, which is what present() tests; load and run may be called
    // only when it is true.
    if (std::system("/usr/bin/python3 -c 'import contourpy, numpy' 2>/dev/null") != 0) return;
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // The child must not keep the write end of its own input, or it would never see end of file
      // and the destructor's waitpid would not return.
      close(in[1]);
      close(out[0]);
      execl("/usr/bin/python3", "python3", "-c", kScript, nullptr);
      // Leaves without running the exit handlers or flushing the stdio buffers inherited from the
      // parent.
      _exit(127);
    }
    // With the parent's copy of out[1] closed, fgets in answer() meets end of file if the child
    // dies instead of blocking.
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Anchor() {
    if (!to_) return;
    // Closing the pipe ends the script's loop over stdin, so this has to come before waitpid.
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
    // Waits for the script's 0, so loading is finished before the next round is timed.
    answer();
  }
  double run() {
    std::fprintf(to_, "run\n");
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
    else:
        t0 = time.perf_counter()
        g = contourpy.contour_generator(x, y, z, name='serial')
        for level in levels:
            g.lines(level)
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
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  zelk::graph::resetLibrary();
  NullPlotter sink;
  Anchor anchor;
  bool within = true;
  std::printf(
      "CONTOUR (20 levels, no labels, ink discarded) against contourpy serial lines, "
      "%d rounds\n",
      rounds);
  for (int n : {130, 500, 2000}) {
    const Grid g = field(n);
    if (anchor.present()) anchor.load(g);
    zelk::bench::Stats plain, smooth, anchorMs;
    for (int r = 0; r < rounds; ++r) {
      zelk::graph::setPlotter(&sink);
      plain.ms.push_back(contour(g, 0, false));
      smooth.ms.push_back(contour(g, 4, false));
      zelk::graph::setPlotter(nullptr);
      if (anchor.present()) anchorMs.ms.push_back(anchor.run());
    }
    std::printf("%d x %d nodes\n", n, n);
    zelk::bench::printStats("CONTOUR NSMTH 0", plain);
    zelk::bench::printStats("CONTOUR NSMTH 4", smooth);
    if (anchor.present()) {
      zelk::bench::printStats("contourpy serial", anchorMs);
      const double r0 = plain.median() / anchorMs.median(),
                   r4 = smooth.median() / anchorMs.median();
      std::printf("  ratio NSMTH 0 / contourpy %6.2f, NSMTH 4 / contourpy %6.2f (target <= 1)%s\n",
                  r0, r4, r0 <= 1 && r4 <= 1 ? "" : "  OVER");
      // Only sizes with an anchor can clear this, so without contourpy the exit status is 0.
      within &= r0 <= 1 && r4 <= 1;
    } else {
      std::printf("  contourpy: anchor missing\n");
    }
  }

  // Labels into a real window with its recording on.
  {
    const Grid g = field(130);
    zelk::bench::Window w;
    WMARKTOCLEAR(0);
    zelk::graph::resetLibrary();
    zelk::bench::Stats with, without;
    long recorded = 0;
    for (int r = 0; r < rounds; ++r) {
      // Each run starts from an empty recording, so its length does not grow from round to round
      // and recorded holds the size of one labelled run.
      w.rewind();
      without.ms.push_back(contour(g, 4, false));
      w.rewind();
      with.ms.push_back(contour(g, 4, true));
      recorded = long(w.r->recordEnd);
    }
    std::printf(
        "CONTOUR 130 x 130, NSMTH 4, into a window with recording on (%ld bytes "
        "recorded with labels)\n",
        recorded);
    zelk::bench::printStats("without labels", without);
    zelk::bench::printStats("with labels", with);
    std::printf("  ratio with / without labels %6.2f\n", with.median() / without.median());
  }
  std::printf("(%ld points discarded)\n", sink.plots);
  return within ? 0 : 1;
}
