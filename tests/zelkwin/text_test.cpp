// Texts, special symbols, numbers, widths, the font cache and what of them
// is recorded.
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "client/fonts.h"
#include "client/mapping.h"
#include "fixture.h"
#include "recording.h"
#include "support/fixed_point_text.h"

namespace zelk::test {
namespace {

using TextTest = LinkedTest;

// Decimals above zero round as printf does, 0 keeps the point ("4."), and -1 rounds down to a
// whole number without one: 3.75 gives 3 and -2.5 gives -3. Each step below -1 drops one more
// digit from the right, so 12345 at -3 gives 123, and 7 at -2 has none left and gives 0. Numbers
// whose text would be too long come out as eight asterisks; 1 with 60 decimals would need 62
// characters.
TEST(NumberText, FormatsOfTheDecimalsCount) {
  struct Case {
    float value;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {3.75f, 2, "3.75"},
      {3.75f, 0, "4."},
      {3.75f, -1, "3"},
      {-2.5f, -1, "-3"},
      {12345, -3, "123"},
      {-0.5f, 3, "-0.500"},
      {7, -2, "0"},
      {99, -2, "9"},
      {1e38f, 2, "********"},
      {3e38f, 0, "********"},
      {1e37f, 0, "9999999933815812510711506376257961984."},
      {1, 60, "********"},
      {5, -2147483647 - 1, "0"},
  };
  for (const Case& c : cases) {
    char buffer[40];
    // With no zero byte in the buffer beforehand, a missing terminator makes the comparison fail.
    std::memset(buffer, 'x', sizeof buffer);
    int32_t length = -1;
    NUM2TEXT(c.value, c.decimals, buffer, &length);
    EXPECT_STREQ(buffer, c.text) << c.value << " " << c.decimals;
    EXPECT_EQ(length, int32_t(std::strlen(c.text)));
  }
}

// The number's own writer against printf's, under every rounding mode: ties
// of the exact binary value, negative zero and values that round to it,
// subnormals, the largest floats, NaN and infinities, and random floats of
// every exponent.
TEST(NumberText, FixedPointTextWritesWhatPrintfWrites) {
  std::vector<float> values = {
      0.0f,          -0.0f,  0.125f,  0.375f,    2.5f,         3.5f,
      -2.5f,         0.5f,   1.5f,    0.005f,    -0.004f,      999.995f,
      -999.995f,     1e-45f, -1e-45f, 1.17e-38f, 8589934592.f, 8589934591.f,
      17179869184.f, 1e15f,  3.4e38f, -3.4e38f,  INFINITY,     -INFINITY,
      NAN,           -NAN,   0.0625f, 0.03125f,  1.0f / 1024,  4503599627370497.f};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(31);
  // Random bit patterns spread over the exponents, where a uniform range would give mostly large
  // numbers.
  for (int i = 0; i < 15000; ++i) values.push_back(std::bit_cast<float>(uint32_t(random())));
  std::uniform_real_distribution<float> around(-1000, 1000);
  for (int i = 0; i < 15000; ++i) values.push_back(around(random));
  // Multiples of 1/256 from -16 to 16 are exact in binary, so many lie halfway between two decimal
  // texts: 0.125 between 0.12 and 0.13. There the rounding mode decides.
  for (int tie = -4096; tie <= 4096; ++tie) values.push_back(float(tie) / 256);
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  int wrong = 0;
  for (int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (float v : values)
      for (int decimals : {0, 1, 2, 3, 5, 8, 9, 10, 12}) {
        // The size of 6 tests the cut: -2.5 with 5 decimals is stored as "-2.50" and a zero, while
        // the returned length is still the full 8.
        for (size_t size : {size_t(40), size_t(6)}) {
          char want[40], got[40];
          std::memset(want, 'x', sizeof want);
          std::memset(got, 'x', sizeof got);
          const int n = std::snprintf(want, size, "%1.*f", decimals, double(v));
          const int m = fixedPointText(got, size, decimals, v);
          // All 40 bytes are compared, so a byte written past the given size shows as a lost 'x'.
          if (n != m || std::memcmp(want, got, sizeof want) != 0) {
            // The message is formatted in the normal mode, and the early return below leaves that
            // mode set; when the loop goes on, the tested mode is put back.
            std::fesetround(FE_TONEAREST);
            ADD_FAILURE() << std::hexfloat << v << " with " << decimals << " decimals in " << size
                          << " bytes, mode " << mode << ": " << want << " / " << got;
            if (++wrong > 10) return;
            std::fesetround(mode);
          }
        }
      }
  }
  // The rounding mode belongs to the thread and would otherwise carry over into the tests that
  // follow.
  std::fesetround(FE_TONEAREST);
}

TEST_F(TextTest, SpecialSymbolsAreStrokesAroundTheirPoint) {
  WindowRecord* r = openLogged();
  // The expected pixels come from the library's own mapping, done on a copy so that the window's
  // record stays out of it.
  auto px = [&](float x, float y) {
    WindowRecord copy;
    std::memcpy(&copy, r, sizeof copy);
    surface::Point p = mapPoint(copy, x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  };
  PLOT(1, 1, 3);
  log->clear();
  SYMBOL(4, 4, 0.3f, "\x03", 0, -1);  // a plus sign 0.3 tall
  // Half of 0.3 is 0.15, so the strokes run from 3.85 to 4.15 both ways. Comparing the whole log
  // also rules out extra moves or lines.
  EXPECT_EQ(log->entries(),
            (std::vector<std::string>{"MoveTo " + px(4, 4.15f), "LineTo " + px(4, 3.85f),
                                      "MoveTo " + px(3.85f, 4), "LineTo " + px(4.15f, 4)}));
  EXPECT_EQ(field(r->penDown), 0);
  EXPECT_FLOAT_EQ(field(r->lastX), 4 * r->pixelsPerCm);
  log->clear();
  SYMBOL(6, 4, 0.3f, "\x0d", 0, -2);  // a line to the point first, then a bar
  EXPECT_EQ(logged("LineTo").front(), "LineTo " + px(6, 4));
  log->clear();
  SYMBOL(6, 4, 0.3f, "\x10", 0, -1);  // no symbol 16
  // Where char is signed, 0xff reads as -1, so the two calls try a code past the table and one
  // that can look negative.
  SYMBOL(6, 4, 0.3f, "\xff", 0, -1);
  EXPECT_TRUE(log->entries().empty());
  float x, y, f;
  WHERE(&x, &y, &f);
  EXPECT_FLOAT_EQ(x, 6);
}

TEST_F(TextTest, TextsSitOnTheirLowerLeftCornerOrCentre) {
  WindowRecord* r = openLogged();
  float p = r->pixelsPerCm;
  float h = 0.5f * p;  // pixel height of a 0.5 unit text
  SYMBOL(2, 2, 0.5f, "Hello", 0, 5);
  // The log surface's width is count * height / 2 of the font's whole pixels.
  float w = 5 * float(int(h) / 2);
  // The text is put out by the middle of its lower edge, hence half the width added to x. Surface
  // y runs down from 480.
  EXPECT_EQ(logged("TextOut"),
            (std::vector<std::string>{"TextOut " + std::to_string(int(2 * p + w / 2)) + " " +
                                      std::to_string(int(480 - 2 * p)) + " Hello"}));
  EXPECT_EQ(logged("SelectObject font").at(0),
            "SelectObject font " + std::to_string(int(h)) + " 0 0 400 Courier");
  // Centred and turned a quarter: its box centre on the point, reading up.
  log->clear();
  JUSTIFYCENTER(1);
  SYMBOL(3, 3, 0.5f, "Up", 90, 2);
  EXPECT_EQ(logged("SelectObject font").at(0),
            "SelectObject font " + std::to_string(int(h)) + " 0 900 400 Courier");
  // Read upwards, the text has its lower edge on the right, so the output point lies half a height
  // to the right of the centre. The font's angle is in tenths of a degree: 90 becomes 900.
  EXPECT_EQ(logged("TextOut").at(0), "TextOut " + std::to_string(int(3 * p + h / 2)) + " " +
                                         std::to_string(int(480 - 3 * p)) + " Up");
  JUSTIFYCENTER(0);
  // Whole zero-terminated texts, and the box in the bounds.
  log->clear();
  SYMBOL(1, 5, 0.5f, "zero ended", 0, 999);
  // This text contains a blank itself, so the search is for " z"; the last blank alone would give
  // just "ended".
  EXPECT_EQ(logged("TextOut").at(0).substr(logged("TextOut").at(0).rfind(" z") + 1), "zero ended");
  EXPECT_FLOAT_EQ(field(r->boundsMaxY), 480 - 2 * p);  // the lowest box edge so far
  EXPECT_EQ(field(r->bkModeSet), 1);
}

// The limit lies at 2 pixels: 1.9 is skipped and 2.1 written. A skipped text also leaves the pen
// position at the x of the PLOT before it.
TEST_F(TextTest, TinyTextsAreNotWritten) {
  WindowRecord* r = openLogged();
  PLOT(1, 1, 3);
  SYMBOL(2, 2, 1.9f / r->pixelsPerCm, "tiny", 0, 4);
  EXPECT_TRUE(logged("TextOut").empty());
  float x, y, f;
  WHERE(&x, &y, &f);
  EXPECT_FLOAT_EQ(x, 1);
  SYMBOL(2, 2, 2.1f / r->pixelsPerCm, "tiny", 0, 4);
  EXPECT_EQ(logged("TextOut").size(), 1u);
}

TEST_F(TextTest, NumbersUseTheirTextAndThePenPositionFor999) {
  WindowRecord* r = openLogged();
  PLOT(3, 4, 3);
  NUMBER(999, 5, 0.5f, 3.75f, 0, 0);
  NUMBER(1, 1, 0.5f, 3.75f, 0, 1);
  std::vector<std::string> texts = logged("TextOut");
  ASSERT_EQ(texts.size(), 2u);
  float p = r->pixelsPerCm;
  EXPECT_EQ(texts[0].substr(texts[0].rfind(' ') + 1), "4.");
  // The number starts at the pen's x of 3, and half the width of the two characters "4." is added.
  // substr(8) skips "TextOut ", and stoi stops at the blank before y.
  EXPECT_EQ(std::stoi(texts[0].substr(8)), int(3 * p + 2 * float(int(0.5f * p) / 2) / 2))
      << texts[0];
  EXPECT_EQ(texts[1].substr(texts[1].rfind(' ') + 1), "3.8");
  auto calls = recordedCalls(r);
  ASSERT_EQ(calls.size(), 3u);  // PLOT and two NUMBERs: the SYMBOL inside is not written
  EXPECT_EQ(calls[1].code, 52);
  EXPECT_EQ(calls[2].code, 52);
}

TEST_F(TextTest, SymbolRecordsCarryTheirText) {
  WindowRecord* r = openLogged();
  SYMBOL(1, 1, 0.5f, "abcdef", 0, 3);
  SYMBOL(1, 1, 0.5f, "whole", 0, 999);
  SYMBOL(1, 1, 0.5f, "\x05zz", 0, -1);
  auto calls = recordedCalls(r);
  ASSERT_EQ(calls.size(), 3u);  // the special symbol's PLOT is not written
  // The explicit length keeps the stored zero byte in the expected string; a count of 3 records
  // "abc" and that zero.
  EXPECT_EQ(calls[0].items.at(0), std::string("abc\0", 4));
  EXPECT_EQ(calls[1].items.at(0), std::string("whole\0", 6));
  EXPECT_EQ(calls[2].items.at(0), "\x05");
  // And they replay into the same texts.
  log->clear();
  InitCrt(r);
  SelectObjects(r);
  log->clear();
  PlayBack(r);
  std::vector<std::string> texts = logged("TextOut");
  // Three records give two texts, because the special symbol replays as strokes.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(texts[0].rfind(' ') + 1), "abc");
  EXPECT_EQ(texts[1].substr(texts[1].rfind(' ') + 1), "whole");
}

TEST_F(TextTest, WidthsAreMeasuredInPlotUnits) {
  WindowRecord* r = openLogged();
  FACTOR(2);
  float width = -1;
  TEXTWIDTH(0.5f, "abcd", 4, &width);
  float k = 2 * r->pixelsPerCm;
  // Height goes to whole pixels before the width is taken, then back to plot units. If k were 75,
  // 0.5 would give a 37 pixel cell, 18 pixel letters, and 72 / 75 = 0.96 for four.
  EXPECT_FLOAT_EQ(width, 4 * float(int(0.5f * k) / 2) / k);
  TEXTWIDTH(0.5f, "abcd", 0, &width);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(recordedCalls(r).size() == 1u);  // FACTOR only
}

// Heights share a font when their whole pixels agree, so 20.3 matches 20.9 but not 21.4. Angles,
// in tenths of a degree, must differ by less than 10.
TEST_F(TextTest, FontCacheSharesFontsWithinItsTolerances) {
  struct Case {
    float h1, e1, h2, e2;
    bool shared;
  } cases[] = {
      {20.3f, 0, 20.9f, 0, true}, {20.3f, 0, 21.4f, 0, false}, {20, 0, 20, 9.5f, true},
      {20, 0, 20, 10, false},     {20, 900, 20, 905, true},
  };
  for (const Case& c : cases) {
    // A font left from the row before could match this one and hide a difference.
    emptyFontCache();
    EXPECT_EQ(cachedFont("Courier", c.h1, c.e1) == cachedFont("Courier", c.h2, c.e2), c.shared)
        << c.h1 << " " << c.h2 << " " << c.e2;
  }
  emptyFontCache();
  EXPECT_NE(cachedFont("Courier", 20, 0), cachedFont("Times New Roman", 20, 0));
  // Full: the least recently used entry makes room, and its font goes.
  surface::Handle first = cachedFont("Courier", 10, 0);
  surface::Handle second = cachedFont("Courier", 12, 0);
  // With 10 and 12 this makes kFontCacheSize heights, two pixels apart so that none share. The
  // fonts made before them are older and go first.
  for (int i = 2; i < kFontCacheSize; ++i) cachedFont("Courier", 10 + 2.0f * float(i), 0);
  EXPECT_EQ(cachedFont("Courier", 10, 0), first);  // used again: now the newest
  // Height 10 was just used again, so 12 is now the oldest: its entry is replaced and its handle
  // no longer finds a font.
  surface::Handle third = cachedFont("Courier", 500, 0);
  EXPECT_NE(third, second);
  EXPECT_EQ(surface::lookup(second), nullptr);
  EXPECT_NE(surface::lookup(first), nullptr);
}

// A count of 20 covers the name and its five blanks, which are dropped; -1 takes the text up to
// its zero. A 60 character face keeps its first 49, and the font selected for drawing carries that
// same cut name.
TEST_F(TextTest, SetfontDropsTrailingBlanksAndCutsLongFaces) {
  WindowRecord* r = openLogged();
  SETFONT("Times New Roman     ", 20);
  EXPECT_STREQ(r->fontFace, "Times New Roman");
  std::string longFace(60, 'F');
  SETFONT(longFace.c_str(), -1);
  EXPECT_EQ(std::string(r->fontFace), longFace.substr(0, 49));
  SYMBOL(1, 1, 0.5f, "x", 0, 1);
  EXPECT_NE(logged("SelectObject font").at(0).find(longFace.substr(0, 49)), std::string::npos);
}

}  // namespace
}  // namespace zelk::test
