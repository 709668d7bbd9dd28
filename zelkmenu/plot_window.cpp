// A plot window: set-up, paint by replay, view refresh, scrolling, zoom,
// pan, fit, the close query and the hand-back of its record.
#include "plot_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "client_string.h"
#include "commands.h"
#include "factor_dialog.h"
#include "frame.h"
#include "help.h"
#include "mdi_client.h"
#include "metafile.h"
#include "position_window.h"
#include "print.h"
#include "replay.h"
#include "shell_state.h"
#include "view_record.h"
#include "window_request_event.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kFitPasses = 4;           // Whole Drawing's fits from the bounds at most
constexpr int64_t kLiveInterval = 40;   // ms between two showings of live drawing
constexpr uint32_t kLiveMaxStride = 8;  // segments between two clock reads at most

// Milliseconds of the monotonic clock at the kernel's tick: read for every
// live segment, so the cheap clock; a tick is a few ms, well inside the interval.
int64_t coarseMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
constexpr size_t kPromptSize = 400;

const char kPromptStart[] = "Window ";
const char kPromptEnd[] =
    " can not be closed because has not reached WENDPLOT yet.\n\nYour program propably waits "
    "for input or has follen to an endless loop.\nIf is in a loop you can Shut down the "
    "program.\n\nDo you want to Shut Down your program?";

// A request's fraction into [0, 1]; not-a-number counts as 0.
float fraction(float v) {
  return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}
bool near(float v, float target) {
  return std::fabs(v - target) <= 1e-6f;
}

// The width a window surface reports: the screen's, in device pixels.
int32_t screenWidth(const QWidget* w) {
  return screenSize(w).width();
}

}  // namespace

QSize screenSize(const QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {1024, 768};
  const qreal r = screen->devicePixelRatio();
  return QSize(int(std::lround(screen->geometry().width() * r)),
               int(std::lround(screen->geometry().height() * r)));
}

QSize deviceSize(const QWidget* w) {
  const qreal r = w->devicePixelRatioF();
  return QSize(int(std::lround(w->width() * r)), int(std::lround(w->height() * r)));
}

namespace {

QPoint devicePoint(const QWidget* w, QPointF p) {
  const qreal r = w->devicePixelRatioF();
  return QPoint(int(std::lround(p.x() * r)), int(std::lround(p.y() * r)));
}
QImage viewImage(const QWidget* w) {
  // Left at pixel ratio 1: the library's surface works in its pixels.
  QImage image(deviceSize(w).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

struct CursorName {
  int32_t id;
  Qt::CursorShape shape;
};
// The classic system cursor identifiers.
constexpr CursorName kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},
};

}  // namespace

PlotView::PlotView(TMyWindow* window) : window_(window) {
  setObjectName("plotView");
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::paintEvent(QPaintEvent*) {
  window_->livePainted();
  QPainter p(this);
  // One image pixel to one device pixel of the screen.
  const QImage& image = window_->image();
  p.drawImage(
      QRectF(0, 0, image.width() / devicePixelRatioF(), image.height() / devicePixelRatioF()),
      image);
  if (window_->banding()) {
    // The rubber band: the rectangle and both diagonals, red and dashed, in
    // the device pixels the window works in.
    p.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
    QPen pen(Qt::red, 0, Qt::DashLine);
    p.setPen(pen);
    QRect band = QRect(window_->dragStart(), window_->dragEnd()).normalized();
    p.drawRect(band);
    p.drawLine(window_->dragStart(), window_->dragEnd());
    p.drawLine(QPoint(window_->dragStart().x(), window_->dragEnd().y()),
               QPoint(window_->dragEnd().x(), window_->dragStart().y()));
  }
}

void PlotView::resizeEvent(QResizeEvent*) {
  window_->resized(deviceSize(this));
}

bool PlotView::event(QEvent* e) {
  if (e->type() == kRepaintDrawingEvent) {
    window_->repaintDrawing();
    repaint();
    return true;
  }
  return QWidget::event(e);
}

void PlotView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) window_->leftDown(devicePoint(this, e->position()));
  if (e->button() == Qt::RightButton) window_->rightDown(devicePoint(this, e->position()));
}

void PlotView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) window_->leftUp(devicePoint(this, e->position()));
  if (e->button() == Qt::RightButton) window_->rightUp(devicePoint(this, e->position()));
}

void PlotView::mouseMoveEvent(QMouseEvent* e) {
  window_->mouseMove(devicePoint(this, e->position()));
}

void PlotView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  window_->gainedFocus();
}

TMyWindow::TMyWindow(WindowRequest* request, QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* client = static_cast<TMyMDIClient*>(parent);
  // The area the fractions are of.
  const QSize area = client->viewport()->size();
  const int W = area.width() - 1, H = area.height() - 1;
  request->x = fraction(request->x);
  request->y = fraction(request->y);
  request->width = fraction(request->width);
  request->height = fraction(request->height);
  const bool maximized = near(request->x, 0) && near(request->y, 0) && near(request->width, 1) &&
                         near(request->height, 1);

  record_ = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  record_->zoomAllowed = 1;
  record_->number = request->number;
  record_->shellWindow = this;
  request->record = record_;
  const char* title = request->title ? request->title : "";
  std::strncpy(record_->title, title, 254);
  setWindowTitle(clientString(record_->title));

  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  view_ = new PlotView(this);
  vertical_ = new QScrollBar(Qt::Vertical);
  horizontal_ = new QScrollBar(Qt::Horizontal);
  vertical_->setObjectName("verticalScroll");
  horizontal_->setObjectName("horizontalScroll");
  vertical_->setTracking(false);
  horizontal_->setTracking(false);
  grid->addWidget(view_, 0, 0);
  grid->addWidget(vertical_, 0, 1);
  grid->addWidget(horizontal_, 1, 0);
  setWidget(body);
  connect(vertical_, &QScrollBar::actionTriggered, this, [this](int a) { scrolled(true, a); });
  connect(horizontal_, &QScrollBar::actionTriggered, this, [this](int a) { scrolled(false, a); });
  connect(vertical_, &QScrollBar::sliderReleased, this, [this] { thumbReleased(true); });
  connect(horizontal_, &QScrollBar::sliderReleased, this, [this] { thumbReleased(false); });

  client->addSubWindow(this);
  setGeometry(int(float(W) * request->x), int(float(H) * request->y),
              int(float(W) * request->width), int(float(H) * request->height));
  if (maximized) {
    showMaximized();
  } else {
    show();
  }
  grid->activate();

  // Set-up: the live surface on the view's image, the device, the recording.
  record_->hwnd = static_cast<QWidget*>(view_);
  image_ = viewImage(view_);
  record_->dc = CreateSurface(&image_, screenWidth(view_));
  SetSurfaceNotify(record_->dc, liveDrawn, this);
  liveShownAt_ = liveReadAt_ = coarseMs();
  InitDevice(record_);
  autoZoom_ = false;
  ViewGeometry g = viewOf(*record_);
  g.scale = 1;
  setScales(*record_, g);
  PlayBegin(record_);
}

TMyWindow::~TMyWindow() {
  // The coordinate pane does not keep the place of a window that is gone.
  if (TMyFrame* frame = shellState().frame; frame && frame->coordinateSource() == this)
    frame->showCoordinates(nullptr, QString());
  if (!record_) return;
  PlayEnd(record_);
  RecordGone(record_);  // frees a live surface still in dc
  std::free(record_);
  record_ = nullptr;
}

// Live drawing: shown now and then while the client draws, without waiting
// for the client to let the shell's loop run.
// One update asked for until the view paints: asking again for every segment
// changes nothing but costs more than drawing it.
void TMyWindow::liveDrawn(void* self) {
  auto* w = static_cast<TMyWindow*>(self);
  if (!w->livePending_) {
    w->livePending_ = true;
    w->view_->update();  // shown at the next chance, whatever follows
  }
  // The clock costs more than a short segment: while reads find it standing
  // still (many segments to a tick) it is read ever more rarely, and again at
  // every segment once a read finds time gone by, so a slow drawing is shown
  // as it comes. The surface counts the segments in between, sparing a call
  // for each.
  const int64_t now = coarseMs();
  w->liveStride_ = now == w->liveReadAt_ ? std::min(w->liveStride_ * 2, kLiveMaxStride) : 1;
  w->liveReadAt_ = now;
  SetSurfaceNotifyGap(w->record_->dc, int32_t(w->liveStride_));
  if (now - w->liveShownAt_ < kLiveInterval) return;
  w->liveShownAt_ = now;
  w->view_->repaint();
}

// The next segment asks for an update again at once, however many segments
// the clock reads are apart.
void TMyWindow::livePainted() {
  livePending_ = false;
  if (record_) SetSurfaceNotifyGap(record_->dc, 1);
}

void TMyWindow::repaintDrawing() {
  ShellState& s = shellState();
  if (!s.linked || s.printing || !record_) return;  // a print holds paints off
  if (s.positionWindow) positionWindowBeforeReplay(record_->title);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // The image is replaced or cleared, and painted, while the window's own
  // surface has stopped painting it.
  ZelkSurface* paint = nullptr;
  ReplayHooks hooks;
  hooks.page = [this, &paint](int page, ZelkSurface*& surface) {
    if (page > 0) return false;
    if (image_.size() != deviceSize(view_) && !view_->size().isEmpty()) {
      image_ = viewImage(view_);
    } else {
      image_.fill(Qt::white);
    }
    surface = paint = CreateSurface(&image_, screenWidth(view_));
    return true;
  };
  hooks.played = [this] { refreshView(); };
  hooks.done = [&paint] { DeleteSurface(paint); };
  replayWindow(record_, ZELK_REPLAY_SCREEN, nullptr, hooks);

  QApplication::restoreOverrideCursor();
  view_->update();
  // The pane follows the zoom: the coordinates now under the mouse.
  if (pointerSeen_ && s.frame && s.frame->coordinateSource() == this) {
    const QPoint local = view_->mapFromGlobal(QCursor::pos());
    showCoordinates(view_->rect().contains(local) ? devicePoint(view_, local) : pointer_);
  }
}

void TMyWindow::refreshView() {
  if (!record_) return;
  ShellState& s = shellState();
  s.viewReady = true;
  if (s.positionWindow) positionWindowShowView(*record_);
  const ViewGeometry g = withScrollRanges(viewOf(*record_));
  setScrollRanges(*record_, g);
  refreshing_ = true;
  const BarPlace v = barPlace(g, Axis::vertical), h = barPlace(g, Axis::horizontal);
  vertical_->setRange(0, v.range);
  vertical_->setValue(v.position);
  horizontal_->setRange(0, h.range);
  horizontal_->setValue(h.position);
  refreshing_ = false;
  showScrollBars();
}

void TMyWindow::showScrollBars() {
  if (holdBars_) return;
  const BarsWanted wanted = barsWanted(viewOf(*record_), seenEdges_);
  if (horizontal_->isHidden() == wanted.horizontal) horizontal_->setVisible(wanted.horizontal);
  if (vertical_->isHidden() == wanted.vertical) vertical_->setVisible(wanted.vertical);
}

void TMyWindow::recomputeScale() {
  setScales(*record_, rescaled(viewOf(*record_)));
}

void TMyWindow::scrolled(bool vertical, int action) {
  if (!shellState().linked || refreshing_) return;
  ScrollStep step;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      step = ScrollStep::lineBack;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      step = ScrollStep::lineForward;
      break;
    case QAbstractSlider::SliderPageStepSub:
      step = ScrollStep::pageBack;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      step = ScrollStep::pageForward;
      break;
    default:
      return;
  }
  const Axis axis = vertical ? Axis::vertical : Axis::horizontal;
  setShift(*record_, stepped(viewOf(*record_), axis, step));
  repaintDrawing();
  // The bar shows the refreshed position, not the one its own step made.
  (vertical ? vertical_ : horizontal_)
      ->setSliderPosition(barPlace(viewOf(*record_), axis).position);
}

// The thumb released at p: the bar's position is p.
void TMyWindow::thumbReleased(bool vertical) {
  if (!shellState().linked || !record_) return;
  const int p = (vertical ? vertical_ : horizontal_)->sliderPosition();
  setShift(*record_, thumbAt(viewOf(*record_), vertical ? Axis::vertical : Axis::horizontal, p));
  repaintDrawing();
}

void TMyWindow::resized(QSize size) {
  if (!record_) return;
  if (!shellState().linked)
    return setViewArea(*record_, withHeight(viewOf(*record_), size.height()));
  const ViewGeometry g = sized(viewOf(*record_), size.width(), size.height(), autoZoom_);
  setViewArea(*record_, g);
  setScales(*record_, g);
  if (!fitting_ && !shellState().printing && stillFitted(g, fitted_)) return fitDrawing();
  repaintDrawing();
}

void TMyWindow::leftDown(QPoint p) {
  if (!record_ || !record_->zoomAllowed) return;
  leftDragging_ = true;
  if (!shellState().linked) return;
  dragStart_ = dragEnd_ = p;
}

void TMyWindow::mouseMove(QPoint p) {
  ShellState& s = shellState();
  if (!s.linked || !record_) return;
  if (leftDragging_) {
    dragEnd_ = p;
    view_->update();
    return;
  }
  pointer_ = p;
  pointerSeen_ = true;
  showCoordinates(p);
}

void TMyWindow::showCoordinates(QPoint p) {
  ShellState& s = shellState();
  if (!s.viewReady || !s.frame) return;
  const ViewGeometry g = viewOf(*record_);
  const ViewPoint cm = pageCm(g, {p.x(), p.y()});
  char text[128];
  int n = std::snprintf(text, sizeof text, "%1.2f,%1.2f,%1.2f", double(cm.x), double(-cm.y),
                        double(g.userScale));
  // Inside a graph frame, its data values beside the centimetres.
  if (const auto data =
          frameValue(horizontalFrameOf(*record_), verticalFrameOf(*record_), {cm.x, -cm.y});
      data && n > 0 && size_t(n) < sizeof text)
    std::snprintf(text + n, sizeof text - size_t(n), "  x %.4g  y %.4g", data->x, data->y);
  s.frame->showCoordinates(this, QString::fromLatin1(text));
}

void TMyWindow::leftUp(QPoint p) {
  if (!record_ || !record_->zoomAllowed || !leftDragging_) return;
  leftDragging_ = false;
  if (!shellState().linked) return;
  dragEnd_ = p;
  view_->update();  // the band goes
  const auto zoomed =
      bandZoomed(viewOf(*record_), {dragStart_.x(), dragStart_.y()}, {dragEnd_.x(), dragEnd_.y()});
  if (!zoomed) return;
  setScales(*record_, *zoomed);
  setShift(*record_, *zoomed);
  repaintDrawing();
}

void TMyWindow::rightDown(QPoint p) {
  if (!shellState().linked) return;
  rightDragging_ = true;
  dragStart_ = p;
}

void TMyWindow::rightUp(QPoint q) {
  if (!shellState().linked || !rightDragging_ || !record_) return;
  dragEnd_ = q;
  setShift(*record_, panned(viewOf(*record_), {dragStart_.x(), dragStart_.y()}, {q.x(), q.y()}));
  repaintDrawing();
}

void TMyWindow::gainedFocus() {
  ShellState& s = shellState();
  if (s.positionWindow && s.frame && s.frame->isChecked(kCmdRepaintOnFocus)) repaintDrawing();
}

void TMyWindow::fitOnce() {
  const ViewGeometry g = fittedOnce(viewOf(*record_));
  setShift(*record_, g);
  setScales(*record_, g);
  repaintDrawing();
}

void TMyWindow::fitDrawing() {
  // Nothing drawn has no size to fit: the view stays as it is.
  if (!hasDrawing(viewOf(*record_))) return;
  fitting_ = true;
  // A fitted drawing leaves nothing to scroll: the bars go first, so that it
  // fills the whole view, and stay hidden while the fit is made.
  holdBars_ = true;
  if (!vertical_->isHidden() || !horizontal_->isHidden()) {
    vertical_->hide();
    horizontal_->hide();
    widget()->layout()->activate();  // the view takes the room now
  }
  // A face comes in whole pixel sizes, so a text need not grow with the
  // scale as lines do: at the new scale it can be a few pixels wider than
  // its scaled box. The fit is made again from the bounds of its own replay
  // until the drawing lies in the view.
  // Only a replay tells a fit more, and a print holds replays off.
  for (int pass = 0; pass < kFitPasses; ++pass) {
    fitOnce();
    if (drawingInView(viewOf(*record_)) || shellState().printing) break;
  }
  holdBars_ = false;
  showScrollBars();
  fitting_ = false;
  // Until the view is changed, a new size fits again: a window manager
  // sizes a new frame only after the client's WVIEWWHOLEPAGE.
  fitted_ = fitMark(viewOf(*record_));
}

void TMyWindow::actualSize() {
  fitted_.valid = false;
  const ViewGeometry g = atActualSize(viewOf(*record_));
  setScales(*record_, g);
  setShift(*record_, g);
  repaintDrawing();
}

void TMyWindow::setCursorShape(int32_t systemCursor) {
  for (const CursorName& c : kCursors)
    if (c.id == systemCursor) return view_->setCursor(c.shape);
  view_->setCursor(Qt::ArrowCursor);
}

std::span<const CommandRow<TMyWindow>> TMyWindow::commands() {
  static const CommandRow<TMyWindow> table[] = {
      {kCmdWholeDrawing,
       [](TMyWindow& w, int32_t) {
         if (shellState().linked) w.fitDrawing();
       }},
      {kCmdActualSize,
       [](TMyWindow& w, int32_t) {
         if (shellState().linked) w.actualSize();
       }},
      {kCmdZoom,
       [](TMyWindow& w, int32_t) {
         if (shellState().linked) runFactorDialog(&w);
       }},
      {kCmdRepaintOnFocus,
       [](TMyWindow&, int32_t command) {
         TMyFrame* frame = shellState().frame;
         if (frame) frame->setChecked(command, !frame->isChecked(command));
       }},
      {kCmdAutoZoom,
       [](TMyWindow& w, int32_t command) {
         w.autoZoom_ = !w.autoZoom_;
         if (TMyFrame* frame = shellState().frame) frame->setChecked(command, w.autoZoom_);
         w.repaintDrawing();
       }},
      {kCmdHelp, [](TMyWindow& w, int32_t) { showClientHelp(&w); }},
      {kCmdPrint, [](TMyWindow& w, int32_t) { printWindow(&w); }},
      {kCmdMetaFile, [](TMyWindow& w, int32_t) { exportMetafile(&w); }},
  };
  return table;
}

bool TMyWindow::queryClose() {
  if (!record_ || record_->ended) {
    showNormal();
    return true;
  }
  // The whole prompt shows: a long title is cut to what the prompt can hold.
  const size_t room = kPromptSize - 1 - (sizeof kPromptStart - 1) - (sizeof kPromptEnd - 1);
  std::string title(record_->title, strnlen(record_->title, room));
  std::string prompt = kPromptStart + title + kPromptEnd;
  QMessageBox box(QMessageBox::Critical, clientString(shellState().title),
                  clientString(prompt.c_str()), QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("closeQuery");
  if (box.exec() != QMessageBox::Yes) return false;
  shellState().shutDownRequested = true;
  QCoreApplication::postEvent(qApp, new QEvent(kQuitEvent));
  return true;
}

void TMyWindow::closeEvent(QCloseEvent* event) {
  // The last plot window is the program's own: closing it is closing the
  // frame, with the frame's questions, and ends the program.
  const ShellState& s = shellState();
  if (s.linked && s.frame && s.client && s.client->plotWindows() == QList<TMyWindow*>{this}) {
    event->ignore();
    // After this close has ended: the frame's questions are not asked from
    // inside it.
    QTimer::singleShot(0, s.frame, [frame = QPointer<TMyFrame>(s.frame)] {
      if (frame) frame->close();
    });
    return;
  }
  if (queryClose()) {
    QMdiSubWindow::closeEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace zelk::menu
