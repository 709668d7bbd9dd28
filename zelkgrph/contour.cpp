// Drawing contour lines: smoothing, labels, tiles.
//
// Smoothing: a segment P2..P3 of length L and direction th, with the
// tangents tb and ta of half the turn to the segment before and after
// (each brought into [-pi/2, pi/2] and clamped to [-pi/4, pi/4]), becomes
// the cubic w(u) = (u^2 - 1)(B u + A), u in [-1, 1], A = (ta - tb)/4,
// B = (ta + tb)/4, across the chord: point = Q + L/2 (u cos th - w sin th,
// w cos th + u sin th), Q the chord's middle. It passes through both ends
// with slopes tb and ta relative to the chord.
//
// Labels: along each line a label distance runs from 100 label-spacing
// units less 40 % of the line's length; a label goes where the distance
// has passed the spacing, more than two label lengths W remain to the
// line's end, the line is nearly straight over the label (chord/arc >=
// 0.95) and the previous level lies at least 0.9 label heights away
// (level step over the grid's gradient). The value is written centred on
// the line in a gap of length W, turned to read upright.
//
// CONTOURD cuts the grid into tiles of at most 57 x 57 refined nodes,
// doubles each one to four times and contours it alone.
#include "contour.h"
#include "boundary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "calls.h"
#include "contour_crossings.h"
#include "drawing.h"
#include "refine.h"
#include "view3d.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kPi = 3.1415925f, kHalfPi = 1.5707963f, kQuarterPi = 0.7853981f;
constexpr float kMinSegment = 0.001f;
constexpr float kSpacing = 100.0f;
constexpr int32_t kTileNodes = 57;
// Pieces per segment beyond this cannot be told apart on any page.
constexpr int32_t kMaxPieces = 1000;

// The tangent of half the turn from direction theta to direction a.
float halfTurnTangent(float a, float theta) {
  float half = (a - theta) / 2;
  if (half > kHalfPi) half -= kPi;
  if (half < -kHalfPi) half += kPi;
  half = std::clamp(half, -kQuarterPi, kQuarterPi);
  return std::tan(half);
}

float turnTangent(Point a, Point b, float theta) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  if (std::hypot(dx, dy) < kMinSegment) return 0;
  return halfTurnTangent(std::atan2(dy, dx), theta);
}

// The m points of the smoothed segment p2..p3 of the given length and
// direction, with the tangents before and after it (the neighbours' turns).
void smoothPieces(Point p2, Point p3, float length, float theta, float before, float after,
                  bool shortAfter, bool shortBefore, int32_t m, std::vector<Point>& out) {
  const Point mid{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  if (shortAfter) after = -0.5f * before;
  if (shortBefore) before = -0.5f * after;
  const float A = (after - before) / 4, B = (after + before) / 4;
  const float c = std::cos(theta), s = std::sin(theta), half = length / 2;
  for (int32_t q = 1; q <= m; ++q) {
    const float u = -1 + 2 * float(q - 1) / float(m - 1);
    const float w = (u * u - 1) * (B * u + A);
    out.push_back({mid.x + half * (u * c - w * s), mid.y + half * (w * c + u * s)});
  }
}

// What one level's lines are drawn with.
struct LevelLook {
  int32_t level = 0;  // from 0
  float value = 0, labelHeight = 0, halfHeight = 0, spacing = 0, gap = 0, textHeight = 0;
  float height = 0;  // the 3-D height its labels are projected at
  int32_t pen = 0;
};

// The look of level l: its label's gap asks the plotter for a width.
LevelLook lookOf(const LevelTable& levels, int32_t l, float height) {
  const Library& lib = library();
  LevelLook k;
  k.level = l;
  k.value = levels.values[l];
  k.pen = levels.pens[l];
  const bool flat = lib.state.mode3d == 0;
  const float f = lib.state.scale3dY;
  k.labelHeight = flat ? height : height * f;
  k.spacing = flat ? kSpacing : kSpacing * f;
  k.halfHeight = k.labelHeight / 2;
  k.textHeight = height;
  k.height = lib.state.mode3d >= 2 ? k.value : lib.heights.base;
  std::string text = calls::numberText(k.value, levels.decimals[l]);
  text += '*';
  k.gap = 1.3f * calls::textWidth(k.labelHeight, text.data(), int32_t(text.size()));
  return k;
}

// A step of a level's drawing kept to be drawn later: a move (3) or a draw
// (2) to (x, y), or the level's value written at (x, y) turned by angle.
struct Step {
  float x, y, angle;
  int32_t kind;
};
constexpr int32_t kLabelStep = 0;

void writeLabel(const LevelLook& look, const LevelTable& levels, float x, float y, float angle) {
  const int32_t nd = levels.decimals[look.level];
  calls::style(1);
  calls::number(x, y, look.textHeight, look.value, angle, nd >= 0 ? nd : -1);
  applyPenCode(look.pen);
}

void drawSteps(const LevelLook& look, const LevelTable& levels, const std::vector<Step>& steps) {
  // Flat and without software dashes, a step goes straight to the plotter.
  const bool straight = library().state.mode3d == 0 && look.pen >= 0;
  for (const Step& s : steps)
    if (s.kind == kLabelStep)
      writeLabel(look, levels, s.x, s.y, s.angle);
    else if (straight)
      calls::plot(s.x, s.y, s.kind);
    else
      passThroughPlot(s.x, s.y, s.kind, look.pen);
}

// Thrown by a drawer whose kept steps would pass their budget.
struct OverBudget {};

struct Drawer final : LineSink {
  const GridView& g;
  GridPlacement at;
  const LevelTable& levels;
  LevelLook look;
  int32_t smoothing = 0;
  std::vector<float>& arc;
  std::vector<Point>& curve;
  // Of the line being drawn: the length and direction of segment
  // p[k]..p[k + 1], k = 1..n, each found once.
  std::vector<float>& length;
  std::vector<float>& direction;
  // The tangent at joint p[keptJoint] as the segment before it saw it.
  int32_t keptJoint = -1;
  float keptTangent = 0;
  bool straight = false;  // flat and undashed: points go straight to the plotter
  // Where the steps are kept instead of drawn, and the count of steps kept
  // by all drawers, held to `most`.
  std::vector<Step>* steps = nullptr;
  std::atomic<int64_t>* kept = nullptr;
  int64_t most = 0, counted = 0;
  static constexpr size_t kCountEvery = 4096;

  Drawer(const GridView& grid, GridPlacement place, const LevelTable& table,
         std::vector<float>& arcs, std::vector<Point>& pieces, std::vector<float>& lengths,
         std::vector<float>& directions)
      : g(grid),
        at(place),
        levels(table),
        arc(arcs),
        curve(pieces),
        length(lengths),
        direction(directions) {}

  void keep(const Step& s) {
    steps->push_back(s);
    if (steps->size() % kCountEvery) return;
    counted += int64_t(kCountEvery);
    if (kept->fetch_add(int64_t(kCountEvery)) + int64_t(kCountEvery) > most) throw OverBudget{};
  }
  void plot(Point p, int32_t up) {
    if (steps)
      keep({p.x, p.y, 0, up});
    else if (straight)
      calls::plot(p.x, p.y, up);
    else
      passThroughPlot(p.x, p.y, up, look.pen);
  }

  // Room between this level's lines and the previous level's near P.
  bool roomAt(Point p) const {
    if (look.level == 0) return true;
    const float dc = std::fabs(levels.values[look.level] - levels.values[look.level - 1]);
    auto cell = [](float v, int32_t n) {
      const float f = v + 1.01f;
      return f >= 1 && f < float(n) ? std::min(int32_t(f), n - 1) : (f >= float(n) ? n - 1 : 1);
    };
    const int32_t i = cell((p.x - at.xmin) / at.dx, g.nx), j = cell((p.y - at.ymin) / at.dy, g.ny);
    const float z = g.at(i, j), zx = g.at(i + 1, j), zy = g.at(i, j + 1);
    if (isMissing(z) || isMissing(zx) || isMissing(zy)) return false;
    const float gx = (zx - z) / at.dx, gy = (zy - z) / at.dy;
    const float grad = std::sqrt(gx * gx + gy * gy);
    return grad == 0 || dc / grad >= 0.9f * look.labelHeight;
  }

  // The label at P(k) whose gap ends at the chord to P(m).
  void label(const Point* p, int32_t k, int32_t m) {
    const float gap = look.gap, halfHeight = look.halfHeight;
    Point q = p[m];
    for (int32_t s = 1; s <= 5; ++s) {
      const Point t{p[m - 1].x + 0.2f * float(s) * (p[m].x - p[m - 1].x),
                    p[m - 1].y + 0.2f * float(s) * (p[m].y - p[m - 1].y)};
      if (std::hypot(t.x - p[k].x, t.y - p[k].y) > gap) {
        q = t;
        break;
      }
    }
    const float dx = q.x - p[k].x, dy = q.y - p[k].y, r = std::hypot(dx, dy);
    const Point end{p[k].x + gap * dx / r, p[k].y + gap * dy / r};
    // The line's direction as it appears: on the page, projected in 3-D.
    const bool threeD = library().state.mode3d != 0;
    float angle = std::atan2(dy, dx) / 0.017453292f;
    if (threeD) {
      const Point a = project(p[k].x, p[k].y, look.height), b = project(q.x, q.y, look.height);
      angle = std::atan2(b.y - a.y, b.x - a.x) / 0.017453292f;
    }
    if (angle < 0) angle += 360;
    const float ox = halfHeight * (dx + dy) / r, oy = halfHeight * (dy - dx) / r;
    Point start;
    if ((angle >= 270 && angle <= 360) || (angle >= 0 && angle < 90)) {
      start = {p[k].x + ox, p[k].y + oy};
    } else {
      angle -= 180;
      start = {end.x - ox, end.y - oy};
    }
    // In 3-D the text starts where its anchor is projected.
    const Point page = threeD ? project(start.x, start.y, look.height) : start;
    if (steps)
      keep({page.x, page.y, angle, kLabelStep});
    else
      writeLabel(look, levels, page.x, page.y, angle);
    plot(end, 3);
    plot(p[m], 2);
  }

  // smoothSegment(p[k - 1], p[k], p[k + 1], p[k + 2], m) into curve, from
  // the line's lengths and directions.
  void smoothed(const Point* p, int32_t k, int32_t m) {
    curve.clear();
    const size_t at = size_t(k);
    if (m <= 2 || length[at] < kMinSegment) {
      curve.push_back(p[k]);
      curve.push_back(p[k + 1]);
      return;
    }
    const float theta = direction[at];
    const bool shortBefore = length[at - 1] < kMinSegment,
               shortAfter = length[at + 1] < kMinSegment;
    float before = 0, after = 0;
    if (!shortBefore)
      before = keptJoint == k ? -keptTangent : halfTurnTangent(direction[at - 1], theta);
    keptJoint = -1;
    if (!shortAfter) {
      after = halfTurnTangent(direction[at + 1], theta);
      // Seen from the next segment the half turn is negated, and tan(-x) is
      // -tan(x) to the bit; not where it wraps, nor at 0 (its sign).
      const float half = (direction[at + 1] - theta) / 2;
      if (half != 0 && std::fabs(half) <= kHalfPi) keptJoint = k + 1, keptTangent = after;
    }
    smoothPieces(p[k], p[k + 1], length[at], theta, before, after, shortAfter, shortBefore, m,
                 curve);
  }

  void line(const TracedLine& l) override {
    const int32_t n = l.n;
    if (n <= 2) return;
    const Point* p = l.p;
    const int32_t m = smoothing + 1;
    keptJoint = -1;
    straight = library().state.mode3d == 0 && look.pen >= 0;
    arc.resize(size_t(n) + 1);
    length.resize(size_t(n) + 1);
    for (int32_t k = 1; k <= n; ++k)
      length[size_t(k)] = std::hypot(p[k + 1].x - p[k].x, p[k + 1].y - p[k].y);
    if (m > 2) {
      direction.resize(size_t(n) + 1);
      for (int32_t k = 1; k <= n; ++k)
        direction[size_t(k)] = std::atan2(p[k + 1].y - p[k].y, p[k + 1].x - p[k].x);
    }
    arc[2] = 0;
    for (int32_t k = 3; k <= n; ++k) arc[size_t(k)] = arc[size_t(k - 1)] + length[size_t(k - 1)];
    const float total = arc[size_t(n)];
    const float spacing = look.spacing, gap = look.gap;
    float d = spacing - 0.4f * total;
    // Without a label length there is no gap to write a label in.
    const bool labels = levels.decimals[look.level] >= -1 && gap > 0 && std::isfinite(gap);
    plot(p[2], 3);
    for (int32_t k = 2; k < n;) {
      if (labels) {
        d += arc[size_t(k)] - arc[size_t(std::max(k - 1, 2))];
        if (d >= spacing && total - arc[size_t(k)] > 2 * gap && roomAt(p[k])) {
          int32_t m = k + 1;
          while (m <= n && std::hypot(p[m].x - p[k].x, p[m].y - p[k].y) < gap) ++m;
          if (m <= n) {
            const float chord = std::hypot(p[m].x - p[k].x, p[m].y - p[k].y);
            const float along = arc[size_t(m)] - arc[size_t(k)];
            if (chord / along >= 0.95f) {
              d = 0;
              label(p, k, m);
              k = m;
              continue;
            }
          }
        }
      }
      smoothed(p, k, m);
      for (size_t q = 1; q < curve.size(); ++q) plot(curve[q], 2);
      ++k;
    }
  }
};

// A tracer and drawing storage, one for each worker, reused by every call:
// what a 600-point line and 10 smoothing pieces need is there from the start.
struct Hand {
  ContourTracer tracer;
  std::vector<float> arc, length, direction;
  std::vector<Point> curve;
  Hand() {
    arc.reserve(600);
    length.reserve(600);
    direction.reserve(600);
    curve.reserve(12);
  }
  Drawer drawer(const GridView& g, const GridPlacement& at, const LevelTable& levels) {
    return Drawer(g, at, levels, arc, curve, length, direction);
  }
};
struct ContourWork {
  std::vector<std::unique_ptr<Hand>> hands;
  LevelCrossings crossings;
  ContourWork() { hands.push_back(std::make_unique<Hand>()); }
  Hand& hand(size_t w) {
    while (hands.size() <= w) hands.push_back(std::make_unique<Hand>());
    return *hands[w];
  }
};
ContourWork& work() {
  static ContourWork w;
  return w;
}

// Grids from this many nodes are shared out among the workers.
constexpr int64_t kSharedNodes = 160 * 160;
// Steps kept for levels not yet drawn, at most: 64 MB. A level that would
// pass it is traced again where it is drawn.
constexpr int64_t kMostKeptSteps = int64_t(1) << 22;
int64_t mostKeptSteps = kMostKeptSteps;

// One level a worker traced, waiting to be drawn.
struct Slot {
  std::vector<Step> steps;
  int64_t counted = 0;  // its steps counted against the budget
  enum State { Waiting, Kept, Dropped } state = Waiting;
};

// The levels traced on the workers, each into steps kept in its slot, and
// drawn in order on the caller's thread (worker 0) as they come in; at most
// twice as many levels as workers are under way or waiting at once.
void drawShared(const GridView& g, const GridPlacement& at, const LevelTable& levels,
                const std::vector<LevelLook>& looks, float eps, int32_t smoothing) {
  ContourWork& w = work();
  const int32_t count = int32_t(looks.size());
  std::vector<Slot> slots(looks.size());
  std::atomic<int64_t> kept{0};
  std::mutex mutex;
  std::condition_variable changed;
  int32_t next = 0, drawn = 0;
  bool failed = false;
  const int32_t most = std::min(workerCount(), count);
  w.hand(size_t(most - 1));  // all hands made before the workers look them up
  Library& lib = library();

  auto traceKept = [&](Hand& hand, int32_t k) {
    Drawer draw = hand.drawer(g, at, levels);
    draw.smoothing = smoothing;
    draw.look = looks[size_t(k)];
    Slot& slot = slots[size_t(k)];
    draw.steps = &slot.steps;
    draw.kept = &kept;
    draw.most = mostKeptSteps;
    try {
      hand.tracer.traceLevel(draw.look.value, eps, w.crossings, draw.look.level, draw);
      slot.state = Slot::Kept;
    } catch (const OverBudget&) {
      std::vector<Step>().swap(slot.steps);
      slot.state = Slot::Dropped;
    }
    slot.counted = draw.counted;
  };
  auto drawLevel = [&](int32_t k) {
    const LevelLook& look = looks[size_t(k)];
    Slot& slot = slots[size_t(k)];
    applyPenCode(look.pen);
    if (lib.state.mode3d >= 2) lib.heights.current = look.value;
    if (slot.state == Slot::Kept) {
      drawSteps(look, levels, slot.steps);
    } else {
      Hand& hand = w.hand(0);
      Drawer draw = hand.drawer(g, at, levels);
      draw.smoothing = smoothing;
      draw.look = look;
      hand.tracer.traceLevel(look.value, eps, w.crossings, look.level, draw);
    }
    std::vector<Step>().swap(slot.steps);
    kept -= slot.counted;
  };

  runTeam(most, [&](int32_t member, int32_t members, const std::atomic<bool>&) {
    Hand& hand = *w.hands[size_t(member)];
    if (member > 0) hand.tracer.shareGrid(w.hands[0]->tracer);
    std::unique_lock lock(mutex);
    try {
      for (;;) {
        if (failed) return;
        if (member == 0 && drawn < count && slots[size_t(drawn)].state != Slot::Waiting) {
          const int32_t k = drawn;
          lock.unlock();
          drawLevel(k);
          lock.lock();
          ++drawn;
          changed.notify_all();
          continue;
        }
        if (member == 0 && drawn == count) return;
        if (next < count && next < drawn + 2 * members) {
          const int32_t k = next++;
          lock.unlock();
          traceKept(hand, k);
          lock.lock();
          changed.notify_all();
          continue;
        }
        if (member != 0 && next == count) return;
        changed.wait(lock);
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      failed = true;
      changed.notify_all();
      throw;
    }
  });
}

}  // namespace

void setKeptStepBudget(int64_t steps) {
  mostKeptSteps = steps > 0 ? steps : kMostKeptSteps;
}

void smoothSegment(Point p1, Point p2, Point p3, Point p4, int32_t m, std::vector<Point>& out) {
  out.clear();
  const float dx = p3.x - p2.x, dy = p3.y - p2.y, length = std::hypot(dx, dy);
  if (m <= 2 || length < kMinSegment) {
    out.push_back(p2);
    out.push_back(p3);
    return;
  }
  const float theta = std::atan2(dy, dx);
  const float before = turnTangent(p1, p2, theta), after = turnTangent(p3, p4, theta);
  smoothPieces(p2, p3, length, theta, before, after,
               std::hypot(p4.x - p3.x, p4.y - p3.y) < kMinSegment,
               std::hypot(p2.x - p1.x, p2.y - p1.y) < kMinSegment, m, out);
}

void contourGrid(const GridView& g, float xmin, float ymin, float xmax, float ymax,
                 const LevelTable& levels, float height, int32_t smoothing) {
  if (levels.count <= 0 || g.nx < 2 || g.ny < 2) return;
  const GridPlacement at{xmin, ymin, (xmax - xmin) / float(g.nx - 1),
                         (ymax - ymin) / float(g.ny - 1)};
  if (!std::isfinite(at.dx) || !std::isfinite(at.dy) || !std::isfinite(xmin) ||
      !std::isfinite(ymin))
    return;
  ContourWork& w = work();
  ContourTracer& t = w.hand(0).tracer;
  const bool shared = int64_t(g.nx) * g.ny >= kSharedNodes && workerCount() > 1;
  if (shared) rouseWorkers();
  t.setGrid(g, at, shared);
  const float range = 1.1f * (t.zmax() - t.zmin());
  if (!(range > 0) || !std::isfinite(range)) return;
  const float eps = 0.0002f * range;
  Library& lib = library();
  if (lib.state.mode3d >= 1) lib.heights.current = lib.heights.base;

  const int32_t pieces = std::clamp(smoothing, 0, kMaxPieces);
  w.crossings.find(t, levels.values, levels.count, eps, shared);
  if (shared) {
    std::vector<LevelLook> looks;
    for (int32_t l = 0; l < levels.count; ++l) {
      const float c = levels.values[l];
      if (t.zmin() < c && c < t.zmax()) looks.push_back(lookOf(levels, l, height));
    }
    drawShared(g, at, levels, looks, eps, pieces);
  } else {
    Hand& hand = w.hand(0);
    Drawer draw = hand.drawer(g, at, levels);
    draw.smoothing = pieces;
    for (int32_t l = 0; l < levels.count; ++l) {
      const float c = levels.values[l];
      if (!(t.zmin() < c && c < t.zmax())) continue;
      applyPenCode(levels.pens[l]);
      if (lib.state.mode3d >= 2) lib.heights.current = c;
      draw.look = lookOf(levels, l, height);
      t.traceLevel(c, eps, w.crossings, l, draw);
    }
  }
  lib.heights.current = lib.heights.base;
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t CONTOUR(const float* z, int32_t idim, int32_t, int32_t nx, int32_t ny,
                             float xmin, float ymin, float xmax, float ymax, const float* clev,
                             const int32_t* ndec, const int32_t* ipen, int32_t nlev, float hgt,
                             int32_t nsmth) try {
  if (nlev <= 0 || !clev || !ndec || !ipen || !usableGrid(z, idim, nx, ny)) return 0;
  const DashBudget budget(kMaxDashPeriodsPerCall);
  contourGrid({z, idim, nx, ny}, xmin, ymin, xmax, ymax, {clev, ndec, ipen, nlev}, hgt, nsmth);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t CONTOURD(const float* z, int32_t idim, int32_t, int32_t nx, int32_t ny,
                              float xmin, float ymin, float xmax, float ymax, const float* clev,
                              const int32_t* ndec, const int32_t* ipen, int32_t nlev, float hgt,
                              int32_t ndiv, int32_t nsmth) try {
  if (ndiv != 1 && ndiv != 2 && ndiv != 4 && ndiv != 8 && ndiv != 16) return -1;
  const DashBudget budget(kMaxDashPeriodsPerCall);
  if (nlev <= 0 || !clev || !ndec || !ipen || !usableGrid(z, idim, nx, ny)) return 0;
  const GridView grid{z, idim, nx, ny};
  const float dx = nx > 1 ? (xmax - xmin) / float(nx - 1) : 0;
  const float dy = ny > 1 ? (ymax - ymin) / float(ny - 1) : 0;
  const int32_t ts = (kTileNodes - 1) / ndiv - 2;  // 54, 26, 12, 5, 1 cells
  static float work[kTileNodes * kTileNodes];
  const WorkGrid tile{work, kTileNodes, kTileNodes, kTileNodes};
  const LevelTable levels{clev, ndec, ipen, nlev};
  auto span = [ts](int32_t from, int32_t n) {
    int32_t to = std::min(from + ts, n);
    if (0 < n - to && n - to < ts) to = (n + from + 1) / 2;
    return to;
  };
  int32_t i0 = 1, i1 = 1;
  do {
    i1 = span(i0, nx);
    const int32_t ia = std::max(i0 - 1, 1), ib = std::min(i1 + 1, nx);
    int32_t j0 = 1, j1 = 1;
    do {
      j1 = span(j0, ny);
      const int32_t ja = std::max(j0 - 1, 1), jb = std::min(j1 + 1, ny);
      for (int32_t j = ja; j <= jb; ++j)
        for (int32_t i = ia; i <= ib; ++i) tile.at(i - ia + 1, j - ja + 1) = grid.at(i, j);
      for (int32_t m = 1; m < ndiv; m *= 2) doubleGrid(tile, (ib - ia) * m + 1, (jb - ja) * m + 1);
      const GridView refined{&tile.at((i0 - ia) * ndiv + 1, (j0 - ja) * ndiv + 1), kTileNodes,
                             (i1 - i0) * ndiv + 1, (j1 - j0) * ndiv + 1};
      contourGrid(refined, xmin + float(i0 - 1) * dx, ymin + float(j0 - 1) * dy,
                  xmin + float(i1 - 1) * dx, ymin + float(j1 - 1) * dy, levels, hgt, nsmth);
      j0 = j1;
    } while (j1 < ny);
    i0 = i1;
  } while (i1 < nx);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
