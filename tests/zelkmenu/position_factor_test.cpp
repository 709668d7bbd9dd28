// The position window (command 209) and "Set New Factor" (command 208).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <cstring>

#include "commands.h"
#include "factor_dialog.h"
#include "position_window.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

QWidget* positionWidget() {
  // Top-level widgets are searched because the position window is a window of its own even though
  // the frame is its parent. A null result is how the tests recognise that it is closed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "positionWindow") return w;
  return nullptr;
}

// What the position window shows on the screen.
QImage shownImage() {
  // The window must be open, as a null positionWidget() would be dereferenced here. grab() renders
  // the widget afresh, so the image holds its present content even when no event has been
  // processed since the last change.
  return positionWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels of one colour, and their number.
struct Found {
  // Starts as a null rectangle, and uniting a null rectangle with another gives the other, so the
  // first matching pixel sets the box by itself. If nothing matches, it stays null and count stays
  // 0.
  QRect box;
  int count = 0;
};
Found pixelsOf(const QImage& image, QRgb colour) {
  Found f;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        f.box |= QRect(x, y, 1, 1);
        ++f.count;
      }
  return f;
}

using PositionWindowTest = ShellTest;

TEST_F(PositionWindowTest, TogglingOpensAndClosesItWithTheSurface) {
  ShellState& s = shellState();
  frame()->routeCommand(kCmdPositionWindow);
  EXPECT_TRUE(frame()->isChecked(kCmdPositionWindow));
  ASSERT_NE(s.positionWindow, nullptr);
  QWidget* w = positionWidget();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "ZoomWin");
  EXPECT_EQ(w->size(), QSize(100, 100));
  EXPECT_EQ(w->parentWidget(), frame());
  EXPECT_NE(s.overview.surface, nullptr);
  EXPECT_EQ(s.overview.width, 100);
  EXPECT_EQ(s.overview.height, 100);

  // The same command closes the window. The checks that follow run without processing events, so
  // the widget and its surface have to be gone by the time routeCommand() returns.
  frame()->routeCommand(kCmdPositionWindow);
  EXPECT_FALSE(frame()->isChecked(kCmdPositionWindow));
  EXPECT_EQ(s.positionWindow, nullptr);
  EXPECT_EQ(positionWidget(), nullptr);
  EXPECT_EQ(s.overview.surface, nullptr);
  EXPECT_EQ(s.overview.width, 100);  // the size stays
  EXPECT_EQ(s.overview.height, 100);
}

// Counts the paint events a widget gets.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    return false;
  }
};

TEST_F(PositionWindowTest, AReplayMarksItsPointsAndTheVisibleArea) {
  frame()->routeCommand(kCmdPositionWindow);
  PLOTS(1, "Marked", 6, 0, 0, 0.5f, 0.5f);
  // Paints still pending from the opening and from PLOTS are worked off before the counter is
  // installed; otherwise they could make the count positive without any mark being drawn.
  QApplication::processEvents();
  PaintCount count;
  positionWidget()->installEventFilter(&count);
  PLOT(0, 0, 3);
  PLOT(5, 5, 2);
  QApplication::processEvents();
  EXPECT_GT(count.paints, 0);  // the marks show as they are drawn
  WENDPLOT(1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  // The replay sets the title and draws both the marks (red) and the outline of the visible area
  // (black), which the image is then searched for.
  w->repaintDrawing();
  QApplication::processEvents();
  EXPECT_EQ(positionWidget()->windowTitle(), "Marked");
  const QImage shown = shownImage();
  EXPECT_GT(pixelsOf(shown, qRgb(255, 0, 0)).count, 0);
  EXPECT_GT(pixelsOf(shown, qRgb(0, 0, 0)).count, 0);

  // Before the next replay everything goes.
  positionWindowBeforeReplay("Next");
  EXPECT_EQ(positionWidget()->windowTitle(), "Next");
  const QImage erased = shownImage();
  // White has to cover the full area, so one leftover pixel of a mark or of the outline fails the
  // test.
  EXPECT_EQ(pixelsOf(erased, qRgb(255, 255, 255)).count, erased.width() * erased.height());
}

// Opened from the menu bar, it shows the plot window in use at once, before
// anything repaints: the active one, else the one active last (the
// message window is not a plot window).
TEST_F(PositionWindowTest, OpeningShowsTheCurrentPlotWindow) {
  frame()->show();
  PLOTS(1, "First", 5, 0, 0, 0.4f, 0.4f);
  PLOT(1, 1, 3);
  PLOT(3, 3, 2);
  WENDPLOT(1);
  PLOTS(2, "Second", 6, 0.5f, 0.5f, 0.4f, 0.4f);
  PLOT(0.5f, 1, 3);
  PLOT(3, 1, 2);
  WENDPLOT(2);
  struct Case {
    const char* name;
    int32_t active;  // the plot window made active; 0: the message window
    const char* shows;
  } cases[] = {{"the first active", 1, "First"},
               {"the second active", 2, "Second"},
               {"the message window active after the second", 0, "Second"}};
  // The order of the cases matters: the third expects "Second" because the case before it made
  // that plot window the last active one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.active) {
      client()->setActiveSubWindow(plotWindow(c.active));
    } else {
      chooseMenuItem(frame()->action(kCmdMessages));
      // Some subwindow is active while no plot window is, which together show that the message
      // window really took over before the position window is opened.
      ASSERT_NE(client()->activeSubWindow(), nullptr);
      EXPECT_EQ(client()->activePlotWindow(), nullptr);
    }
    // Repaints caused by the activation are finished here, while the position window is still
    // closed. What it shows later therefore comes from the opening itself.
    QApplication::processEvents();
    chooseMenuItem(frame()->action(kCmdPositionWindow));
    ASSERT_NE(positionWidget(), nullptr);
    EXPECT_EQ(positionWidget()->windowTitle(), c.shows);
    const QImage shown = shownImage();
    EXPECT_GT(pixelsOf(shown, qRgb(255, 0, 0)).count, 0);
    EXPECT_GT(pixelsOf(shown, qRgb(0, 0, 0)).count, 0);
    // The command toggles, so the window has to be closed again or the next case would close it
    // instead of opening it.
    chooseMenuItem(frame()->action(kCmdPositionWindow));
    if (!c.active) chooseMenuItem(frame()->action(kCmdMessages));
  }
}

// Left is -shiftX x k, and width is clientWidth x k / scale. Heights work the same way, but shiftY
// x k lifts the rectangle from the bottom edge. For "zoomed in", the width is 300 x 0.1 / 2 = 15
// and the height 10; the lift is 100 x 0.1 = 10, so the rows run from 100 - 10 - 10 = 80 to 89.
TEST_F(PositionWindowTest, TheRectangleFollowsTheVisibleArea) {
  frame()->routeCommand(kCmdPositionWindow);
  ASSERT_EQ(shellState().overview.width, 100);
  ASSERT_EQ(shellState().overview.height, 100);
  // k = pageScale x 100 x factor = 0.1 throughout.
  struct Case {
    const char* name;
    float shiftX, shiftY, scale;
    int32_t width, height;
    QRect pixels;  // the rectangle's outline, right and bottom ends excluded
  } cases[] = {
      {"scrolled", -50, 0, 1, 300, 200, QRect(QPoint(5, 80), QPoint(34, 99))},
      {"zoomed in", 0, 100, 2, 300, 200, QRect(QPoint(0, 80), QPoint(14, 89))},
      {"larger than the page", -50, 0, 1, 5000, 5000, QRect(QPoint(5, 0), QPoint(99, 99))},
      {"at least 3 pixels", -100, 200, 1, 10, 10, QRect(QPoint(10, 79), QPoint(12, 81))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord r;
    // Fields that the case does not set are zero rather than leftover stack content.
    std::memset(&r, 0, sizeof r);
    r.pageScale = 0.0005f;
    r.factor = 2;
    r.shiftX = c.shiftX;
    r.shiftY = c.shiftY;
    r.scale = c.scale;
    r.clientWidth = c.width;
    r.clientHeight = c.height;
    // Erases the rectangle of the case before, whose black pixels would otherwise widen the
    // bounding box.
    positionWindowBeforeReplay("Case");
    positionWindowShowView(r);
    QApplication::processEvents();
    const QImage shown = shownImage();
    const Found black = pixelsOf(shown, qRgb(0, 0, 0));
    EXPECT_EQ(black.box, c.pixels);
    // One-pixel outline, no fill.
    const QRect p = c.pixels;
    // The four corners belong to two sides each, so they are taken off once: 30 x 20 gives 60 + 40
    // - 4 = 96. The 3 x 3 case gives 8, which leaves its centre pixel unfilled.
    const int outline = p.width() > 2 && p.height() > 2 ? 2 * p.width() + 2 * p.height() - 4
                                                        : p.width() * p.height();
    EXPECT_EQ(black.count, outline);
  }
}

class FactorDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the plot calls below need the shell it sets up.
    ShellTest::SetUp();
    PLOTS(1, "Factor", 6, 0, 0, 0.5f, 0.5f);
    WENDPLOT(1);
    window = plotWindow(1);
    ASSERT_NE(window, nullptr);
  }
  // Runs the dialog; answer gets it with its edit and track bar, and Escape
  // closes it afterwards if it is still open.
  void run(std::function<void(QWidget*, QLineEdit*, QSlider*)> answer) {
    // The answer has to be arranged before runFactorDialog(), which returns only once the dialog
    // is closed; the lambda runs while that call is still in progress.
    answerModal([answer](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("101");
      auto* slider = dialog->findChild<QSlider*>("103");
      if (!edit || !slider || !dialog->findChild<QPushButton*>("1") ||
          !dialog->findChild<QPushButton*>("2")) {
        // This failure does not leave the lambda, so the Escape below still closes the dialog and
        // the test cannot hang in it.
        ADD_FAILURE() << "the dialog's controls are missing";
      } else {
        answer(dialog, edit, slider);
      }
      if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    runFactorDialog(window);
  }
  // Read from the window's record on every call, so it also shows changes made while the dialog is
  // still open.
  float userScale() const { return field(window->record()->userScale); }
  TMyWindow* window = nullptr;
};

TEST_F(FactorDialogTest, StartsFromTheFactorOnTheLogarithmicScale) {
  struct Case {
    float factor;
    const char* shown;
    // The position is 500 + 500 x log(factor) / log(20), cut to a whole number and held within 1
    // to 1000. Factor 2 gives 500 + 115.69, hence 615; factor 100 would give 1268 and stops at
    // 1000. Zero has no logarithm and lands on 1.
    int position;
  } cases[] = {{1, "1.00", 500},      {2, "2.00", 615},    {0.5f, "0.50", 384},
               {100, "100.00", 1000}, {0.001f, "0.00", 1}, {0, "0.00", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    window->record()->userScale = c.factor;
    run([&](QWidget* dialog, QLineEdit* edit, QSlider* slider) {
      EXPECT_EQ(dialog->windowTitle(), "Set New Factor");
      EXPECT_EQ(dialog->parentWidget(), window);
      EXPECT_EQ(edit->text(), c.shown);
      EXPECT_EQ(edit->maxLength(), 20);
      EXPECT_EQ(slider->minimum(), 1);
      EXPECT_EQ(slider->maximum(), 1000);
      EXPECT_EQ(slider->value(), c.position);
    });
    // This also holds for factors outside the track bar's reach: 100 stays 100 although the bar
    // stands at its end.
    EXPECT_FLOAT_EQ(userScale(), c.factor);  // setting up changes nothing
  }
}

TEST_F(FactorDialogTest, TheTrackBarSetsTheFactorAtOnceAndCancelPutsItBack) {
  struct Step {
    int position;
    const char* shown;
    // The inverse of the starting scale, 20 to the power (position - 500) / 500: position 750
    // gives the square root of 20, and position 1 stays just above 0.05.
    float factor;
  } steps[] = {
      {1000, "20.00", 20}, {1, "0.05", 0.0503005f}, {500, "1.00", 1}, {750, "4.47", 4.472136f}};
  enum class End { kOk, kCancel, kEscape };
  struct Case {
    const char* name;
    End end;
    float after;
  } cases[] = {
      {"OK", End::kOk, 4.47f}, {"Cancel", End::kCancel, 1.5f}, {"Escape", End::kEscape, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->record()->userScale = 1.5f;
    run([&](QWidget* dialog, QLineEdit* edit, QSlider* slider) {
      for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        slider->setValue(s.position);
        EXPECT_EQ(edit->text(), s.shown);
        EXPECT_NEAR(userScale(), s.factor, 1e-5);
      }
      if (c.end == End::kOk)
        QTest::mouseClick(dialog->findChild<QPushButton*>("1"), Qt::LeftButton);
      if (c.end == End::kCancel)
        QTest::mouseClick(dialog->findChild<QPushButton*>("2"), Qt::LeftButton);
      if (c.end == End::kEscape) QTest::keyClick(dialog, Qt::Key_Escape);
      // Checked inside the answer, because run() would afterwards close a dialog that had stayed
      // open and hide the difference.
      EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_FLOAT_EQ(userScale(), c.after);
    // The scale was made again from its parts.
    const WindowRecord* r = window->record();
    EXPECT_FLOAT_EQ(field(r->scale), field(r->printScale) * field(r->autoScale) * userScale() *
                                         field(r->extraScale));
  }
}

// The caption shows the whole title: the dialog is as wide as its template
// and as the title in bold with room round it for a caption's icon and three
// buttons, each as wide as the caption is high, and a character's padding.
TEST_F(FactorDialogTest, TheTitleFitsItsCaption) {
  run([](QWidget* dialog, QLineEdit*, QSlider*) {
    QFont bold = dialog->font();
    bold.setBold(true);
    const QFontMetrics caption(bold);
    const int side =
        std::max(caption.height(), dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    EXPECT_GE(dialog->frameGeometry().width(), caption.horizontalAdvance("Set New Factor") +
                                                   4 * side + 2 * caption.averageCharWidth());
    // The template is 144 dialog units wide, and a horizontal unit is a quarter of the average
    // character width: at 7 pixels per character that makes 252 pixels.
    EXPECT_GE(dialog->width(), 144 * dialog->fontMetrics().averageCharWidth() / 4);
    // Both buttons show their whole text.
    for (const char* name : {"1", "2"}) {
      auto* button = dialog->findChild<QPushButton*>(name);
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
  });
}

// Both ends of the range, 0.05 and 20, are accepted. Text that is refused leaves the factor at 1
// and the dialog open.
TEST_F(FactorDialogTest, OkTakesATypedFactorInRangeOnly) {
  struct Typed {
    const char* text;
    bool stays;  // OK refused it (with a beep)
    float userScale;
  } cases[] = {
      {"25", true, 1},
      {"0.049", true, 1},
      {"letters", true, 1},
      {"", true, 1},
      {"0.05", false, 0.05f},
      {"20", false, 20},
      {"3.5", false, 3.5f},
      {"1.2345678912", false, 1.2345678f},  // only the first 9 characters count
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.text);
    window->record()->userScale = 1;
    bool stayed = false;
    run([&](QWidget* dialog, QLineEdit* edit, QSlider*) {
      edit->setText(c.text);
      QTest::mouseClick(dialog->findChild<QPushButton*>("1"), Qt::LeftButton);
      // Noted before the answer returns, since run() then sends Escape to a dialog that OK did not
      // close.
      stayed = dialog->isVisible();
      EXPECT_FLOAT_EQ(userScale(), c.userScale);
    });
    EXPECT_EQ(stayed, c.stays);
    // Checked a second time after the dialog is gone: an accepted factor must last, and the Escape
    // after a refused one must leave 1 in place.
    EXPECT_FLOAT_EQ(userScale(), c.userScale);
  }
}

}  // namespace
}  // namespace zelk::menu::test
