/*
 * Pins the fixed-width number formats and the reply reader to exact results, one table row per
 * call. The formatting tests compare whole strings, so blanks, signs and asterisks count as much
 * as digits. The reading tests expect either the requested number of values or no value at all,
 * never a partly filled list. The test of formatFReadable joins the two sides by feeding its text
 * back through readReals.
 */
#include "fortran_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace sondel;

// Numbers are set to the right, and one that does not fit turns the whole field into asterisks
// instead of losing digits. The sign takes a column: -10 needs three. A width of zero or less
// gives an empty string. INT32_MIN is there because its magnitude does not fit in 32 bits.
TEST(FortranFormatTest, IntegerFields) {
  struct Case {
    int32_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {0, 3, "  0"},
      {3, 2, " 3"},
      {10, 2, "10"},
      {100, 2, "**"},
      {-5, 3, " -5"},
      {-10, 2, "**"},
      {7, 1, "7"},
      {INT32_MIN, 11, "-2147483648"},
      {INT32_MIN, 10, "**********"},
      {42, 0, ""},
      {42, -3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatI(c.value, c.width), c.text) << c.value << " I" << c.width;
  // One blank comes from the literal and one from padding 3 to two columns.
  EXPECT_EQ("Layer " + formatI(3, 2), "Layer  3");
}

// The width counts the sign and the point, and it is tested after rounding: 999.9996 becomes
// 1000.000, eight characters, and no longer fits in seven.
TEST(FortranFormatTest, FixedFields) {
  struct Case {
    float value;
    int width, decimals;
    const char* text;
  };
  // The rows also fix the corner cases: a negative number that rounds to zero keeps its sign,
  // negative decimals fill the field with asterisks, and infinity is spelled out only from eight
  // columns on.
  const Case cases[] = {
      {0.0f, 7, 3, "  0.000"},      {1.0f, 7, 3, "  1.000"},
      {100.0f, 7, 3, "100.000"},    {999.999f, 7, 3, "999.999"},
      {1000.0f, 7, 3, "*******"},    // too wide: asterisks, as a pre-filled reply shows it
      {999.9996f, 7, 3, "*******"},  // rounds up to 1000.000
      {-99.5f, 7, 3, "-99.500"},    {-99.9996f, 7, 3, "*******"},
      {12.5f, 7, 2, "  12.50"},     {250.0f, 7, 2, " 250.00"},
      {9999.99f, 7, 2, "9999.99"},  {10000.0f, 7, 2, "*******"},
      {0.004f, 7, 2, "   0.00"},    {0.006f, 7, 2, "   0.01"},
      {2.675f, 7, 2, "   2.67"},  // the float is just below 2.675
      {0.125f, 7, 2, "   0.12"},  // an exact tie goes to the even digit
      {0.5f, 4, 3, ".500"},       // the zero before the point gives way first
      {-0.5f, 5, 3, "-.500"},       {0.5f, 3, 3, "***"},
      {3.0f, 5, 0, "   3."},        {-0.0001f, 7, 3, " -0.000"},
      {1.0f, 7, -1, "*******"},     {1.0f, 0, 3, ""},
      {NAN, 7, 3, "    NaN"},       {INFINITY, 7, 3, "    Inf"},
      {INFINITY, 8, 3, "Infinity"}, {-INFINITY, 7, 3, "   -Inf"},
      {-INFINITY, 3, 1, "***"},     {FLT_MAX, 7, 3, "*******"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatF(c.value, c.width, c.decimals), c.text)
        << c.value << " F" << c.width << "." << c.decimals;
  EXPECT_EQ(formatF(5.0f, 7, 3) + spaces(2) + formatF(250.0f, 7, 2), "  5.000   250.00");
}

// A pre-filled reply reads back as the value it shows: a value that fits
// keeps Fw.d exactly; one too wide gives up decimals while that reads back
// exactly, else is the shortest text that does.
TEST(FortranFormatTest, ReadableFixedFieldsReadBack) {
  struct Case {
    float value;
    int width, decimals;
    const char* text;
    // False merely drops the equality check, as for 1.23456, whose text 1.235 is another float.
    bool exact;  // the text reads back to the value itself
  };
  // 1000 in F7.3 would need eight characters, so one decimal goes and 1000.00 fits. 123456.7 in
  // F7.2 fits only without decimals, which would read back as 123457, so the shortest exact text
  // is used although it is wider than the field. Shorter texts, such as 1e+07, are padded on the
  // left to the width.
  const Case cases[] = {
      {0.0f, 7, 3, "  0.000", true},          {100.0f, 7, 3, "100.000", true},
      {999.999f, 7, 3, "999.999", false},  // fits: F7.3 as it is
      {1.23456f, 7, 3, "  1.235", false},     {1000.0f, 7, 2, "1000.00", true},
      {1000.0f, 7, 3, "1000.00", true},       {5000.0f, 7, 3, "5000.00", true},
      {10000.0f, 7, 3, "10000.0", true},      {99999.5f, 7, 3, "99999.5", true},
      {1e7f, 7, 3, "  1e+07", true},          {1234.5678f, 7, 3, "1234.5677", true},
      {999.9996f, 7, 3, "999.9996", true},  // F7.3 would round it up to 1000.000
      {-99.9996f, 7, 3, "-99.9996", true},    {100000.0f, 7, 2, "100000.", true},
      {123456.7f, 7, 2, "123456.7", true},    {3e30f, 7, 2, "  3e+30", true},
      {FLT_MAX, 7, 3, "3.4028235e+38", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " F" << c.width << "." << c.decimals);
    const std::string text = formatFReadable(c.value, c.width, c.decimals);
    EXPECT_EQ(text, c.text);
    std::optional<std::vector<float>> read = readReals(text, 1);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(read.has_value());
    if (c.exact) {
      EXPECT_EQ((*read)[0], c.value);
    }
    // No asterisk means that the value fits, and then the text must match the plain format
    // character for character.
    if (formatF(c.value, c.width, c.decimals).find('*') == std::string::npos) {
      EXPECT_EQ(text, formatF(c.value, c.width, c.decimals));
    }
  }
}

// From 0.1 up to below 1e8 the eight digits are shared around the point, so 45 gets six decimals
// and 1000 four, followed by four blanks. Other magnitudes take a fraction and an exponent; zero
// is written plainly, like 1. The range is judged on the float itself: 0.099999994 already needs
// E-01.
TEST(FortranFormatTest, GeneralFields) {
  struct Case {
    float value;
    const char* text;
  };
  // G15.8, each row 15 characters.
  const Case cases[] = {
      {1000.0f, "  1000.0000    "},     {45.0f, "  45.000000    "},
      {1.0f, "  1.0000000    "},        {-1.5f, " -1.5000000    "},
      {0.0f, "  0.0000000    "},        {0.5f, " 0.50000000    "},
      {0.1f, " 0.10000000    "},        {0.099999994f, " 0.99999994E-01"},  // the float below 0.1
      {0.0123f, " 0.12300000E-01"},     {-0.0123f, "-0.12300000E-01"},
      {0.0017378f, " 0.17378000E-02"},  {19.869177f, "  19.869177    "},
      {12345678.0f, "  12345678.    "}, {99999992.0f, "  99999992.    "},
      {1e8f, " 0.10000000E+09"},        {-1e8f, "-0.10000000E+09"},
      {1e-10f, " 0.10000000E-09"},      {FLT_MAX, " 0.34028235E+39"},
      {-FLT_MIN, "-0.11754944E-37"},    {1.4e-45f, " 0.14012985E-44"},  // the smallest subnormal
      {NAN, "            NaN"},         {-INFINITY, "      -Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatG(c.value, 15, 8), c.text) << c.value;

  struct Narrow {
    float value;
    int width, digits;
    const char* text;
  };
  // -0.0123 with eight digits needs 15 columns: sign, zero, point, digits and a four-character
  // exponent. At 14 the zero is dropped, and at 13 nothing more can go. In G10.3, 123.456 spends
  // its three digits before the point and keeps the four blanks behind it.
  const Narrow narrow[] = {
      {-0.0123f, 14, 8, "-.12300000E-01"},  // no room for the zero
      {-0.0123f, 13, 8, "*************"},
      {1.0f, 15, 0, "***************"},
      {123.456f, 10, 3, "  123.    "},
      {0.0123f, 10, 3, " 0.123E-01"},
      {5.0f, 0, 8, ""},
  };
  for (const Narrow& c : narrow)
    EXPECT_EQ(formatG(c.value, c.width, c.digits), c.text)
        << c.value << " G" << c.width << "." << c.digits;
}

// Text is filled with blanks on the right or cut there, without asterisks: at width 8, Layer 123
// loses its last digit. A negative count of blanks gives an empty string.
TEST(FortranFormatTest, PaddedFields) {
  EXPECT_EQ(padded("  0", 40), "  0" + std::string(37, ' '));
  EXPECT_EQ(padded("Layer  3", 8), "Layer  3");
  EXPECT_EQ(padded("Layer 123", 8), "Layer 12");
  EXPECT_EQ(padded("x", 0), "");
  EXPECT_EQ(spaces(2), "  ");
  EXPECT_EQ(spaces(-1), "");
}

TEST(FortranFormatTest, ReadingReals) {
  using V = std::vector<float>;
  struct Case {
    // A view with an explicit length can carry a NUL inside the reply; built from the bare literal
    // it would end there, and the rows about text after a NUL would test nothing.
    std::string_view reply;
    int count;
    std::optional<V> values;
  };
  // Reading stops once count values are found, so what follows them is not checked. A repeat such
  // as 3*7 supplies up to three values, and an exponent may lack its letter: 1.5+3 is 1500 and 2-1
  // is 0.2. A slash or a NUL ends the reply, which is refused if values are still owed. Numbers
  // too small become zero, while those too large are refused.
  const Case cases[] = {
      {"0.001 1000", 2, V{0.001f, 1000.0f}},
      {"0.001,1000", 2, V{0.001f, 1000.0f}},
      {"  0.001 ,  1000   ", 2, V{0.001f, 1000.0f}},
      {"1\t2", 2, V{1, 2}},
      {"1e-3 1E3", 2, V{0.001f, 1000.0f}},
      {"1d-3 1.0D+3", 2, V{0.001f, 1000.0f}},
      {"1.5+3 2-1", 2, V{1500, 0.2f}},
      {"1.5q2 3", 2, V{150, 3}},
      {".5 5.", 2, V{0.5f, 5}},
      {"+5 -5", 2, V{5, -5}},
      {"2*7", 2, V{7, 7}},
      {"3*7", 2, V{7, 7}},
      {"1 2*7", 2, V{1, 7}},
      {"1 2 3", 2, V{1, 2}},    // further values ignored,
      {"1 2 abc", 2, V{1, 2}},  // whatever they are
      {"1 2/", 2, V{1, 2}},
      {"  0.000     0.00", 2, V{0, 0}},  // zeros are read as zeros
      {"1e-50 7", 2, V{0, 7}},           // too small for a float
      {"-1e-400", 1, V{-0.0f}},
      {"1e-40", 1, V{1e-40f}},
      {"3.4028235e38", 1, V{FLT_MAX}},
      {std::string_view("5\0 6", 4), 1, V{5}},
      {"anything", 0, V{}},
      // Refused: never a stand-in zero.
      {"1", 2, std::nullopt},
      {"", 1, std::nullopt},
      {"        ", 1, std::nullopt},
      {"1/ 2", 2, std::nullopt},
      {"/", 1, std::nullopt},
      {"1,,2", 2, std::nullopt},
      {"1 , , 2", 2, std::nullopt},
      {",1 2", 2, std::nullopt},
      {"1,", 2, std::nullopt},
      {"2*", 1, std::nullopt},
      {"2* 5", 1, std::nullopt},
      {"0*5 1", 1, std::nullopt},
      {"2*3*4", 1, std::nullopt},
      {"*******    0.00", 2, std::nullopt},  // a pre-filled row of asterisks sent back
      {"*******", 1, std::nullopt},
      {"abc", 1, std::nullopt},
      {"1a 2", 2, std::nullopt},
      {"1.2.3 4", 2, std::nullopt},
      {"1 e5", 2, std::nullopt},
      {"1e 2", 2, std::nullopt},
      {"1e+ 2", 2, std::nullopt},
      {"- 1 2", 2, std::nullopt},
      {". 1", 2, std::nullopt},
      {"1;2", 2, std::nullopt},
      {"0x10", 1, std::nullopt},
      {"1e39", 1, std::nullopt},
      {"-1e999999999999999", 1, std::nullopt},
      {"nan", 1, std::nullopt},
      {"inf", 1, std::nullopt},
      {"Infinity", 1, std::nullopt},
      {std::string_view("5\0 6", 4), 2, std::nullopt},
      {"1 2", -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.reply << "\" count " << c.count);
    const auto got = readReals(c.reply, c.count);
    ASSERT_EQ(got.has_value(), c.values.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.values);
      // Equality treats -0 and 0 as the same, so the sign is compared separately; -1e-400 must
      // underflow to a negative zero.
      for (size_t i = 0; i < got->size(); ++i)
        EXPECT_EQ(std::signbit((*got)[i]), std::signbit((*c.values)[i]));
    }
  }
}

// Whole numbers written with a point or an exponent are refused, even 3.0. The range is judged by
// value and not by length, so leading zeros do no harm, also in a repeat count. The limits are
// uneven: -2147483648 is accepted but 2147483648 is not. In 9 10 the second number is ignored,
// whereas 9x is refused because the letter belongs to the value being read.
TEST(FortranFormatTest, ReadingIntegers) {
  using V = std::vector<int32_t>;
  struct Case {
    std::string_view reply;
    int count;
    std::optional<V> values;
  };
  const Case cases[] = {
      {"3", 1, V{3}},
      {"  0", 1, V{0}},
      {"-2", 1, V{-2}},
      {"+9", 1, V{9}},
      {"9 10", 1, V{9}},
      {"3,", 1, V{3}},
      {"2*4", 1, V{4}},
      {"1, 2", 2, V{1, 2}},
      {"007", 1, V{7}},
      {"2147483647", 1, V{INT32_MAX}},
      {"-2147483648", 1, V{INT32_MIN}},
      {"00706170289", 1, V{706170289}},
      {"-0000000002147483648", 1, V{INT32_MIN}},
      {"000000000000", 1, V{0}},
      {"00000000002147483648", 1, std::nullopt},
      {"0000000000003*8", 2, V{8, 8}},
      {"3.0", 1, std::nullopt},
      {"3.", 1, std::nullopt},
      {"1e1", 1, std::nullopt},
      {"2147483648", 1, std::nullopt},
      {"-2147483649", 1, std::nullopt},
      {"99999999999999999999", 1, std::nullopt},
      {"+", 1, std::nullopt},
      {"***", 1, std::nullopt},
      {"", 1, std::nullopt},
      {"x", 1, std::nullopt},
      {"9x", 1, std::nullopt},
      {"1", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.reply << "\" count " << c.count);
    // Comparing the optionals covers both whether the reply was accepted and what was read.
    EXPECT_EQ(readIntegers(c.reply, c.count), c.values);
  }
}

}  // namespace
