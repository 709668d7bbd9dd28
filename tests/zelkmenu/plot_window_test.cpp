// Plot windows as the user meets them: their geometry, paint by replay, the
// rubber band, pan, Whole Drawing, Actual Size, scrolling, a new factor, the
// coordinate pane and the client's popup menu.
#include <QCursor>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "commands.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

uint32_t colourAt(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

class PlotWindowTest : public ShellTest {
 protected:
  // A window with a red square 2 cm wide at (1, 1).
  TMyWindow* openWithSquare(int32_t n, float x, float y, float w, float h) {
    PLOTS(n, "Square", 6, x, y, w, h);
    const float xs[] = {1, 3, 3, 1}, ys[] = {1, 1, 3, 3};
    SETFILLPAT(1, 1, -1);
    FILL(xs, ys, 4);
    TMyWindow* window = plotWindow(n);
    window->repaintDrawing();
    QApplication::processEvents();  // scroll bars that have nothing to scroll go
    return window;
  }
  // A window with a blue square of side cm centred in its view.
  TMyWindow* openWithCentredSquare(int32_t n, float side) {
    PLOTS(n, "Centred", 7, 0.05f, 0.05f, 0.6f, 0.6f);
    TMyWindow* window = plotWindow(n);
    const WindowRecord* r = window->record();
    const float cx = float(r->clientWidth) / 2 / r->pixelsPerCm;
    const float cy = float(r->clientHeight) / 2 / r->pixelsPerCm;
    const float h = side / 2;
    const float xs[] = {cx - h, cx + h, cx + h, cx - h}, ys[] = {cy - h, cy - h, cy + h, cy + h};
    SETFILLPAT(1, 1, -1);
    FILL(xs, ys, 4);
    WENDPLOT(n);
    frame()->show();
    client()->setActiveSubWindow(window);
    window->repaintDrawing();
    QApplication::processEvents();
    return window;
  }
  // View > Zoom, the factor typed into "Set New Factor" and OK pressed.
  void setFactor(const char* typed) {
    answerModal([typed](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("101");
      auto* ok = dialog->findChild<QPushButton*>("1");
      if (!edit || !ok) {
        ADD_FAILURE() << "the dialog's controls are missing";
        dialog->close();
        return;
      }
      edit->selectAll();
      QTest::keyClicks(edit, typed);
      QTest::mouseClick(ok, Qt::LeftButton);
      if (dialog->isVisible()) {
        ADD_FAILURE() << typed << " was refused";
        dialog->close();
      }
    });
    chooseMenuItem(frame()->action(kCmdZoom));
    QApplication::processEvents();  // scroll bars that go or come
  }
  void drag(TMyWindow* w, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(w->view(), button, Qt::NoModifier, from);
    QTest::mouseMove(w->view(), to);
    QTest::mouseRelease(w->view(), button, Qt::NoModifier, to);
  }
};

TEST_F(PlotWindowTest, RequestsPlaceTheWindowInTheFrame) {
  const QSize area = client()->viewport()->size();
  const int W = area.width() - 1, H = area.height() - 1;
  struct Case {
    float x, y, w, h;
    bool maximized;
    QRect geometry;  // when not maximized
  } cases[] = {
      {0.25f, 0.5f, 0.5f, 0.25f, false,
       QRect(int(W * 0.25f), int(H * 0.5f), int(W * 0.5f), int(H * 0.25f))},
      {0.1f, 0.1f, -0.5f, 0.4f, false, QRect(int(W * 0.1f), int(H * 0.1f), 0, int(H * 0.4f))},
      {0, 0, 1, 1, true, {}},
      {0, 0, 0.9999995f, 1, true, {}},
      {0, 0, 1.1f, 1, true, {}},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    PLOTS(n, "Geometry", 8, c.x, c.y, c.w, c.h);
    TMyWindow* w = plotWindow(n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isMaximized(), c.maximized);
    if (!c.maximized) {
      EXPECT_EQ(w->geometry().topLeft(), c.geometry.topLeft());
      EXPECT_EQ(w->geometry().height(), c.geometry.height());
      EXPECT_EQ(w->geometry().width(), c.geometry.width());
    }
    WindowRecord* r = w->record();
    EXPECT_EQ(field(r->zoomAllowed), 1);
    EXPECT_EQ(field(r->number), n);
    EXPECT_STREQ(r->title, "Geometry");
    EXPECT_EQ(field(r->clientWidth), w->view()->width());
    EXPECT_EQ(field(r->clientHeight), w->view()->height());
    EXPECT_FLOAT_EQ(field(r->scale), 1);
    EXPECT_EQ(field(r->recording), 1);
    WENDPLOT(n);
    WCLOSE(n++);
  }
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// After a fast run of segments, a slow drawing that never lets the shell's
// loop run is still shown as it comes: within a few segments, then each one.
TEST_F(PlotWindowTest, SlowLiveDrawingAfterAFastRunIsShownAsItComes) {
  PLOTS(1, "Live", 4, 0, 0, 0.6f, 0.6f);
  TMyWindow* w = plotWindow(1);
  frame()->show();
  QApplication::processEvents();
  PaintCounter counter;
  w->view()->installEventFilter(&counter);
  PLOT(1, 1, 3);
  for (int i = 0; i < 5000; ++i) PLOT(1 + float(i % 2), 1, 2);
  constexpr int kSlow = 16;
  const int before = counter.paints;
  for (int i = 0; i < kSlow; ++i) {
    QTest::qSleep(50);  // longer than live drawing's interval, no events run
    PLOT(2, 1 + float(i % 2), 2);
  }
  // A few segments to notice the drawing slowed down, then one paint each.
  EXPECT_GE(counter.paints - before, kSlow - 8);
  w->view()->removeEventFilter(&counter);
  WENDPLOT(1);
}

// A segment drawn after the view painted is shown when the shell's loop next
// runs, however long the gap between clock reads had grown.
TEST_F(PlotWindowTest, OneSegmentAfterAPaintIsShown) {
  PLOTS(1, "Live", 4, 0, 0, 0.6f, 0.6f);
  TMyWindow* w = plotWindow(1);
  frame()->show();
  QApplication::processEvents();
  PaintCounter counter;
  w->view()->installEventFilter(&counter);
  for (int run = 0; run < 8; ++run) {
    PLOT(1, 1, 3);
    for (int i = 0; i < 5000 + run; ++i) PLOT(1 + float(i % 2), 1, 2);
    QApplication::processEvents();
    const int before = counter.paints;
    PLOT(2, 2, 2);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints - before, 1) << "after a run of " << 5000 + run;
  }
  w->view()->removeEventFilter(&counter);
  WENDPLOT(1);
}

TEST_F(PlotWindowTest, LiveDrawingAndItsReplayShowTheSameDrawing) {
  PLOTS(1, "Live", 4, 0, 0, 0.6f, 0.6f);
  const float xs[] = {1, 3, 3, 1}, ys[] = {1, 1, 3, 3};
  SETFILLPAT(1, 1, -1);
  FILL(xs, ys, 4);
  TMyWindow* w = plotWindow(1);
  WindowRecord* r = w->record();
  int px = int(2 * r->pixelsPerCm), py = int(r->clientHeight - 2 * r->pixelsPerCm);
  EXPECT_EQ(colourAt(w->image(), px, py), 0x0000FFu);  // drawn live
  QImage live = w->image().copy();
  w->repaintDrawing();
  EXPECT_TRUE(w->image() == live);
  EXPECT_EQ(GetG(), r);  // the paint gave the current record back
  // Drawing goes on after a repaint, on the same surface.
  const float x2[] = {4, 5, 5}, y2[] = {1, 1, 2};
  FILL(x2, y2, 3);
  EXPECT_EQ(colourAt(w->image(), int(4.8f * r->pixelsPerCm),
                     int(r->clientHeight - 1.2f * r->pixelsPerCm)),
            0x0000FFu);
  WENDPLOT(1);
  w->repaintDrawing();
  EXPECT_EQ(colourAt(w->image(), px, py), 0x0000FFu);  // ended: replays only
}

TEST_F(PlotWindowTest, RubberBandZoomsAboutItsCentre) {
  TMyWindow* w = openWithSquare(1, 0, 0, 0.25f, 0.5f);  // narrow: a 10-pixel band stays below 20
  WindowRecord* r = w->record();
  const float cw = float(r->clientWidth);
  drag(w, Qt::LeftButton, {100, 100}, {109, 120});  // 9 pixels: nothing
  EXPECT_FLOAT_EQ(field(r->userScale), 1);
  const float originY = r->originY;  // the scroll bars that come change it afterwards
  drag(w, Qt::LeftButton, {100, 100}, {110, 120});  // 10 pixels zoom in
  float s1 = cw / 11;
  ASSERT_LT(s1, 20);
  EXPECT_FLOAT_EQ(field(r->userScale), s1);
  EXPECT_FLOAT_EQ(field(r->scale), s1);
  // The point under the band's centre (105, 110) stays where it was.
  EXPECT_NEAR((105 - r->originX) / s1 - r->shiftX, 105 - r->originX, 1e-2);
  EXPECT_NEAR(field(r->shiftY), (110 - originY) / s1 - (110 - originY), 1e-2);
  // Right to left zooms out by the same ratio, of the view's width then (the
  // scroll bars came with the zoom).
  QApplication::processEvents();
  const float now = float(r->clientWidth);
  drag(w, Qt::LeftButton, {110, 100}, {100, 100});
  EXPECT_NEAR(field(r->userScale), s1 * 11 / now, 1e-5);
  // From 15 with a band a quarter of the window wide: held at 20.
  r->userScale = 15;
  w->recomputeScale();
  int quarter = int(cw / 4);
  drag(w, Qt::LeftButton, {10, 10}, {10 + quarter, 40});
  EXPECT_FLOAT_EQ(field(r->userScale), 20);
  // No zoom while the client forbids it.
  WCANZOOM(1, 0);
  drag(w, Qt::LeftButton, {10, 10}, {200, 40});
  EXPECT_FLOAT_EQ(field(r->userScale), 20);
  WENDPLOT(1);
}

// Pixels that are neither white nor the pure colours the exact walk writes.
int shadedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y) & 0xFFFFFF;
      if (c != 0xFFFFFF && c != 0x000000) ++n;
    }
  return n;
}

int redPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  return n;
}

// Options > Smooth Drawing is the setting for new windows, kept in the
// settings file; a smooth window still shows the rubber band and zooms.
TEST_F(PlotWindowTest, SmoothDrawingStartsNewWindowsSmoothAndTheBandStillWorks) {
  QAction* item = frame()->action(kCmdSmoothDrawing);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isChecked());
  chooseMenuItem(item);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(SmoothDrawingDefault(), 1);

  struct Case {
    int32_t n;
    bool smooth;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    PLOTS(c.n, "Diagonal", 8, 0, 0, 0.6f, 0.6f);
    PLOT(1, 1, 3);
    PLOT(6, 3, 2);
    TMyWindow* w = plotWindow(c.n);
    w->repaintDrawing();
    EXPECT_EQ(shadedPixels(w->image()) > 0, c.smooth);
    if (c.smooth) {
      // The band over the smooth picture, and the picture back without it.
      frame()->show();
      QTest::mousePress(w->view(), Qt::LeftButton, Qt::NoModifier, {40, 40});
      QTest::mouseMove(w->view(), {140, 100});
      EXPECT_GT(redPixels(w->view()->grab().toImage()), 100);
      QTest::mouseRelease(w->view(), Qt::LeftButton, Qt::NoModifier, {140, 100});
      EXPECT_GT(field(w->record()->userScale), 1);
      EXPECT_EQ(redPixels(w->view()->grab().toImage()), 0);
      chooseMenuItem(item);  // off again: the next window is exact
      EXPECT_FALSE(item->isChecked());
      EXPECT_EQ(SmoothDrawingDefault(), 0);
    }
    WENDPLOT(c.n);
  }
}

TEST_F(PlotWindowTest, PanIsHeldAtTheStartAndRepeatsFromTheLastPress) {
  TMyWindow* w = openWithSquare(1, 0, 0, 0.6f, 0.6f);
  WindowRecord* r = w->record();
  drag(w, Qt::RightButton, {100, 100}, {150, 100});  // to the right of the start: held
  EXPECT_FLOAT_EQ(field(r->shiftX), 0);
  drag(w, Qt::RightButton, {150, 100}, {100, 130});
  EXPECT_FLOAT_EQ(field(r->shiftX), -50);
  EXPECT_FLOAT_EQ(field(r->shiftY), 30);
  // A release alone pans again from the last press.
  QTest::mouseRelease(w->view(), Qt::RightButton, Qt::NoModifier, {140, 130});
  EXPECT_FLOAT_EQ(field(r->shiftX), -60);
  WENDPLOT(1);
}

TEST_F(PlotWindowTest, WholeDrawingFitsTheBoundsAndActualSizeResets) {
  TMyWindow* w = openWithSquare(1, 0, 0, 0.6f, 0.6f);
  WindowRecord* r = w->record();
  float wide = r->boundsMaxX - r->boundsMinX + 1, high = r->boundsMaxY - r->boundsMinY + 1;
  WVIEWWHOLEPAGE(1);
  float expect = std::min(float(r->clientHeight) / high, float(r->clientWidth) / wide);
  EXPECT_FLOAT_EQ(field(r->userScale), expect);
  // After the replay the drawing's lower left corner is the window's.
  EXPECT_NEAR(field(r->boundsMinX), 0, 1);
  EXPECT_NEAR(field(r->boundsMaxY), float(r->clientHeight), 1);
  frame()->routeCommand(kCmdActualSize);
  EXPECT_FLOAT_EQ(field(r->userScale), 1);
  EXPECT_FLOAT_EQ(field(r->shiftX), 0);
  EXPECT_FLOAT_EQ(field(r->scale), 1);
  WENDPLOT(1);
}

// With nothing drawn there is nothing to fit: the view stays as it was,
// however often the user asks.
TEST_F(PlotWindowTest, WholeDrawingOfAnEmptyWindowLeavesItsView) {
  PLOTS(1, "Empty", 5, 0, 0, 0.6f, 0.6f);
  WENDPLOT(1);
  const WindowRecord* r = plotWindow(1)->record();
  for (int i = 0; i < 6; ++i) chooseMenuItem(frame()->action(kCmdWholeDrawing));
  EXPECT_FLOAT_EQ(field(r->scale), 1);
  EXPECT_FLOAT_EQ(field(r->shiftX), 0);
  EXPECT_FLOAT_EQ(field(r->shiftY), 0);
}

TEST_F(PlotWindowTest, ScrollBarsMoveTheDrawingWithinItsPage) {
  TMyWindow* w = openWithSquare(1, 0, 0, 0.6f, 0.6f);
  WindowRecord* r = w->record();
  auto* horizontal = w->findChild<QScrollBar*>("horizontalScroll");
  auto* vertical = w->findChild<QScrollBar*>("verticalScroll");
  ASSERT_TRUE(horizontal && vertical);
  EXPECT_EQ(horizontal->maximum(), int(r->scrollRangeX));
  EXPECT_EQ(vertical->value(), int(r->scrollRangeY - r->shiftY));
  horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // right: shiftX - 1
  EXPECT_FLOAT_EQ(field(r->shiftX), -1);
  EXPECT_EQ(horizontal->value(), 1);
  horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_FLOAT_EQ(field(r->shiftX), -1 - 0.1f * r->scrollRangeX);
  vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // down: held at 0
  EXPECT_FLOAT_EQ(field(r->shiftY), 0);
  vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_FLOAT_EQ(field(r->shiftY), 0.1f * r->scrollRangeY);
  WENDPLOT(1);
}

TEST_F(PlotWindowTest, TheMouseShowsPlotCoordinates) {
  TMyWindow* w = openWithSquare(1, 0, 0, 0.6f, 0.6f);
  WindowRecord* r = w->record();
  int px = int(2 * r->pixelsPerCm), py = int(r->clientHeight - 3 * r->pixelsPerCm);
  QTest::mouseMove(w->view(), {px, py});
  QStringList parts = frame()->coordinatePane()->text().split(',');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_NEAR(parts[0].toDouble(), 2, 0.05);
  EXPECT_NEAR(parts[1].toDouble(), 3, 0.05);
  EXPECT_EQ(parts[2], "1.00");
  WENDPLOT(1);
}

// The point of the drawing (unscaled pixels) at a view pixel.
QPointF drawingPoint(const WindowRecord* r, QPointF p) {
  return {(p.x() - r->originX) / r->scale - r->shiftX, (p.y() - r->originY) / r->scale - r->shiftY};
}

// The box of the pixels of one colour in an image.
QRect boxOf(const QImage& image, uint32_t colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (colourAt(image, x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(PlotWindowTest, ANewFactorKeepsTheViewsCentreAndBarsShowOnlyWhatCanScroll) {
  TMyWindow* w = openWithCentredSquare(1, 4);
  const WindowRecord* r = w->record();
  auto* horizontal = w->findChild<QScrollBar*>("horizontalScroll");
  auto* vertical = w->findChild<QScrollBar*>("verticalScroll");
  ASSERT_TRUE(horizontal && vertical);
  const uint32_t blue = 0x0000FFu;
  auto centre = [&] { return QPointF(r->clientWidth / 2.0, r->clientHeight / 2.0); };
  struct Step {
    const char* factor;  // typed into the dialog; null: View > Whole Drawing
    bool scrollFirst;    // the bars move the view before the step
    bool bars;           // the drawing runs past the view afterwards
  } steps[] = {
      {"4", false, true},   {"0.5", false, false}, {"4", false, true},
      {"0.5", true, false}, {"5", true, true},     {nullptr, false, false},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i++);
    if (step.scrollFirst) {
      horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
      vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    const QPointF before = drawingPoint(r, centre());
    if (step.factor) {
      setFactor(step.factor);
      EXPECT_FLOAT_EQ(field(r->userScale), std::strtof(step.factor, nullptr));
      // The point at the view's centre is still there (the bars going or
      // coming move the centre by half their width at most).
      const QPointF after = drawingPoint(r, centre());
      EXPECT_NEAR(after.x(), before.x(), 0.6 * vertical->sizeHint().width() / r->scale);
      EXPECT_NEAR(after.y(), before.y(), 0.6 * horizontal->sizeHint().height() / r->scale);
    } else {
      chooseMenuItem(frame()->action(kCmdWholeDrawing));
      QApplication::processEvents();
    }
    EXPECT_EQ(horizontal->isVisible(), step.bars);
    EXPECT_EQ(vertical->isVisible(), step.bars);
    if (step.factor && !step.scrollFirst) {
      // The square still covers the view's centre; shown whole, it is about
      // the centre (off it by half a bar at most, where a bar went).
      const QImage& image = w->image();
      EXPECT_EQ(colourAt(image, image.width() / 2, image.height() / 2), blue);
      if (!step.bars) {
        const QRect square = boxOf(image, blue);
        const QRect view(QPoint(0, 0), image.size());
        EXPECT_TRUE(view.contains(square.adjusted(-1, -1, 1, 1)));
        EXPECT_NEAR(square.center().x(), view.center().x(), vertical->sizeHint().width() / 2 + 2);
        EXPECT_NEAR(square.center().y(), view.center().y(),
                    horizontal->sizeHint().height() / 2 + 2);
      }
    }
  }
  keepPicture(frame(), "whole_drawing");
  // Whole Drawing shows the whole square, its lower left corner at the
  // view's, and leaves nothing to scroll.
  const QRect square = boxOf(w->image(), blue);
  EXPECT_EQ(square.left(), 0);
  EXPECT_EQ(square.bottom(), w->image().height() - 1);
  const QSize image = w->image().size();
  EXPECT_GT(
      std::max(square.width() / double(image.width()), square.height() / double(image.height())),
      0.98);
  EXPECT_EQ(w->image().size(), w->view()->size());  // the bars' room went to the view
}

// A graph page as the examples draw one, in a face: a 15 x 9 cm frame with
// numbered axes, the last number centred on the end of the time axis (past
// it), an upright axis title at the left and a title along the top.
void drawGraphPage(const char* face) {
  SETFONT(face, -1);
  ZELKSTAXIS(0.35f, 0.45f, 0, 0.25f, 1);
  PLOT(3, 2.5f, -3);
  ZELKAXIS(0, 0, "Time (s)", -8, 15, 0, 0, 1);
  ZELKAXIS(0, 0, "Amplitude", 9, 9, 90, -3.2f, 0.8f);
  JUSTIFYCENTER(1);
  NUMBER(15, -0.525f, 0.35f, 15, 0, 1);
  JUSTIFYCENTER(0);
  PLOT(-3, -2.5f, -3);
  SYMBOL(3, 13, 0.6f, "A damped wave", 0, 13);
  SYMBOL(14.6f, 12, 0.35f, "decay rate:", 0, 11);
  NUMBER(17.2f, 12, 0.35f, 0.12f, 0, 2);
}

// What keeps the view from showing all of the page, filling it one way,
// with nothing left to scroll; empty when nothing does.
std::string notWholePage(TMyWindow* w) {
  QApplication::processEvents();
  const WindowRecord* r = w->record();
  const float cw = float(r->clientWidth), ch = float(r->clientHeight);
  std::ostringstream out;
  if (!w->findChild<QScrollBar*>("horizontalScroll")->isHidden()) out << "horizontal bar; ";
  if (!w->findChild<QScrollBar*>("verticalScroll")->isHidden()) out << "vertical bar; ";
  if (w->image().size() != w->view()->size() ||
      QSize(r->clientWidth, r->clientHeight) != w->view()->size())
    out << "the view's size is not the drawing's; ";
  if (r->boundsMinX < -0.5f || r->boundsMinY < -0.5f || r->boundsMaxX > cw + 0.5f ||
      r->boundsMaxY > ch + 0.5f)
    out << "drawn " << r->boundsMinX << "," << r->boundsMinY << " to " << r->boundsMaxX << ","
        << r->boundsMaxY << " in " << cw << "x" << ch << "; ";
  if (std::max((r->boundsMaxX - r->boundsMinX) / cw, (r->boundsMaxY - r->boundsMinY) / ch) < 0.97f)
    out << "the page does not fill the view; ";
  return out.str();
}

TMyWindow* openGraphPage(const char* face, QSize frameSize) {
  TMyFrame* frame = shellState().frame;
  frame->showNormal();
  frame->setGeometry(0, 0, frameSize.width(), frameSize.height());
  QApplication::processEvents();
  PLOTS(1, "Page", 4, 0, 0, 1, 1);
  drawGraphPage(face);
  WENDPLOT(1);
  const QList<TMyWindow*> windows = shellState().client->plotWindows();
  return windows.size() == 1 ? windows.front() : nullptr;
}

// The page in a face. The client's WVIEWWHOLEPAGE in tall frames of many
// widths: a face comes in whole pixel sizes, so its texts do not grow with
// the scale as lines do, and some widths are a pixel short of the scaled
// texts. Then in a wide frame: the frame made smaller afterwards (as a
// window manager does when it puts its title bar on), View > Whole Drawing
// after Actual Size, and a view the user set, which a new size keeps.
void expectWholePageInFrames(const char* face) {
  SCOPED_TRACE(face);
  std::string cut;
  for (int width = 1000; width <= 1280; width += 3) {
    TMyWindow* w = openGraphPage(face, QSize(width, 1100));
    ASSERT_NE(w, nullptr);
    WVIEWWHOLEPAGE(1);
    if (std::string problem = notWholePage(w); !problem.empty())
      cut += std::to_string(width) + ": " + problem + "\n";
    WCLOSE(1);
  }
  EXPECT_EQ(cut, "");

  const QSize wide(1280, 800);
  TMyWindow* w = openGraphPage(face, wide);
  ASSERT_NE(w, nullptr);
  WVIEWWHOLEPAGE(1);
  EXPECT_EQ(notWholePage(w), "");
  keepPicture(shellState().frame, QString("whole_page_%1").arg(face).replace(' ', '_').toLower());
  shellState().frame->resize(wide - QSize(0, 19));
  EXPECT_EQ(notWholePage(w), "") << "after the frame was made smaller";
  chooseMenuItem(shellState().frame->action(kCmdActualSize));
  chooseMenuItem(shellState().frame->action(kCmdWholeDrawing));
  EXPECT_EQ(notWholePage(w), "") << "after View > Whole Drawing";
  chooseMenuItem(shellState().frame->action(kCmdActualSize));
  shellState().frame->resize(wide);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(field(w->record()->userScale), 1);
  WCLOSE(1);
}

TEST_F(PlotWindowTest, WholeDrawingShowsAllOfAPageInEveryFaceOfTheSuite) {
  // Courier's stand-in, a face with kerning tables, and a Type 1 face.
  for (const char* face : {"Courier", "DejaVu Sans Mono", "Nimbus Mono PS"}) {
    const QString family = QFontInfo(QFont(face)).family();
    if (std::strcmp(face, "Courier") != 0 && family != face) {
      ADD_FAILURE() << face << " is not installed (" << family.toStdString()
                    << " stands for it); scripts/install-deps.sh brings it";
      continue;
    }
    expectWholePageInFrames(face);
  }
}

// The same on whatever fonts the machine has, in Courier as it resolves
// there.
TEST_F(PlotWindowTest, WholeDrawingShowsAllOfAPageInTheMachinesCourier) {
  expectWholePageInFrames("Courier");
}

TEST_F(PlotWindowTest, TheCoordinatePaneShowsItsWholeTextAndFollowsTheZoom) {
  frame()->showNormal();
  frame()->setGeometry(0, 0, 1280, 800);
  QApplication::processEvents();
  TMyWindow* w = openWithCentredSquare(1, 4);
  const WindowRecord* r = w->record();
  frame()->showStatus("Enter Rho and H in m: the resistivity and the thickness of the layer");
  QLabel* pane = frame()->coordinatePane();
  auto parts = [pane] { return pane->text().split(','); };
  auto shownWhole = [pane] {
    QApplication::processEvents();  // the status bar lays itself out again
    const QFontMetrics fm = pane->fontMetrics();
    const int indent = pane->indent() >= 0      ? pane->indent()
                       : pane->frameWidth() > 0 ? fm.horizontalAdvance('x') / 2
                                                : 0;
    return pane->contentsRect().width() >= fm.horizontalAdvance(pane->text()) + indent;
  };
  const QPoint at(w->view()->width() / 4, 30);
  struct Step {
    const char* factor;  // typed into the dialog; null: View > Actual Size
    const char* shown;   // the factor in the pane afterwards, the mouse not moved
  } steps[] = {{"0.05", "0.05"}, {"5.43", "5.43"}, {nullptr, "1.00"}, {"12.5", "12.50"}};
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown);
    if (step.factor) {
      setFactor(step.factor);
    } else {
      chooseMenuItem(frame()->action(kCmdActualSize));
    }
    if (first) {
      QTest::mouseMove(w->view(), at);
      first = false;
    }
    ASSERT_EQ(parts().size(), 3);
    EXPECT_EQ(parts()[2], step.shown);
    // The coordinates are those under the pointer now.
    const QPointF p = drawingPoint(r, at);
    EXPECT_NEAR(parts()[0].toDouble(), p.x() / r->pixelsPerCm, 0.006);
    EXPECT_NEAR(parts()[1].toDouble(), -p.y() / r->pixelsPerCm, 0.006);
    EXPECT_TRUE(shownWhole()) << pane->text().toStdString();
  }
  // The longest texts: far from the drawing at the smallest factor.
  setFactor("0.05");
  const QSize view = w->view()->size();
  for (QPoint p : {QPoint(1, 1), QPoint(view.width() - 2, view.height() - 2)}) {
    QTest::mouseMove(w->view(), p);
    EXPECT_GE(pane->text().size(), 19);
    EXPECT_TRUE(shownWhole()) << pane->text().toStdString();
  }
  keepPicture(frame(), "coordinate_pane");
}

// The popup's user: notes where it opened and chooses its second item with
// the keys.
QRect choosePopupItem() {
  auto shown = std::make_shared<QRect>();
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    *shown = menu->geometry();
    keepPicture(shellState().frame, "popup_menu", {menu});
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  timer->start(10);
  int32_t result = 0;
  SELECTMENU("Repeat,Export Last Result,End", -1, &result);
  EXPECT_EQ(result, 2);
  return *shown;
}

TEST_F(PlotWindowTest, ThePopupMenuOpensAtThePointerOverThePlotElseAtItsCentre) {
  TMyWindow* w = openWithSquare(1, 0.1f, 0.2f, 0.5f, 0.5f);
  frame()->show();
  client()->setActiveSubWindow(w);
  QApplication::processEvents();
  QWidget* view = w->view();
  const QRect menuBar(frame()->menuBar()->mapToGlobal(QPoint(0, 0)), frame()->menuBar()->size());
  const QPoint centre = view->mapToGlobal(view->rect().center());
  struct Case {
    const char* where;
    QPoint pointer;  // global
    bool overPlot;
  } cases[] = {
      {"over the plot", view->mapToGlobal(QPoint(40, 50)), true},
      {"over the plot's lower right",
       view->mapToGlobal(QPoint(view->width() - 200, view->height() - 90)), true},
      {"over the menu bar", menuBar.topLeft() + QPoint(5, 5), false},
      {"beside the plot window", view->mapToGlobal(QPoint(view->width() + 60, 10)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    QCursor::setPos(c.pointer);
    const QRect shown = choosePopupItem();
    ASSERT_FALSE(shown.isEmpty());
    if (c.overPlot) {
      EXPECT_EQ(shown.topLeft(), c.pointer);
    } else {
      EXPECT_NEAR(shown.center().x(), centre.x(), 1);
      EXPECT_NEAR(shown.center().y(), centre.y(), 1);
    }
    EXPECT_FALSE(shown.intersects(menuBar));
  }
  WENDPLOT(1);
}

// A plot window's close as a user reaches it: the window's Close key, or
// for a maximized window the close button at the right of the menu bar.
void closeByItsKey(TMyWindow* w) {
  w->widget()->setFocus();
  QTest::keySequence(w->widget(), QKeySequence::Close);
  QApplication::processEvents();
}
void closeByTheMenuBarButton(TMyWindow* w) {
  ASSERT_TRUE(w->isMaximized());
  QWidget* buttons = shellState().frame->menuBar()->cornerWidget(Qt::TopRightCorner);
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(buttons->isVisible());
  const QPoint close(buttons->width() - buttons->height() / 2, buttons->height() / 2);
  QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, close);
  QApplication::processEvents();
}

// One of two: it closes without a question, the other goes on, and the
// coordinate pane no longer shows the closed one's place.
TEST_F(PlotWindowTest, AnEndedWindowClosesWithoutAskingAndItsNumberIsLeftAlone) {
  TMyWindow* w = openWithSquare(3, 0, 0, 0.5f, 0.5f);
  WENDPLOT(3);
  openWithSquare(4, 0.5f, 0.5f, 0.4f, 0.4f);
  WENDPLOT(4);
  frame()->show();
  QApplication::processEvents();
  QTest::mouseMove(w->view(), QPoint(20, 20));
  ASSERT_FALSE(frame()->coordinatePane()->text().isEmpty());
  bool asked = false;
  noModalExpected(
      [&](QWidget* modal) {
        asked = true;
        modal->close();
      },
      300);
  closeByItsKey(w);
  QTest::qWait(400);
  EXPECT_FALSE(asked);
  EXPECT_EQ(plotWindow(3), nullptr);
  EXPECT_NE(plotWindow(4), nullptr);
  EXPECT_NE(shellState().frame, nullptr);
  EXPECT_TRUE(frame()->coordinatePane()->text().isEmpty());
  FACTOR(2);  // the current record was window 4's, which stays
  EXPECT_EQ(GetG(), plotWindow(4)->record());
}

// The last plot window is the program's: its close is the frame's, while
// WAITTOQUIT runs as while the client program waits, with the questions the
// frame asks.
TEST_F(PlotWindowTest, ClosingTheLastPlotWindowEndsWaittoquit) {
  openWithSquare(5, 0, 0, 1, 1);
  WENDPLOT(5);
  int questions = 0;
  QElapsedTimer watched;
  watched.start();
  noModalExpected(
      [&](QWidget* modal) {
        ++questions;
        modal->close();
      },
      500);
  QTimer::singleShot(50, frame(), [this] { closeByTheMenuBarButton(plotWindow(5)); });
  // Without an end the loop would run on: the frame is closed after a while.
  QPointer<TMyFrame> left = frame();
  bool ended = true;
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    ended = false;
    delete left.data();
  });
  stop.start(5000);
  WAITTOQUIT();
  EXPECT_TRUE(ended);
  EXPECT_EQ(shellState().frame, nullptr);
  QTest::qWait(int(std::max<qint64>(0, 600 - watched.elapsed())));  // the watch is over
  EXPECT_EQ(questions, 0);
}

TEST_F(PlotWindowTest, TheLastWindowOfADrawingNotEndedAsksOnceAndNoKeepsIt) {
  openWithSquare(6, 0, 0, 1, 1);
  int questions = 0;
  answerModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    ++questions;
    EXPECT_TRUE(box->text().startsWith("Window Square can not be closed"));
    noModalExpected(
        [&](QWidget* other) {
          ++questions;
          other->close();
        },
        500);
    box->button(QMessageBox::No)->click();
  });
  closeByTheMenuBarButton(plotWindow(6));
  QTest::qWait(600);
  EXPECT_EQ(questions, 1);
  EXPECT_NE(plotWindow(6), nullptr);
  EXPECT_NE(shellState().frame, nullptr);
  EXPECT_FALSE(shellState().shutDownRequested);
  WENDPLOT(6);
}

// The client program waits for a key in its one window, which the user
// closes: the program ends there, as the frame's close ends it.
void closeTheLastWindowInAWait() {
  PLOTS(1, "Waiting", -1, 0, 0, 1, 1);
  WENDPLOT(1);
  QTimer::singleShot(50, [] {
    for (TMyWindow* w : shellState().client->plotWindows()) closeByTheMenuBarButton(w);
  });
  QTimer::singleShot(5000, [] { std::_Exit(3); });
  int32_t key = 0;
  KEY(&key, 1);
  std::_Exit(4);
}

TEST_F(PlotWindowTest, ClosingTheLastPlotWindowInAWaitEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(closeTheLastWindowInAWait(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelk::menu::test
