// The waits on synthetic mouse and key events of a real plot window, the
// dialogs' texts, the popup menu, the status line, politeness and help.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "client/mapping.h"
#include "client/menu_text.h"
#include "fixture.h"
#include "protocol/window_request_event.h"
#include "support/textarg.h"

namespace zelk::test {
namespace {

// Counts the mouse presses and releases that reach a window past the waits.
class HandedOn : public QObject {
 public:
  // Running totals; a test that checks several waits sets them back to 0 before each.
  int presses = 0, releases = 0;

 protected:
  // Returning false lets the event go on to the window, so watching changes nothing. A double
  // click has its own event type and is not counted as a press.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) ++presses;
    if (e->type() == QEvent::MouseButtonRelease) ++releases;
    return false;
  }
};

// Events are posted before the wait is called, since the wait blocks the test's only thread. They
// stay queued until the wait's event loop takes them in the order posted, so each test must queue
// an event that ends the wait, or it hangs.
class InteractionTest : public LinkedTest {
 protected:
  // Must run before mouse(), key() and pointer(), which all use the view it sets.
  WindowRecord* openView(int32_t n = 1) {
    WindowRecord* r = open(n);
    view = static_cast<QWidget*>(r->hwnd);
    // The view does not own the filter; Qt drops the filter when the fixture destroys it.
    view->installEventFilter(&handedOn);
    return r;
  }
  // The event is allocated with new because postEvent takes ownership and deletes it after
  // delivery. The last button argument is the set still held down, which is empty for a release.
  void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    QCoreApplication::postEvent(
        view, new QMouseEvent(type, QPointF(at), QPointF(view->mapToGlobal(at)), button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                              Qt::NoModifier));
  }
  // Posts a press without a release. An empty text stands for a key that gives no character, such
  // as Shift.
  void key(int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, qtKey, mods, text));
  }
  // The real pointer's position in the view's own coordinates, so it can be compared with the
  // steps wherever the window lies on the screen.
  QPoint pointer() { return view->mapFromGlobal(QCursor::pos()); }

  // Null until openView() has run.
  QWidget* view = nullptr;
  HandedOn handedOn;
};

// By these cases flag 1 waits for the left button, 2 for the right, and 3 for either. A press of a
// button that was not asked for is handed on to the window and the wait goes on.
TEST_F(InteractionTest, MouseeventEndsOnTheButtonsItsFlagsName) {
  WindowRecord* r = openView();
  struct Case {
    int32_t flags;
    std::vector<std::pair<QEvent::Type, Qt::MouseButton>> before;  // handed on or dropped
    Qt::MouseButton ending;
    int handedOnPresses;
  } cases[] = {
      {3, {}, Qt::RightButton, 0},
      {3, {}, Qt::LeftButton, 0},
      {1,
       {{QEvent::MouseButtonPress, Qt::RightButton}, {QEvent::MouseButtonRelease, Qt::LeftButton}},
       Qt::LeftButton,
       1},  // the right click reaches the shell, the left release is dropped
      {2, {{QEvent::MouseButtonPress, Qt::LeftButton}}, Qt::RightButton, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The filter lives for the whole test, so without this the counts of one case would add to the
    // next.
    handedOn.presses = handedOn.releases = 0;
    for (auto [type, button] : c.before) mouse(type, button, {5, 5});
    // Queued last, at a place other than the {5, 5} of the earlier events, so the coordinates show
    // which event ended the wait.
    mouse(QEvent::MouseButtonPress, c.ending, {30, 40});
    float x = -1, y = -1;
    MOUSEEVENT(&x, &y, c.flags, 3, 1);
    // The expected point comes from the window's own record through the library's mapping, so the
    // test checks which pixel was taken, not the mapping itself.
    XY expect = pointerToPlot(*r, 30, 40);
    EXPECT_FLOAT_EQ(x, expect.x);
    EXPECT_FLOAT_EQ(y, expect.y);
    EXPECT_EQ(handedOn.presses, c.handedOnPresses);
    // Holds for the case that posts a left release too: unlike a press of the other button, that
    // release does not reach the window.
    EXPECT_EQ(handedOn.releases, 0);
  }
  // The cross cursor while waiting, the arrow afterwards; the status line.
  std::vector<std::string> seen;
  // Keeps just the cursor and status entries, so other calls to the shell do not shift the
  // positions checked below.
  for (const auto& e : events())
    if (e.rfind("window 1", 0) == 0 || e.rfind("status", 0) == 0) seen.push_back(e);
  // The list spans all the cases; the four entries checked are those of the first wait.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], "status Waiting for Mouse Event in Window Test");
  EXPECT_EQ(seen[1], "window 1 n=1 arg=32515");
  EXPECT_EQ(seen[2], "status  ");
  EXPECT_EQ(seen[3], "window 1 n=1 arg=32512");
}

// The press and release must not end the wait, and neither must Shift, which has no text. The key
// with the text "a" does, and by then both clicks have been handed on.
TEST_F(InteractionTest, MouseeventWithFlags16WaitsForACharacter) {
  openView();
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  key(Qt::Key_Shift);  // no character
  key(Qt::Key_A, "a");
  float x, y;
  MOUSEEVENT(&x, &y, 16, 0, 1);
  EXPECT_EQ(handedOn.presses, 1);  // clicks reach the shell: zoom and pan work
  EXPECT_EQ(handedOn.releases, 1);
}

// The two routines number keys differently. KEY gives a code for the key itself: Q with the text
// "q" gives 81, the capital's code, and F5 and Left have codes without any text. KEYMOUSEEVENT
// gives the character, so the text "x" gives 'x'.
TEST_F(InteractionTest, KeyAndKeymouseeventGiveTheirCodes) {
  openView();
  // The modifier is part of the case because the 7 on the keypad gives 103, not 55, the code of
  // the character 7.
  struct KeyCase {
    int qtKey;
    QString text;
    Qt::KeyboardModifiers mods;
    int32_t code;
  } keys[] = {
      {Qt::Key_Return, "\r", Qt::NoModifier, 13}, {Qt::Key_Escape, "\x1b", Qt::NoModifier, 27},
      {Qt::Key_F5, "", Qt::NoModifier, 116},      {Qt::Key_Q, "q", Qt::NoModifier, 81},
      {Qt::Key_7, "7", Qt::KeypadModifier, 103},  {Qt::Key_Left, "", Qt::NoModifier, 37}};
  for (const KeyCase& k : keys) {
    key(k.qtKey, k.text, k.mods);
    // Not a code that the table expects, so a call that leaves it unwritten fails.
    int32_t code = -1;
    KEY(&code, 1);
    EXPECT_EQ(code, k.code) << k.code;
  }
  // A left press gives 1 and a right press 2; a double click adds 4 to these, giving 5 and 6.
  struct MouseCase {
    std::function<void()> post;
    int32_t code;
  } cases[] = {
      {[&] { key(Qt::Key_X, "x"); }, 'x'},
      {[&] {
         mouse(QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
       },
       1},
      {[&] {
         mouse(QEvent::MouseButtonPress, Qt::RightButton, {1, 1});
       },
       2},
      {[&] {
         // Posted without a single press before it, which would have ended the wait first with
         // code 1.
         mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, {1, 1});
       },
       5},
      {[&] {
         mouse(QEvent::MouseButtonDblClick, Qt::RightButton, {1, 1});
       },
       6},
  };
  for (const MouseCase& c : cases) {
    key(Qt::Key_Shift);  // handed on: no character
    c.post();
    float x, y;
    int32_t code = -1;
    KEYMOUSEEVENT(&x, &y, &code, 1);
    EXPECT_EQ(code, c.code);
  }
}

// A plain step is 16 pixels. Shift takes 5 off and Ctrl takes 10 off, so the steps are 11 with
// Shift, 6 with Ctrl and 1 with both. PageDown and Home move along both axes at once.
TEST_F(InteractionTest, CursorMovesThePointerInStepsWithinTheWindow) {
  WindowRecord* r = openView();
  view->show();
  // The starting point for the table below, which holds positions and not distances.
  QCursor::setPos(view->mapToGlobal(QPoint(100, 100)));
  struct Step {
    int qtKey;
    Qt::KeyboardModifiers mods;
    // Each position continues from the one before: Left takes 100 to 84, then Ctrl and Down take y
    // from 100 to 106. Changing or reordering a step alters all that follow.
    QPoint to;
  } steps[] = {
      {Qt::Key_Left, Qt::NoModifier, {84, 100}},
      {Qt::Key_Down, Qt::ControlModifier, {84, 106}},
      {Qt::Key_Right, Qt::ShiftModifier, {95, 106}},
      {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {95, 105}},
      {Qt::Key_PageDown, Qt::NoModifier, {111, 121}},
      {Qt::Key_Home, Qt::NoModifier, {95, 105}},
  };
  for (const Step& s : steps) {
    // Queued ahead of the key that ends the wait, so one CURSOR call makes exactly one step.
    key(s.qtKey, {}, s.mods);
    key(Qt::Key_Clear);  // ends the wait
    float x, y;
    CURSOR(&x, &y, 0, 3, 1);
    EXPECT_EQ(pointer(), s.to) << s.qtKey;
  }
  // Held inside the client area.
  QCursor::setPos(view->mapToGlobal(QPoint(r->clientWidth - 3, 2)));
  // From 3 pixels inside the right edge and y = 2, a step of 16 would reach 13 pixels past the
  // width and y = -14. Each axis is held separately, at the last column and at row 0.
  key(Qt::Key_PageUp);
  key(Qt::Key_Return, "\r");  // any other key ends the wait in mode 0
  float x, y;
  CURSOR(&x, &y, 0, 3, 1);
  EXPECT_EQ(pointer(), QPoint(r->clientWidth - 1, 0));
  XY at = pointerToPlot(*r, r->clientWidth - 1, 0);
  EXPECT_FLOAT_EQ(x, at.x);
  EXPECT_FLOAT_EQ(y, at.y);
  // In mode 1 only Space (and Clear) end it; other keys do nothing.
  key(Qt::Key_A, "a");
  key(Qt::Key_Space, " ");
  // Neither key moves the pointer, so it is still in the corner where the previous call left it.
  CURSOR(&x, &y, 1, 3, 1);
  EXPECT_EQ(pointer(), QPoint(r->clientWidth - 1, 0));
}

// Commands are numbered from 10000 in the order of the text, through all levels. A submenu's
// caption takes no number: in "A(B,C),D" B, C and D get 10000 to 10002 and A gets none.
TEST(MenuText, ItemsSubmenusAndNumbers) {
  struct Case {
    // An empty item between or after commas still takes a number, so "A,,B" gives B 10002. A
    // closing bracket with no partner ends the menu, and the C in "A(B))C" is dropped.
    const char* text;
    const char* shape;  // items as text:command, submenus as caption[...]
  } cases[] = {
      {"A(B,C),D", "A[B:10000 C:10001] D:10002"},
      {"Repeat,Export Last Result,End", "Repeat:10000 Export Last Result:10001 End:10002"},
      {"A,,B", "A:10000 :10001 B:10002"},
      {"X(Y(Z)),W", "X[Y[Z:10000]] W:10001"},
      {"A(B)", "A[B:10000]"},
      {"A(B))C", "A[B:10000]"},
      {"A,", "A:10000 :10001"},
  };
  // A std::function because the lambda calls itself, which it can do through the captured
  // reference once the variable has a type of its own.
  std::function<std::string(const std::vector<MenuNode>&)> shape =
      [&](const std::vector<MenuNode>& nodes) {
        std::string out;
        for (const MenuNode& n : nodes) {
          if (!out.empty()) out += " ";
          out += n.submenu ? n.text + "[" + shape(n.children) + "]"
                           : n.text + ":" + std::to_string(n.command);
        }
        return out;
      };
  for (const Case& c : cases) EXPECT_EQ(shape(parseMenuText(c.text)), c.shape) << c.text;
  // Deep nesting stops at its limit instead of recursing on.
  std::string deep(10000, '(');
  // With 10000 opening brackets, a parser without a limit would recurse once for each of them.
  std::vector<MenuNode> menu = parseMenuText(deep);
  int depth = 0;
  // Follows the first entry of each level downwards and counts the levels that are submenus.
  for (const std::vector<MenuNode>* level = &menu; !level->empty() && level->front().submenu;
       level = &level->front().children)
    ++depth;
  EXPECT_EQ(depth, kMaxMenuDepth);
}

// The result is the command less 9999, so items count from 1: 10000 gives 1 and 10002 gives 3. The
// answer -1 is passed on as it is.
TEST_F(InteractionTest, SelectmenuGivesTheChosenItemsNumber) {
  WindowRecord* r = openView();
  struct Case {
    int32_t answer, result;
  } cases[] = {{10000, 1}, {10001, 2}, {10002, 3}, {-1, -1}};
  for (const Case& c : cases) {
    platform.popupAnswer = c.answer;
    // Differs from all the expected results, so a result left unwritten is noticed.
    int32_t result = 99;
    SELECTMENU("A(B,C),D", 8, &result);
    EXPECT_EQ(result, c.result) << c.answer;
  }
  EXPECT_EQ(platform.menuWindow, field(r->hwnd));
  // The count before the blank menu; it must not have changed afterwards, which shows that no menu
  // came up.
  size_t shown = platform.menus.size();
  int32_t result = 42;
  SELECTMENU("   ", 3, &result);  // empty: nothing shown, result as it was
  EXPECT_EQ(result, 42);
  EXPECT_EQ(platform.menus.size(), shown);
}

// A positive length means a field padded with blanks, a negative one a text ended by a zero byte.
// The reply goes back in the same form as the buffer it replaces.
TEST_F(InteractionTest, TextRepliesComeBackByTheTextConvention) {
  char buffer[40];
  std::memset(buffer, ' ', sizeof buffer);
  // Copies the 7 characters without their zero byte, so the field keeps its blank padding.
  std::memcpy(buffer, "10 1000", 7);
  callbacks().answer = "3 2.5";
  INPUTBOX("Layers?", -1, "Model   ", 8, buffer, 40);
  // The dialog gets the texts with their trailing blanks cut, and a size of 41: the 40 characters
  // of the field and one for a zero byte.
  EXPECT_EQ(events().back(), "input Model|Layers?|10 1000|41");
  EXPECT_EQ(std::string(buffer, 40), "3 2.5" + std::string(35, ' '));
  char terminated[6] = "old";
  callbacks().answer = "a longer answer";
  // A length of -6 is room for six bytes with the zero byte counted, so five characters of the
  // answer fit.
  INPUTBOX("p", -1, "t", -1, terminated, -6);
  EXPECT_STREQ(terminated, "a lon");
  callbacks().answer = "/data/run.dat";
  char path[64];
  std::memset(path, ' ', sizeof path);
  // The field is all blanks, so the dialog starts with an empty name.
  OPENFILE(path, 64, "/data", -1, "Data files|*.dat|", -1);
  EXPECT_EQ(events().back(), "open |65|/data|Data files|*.dat|");
  EXPECT_EQ(std::string(path, 13), "/data/run.dat");
  EXPECT_EQ(path[13], ' ');
  // A length of 0: the dialog gets one byte and nothing is written back.
  char untouched[4] = "abc";
  INPUTBOX("p", -1, "t", -1, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
}

// A file to write goes to the shell's save dialog once one is registered;
// a shell without one (or linked again) shows its open-file dialog.
TEST_F(InteractionTest, SavefileAsksTheShellsSaveDialog) {
  // Static so that the lambda below can use it without a capture; a lambda with captures would not
  // convert to a plain callback pointer. It is cleared at once because it outlives a single run of
  // the test.
  static std::vector<std::string> saved;
  saved.clear();
  auto saveDialog = [](char* buffer, int32_t size, const char* folder, const char* filter) {
    saved.push_back(std::string(buffer) + "|" + std::to_string(size) + "|" + folder + "|" + filter);
    // Writes within the size it is given, so a short buffer gets the start of the name.
    copyTruncated(buffer, size_t(size), "/data/new.dat");
    return int32_t(0);
  };
  char path[20];
  std::memset(path, ' ', sizeof path);
  std::memcpy(path, "old.dat", 7);
  callbacks().answer = "/data/open.dat";
  // No save dialog is registered yet, so this one goes to the open-file dialog.
  SAVEFILE(path, 20, ".", -1, "Data files|*.dat", -1);
  EXPECT_EQ(events().back(), "open old.dat|21|.|Data files|*.dat");
  EXPECT_EQ(std::string(path, 20), "/data/open.dat      ");

  SetSaveFileCallback(saveDialog);
  const size_t shown = events().size();
  SAVEFILE(path, 20, ".", -1, "Data files|*.dat", -1);
  // The name offered is the one the previous call left in the field, with its padding cut.
  EXPECT_EQ(saved, std::vector<std::string>{"/data/open.dat|21|.|Data files|*.dat"});
  EXPECT_EQ(std::string(path, 20), "/data/new.dat       ");
  EXPECT_EQ(events().size(), shown);  // the open-file dialog was not asked
  char terminated[8] = "";
  SAVEFILE(terminated, -8, "", 0, "", 0);
  // Eight bytes hold seven characters and the zero byte.
  EXPECT_STREQ(terminated, "/data/n");

  // Linking again drops the registered save dialog, so the next call must fall back to the
  // open-file dialog.
  shell.link();
  SAVEFILE(path, 20, ".", -1, "", 0);
  // The two calls made while the save dialog was registered, and no more.
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(events().back(), "open /data/new.dat|21|.|");
}

// The length of 13 covers three trailing blanks, which are cut before the text is shown. The box
// type and the button's answer pass through unchanged.
TEST_F(InteractionTest, MessboxShowsTheTextsAndGivesTheButton) {
  platform.boxAnswer = 7;
  int32_t result = 0;
  MESSBOX("Overwrite?   ", 13, "Export", -1, 0x24, &result);
  EXPECT_EQ(result, 7);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Overwrite?");
  EXPECT_EQ(platform.boxes[0].caption, "Export");
  EXPECT_EQ(platform.boxes[0].type, 0x24);
}

// With 10, the events are pumped on calls 10 and 20, so 25 calls give 2. With 1 a single call is
// enough to pump, and the quit event posted before it is delivered then.
TEST_F(InteractionTest, BepolitePumpsEveryNthCallAndQuitReachesTheShell) {
  for (int i = 0; i < 25; ++i) BEPOLITE(10);
  EXPECT_EQ(platform.pumps, 2);
  QCoreApplication::postEvent(qApp, new QEvent(kQuitEvent));
  BEPOLITE(1);
  EXPECT_EQ(events().back(), "abort 0");
}

TEST_F(InteractionTest, StatusAndHelpGoToTheShell) {
  STATUSMESSAGE("Computing   ", 12);
  SETHELPFILE("sondel.html  ", 13);
  SETHELPITEM(7);
  ASSERT_GE(events().size(), 3u);
  // Counted from the end, as opening the window in other tests or the link itself may have added
  // entries earlier.
  EXPECT_EQ(events()[events().size() - 3], "status Computing");
  EXPECT_EQ(events()[events().size() - 2].rfind("window 4 n=-1", 0), 0u);
  EXPECT_EQ(events().back(), "window 6 n=-1 arg=7");
}

}  // namespace
}  // namespace zelk::test
