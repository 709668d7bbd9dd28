#include "metafile.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs.h"
#include "plot_window.h"
#include "position_window.h"
#include "replay.h"
#include "shell_state.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kPathSize = 512;  // the chosen path, at most 511 bytes
constexpr int kReasonSize = 512;

// The target of one export: the library's surface and what it draws on.
class Target {
 public:
  virtual ~Target() = default;
  ZelkSurface* surface() const { return surface_; }
  // Finishes the file; false with the reason when it was not written.
  virtual bool finish(QString* reason) = 0;

 protected:
  ZelkSurface* surface_ = nullptr;
};

class EmfTarget : public Target {
 public:
  EmfTarget(const QString& path, QSize screen, int dpi, QString* reason) {
    char why[kReasonSize];
    surface_ = CreateMetafileSurface(QFile::encodeName(path).constData(), screen.width(),
                                     screen.height(), dpi, why, kReasonSize);
    if (!surface_) *reason = QString::fromUtf8(why);
  }
  ~EmfTarget() override {
    if (surface_) DeleteSurface(surface_);
  }
  bool finish(QString* reason) override {
    char why[kReasonSize];
    if (CloseMetafileSurface(surface_, why, kReasonSize)) return true;
    *reason = QString::fromUtf8(why);
    return false;
  }
};

// SVG and PDF are painted by Qt on a device of its own, which writes the file
// as the painting ends; the surface reports the screen's width as a window's
// surface does.
template <typename Device>
class QtTarget : public Target {
 public:
  QtTarget(const QString& path, std::unique_ptr<Device> device, int reportedWidth)
      : path_(path), device_(std::move(device)) {
    surface_ = CreateSurface(static_cast<QPaintDevice*>(device_.get()), reportedWidth);
  }
  ~QtTarget() override { release(); }
  bool finish(QString* reason) override {
    release();
    if (QFileInfo(path_).size() > 0) return true;
    *reason = "the file could not be created";
    return false;
  }

 private:
  void release() {  // before the device goes
    if (surface_) DeleteSurface(surface_);
    surface_ = nullptr;
  }
  QString path_;
  std::unique_ptr<Device> device_;
};

// Both at the client area's size.
std::unique_ptr<QSvgGenerator> svgDevice(const QString& path, QSize client, int dpi) {
  auto svg = std::make_unique<QSvgGenerator>();
  svg->setFileName(path);
  svg->setSize(client);
  svg->setViewBox(QRect(QPoint(0, 0), client));
  svg->setResolution(dpi);
  return svg;
}

std::unique_ptr<QPdfWriter> pdfDevice(const QString& path, QSize client, int dpi) {
  auto pdf = std::make_unique<QPdfWriter>(path);
  pdf->setResolution(dpi);
  pdf->setPageSize(
      QPageSize(QSizeF(client) * (72.0 / dpi), QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  return pdf;
}

// What a target is made for: the file and the sizes it is drawn at.
struct Place {
  QString path;
  QSize client, screen;
  int dpi;
};

std::unique_ptr<Target> emfTarget(const Place& at, QString* reason) {
  return std::make_unique<EmfTarget>(at.path, at.screen, at.dpi, reason);
}

// Qt writes these files only as it ends: a bad name is told first.
template <typename Device, std::unique_ptr<Device> (*device)(const QString&, QSize, int)>
std::unique_ptr<Target> qtTarget(const Place& at, QString* reason) {
  if (!canWrite(at.path, reason)) return nullptr;
  return std::make_unique<QtTarget<Device>>(at.path, device(at.path, at.client, at.dpi),
                                            at.screen.width());
}

// The kinds of file an export writes: the suffix that picks one, its entry in
// the save dialog's filter and the target that writes it. A name of any
// other suffix gets the first.
struct ExportKind {
  const char* suffix;
  const char* filter;
  std::unique_ptr<Target> (*target)(const Place& at, QString* reason);
};
constexpr ExportKind kExportKinds[] = {
    {"emf", "Metafiles (*.emf)|*.emf|", emfTarget},
    {"svg", "SVG (*.svg)|*.svg|", qtTarget<QSvgGenerator, svgDevice>},
    {"pdf", "PDF (*.pdf)|*.pdf|", qtTarget<QPdfWriter, pdfDevice>},
};

std::string exportFilter() {
  std::string filter;
  for (const ExportKind& kind : kExportKinds) filter += kind.filter;
  return filter;
}

const ExportKind& exportKind(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const ExportKind& kind : kExportKinds)
    if (suffix == QLatin1String(kind.suffix)) return kind;
  return kExportKinds[0];
}

std::unique_ptr<Target> targetFor(const Place& at, QString* reason) {
  std::unique_ptr<Target> target = exportKind(at.path).target(at, reason);
  if (!target) return nullptr;
  if (!target->surface()) {
    if (reason->isEmpty()) *reason = "the file could not be created";
    return nullptr;
  }
  return target;
}

void tellFailure(TMyWindow* window, const QString& path, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(shellState().title),
                  QString("The metafile %1 could not be written: %2").arg(path, reason),
                  QMessageBox::Ok, window);
  box.setObjectName("metafileFailed");
  box.exec();
}

}  // namespace

bool writeMetafile(TMyWindow* window, const QString& path, QString* reason, bool* whole) {
  ShellState& s = shellState();
  if (!s.linked || s.printing || !window || !window->record()) return true;
  WindowRecord* r = window->record();
  const QSize screen = screenSize(window->view());
  const QSize client = deviceSize(window->view()).expandedTo(QSize(1, 1));
  // The screen's pixels per inch as the record measures centimetres on it,
  // so a centimetre drawn is a centimetre in the file.
  const int dpi = std::max(1, int(std::lround(r->screenPixelsPerCm * 2.54f)));
  std::unique_ptr<Target> target = targetFor({path, client, screen, dpi}, reason);
  if (!target) return false;

  if (s.positionWindow) positionWindowBeforeReplay(r->title);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool written = false;
  ReplayHooks hooks;
  hooks.played = [window] { window->refreshView(); };
  const Replayed replayed = replayWindow(r, ZELK_REPLAY_METAFILE, target->surface(), hooks);
  if (whole) *whole = replayed == Replayed::whole;
  written = target->finish(reason);
  target.reset();
  QApplication::restoreOverrideCursor();
  return written;
}

void exportMetafile(TMyWindow* window) {
  if (!window) return;
  QFileDialog dialog(nullptr, QString(), QString(), qtFilter(exportFilter().c_str()));
  dialog.setObjectName("metafileDialog");
  // A name typed without an extension takes the chosen kind's; an existing
  // file is replaced only when the user says so.
  setUpSaveDialog(dialog, Replace::kAsk);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // A longer name is refused rather than cut, which would write elsewhere.
  if (QFile::encodeName(path).size() >= kPathSize) {
    tellFailure(window, path, QString("the name is longer than %1 bytes").arg(kPathSize - 1));
    return;
  }
  QString reason;
  bool whole = true;
  if (!writeMetafile(window, path, &reason, &whole)) {
    tellFailure(window, path, reason);
  } else if (!whole) {
    // The file is kept: it holds what the window itself shows of the drawing.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(shellState().title),
                    QString("The metafile %1 is incomplete: the window's recording is damaged, "
                            "and only the drawing before the damage was written, as the window "
                            "shows it.")
                        .arg(path),
                    QMessageBox::Ok, window);
    box.setObjectName("metafileIncomplete");
    box.exec();
  }
}

}  // namespace zelk::menu
