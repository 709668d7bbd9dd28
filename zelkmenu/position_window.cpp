// The position window: a small tool window beside the frame on whose image
// the library marks, in red, each point it draws while a plot window
// replays, with the plot window's visible area as a black rectangle.
#include "position_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include "client_string.h"
#include "commands.h"
#include "frame.h"
#include "mdi_client.h"
#include "plot_window.h"
#include "shell_state.h"

namespace zelk::menu {

class TZoomWin : public QWidget {
 public:
  explicit TZoomWin(TMyFrame* frame);
  ~TZoomWin() override;

  // Empties the picture (the library's painter steps aside meanwhile).
  void erase();
  void drawFrame(const QRect& r);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // One update asked for until the window paints, not one per mark.
  static void drawn(void* self) {
    auto* w = static_cast<TZoomWin*>(self);
    if (w->pending_) return;
    w->pending_ = true;
    w->update();
  }

  QImage image_;          // the surface paints on it for the window's life: never replaced
  bool pending_ = false;  // an update is asked for and not yet painted
};

namespace {

constexpr int kLeft = 540;
constexpr int kSide = 100;

// The plot window the user works in: the active one, else the one active last.
TMyWindow* currentPlotWindow(const TMyMDIClient* client) {
  if (!client) return nullptr;
  const QList<QMdiSubWindow*> order = client->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = order.crbegin(); it != order.crend(); ++it)
    if (auto* w = dynamic_cast<TMyWindow*>(*it)) return w;
  return nullptr;
}

}  // namespace

TZoomWin::TZoomWin(TMyFrame* frame)
    : QWidget(frame, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("positionWindow");
  setWindowTitle("ZoomWin");
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The caption bar sits above the client area: the window is kSide wide and
  // caption + kSide high, its caption at the top of the screen.
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  setFixedSize(kSide, kSide);
  move(kLeft, caption);

  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::white);
  ZelkOverviewLink& link = shellState().overview;
  link.surface = CreateSurface(&image_, 0);
  link.width = image_.width();
  link.height = image_.height();
  SetSurfaceNotify(link.surface, &TZoomWin::drawn, this);
}

TZoomWin::~TZoomWin() {
  ShellState& s = shellState();
  // The library must not mark points on a surface that is gone.
  DeleteSurface(s.overview.surface);
  s.overview.surface = nullptr;
  if (s.positionWindow == this) s.positionWindow = nullptr;
}

void TZoomWin::erase() {
  ZelkSurface* surface = shellState().overview.surface;
  PauseSurface(surface);
  image_.fill(Qt::white);
  ResumeSurface(surface);
}

void TZoomWin::drawFrame(const QRect& r) {
  ZelkSurface* surface = shellState().overview.surface;
  PauseSurface(surface);
  {
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }
  ResumeSurface(surface);
  update();
}

void TZoomWin::paintEvent(QPaintEvent*) {
  pending_ = false;
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

// It has no close box; the menu item is the way to close it.
void TZoomWin::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) event->ignore();
}

void togglePositionWindow() {
  ShellState& s = shellState();
  if (!s.frame) return;
  if (s.frame->isChecked(kCmdPositionWindow)) {
    s.frame->setChecked(kCmdPositionWindow, false);
    closePositionWindow();
    return;
  }
  s.frame->setChecked(kCmdPositionWindow, true);
  if (s.positionWindow) return;
  s.positionWindow = new TZoomWin(s.frame);
  s.positionWindow->show();
  // It shows a drawing from the start, not once something repaints.
  if (TMyWindow* w = currentPlotWindow(s.client)) w->repaintDrawing();
}

void positionWindowBeforeReplay(const char* title) {
  TZoomWin* w = shellState().positionWindow;
  if (!w) return;
  w->setWindowTitle(clientString(title));
  w->erase();
  w->repaint();
}

void positionWindowShowView(const WindowRecord& record) {
  TZoomWin* w = shellState().positionWindow;
  if (!w) return;
  const ZelkOverviewLink& link = shellState().overview;
  const float width = float(link.width), height = float(link.height);
  const float k = record.pageScale * width * record.factor;
  const float scale = record.scale;
  float left = -record.shiftX * k;
  float right = left + float(record.clientWidth) * k / scale;
  float bottom = height - record.shiftY * k;
  float top = bottom - float(record.clientHeight) * k / scale;
  if (top < bottom - height) top = bottom - height;
  if (right > width) right = width;
  if (right - left < 3) right = left + 3;
  if (bottom - top < 3) bottom = top + 3;
  // Pixel bounds, right and bottom excluded; a scale of 0 or a broken record
  // gives no rectangle rather than an overflow.
  auto pixel = [](float v) {
    return v > -1e6f && v < 1e6f ? int(v) : (v > 0 ? 1000000 : -1000000);
  };
  const int l = pixel(left), t = pixel(top), r = pixel(right), b = pixel(bottom);
  if (!(r > l && b > t)) return;
  w->drawFrame(QRect(l, t, r - l - 1, b - t - 1));
}

void closePositionWindow() {
  delete shellState().positionWindow;
}

}  // namespace zelk::menu
