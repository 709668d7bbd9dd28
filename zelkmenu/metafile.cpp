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

#include "dialogs.h"
#include "plot_window.h"
#include "position_window.h"
#include "shell_state.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kPathSize = 512;  // the chosen path, at most 511 bytes
constexpr int kReasonSize = 512;
const char kFilter[] = "Metafiles (*.emf)|*.emf|SVG (*.svg)|*.svg|PDF (*.pdf)|*.pdf|";
const char kDefaultExtension[] = "emf";

struct Kind {
  const char* extension;
  const char* filter;
};
constexpr Kind kKinds[] = {
    {"emf", "Metafiles (*.emf)"},
    {"svg", "SVG (*.svg)"},
    {"pdf", "PDF (*.pdf)"},
};

// The target of one export: the library's surface and what it draws on.
class Target {
 public:
  virtual ~Target() { release(); }
  ZelkSurface* surface() const { return surface_; }
  // Finishes the file; false with the reason when it was not written.
  virtual bool finish(QString* reason) = 0;

 protected:
  // Ends the surface (Qt's painters write their file as they end); before
  // the device it paints on goes.
  void release() {
    if (surface_) DeleteSurface(surface_);
    surface_ = nullptr;
  }
  bool written(QString* reason) const {
    if (QFileInfo(path_).size() > 0) return true;
    *reason = "the file could not be created";
    return false;
  }

  ZelkSurface* surface_ = nullptr;
  QString path_;
};

class EmfTarget : public Target {
 public:
  EmfTarget(const QString& path, QSize screen, int dpi, QString* reason) {
    char why[kReasonSize];
    surface_ = CreateMetafileSurface(QFile::encodeName(path).constData(), screen.width(),
                                     screen.height(), dpi, why, kReasonSize);
    if (!surface_) *reason = QString::fromUtf8(why);
  }
  bool finish(QString* reason) override {
    char why[kReasonSize];
    if (CloseMetafileSurface(surface_, why, kReasonSize)) return true;
    *reason = QString::fromUtf8(why);
    return false;
  }
};

// SVG and PDF are painted by Qt at the client area's size; the surface
// reports the screen's width as a window's surface does.
class SvgTarget : public Target {
 public:
  SvgTarget(const QString& path, QSize client, QSize screen, int dpi) {
    path_ = path;
    svg_.setFileName(path);
    svg_.setSize(client);
    svg_.setViewBox(QRect(QPoint(0, 0), client));
    svg_.setResolution(dpi);
    surface_ = CreateSurface(static_cast<QPaintDevice*>(&svg_), screen.width());
  }
  ~SvgTarget() override { release(); }
  bool finish(QString* reason) override {
    release();
    return written(reason);
  }

 private:
  QSvgGenerator svg_;
};

class PdfTarget : public Target {
 public:
  PdfTarget(const QString& path, QSize client, QSize screen, int dpi) : pdf_(path) {
    pdf_.setResolution(dpi);
    pdf_.setPageSize(QPageSize(QSizeF(client) * (72.0 / dpi), QPageSize::Point, QString(),
                               QPageSize::ExactMatch));
    pdf_.setPageMargins(QMarginsF(0, 0, 0, 0));
    surface_ = CreateSurface(static_cast<QPaintDevice*>(&pdf_), screen.width());
    path_ = path;
  }
  ~PdfTarget() override { release(); }
  bool finish(QString* reason) override {
    release();
    return written(reason);
  }

 private:
  QPdfWriter pdf_;
};

// Qt writes SVG and PDF files only as it ends: whether the place can be
// written is found out first, so a bad name is told before anything changes.
bool writable(const QString& path, QString* reason) {
  QFile probe(path);
  const bool existed = probe.exists();
  if (!probe.open(QIODevice::ReadWrite)) {
    *reason = probe.errorString();
    return false;
  }
  probe.close();
  if (!existed) probe.remove();
  return true;
}

std::unique_ptr<Target> targetFor(const QString& path, QSize client, QSize screen, int dpi,
                                  QString* reason) {
  const QString extension = QFileInfo(path).suffix().toLower();
  std::unique_ptr<Target> target;
  if (extension == "svg" || extension == "pdf") {
    if (!writable(path, reason)) return nullptr;
    if (extension == "svg") {
      target = std::make_unique<SvgTarget>(path, client, screen, dpi);
    } else {
      target = std::make_unique<PdfTarget>(path, client, screen, dpi);
    }
  } else {
    target = std::make_unique<EmfTarget>(path, screen, dpi, reason);
  }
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

bool writeMetafile(TMyWindow* window, const QString& path, QString* reason) {
  ShellState& s = shellState();
  if (!s.linked || s.printing || !window || !window->record()) return true;
  WindowRecord* r = window->record();
  const QSize screen = screenSize(window->view());
  const QSize client = deviceSize(window->view()).expandedTo(QSize(1, 1));
  // The screen's pixels per inch as the record measures centimetres on it,
  // so a centimetre drawn is a centimetre in the file.
  const int dpi = std::max(1, int(std::lround(r->screenPixelsPerCm * 2.54f)));
  std::unique_ptr<Target> target = targetFor(path, client, screen, dpi, reason);
  if (!target) return false;

  if (s.positionWindow) positionWindowBeforeReplay(r->title);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  WindowRecord* current = GetG();
  WindowRecord saved;
  std::memcpy(&saved, r, sizeof saved);
  if (saved.dc) SaveSurface(saved.dc);
  r->dc = target->surface();
  InitCrt(r);
  SelectObjects(r);
  PlayBack(r);
  window->refreshView();
  DeleteObjects(r);
  if (saved.dc) RestoreSurface(saved.dc, -1);
  const bool written = target->finish(reason);
  target.reset();
  SetG(current);
  putBackSurface(r, saved);
  QApplication::restoreOverrideCursor();
  return written;
}

void exportMetafile(TMyWindow* window) {
  if (!window) return;
  QFileDialog dialog(nullptr, QString(), QString(), qtFilter(kFilter));
  dialog.setObjectName("metafileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // A new name or an existing file, which is replaced without a question.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(kDefaultExtension);
  // A name typed without an extension takes the chosen kind's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    for (const Kind& k : kKinds)
      if (f == k.filter) dialog.setDefaultSuffix(k.extension);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // A longer name is refused rather than cut, which would write elsewhere.
  if (QFile::encodeName(path).size() >= kPathSize) {
    tellFailure(window, path, QString("the name is longer than %1 bytes").arg(kPathSize - 1));
    return;
  }
  QString reason;
  if (!writeMetafile(window, path, &reason)) tellFailure(window, path, reason);
}

}  // namespace zelk::menu
