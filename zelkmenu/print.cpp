#include "print.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "dialogs.h"
#include "plot_window.h"
#include "replay.h"
#include "shell_state.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kMark = 20;  // corner mark length, printer pixels
constexpr int kPdfDpi = 300;
const char kPrintDone[] = "Τελος Εκτυπωσης";
const char kPrintCut[] =
    "The print is incomplete: the window's recording is damaged, and only the drawing before "
    "the damage was printed, as the window shows it.";

struct Layout {
  int mode;
  const char* text;
};
constexpr Layout kLayouts[] = {
    {101, "Whole Drawing in one page"},
    {102, "Actual Size"},
    {103, "As in Screen"},
};

// Template 3: three layouts, the corner marks, OK and Cancel.
bool askLayout(QWidget* owner, int& mode, bool& marks) {
  QDialog dialog(owner);
  dialog.setObjectName("3");
  dialog.setWindowTitle("Print");
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QGroupBox(&dialog);
  group->setObjectName("105");
  auto* groupLayout = new QVBoxLayout(group);
  QButtonGroup buttons;
  for (const Layout& l : kLayouts) {
    auto* radio = new QRadioButton(l.text, group);
    radio->setObjectName(QString::number(l.mode));
    buttons.addButton(radio, l.mode);
    groupLayout->addWidget(radio);
  }
  buttons.button(101)->setChecked(true);
  layout->addWidget(group);
  auto* check = new QCheckBox("Aligment Lines", &dialog);
  check->setObjectName("104");
  layout->addWidget(check);
  auto* box = new QDialogButtonBox(&dialog);
  QPushButton* ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("1");
  ok->setDefault(true);
  box->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("2");
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(box);
  if (dialog.exec() != QDialog::Accepted) return false;
  mode = buttons.checkedId();
  marks = check->isChecked();
  return true;
}

// Two 20-pixel lines along the edges at each corner of the page, in the
// printer surface's own pen.
void cornerMarks(ZelkSurface* surface, int32_t pw, int32_t ph) {
  const int32_t lines[][4] = {
      {0, 0, 0, kMark},         {0, 0, kMark, 0},         {pw, 0, pw, kMark},
      {pw, 0, pw - kMark, 0},   {0, ph, kMark, ph},       {0, ph, 0, ph - kMark},
      {pw, ph, pw - kMark, ph}, {pw, ph, pw, ph - kMark},
  };
  for (const auto& l : lines) DrawSurfaceLine(surface, l[0], l[1], l[2], l[3]);
}

}  // namespace

bool printPages(TMyWindow* window, QPrinter& printer, int mode, bool marks) {
  WindowRecord* r = window->record();
  ShellState& s = shellState();
  ZelkSurface* surface = CreateSurface(&printer, 0);
  if (!surface) return true;
  bool whole = true;
  s.printing = true;
  {
    ReplayScope replay(r);
    replay.setSurface(surface);

    int32_t pw = 0, ph = 0;
    float p = 0;
    PrinterCaps(surface, &pw, &ph, &p);
    float xo = 0, yo = 0;
    if (mode == 101) {
      const float ratio = p / r->screenPixelsPerCm;
      const float w = std::fabs(r->boundsMaxX - r->boundsMinX) * ratio + 1;
      const float h = std::fabs(r->boundsMaxY - r->boundsMinY) * ratio + 1;
      r->printScale =
          (float(ph) - 2) / w > (float(pw) - 2) / h ? (float(pw) - 2) / h : (float(ph) - 2) / w;
      const float u = -((r->boundsMinX - r->originX) / r->scale - r->shiftX) / r->screenPixelsPerCm;
      const float v = ((r->boundsMaxY - r->originY) / r->scale - r->shiftY) / r->screenPixelsPerCm;
      r->scale = r->printScale * r->autoScale * r->userScale * r->extraScale;
      xo = v * p;
      yo = u * p;
    } else if (mode == 102) {
      r->printScale = r->autoScale = r->userScale = r->extraScale = 1;
      r->scale = 1;
    }
    SetDeviceMap(0, 1, 1, 0, xo, yo, 0, 0);
    if (marks) cornerMarks(surface, pw, ph);
    whole = replay.play(InitPrinter);
    // Further pages: columns first, then rows, while the drawing measured by
    // the last page runs past them.
    for (int column = 1, row = 0;;) {
      while (r->boundsMaxX - r->boundsMinX > float(r->clientWidth) * float(column)) {
        FlushSurface(surface);  // the last page's lines on the last page
        printer.newPage();
        if (marks) cornerMarks(surface, pw, ph);
        SetDeviceMap(0, 1, 1, 0, xo, yo, -float(r->clientWidth) * float(column),
                     -float(r->clientHeight) * float(row));
        whole = replay.play(InitPrinter) && whole;
        ++column;
      }
      column = 0;
      ++row;
      if (!(r->boundsMaxY - r->boundsMinY > float(r->clientHeight) * float(row))) break;
    }

    DeleteSurface(surface);
    // The scales and the device map as the window had them (the scope's end
    // puts the surface and the handles back).
    const WindowRecord& saved = replay.saved();
    r->printScale = saved.printScale;
    r->autoScale = saved.autoScale;
    r->userScale = saved.userScale;
    r->extraScale = saved.extraScale;
    window->recomputeScale();
    for (int i = 0; i < 4; ++i) r->deviceMap[i] = saved.deviceMap[i];
    r->shiftX = saved.shiftX;
    r->shiftY = saved.shiftY;
    r->originX = saved.originX;
    r->originY = saved.originY;
  }
  s.printing = false;
  return whole;
}

void printWindow(TMyWindow* window) {
  ShellState& s = shellState();
  if (!s.linked || !window || !window->record()) return;
  int mode = 101;
  bool marks = false;
  if (!askLayout(window, mode, marks)) return;

  // The system's default printer; without one, a PDF file the user names.
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  QPrinter printer(QPrinter::HighResolution);
  if (!info.isNull()) {
    printer.setPrinterName(info.printerName());
  } else {
    QFileDialog dialog(window, "Print to PDF");
    dialog.setObjectName("printPdfDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("PDF (*.pdf)");
    dialog.setDefaultSuffix("pdf");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dialog.selectedFiles().first());
    printer.setResolution(kPdfDpi);
    QString reason;
    if (!canWrite(printer.outputFileName(), &reason)) {
      QMessageBox::warning(window, QString::fromUtf8(s.title),
                           "The print job could not be started: " + reason);
      return;
    }
  }
  printer.setDocName(QString::fromUtf8(s.title));
  if (!printer.isValid()) {
    QMessageBox::warning(window, QString::fromUtf8(s.title),
                         "The print job could not be started: the printer is not available.");
    return;
  }
  const bool whole = printPages(window, printer, mode, marks);
  // The window shows its view again, and its bounds are the screen's once more
  // (the next print's fit is taken from them).
  window->repaintDrawing();
  if (!whole) {
    // The pages stay: they hold what the window itself shows of the drawing.
    QMessageBox cut(QMessageBox::Warning, QString::fromUtf8(s.title), kPrintCut, QMessageBox::Ok,
                    window);
    cut.setObjectName("printIncomplete");
    cut.exec();
  }
  QMessageBox done(QMessageBox::NoIcon, QString::fromUtf8(s.title), QString::fromUtf8(kPrintDone),
                   QMessageBox::Ok, window);
  done.setObjectName("printDone");
  done.exec();
}

}  // namespace zelk::menu
