// Sondel run unattended (ZELK_BATCH) with no display in its environment: the
// shipped answers file from start to end, and each way a run stops early,
// with its exit status, its one line and its recordings removed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <regex>

#include "batch_run.h"
#include "edi_file.h"
#include "layered_earth.h"
#include "observed_data.h"

namespace sondel::test {
namespace {

// The popup after each run, as the transcript quotes it (a pattern: the
// commas need no escape).
#define MENU "Repeat,Export Last Result,End,Load Observed Data,Depth Curve"

std::string exampleLines(int count) {
  std::ifstream in(ZELK_SONDEL_EXAMPLE);
  std::string text, line;
  for (int i = 0; i < count && std::getline(in, line); ++i) text += line + "\n";
  return text;
}

struct Case {
  const char* name;
  std::string answers;  // the answers file's text
  std::vector<std::string> settings;
  int status;
  const char* said;  // a line of standard error, as a pattern
  bool exported;     // three_layers.dat written
  bool picture;      // curves-0.pdf written
};

TEST(SondelBatch, RunsToItsEndOrStopsWithItsStatus) {
  const std::string full = exampleLines(100);
  const std::string answers = "ZELK_ANSWERS=answers.txt";
  const std::string output = "ZELK_OUTPUT=curves-%n.pdf";
  const Case cases[] = {
      {"the shipped answers",
       full,
       {answers, output},
       0,
       "zelk: SELECTMENU \"" MENU "\" <- End\n"
       "zelk: window 0 saved as curves-0.pdf\n$",
       true,
       true},
      {"no output asked for", full, {answers}, 0, "<- End\n$", true, false},
      {"answers that run out",
       exampleLines(5),
       {answers, output},
       2,
       "zelk: SELECTMENU \"" MENU "\" <- no answer left in ZELK_ANSWERS "
       "\\(5 lines\\); the run ends with status 2\n",
       false,
       true},
      {"no answers file named",
       "",
       {output},
       2,
       "zelk: INPUTBOX \"Set Min and Max Frequencies\" <- no answer \\(ZELK_ANSWERS is not "
       "set\\); the run ends with status 2\n",
       false,
       true},
      {"Maybe to a warning",
       "0.001 1000\n3\n20000 500\nMaybe\n",
       {answers, output},
       3,
       "zelk: MESSBOX \"Resistivity must be lower than 10000 Ohm.m\" <- \"Maybe\" \\(ZELK_ANSWERS "
       "line 4\\): not a button of this box \\(OK\\); the run ends with status 3\n",
       false,
       true},
      {"an answers file that is not there",
       full,
       {"ZELK_ANSWERS=missing.txt", output},
       4,
       "^zelk: ZELK_ANSWERS=missing.txt cannot be read: No such file or directory; the run ends "
       "with status 4\n$",
       false,
       false},
      {"a picture that cannot be saved",
       full,
       {answers, "ZELK_OUTPUT=none/curves-%n.pdf"},
       5,
       "zelk: window 0 not saved as none/curves-0.pdf: ",
       true,
       false},
      {"an output pattern it cannot read",
       full,
       {answers, "ZELK_OUTPUT=curves-%N.pdf"},
       5,
       "zelk: ZELK_OUTPUT=curves-%N.pdf: %N is not known",
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder, tmp;
    const std::string at = folder.path().toStdString();
    std::ofstream(at + "/answers.txt", std::ios::binary) << c.answers;
    std::vector<std::string> settings = {"ZELK_BATCH=1"};
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    const Finished f = runBatch(ZELK_SONDEL, at, tmp.path().toStdString(), settings);
    EXPECT_EQ(f.status, c.status) << f.err;
    EXPECT_TRUE(std::regex_search(f.err, std::regex(c.said))) << f.err;
    EXPECT_EQ(contents(at + "/three_layers.dat").size(), c.exported ? 25u * 87u : 0u);
    const std::string pdf = contents(at + "/curves-0.pdf");
    EXPECT_EQ(pdf.starts_with("%PDF-"), c.picture) << pdf.size() << " bytes";
    // Each stop is File > Exit's: the recordings are gone with the run.
    EXPECT_TRUE(QDir(tmp.path()).entryList({"zelk-*"}).isEmpty());
  }
}

// Every question of the shipped run in the transcript, in the order asked.
TEST(SondelBatch, TheTranscriptTellsEveryQuestionAndItsAnswer) {
  QTemporaryDir folder, tmp;
  const std::string at = folder.path().toStdString();
  const Finished f = runBatch(ZELK_SONDEL, at, tmp.path().toStdString(),
                              {"ZELK_BATCH=1", std::string("ZELK_ANSWERS=") + ZELK_SONDEL_EXAMPLE});
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.err,
            "zelk: INPUTBOX \"Set Min and Max Frequencies\" <- 0.001 1000\n"
            "zelk: INPUTBOX \"Enter No of Layers\" <- 3\n"
            "zelk: INPUTBOX \"Enter Rho and H in m\" <- 100 1000\n"
            "zelk: INPUTBOX \"Enter Rho and H in m\" <- 10 2000\n"
            "zelk: INPUTBOX \"Enter Half-space Resistivity\" <- 500\n"
            "zelk: SELECTMENU \"" MENU
            "\" <- Export Last Result\n"
            "zelk: SAVEFILE \"Data files|*.dat|EDI files|*.edi|All files|*.*\" <- "
            "three_layers.dat\n"
            "zelk: SELECTMENU \"" MENU "\" <- End\n");
}

// The shipped exercise: the data loaded, two models with their misfits, the
// depth curve, the last model exported as EDI, the picture saved.
TEST(SondelBatch, TheShippedExerciseRunsThroughEveryItem) {
  QTemporaryDir folder, tmp;
  const std::string at = folder.path().toStdString();
  ASSERT_TRUE(QFile::copy(ZELK_SONDEL_EXAMPLES "/three_layer_data.txt",
                          folder.filePath("three_layer_data.txt")));
  const Finished f =
      runBatch(ZELK_SONDEL, at, tmp.path().toStdString(),
               {"ZELK_BATCH=1", "ZELK_ANSWERS=" ZELK_SONDEL_EXAMPLES "/mt_exercise.txt",
                "ZELK_OUTPUT=exercise-%n.pdf"});
  ASSERT_EQ(f.status, 0) << f.err;
  for (const char* said :
       {"zelk: OPENFILE \"Observed data|*.txt;*.dat;*.edi|EDI files|*.edi|All files|*.*\" <- "
        "three_layer_data.txt\n"
        "zelk: message: Observed data: three_layer_data.txt, 31 points\n",
        "<- Depth Curve\n", "<- exercise.edi\n", "zelk: window 0 saved as exercise-0.pdf\n"})
    EXPECT_NE(f.err.find(said), std::string::npos) << said << "\n" << f.err;
  EXPECT_TRUE(contents(at + "/exercise-0.pdf").starts_with("%PDF-"));

  // Each run's misfit as reported, against the formula over this test's own
  // forward model.
  const ObservedResult data = loadObservedFile(at + "/three_layer_data.txt");
  ASSERT_TRUE(data.data) << data.error;
  const Observed& d = *data.data;
  struct Run {
    std::vector<double> rho, metres;
  };
  const Run runs[] = {{{200, 20, 500}, {1000, 2000}}, {{100, 10, 500}, {1000, 2000}}};
  for (int k = 0; k < 2; ++k) {
    double sum = 0;
    for (size_t i = 0; i < d.size(); ++i) {
      const std::complex<double> z = layeredImpedance(runs[k].rho, runs[k].metres, d.period[i]);
      const double rho = std::norm(z) * d.period[i] / (2 * std::numbers::pi * kMu0);
      const double phase = std::arg(z) * 180 / std::numbers::pi;
      const double sLog = d.rhoError[i] / (d.rho[i] * std::log(10.0));
      sum += std::pow((std::log10(rho) - std::log10(d.rho[i])) / sLog, 2) +
             std::pow((phase - d.phase[i]) / d.phaseError[i], 2);
    }
    const double expected = std::sqrt(sum / double(2 * d.size()));
    std::smatch m;
    const std::string run = "Run " + std::to_string(k + 1);
    ASSERT_TRUE(std::regex_search(
        f.err, m, std::regex("zelk: message: " + run + ": RMS misfit ([0-9.]+) over 31 data")))
        << f.err;
    EXPECT_NEAR(std::stod(m[1]), expected, 2e-3) << run;
  }

  // The EDI file: the second model's response at its 25 frequencies.
  const EdiResult edi = parseEdi(contents(at + "/exercise.edi"));
  ASSERT_TRUE(edi.data) << edi.error;
  ASSERT_EQ(edi.data->frequency.size(), 25u);
  for (size_t i = 0; i < 25; ++i) {
    const double t = 1 / edi.data->frequency[i];
    const std::complex<double> z = layeredImpedance(runs[1].rho, runs[1].metres, t) / (1000 * kMu0);
    EXPECT_NEAR(std::abs(edi.data->zxy[i] / z - 1.0), 0, 1e-4) << i;
  }
}

}  // namespace
}  // namespace sondel::test
