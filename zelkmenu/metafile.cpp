#include "metafile.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cmath>
#include <string>

#include "client_string.h"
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

// The export's file: a picture surface of the library's, of the kind the
// path's suffix names (a name of any other suffix gets the first kind).
class Target {
 public:
  Target(const QString& path, QSize client, QSize screen, int dpi, QString* reason) {
    const QByteArray name = QFile::encodeName(path);
    int32_t kind = PictureKindOf(name.constData());
    if (kind < 0) kind = 0;
    char why[kReasonSize];
    surface_ = CreatePictureSurface(name.constData(), kind, client.width(), client.height(), dpi,
                                    screen.width(), screen.height(), why, kReasonSize);
    if (!surface_) *reason = QString::fromUtf8(why);
  }
  ~Target() {
    if (surface_) DeleteSurface(surface_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ZelkSurface* surface() const { return surface_; }
  // Puts the file in place; false with the reason when it was not written.
  bool finish(QString* reason) {
    char why[kReasonSize];
    if (ClosePictureSurface(surface_, why, kReasonSize)) return true;
    *reason = QString::fromUtf8(why);
    return false;
  }

 private:
  ZelkSurface* surface_ = nullptr;
};

// The save dialog's list: every kind of the library's table.
std::string exportFilter() {
  std::string filter;
  for (int32_t kind = 0; const char* entry = PictureKindFilter(kind); ++kind) filter += entry;
  return filter;
}

void tellFailure(TMyWindow* window, const QString& path, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, clientString(shellState().title),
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
  Target target(path, client, screen, dpi, reason);
  if (!target.surface()) {
    if (reason->isEmpty()) *reason = "the file could not be created";
    return false;
  }

  if (s.positionWindow) positionWindowBeforeReplay(r->title);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool written = false;
  ReplayHooks hooks;
  hooks.played = [window] { window->refreshView(); };
  const Replayed replayed = replayWindow(r, ZELK_REPLAY_METAFILE, target.surface(), hooks);
  if (whole) *whole = replayed == Replayed::whole;
  written = target.finish(reason);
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
    QMessageBox box(QMessageBox::Warning, clientString(shellState().title),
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
