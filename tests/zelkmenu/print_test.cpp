// Printing to PDF files: pages, tiling and the window's view put back.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstring>
#include <regex>

#include "print.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

int pagesOf(const QString& pdf) {
  QFile f(pdf);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const std::string data = f.readAll().toStdString();
  static const std::regex page(R"(/Type\s*/Page[^s])");
  return int(
      std::distance(std::sregex_iterator(data.begin(), data.end(), page), std::sregex_iterator()));
}

class PrintTest : public ShellTest {
 protected:
  QString print(TMyWindow* w, int mode, const char* name) {
    QString path = dir.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printPages(w, printer, mode, true);
    w->repaintDrawing();  // as the print command does: the screen's bounds again
    return path;
  }
  // A rectangle `length` cm long and 5 cm high on a page big enough for it.
  TMyWindow* openLine(float length) {
    PLOTS(1, "Line", 4, 0, 0, 0.5f, 0.5f);
    WINDOW(0, 0, 100, 100);
    RECTANGLE1(0, 1, length, 5);
    TMyWindow* w = plotWindow(1);
    w->repaintDrawing();
    return w;
  }
  QTemporaryDir dir;
};

TEST_F(PrintTest, PagesFollowTheLayoutAndTheViewComesBack) {
  TMyWindow* w = openLine(10);
  WindowRecord* r = w->record();
  r->userScale = 2;
  w->recomputeScale();
  r->shiftX = -5;
  w->repaintDrawing();  // the zoomed view, as the user sees it when printing
  WindowRecord before;
  std::memcpy(&before, r, sizeof before);
  struct Case {
    int mode;
    const char* file;
  } cases[] = {{101, "whole.pdf"}, {102, "actual.pdf"}, {103, "screen.pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(pagesOf(print(w, c.mode, c.file)), 1);
    EXPECT_FALSE(shellState().printing);
    EXPECT_EQ(field(r->printScale), field(before.printScale));
    EXPECT_EQ(field(r->autoScale), field(before.autoScale));
    EXPECT_EQ(field(r->userScale), field(before.userScale));
    EXPECT_EQ(field(r->extraScale), field(before.extraScale));
    EXPECT_EQ(field(r->scale), field(before.scale));
    EXPECT_EQ(field(r->shiftX), field(before.shiftX));
    EXPECT_EQ(field(r->shiftY), field(before.shiftY));
    EXPECT_EQ(field(r->originX), field(before.originX));
    EXPECT_EQ(field(r->originY), field(before.originY));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(field(r->deviceMap[i]), field(before.deviceMap[i]));
    EXPECT_EQ(field(r->dc), field(before.dc));
    EXPECT_EQ(field(r->pen), field(before.pen));
    EXPECT_EQ(field(r->clipRegion), field(before.clipRegion));
    EXPECT_EQ(GetG(), r);
  }
  WENDPLOT(1);
}

TEST_F(PrintTest, ADrawingLongerThanAPageGoesOnFurtherPages) {
  TMyWindow* w = openLine(70);  // 70 cm runs down past two A4 pages at actual size
  EXPECT_EQ(pagesOf(print(w, 102, "long.pdf")), 3);
  EXPECT_EQ(pagesOf(print(w, 101, "fitted.pdf")), 1);
  WENDPLOT(1);
}

// Page n of a PDF as a grey image, rasterised at dpi by pdftoppm.
QImage pageImage(const QString& pdf, int n, int dpi) {
  QProcess run;
  const QString prefix = pdf + QString("-page%1").arg(n);
  run.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-f", QString::number(n), "-l",
                         QString::number(n), "-singlefile", pdf, prefix});
  run.waitForFinished(60000);
  return QImage(prefix + ".pgm");
}

// Whether a dark pixel lies within `reach` pixels of (x, y).
bool darkNear(const QImage& image, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      QPoint p(x + dx, y + dy);
      if (image.rect().contains(p) && qGray(image.pixel(p)) < 128) return true;
    }
  return false;
}

TEST_F(PrintTest, EveryPageCarriesTheCornerMarks) {
  TMyWindow* w = openLine(70);
  const QString pdf = print(w, 102, "marks.pdf");
  ASSERT_EQ(pagesOf(pdf), 3);
  for (int page = 1; page <= 3; ++page) {
    QImage image = pageImage(pdf, page, 60);
    ASSERT_FALSE(image.isNull()) << "pdftoppm gave no page " << page;
    // The marks stand at the corners of the usable area, which starts at the
    // page's margins: look for them near each corner of the printed part.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << page;
    for (QPoint corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
      EXPECT_TRUE(darkNear(image, corner.x(), corner.y(), 1)) << page;
    // A corner mark is 20 printer pixels: at 60 dpi of a 300 dpi page, 4 pixels along each edge.
    EXPECT_TRUE(darkNear(image, ink.left() + 3, ink.top(), 1)) << page;
    EXPECT_TRUE(darkNear(image, ink.left(), ink.top() + 3, 1)) << page;
    // ... and no more: the middle of the top edge is blank.
    EXPECT_FALSE(darkNear(image, ink.left() + ink.width() / 2 + 20, ink.top(), 0)) << page;
  }
  WENDPLOT(1);
}

TEST_F(PrintTest, ThePrintCommandAsksTheLayoutAndEndsWithItsMessage) {
  TMyWindow* w = openLine(10);
  client()->setActiveSubWindow(w);
  const QString pdf = dir.filePath("command.pdf");
  QString message;
  answerModal([&](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "3");
    EXPECT_EQ(dialog->windowTitle(), "Print");
    auto* whole = dialog->findChild<QRadioButton*>("101");
    ASSERT_TRUE(whole && whole->isChecked());
    EXPECT_EQ(whole->text(), "Whole Drawing in one page");
    EXPECT_EQ(dialog->findChild<QRadioButton*>("103")->text(), "As in Screen");
    dialog->findChild<QRadioButton*>("102")->setChecked(true);
    dialog->findChild<QCheckBox*>("104")->setChecked(true);
    EXPECT_EQ(dialog->findChild<QCheckBox*>("104")->text(), "Aligment Lines");
    // No printer here: the job goes to a PDF file the user names.
    answerModal([&](QWidget* save) {
      auto* files = qobject_cast<QFileDialog*>(save);
      ASSERT_NE(files, nullptr);
      answerModal([&](QWidget* done) {
        message = static_cast<QMessageBox*>(done)->text();
        static_cast<QMessageBox*>(done)->button(QMessageBox::Ok)->click();
      });
      chooseFile(files, pdf);
    });
    dialog->findChild<QPushButton*>("1")->click();
  });
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
  ASSERT_EQ(client()->activePlotWindow(), w);
  frame()->routeCommand(kCmdPrint);
  EXPECT_EQ(message.toStdString(), "Τελος Εκτυπωσης");
  EXPECT_EQ(pagesOf(pdf), 1);
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
