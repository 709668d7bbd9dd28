/*
 * Prints a plot window by replaying its recording onto a printer surface, page by page. The replay
 * works on the window's own record, so printPages saves the record's scales and device map,
 * replaces them for the job and puts them back. A hook run before each page decides whether
 * another page is needed and which part of the drawing it holds. Once the pages are out,
 * printWindow replays the drawing on screen again, because the record's bounds then describe the
 * print.
 */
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

#include "client_string.h"
#include "dialogs.h"
#include "plot_window.h"
#include "replay.h"
#include "shell_state.h"
#include "view_record.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kMark = 20;  // corner mark length, printer pixels
// PDF jobs only; a real printer keeps the resolution that HighResolution gives it.
constexpr int kPdfDpi = 300;
// Greek for End of Printing, stored as UTF-8, hence the fromUtf8 where it is shown.
const char kPrintDone[] = "Τελος Εκτυπωσης";
const char kPrintCut[] =
    "The print is incomplete: the window's recording is damaged, and only the drawing before "
    "the damage was printed, as the window shows it.";

// The mode doubles as button id, as the radio's object name and, cast to PrintLayout, as the
// layout given to printed(), so these numbers must match that enum.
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
  // Tracks the radios without owning them; they belong to the group box and go with the dialog.
  QButtonGroup buttons;
  for (const Layout& l : kLayouts) {
    auto* radio = new QRadioButton(l.text, group);
    radio->setObjectName(QString::number(l.mode));
    buttons.addButton(radio, l.mode);
    groupLayout->addWidget(radio);
  }
  // With one button checked from the start, checkedId below cannot be -1.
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
  // A cancel leaves mode and marks as the caller set them.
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
  const ViewGeometry before = viewOf(*r);
  const DeviceMap map = deviceMapOf(*r);
  // From here until the scales are restored the record does not describe the screen. A return
  // added in between would have to clear this flag and restore the record.
  s.printing = true;

  int32_t pw = 0, ph = 0;
  float p = 0;
  PrinterCaps(surface, &pw, &ph, &p);
  const PrintedPage printedPage =
      printed(before, PrintLayout(mode), r->screenPixelsPerCm, pw, ph, p);
  // Further pages: columns first, then rows, while the drawing measured by
  // the last page runs past them.
  int column = 1, row = 0;
  ReplayHooks hooks;
  hooks.page = [&](int page, ZelkSurface*&) {
    float x = 0, y = 0;
    if (page == 0) {
      setScales(*r, printedPage.g);
    } else {
      // A drawing 2.5 client widths wide and 1.5 client heights high takes six pages: page 0, then
      // columns 1 and 2 of row 0. Column 3 fails the test, so columns 0, 1 and 2 of row 1 follow,
      // and at row 2 the height test ends the print.
      while (!(r->boundsMaxX - r->boundsMinX > float(r->clientWidth) * float(column))) {
        column = 0;
        ++row;
        if (!(r->boundsMaxY - r->boundsMinY > float(r->clientHeight) * float(row))) return false;
      }
      FlushSurface(surface);  // the last page's lines on the last page
      printer.newPage();
      x = -float(r->clientWidth) * float(column);
      y = -float(r->clientHeight) * float(row);
      ++column;
    }
    if (marks) cornerMarks(surface, pw, ph);
    // The 0, 1, 1, 0 part swaps x and y: the quarter turn that printed() allows for when it fits
    // the drawing to the paper.
    SetDeviceMap(0, 1, 1, 0, printedPage.shiftX, printedPage.shiftY, x, y);
    return true;
  };
  const bool whole = replayWindow(r, ZELK_REPLAY_PRINTER, surface, hooks) == Replayed::whole;
  // The surface was created on the caller's printer, so it must go while that printer still
  // exists.
  DeleteSurface(surface);

  // The scales and the device map as the window had them.
  setScales(*r, before);
  window->recomputeScale();
  setDeviceMap(*r, map);
  s.printing = false;
  return whole;
}

// The exits before printPages leave the record untouched, so they need no repaint.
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
    // Tested before anything is replayed, so that an unwritable path is reported with its reason.
    if (!canWrite(printer.outputFileName(), &reason)) {
      QMessageBox::warning(window, clientString(s.title),
                           "The print job could not be started: " + reason);
      return;
    }
  }
  // Qt takes the document name only before the job starts, so this comes ahead of printPages.
  printer.setDocName(clientString(s.title));
  if (!printer.isValid()) {
    QMessageBox::warning(window, clientString(s.title),
                         "The print job could not be started: the printer is not available.");
    return;
  }
  const bool whole = printPages(window, printer, mode, marks);
  // The window shows its view again, and its bounds are the screen's once more
  // (the next print's fit is taken from them).
  window->repaintDrawing();
  if (!whole) {
    // The pages stay: they hold what the window itself shows of the drawing.
    QMessageBox cut(QMessageBox::Warning, clientString(s.title), kPrintCut, QMessageBox::Ok,
                    window);
    cut.setObjectName("printIncomplete");
    cut.exec();
  }
  QMessageBox done(QMessageBox::NoIcon, clientString(s.title), QString::fromUtf8(kPrintDone),
                   QMessageBox::Ok, window);
  done.setObjectName("printDone");
  done.exec();
}

}  // namespace zelk::menu
