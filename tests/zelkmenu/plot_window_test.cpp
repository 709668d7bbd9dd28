// Plot windows as the user meets them: their geometry, paint by replay, the
// rubber band, pan, Whole Drawing, Actual Size and scrolling.
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <cmath>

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
    return window;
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
  drag(w, Qt::LeftButton, {100, 100}, {110, 120});  // 10 pixels zoom in
  float s1 = cw / 11;
  ASSERT_LT(s1, 20);
  EXPECT_FLOAT_EQ(field(r->userScale), s1);
  EXPECT_FLOAT_EQ(field(r->scale), s1);
  // The point under the band's centre (105, 110) stays where it was.
  EXPECT_NEAR((105 - r->originX) / s1 - r->shiftX, 105 - r->originX, 1e-2);
  EXPECT_NEAR(field(r->shiftY), (110 - r->originY) / s1 - (110 - r->originY), 1e-2);
  // Right to left zooms out by the same ratio.
  drag(w, Qt::LeftButton, {110, 100}, {100, 100});
  EXPECT_NEAR(field(r->userScale), 1, 1e-5);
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

TEST_F(PlotWindowTest, AnEndedWindowClosesWithoutAskingAndItsNumberIsLeftAlone) {
  TMyWindow* w = openWithSquare(3, 0, 0, 0.5f, 0.5f);
  WENDPLOT(3);
  bool asked = false;
  answerModal(
      [&](QWidget* modal) {
        asked = true;
        modal->close();
      },
      300);
  w->close();
  QApplication::processEvents();
  QTest::qWait(400);
  EXPECT_FALSE(asked);
  EXPECT_EQ(plotWindow(3), nullptr);
  FACTOR(2);  // the current record was that window's: nothing happens
  EXPECT_EQ(GetG(), nullptr);
}

}  // namespace
}  // namespace zelk::menu::test
