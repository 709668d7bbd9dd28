// The program while the client waits for an answer in its popup menu or its
// input box: the frame's menus, the plot window's zoom band and the help
// work, and the question is still answered afterwards. The user's clicks
// and keys go through the window system, so an open popup sees them first,
// as it does on a desktop.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <deque>

#include "commands.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// A press and release as the window system delivers them, to the top-level
// window holding the widget.
void systemClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* top = w->window();
  QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, w->mapTo(top, at));
}

void systemDrag(QWidget* w, QPoint from, QPoint to) {
  QWidget* top = w->window();
  QWindow* window = top->windowHandle();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, w->mapTo(top, from));
  QTest::mouseMove(window, w->mapTo(top, (from + to) / 2));
  QTest::mouseMove(window, w->mapTo(top, to));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, w->mapTo(top, to));
}

QMenu* clientPopup() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->objectName() == "clientPopup" && menu->isVisible() ? menu : nullptr;
}

bool anyHelpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "helpWindow") return true;
  return false;
}

QWidget* inputBox() {
  QWidget* w = ::zelk::test::askingWidget();
  return w && w->objectName() == "inputBox" ? w : nullptr;
}

// The user's steps: each acts once what it waits for shows. A step that
// waits in vain fails the test and closes what holds the client, so the
// client's call comes back.
class User : public QObject {
 public:
  struct Step {
    const char* waitsFor;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit User(std::deque<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(10);
    waited_.start();
  }
  ~User() override {
    EXPECT_TRUE(steps_.empty()) << "the user was still waiting for "
                                << (steps_.empty() ? "" : steps_.front().waitsFor);
  }

 private:
  void poll() {
    if (steps_.empty()) return;
    if (steps_.front().ready()) {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      waited_.restart();
      // Out of the timer's own call: an act that runs a dialog runs a loop
      // in which the timer must go on polling.
      QTimer::singleShot(0, this, std::move(step.act));
    } else if (waited_.elapsed() > 20000) {
      ADD_FAILURE() << "waited in vain for " << steps_.front().waitsFor << "; popup "
                    << (QApplication::activePopupWidget()
                            ? qPrintable(
                                  QApplication::activePopupWidget()->objectName() + " " +
                                  QApplication::activePopupWidget()->metaObject()->className())
                            : "none");
      steps_.clear();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (QWidget* box = inputBox()) box->close();
    }
  }

  std::deque<Step> steps_;
  QTimer timer_;
  QElapsedTimer waited_;
};

class ClientWaitTest : public ShellTest {
 protected:
  // Window 1 shows a square; the frame is maximized, as Sondel's starts.
  void SetUp() override {
    ShellTest::SetUp();
    frame()->showMaximized();
    PLOTS(1, "Square", 6, 0, 0, 1, 1);
    const float xs[] = {1, 3, 3, 1}, ys[] = {1, 1, 3, 3};
    SETFILLPAT(1, 1, -1);
    FILL(xs, ys, 4);
    window_ = plotWindow(1);
    client()->setActiveSubWindow(window_);
    window_->repaintDrawing();
    QApplication::processEvents();
    // The popup opens at the pointer, over the plot's upper left.
    QCursor::setPos(view()->mapToGlobal(QPoint(20, 20)));
  }
  void TearDown() override {
    WENDPLOT(1);
    ShellTest::TearDown();
  }
  QWidget* view() const { return window_->view(); }
  float userScale() const { return window_->record()->userScale; }
  // A zoom band in the plot's lower right, clear of a popup at its upper left.
  void dragBand() {
    const QPoint corner = view()->rect().bottomRight();
    const QPoint from = corner - QPoint(120, 100), to = corner - QPoint(60, 50);
    if (QMenu* popup = clientPopup()) {
      EXPECT_FALSE(popup->geometry().contains(view()->mapToGlobal(from)));
    }
    systemDrag(view(), from, to);
  }
  // The title of a menu bar menu, clicked: the menu holding command's item.
  QMenu* barMenuOf(int32_t command) {
    for (QObject* o : frame()->action(command)->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) return m;
    return nullptr;
  }
  void clickBarMenu(int32_t command) {
    QMenuBar* bar = frame()->menuBar();
    systemClick(bar, bar->actionGeometry(barMenuOf(command)->menuAction()).center());
  }
  void clickBarItem(QAction* item) {
    QMenuBar* bar = frame()->menuBar();
    systemClick(bar, bar->actionGeometry(item).center());
  }
  void clickMenuItem(int32_t command) {
    QMenu* menu = barMenuOf(command);
    systemClick(menu, menu->actionGeometry(frame()->action(command)).center());
  }

  TMyWindow* window_ = nullptr;
};

TEST_F(ClientWaitTest, MenuCommandsAndAZoomBandRunWhileThePopupWaitsAndItComesBack) {
  QPointer<QMenu> last;
  auto popupAgain = [&] {
    QMenu* now = clientPopup();
    if (!now || now == last) return false;
    last = now;
    return true;
  };
  float zoomed = 0;
  User user({
      {"the popup", popupAgain, [&] { clickBarMenu(kCmdZoom); }},
      {"the View menu", [&] { return QApplication::activePopupWidget() == barMenuOf(kCmdZoom); },
       [&] { clickMenuItem(kCmdZoom); }},
      {"Set New Factor",
       [] {
         return ::zelk::test::askingWidget() &&
                ::zelk::test::askingWidget()->objectName() == "factorDialog";
       },
       [] {
         QWidget* dialog = ::zelk::test::askingWidget();
         auto* edit = dialog->findChild<QLineEdit*>("101");
         edit->selectAll();
         QTest::keyClicks(edit, "2");
         QTest::mouseClick(dialog->findChild<QPushButton*>("1"), Qt::LeftButton);
       }},
      {"the popup after the new factor", popupAgain,
       [&] {
         EXPECT_FLOAT_EQ(userScale(), 2);
         dragBand();
       }},
      {"the popup after the zoom band", popupAgain,
       [&] {
         zoomed = userScale();
         // The third item, with the keys.
         for (int i = 0; i < 3; ++i) QTest::keyClick(last.data(), Qt::Key_Down);
         QTest::keyClick(last.data(), Qt::Key_Return);
       }},
  });
  int32_t result = 0;
  SELECTMENU("Repeat,Export Last Result,End", -1, &result);
  EXPECT_EQ(result, 3);
  EXPECT_GT(zoomed, 2.5f);  // the band zoomed in from the new factor
}

TEST_F(ClientWaitTest, ThePopupStaysAsideWhileTheHelpIsReadAndARightClickOnThePlotBringsItBack) {
  frame()->action(kCmdHelp)->trigger();
  ASSERT_NE(helpWindow(), nullptr);
  QElapsedTimer aside;
  bool stayedAside = false;
  QString status;
  User user({
      {"the popup", [] { return clientPopup() != nullptr; },
       [&] {
         QWidget* help = helpWindow();
         systemClick(help, help->rect().center());
         aside.start();
       }},
      {"a while with the popup aside",
       [&] {
         if (clientPopup()) return true;  // back at once: the fault
         return aside.elapsed() > 300;
       },
       [&] {
         stayedAside = clientPopup() == nullptr;
         status = frame()->statusBar()->currentMessage();
         systemClick(view(), view()->rect().center(), Qt::RightButton);
       }},
      {"the popup after the right-click", [] { return clientPopup() != nullptr; },
       [] { QTest::keyClick(clientPopup(), Qt::Key_Escape); }},
  });
  int32_t result = 0;
  SELECTMENU("Repeat,Export Last Result,End", -1, &result);
  EXPECT_TRUE(stayedAside);
  EXPECT_FALSE(status.isEmpty());  // the status line says how to bring it back
  EXPECT_TRUE(frame()->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(result, -1);  // Escape: nothing chosen
}

TEST_F(ClientWaitTest, TheMenuBarsKeysReachItsMenusWhileThePopupWaits) {
  QPointer<QMenu> first;
  User user({
      {"the popup", [&] { return (first = clientPopup()) != nullptr; },
       [&] { QTest::keyClick(first->windowHandle(), Qt::Key_V, Qt::AltModifier); }},
      {"the View menu", [&] { return QApplication::activePopupWidget() == barMenuOf(kCmdZoom); },
       [&] { clickMenuItem(kCmdActualSize); }},
      {"the popup again", [&] { return clientPopup() != nullptr && clientPopup() != first; },
       [] {
         QTest::keyClick(clientPopup(), Qt::Key_Down);
         QTest::keyClick(clientPopup(), Qt::Key_Return);
       }},
  });
  int32_t result = 0;
  SELECTMENU("Repeat,Export Last Result,End", -1, &result);
  EXPECT_EQ(result, 1);
}

TEST_F(ClientWaitTest, FileExitWhileThePopupWaitsAsksItsQuestionAndNoKeepsTheQuestionStanding) {
  bool asked = false;
  User user({
      {"the popup", [] { return clientPopup() != nullptr; }, [&] { clickBarMenu(kCmdExit); }},
      {"the File menu", [&] { return QApplication::activePopupWidget() == barMenuOf(kCmdExit); },
       [&] { clickMenuItem(kCmdExit); }},
      {"the close question",
       [] {
         QWidget* box = ::zelk::test::askingWidget();
         return box && box->objectName() == "closeQuery";
       },
       [&] {
         asked = true;
         auto* box = qobject_cast<QMessageBox*>(::zelk::test::askingWidget());
         ASSERT_NE(box, nullptr);
         box->button(QMessageBox::No)->click();
       }},
      {"the popup after No", [] { return clientPopup() != nullptr; },
       [] { QTest::keyClick(clientPopup(), Qt::Key_Escape); }},
  });
  int32_t result = 0;
  SELECTMENU("Repeat,Export Last Result,End", -1, &result);
  EXPECT_TRUE(asked);
  EXPECT_EQ(result, -1);
  EXPECT_NE(frame(), nullptr);
  EXPECT_NE(plotWindow(1), nullptr);
}

TEST_F(ClientWaitTest, HelpF1AndAZoomBandWorkWhileTheInputBoxWaits) {
  const float before = userScale();
  User user({
      {"the input box", [] { return inputBox() != nullptr; },
       [] { QTest::keyClick(inputBox()->windowHandle(), Qt::Key_F1); }},
      {"the help from F1", [] { return helpWindow() != nullptr; }, [] { helpWindow()->close(); }},
      {"the help gone", [] { return !anyHelpWindow(); },
       [&] { clickBarItem(frame()->action(kCmdHelp)); }},
      {"the help from the menu bar", [] { return helpWindow() != nullptr; }, [&] { dragBand(); }},
      {"the zoom", [&] { return userScale() != before; },
       [] {
         QWidget* box = inputBox();
         ASSERT_NE(box, nullptr);
         auto* edit = box->findChild<QLineEdit*>("4090");
         edit->selectAll();
         QTest::keyClicks(edit, "42");
         QTest::mouseClick(box->findChild<QPushButton*>("1"), Qt::LeftButton);
       }},
  });
  char reply[10];
  INPUTBOX("Anything", -1, "Asking", -1, reply, -10);
  EXPECT_STREQ(reply, "42");
  EXPECT_GT(userScale(), before);
}

}  // namespace
}  // namespace zelk::menu::test
