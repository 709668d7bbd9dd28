// Printing to PDF files: pages, tiling and the window's view put back.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstring>
#include <regex>

#include "curve_drawing.h"
#include "pdf_content.h"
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

// The printer every test prints on: a 300 dpi PDF file, on the given paper
// (the printer's own when none).
void setUpPrinter(QPrinter& printer, const QString& path, const QPageSize& paper = QPageSize()) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setResolution(300);
  if (paper.isValid()) printer.setPageSize(paper);
}

constexpr float kPrinterPixelsPerCm = 300 / 2.54f;

class PrintTest : public ShellTest {
 protected:
  QString print(TMyWindow* w, int mode, const char* name, bool marks = true,
                const QPageSize& paper = QPageSize()) {
    QString path = dir.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, path, paper);
    printPages(w, printer, mode, marks);
    w->repaintDrawing();  // as the print command does: the screen's bounds again
    return path;
  }
  // The printable part of a page, in 300 dpi pixels from the paper's corner.
  QRect paintArea() {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, dir.filePath("unused.pdf"));
    return printer.pageLayout().paintRectPixels(300);
  }
  // In window n, a rectangle `length` cm along x and `height` cm along y, from (0, 1).
  // The client sets a 100 cm window, or keeps the default one (30 cm).
  TMyWindow* openRectangle(float length, float height, int32_t n = 1, bool ownWindow = true) {
    PLOTS(n, "Line", 4, 0, 0, 0.5f, 0.5f);
    if (ownWindow) WINDOW(0, 0, 100, 100);
    RECTANGLE1(0, 1, length, height);
    TMyWindow* w = plotWindow(n);
    w->repaintDrawing();
    return w;
  }
  // A rectangle `length` cm long and 5 cm high on a page big enough for it.
  TMyWindow* openLine(float length) { return openRectangle(length, 5); }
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

// The box round every dark pixel of an image.
QRect inkOf(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}

// A 300 dpi printer pixel at `dpi`.
QPoint atDpi(QPointF printerPixel, int dpi) {
  return (printerPixel * dpi / 300).toPoint();
}

TEST_F(PrintTest, TilesGoAcrossThePageFirstThenDown) {
  // The drawing's y runs across the page and its x down it, a page's width
  // and height of drawing to each tile: 2.6 pages across and 1.6 down take
  // three columns and two rows. The frame gives the drawing that extent.
  const QRect area = paintArea();
  const float across = area.width() / kPrinterPixelsPerCm;
  const float down = area.height() / kPrinterPixelsPerCm;
  PLOTS(1, "Tiles", 5, 0, 0, 0.5f, 0.5f);
  WINDOW(0, 0, 100, 100);
  RECTANGLE1(0, 0, 1.6f * down, 2.6f * across);
  // One 2 cm block in each tile, at a place on its page that no other tile
  // uses: a page shows which tile it is by where its block stands. The usable
  // part is a little smaller than the paint area, so later tiles slip by a few
  // millimetres; the blocks are big enough for that.
  const float u[] = {0.75f, 0.5f, 0.25f};  // across the page, by column
  const float v[] = {0.7f, 0.3f};          // down the page, by row
  SETFILLPAT(1, 0, -1);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) {
      const float x = (float(r) + v[r]) * down, y = (float(c) + u[c]) * across;
      const float bx[] = {x - 1, x + 1, x + 1, x - 1}, by[] = {y - 1, y - 1, y + 1, y + 1};
      FILL(bx, by, 4);
    }
  TMyWindow* w = plotWindow(1);
  w->repaintDrawing();

  const QString pdf = print(w, 102, "tiles.pdf", false);
  struct Tile {
    int column, row;
  } order[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  ASSERT_EQ(pagesOf(pdf), 6);
  const int dpi = 40;
  for (int page = 1; page <= 6; ++page) {
    QImage image = pageImage(pdf, page, dpi);
    ASSERT_FALSE(image.isNull()) << "pdftoppm gave no page " << page;
    for (const Tile& t : order) {
      const QPoint centre = atDpi(
          area.topLeft() + QPointF(u[t.column] * area.width(), v[t.row] * area.height()), dpi);
      const Tile& expected = order[page - 1];
      EXPECT_EQ(darkNear(image, centre.x(), centre.y(), 0),
                t.column == expected.column && t.row == expected.row)
          << "page " << page << ", block of column " << t.column << " row " << t.row;
    }
  }
  WENDPLOT(1);
}

TEST_F(PrintTest, WholeDrawingFitsOnePageAlongItsLongerWay) {
  // A drawing bigger or smaller than a page: it starts at the printable
  // corner, lies inside the printable part and reaches its far side the
  // limiting way.
  const int dpi = 50;
  const QRect area = paintArea();
  const QRect printable(atDpi(area.topLeft(), dpi), atDpi(area.bottomRight(), dpi));
  const int slack = 3 * dpi / 25;  // 3 mm: the page keeps a rim of a few printer pixels
  struct Case {
    int32_t window;
    float length, height;  // cm along the drawing's x (down the page) and y (across)
    bool limitedDown;
    bool ownWindow;
  } cases[] = {{1, 70, 5, true, true},
               {2, 5, 60, false, true},
               // Enlarged to fit, in the default window: all of it is printed.
               {3, 20, 5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    TMyWindow* w = openRectangle(c.length, c.height, c.window, c.ownWindow);
    QImage image = pageImage(print(w, 101, "whole.pdf", false), 1, dpi);
    ASSERT_FALSE(image.isNull());
    const QRect ink = inkOf(image);
    EXPECT_TRUE(printable.adjusted(-1, -1, 1, 1).contains(ink)) << ink.x() << "," << ink.y();
    EXPECT_NEAR(ink.left(), printable.left(), 1);
    EXPECT_NEAR(ink.top(), printable.top(), 1);
    const int reached = c.limitedDown ? ink.height() : ink.width();
    const int room = c.limitedDown ? printable.height() : printable.width();
    EXPECT_GE(reached, room - slack);
    // The other way keeps the drawing's proportions.
    const float other = c.limitedDown ? ink.width() : ink.height();
    EXPECT_NEAR(other / reached, c.limitedDown ? c.height / c.length : c.length / c.height, 0.01);
    WENDPLOT(c.window);
    WCLOSE(c.window);
  }
}

TEST_F(PrintTest, AsInScreenKeepsTheZoomButNotTheScrollPosition) {
  TMyWindow* w = openLine(10);
  WindowRecord* r = w->record();
  const int dpi = 100;
  auto printedInk = [&](float zoom, float shiftX, float shiftY, const char* name) {
    r->userScale = zoom;
    w->recomputeScale();
    r->shiftX = shiftX;
    r->shiftY = shiftY;
    w->repaintDrawing();
    QImage image = pageImage(print(w, 103, name, false), 1, dpi);
    EXPECT_FALSE(image.isNull()) << name;
    return inkOf(image);
  };
  const QRect plain = printedInk(1, 0, 0, "plain.pdf");
  const QRect zoomed = printedInk(2, 0, 0, "zoomed.pdf");
  const QRect scrolled = printedInk(2, -300, 200, "scrolled.pdf");
  ASSERT_FALSE(plain.isEmpty());
  // The 10 cm side runs down the page: at 1:1 it is 10 cm long, zoomed twice that.
  EXPECT_NEAR(plain.height(), 10 / 2.54 * dpi, 2);
  EXPECT_NEAR(zoomed.height(), 2 * plain.height(), 2);
  EXPECT_NEAR(zoomed.width(), 2 * plain.width(), 2);
  // Both start from the drawing's origin at the printable corner, so the
  // zoomed one stands twice as far from it.
  const QPoint corner = atDpi(paintArea().topLeft(), dpi);
  EXPECT_NEAR(zoomed.left() - corner.x(), 2 * (plain.left() - corner.x()), 2);
  EXPECT_NEAR(zoomed.top(), plain.top(), 1);
  EXPECT_EQ(scrolled, zoomed);
  WENDPLOT(1);
}

TEST_F(PrintTest, PagesAreThePrintersPaper) {
  // Every page, the further ones too, is the paper the printer has: A4
  // unless it is told otherwise.
  TMyWindow* w = openLine(70);
  const int dpi = 30;
  struct Case {
    QPageSize paper;
    QSizeF mm;
  } cases[] = {{QPageSize(), {210, 297}}, {QPageSize(QPageSize::Letter), {215.9, 279.4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm.width());
    const QString pdf = print(w, 102, "paper.pdf", true, c.paper);
    const int pages = pagesOf(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
      QImage image = pageImage(pdf, page, dpi);
      ASSERT_FALSE(image.isNull()) << page;
      EXPECT_NEAR(image.width(), c.mm.width() / 25.4 * dpi, 1) << page;
      EXPECT_NEAR(image.height(), c.mm.height() / 25.4 * dpi, 1) << page;
    }
  }
  WENDPLOT(1);
}

// The rows of an image that hold a dark run at least `length` pixels long.
int rowsWithRun(const QImage& image, int length) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    rows += longest >= length;
  }
  return rows;
}

// A 70 cm outline at actual size over three pages: each page shows its own
// part, the lines drawn last on a page included. The outline's ends lie on
// the first and the last page; the middle page has only its long sides.
TEST_F(PrintTest, EachPageHoldsItsOwnPartOfTheDrawing) {
  TMyWindow* w = openLine(70);
  const QString pdf = print(w, 102, "parts.pdf", false);
  ASSERT_EQ(pagesOf(pdf), 3);
  const int dpi = 30;
  const int across = int(5 / 2.54 * dpi) - 4;  // most of the 5 cm end
  const bool hasEnd[] = {true, false, true};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QImage image = pageImage(pdf, page, dpi);
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(inkOf(image).isEmpty());
    EXPECT_EQ(rowsWithRun(image, across) > 0, hasEnd[page - 1]);
  }
  WENDPLOT(1);
}

// The page holds lines, as the printer draws them, not its pixels one by one:
// the curve's segments in one pen are one path of as many line operators.
TEST_F(PrintTest, ThePageHoldsLinesNotDots) {
  drawCurveAndDash();
  TMyWindow* w = plotWindow(1);
  w->repaintDrawing();
  const QString pdf = print(w, 103, "curve.pdf", true);
  ASSERT_EQ(pagesOf(pdf), 1);
  const QByteArray content = pdfContent(pdf);
  EXPECT_GE(operatorCount(content, "l"), kCurveSegments);
  EXPECT_LE(operatorCount(content, "re"), 4);
  EXPECT_LE(operatorCount(content, "S"), 8);  // the curve, the dashes, the corner marks
  static const QRegularExpression dashes(R"(\[\s*\d[^\]]*\]\s*[\d.]+\s+d\s*$)",
                                         QRegularExpression::MultilineOption);
  EXPECT_TRUE(dashes.match(QString::fromLatin1(content)).hasMatch()) << "the dashed line";
  EXPECT_LT(QFileInfo(pdf).size(), 60000);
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
  chooseMenuItem(frame()->action(kCmdPrint));
  EXPECT_EQ(message.toStdString(), "Τελος Εκτυπωσης");
  EXPECT_EQ(pagesOf(pdf), 1);
  WENDPLOT(1);
}

// A damaged recording prints as far as it can be trusted, and the user is
// told the print is incomplete before its end message.
TEST_F(PrintTest, ADamagedRecordingPrintsWhatItHoldsAndSaysSo) {
  TMyWindow* w = openLine(10);
  damageRecording(w);
  client()->setActiveSubWindow(w);
  const QString pdf = dir.filePath("damaged.pdf");
  QStringList boxes;
  auto note = [&](QWidget* box) {
    boxes << box->objectName();
    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  };
  answerModal([&](QWidget* dialog) {
    answerModal([&](QWidget* save) {
      auto* files = qobject_cast<QFileDialog*>(save);
      ASSERT_NE(files, nullptr);
      answerModal([&](QWidget* first) {
        EXPECT_TRUE(static_cast<QMessageBox*>(first)->text().contains("incomplete"));
        answerModal(note);
        note(first);
      });
      chooseFile(files, pdf);
    });
    dialog->findChild<QPushButton*>("1")->click();
  });
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
  chooseMenuItem(frame()->action(kCmdPrint));
  EXPECT_EQ(boxes.join(",").toStdString(), "printIncomplete,printDone");
  EXPECT_EQ(pagesOf(pdf), 1);
  EXPECT_GE(operatorCount(pdfContent(pdf), "l"), 4);  // the line's rectangle is there
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
