// The window table, the current record and the window routines.
#include "fixture.h"

namespace zelk::test {
namespace {

// Writes into the same event list as the shell's own entries, so a test can check the order of
// hook calls against window requests. An entry reads "hook", window number, code.
void logHook(int32_t n, int32_t code) {
  callbacks().events.push_back("hook " + std::to_string(n) + " " + std::to_string(code));
}

// Keeps entries that start with "hook"; rfind with position 0 tests the prefix only. Tests use it
// when the shell's entries in between don't matter.
std::vector<std::string> hooksOnly(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.rfind("hook", 0) == 0) out.push_back(e);
  return out;
}

using WindowsTest = LinkedTest;

TEST_F(WindowsTest, PlotsOpensWindowThroughTheRequestAndMakesItCurrent) {
  PLOTS(3, "Curves   ", 9, 0.25f, 0.5f, 0.5f, 0.4f);
  WindowRecord* r = GetG();
  ASSERT_NE(r, nullptr);
  TestShell::Window* w = shell.window(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->record, r);
  EXPECT_EQ(w->title, "Curves");  // trailing blanks dropped
  EXPECT_FLOAT_EQ(w->x, 0.25f);
  EXPECT_FLOAT_EQ(w->height, 0.4f);
  EXPECT_EQ(field(r->number), 3);
  EXPECT_EQ(field(r->clientWidth), 640);
  EXPECT_EQ(field(r->clientHeight), 480);
  EXPECT_EQ(field(r->recording), 1);
  EXPECT_EQ(field(r->bkModeSet), 1);
  EXPECT_STREQ(field(r->fontFace), "Courier");
  // Starts at -1 so that the 0 expected for a taken number must have been written by WISOPEN.
  int32_t free = -1;
  WISOPEN(3, &free);
  EXPECT_EQ(free, 0);
}

TEST_F(WindowsTest, PlotsRefusesInvalidAndTakenNumbersFatally) {
  open(4);
  // 100 and -1 lie just outside the accepted range 0 to 99; 4 is inside it but already open. All
  // three end the same way.
  for (int32_t n : {100, -1, 4}) {
    // Emptied on each pass, so the size of 1 below counts this call's box alone.
    platform.boxes.clear();
    EXPECT_THROW(PLOTS(n, "x", 1, 0, 0, 1, 1), ProcessExit) << n;
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].caption, "FATAL Error in Zelk");
    EXPECT_EQ(platform.boxes[0].text, "PLOTS called with an existing or invalid window number " +
                                          std::to_string(n) + "\n\nYour program will Terminate.");
    EXPECT_EQ(platform.boxes[0].type, 0x10);
  }
  // The upper bound itself is accepted, and the refused calls before it have not blocked further
  // opens.
  EXPECT_NO_THROW(open(99));
  EXPECT_EQ(field(GetG()->number), 99);
}

// Window 7 was never opened, which makes the call fatal; the abort must be the last event
// recorded.
TEST_F(WindowsTest, FatalEndsThroughTheShellsAbort) {
  EXPECT_THROW(WENDPLOT(7), ProcessExit);
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().back(), "abort 1");
}

TEST_F(WindowsTest, WendplotOfCurrentMovesToFirstUnendedWindow) {
  ATTACHVIDU88(logHook);
  open(3);
  open(7);
  open(5);
  // Ends 3 while 5 is current, so that the later move away from 5 has to skip 3 and land on 7.
  WENDPLOT(3);
  events().clear();
  WENDPLOT(5);
  // The window being left gets code 1 before the window being entered gets code 2.
  EXPECT_EQ(hooksOnly(events()), (std::vector<std::string>{"hook 5 1", "hook 7 2"}));
  EXPECT_EQ(field(GetG()->number), 7);
  EXPECT_EQ(field(shell.window(5)->record->ended), 1);
  EXPECT_EQ(field(shell.window(5)->record->dc), nullptr);  // the live surface is given back
  EXPECT_NE(std::find(events().begin(), events().end(), "window 2 n=5 arg=0"), events().end());
}

// With no unended window left to move to, the current record stays where it was instead of
// becoming null.
TEST_F(WindowsTest, WendplotOfLastWindowKeepsTheEndedRecordCurrent) {
  WindowRecord* r = open(2);
  WENDPLOT(2);
  EXPECT_EQ(GetG(), r);
}

// The repeat is a message, not a fatal box, and sends neither a hook call nor a shell event.
TEST_F(WindowsTest, WendplotTwiceIsReportedAndChangesNothing) {
  open(5);
  WENDPLOT(5);
  events().clear();
  WENDPLOT(5);
  EXPECT_EQ(messages(), (std::vector<std::string>{"WENDPLOT called twice for the window 5"}));
  EXPECT_TRUE(events().empty());
}

TEST_F(WindowsTest, PlotsSendsResetThenSaveToTheGraphHook) {
  ATTACHVIDU88(logHook);
  open(1);
  EXPECT_EQ(hooksOnly(events()), (std::vector<std::string>{"hook 1 0", "hook 1 1"}));
}

// The complete event list is compared, so the ending steps must come exactly once and in this
// order. Closing the only window also clears the current record and frees its number.
TEST_F(WindowsTest, WcloseEndsAnUnendedWindowFirstThenClosesIt) {
  ATTACHVIDU88(logHook);
  open(2);
  events().clear();
  WCLOSE(2);
  EXPECT_EQ(events(), (std::vector<std::string>{"hook 2 1", "window 2 n=2 arg=0"}));
  EXPECT_EQ(shell.requests.back(), "close 2");
  EXPECT_EQ(shell.window(2), nullptr);
  EXPECT_EQ(GetG(), nullptr);
  int32_t free = 0;
  WISOPEN(2, &free);
  EXPECT_EQ(free, 1);
}

// The result is 1 when the number can still be opened, not when a window is open: 0 and 99 give 1,
// the open 8 gives 0, and numbers out of range give 0 as well.
TEST_F(WindowsTest, WisopenTellsWhichNumbersPlotsMayTake) {
  open(8);
  struct Case {
    int32_t n;
    int32_t free;
  } cases[] = {{0, 1}, {8, 0}, {99, 1}, {100, 0}, {-1, 0}};
  for (const Case& c : cases) {
    // A value WISOPEN never returns here, so an output left unwritten fails the check.
    int32_t free = -7;
    WISOPEN(c.n, &free);
    EXPECT_EQ(free, c.free) << c.n;
  }
}

// Two kinds of wrong window are told apart: 42 was never opened and is fatal, while 6 has ended
// and only yields a message.
TEST_F(WindowsTest, SwitchingRoutinesCheckTheirWindow) {
  struct Case {
    void (*call)(int32_t);
    const char* name;
  } cases[] = {{WACTIVATE, "WACTIVATE"},
               {WFOCUS, "WFOCUS"},
               {[](int32_t n) { WCANZOOM(n, 0); }, "WCANZOOM"}};
  open(1);
  open(6);
  WENDPLOT(6);
  for (const Case& c : cases) {
    platform.boxes.clear();
    messages().clear();
    EXPECT_THROW(c.call(42), ProcessExit) << c.name;
    ASSERT_EQ(platform.boxes.size(), 1u);
    // Compares the first line only, leaving out the text that follows the line break.
    EXPECT_EQ(platform.boxes[0].text.substr(0, platform.boxes[0].text.find('\n')),
              std::string(c.name) + " called with an non existing or invalid window number 42");
    c.call(6);
    EXPECT_EQ(messages(), (std::vector<std::string>{std::string(c.name) +
                                                    " called for the window 6 which has already "
                                                    "called WENDPLOT"}));
  }
  // WCANZOOM(6, 0) ran in the loop, yet the ended window's record keeps its setting.
  EXPECT_EQ(field(shell.window(6)->record->zoomAllowed), 1);
}

TEST_F(WindowsTest, ActivateAndFocusSwitchTheCurrentRecord) {
  ATTACHVIDU88(logHook);
  WindowRecord* a = open(1);
  WindowRecord* b = open(2);
  events().clear();
  WACTIVATE(1);
  EXPECT_EQ(GetG(), a);
  // Window 2 was opened last and is current, so it is left with code 1 before 1 is entered with
  // code 2.
  EXPECT_EQ(hooksOnly(events()), (std::vector<std::string>{"hook 2 1", "hook 1 2"}));
  WFOCUS(2);
  EXPECT_EQ(GetG(), b);
  EXPECT_EQ(platform.focused, field(b->hwnd));
  WCANZOOM(2, 0);
  EXPECT_EQ(field(b->zoomAllowed), 0);
}

// Unlike WACTIVATE or WFOCUS, a number never opened is reported here as a message and the program
// goes on.
TEST_F(WindowsTest, WviewwholepageReportsAFreeNumberWithoutCallingTheShell) {
  WVIEWWHOLEPAGE(12);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "WVIEWWHOLEPAGE called with an non existing or invalid window number "
                            "12"}));
  EXPECT_TRUE(events().empty());
  open(12);
  WVIEWWHOLEPAGE(12);
  EXPECT_EQ(events().back(), "window 3 n=12 arg=0");
}

TEST_F(WindowsTest, WgetactivewindowFindsTheActiveView) {
  open(1);
  WindowRecord* b = open(4);
  // Preset to 99 so that the -1 for no active view is seen to be written.
  int32_t n = 99;
  WGETACTIVEWINDOW(&n);
  EXPECT_EQ(n, -1);
  // The match is made by window handle, so window 4 is found once its handle is the active one.
  platform.active = b->hwnd;
  WGETACTIVEWINDOW(&n);
  EXPECT_EQ(n, 4);
}

TEST_F(WindowsTest, SetgKeepsCurrentForAnEmptyRecord) {
  WindowRecord* a = open(1);
  // The null argument comes back as the result, but the current record is not replaced by it.
  EXPECT_EQ(SetG(nullptr), nullptr);
  EXPECT_EQ(GetG(), a);
}

// The user closes an ended window, or the frame ends with everything: the
// records are gone and must never be touched again.
TEST_F(WindowsTest, WindowsWhoseRecordIsGoneAreNeverTouched) {
  open(0);
  WENDPLOT(0);
  // Left unended on purpose, so that closing the frame later meets a window still in use.
  open(1);
  shell.userCloses(0);
  messages().clear();
  for (void (*call)(int32_t) : {WENDPLOT, WACTIVATE, WFOCUS, WVIEWWHOLEPAGE})
    EXPECT_NO_THROW(call(0));
  EXPECT_NO_THROW(WCANZOOM(0, 1));
  EXPECT_NO_THROW(PLOTS(0, "again", 5, 0, 0, 1, 1));
  // Four from the loop, one from WCANZOOM and one from PLOTS: each call reports once.
  EXPECT_EQ(messages().size(), 6u);
  EXPECT_EQ(messages()[0], "WENDPLOT called for the window 0 which the user has closed");
  EXPECT_TRUE(platform.boxes.empty());
  // A number whose window the user closed is not free yet; it starts at 1 so the 0 must be
  // written.
  int32_t free = 1;
  WISOPEN(0, &free);
  EXPECT_EQ(free, 0);

  shell.closeAll();  // the frame ends while window 1 is still drawing
  EXPECT_EQ(GetG(), nullptr);
  FACTOR(2);  // no current record: nothing happens
  messages().clear();
  // WCLOSE accepts both vanished windows silently, and afterwards number 0 can be opened again.
  EXPECT_NO_THROW(WCLOSE(0));
  EXPECT_NO_THROW(WCLOSE(1));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(messages().empty());
  WISOPEN(0, &free);
  EXPECT_EQ(free, 1);
  EXPECT_NO_THROW(open(0));
}

// Linking again empties the window table, so 3 counts as free although it was never closed.
TEST_F(WindowsTest, SecondMakeLinkForgetsOpenWindows) {
  open(3);
  shell.link();
  int32_t free = 0;
  WISOPEN(3, &free);
  EXPECT_EQ(free, 1);
}

}  // namespace
}  // namespace zelk::test
