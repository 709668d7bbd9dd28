// Observed data in and out: column and EDI files read or refused with their
// line, the EDI export read back, the misfit against a computation of its
// own, the Niblett-Bostick depth curve, and the shipped example data.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "edi_file.h"
#include "layered_earth.h"
#include "misfit.h"
#include "niblett_bostick.h"
#include "observed_data.h"
#include "zlayer.h"

namespace sondel {
namespace {

// Vacuum permeability in H/m; with resistivities in ohm m and periods in seconds it keeps every
// formula here in SI units.
constexpr double kMu0 = 4e-7 * std::numbers::pi;

// A layered earth's rho_a and phase in degrees, from the tests' own model.
struct Point {
  double rho, phase;
};
// metres has one entry fewer than rho, because the last resistivity is the half-space below; an
// empty metres therefore means a uniform earth, for which rho_a comes back as the resistivity
// itself and the phase as 45 degrees at each period.
Point earth(const std::vector<double>& rho, const std::vector<double>& metres, double period) {
  const double omega = 2 * std::numbers::pi / period;
  const std::complex<double> z = test::layeredImpedance(rho, metres, period);
  // std::norm is the squared magnitude, so this is rho_a = |Z|^2 / (omega mu0) with no further
  // squaring.
  return {std::norm(z) / (omega * kMu0), std::arg(z) * 180 / std::numbers::pi};
}

// Read in binary so that comparisons see the exact bytes, line ends included. A file that cannot
// be opened gives an empty string, not an error.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- column files

TEST(ColumnData, ReadsFrequenciesOrPeriodsWithCommentsAndAnySeparator) {
  // The two data rows differ on purpose: the first has single spaces and a trailing comment, the
  // second a leading tab, commas with and without spaces, an exponent, a plus sign and a CRLF end.
  const ObservedResult f = readColumnData(
      "# a sounding\n\n"
      "Frequency rho err phase err   # titles are free\n"
      "100 50 2.5 45 1   # a comment after the data\n"
      "\t0.5,20, 1e0 ,+60.5,2\r\n");
  ASSERT_TRUE(f.data) << f.error;
  ASSERT_EQ(f.data->size(), 2u);
  // Under a frequency header the first column is inverted on reading: 100 Hz becomes 0.01 s and
  // 0.5 Hz becomes 2 s. The rows keep the order of the file.
  EXPECT_DOUBLE_EQ(f.data->period[0], 0.01);
  EXPECT_DOUBLE_EQ(f.data->period[1], 2.0);
  EXPECT_EQ(f.data->rho, (std::vector<double>{50, 20}));
  EXPECT_EQ(f.data->rhoError, (std::vector<double>{2.5, 1}));
  EXPECT_EQ(f.data->phase, (std::vector<double>{45, 60.5}));
  EXPECT_EQ(f.data->phaseError, (std::vector<double>{1, 2}));

  // The same number under a period header is taken as it stands, 100 s. This goes through
  // readObservedText, the entry that also takes EDI text, so it shows too that column text is
  // recognised there.
  const ObservedResult p = readObservedText("period\n100 50 2.5 45 1\n");
  ASSERT_TRUE(p.data) << p.error;
  EXPECT_DOUBLE_EQ(p.data->period[0], 100.0);
}

// Whole messages are compared, so any change of wording in the reader has to be made here as well.
// Line numbers start at 1 and count comment and blank lines.
TEST(ColumnData, ADamagedFileIsRefusedWithItsLineAndWhy) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::string many = [] {
    std::string t = "frequency\n";
    for (size_t i = 0; i <= kMaxObserved; ++i) t += "1 1 1 1 1\n";
    return t;
  }();
  // Rows worth keeping apart: nan and 1e999 are refused as numbers, before any range check, while
  // 1e-320 is a number above 0 whose reciprocal overflows a double, so it passes the sign check
  // and fails for want of a finite period.
  const Case cases[] = {
      {"", "no header line (\"frequency ...\" or \"period ...\") and no data"},
      {"# only a comment\n\n", "no header line (\"frequency ...\" or \"period ...\") and no data"},
      {"# c\n1 2 3 4 5\n",
       "line 2: the header line starts with \"frequency\" (Hz) or \"period\" (s), not \"1\""},
      {"frequency\n", "line 1: the file ends before any data line"},
      {"frequency\n1 2 3 4\n",
       "line 2: 4 numbers, 5 expected (frequency, rho_a, its error, phase, its error)"},
      {"period\n1 2 3 4 5 6\n",
       "line 2: 6 numbers, 5 expected (period, rho_a, its error, phase, its error)"},
      {"frequency\n1 2 3 4 5\n1 2 x3 4 5\n", "line 3: \"x3\" is not a number"},
      {"frequency\n1 2 3 4 5e\n", "line 2: \"5e\" is not a number"},
      {"frequency\n1 2 3 nan 5\n", "line 2: \"nan\" is not a number"},
      {"frequency\n1 2 3 +-4 5\n", "line 2: \"+-4\" is not a number"},
      {"frequency\n1 2 3 1e999 5\n", "line 2: \"1e999\" is not a number"},
      {"frequency\n0 2 3 4 5\n", "line 2: the frequency must be above 0, not 0"},
      {"period\n-1 2 3 4 5\n", "line 2: the period must be above 0, not -1"},
      {"frequency\n1 0 3 4 5\n", "line 2: rho_a must be above 0, not 0"},
      {"frequency\n1 2 0 4 5\n", "line 2: the error of rho_a must be above 0, not 0"},
      {"frequency\n1 2 3 4 -5\n", "line 2: the error of the phase must be above 0, not -5"},
      {"frequency\n1 2 3 190 5\n", "line 2: the phase 190 lies outside -180 to 180 degrees"},
      {"frequency\n1e-320 2 3 4 5\n", "line 2: the frequency 1e-320 has no period"},
      {many.c_str(), "line 1002: more than 1000 data lines"},
  };
  for (const Case& c : cases) {
    const ObservedResult r = readObservedText(c.text);
    EXPECT_FALSE(r.data) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

// These errors carry no line number, since no line was read. A directory is refused with a message
// of its own, distinct from that for a missing path.
TEST(ColumnData, AFileThatCannotBeReadIsRefused) {
  EXPECT_EQ(loadObservedFile("/nonexistent/data.txt").error, "No such file or directory");
  EXPECT_EQ(loadObservedFile("/").error, "not a plain file");
}

// ------------------------------------------------------------------ EDI files

// An EDI text of a few frequencies with the blocks given.
std::string edi(const std::string& blocks) {
  return ">HEAD\n  DATAID=\"T\"\n  EMPTY=1.0E32\n\n>=MTSECT\n  NFREQ=2\n" + blocks + ">END\n";
}
// Together these blocks give Z = 3+4i at 10 Hz and 4+3i at 1 Hz, both of magnitude 5, with a
// variance of 0.25, that is an error of 0.5.
const std::string kFreq = ">FREQ //2\n 10 1\n";
const std::string kZr = ">ZXYR ROT=ZROT //2\n 3 4\n";
const std::string kZi = ">ZXYI ROT=ZROT //2\n 4 3\n";
const std::string kVar = ">ZXY.VAR //2\n 0.25 0.25\n";

// The blocks are matched up by position only after the whole text is read, since >FREQ comes last
// here. Keywords match in either case, a > within a line of free text opens no block, and the
// words in the unused >ZYXR block must not be parsed as numbers.
TEST(EdiFile, BlocksInAnyOrderValuesOverLinesUnknownBlocksSkipped) {
  const std::string text =
      ">HEAD\n  EMPTY=1.0E32\n>INFO\n  free text, >not a block\n"
      ">ZXYI //3\n 4\n 3\n 1.0E32\n"
      ">!****comment****!\n"
      ">ZYXR ROT=ZROT //3\n nonsense that is never read\n"
      ">ZXYR //3\n3 4 5\n"
      ">zxy.var //3\n0.25\n0.25 0.25\n"
      ">=MTSECT\n NFREQ=3\n"
      ">FREQ //3\n 10\n 1 0.1\n"
      ">END\nanything after the end\n";
  const EdiResult r = parseEdi(text);
  ASSERT_TRUE(r.data) << r.error;
  // The third frequency has an empty ZXYI and is left out.
  ASSERT_EQ(r.data->frequency, (std::vector<double>{10, 1}));
  EXPECT_EQ(r.data->zxy[0], std::complex<double>(3, 4));
  EXPECT_EQ(r.data->zxy[1], std::complex<double>(4, 3));
  EXPECT_EQ(r.data->frequencyLine, (std::vector<size_t>{20, 21}));

  const ObservedResult o = readObservedText(text);
  ASSERT_TRUE(o.data) << o.error;
  // |Z| = 5, dZ = 0.5: rho_a = 0.2 T 25, its error 2 rho_a / 10, the phase
  // error 0.1 radians.
  EXPECT_DOUBLE_EQ(o.data->period[0], 0.1);
  // At 10 Hz T is 0.1 s, so rho_a = 0.2 * 0.1 * 25 = 0.5 and its error 2 * 0.5 / 10 = 0.1.
  EXPECT_NEAR(o.data->rho[0], 0.5, 1e-12);
  EXPECT_NEAR(o.data->rhoError[0], 0.1, 1e-12);
  EXPECT_NEAR(o.data->phase[0], std::atan2(4, 3) * 180 / std::numbers::pi, 1e-12);
  EXPECT_NEAR(o.data->phaseError[1], 0.1 * 180 / std::numbers::pi, 1e-12);
}

// -3-4i has a phase of about -126.9 degrees; with both signs turned it is 3+4i at about 53.1. The
// magnitude, and with it rho_a, is the same either way.
TEST(EdiFile, AThirdQuadrantImpedanceIsTakenWithTheOtherSign) {
  const ObservedResult o =
      readObservedText(edi(kFreq + ">ZXYR //2\n-3 -4\n>ZXYI //2\n-4 -3\n" + kVar));
  ASSERT_TRUE(o.data) << o.error;
  EXPECT_NEAR(o.data->phase[0], std::atan2(4, 3) * 180 / std::numbers::pi, 1e-12);
}

// The line named depends on the fault: too few values point to the block's header, too many to the
// line of the surplus value, a missing block to >END, and a zero impedance to the line of its
// frequency.
TEST(EdiFile, ADamagedFileIsRefusedWithItsLineAndWhy) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {">HEAD\n" + kFreq + kZr + kZi + kVar, "line 9: the file ends without >END"},
      {">INFO\n" + kFreq + kZr + kZi + kVar + ">END\n",
       "line 10: no >HEAD block before >END: not an EDI file"},
      {edi(kZr + kZi + kVar), "line 13: no >FREQ block before >END"},
      {edi(kFreq + kZi + kVar), "line 13: no >ZXYR block before >END"},
      {edi(kFreq + kZr + kVar), "line 13: no >ZXYI block before >END"},
      {edi(kFreq + kZr + kZi),
       "no >ZXY.VAR block: observed data need the errors of their impedances"},
      {edi(">FREQ //2\n 10\n" + kZr + kZi + kVar), "line 7: >FREQ declares 2 values, 1 follow"},
      {edi(">FREQ //2\n 10 1 0.1\n" + kZr + kZi + kVar),
       "line 8: >FREQ holds more than the 2 values it declares"},
      {edi(">FREQ //two\n 10 1\n" + kZr + kZi + kVar),
       "line 7: \"//\" is not followed by a count of values"},
      {edi(kFreq + ">ZXYR //2\n 3 4;5\n" + kZi + kVar),
       "line 10: \"4;5\" in >ZXYR is not a number"},
      {edi(kFreq + ">ZXYR //2\n 3 4\n" + kZi + kVar + ">FREQ //2\n 1 2\n"),
       "line 15: a second >FREQ (the first is on line 7)"},
      {edi(kFreq + ">ZXYR\n 3\n" + kZi + kVar), "line 9: >ZXYR holds 1 values, >FREQ 2"},
      {edi(">FREQ //2\n 10 -1\n" + kZr + kZi + kVar), "line 8: the frequency -1 must be above 0"},
      {edi(kFreq + ">ZXYR //2\n 0 4\n>ZXYI //2\n 0 3\n" + kVar), "line 8: ZXY is 0 at 10 Hz"},
      {edi(kFreq + kZr + kZi + ">ZXY.VAR //2\n 0.25\n 0\n"),
       "line 15: ZXY.VAR 0 must be above 0 (observed data need their errors; a model's export "
       "has none)"},
      {">HEAD\n EMPTY=none\n" + kFreq + kZr + kZi + kVar + ">END\n",
       "line 2: EMPTY=none is not a number"},
      {">HEAD\n>=MTSECT\n NFREQ=3\n" + kFreq + kZr + kZi + kVar + ">END\n",
       "line 3: NFREQ=3, but >FREQ holds 2 values"},
      {">HEAD\n>=MTSECT\n NFREQ=2.5\n" + kFreq + kZr + kZi + kVar + ">END\n",
       "line 3: NFREQ=2.5 is not a count"},
      {edi(">FREQ //2\n 1.0E32 1.0E32\n" + kZr + kZi + kVar),
       "line 7: every frequency has an empty value (EMPTY=)"},
  };
  // Run through readObservedText and not parseEdi alone, because a missing or zero variance is
  // refused only when the text is to serve as observed data.
  for (const Case& c : cases) {
    const ObservedResult r = readObservedText(c.text);
    EXPECT_FALSE(r.data) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

// The last run exported as EDI and read back: its rho_a and phase, to the 8
// significant digits the file prints (the run's own values are floats).
TEST(EdiFile, AnExportReadBackGivesTheRunsValues) {
  // ZLAYER takes thicknesses in km, where the tests' own model takes metres: {1, 2, 0} here is
  // {1000, 2000} there. The half-space still needs an entry, 0, so that both arrays have count
  // elements.
  const float rho[] = {100, 10, 500}, h[] = {1, 2, 0};
  const int32_t count = 3;
  std::vector<float> periods, z, rhoa, phase;
  for (int i = 0; i < 25; ++i) {
    // 25 periods in steps of 0.24 decades, from 0.001 s to 10^2.76, about 575 s.
    const float t = float(std::pow(10.0, -3 + 0.24 * i));
    float zz[2], r, p;
    ZLAYER(rho, h, &count, &t, zz, &r, &p);
    // z gets two floats for each period and the other lists one, so it ends with 50 entries
    // against their 25.
    periods.push_back(t), z.push_back(zz[0]), z.push_back(zz[1]), rhoa.push_back(r),
        phase.push_back(p);
  }
  const std::string text =
      ediText({periods, z, rhoa, phase}, "SONDEL RUN 1", "01/02/26", {"a note"});
  for (const char* keyword :
       {"DATAID=\"SONDEL RUN 1\"", "ACQBY=", "FILEBY=", "FILEDATE=01/02/26",
        "LAT=", "LONG=", "ELEV=", "STDVERS=", "EMPTY=", "NFREQ=25", ">FREQ //25",
        ">ZXYR ROT=ZROT //25", ">ZYXI ROT=ZROT //25", ">ZXX.VAR ROT=ZROT //25", "    a note\n"})
    EXPECT_NE(text.find(keyword), std::string::npos) << keyword;
  EXPECT_TRUE(text.ends_with(">END\n"));

  // parseEdi is used because it accepts an export without errors; readObservedText would refuse
  // this text, as the end of the test checks.
  const EdiResult back = parseEdi(text);
  ASSERT_TRUE(back.data) << back.error;
  ASSERT_EQ(back.data->frequency.size(), 25u);
  for (size_t i = 0; i < 25; ++i) {
    // The file holds frequencies and the run periods, so their product should be 1.
    EXPECT_NEAR(back.data->frequency[i] * periods[i], 1, 1e-7) << i;
    EXPECT_NEAR(ediRho(back.data->frequency[i], back.data->zxy[i]) / rhoa[i], 1, 1e-6) << i;
    EXPECT_NEAR(ediPhase(back.data->zxy[i]), phase[i], 1e-4) << i;
  }
  // ZYX = -ZXY, as a 1-D earth has it.
  auto firstLine = [&](const std::string& header) {
    // Skips the header and its newline, then parses up to the next newline: only the first row of
    // the block. The header must be in the text, as the search result is used unchecked, and
    // value() throws if the row does not parse.
    const size_t at = text.find(header + "\n") + header.size() + 1;
    return numbersOf(text.substr(at, text.find('\n', at) - at), nullptr).value();
  };
  for (const char* part : {"R", "I"}) {
    const std::vector<double> xy = firstLine(">ZXY" + std::string(part) + " ROT=ZROT //25"),
                              yx = firstLine(">ZYX" + std::string(part) + " ROT=ZROT //25");
    // The export prints five values to a row, so the first row covers the first five of the 25
    // frequencies.
    ASSERT_EQ(xy.size(), 5u);
    // Compared exactly: the two blocks must print the same digits and differ in sign alone.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(yx[i], -xy[i]) << part << i;
  }
  // A model's impedances have no error: read as observed data, they are
  // refused, naming the variance.
  EXPECT_NE(readObservedText(text).error.find("ZXY.VAR 0 must be above 0"), std::string::npos);
}

// ---------------------------------------------------------------------- misfit

// A data file as text, rows of the earth's response with 5 % and 1.5 degree
// errors, written to 7 significant digits.
std::string dataFile(const std::vector<double>& rho, const std::vector<double>& metres,
                     std::vector<double>& periods) {
  std::string text = "period rho err phase err\n";
  for (int i = 0; i < 20; ++i) {
    // 20 periods from 10^-2.5, about 0.003 s, to 10^3.2, about 1585 s. The caller's list gets them
    // unrounded, while the text has them to 7 digits.
    const double t = std::pow(10.0, -2.5 + 0.3 * i);
    periods.push_back(t);
    const Point p = earth(rho, metres, t);
    char line[160];
    std::snprintf(line, sizeof line, "%.7g %.7g %.7g %.7g %.7g\n", t, p.rho, 0.05 * p.rho, p.phase,
                  1.5);
    text += line;
  }
  return text;
}

TEST(Misfit, ZeroForTheModelThatMadeTheDataAndIndependentForAnother) {
  std::vector<double> periods;
  const ObservedResult d = readObservedText(dataFile({100, 10, 500}, {1000, 2000}, periods));
  ASSERT_TRUE(d.data) << d.error;

  // The same earth as in the data file, with thicknesses in km. The misfit is not exactly 0
  // because the text is rounded and the model's inputs are floats, hence a small bound.
  const float made[] = {100, 10, 500}, h[] = {1, 2, 0};
  EXPECT_LT(rmsMisfit(*d.data, responseAt(made, h, 3, d.data->period)), 2e-4);

  // The second layer changed to 20 ohm.m: the misfit by the formula, from
  // this test's own forward model.
  const float changed[] = {100, 20, 500};
  double sum = 0;
  for (size_t i = 0; i < d.data->size(); ++i) {
    const Point m = earth({100, 20, 500}, {1000, 2000}, periods[i]);
    // The error of rho_a carried over to log10: a relative error of 5 % becomes 0.05 / ln 10,
    // about 0.0217 decades. Residuals of rho_a are measured in decades, those of the phase in
    // degrees, each divided by its own error.
    const double sLog = d.data->rhoError[i] / (d.data->rho[i] * std::log(10.0));
    sum += std::pow((std::log10(m.rho) - std::log10(d.data->rho[i])) / sLog, 2) +
           std::pow((m.phase - d.data->phase[i]) / 1.5, 2);
  }
  // Each period counts as two data, rho_a and phase, so the mean is over 40 for the 20 periods.
  const double expected = std::sqrt(sum / (2.0 * double(d.data->size())));
  // Makes sure that the changed layer is clearly seen by the data; the ratio below would say
  // little for a misfit near 0.
  EXPECT_GT(expected, 1.0);
  EXPECT_NEAR(rmsMisfit(*d.data, responseAt(changed, h, 3, d.data->period)) / expected, 1, 1e-4);

  // No data gives 0, where the plain formula would divide 0 by 0.
  EXPECT_EQ(rmsMisfit(Observed{}, Response{}), 0.0);
}

// -------------------------------------------------------------- depth curves

TEST(NiblettBostick, AHalfSpaceIsItsResistivityAtEveryDepth) {
  for (double rho : {1.0, 37.0, 5000.0}) {
    std::vector<double> t, r, p;
    for (int i = 0; i < 25; ++i) {
      t.push_back(std::pow(10.0, -3 + 0.25 * i));
      // A single resistivity and no thickness make the half-space.
      const Point e = earth({rho}, {}, t.back());
      r.push_back(e.rho), p.push_back(e.phase);
    }
    const DepthCurve c = niblettBostick(t, r, p);
    ASSERT_EQ(c.rho.size(), 25u);
    for (size_t i = 0; i < 25; ++i) {
      EXPECT_NEAR(c.rho[i] / rho, 1, 1e-9) << rho << " at " << t[i];
      // The depth is the skin depth over sqrt(2).
      EXPECT_NEAR(c.depth[i], std::sqrt(rho * t[i] / (2 * std::numbers::pi * kMu0)),
                  1e-9 * c.depth[i]);
    }
  }
}

// One case conducts better below and the other worse, so the transform is tried with rho_a falling
// and rising with period.
TEST(NiblettBostick, ATwoLayerEarthApproachesEachLayer) {
  struct Case {
    double top, bottom;
  };
  for (const Case c : {Case{100, 10}, Case{10, 1000}}) {
    std::vector<double> t, r, p;
    // Only the two extremes, 1e-5 s and 1e5 s. For the 100 over 10 ohm m earth the depths are
    // about 11 m and 356 km, against an interface at 1000 m.
    for (double e : {-5.0, 5.0}) {
      t.push_back(std::pow(10.0, e));
      const Point pt = earth({c.top, c.bottom}, {1000}, t.back());
      r.push_back(pt.rho), p.push_back(pt.phase);
    }
    const DepthCurve d = niblettBostick(t, r, p);
    ASSERT_EQ(d.rho.size(), 2u);
    EXPECT_LT(d.depth[0], 100);  // well within the top layer
    EXPECT_GT(d.depth[1], 1e5);  // far below it
    EXPECT_NEAR(d.rho[0] / c.top, 1, 1e-3);
    // A wider tolerance than for the top layer: the fields at long periods still pass through the
    // upper 1000 m, while at 11 m the lower layer is hardly felt.
    EXPECT_NEAR(d.rho[1] / c.bottom, 1, 1e-2);
  }
  // Points without a transform are left out.
  const std::vector<double> t = {1, 0, 1, 1}, r = {10, 10, 0, 10}, p = {0, 45, 45, 90};
  // Each of the four points has one unusable value: a phase of 0, a period of 0, a rho_a of 0 and
  // a phase of 90 degrees. The other values of each point are usable, so every one is left out on
  // its own account.
  EXPECT_TRUE(niblettBostick(t, r, p).rho.empty());
}

// ----------------------------------------------------------- the example data

TEST(ExampleData, TheColumnAndTheEdiFileHoldTheSameSounding) {
  const ObservedResult txt = loadObservedFile(SONDEL_EXAMPLES "/three_layer_data.txt");
  const ObservedResult edi = loadObservedFile(SONDEL_EXAMPLES "/three_layer_data.edi");
  ASSERT_TRUE(txt.data) << txt.error;
  ASSERT_TRUE(edi.data) << edi.error;
  ASSERT_EQ(txt.data->size(), 31u);
  ASSERT_EQ(edi.data->size(), 31u);
  // Periods, resistivities and their errors are compared as ratios because they span decades;
  // phases and their errors as differences in degrees.
  for (size_t i = 0; i < 31; ++i) {
    EXPECT_NEAR(edi.data->period[i] / txt.data->period[i], 1, 1e-6) << i;
    EXPECT_NEAR(edi.data->rho[i] / txt.data->rho[i], 1, 1e-6) << i;
    EXPECT_NEAR(edi.data->rhoError[i] / txt.data->rhoError[i], 1, 1e-5) << i;
    EXPECT_NEAR(edi.data->phase[i], txt.data->phase[i], 1e-4) << i;
    EXPECT_NEAR(edi.data->phaseError[i], txt.data->phaseError[i], 1e-4) << i;
  }
  // Noise drawn with the errors as standard deviations: the model that made
  // the data fits to about 1, a wrong one does not.
  const float made[] = {100, 10, 500}, wrong[] = {200, 20, 500}, h[] = {1, 2, 0};
  // 31 points give 62 residuals, whose RMS scatters by only about 0.09 around 1 for noise of the
  // stated size, so the bounds 0.5 to 1.5 leave ample room.
  const double fit = rmsMisfit(*txt.data, responseAt(made, h, 3, txt.data->period));
  EXPECT_GT(fit, 0.5);
  EXPECT_LT(fit, 1.5);
  EXPECT_GT(rmsMisfit(*txt.data, responseAt(wrong, h, 3, txt.data->period)), 5);
}

// The checked-in files are what the checked-in script writes.
TEST(ExampleData, TheScriptMakesTheCheckedInFiles) {
  const std::string python = SONDEL_PYTHON;
  // A missing interpreter or numpy skips the test instead of failing it. The empty name is tested
  // first, so no command is run without a program in it.
  if (python.empty() || std::system((python + " -c 'import numpy' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no Python 3 with numpy (" << (python.empty() ? "none found" : python)
                 << "): the example data are not made again";
  // mkdtemp writes the name it chose over the six X, so this must be a writable array; folder
  // holds the real path afterwards.
  char folder[] = "/tmp/sondel-example-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The script takes the folder to write to as its argument, which keeps the checked-in files
  // untouched.
  const std::string run = python + " " SONDEL_EXAMPLES "/make_three_layer_data.py " + folder;
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  for (const char* name : {"/three_layer_data.txt", "/three_layer_data.edi"}) {
    // Compared byte for byte, noise included, so the script has to draw the same noise on each run
    // and print its numbers in the same way.
    EXPECT_EQ(fileText(folder + std::string(name)), fileText(SONDEL_EXAMPLES + std::string(name)))
        << name;
    std::remove((folder + std::string(name)).c_str());
  }
  // rmdir removes only an empty folder, so the files are deleted in the loop first.
  rmdir(folder);
}

}  // namespace
}  // namespace sondel
