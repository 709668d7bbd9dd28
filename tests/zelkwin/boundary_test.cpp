// Routines that cannot have the memory they need: the failure stays inside
// the exported routine, which reports it, records nothing and draws nothing;
// the program goes on, and later calls draw and record as before.
#include <string>
#include <vector>

#include "failing_memory.h"
#include "fixture.h"

namespace zelk::test {
namespace {

class BoundaryTest : public LinkedTest {
 protected:
  // Colour at plot point (x, y) of an image of window r.
  static uint32_t at(const QImage& image, const WindowRecord* r, float x, float y) {
    return pixelAt(image, int(x * r->pixelsPerCm), int(r->clientHeight - y * r->pixelsPerCm));
  }
  // n points going round the square of side w at (x, y), again and again.
  static void square(float x, float y, float w, int32_t n, std::vector<float>& xs,
                     std::vector<float>& ys) {
    const float cx[] = {x, x + w, x + w, x}, cy[] = {y, y, y + w, y + w};
    xs.resize(size_t(n));
    ys.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) xs[size_t(i)] = cx[i % 4], ys[size_t(i)] = cy[i % 4];
  }
};

std::string outOfMemory(const char* routine) {
  return std::string(routine) + " could not finish: there is not enough memory";
}

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
// A FILL record of n points: code, L, three cells, N and two items.
constexpr int32_t fillBytes(int32_t n) {
  return 20 + 2 * (4 + (4 * n >= 0xFFFF ? 4 : 0) + 4 * n);
}

// The routine's points mapped to the surface do not fit in memory: it
// reports, its record is taken back (from the recorder's buffer, or from the
// file for a record longer than the buffer), nothing is drawn, and the next
// call is drawn and recorded where the failed one would have been.
TEST_F(BoundaryTest, ARoutineWithoutMemoryReportsAndLeavesNothingRecordedOrDrawn) {
  struct Case {
    const char* name;
    void (*call)(const float*, const float*, int32_t);
    int32_t points;
    size_t limit;  // the smallest allocation refused
  };
  const Case cases[] = {
      {"FILL", FILL, 200000, 1 << 20},  // a record of 1.6 MB: in the file
      {"FILL", FILL, 20000, 100000},    // 160 kB: in the recorder's buffer
      {"ANPOLYGON", ANPOLYGON, 200000, 1 << 20},
      {"ANPOLYGON", ANPOLYGON, 20000, 100000},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.points));
    WindowRecord* r = open(n);
    shell.window(n)->image.fill(Qt::white);
    SETFILLPAT(1, 1, -1);
    const int32_t before = r->recordEnd;
    std::vector<float> xs, ys;
    square(2, 2, 4, c.points, xs, ys);
    messages().clear();
    {
      LargeAllocationsFail fail(c.limit);
      c.call(xs.data(), ys.data(), c.points);
      EXPECT_GE(fail.refused(), 1);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{outOfMemory(c.name)});
    EXPECT_EQ(field(r->recordEnd), before);
    EXPECT_EQ(field(r->callDepth), 0);
    EXPECT_EQ(at(shell.window(n)->image, r, 4, 4), kWhite);
    EXPECT_EQ(at(shell.replay(n), r, 4, 4), kWhite);

    c.call(xs.data(), ys.data(), 4);
    EXPECT_EQ(field(r->recordEnd), before + fillBytes(4));
    EXPECT_EQ(at(shell.window(n)->image, r, 4, 4), kRed);
    EXPECT_EQ(at(shell.replay(n), r, 4, 4), kRed);
    EXPECT_EQ(shell.reached, field(r->recordEnd));
    EXPECT_EQ(messages().size(), 1u);
    ++n;
  }
}

// A replay that cannot have the memory a record needs (its data items, or
// the routine's own work) stops at that record: what came before is drawn,
// PlayBack answers where it stopped, the record is left ready to record and
// replay, and with memory again the next replay draws everything.
TEST_F(BoundaryTest, AReplayWithoutMemoryStopsAtTheRecordAndSaysWhere) {
  struct Case {
    const char* name;
    size_t limit;
    const char* reported;
  };
  // 40000 points: items of 160 kB, mapped to 320 kB of surface points.
  constexpr int32_t kPoints = 40000;
  const Case cases[] = {
      {"items past the limit", 100000, "PlayBack"},
      {"the routine's points past the limit", 200000, "FILL"},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = open(n);
    std::vector<float> xs, ys;
    SETFILLPAT(1, 1, -1);
    square(1, 1, 2, 4, xs, ys);
    FILL(xs.data(), ys.data(), 4);
    const int32_t large = r->recordEnd;
    square(5, 1, 2, kPoints, xs, ys);
    FILL(xs.data(), ys.data(), kPoints);
    SETFILLPAT(1, 2, -1);
    square(9, 1, 2, 4, xs, ys);
    FILL(xs.data(), ys.data(), 4);
    messages().clear();
    QImage image;
    {
      LargeAllocationsFail fail(c.limit);
      image = shell.replay(n);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{outOfMemory(c.reported)});
    EXPECT_EQ(shell.reached, large);
    EXPECT_EQ(at(image, r, 2, 2), kRed);
    EXPECT_EQ(at(image, r, 10, 2), kWhite);
    EXPECT_EQ(field(r->recording), 1);
    EXPECT_EQ(field(r->callDepth), 0);
    EXPECT_EQ(field(r->recordPos), field(r->recordEnd));

    image = shell.replay(n);
    EXPECT_EQ(shell.reached, field(r->recordEnd));
    EXPECT_EQ(at(image, r, 6, 2), kRed);
    EXPECT_EQ(at(image, r, 10, 2), kGreen);
    EXPECT_EQ(messages().size(), 1u);  // no damage to report
    ++n;
  }
}

// A fatal exit that cannot even make its message still ends the program.
TEST_F(BoundaryTest, AFatalExitWithoutMemoryStillEnds) {
  const std::string text(2 << 20, 'x');
  LargeAllocationsFail fail(1 << 20);
  EXPECT_THROW(FATALEXIT(text.data(), int32_t(text.size())), ProcessExit);
  EXPECT_EQ(messages(), std::vector<std::string>{outOfMemory("FATALEXIT")});
}

}  // namespace
}  // namespace zelk::test
