// A hostile client of the graph library: every caller array exactly its
// documented size and followed by an inaccessible page, sizes at their
// rounding edges, values that are not finite, extreme counts. Nothing past
// an array may be read or written, and nothing is drawn at a point that is
// not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_plotter.h"
#include "guarded.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

// None of the three is an ordinary coordinate, but kFar is finite: the largest float is about
// 3.4e38, so std::isfinite accepts 1e35f and only kNaN and kInf fail it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFar = 1e35f;

// The raster column count the header documents, in double as C has it.
int32_t documentedColumns(float xpmin, float xpmax, int32_t q) {
  // The widths are subtracted in float, and the rest is done in double because 26.0 is a double.
  // That decides the result at an edge: width 1.15384614f with q 4 gives 7.49999994 + 0.5, cut to
  // 7, whereas float arithmetic would round the product up to 30 and give 8, two horizon elements
  // more than the array has.
  return int32_t((xpmax - xpmin) * 26.0 / q + 0.5);
}

// Node (i, j) lies at j * nx + i, so i runs fastest: with nx 7, node (2, 1) is element 9. Values
// stay within -3 and 3.
std::vector<float> bump(int32_t nx, int32_t ny) {
  std::vector<float> z(size_t(nx) * size_t(ny));
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i)
      z[size_t(j) * size_t(nx) + size_t(i)] = float(std::sin(0.9 * i) * std::cos(0.7 * j)) * 3;
  return z;
}

// Works on the calls recorded in fake, so a test has to clear them before the drawing it wants
// judged.
class HostileTest : public GraphTest {
 protected:
  // Every point drawn, written or marked is finite.
  void expectFiniteDrawing(const std::string& what) const {
    for (const Call& c : fake.calls)
      if (c.op == "plot" || c.op == "number" || c.op == "symbol") {
        // A failed ASSERT returns from this helper only. The first bad point is reported and the
        // caller goes on with its next case.
        ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y))
            << what << ": " << c.op << " at " << c.x << ", " << c.y;
      }
  }
};

// Page widths on both sides of every rounding edge of the column count, for
// each mesh quality: the surfaces write and LINE3D and CANSEE3D read no
// horizon past 2 NC.
TEST_F(HostileTest, HorizonArraysOfTheDocumentedSizeAtEveryRoundingEdge) {
  struct Page {
    int32_t q;
    float xpmin, xpmax;
  };
  // Each of these widths falls just short of half a column, so the count rounds down: NC is 32, 7,
  // 16 and 7. A sum done in another precision may round up instead.
  std::vector<Page> pages = {
      {3, 0.45f, 4.2f}, {1, 0, 0.288461536f}, {5, 0, 3.17307687f}, {4, 0, 1.15384614f}};
  for (int32_t q : {1, 2, 3, 4, 5, 7}) {
    for (int32_t k = 1; k <= 60; ++k) {
      // Solves the column formula for its edge: at this width w * 26 / q + 0.5 is k, where the
      // count steps from k - 1 to k. For q 4 and k 8 that is 7.5 * 4 / 26, about 1.1538.
      float w = float((k - 0.5) * q / 26.0);
      // Goes three floats below the edge, so that the seven widths pushed next are three below it,
      // the edge as rounded to float, and three above.
      for (int32_t s = 0; s < 3; ++s) w = std::nextafter(w, 0.0f);
      for (int32_t s = 0; s < 7; ++s, w = std::nextafter(w, kInf)) pages.push_back({q, 0, w});
    }
  }
  const int32_t nx = 7, ny = 6;
  const std::vector<float> z = bump(nx, ny), c = bump(nx, ny);
  for (const Page& p : pages) {
    const int32_t nc = documentedColumns(p.xpmin, p.xpmax, p.q);
    // Below the edge for k 1 the count is 0, which leaves no horizon to allocate.
    if (nc < 1) continue;
    // Two elements for each column, and not one to spare. A new array is made for each page, and
    // the draws below share it in order.
    Guarded<int32_t> ihor(size_t(2 * nc));
    Guarded<float> corn(16);
    const std::string page = "q " + std::to_string(p.q) + " page " + std::to_string(p.xpmin) +
                             ".." + std::to_string(p.xpmax) + " NC " + std::to_string(nc);
    // The surface calls take no quality argument, so it has to be set before them and be the same
    // q that sized ihor.
    MSQUAL(p.q);
    const struct {
      const char* name;
      std::function<void()> draw;
    } calls[] = {
        {"SURFACE",
         [&] {
           SURFACE(z.data(), nx, ny, nx, ny, 30, 30, p.xpmin, 0, p.xpmax, 8, 0, 3, 0, 1, kFar, 0, 3,
                   ihor.data(), corn.data());
         }},
        {"SURFACE from the far side",
         [&] {
           SURFACE(z.data(), nx, ny, nx, ny, 210, -20, p.xpmin, 0, p.xpmax, 8, 1, 4, 0, 0, kFar, 1,
                   0, ihor.data(), corn.data());
         }},
        {"SURFACED",
         [&] {
           SURFACED(z.data(), nx, ny, nx, ny, 60, 25, p.xpmin, 0, p.xpmax, 8, 2, 0, 5, 0, 1, kFar,
                    0, 3, ihor.data(), corn.data());
         }},
        {"SURF4",
         [&] {
           SURF4(z.data(), c.data(), nx, ny, nx, ny, 120, 40, p.xpmin, 0, p.xpmax, 8, 0, 3, 0, 1,
                 kFar, 0, 0, ihor.data(), corn.data());
         }},
        {"LINE3D and CANSEE3D",
         [&] {
           // Uses the horizon the surfaces before it left in ihor, so this entry must come after
           // them. The ends at x -100 and 100 lie far outside the 7 by 6 grid, to try columns
           // beyond both ends of the horizon.
           for (float y : {0.0f, 3.0f, 7.0f}) LINE3D(-100, y, 0, 100, y + 1, 2, ihor.data(), 0);
           int32_t see, colour;
           for (float x : {-1e6f, 1.0f, float(nx), 1e6f})
             CANSEE3D(x, 3, 0, ihor.data(), &see, &colour);
         }},
        {"WINDOW3D and LINE3D",
         [&] {
           // Sets the view directly, on the same page width, so LINE3D is also tried with a window
           // that did not come from a surface call.
           WINDOW3D(0, 0, -1, 0, 0, 2, 40, 30, p.xpmin, 0, p.xpmax, 8);
           LINE3D(-50, -50, -1, 90, 90, 2, ihor.data(), 0);
         }},
    };
    for (const auto& call : calls) {
      // Each draw has a run of its own, so a fault in one is reported by name and the remaining
      // ones are still tried.
      const auto touched = ihor.run(call.draw);
      EXPECT_FALSE(touched) << call.name << ", " << page << ": touched ihor[" << touched.value_or(0)
                            << "]";
    }
  }
}

// Work arrays exactly their documented size, values and counts at their
// extremes: nothing read or written past an array, nothing drawn at a point
// that is not finite.
TEST_F(HostileTest, ExtremeArgumentsStayInsideTheirArrays) {
  // A case makes its arrays inside run and gives back the element touched, or nothing if no fault
  // occurred.
  struct Case {
    const char* name;
    std::function<std::optional<int64_t>()> run;
  };
  // Guarded can be neither copied nor moved, so the grid is handed out through a pointer and its
  // elements are reached as (*z)[k].
  auto grid = [](int32_t n, float fill) {
    return std::make_unique<Guarded<float>>(size_t(n), fill);
  };
  const std::vector<Case> cases = {
      {"SCALE with a denormal length",
       [&] {
         Guarded<float> a(5, 1);  // 3 points and the two scale values
         a[1] = 7;
         // 1e-45f becomes the smallest denormal, about 1.4e-45. The data span 1 to 7, and 6
         // divided by that length overflows a float.
         const auto t = a.run([&] { SCALE(a.data(), 1e-45f, 3, 1); });
         EXPECT_EQ(a[3], 1);
         return t;
       }},
      {"SCALE and LINE with every fourth element",
       [&] {
         // With a step of 4 the points are elements 0, 4 and 8 and the scale values 12 and 16,
         // which makes 17 elements. A step of -4 needs the same room.
         Guarded<float> x(3 * 4 + 4 + 1, 2), y(3 * 4 + 4 + 1, 3);
         x[4] = kNaN, y[8] = kInf;
         return x.run([&] {
           SCALE(x.data(), 5, 3, -4);
           SCALE(y.data(), 1e30f, 3, 4);
           LINE(x.data(), y.data(), 3, 4, 1, 2);
         });
       }},
      {"SCALOG and LOGLINE near zero",
       [&] {
         Guarded<float> x(6, 1e-38f), y(6, 1e38f);
         return x.run([&] {
           SCALOG(x.data(), 3e-39f, 4, 1);
           SCALOG(y.data(), 2, 4, 1);
           LOGLINE(x.data(), y.data(), 4, 1, -1, 3, 0);
         });
       }},
      {"AXIS and LGAXS with a label of exactly its count",
       [&] {
         // Nine characters and no terminating zero, so code that looks for the end of the string
         // instead of using the count runs into the guard page.
         Guarded<char> label(9, 'x');
         return label.run([&] {
           AXIS(1, 1, label.data(), -9, 1e30f, 30, kNaN, 1e38f);
           AXIS(1, 1, label.data(), 9, -3, kInf, 0, 1);
           LGAXS(1, 1, label.data(), 9, 4, 0, 1e-45f, 1e30f);
           LGAXS(1, 1, label.data(), -9, 4, 90, 10, kNaN);
         });
       }},
      {"TEXTANG3D not finite, then AXIS3D",
       [&] {
         Guarded<char> label(4, 'z');
         return label.run([&] {
           WINDOW3D(0, 0, 0, 0, 0, 10, 30, 20, 1, 1, 9, 7);
           for (float a : {kNaN, kInf, -kInf}) {
             TEXTANG3D(a, 0);
             TEXTANG3D(0, a);
             AXIS3D(1, 1, 0, label.data(), 4, 20, 0, 0, 1e30f, 2);
           }
         });
       }},
      {"CLEVELS into 51 levels",
       [&] {
         // Values from 0 to 1e30 at an interval of 1e-30 ask for about 1e60 levels, more than any
         // integer type here can count; the call has to stop at 51.
         auto z = grid(4 * 3, 0);
         (*z)[5] = 1e30f;
         Guarded<float> clev(51);
         int32_t nlev = 0;
         const auto t =
             clev.run([&] { CLEVELS(z->data(), 4, 3, 4, 3, 1e-30f, clev.data(), &nlev); });
         EXPECT_LE(nlev, 51);
         return t;
       }},
      {"CONTOUR and CONTOURD of markers and extremes",
       [&] {
         auto z = grid(5 * 4, 1);
         (*z)[3] = kNaN, (*z)[7] = 3e38f, (*z)[9] = -3e38f, (*z)[11] = kInf;
         Guarded<float> clev(3);
         Guarded<int32_t> ndec(3, 1), ipen(3, 101);
         clev[0] = 0.5f, clev[1] = kNaN, clev[2] = 2e38f;
         return z->run([&] {
           CONTOUR(z->data(), 5, 4, 5, 4, 0, 0, kInf, 3, clev.data(), ndec.data(), ipen.data(), 3,
                   kNaN, 1 << 30);
           CONTOURD(z->data(), 5, 4, 5, 4, 0, 0, 6, 3, clev.data(), ndec.data(), ipen.data(), 3,
                    0.2f, 16, 5);
         });
       }},
      {"CONTOURF, COLORMAP and COLORBAR on their exact arrays with markers and extremes",
       [&] {
         auto z = grid(5 * 4, 1);
         (*z)[3] = kNaN, (*z)[7] = 1e35f, (*z)[9] = -3e38f, (*z)[11] = 1.1e35f, (*z)[14] = 3e38f;
         auto wild = grid(5 * 4, 2);
         (*wild)[5] = -kInf;
         Guarded<float> clev(3);
         clev[0] = -3e38f, clev[1] = 0.5f, clev[2] = 2e38f;
         // Three levels divide the values into four bands, hence four colours.
         Guarded<int32_t> rgb(4, 0x808080);
         Guarded<char> name(5, ' '), title(3, 't');
         // Copies the five letters without the terminating zero, so the name fills its array to
         // the last byte.
         std::memcpy(name.data(), "greys", 5);
         const auto touched = rgb.run([&] {
           COLORMAP(name.data(), 5, 4, rgb.data());
           COLORBAR(0, 0, title.data(), -3, 5, 1, 1, clev.data(), rgb.data(), 3);
           COLORBAR(kInf, 0, title.data(), 3, 5, 1, 0, clev.data(), rgb.data(), 3);
           // The count claims far more colours than the four there are, so the case passes only if
           // nothing is written past the fourth.
           COLORMAP(name.data(), INT32_MIN, INT32_MAX, rgb.data());
         });
         if (touched) return touched;
         // Repeats the call under the name array's own run, because a fault is turned into an
         // index from the start of the array whose run caught it.
         if (auto t = name.run([&] { COLORMAP(name.data(), 5, 4, rgb.data()); })) return t;
         return z->run([&] {
           CONTOURF(z->data(), 5, 4, 5, 4, 0, 0, 6, 3, clev.data(), 3, rgb.data());
           CONTOURF(z->data(), 5, 4, 5, 4, 0, 0, 6, 3, clev.data(), 0, rgb.data());
           CONTOURF(z->data(), 5, 4, 5, 4, 0, 0, kInf, 3, clev.data(), 3, rgb.data());
           CONTOURF(z->data(), 5, 4, 5, 4, 0, 0, 6, 3, clev.data(), INT32_MIN, rgb.data());
           CONTOURF(wild->data(), 5, 4, 5, 4, 0, 0, 6, 3, clev.data(), 3, rgb.data());
           CONTOURF(z->data(), 5, 4, 5, 4, 3e38f, -3e38f, -3e38f, 3e38f, clev.data(), 3,
                    rgb.data());
         });
       }},
      {"POST with a format of exactly 12 characters",
       [&] {
         Guarded<float> x(3), y(3), v(3);
         // Each of the three points has one bad or extreme part: x of the first, y of the second,
         // the value of the third.
         x[0] = kNaN, y[1] = kInf, v[2] = -3e38f;
         x[1] = 2, x[2] = 3, y[0] = 1, y[2] = 2, v[0] = 1, v[1] = 2;
         Guarded<char> fmt(12);
         std::memcpy(fmt.data(), "(F99.99)    ", 12);
         return fmt.run([&] {
           POST(0, 0, 4, 4, 1, 1, 9, 9, x.data(), y.data(), v.data(), 3, 2, fmt.data(), 0.3f);
           // Also 12 characters, but with no closing parenthesis and digits up to the last one, so
           // a parser that reads on for another digit or the parenthesis leaves the array.
           std::memcpy(fmt.data(), "(E2147483647", 12);
           POST(0, 0, 0, 0, 1, 1, 9, 9, x.data(), y.data(), v.data(), 3, -1, fmt.data(), 1e30f);
         });
       }},
      {"IOSIDE on a polygon of exactly its points",
       [&] {
         // The unset coordinates are 0, giving the corners (0, 0), (1, 0), (1, 1) and (0, NaN).
         // The closing side must go back to element 0, as there is no element 4.
         Guarded<float> px(4), py(4);
         px[1] = 1, px[2] = 1, py[2] = 1, py[3] = kNaN;
         int32_t inside = 999;
         return px.run([&] {
           IOSIDE(0.5f, 0.5f, px.data(), py.data(), 4, &inside);
           IOSIDE(kNaN, 0.5f, px.data(), py.data(), 4, &inside);
         });
       }},
      {"IPGRID with work arrays of their size and ring INT32_MIN",
       [&] {
         auto z = grid(4 * 3, 0);
         Guarded<float> zw(4 * 3), x(2), y(2), v(2);
         Guarded<int32_t> next(2), list(2);
         x[0] = 1, y[0] = 1, v[0] = 5, x[1] = kNaN, v[1] = 1;
         // Starts at a value other than the expected 0, so the check below proves that IPGRID set
         // it.
         int32_t ierr = -1;
         const auto t = z->run([&] {
           IPGRID(z->data(), 4, 3, 4, 3, 0, 0, 3, 2, x.data(), y.data(), v.data(), 2, 2, INT32_MIN,
                  zw.data(), next.data(), list.data(), &ierr);
         });
         EXPECT_EQ(ierr, 0);
         return t;
       }},
      {"BSPLINE with work arrays of their size",
       [&] {
         auto z = grid(5 * 5, 0);
         Guarded<float> x(3), y(3), v(3), vw(3);
         Guarded<int32_t> next(3);
         x[0] = 0, y[0] = 0, v[0] = -1e33f, x[1] = 4, y[1] = 4, v[1] = 1e33f, x[2] = 2, y[2] = 1,
         v[2] = 3e38f;
         const auto t = z->run([&] {
           BSPLINE(z->data(), 5, 5, 5, 5, 0, 0, 4, 4, x.data(), y.data(), v.data(), 3, 1e6f, 5,
                   vw.data(), next.data());
         });
         // Data as large as 3e38f must not overflow into the grid: each node has to end finite.
         for (size_t k = 0; k < z->size(); ++k) EXPECT_TRUE(std::isfinite((*z)[k])) << k;
         return t;
       }},
      {"GSMOOTH with every pass asked for",
       [&] {
         auto z = grid(6 * 5, 0);
         (*z)[0] = -3e38f, (*z)[7] = 9e34f, (*z)[8] = 3e38f, (*z)[14] = kNaN;
         const auto t = z->run([&] { GSMOOTH(z->data(), 6, 5, 6, 5, INT32_MAX); });
         // Node 14 was NaN on entry and is exempt; the other 29 must be finite after smoothing.
         for (size_t k = 0; k < z->size(); ++k)
           if (k != 14) {
             EXPECT_TRUE(std::isfinite((*z)[k])) << k;
           }
         return t;
       }},
      {"surfaces of markers on pages that are not finite",
       [&] {
         auto z = grid(3 * 3, kNaN);
         (*z)[4] = 1;
         // Room for a single column, so a page of infinite width must not be turned into a column
         // count and filled.
         Guarded<int32_t> ihor(2);
         Guarded<float> corn(16);
         return ihor.run([&] {
           SURFACE(z->data(), 3, 3, 3, 3, kNaN, 30, 0, 0, kInf, 1, 0, 3, 0, 1, kFar, 0, 3,
                   ihor.data(), corn.data());
           MSQUAL(INT32_MAX);
           SURFACED(z->data(), 3, 3, 3, 3, 30, kInf, 0, 0, 1e9f, 1, INT32_MAX, 0, 3, 0, 1, kNaN, 0,
                    3, ihor.data(), corn.data());
         });
       }},
      {"error bars of arrays exactly their size, every third element",
       [&] {
         // 4 points every third element and the two scale values: 3 * 4 + 3 + 1.
         Guarded<float> x(16, 2), y(16, 1e-30f), lo(10, kInf), hi(10, 1e38f);
         x[12] = 0, x[15] = 1, y[12] = 1e-38f, y[15] = 1e30f;
         // The limits have no scale values after them: four points at every third element end at
         // index 9, hence 10 elements against 16 for x and y.
         lo[3] = kNaN, lo[6] = 1e38f, lo[9] = 3;
         return x.run([&] {
           for (int32_t log : {0, 1, -1, 7}) {
             ERRBARY(x.data(), y.data(), lo.data(), hi.data(), 4, -3, kInf, log);
             ERRBARX(x.data(), y.data(), lo.data(), nullptr, 4, 3, -1, log);
             ERRBARY(x.data(), y.data(), lo.data(), hi.data(), INT32_MIN, 3, 1, log);
           }
         });
       }},
      {"a legend's labels exactly their size, pens at their extremes",
       [&] {
         // Three labels of seven characters lie end to end without terminators, label k starting
         // at 7 * k. A fourth row would begin at element 21, on the guard page.
         Guarded<char> labels(3 * 7, 'a');
         Guarded<int32_t> pens(3, INT32_MIN), types(3, INT32_MAX), symbols(3, INT32_MIN);
         pens[1] = INT32_MAX, symbols[2] = 300;
         return labels.run([&] {
           MARKSIZE(1e30f);
           LEGEND(1, 1, 1e-30f, labels.data(), 7, 3, pens.data(), types.data(), symbols.data());
           LEGEND(-1e30f, 1e30f, 3e38f, labels.data(), 7, 3, pens.data(), types.data(),
                  symbols.data());
           LEGEND(0, 0, 1, labels.data(), 7, INT32_MAX, pens.data(), types.data(), symbols.data());
         });
       }},
      {"grid lines of every length from axes that are not finite",
       [&] {
         Guarded<char> label(2, 'g');
         return label.run([&] {
           for (float length : {1e-45f, 1e30f, 3e38f}) {
             // The grid length is set ahead of the axes and not passed to them, so it has to come
             // first in each round.
             AXISGRID(length, -INT32_MAX, 1);
             AXIS(0, 0, label.data(), 2, 4, 0, 0, 1);
             LGAXS(0, 0, label.data(), -2, 1e30f, 90, 1, 1e-30f);
             AXIS(kInf, 0, label.data(), 2, 4, 90, 0, 1);
           }
         });
       }},
  };
  for (const Case& c : cases) {
    // Drops what the case before drew, so that a point that is not finite is blamed on the right
    // case.
    fake.calls.clear();
    const auto touched = c.run();
    EXPECT_FALSE(touched) << c.name << ": touched element " << touched.value_or(0);
    expectFiniteDrawing(c.name);
    // Cases leave settings behind, such as MARKSIZE(1e30f) or a grid length of 3e38f, which must
    // not reach the next one.
    library().reset();
  }
}

// Angles that are not finite leave the text angles as they were.
TEST_F(HostileTest, TextAnglesThatAreNotFiniteAreRefused) {
  WINDOW3D(0, 0, 0, 0, 0, 10, 30, 20, 1, 1, 9, 7);
  // Draws the same axis on a cleared record and returns a copy of its calls, so two results differ
  // only through the text angles.
  auto axis = [&] {
    fake.calls.clear();
    AXIS3D(1, 1, 0, "z", 1, 20, 0, 0, 1, 2);
    return fake.calls;
  };
  // Angles other than 0, so that a refusal which reset them would show as moved points.
  TEXTANG3D(10, 20);
  const std::vector<Call> kept = axis();
  // In the first two pairs one angle is a usable 0. Taking that half alone would change 20 or 10
  // to 0, so the pair has to be refused as a whole.
  for (auto [beta, gamma] : {std::pair{kNaN, 0.0f}, {0.0f, kInf}, {-kInf, kNaN}}) {
    TEXTANG3D(beta, gamma);
    const std::vector<Call> now = axis();
    // Stops here if the counts differ, since the loop indexes both lists by the same k.
    ASSERT_EQ(now.size(), kept.size());
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_EQ(now[k].x, kept[k].x) << k;
      EXPECT_EQ(now[k].y, kept[k].y) << k;
    }
  }
}

// A point that is not finite is drawn nowhere, and the line goes on from
// the next point with the pen up.
TEST_F(HostileTest, APointThatIsNotFiniteBreaksTheLine) {
  const struct {
    const char* name;
    std::function<void()> draw;
    size_t plots;  // the finite points drawn
  } cases[] = {
      {"AXIS from an origin that is not finite", [] { AXIS(kNaN, 1, "x", 1, 3, 0, 0, 1); }, 0},
      {"AXIS3D from an origin that is not finite",
       [] { AXIS3D(kInf, 1, 1, "x", 1, 3, 0, 0, 1, 1); }, 0},
      {"CONTOUR on a page that is not finite",
       [] {
         // Level 1.5 passes between the corner values 0 to 3, so there is a contour to draw and
         // the count of 0 is due to the page.
         const float z[4] = {0, 1, 2, 3}, clev[1] = {1.5f};
         const int32_t ndec[1] = {-2}, ipen[1] = {100};
         CONTOUR(z, 2, 2, 2, 2, 0, 0, kNaN, 1, clev, ndec, ipen, 1, 0, 0);
       },
       0},
  };
  for (const auto& c : cases) {
    fake.calls.clear();
    c.draw();
    expectFiniteDrawing(c.name);
    EXPECT_EQ(fake.of("plot").size() + fake.of("number").size(), c.plots) << c.name;
  }
  // Through the library's own plotting: the point after a lost one is a move.
  fake.calls.clear();
  POS3D(0, 0);
  // Four points, the second one lost, followed by the scale values 0 and 1 that LINE expects after
  // the data.
  float x[6] = {1, kNaN, 3, 4, 0, 1}, y[6] = {1, 2, 3, 4, 0, 1};
  LINE(x, y, 4, 1, 0, 0);
  const auto plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 3u);
  // Three plots remain, for points 0, 2 and 3. plots[1] is therefore the point after the gap,
  // reached with pen 3, up, and the last is drawn to with pen 2, down.
  EXPECT_EQ(plots[1].pen, 3);
  EXPECT_EQ(plots[2].pen, 2);
}

}  // namespace
}  // namespace zelk::graph::test
