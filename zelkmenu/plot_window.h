// A plot window: an MDI child showing one window number's drawing. It owns
// the window record, paints by letting the library replay the recording,
// and lets the user scroll, zoom with a rubber band, pan, fit and reset.
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <cstdint>

#include "command_target.h"
#include "view_geometry.h"
#include "windowrecord.h"

class QScrollBar;

namespace zelk::menu {

class TMyWindow;

// The screen of a widget and a widget's size, in device pixels (the pixels
// the record works in).
QSize screenSize(const QWidget* w);
QSize deviceSize(const QWidget* w);

// The drawing area (the record's hwnd): shows the window's image.
class PlotView : public QWidget {
 public:
  explicit PlotView(TMyWindow* window);
  TMyWindow* window() const { return window_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TMyWindow* window_;
};

class TMyWindow : public QMdiSubWindow, public TableCommandTarget<TMyWindow> {
 public:
  // Builds the window for a request and sets its record up (InitDevice,
  // PlayBegin); request->record holds the record afterwards.
  TMyWindow(WindowRequest* request, QWidget* parent);
  ~TMyWindow() override;

  WindowRecord* record() const { return record_; }
  PlotView* view() const { return view_; }
  bool autoZoom() const { return autoZoom_; }

  // Replays the drawing into the view's image and shows it.
  void repaintDrawing();
  // Scroll ranges and positions, the position window's rectangle.
  void refreshView();
  // Fits the whole drawing into the window (Whole Drawing).
  void fitDrawing();
  void actualSize();
  void setCursorShape(int32_t systemCursor);
  // The scale from its four parts.
  void recomputeScale();

  // The view's mouse handling (client pixels of the view).
  void leftDown(QPoint p);
  void leftUp(QPoint p);
  void rightDown(QPoint p);
  void rightUp(QPoint p);
  void mouseMove(QPoint p);
  void resized(QSize size);
  void gainedFocus();
  // The close query: true when the window may close (after the prompt for a
  // drawing that has not ended).
  bool queryClose();

  static std::span<const CommandRow<TMyWindow>> commands();

  // The image the view shows: live drawing while the client draws, the last
  // replay after it.
  const QImage& image() const { return image_; }
  // The rubber band being dragged, for the view to draw over the image.
  bool banding() const { return leftDragging_; }
  // The view paints: live drawing after this asks for an update again.
  void livePainted();
  QPoint dragStart() const { return dragStart_; }
  QPoint dragEnd() const { return dragEnd_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void scrolled(bool vertical, int action);
  void thumbReleased(bool vertical);
  static void liveDrawn(void* self);
  // Shows a scroll bar only while the drawing runs past the view its way.
  void showScrollBars();
  // One fit from the last replay's bounds, and its replay.
  void fitOnce();
  // The drawing's coordinates at a view pixel in the status bar's pane.
  void showCoordinates(QPoint p);

  WindowRecord* record_ = nullptr;
  PlotView* view_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  QImage image_;
  bool autoZoom_ = false;
  bool leftDragging_ = false;
  bool rightDragging_ = false;
  QPoint dragStart_, dragEnd_;
  int64_t liveShownAt_ = 0;   // ms (coarseMs) when live drawing was last shown
  bool livePending_ = false;  // an update of the view is asked for and not yet painted
  int64_t liveReadAt_ = 0;    // ms of the last clock read for live drawing
  uint32_t liveStride_ = 1;   // segments between two clock reads
  bool refreshing_ = false;
  bool holdBars_ = false;  // the bars stay as they are (a fit makes room)
  bool fitting_ = false;
  FitMark fitted_;       // the view the last fit left
  SeenEdges seenEdges_;  // the drawing's left and top edges as last seen whole
  QPoint pointer_;       // the mouse's last place over the view
  bool pointerSeen_ = false;
};

}  // namespace zelk::menu
