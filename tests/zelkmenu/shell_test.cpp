// Start-up, the frame, its menus and command routing, the callbacks, and the
// end of WAITTOQUIT.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <functional>
#include <string>

#include "callbacks.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// A length of 0 gives the title "Zelk" whatever the text says, -1 takes the text up to its
// terminator, and a longer title is cut: 250 characters come back as 198. Each row starts and ends
// a shell of its own, which is why this test does without the ShellTest fixture.
TEST(ShellTitle, FollowsTheTextConvention) {
  struct Case {
    const char* text;
    int32_t length;
    std::string title;
  } cases[] = {
      {"AB", 2, "AB"},
      {"Ignored", 0, "Zelk"},
      {"Whole title", -1, "Whole title"},
      {nullptr, 250, "Zelk"},
  };
  std::string longText(250, 'x');
  for (const Case& c : cases) {
    resetShellState();
    STARTZELK(c.text ? c.text : longText.c_str(), c.length);
    // A null text marks the overlong row: longText goes in instead, and the row's own title is not
    // consulted.
    EXPECT_EQ(std::string(shellState().title), c.text ? c.title : std::string(198, 'x'));
    EXPECT_EQ(shellState().frame->windowTitle().toStdString(), shellState().title);
    // WAITTOQUIT waits for the frame to go and nobody closes it here, so the frame is deleted
    // first, the same order closeShell uses.
    delete shellState().frame;
    WAITTOQUIT();
  }
}

using FrameTest = ShellTest;

TEST_F(FrameTest, StartsLinkedWithTheWorkingMenuAndTheCoordinatePane) {
  EXPECT_TRUE(shellState().linked);
  EXPECT_TRUE(frame()->isMaximized());
  QStringList menus;
  for (QAction* a : frame()->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Options", "&Messages", "&Window", "&Help"}));
  EXPECT_NE(frame()->action(kCmdPrint), nullptr);
  EXPECT_EQ(frame()->action(kCmdLoadDll), nullptr);  // only on the first menu
  QLabel* pane = frame()->coordinatePane();
  ASSERT_NE(pane, nullptr);
  EXPECT_GE(pane->minimumWidth(), 10 * pane->fontMetrics().averageCharWidth());
  EXPECT_EQ(pane->text(), "");
  for (int32_t command : {kCmdAutoZoom, kCmdPositionWindow, kCmdRepaintOnFocus, kCmdMessages})
    EXPECT_FALSE(frame()->isChecked(command)) << command;
}

TEST_F(FrameTest, ItemsNobodyHandlesAreDisabled) {
  // No child: the Window commands and the plot window's commands are off.
  for (int32_t command : {kCmdCascade, kCmdTileVertically, kCmdTileHorizontally, kCmdZoom,
                          kCmdWholeDrawing, kCmdPrint, kCmdLoadDll})
    EXPECT_FALSE(frame()->commandEnabled(command)) << command;
  for (int32_t command : {kCmdExit, kCmdHelp, kCmdMessages, kCmdPositionWindow})
    EXPECT_TRUE(frame()->commandEnabled(command)) << command;
  // With a plot window open and active, the commands that were off for want of a child find
  // something to handle them.
  PLOTS(1, "One", 3, 0.1f, 0.1f, 0.5f, 0.5f);
  client()->setActiveSubWindow(plotWindow(1));
  for (int32_t command : {kCmdCascade, kCmdTileVertically, kCmdZoom, kCmdWholeDrawing})
    EXPECT_TRUE(frame()->commandEnabled(command)) << command;
  // Load DLL follows its own rule.
  client()->loadDllEnabled = 1;
  // The client is asked directly because this menu has no Load DLL item.
  EXPECT_TRUE(client()->enabled(kCmdLoadDll));
  client()->loadDllEnabled = 0;
  EXPECT_FALSE(client()->enabled(kCmdLoadDll));
  WENDPLOT(1);
}

// The stored number is the command less 9999: 10000 gives 1 and 10029 gives 30. 10030 lies just
// past the range and must store nothing.
TEST_F(FrameTest, PopupCommandsStoreTheirItemNumber) {
  struct Case {
    int32_t command, selection;
  } cases[] = {{10000, 1}, {10029, 30}, {10030, -1}};
  for (const Case& c : cases) {
    // Reset for each row, or the last one would still see the 30 stored by the row before it.
    shellState().menuSelection = -1;
    frame()->routeCommand(c.command);
    EXPECT_EQ(shellState().menuSelection, c.selection) << c.command;
  }
}

TEST_F(FrameTest, WindowCallbackIgnoresCodesItDoesNotKnow) {
  PLOTS(2, "Two", 3, 0, 0, 0.5f, 0.5f);
  WindowRecord* r = GetG();
  // An unknown code comes back as the result, whatever the second argument is.
  EXPECT_EQ(windowCallback(r, 7, 0), 7);
  EXPECT_EQ(windowCallback(r, 99, 5), 99);
  // A known code, for contrast: its effect is read from the view's cursor, not from the return
  // value.
  windowCallback(r, ZELK_WINDOW_CURSOR, 32515);
  EXPECT_EQ(plotWindow(2)->view()->cursor().shape(), Qt::CrossCursor);
  WENDPLOT(2);
}

TEST_F(FrameTest, TilingArrangesTheChildren) {
  // The two windows start with different tops and different lefts, so the equalities below hold
  // only if tiling really moved them.
  PLOTS(1, "A", 1, 0, 0, 0.3f, 0.3f);
  PLOTS(2, "B", 1, 0.5f, 0.5f, 0.3f, 0.3f);
  frame()->routeCommand(kCmdTileVertically);
  QRect a = plotWindow(1)->geometry(), b = plotWindow(2)->geometry();
  EXPECT_EQ(a.top(), b.top());
  EXPECT_LT(a.right(), b.left());
  frame()->routeCommand(kCmdTileHorizontally);
  // The rectangles are copies, so they must be read again after the second command.
  a = plotWindow(1)->geometry(), b = plotWindow(2)->geometry();
  EXPECT_EQ(a.left(), b.left());
  EXPECT_LT(a.bottom(), b.top());
  WENDPLOT(1);
  WENDPLOT(2);
}

TEST_F(FrameTest, ClosingTheFrameEndsWaittoquitAndEveryWindow) {
  PLOTS(4, "Four", 4, 0, 0, 0.5f, 0.5f);
  // Ending the plot first matters: a window still short of WENDPLOT would make the exit command
  // ask the user.
  WENDPLOT(4);
  // WAITTOQUIT blocks, so the exit has to be queued beforehand and runs from inside its event
  // loop.
  QTimer::singleShot(50, frame(), [this] { frame()->routeCommand(kCmdExit); });
  WAITTOQUIT();
  EXPECT_EQ(shellState().frame, nullptr);
  // The record is gone: the number is never touched again, and WCLOSE frees it quietly.
  int32_t free = 1;
  // The flag is preset to the opposite value, so a 0 here shows that WISOPEN wrote it: the number
  // stays taken until WCLOSE, even with the frame gone.
  WISOPEN(4, &free);
  EXPECT_EQ(free, 0);
  WCLOSE(4);
  WISOPEN(4, &free);
  EXPECT_EQ(free, 1);
}

TEST_F(FrameTest, AnUnendedWindowKeepsTheFrameOpenWhenTheUserSaysNo) {
  PLOTS(5, "Busy", 4, 0, 0, 0.5f, 0.5f);
  std::string prompt;
  // The answer is set up before the command because routeCommand does not return until the box is
  // closed.
  answerModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    prompt = box->text().toStdString();
    EXPECT_EQ(box->windowTitle().toStdString(), "Test shell");
    box->button(QMessageBox::No)->click();
  });
  frame()->routeCommand(kCmdExit);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(prompt.rfind("Window Busy can not be closed because has not reached WENDPLOT yet.", 0),
            0u);
  EXPECT_NE(prompt.find("Do you want to Shut Down your program?"), std::string::npos);
  EXPECT_NE(shellState().frame, nullptr);
  EXPECT_FALSE(shellState().shutDownRequested);
  WENDPLOT(5);
}

// The checkable items as the menu bar reaches them: the action's own toggle
// must not run ahead of the command, which sets the mark itself.
// The menu of the menu bar that holds a command's item.
QMenu* menuOf(QAction* item) {
  for (QObject* o : item->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
  return nullptr;
}

// Polls for about two seconds, 200 waits of 10 ms, with events running meanwhile. The condition is
// evaluated again for the result, so it must bear being called repeatedly.
bool waitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
  return done();
}

// As a user chooses an item: the menu opens (which sets what is enabled),
// the item is triggered, the menu closes.
void chooseItem(int32_t command) {
  // The command must have an action, since menuOf dereferences it; the caller asserts that
  // beforehand. A failed ASSERT leaves only this function, and the calling test carries on.
  QAction* item = shellState().frame->action(command);
  QMenu* menu = menuOf(item);
  ASSERT_NE(menu, nullptr) << command;
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); })) << command;
  item->trigger();
  menu->hide();
  QApplication::processEvents();
}

TEST_F(FrameTest, CheckableItemsFromTheMenuBarOpenAndCloseTheirWindows) {
  PLOTS(1, "One", 3, 0.1f, 0.1f, 0.5f, 0.5f);
  frame()->show();
  client()->setActiveSubWindow(plotWindow(1));
  ASSERT_EQ(client()->activePlotWindow(), plotWindow(1));
  struct Case {
    int32_t command;
    std::function<bool()> open;  // what the item shows, where it shows something
  } cases[] = {
      {kCmdPositionWindow, [] { return shellState().positionWindow != nullptr; }},
      {kCmdMessages, [] { return shellState().messageWindow != nullptr; }},
      {kCmdRepaintOnFocus, nullptr},
      {kCmdAutoZoom, nullptr},
  };
  for (const Case& c : cases) {
    QAction* action = frame()->action(c.command);
    ASSERT_NE(action, nullptr) << c.command;
    // Each item starts unchecked, so the first choice must switch it on and the second off again.
    // A toggle by the action on top of the command's own would show as the wrong mark.
    for (bool on : {true, false}) {
      client()->setActiveSubWindow(plotWindow(1));  // the message window takes it
      chooseItem(c.command);
      EXPECT_EQ(action->isChecked(), on) << c.command;
      // Items that open no window carry an empty function, and only their check mark is tested.
      if (c.open) {
        EXPECT_EQ(c.open(), on) << c.command;
      }
    }
  }
  WENDPLOT(1);
}

TEST_F(FrameTest, PositionWindowOpensFromTheViewMenuByKeyboard) {
  PLOTS(1, "One", 3, 0.1f, 0.1f, 0.5f, 0.5f);
  WENDPLOT(1);
  client()->setActiveSubWindow(plotWindow(1));
  frame()->show();
  QAction* item = frame()->action(kCmdPositionWindow);
  QMenu* view = menuOf(item);
  ASSERT_NE(view, nullptr);
  view->popup(QPoint(0, 0));
  ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
  // Return acts on the menu's active item, so the item is made active first. Unlike chooseItem,
  // this goes through the menu's own key handling instead of calling trigger.
  view->setActiveAction(item);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(waitFor([] { return shellState().positionWindow != nullptr; }));
  EXPECT_TRUE(frame()->isChecked(kCmdPositionWindow));
}

}  // namespace
}  // namespace zelk::menu::test
