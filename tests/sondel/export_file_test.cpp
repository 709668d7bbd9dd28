/*
 * Runs the export writer on a model whose answer is known and checks the bytes and the folder it
 * leaves behind. ZLAYER fills the result arrays for a uniform half-space, and the tests hand them
 * to writeExportFile with a target in a fresh temporary folder. An empty string from the writer
 * means success and other text is the error message, so a test checks it before it reads the file.
 * Several tests then list the folder, where a leftover working file would show up.
 */
#include "export_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "periods.h"
#include "zlayer.h"

namespace {

namespace fs = std::filesystem;
using sondel::kPeriodCount;

// One run's results: 0.001 to 1000 Hz over a 100 ohm.m half-space.
struct MtRun {
  std::array<float, kPeriodCount> periods{};
  std::array<float, 2 * kPeriodCount> z{};
  std::array<float, kPeriodCount> rhoa{}, phase{};
  // The periods must be in place before the loop, which passes their addresses to ZLAYER. With one
  // layer there are no thicknesses, so the null pointer is allowed. Real and imaginary parts
  // alternate in z: period i owns elements 2i and 2i + 1.
  MtRun() {
    periods = *sondel::periodGrid(0.001f, 1000.0f);
    const float rho = 100.0f;
    const int32_t n = 1;
    for (int i = 0; i < kPeriodCount; ++i)
      ZLAYER(&rho, nullptr, &n, &periods[i], &z[2 * i], &rhoa[i], &phase[i]);
  }
  sondel::MtResults results() const { return {periods, z, rhoa, phase}; }
};

// Binary mode keeps the CR LF line ends countable. A file that cannot be opened reads as an empty
// string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on.
void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class ExportFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "sondel-export-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer,
    // and pattern holds the real folder name only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Paths are relative to the temporary folder and include what lies in subfolders, so one
  // comparison catches a file added or lost at any depth.
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      names.insert(entry.path().lexically_relative(dir_).string());
    return names;
  }

  fs::path dir_;
  MtRun run_;
};

TEST_F(ExportFileTest, TwentyFiveLinesOfFiveGeneralFields) {
  const fs::path target = dir_ / "mt.dat";
  ASSERT_EQ(sondel::writeExportFile(target.string(), run_.results()), "");
  const std::string text = slurp(target);
  // A line is five fields of 17 characters and CR LF: 5 * 17 + 2 = 87.
  ASSERT_EQ(text.size(), size_t(kPeriodCount) * 87);

  for (int i = 0; i < kPeriodCount; ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i + 1);
    const std::string line = text.substr(size_t(i) * 87, 87);
    ASSERT_EQ(line.substr(85), "\r\n");
    const float expected[5] = {1.0f / run_.periods[i], run_.rhoa[i], run_.phase[i], run_.z[2 * i],
                               run_.z[2 * i + 1]};
    for (int f = 0; f < 5; ++f) {
      SCOPED_TRACE(testing::Message() << "field " << f + 1);
      const std::string field = line.substr(size_t(f) * 17, 17);
      ASSERT_EQ(field.substr(0, 2), "  ");
      const double value = std::strtod(field.c_str(), nullptr);
      // Rounding to eight significant digits is off by at most 5e-8 of the value. The tolerance
      // scales with the expected number, which works because these are all positive.
      EXPECT_NEAR(value, expected[f], 6e-8 * expected[f]);  // 8 significant digits
      // The 15 columns after the two blanks hold either a plain number with four blanks where an
      // exponent would stand, or, below 0.1, a fraction with the exponent from column 13 on.
      if (expected[f] >= 0.1f) {
        EXPECT_EQ(field.substr(13), "    ");
        EXPECT_EQ(field.find('E'), std::string::npos);
      } else {
        EXPECT_EQ(field.substr(2, 3), " 0.");
        EXPECT_EQ(field[13], 'E');
      }
    }
    // Offsets 17 and 34 are the second and third fields. A uniform half-space gives back its own
    // resistivity, and its equal real and imaginary parts make the phase 45 degrees.
    EXPECT_NEAR(std::strtod(line.c_str() + 17, nullptr), 100.0, 2e-4);
    EXPECT_NEAR(std::strtod(line.c_str() + 34, nullptr), 45.0, 1e-5);
  }
  EXPECT_EQ(text.substr(0, 17), "    999.99994    ");  // 1 / 0.001f in single precision
  EXPECT_EQ(text.substr(24 * 87, 9), "   0.1737");     // about 0.0017 Hz
}

TEST_F(ExportFileTest, ReplacesAnOldFileWholeAndKeepsItsPermissions) {
  const fs::path target = dir_ / "mt.dat";
  spit(target, "old contents\n");
  // 0640 differs from the 0644 a new file gets under a umask of 022, so a replacement that forgot
  // the old mode would show there.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(sondel::writeExportFile(target.string(), run_.results()), "");
  EXPECT_EQ(slurp(target), sondel::exportText(run_.results()));
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(listing(), std::set<std::string>{"mt.dat"});
}

TEST_F(ExportFileTest, NewFileGetsTheUsualPermissions) {
  const mode_t before = umask(022);
  const std::string error = sondel::writeExportFile((dir_ / "new.dat").string(), run_.results());
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test early.
  umask(before);
  ASSERT_EQ(error, "");
  struct stat info;
  ASSERT_EQ(stat((dir_ / "new.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave
// real.dat old; the three checks together rule that out.
TEST_F(ExportFileTest, ThroughALinkTheLinkedFileIsReplaced) {
  spit(dir_ / "real.dat", "old");
  fs::create_symlink("real.dat", dir_ / "link.dat");
  ASSERT_EQ(sondel::writeExportFile((dir_ / "link.dat").string(), run_.results()), "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(slurp(dir_ / "real.dat"), sondel::exportText(run_.results()));
  EXPECT_EQ(listing(), (std::set<std::string>{"link.dat", "real.dat"}));
}

// The name arrives padded to 256 characters, and the trailing blanks must not become part of the
// file name. A name of blanks alone counts as no file.
TEST_F(ExportFileTest, NameFromTheBlankFilledBuffer) {
  std::string name = (dir_ / "mt.dat").string();
  name.resize(256, ' ');
  EXPECT_FALSE(sondel::exportFileExists(name));
  ASSERT_EQ(sondel::writeExportFile(name, run_.results()), "");
  EXPECT_TRUE(sondel::exportFileExists(name));
  EXPECT_TRUE(fs::exists(dir_ / "mt.dat"));
  EXPECT_FALSE(sondel::exportFileExists(std::string(256, ' ')));
}

TEST_F(ExportFileTest, FailuresLeaveEverythingAsItWas) {
  spit(dir_ / "plain.txt", "a file, not a folder");
  fs::create_directory(dir_ / "folder");
  spit(dir_ / "folder" / "inside.dat", "kept");
  // Taken after the setup and compared after each failure, so a working file left behind by one
  // case is reported under that case.
  const std::set<std::string> before = listing();
  struct Case {
    fs::path target;
    const char* reason;
  };
  const Case cases[] = {
      {dir_ / "missing" / "mt.dat", "No such file or directory"},
      {dir_ / "plain.txt" / "mt.dat", "Not a directory"},
      {dir_ / "folder", "Is a directory"},  // fails only at the rename
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const std::string error = sondel::writeExportFile(c.target.string(), run_.results());
    EXPECT_EQ(error, "Cannot write \"" + c.target.string() + "\": " + c.reason);
    EXPECT_EQ(listing(), before);
  }
  EXPECT_EQ(slurp(dir_ / "plain.txt"), "a file, not a folder");
  EXPECT_EQ(slurp(dir_ / "folder" / "inside.dat"), "kept");
  EXPECT_EQ(sondel::writeExportFile("   ", run_.results()), "No file name given");
}

TEST_F(ExportFileTest, WriteFailingHalfwayKeepsTheOldFile) {
  const fs::path target = dir_ / "mt.dat";
  spit(target, "old contents\n");
  // A file size limit below the file's size makes the write fail part way.
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // 1000 bytes is less than half of the 25 * 87 = 2175 to be written. The hard limit stays as it
  // was, so that the soft one can be raised again.
  const rlimit small{1000, limit.rlim_max};
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error the writer can
  // report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = sondel::writeExportFile(target.string(), run_.results());
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "Cannot write \"" + target.string() + "\": File too large");
  EXPECT_EQ(slurp(target), "old contents\n");
  EXPECT_EQ(listing(), std::set<std::string>{"mt.dat"});
}

TEST_F(ExportFileTest, ResultsOfDifferentLengthsAreNotWritten) {
  // 48 floats are 24 impedances, one short of the 25 periods.
  const sondel::MtResults mismatched{run_.periods, std::span(run_.z).first(48), run_.rhoa,
                                     run_.phase};
  EXPECT_EQ(sondel::exportText(mismatched), "");
  EXPECT_EQ(sondel::exportText({}), "");
  const fs::path target = dir_ / "mt.dat";
  EXPECT_NE(sondel::writeExportFile(target.string(), mismatched), "");
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
