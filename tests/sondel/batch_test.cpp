// Sondel run unattended (ZELK_BATCH) with no display in its environment: the
// shipped answers file from start to end, and each way a run stops early,
// with its exit status, its one line and its recordings removed.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <regex>

#include "batch_run.h"

namespace sondel::test {
namespace {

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
       "zelk: SELECTMENU \"Repeat,Export Last Result,End\" <- End\n"
       "zelk: window 0 saved as curves-0.pdf\n$",
       true,
       true},
      {"no output asked for", full, {answers}, 0, "<- End\n$", true, false},
      {"answers that run out",
       exampleLines(5),
       {answers, output},
       2,
       "zelk: SELECTMENU \"Repeat,Export Last Result,End\" <- no answer left in ZELK_ANSWERS "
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
            "zelk: SELECTMENU \"Repeat,Export Last Result,End\" <- Export Last Result\n"
            "zelk: SAVEFILE \"Data files|*.dat|All files|*.*\" <- three_layers.dat\n"
            "zelk: SELECTMENU \"Repeat,Export Last Result,End\" <- End\n");
}

}  // namespace
}  // namespace sondel::test
