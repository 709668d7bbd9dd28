// Contour maps drawn call for call as they were before the levels shared
// one scan and the workers: a digest of every call the fake plotter saw
// (floats by their bits) for a table of grids, levels, smoothing, dashes,
// labels, tiles and fills, on one worker and on several.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "contour.h"
#include "contour_crossings.h"
#include "contour_fill.h"
#include "fake_plotter.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

struct Field {
  int32_t nx, ny;
  std::vector<float> z;
  float& at(int32_t i, int32_t j) { return z[size_t((j - 1) * nx + (i - 1))]; }
};

Field smooth(int32_t nx, int32_t ny) {
  Field f{nx, ny, std::vector<float>(size_t(nx) * size_t(ny))};
  for (int32_t j = 1; j <= ny; ++j)
    for (int32_t i = 1; i <= nx; ++i) {
      const float x = 6.0f * float(i - 1) / float(nx - 1) - 3,
                  y = 6.0f * float(j - 1) / float(ny - 1) - 3;
      f.at(i, j) = std::sin(1.3f * x) * std::cos(0.9f * y) + 0.3f * std::sin(x * y) + 0.1f * x * y;
    }
  return f;
}

// A smooth field with a hole of missing nodes, a not-a-number and nodes
// lying exactly on a level.
Field holed() {
  Field f = smooth(61, 47);
  for (int32_t j = 20; j <= 26; ++j)
    for (int32_t i = 30; i <= 35; ++i) f.at(i, j) = 1e35f;
  f.at(5, 40) = std::nanf("");
  f.at(50, 10) = 1.1e35f;
  for (int32_t i = 10; i <= 20; ++i) f.at(i, 8) = 0.25f;
  return f;
}

// Missing nodes on the grid's edge: corners, runs along the first and last
// rows and columns, lone ones next to it.
Field edgeHoled() {
  Field f = smooth(53, 41);
  for (auto [i, j] : {std::pair{1, 1}, {53, 41}, {53, 20}, {10, 41}, {2, 2}, {52, 40}, {27, 2}})
    f.at(i, j) = 1e35f;
  for (int32_t i = 20; i <= 25; ++i) f.at(i, 1) = 1e35f;
  for (int32_t j = 30; j <= 33; ++j) f.at(1, j) = std::nanf("");
  return f;
}

// The wide map with a hole, a ragged edge and lone missing nodes.
Field wideHoled() {
  Field f = smooth(401, 307);
  for (int32_t j = 100; j <= 140; ++j)
    for (int32_t i = 200 + j % 7; i <= 260; ++i) f.at(i, j) = 1e35f;
  for (int32_t i = 1; i <= 401; i += 9) f.at(i, 1 + i % 4) = 1e35f;
  for (int32_t j = 5; j <= 300; j += 37) f.at(401, j) = std::nanf("");
  return f;
}

// Values at random: saddles everywhere, lines of a cell or two.
Field noise(int32_t n) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> u(-1, 1);
  Field f{n, n, std::vector<float>(size_t(n) * size_t(n))};
  for (float& v : f.z) v = u(random);
  f.at(3, 3) = 0.5f;
  return f;
}

// Values far from zero on steps of their own rounding, so that nudging a
// value on a level by a fraction of the range leaves it on the level.
Field far() {
  Field f = noise(30);
  for (float& v : f.z) v = 1.0e6f + 0.0625f * std::round(v * 16);
  return f;
}

class Digest {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t k = 0; k < n; ++k) h_ = (h_ ^ b[k]) * 0x100000001b3ull;
  }
  template <typename T>
  void add(T v) {
    bytes(&v, sizeof v);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t digest(const std::vector<Call>& calls) {
  Digest d;
  for (const Call& c : calls) {
    d.bytes(c.op.data(), c.op.size());
    d.add(c.x), d.add(c.y), d.add(c.pen), d.add(c.height), d.add(c.angle), d.add(c.value);
    d.bytes(c.text.data(), c.text.size());
    for (Point p : c.points) d.add(p.x), d.add(p.y);
  }
  d.add(calls.size());
  return d.value();
}

struct Levels {
  std::vector<float> values;
  std::vector<int32_t> decimals, pens;
};

// n levels spread over [lo, hi], every third one dashed.
Levels spread(int32_t n, float lo, float hi, int32_t decimals) {
  Levels l;
  for (int32_t k = 0; k < n; ++k) {
    l.values.push_back(lo + (hi - lo) * float(k) / float(n - 1));
    l.decimals.push_back(decimals);
    l.pens.push_back(k % 3 == 1 ? -101 : 101 + 100 * (k % 4));
  }
  return l;
}

// Out of order, repeated, outside the values, not a number, on nodes.
Levels awkward() {
  Levels l{{0.5f, -0.75f, 0.25f, 0.5f, 9.0f, std::nanf(""), -0.1f, 0.25f, -2.0f, 1.1f},
           {1, -1, 2, -2, 1, 1, 0, 1, -1, 2},
           {101, -201, 301, 101, 101, 101, -101, 401, 101, 201}};
  return l;
}

void contour(const Field& f, const Levels& l, float height, int32_t smoothing, int32_t ndiv = 0) {
  const int32_t n = int32_t(l.values.size());
  if (ndiv)
    CONTOURD(f.z.data(), f.nx, f.ny, f.nx, f.ny, 1, 2, 15, 13, l.values.data(), l.decimals.data(),
             l.pens.data(), n, height, ndiv, smoothing);
  else
    CONTOUR(f.z.data(), f.nx, f.ny, f.nx, f.ny, 1, 2, 15, 13, l.values.data(), l.decimals.data(),
            l.pens.data(), n, height, smoothing);
}

void filled(const Field& f, std::vector<float> levels) {
  std::sort(levels.begin(), levels.end());
  std::vector<int32_t> rgb;
  for (size_t k = 0; k <= levels.size(); ++k)
    rgb.push_back(k % 5 == 2 ? -1 : int32_t(k) * 0x0B0A09);
  CONTOURF(f.z.data(), f.nx, f.ny, f.nx, f.ny, 1, 2, 15, 13, levels.data(), int32_t(levels.size()),
           rgb.data());
}

struct Case {
  const char* name;
  std::function<void()> draw;
  uint64_t expected;
};

class ContourRecordingTest : public GraphTest {};

TEST_F(ContourRecordingTest, TheCallsAreThoseDrawnBeforeOnAnyNumberOfWorkers) {
  const Field hole = holed(), rough = noise(40), wide = smooth(401, 307), rim = edgeHoled(),
              wideHole = wideHoled();
  const Levels many = spread(12, -1.4f, 1.4f, 1), fifty = spread(50, -1.5f, 1.5f, -2);
  const Levels odd = awkward();
  Levels steps = spread(6, 1.0e6f - 0.5f, 1.0e6f + 0.75f, -2);
  const Field distant = far();
  const Case cases[] = {
      {"holed, awkward levels, labels", [&] { contour(hole, odd, 0.3f, 0); },
       0x299765cd2567d329ull},
      {"holed, awkward levels, NSMTH 4", [&] { contour(hole, odd, 0.25f, 4); },
       0x3bc35d0558f601cbull},
      {"holed, 12 levels, labels, NSMTH 3", [&] { contour(hole, many, 0.2f, 3); },
       0x4c527371efb918a4ull},
      {"noise, 12 levels", [&] { contour(rough, many, 0.3f, 0); }, 0xc7b8cd6e9a6f3a17ull},
      {"noise, awkward levels, NSMTH 2", [&] { contour(rough, odd, 0.3f, 2); },
       0x1ead98e1ebca5a4cull},
      {"401 x 307, 50 levels, NSMTH 4", [&] { contour(wide, fifty, 0.3f, 4); },
       0x46ff6b8c7313e51cull},
      {"401 x 307, 12 levels, labels", [&] { contour(wide, many, 0.15f, 0); },
       0x372baa50b5ac0aeaull},
      {"far from zero, levels on nodes", [&] { contour(distant, steps, 0.3f, 0); },
       0x68e723df8bd20c7bull},
      {"holed, tiles of 4", [&] { contour(hole, many, 0.2f, 2, 4); }, 0x84260167bfbda99aull},
      {"holed in 3-D, levels at their heights",
       [&] {
         WINDOW3D(1, 2, -2, 15, 13, 2, 35, 30, 16.5f, 1.5f, 31, 15);
         POS3D(2, -2);
         contour(hole, many, 0.3f, 4);
         POS3D(0, 0);
       },
       0xc274fa455a51989bull},
      {"holed, filled", [&] { filled(hole, many.values); }, 0x45d5d3742c08f590ull},
      {"noise, filled, awkward levels",
       [&] {
         filled(rough, {-0.75f, -0.1f, 0.25f, 0.5f, 0.5f});
       },
       0x32eba4e6838c42eaull},
      {"401 x 307, filled, 50 levels", [&] { filled(wide, fifty.values); }, 0x9ccd7d61efdb7db7ull},
      {"401 x 307 holed, filled, 50 levels", [&] { filled(wideHole, fifty.values); },
       0x337bc28e64002a5full},
      {"401 x 307 holed, dashed awkward levels, labels, NSMTH 2",
       [&] { contour(wideHole, odd, 0.2f, 2); }, 0x10782b25a9b35c55ull},
      {"holed on the edge, filled", [&] { filled(rim, many.values); }, 0xb8e301584df8fd9ull},
      {"holed on the edge, NSMTH 2", [&] { contour(rim, many, 0.2f, 2); }, 0x3d94d7aa1f891c32ull},
  };
  // Stores too small for these maps: crossings left to the levels' own
  // scans, kept steps traced again where they are drawn, fills' regions
  // traced no further ahead than the next band.
  struct Budget {
    size_t crossings;
    int64_t steps;
    size_t points;
  };
  for (const Case& c : cases)
    for (const Budget b : {Budget{0, 0, 0}, Budget{300, 4096, 2000}})
      for (int32_t workers : {1, 3, 8}) {
        SCOPED_TRACE(std::string(c.name) + (b.steps ? ", small stores" : ""));
        LevelCrossings::setBudget(b.crossings);
        setKeptStepBudget(b.steps);
        setHeldRegionBudget(b.points);
        resetWorkers(workers);
        library().reset();
        setPlotter(&fake);
        fake.calls.clear();
        c.draw();
        const uint64_t got = digest(fake.calls);
        EXPECT_EQ(got, c.expected) << workers << " workers";
      }
  LevelCrossings::setBudget(0);
  setKeptStepBudget(0);
  setHeldRegionBudget(0);
  resetWorkers();
}

}  // namespace
}  // namespace zelk::graph::test
