// Batch runs: each kind of answer line read against its question, and the
// asking routines answered from lines, with their transcript and the end of
// a run that has no answer left or a line that does not fit.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/answers.h"
#include "support/batch.h"

namespace zelk::test {
namespace {

using answers::WaitAnswer;

TEST(Answers, ButtonsByNameOfTheBoxOnly) {
  struct Case {
    int32_t type;
    const char* line;
    int32_t id;  // 0: refused
  } cases[] = {
      {ZELK_MB_OK, "OK", ZELK_ID_OK},
      {ZELK_MB_OK | ZELK_MB_ICON_STOP, " ok ", ZELK_ID_OK},
      {ZELK_MB_YES_NO | ZELK_MB_ICON_EXCLAMATION, "yes", ZELK_ID_YES},
      {ZELK_MB_YES_NO, "NO", ZELK_ID_NO},
      {ZELK_MB_YES_NO_CANCEL | ZELK_MB_DEFAULT_BUTTON3, "Cancel", ZELK_ID_CANCEL},
      {ZELK_MB_ABORT_RETRY_IGNORE, "Ignore", ZELK_ID_IGNORE},
      {ZELK_MB_RETRY_CANCEL, "retry", ZELK_ID_RETRY},
      {0x0F, "OK", ZELK_ID_OK},  // an unknown set shows OK
      {ZELK_MB_YES_NO, "Maybe", 0},
      {ZELK_MB_YES_NO, "Cancel", 0},  // not on this box
      {ZELK_MB_OK, "Yes", 0},
      {ZELK_MB_OK, "", 0},
      {ZELK_MB_OK, "OK OK", 0},
      {ZELK_MB_OK, "1", 0},  // a result number is not a name
  };
  for (const Case& c : cases) {
    auto p = answers::button(c.line, c.type);
    EXPECT_EQ(p.ok() ? p.value : 0, c.id) << c.line << " type " << c.type;
  }
  EXPECT_EQ(answers::button("Maybe", ZELK_MB_YES_NO).error, "not a button of this box (Yes, No)");
}

TEST(Answers, MenuItemsByTextOrNumber) {
  const std::vector<std::string> sondel = {"Repeat", "Export Last Result", "End"};
  const std::vector<std::string> numbered = {"3", "2", "1", "Twice", "twice"};
  struct Case {
    const std::vector<std::string>* items;
    const char* line;
    int32_t item;  // 0: refused
  } cases[] = {
      {&sondel, "Repeat", 1}, {&sondel, "export last result", 2},
      {&sondel, "  End ", 3}, {&sondel, "2", 2},
      {&sondel, "0", 0},      {&sondel, "4", 0},
      {&sondel, "-1", 0},     {&sondel, "2.0", 0},
      {&sondel, "Export", 0}, {&sondel, "", 0},
      {&numbered, "1", 3},                              // an item's text before a number
      {&numbered, "4", 4},    {&numbered, "Twice", 0},  // two items read alike
  };
  for (const Case& c : cases) {
    auto p = answers::menuItem(c.line, *c.items);
    EXPECT_EQ(p.ok() ? p.value : 0, c.item) << '"' << c.line << '"';
  }
  // The popup answers its first 30 items, as in a window.
  std::vector<std::string> many;
  for (int i = 1; i <= 32; ++i) many.push_back("item " + std::to_string(i));
  EXPECT_EQ(answers::menuItem("30", many).value, 30);
  EXPECT_EQ(answers::menuItem("item 30", many).value, 30);
  for (const char* past : {"31", "item 32"})
    EXPECT_EQ(answers::menuItem(past, many).error, std::string("item ") +
                                                       (past[0] == 'i' ? "32" : "31") +
                                                       " is past the 30 the popup answers");
}

TEST(Answers, TextsAndPathsFitTheirRoomOrAreRefused) {
  EXPECT_EQ(answers::typedText("0.001 1000", 40).value, "0.001 1000");
  EXPECT_EQ(answers::typedText("  3  ", 40).value, "  3  ");  // typed as it stands
  EXPECT_TRUE(answers::typedText("", 40).ok());
  EXPECT_TRUE(answers::typedText(std::string(40, 'x'), 40).ok());
  EXPECT_FALSE(answers::typedText(std::string(41, 'x'), 40).ok());  // never cut
  EXPECT_FALSE(answers::typedText(std::string("a\0b", 3), 40).ok());

  const char* const data = "Data files|*.dat|All files|*.*";
  struct Case {
    const char* line;
    const char* filter;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"run", data, "run.dat"},
      {"out/run", data, "out/run.dat"},
      {"run.txt", data, "run.txt"},
      {"./run", data, "./run.dat"},
      {"out.d/run", data, "out.d/run.dat"},
      {"", data, ""},  // Cancel
      {"run", "All files|*.*", "run"},
      {"run", "Pictures|*.png;*.jpg", "run.png"},
      {"run", "", "run"},
      {"abcdefghijklm", data, nullptr},  // with .dat past the room of 16
      {"abcdefghijkl", data, "abcdefghijkl.dat"},
  };
  for (const Case& c : cases) {
    auto p = answers::savePath(c.line, 16, c.filter);
    if (c.path) {
      EXPECT_TRUE(p.ok()) << c.line << ": " << p.error;
      EXPECT_EQ(p.value, c.path) << c.line;
    } else {
      EXPECT_FALSE(p.ok()) << c.line;
    }
  }
  EXPECT_EQ(answers::openPath("run", 10).value, "run");  // an open dialog adds nothing
}

TEST(Answers, WaitsTakeAPointAndWhatEndsThem) {
  struct Case {
    const char* routine;
    int32_t flags;
    const char* line;
    bool taken;
    WaitAnswer::Kind kind = WaitAnswer::kNone;
    float x = 0, y = 0;
    int32_t key = 0, character = 0;
  } cases[] = {
      {"MOUSEEVENT", 1, "3.5 -2 left", true, WaitAnswer::kLeft, 3.5f, -2, 0, 0},
      {"MOUSEEVENT", 3, "1e1 +4 RIGHT", true, WaitAnswer::kRight, 10, 4, 0, 0},
      {"MOUSEEVENT", 5, "0 0 left double", true, WaitAnswer::kLeftDouble, 0, 0, 0, 0},
      {"MOUSEEVENT", 1, "0 0 left double", false},  // doubles not asked for
      {"MOUSEEVENT", 1, "0 0 right", false},
      {"MOUSEEVENT", 16, "1 2 key q", true, WaitAnswer::kKey, 1, 2, 'Q', 'q'},
      {"MOUSEEVENT", 16, "1 2 left", false},      // 16 waits for a character alone
      {"MOUSEEVENT", 16, "1 2 key Left", false},  // types none
      {"MOUSEEVENT", 1, "1 2 key q", false},
      {"MOUSEEVENT", 1, "left", false},
      {"MOUSEEVENT", 1, "x y left", false},  // text for the numbers
      {"MOUSEEVENT", 1, "1,5 2 left", false},
      {"MOUSEEVENT", 1, "nan 2 left", false},
      {"MOUSEEVENT", 1, "inf 2 left", false},
      {"MOUSEEVENT", 1, "1 2", false},
      {"MOUSEEVENT", 1, "1 2 left twice", false},
      {"KEYMOUSEEVENT", 0, "1 2 right double", true, WaitAnswer::kRightDouble, 1, 2, 0, 0},
      {"KEYMOUSEEVENT", 0, "1 2 key Return", true, WaitAnswer::kKey, 1, 2, 13, 13},
      {"KEYMOUSEEVENT", 0, "1 2 key F1", false},
      {"KEYMOUSEEVENT", 0, "1 2 key", false},
      {"KEY", 0, "a", true, WaitAnswer::kKey, 0, 0, 'A', 'a'},
      {"KEY", 0, "7", true, WaitAnswer::kKey, 0, 0, '7', '7'},
      {"KEY", 0, "f12", true, WaitAnswer::kKey, 0, 0, 123, 0},
      {"KEY", 0, "pagedown", true, WaitAnswer::kKey, 0, 0, 34, 0},
      {"KEY", 0, "Escape", true, WaitAnswer::kKey, 0, 0, 27, 27},
      {"KEY", 0, ",", true, WaitAnswer::kKey, 0, 0, 0, ','},
      {"KEY", 0, "F13", false},
      {"KEY", 0, "F+1", false},
      {"KEY", 0, "key a", false},
      {"KEY", 0, "ab", false},
      {"KEY", 0, "", false},
      {"CURSOR", 0, " 4.25  1 ", true, WaitAnswer::kNone, 4.25f, 1, 0, 0},
      {"CURSOR", 0, "4 1 left", false},
      {"CURSOR", 0, "4", false},
  };
  for (const Case& c : cases) {
    const std::string r = c.routine;
    answers::Parsed<WaitAnswer> p = r == "MOUSEEVENT"      ? answers::mouseEvent(c.line, c.flags)
                                    : r == "KEYMOUSEEVENT" ? answers::keyMouseEvent(c.line)
                                    : r == "KEY"           ? answers::keyPress(c.line)
                                                           : answers::cursorPoint(c.line);
    SCOPED_TRACE(r + " \"" + c.line + "\"");
    ASSERT_EQ(p.ok(), c.taken) << p.error;
    if (!c.taken) {
      EXPECT_FALSE(p.error.empty());
      continue;
    }
    EXPECT_EQ(p.value.kind, c.kind);
    EXPECT_EQ(p.value.x, c.x);
    EXPECT_EQ(p.value.y, c.y);
    EXPECT_EQ(p.value.key, c.key);
    EXPECT_EQ(p.value.character, c.character);
  }
}

TEST(Answers, TheTranscriptEscapesWhatWouldBreakItsLine) {
  EXPECT_EQ(transcriptText("Enter No of Layers"), "\"Enter No of Layers\"");
  EXPECT_EQ(transcriptText("a \"b\"\\\nc\t\x01"), "\"a \\\"b\\\"\\\\\\nc\\t\\x01\"");
}

// The routines in a batch run, on the test shell.
class BatchRunTest : public LinkedTest {
 protected:
  void start(const std::string& lines) {
    SetBatchAnswers(lines.data(), int32_t(lines.size()), end);
  }
  // The status the run ended with, or -1 when it went on; what went to
  // standard error meanwhile in transcript.
  template <class Call>
  int endedWith(Call call) {
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
      call();
    } catch (const ProcessExit& e) {
      status = e.status;
    }
    transcript = ::testing::internal::GetCapturedStderr();
    return status;
  }
  static void recordEnd(int32_t status) { ended.push_back(status); }
  static inline std::vector<int32_t> ended;
  ZelkBatchEndCallback end = recordEnd;
  std::string transcript;
};

TEST_F(BatchRunTest, EveryQuestionTakesTheNextLineAndNothingIsShown) {
  open(1);
  start("  3\r\nmodel\n\nNo\nEnd\n2.5 1 right\n4 5\nq\nx\nLeft\n");
  char reply[10] = "old      ";
  char file[20];
  int32_t box = 0, item = 0, code = 0, key = 0;
  float x = 0, y = 0;
  const int status = endedWith([&] {
    INPUTBOX("Enter No of Layers", -1, "Data Input", -1, reply, 10);
    EXPECT_EQ(std::string(reply, 10), "  3       ");  // blank-filled, as the box writes
    SAVEFILE(file, 20, ".", -1, "Data files|*.dat|All files|*.*", -1);
    EXPECT_STREQ(std::string(file, 20).c_str(), "model.dat           ");
    char opened[20] = "old.dat";
    OPENFILE(opened, -20, ".", -1, "All|*.*", -1);  // Cancel: emptied
    EXPECT_STREQ(opened, "");
    MESSBOX("File exists", -1, "Warning", -1, ZELK_MB_YES_NO, &box);
    EXPECT_EQ(box, ZELK_ID_NO);
    SELECTMENU("Repeat,Export Last Result,End", -1, &item);
    EXPECT_EQ(item, 3);
    MOUSEEVENT(&x, &y, 3, 0, 1);
    EXPECT_EQ(x, 2.5f);
    EXPECT_EQ(y, 1.0f);
    CURSOR(&x, &y, 0, 0, 1);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 5.0f);
    KEY(&key, 1);
    EXPECT_EQ(key, 'Q');
    KEYMOUSEEVENT(&x, &y, &code, 1);
    FAIL() << "a line that does not answer KEYMOUSEEVENT was taken";
  });
  EXPECT_EQ(status, ZELK_BATCH_WRONG_ANSWER);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(platform.menus.empty());
  EXPECT_EQ(callbacks().answer, "");  // the test shell's dialogs were never asked
  EXPECT_EQ(transcript,
            "zelk: INPUTBOX \"Enter No of Layers\" <-   3\n"
            "zelk: SAVEFILE \"Data files|*.dat|All files|*.*\" <- model\n"
            "zelk: OPENFILE \"All|*.*\" <- \n"
            "zelk: MESSBOX \"File exists\" <- No\n"
            "zelk: SELECTMENU \"Repeat,Export Last Result,End\" <- End\n"
            "zelk: MOUSEEVENT \"Waiting for Mouse Event in Window Test\" <- 2.5 1 right\n"
            "zelk: CURSOR \"Waiting for Cursor Event in Window Test\" <- 4 5\n"
            "zelk: KEY \"Waiting for Key in Window Test\" <- q\n"
            "zelk: KEYMOUSEEVENT \"Waiting for Mouse Event in Window Test\" <- \"x\" "
            "(ZELK_ANSWERS line 9): not x y in plot units and a button (left, right, left "
            "double, right double) or key K; the run ends with status 3\n");
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back(), ZELK_BATCH_WRONG_ANSWER);
}

TEST_F(BatchRunTest, NoAnswerLeftEndsTheRunNamingTheQuestion) {
  struct Case {
    const char* answers;  // nullptr: none given
    const char* said;
  } cases[] = {
      {"0.001 1000\n", "no answer left in ZELK_ANSWERS (1 lines)"},
      {"0.001 1000", "no answer left in ZELK_ANSWERS (1 lines)"},
      {nullptr, "no answer (ZELK_ANSWERS is not set)"},
  };
  for (const Case& c : cases) {
    SetBatchAnswers(c.answers, c.answers ? int32_t(std::strlen(c.answers)) : 0, end);
    char reply[40];
    int32_t item = 0;
    const int status = endedWith([&] {
      if (c.answers) INPUTBOX("Set Min and Max Frequencies", -1, "Data Input", -1, reply, 40);
      SELECTMENU("Repeat,End", -1, &item);
    });
    EXPECT_EQ(status, ZELK_BATCH_UNANSWERED) << transcript;
    const std::string last = transcript.substr(transcript.rfind("zelk:"));
    EXPECT_EQ(last, std::string("zelk: SELECTMENU \"Repeat,End\" <- ") + c.said +
                        "; the run ends with status 2\n");
    EXPECT_EQ(ended.back(), ZELK_BATCH_UNANSWERED);
  }
}

// A wait for a window the user closed asks nothing and takes no line.
TEST_F(BatchRunTest, AWaitForAClosedWindowTakesNoLine) {
  open(1);
  open(2);
  WENDPLOT(1);
  shell.userCloses(1);
  start("1 2 left\n");
  float x = 0, y = 0;
  EXPECT_EQ(endedWith([&] {
              MOUSEEVENT(&x, &y, 1, 0, 1);
              MOUSEEVENT(&x, &y, 1, 0, 2);
            }),
            -1);
  EXPECT_EQ(x, 1.0f);
}

}  // namespace
}  // namespace zelk::test
