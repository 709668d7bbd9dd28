// WSAVE: a window's drawing written by the program into PNG, PDF, SVG and EMF
// files, each read back by something other than the code that wrote it, and
// the statuses and reports of saves that cannot be made.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>

#include "message_window.h"
#include "metafile.h"
#include "pdf_content.h"
#include "picture_page.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

QRect inkOf(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  return box;
}

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes past `bytes` into any file fail while it lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  void (*signal_)(int);
};

class WsaveTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    frame()->resize(1400, 1000);
    messageCallback("OPEN");
  }
  // The example's page in window 1, which shows all of it at zoom 1.
  TMyWindow* page() {
    PLOTS(1, "Page", 4, 0, 0, 1, 1);
    drawPicturePage();
    WENDPLOT(1);
    TMyWindow* w = plotWindow(1);
    w->repaintDrawing();
    return w;
  }
  QString file(const QString& name) { return dir.filePath(name); }
  QStringList reports() {
    auto* edit = client()->findChild<QPlainTextEdit*>("20000");
    return edit ? edit->toPlainText().split('\n', Qt::SkipEmptyParts) : QStringList();
  }
  int32_t save(int32_t n, const QString& path, int32_t dpi = 0) {
    const QByteArray name = path.toUtf8();
    int32_t status = -1;
    WSAVE(n, name.constData(), ZELK_ZERO_TERMINATED, dpi, &status);
    return status;
  }
  QTemporaryDir dir;
};

// At the screen's resolution the picture is the window's own pixels at zoom
// 1, the drawing's extent and the margin all round.
TEST_F(WsaveTest, ThePngHoldsTheWindowsPixelsWithTheMargin) {
  TMyWindow* w = page();
  ASSERT_EQ(save(1, file("page.png")), ZELK_SAVE_OK);
  QImage png(file("page.png"));
  ASSERT_FALSE(png.isNull());
  png = png.convertToFormat(QImage::Format_RGB32);
  const QImage view = w->image().convertToFormat(QImage::Format_RGB32);
  const QRect inkPng = inkOf(png), inkView = inkOf(view);
  ASSERT_FALSE(inkView.isEmpty());
  // The window shows the whole drawing, away from its edges.
  ASSERT_GT(inkView.left(), 0);
  ASSERT_GT(inkView.top(), 0);
  ASSERT_LT(inkView.right(), view.width() - 1);
  ASSERT_LT(inkView.bottom(), view.height() - 1);
  EXPECT_EQ(inkPng.size(), inkView.size());

  // Pixel for pixel, but for where a point's position, the same in plot
  // units, is offset by a different whole number of pixels: in floats that
  // can round a coordinate on a pixel's edge to the next pixel. Such a
  // pixel has its colour one pixel away in the view; few do.
  const QPoint shift = inkView.topLeft() - inkPng.topLeft();
  int moved = 0, differ = 0, outside = 0;
  QPoint first;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QPoint at(x + shift.x(), y + shift.y());
      const QRgb c = png.pixel(x, y);
      if (!view.rect().contains(at)) {
        outside += (c & 0xFFFFFF) != 0xFFFFFF;
        continue;
      }
      if (c == view.pixel(at)) continue;
      bool near = false;
      for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        near = near || (view.rect().contains(at + d) && view.pixel(at + d) == c);
      if (near) {
        ++moved;
      } else if (differ++ == 0) {
        first = QPoint(x, y);
      }
    }
  EXPECT_EQ(differ, 0) << "first at " << first.x() << ", " << first.y();
  EXPECT_LE(moved, 8);
  EXPECT_EQ(outside, 0);
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  png.save(QString(ZELK_ARTEFACT_DIR) + "/wsave_page.png");
  view.copy(QRect(shift, png.size())).save(QString(ZELK_ARTEFACT_DIR) + "/wsave_view.png");

  // The margin: ZELK_SAVE_MARGIN_MM beyond what was drawn, whose extent
  // holds every text's cell (its letters lie inside) and every line's
  // centre (a wide one reaches a pixel beyond).
  const double margin = double(ZELK_SAVE_MARGIN_MM) / 10.0 * w->record()->screenPixelsPerCm;
  for (int room : {inkPng.left(), inkPng.top(), png.width() - 1 - inkPng.right(),
                   png.height() - 1 - inkPng.bottom()}) {
    EXPECT_GE(room, margin - 2);
    EXPECT_LE(room, margin + 8);
  }
  EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// At dpi pixels per inch a plot centimetre is a centimetre: the picture
// grows with dpi, and says its resolution.
TEST_F(WsaveTest, ThePngIsAtActualSizeForTheResolutionAsked) {
  TMyWindow* w = page();
  const double screenDpi = w->record()->screenPixelsPerCm * 2.54;
  ASSERT_EQ(save(1, file("screen.png")), ZELK_SAVE_OK);
  const QImage screen(file("screen.png"));
  for (int32_t dpi : {72, 150, 300}) {
    SCOPED_TRACE(dpi);
    const QString path = file(QString("at%1.png").arg(dpi));
    ASSERT_EQ(save(1, path, dpi), ZELK_SAVE_OK);
    const QImage png(path);
    EXPECT_NEAR(png.width(), screen.width() * dpi / screenDpi, 2);
    EXPECT_NEAR(png.height(), screen.height() * dpi / screenDpi, 2);
    EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, dpi, 1);
    // Drawn out to the margin all round, larger than the window though it is.
    const QRect ink = inkOf(png);
    const double margin = double(ZELK_SAVE_MARGIN_MM) / 25.4 * dpi;
    for (int room :
         {ink.left(), ink.top(), png.width() - 1 - ink.right(), png.height() - 1 - ink.bottom()})
      EXPECT_LE(room, 2 * margin + 2);
  }
}

// The whole drawing at actual size whatever the window shows: zoomed and
// scrolled, the window saves the same picture.
TEST_F(WsaveTest, TheWindowsZoomChangesNothing) {
  TMyWindow* w = page();
  ASSERT_EQ(save(1, file("plain.png")), ZELK_SAVE_OK);
  w->record()->userScale = 3;
  w->record()->shiftX = -200;
  w->recomputeScale();
  w->repaintDrawing();
  ASSERT_EQ(save(1, file("zoomed.png")), ZELK_SAVE_OK);
  EXPECT_EQ(contentOf(file("zoomed.png")), contentOf(file("plain.png")));
}

// A damaged recording is saved as far as it can be read, and said to be.
TEST_F(WsaveTest, ADamagedRecordingGivesAnIncompletePicture) {
  TMyWindow* w = page();
  damageRecording(w);
  const int reported = int(reports().size());
  ASSERT_EQ(save(1, file("damaged.svg")), ZELK_SAVE_INCOMPLETE);
  EXPECT_TRUE(contentOf(file("damaged.svg")).contains("A damped oscillation"));
  const QStringList lines = reports().mid(reported);
  EXPECT_TRUE(lines.filter("WSAVE wrote").size() == 1) << lines.join('\n').toStdString();
}

// The vector kinds hold lines as paths and texts as text, no pixels.
TEST_F(WsaveTest, VectorFilesHoldPathsAndTexts) {
  page();
  ASSERT_EQ(save(1, file("page.pdf")), ZELK_SAVE_OK);
  const QByteArray pdf = contentOf(file("page.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_FALSE(pdf.contains("/Subtype /Image"));
  const QByteArray drawn = pdfContent(file("page.pdf"));
  EXPECT_GE(operatorCount(drawn, "l"), 240);  // the curve's segments
  EXPECT_GE(operatorCount(drawn, "m"), 1);
  EXPECT_EQ(operatorCount(drawn, "Do"), 0);  // no picture drawn in
  EXPECT_GE(operatorCount(drawn, "Tj") + operatorCount(drawn, "TJ"), 1);

  ASSERT_EQ(save(1, file("page.svg")), ZELK_SAVE_OK);
  const QByteArray svg = contentOf(file("page.svg"));
  EXPECT_GE(svg.count("<path"), 1);
  EXPECT_TRUE(svg.contains("<text"));
  EXPECT_TRUE(svg.contains("A damped oscillation"));
  EXPECT_FALSE(svg.contains("<image"));

  ASSERT_EQ(save(1, file("page.emf")), ZELK_SAVE_OK);
  QProcess run;
  run.start("emf2svg-conv", {"-i", file("page.emf"), "-o", file("emf.svg")});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QByteArray converted = contentOf(file("emf.svg"));
  EXPECT_TRUE(converted.contains("damped")) << converted.left(400).toStdString();
  EXPECT_TRUE(converted.contains("<path"));
}

// Every status, the one line that reports it, and no file where none was
// written.
TEST_F(WsaveTest, EachStatusIsReportedInOneLine) {
  page();
  PLOTS(2, "Empty", 5, 0.5f, 0.5f, 0.3f, 0.3f);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  QFile plain(file("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QByteArray blanks = file("fortran.pdf").toUtf8() + "     ";
  struct Case {
    const char* name;
    int32_t window;
    QByteArray path;
    int32_t length;
    int32_t dpi;
    int32_t status;
    const char* says;  // in the report; null: no report
  } cases[] = {
      {"written", 1, file("ok.png").toUtf8(), -1, 0, ZELK_SAVE_OK, nullptr},
      {"suffix in capitals", 1, file("UPPER.PNG").toUtf8(), -1, 0, ZELK_SAVE_OK, nullptr},
      {"suffix mixed", 1, file("mixed.Svg").toUtf8(), -1, 0, ZELK_SAVE_OK, nullptr},
      {"a Fortran text", 1, blanks, int32_t(blanks.size()), 0, ZELK_SAVE_OK, nullptr},
      {"no such window", 7, file("a.png").toUtf8(), -1, 0, ZELK_SAVE_NO_WINDOW,
       "invalid window number 7"},
      {"a number out of range", -3, file("a.png").toUtf8(), -1, 0, ZELK_SAVE_NO_WINDOW,
       "number -3"},
      {"nothing drawn", 2, file("empty.png").toUtf8(), -1, 0, ZELK_SAVE_NOTHING_DRAWN,
       "nothing is drawn in the window 2"},
      {"unknown suffix", 1, file("a.txt").toUtf8(), -1, 0, ZELK_SAVE_UNKNOWN_KIND, ".png"},
      {"no suffix", 1, file("picture").toUtf8(), -1, 0, ZELK_SAVE_UNKNOWN_KIND, "suffix"},
      {"a dot in a folder", 1, file("folder.png/picture").toUtf8(), -1, 0, ZELK_SAVE_UNKNOWN_KIND,
       "suffix"},
      {"an empty name", 1, "", -1, 0, ZELK_SAVE_BAD_PATH, "without a file name"},
      {"a blank name", 1, "    ", 4, 0, ZELK_SAVE_BAD_PATH, "without a file name"},
      {"a length of 0", 1, file("a.png").toUtf8(), 0, 0, ZELK_SAVE_BAD_PATH, "without a file name"},
      {"a missing folder", 1, file("missing/a.png").toUtf8(), -1, 0, ZELK_SAVE_CANNOT_WRITE,
       "could not write"},
      {"a folder's name", 1, file("folder.png").toUtf8(), -1, 0, ZELK_SAVE_CANNOT_WRITE,
       "it is a folder"},
      {"under a file", 1, file("plain/a.svg").toUtf8(), -1, 0, ZELK_SAVE_CANNOT_WRITE,
       "could not write"},
      {"an EMF under a file", 1, file("plain/a.emf").toUtf8(), -1, 0, ZELK_SAVE_CANNOT_WRITE,
       "could not write"},
      {"too many pixels", 1, file("huge.png").toUtf8(), -1, 200000, ZELK_SAVE_CANNOT_WRITE,
       "pixels"},
      {"the recording kept", 1, file("page.ZREC").toUtf8(), -1, 0, ZELK_SAVE_OK, nullptr},
      {"a kept recording under a file", 1, file("plain/a.zrec").toUtf8(), -1, 0,
       ZELK_SAVE_CANNOT_WRITE, "could not write"},
      {"nothing drawn to keep", 2, file("empty.zrec").toUtf8(), -1, 0, ZELK_SAVE_NOTHING_DRAWN,
       "nothing is drawn in the window 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    const int reported = int(reports().size());
    int32_t status = -1;
    WSAVE(c.window, c.path.constData(), c.length, c.dpi, &status);
    EXPECT_EQ(status, c.status);
    const QStringList lines = reports().mid(reported);
    const QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (!c.says) {
      EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
      EXPECT_EQ(after.size(), before.size() + 1);
    } else {
      ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
      EXPECT_TRUE(lines[0].contains(c.says)) << lines[0].toStdString();
      EXPECT_TRUE(lines[0].startsWith("WSAVE")) << lines[0].toStdString();
      EXPECT_EQ(after, before);
    }
  }
  EXPECT_TRUE(QFile::exists(file("fortran.pdf")));  // the blanks dropped
  WSAVE(1, "a", 1, 0, nullptr);                     // no status to write: no harm
  WSAVE(1, nullptr, -1, 0, nullptr);
}

// A save leaves the window as it was: its record byte for byte, its view's
// pixels, and the live drawing going on.
TEST_F(WsaveTest, TheWindowIsAsItWasAfterASave) {
  PLOTS(1, "Live", 4, 0, 0, 1, 1);
  drawPicturePage();
  TMyWindow* w = plotWindow(1);
  w->repaintDrawing();
  WindowRecord before;
  std::memcpy(&before, w->record(), sizeof before);
  const QImage view = w->image();
  ASSERT_EQ(save(1, file("live.png"), 300), ZELK_SAVE_OK);
  EXPECT_EQ(std::memcmp(&before, w->record(), sizeof before), 0);
  EXPECT_EQ(w->image(), view);
  EXPECT_EQ(GetG(), w->record());
  // The live surface still draws where the window's mapping says.
  LINEFROMTO(1, 9, 3, 0);
  EXPECT_NE(w->image(), view);
  WENDPLOT(1);
}

// A save that fails part way, for the full disk a file size limit stands
// for, leaves the old file as it was and nothing beside it; one that
// succeeds replaces it. So does the shell's export through the same table.
TEST_F(WsaveTest, AnOldFileIsReplacedOnlyByAWholeOne) {
  TMyWindow* w = page();
  const QByteArray old(64, 'o');
  for (const char* suffix : {"png", "pdf", "svg", "emf"}) {
    for (bool byExport : {false, true}) {
      SCOPED_TRACE(std::string(suffix) + (byExport ? " by the export" : " by WSAVE"));
      QTemporaryDir folder;
      const QString path = folder.filePath(QString("old.") + suffix);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
      f.close();
      bool failed = false;
      {
        FileSizeLimit limit(200);
        if (byExport) {
          QString reason;
          failed = !writeMetafile(w, path, &reason);
        } else {
          failed = save(1, path, 300) == ZELK_SAVE_CANNOT_WRITE;
        }
      }
      EXPECT_TRUE(failed);
      EXPECT_EQ(contentOf(path), old);
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                QStringList({QString("old.") + suffix}));

      if (byExport) {
        QString reason;
        EXPECT_TRUE(writeMetafile(w, path, &reason)) << reason.toStdString();
      } else {
        EXPECT_EQ(save(1, path), ZELK_SAVE_OK);
      }
      const QByteArray now = contentOf(path);
      EXPECT_GT(now.size(), 200);
      EXPECT_NE(now, old);
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
  }
}

}  // namespace
}  // namespace zelk::menu::test
