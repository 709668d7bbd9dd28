// Every client routine called with hostile values: null arrays and texts,
// NaN, infinities and 1e38, the ends of the int32 range as counts and styles,
// huge counts with short arrays. None may crash or read past a buffer (the
// sanitizer build runs this table too); each is either recorded and replays
// whole, or refused with its report and nothing recorded.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "fixture.h"
#include "recording/record_format.h"

namespace zelk::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Finite, but a tenfold scaling already overflows a float, whose largest value is about 3.4e38, so
// it reaches infinity through arithmetic rather than as an argument.
constexpr float kHuge = 1e38f;

// The corners (1,1), (3,1), (3,3) and (1,3) of a square. The cases with huge counts pass these
// same four points, so a routine that believed the count would read past the arrays.
const float xs[] = {1, 3, 3, 1};
const float ys[] = {1, 1, 3, 3};
// Four values to match the count of 4 passed with them. As both x and y in FILL they give points
// such as (NaN, NaN) and (1e38, 1e38).
const float odd[] = {kNaN, kInf, -kInf, kHuge};

// Judged by the window's record end alone: it must grow for Recorded and stay where it was for
// Refused. Reports are checked apart from this.
enum class Outcome { Recorded, Refused };

// Outcome and report are independent. An axis of infinite length is refused without a report,
// while an axis whose title is refused is still recorded and gives one.
struct Case {
  const char* name;
  std::function<void()> call;
  Outcome outcome;
  const char* report = "";  // the start of the one report it gives, if any
};

// A count below zero is not refused: FILL with -1 or INT32_MIN points is recorded, and so is FILL
// with null arrays and 0 points. Null arrays matter once the count is positive. The count 2^30 + 5
// is there because its size at 4 bytes a value wraps to 20 in 32 bits, which a check made after
// the multiplication would let through. A new case needs its exact outcome, and a report if it
// gives one.
const Case kCases[] = {
    // Point arrays: null, huge counts with 4-point arrays, odd values.
    {"FILL null arrays", [] { FILL(nullptr, nullptr, 4); }, Outcome::Refused,
     "FILL called without point arrays"},
    {"FILL null y", [] { FILL(xs, nullptr, 4); }, Outcome::Refused,
     "FILL called without point arrays"},
    {"FILL null arrays, no points", [] { FILL(nullptr, nullptr, 0); }, Outcome::Recorded},
    {"FILL n = INT32_MAX", [] { FILL(xs, ys, INT32_MAX); }, Outcome::Refused,
     "FILL called with 2147483647 points"},
    {"FILL n = 2^30 + 5", [] { FILL(xs, ys, (1 << 30) + 5); }, Outcome::Refused,
     "FILL called with 1073741829 points"},
    {"FILL n one past the most", [] { FILL(xs, ys, kMaxRecordedPoints + 1); }, Outcome::Refused,
     "FILL called with 268435452 points"},
    {"FILL n = INT32_MIN", [] { FILL(xs, ys, INT32_MIN); }, Outcome::Recorded},
    {"FILL n = -1", [] { FILL(xs, ys, -1); }, Outcome::Recorded},
    {"FILL NaN, Inf, 1e38", [] { FILL(odd, odd, 4); }, Outcome::Recorded},
    {"ANPOLYGON null arrays", [] { ANPOLYGON(nullptr, ys, 4); }, Outcome::Refused,
     "ANPOLYGON called without point arrays"},
    {"ANPOLYGON n = INT32_MAX", [] { ANPOLYGON(xs, ys, INT32_MAX); }, Outcome::Refused,
     "ANPOLYGON called with 2147483647 points"},
    {"ANPOLYGON n = 2^30 + 5", [] { ANPOLYGON(xs, ys, (1 << 30) + 5); }, Outcome::Refused,
     "ANPOLYGON called with 1073741829 points"},
    {"ANPOLYGON n = INT32_MIN", [] { ANPOLYGON(xs, ys, INT32_MIN); }, Outcome::Recorded},
    {"ANPOLYGON NaN, Inf, 1e38", [] { ANPOLYGON(odd, xs, 4); }, Outcome::Recorded},
    // Arcs: styles at the ends of the range, odd radii and angles.
    {"ANCIRCLE style INT32_MIN", [] { ANCIRCLE(5, 5, 1, 2, 0, 6, INT32_MIN); }, Outcome::Recorded},
    {"ANCIRCLE style INT32_MIN + 1", [] { ANCIRCLE(5, 5, 0, 2, 0, 6, INT32_MIN + 1); },
     Outcome::Recorded},
    {"ANCIRCLE style INT32_MAX", [] { ANCIRCLE(5, 5, 1, 2, 0, 6, INT32_MAX); }, Outcome::Recorded},
    {"ANELLIPSE style INT32_MAX", [] { ANELLIPSE(5, 5, 0.5f, 0, 4, INT32_MAX); },
     Outcome::Recorded},
    {"STYLE width 1e38, then a line",
     [] {
       // The width is followed by a line so that the replay has something to draw with it. The
       // line starts at (1, 1), where the test's own PLOT left the pen.
       STYLE(kHuge, 1, 0);
       PLOT(3, 3, 2);
     },
     Outcome::Recorded},
    {"ANCIRCLE style -1", [] { ANCIRCLE(5, 5, 0, 2, 0, 6, -1); }, Outcome::Recorded},
    {"ANCIRCLE pie INT32_MIN", [] { ANCIRCLE(5, 5, INT32_MIN, 2, 0, 6, 0); }, Outcome::Recorded},
    {"ANCIRCLE radius NaN", [] { ANCIRCLE(5, 5, 1, kNaN, 0, 6, -3); }, Outcome::Recorded},
    {"ANCIRCLE radius Inf", [] { ANCIRCLE(5, 5, 1, kInf, 0, 6, -3); }, Outcome::Recorded},
    {"ANCIRCLE radius 1e38", [] { ANCIRCLE(5, 5, 1, kHuge, 0, 6, -3); }, Outcome::Recorded},
    {"ANCIRCLE angles NaN, Inf", [] { ANCIRCLE(5, 5, 1, 2, kNaN, kInf, -3); }, Outcome::Recorded},
    {"ANCIRCLE centre 1e38", [] { ANCIRCLE(kHuge, -kHuge, 1, 2, 0, 6, -3); }, Outcome::Recorded},
    {"ANELLIPSE style INT32_MIN", [] { ANELLIPSE(5, 5, 0.5f, 0, 4, INT32_MIN); },
     Outcome::Recorded},
    {"ANELLIPSE style INT32_MIN + 1", [] { ANELLIPSE(5, 5, 0.5f, 0, 4, INT32_MIN + 1); },
     Outcome::Recorded},
    {"ANELLIPSE length NaN", [] { ANELLIPSE(5, 5, 0.5f, 0, kNaN, -2); }, Outcome::Recorded},
    {"ANELLIPSE length 1e38", [] { ANELLIPSE(5, 5, 0.5f, 0, kHuge, -2); }, Outcome::Recorded},
    {"ANELLIPSE shape pi/2, rotation Inf", [] { ANELLIPSE(5, 5, 1.5707964f, kInf, 4, -2); },
     Outcome::Recorded},
    // Axes: a length with no end draws nothing and records nothing.
    {"ZELKAXIS length NaN", [] { ZELKAXIS(1, 1, "T", 1, kNaN, 0, 0, 1); }, Outcome::Refused},
    {"ZELKAXIS length Inf", [] { ZELKAXIS(1, 1, "T", 1, kInf, 0, 0, 1); }, Outcome::Refused},
    {"ZELKAXIS length -Inf", [] { ZELKAXIS(1, 1, "T", -1, -kInf, 0, 0, 1); }, Outcome::Refused},
    {"ZELKAXIS null title", [] { ZELKAXIS(1, 1, nullptr, 5, 3, 0, 0, 1); }, Outcome::Recorded},
    // A title of 2^31 characters is refused, the rest of the axis is drawn.
    {"ZELKAXIS count INT32_MIN",
     [] {
       // Sizes are set before the axis that uses them. The magnitude of INT32_MIN is 2147483648,
       // one more than an int32_t holds, which is why the expected report names 2147483647
       // instead.
       ZELKSTAXIS(0.3f, 0.4f, 0, 0.2f, 1);
       ZELKAXIS(1, 1, "Title", INT32_MIN, 3, 0, 0, 1);
     },
     Outcome::Recorded, "SYMBOL called with 2147483647 characters"},
    {"ZELKAXIS angle NaN, step Inf", [] { ZELKAXIS(1, 1, "T", 1, 3, kNaN, kNaN, kInf); },
     Outcome::Recorded},
    {"ZELKSTAXIS NaN sizes, then an axis",
     [] {
       // Nothing is reported for the sizes themselves; the axis after them has ordinary arguments,
       // so odd results there can come from the sizes alone.
       ZELKSTAXIS(kNaN, kInf, 0, kHuge, INT32_MIN);
       ZELKAXIS(1, 1, "T", 1, 3, 0, 0, 1);
     },
     Outcome::Recorded},
    // Texts and numbers.
    {"SYMBOL null text", [] { SYMBOL(1, 1, 1, nullptr, 0, 3); }, Outcome::Refused,
     "SYMBOL called without a text"},
    {"SYMBOL null text, 999", [] { SYMBOL(1, 1, 1, nullptr, 0, 999); }, Outcome::Refused,
     "SYMBOL called without a text"},
    {"SYMBOL count INT32_MAX, short text", [] { SYMBOL(1, 1, 1, "abc", 0, INT32_MAX); },
     Outcome::Refused, "SYMBOL called with 2147483647 characters"},
    {"SYMBOL count one past the most",
     [] { SYMBOL(1, 1, 1, "abc", 0, kMaxRecordedCharacters + 1); }, Outcome::Refused,
     "SYMBOL called with 2147483607 characters"},
    {"SYMBOL count INT32_MIN", [] { SYMBOL(1, 1, 1, "\x03", 0, INT32_MIN); }, Outcome::Recorded},
    {"SYMBOL height NaN, angle Inf", [] { SYMBOL(1, 1, kNaN, "abc", kInf, 3); }, Outcome::Recorded},
    {"SYMBOL height 1e38", [] { SYMBOL(1, 1, kHuge, "abc", 0, 3); }, Outcome::Recorded},
    {"NUMBER NaN", [] { NUMBER(1, 1, 1, kNaN, 0, 2); }, Outcome::Recorded},
    {"NUMBER Inf, decimals INT32_MAX", [] { NUMBER(1, 1, 1, kInf, 0, INT32_MAX); },
     Outcome::Recorded},
    {"NUMBER 1e38, decimals INT32_MIN", [] { NUMBER(1, 1, 1, kHuge, 0, INT32_MIN); },
     Outcome::Recorded},
    {"NUMBER -1e38, decimals 40", [] { NUMBER(1, 1, 1, -kHuge, 0, 40); }, Outcome::Recorded},
    {"SETFONT null face", [] { SETFONT(nullptr, -1); }, Outcome::Recorded},
    {"SETFONT null face, length 0", [] { SETFONT(nullptr, 0); }, Outcome::Recorded},
    // Pens, lines and state.
    {"PLOT NaN, Inf", [] { PLOT(kNaN, kInf, 2); }, Outcome::Recorded},
    {"PLOT 1e38, code INT32_MIN", [] { PLOT(kHuge, kHuge, INT32_MIN); }, Outcome::Recorded},
    {"PLOT code INT32_MAX", [] { PLOT(1, 1, INT32_MAX); }, Outcome::Recorded},
    {"LINEFROMTO 1e38", [] { LINEFROMTO(kHuge, -kHuge, kHuge, kHuge); }, Outcome::Recorded},
    {"RECTANGLE1 NaN", [] { RECTANGLE1(kNaN, 1, kInf, kNaN); }, Outcome::Recorded},
    {"FACTOR NaN, then a line",
     [] {
       // A NaN scale spreads to the coordinates multiplied by it, so the line after it carries the
       // value on into drawing.
       FACTOR(kNaN);
       PLOT(2, 2, 2);
     },
     Outcome::Recorded},
    {"FACTOR 0 and 1e38",
     [] {
       // Both extremes share one case, each with its own line. The outcome shows that the record
       // grew over the whole case, not that each of the four calls added to it.
       FACTOR(0);
       PLOT(2, 2, 2);
       FACTOR(kHuge);
       PLOT(2, 2, 2);
     },
     Outcome::Recorded},
    {"WINDOW NaN, then a fill",
     [] {
       // The fill has valid points, so the window limits are the odd input here.
       WINDOW(kNaN, kInf, -kInf, kHuge);
       FILL(xs, ys, 4);
     },
     Outcome::Recorded},
    {"SETORIG and OFFSET odd",
     [] {
       // Origin and offset are both odd before the one PLOT, whose own coordinates are plain.
       SETORIG(kInf, kNaN, 0);
       OFFSET(0, 0, kNaN, kInf);
       PLOT(1, 1, 12);
     },
     Outcome::Recorded},
    {"VIEW3D NaN", [] { VIEW3D(kNaN, kInf, 0, 0, kHuge, -kHuge); }, Outcome::Recorded},
    {"STYLE NaN width, 1e38 style",
     [] {
       // The plain line after it makes the replay draw with the NaN width and the huge style.
       STYLE(kNaN, kHuge, 0);
       PLOT(2, 2, 2);
     },
     Outcome::Recorded},
    {"NEWPEN and COLOR at the ends",
     [] {
       // Pen and colour are set to out of range values together, and the line then uses whatever
       // they were turned into.
       NEWPEN(INT32_MIN);
       COLOR(INT32_MIN, INT32_MAX, -1);
       PLOT(2, 2, 2);
     },
     Outcome::Recorded},
    {"PALETTE INT32_MIN", [] { PALETTE(INT32_MIN, INT32_MIN, INT32_MAX, -1); }, Outcome::Recorded},
    {"SETFILLPAT at the ends, then a fill",
     [] {
       // The second call swaps the ends, so each of the three arguments is tried at both INT32_MIN
       // and INT32_MAX, with a fill after each call.
       SETFILLPAT(INT32_MIN, INT32_MAX, INT32_MIN);
       FILL(xs, ys, 4);
       SETFILLPAT(INT32_MAX, INT32_MIN, INT32_MAX);
       FILL(xs, ys, 4);
     },
     Outcome::Recorded},
    {"Flood NaN, colours at the ends", [] { Flood(kNaN, kInf, INT32_MIN, INT32_MAX); },
     Outcome::Recorded},
    // Marks outside 0 to 9.
    {"WMARKTOCLEAR INT32_MIN", [] { WMARKTOCLEAR(INT32_MIN); }, Outcome::Refused,
     "WMARKTOCLEAR called with the mark -2147483648"},
    {"WCLEAR INT32_MAX", [] { WCLEAR(INT32_MAX); }, Outcome::Refused,
     "WCLEAR called with the mark 2147483647"},
};

// Adds nothing to LinkedTest; it gives these cases a suite name of their own.
class HostileClientTest : public LinkedTest {};

// Each case goes through one cycle: open a window, record a line, make the call, compare the
// record end and the reports, then replay. The cases share the library's state, so a setting that
// outlives its window could carry over into later ones.
TEST_F(HostileClientTest, EveryCallIsRecordedWholeOrRefusedWithItsReport) {
  // Counts the cases run; its remainder by 90 is the window number, so case 0 and case 90 both use
  // window 0.
  int32_t n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = open(n % 90);
    PLOT(1, 1, 3);  // something before, which must survive
    // Taken after the PLOT, so the comparison below measures the case's call alone.
    const int32_t before = field(r->recordEnd);
    // Drops what opening the window and the PLOT may have reported, as the checks below count the
    // messages.
    messages().clear();
    c.call();
    // Must hold after a refusal as well: an early return that left the depth raised would show
    // here.
    EXPECT_EQ(field(r->callDepth), 0);
    if (c.outcome == Outcome::Recorded) {
      // Growth is enough, since a case may be recorded in part, as the axis without its title is.
      EXPECT_GT(field(r->recordEnd), before);
    } else {
      // Equality means that no half-written record was left behind by the refusal.
      EXPECT_EQ(field(r->recordEnd), before);
    }
    if (*c.report) {
      // An assertion, because the next line indexes the first message. A failure here ends the
      // whole test, and the remaining cases do not run.
      ASSERT_EQ(messages().size(), 1u);
      // Searching backwards from position 0 can match at the start only, so this is a prefix test
      // and the rest of the report is free.
      EXPECT_EQ(messages()[0].rfind(c.report, 0), 0u) << messages()[0];
    } else {
      // The streamed message is evaluated when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(messages().empty()) << messages().front();
    }
    // The replay reads every record back and calls it again.
    const int32_t end = field(r->recordEnd);
    // Uses the same window number as the open above, so n must not be advanced before this.
    shell.replay(n % 90);
    // The reading position ends exactly at the record end: no record was misread as longer or
    // shorter than it was written.
    EXPECT_EQ(field(r->recordPos), end);
    // The replay calls the routines again, and those calls must not add records of their own.
    EXPECT_EQ(field(r->recordEnd), end);
    EXPECT_EQ(field(r->callDepth), 0);
    // Once windows 0 to 89 have been used they are all closed, so the numbers can be opened
    // afresh. The increment is part of the condition and runs for every case.
    if (++n % 90 == 0) shell.closeAll();
  }
}

}  // namespace
}  // namespace zelk::test
