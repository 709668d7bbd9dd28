// Metafile export (command 205): files read back by a converter nobody here
// wrote (emf2svg-conv), compared with what the window shows.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands.h"
#include "curve_drawing.h"
#include "metafile.h"
#include "pdf_content.h"
#include "position_window.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// The parts of a converted picture the tests look at. Coordinates are the
// metafile's (the window's pixels); the picture shows [origin, origin + size).
struct Svg {
  bool read = false;
  QPointF origin;
  QSizeF size;
  struct Path {
    QString stroke, fill;
    QRectF box;
    double width;
  };
  struct Text {
    QString content, transform, fill;
    QPointF at;
  };
  std::vector<Path> paths;
  std::vector<Text> texts;

  const Path* pathWith(const QString& stroke, const QString& fill) const {
    for (const Path& p : paths)
      if ((stroke.isEmpty() || p.stroke == stroke) && (fill.isEmpty() || p.fill == fill)) return &p;
    return nullptr;
  }
};

QRectF boxOfPoints(const QString& d) {
  static const QRegularExpression number(R"(-?\d+(\.\d+)?)");
  std::vector<double> v;
  for (auto m = number.globalMatch(d); m.hasNext();) v.push_back(m.next().captured().toDouble());
  QRectF box;
  for (size_t i = 0; i + 1 < v.size(); i += 2) box |= QRectF(v[i], v[i + 1], 0.001, 0.001);
  return box;
}

Svg convert(const QString& emf) {
  Svg svg;
  const QString out = emf + ".svg";
  QProcess run;
  run.start("emf2svg-conv", {"-i", emf, "-o", out});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return svg;
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return svg;
  QXmlStreamReader xml(&f);
  static const QRegularExpression translate(R"(translate\((-?[\d.]+),\s*(-?[\d.]+)\))");
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (!xml.isStartElement()) {
      xml.readNext();
      continue;
    }
    const auto a = xml.attributes();
    const QStringView name = xml.name();
    if (name == u"svg") {
      svg.size = QSizeF(a.value("width").toDouble(), a.value("height").toDouble());
      svg.read = true;
    } else if (name == u"g" && svg.origin.isNull()) {
      const auto m = translate.match(a.value("transform").toString());
      if (m.hasMatch()) svg.origin = QPointF(-m.captured(1).toDouble(), -m.captured(2).toDouble());
    } else if (name == u"path") {
      svg.paths.push_back({a.value("stroke").toString(), a.value("fill").toString(),
                           boxOfPoints(a.value("d").toString()),
                           a.value("stroke-width").toDouble()});
    } else if (name == u"text") {
      Svg::Text t{{},
                  a.value("transform").toString(),
                  a.value("fill").toString(),
                  QPointF(a.value("x").toDouble(), a.value("y").toDouble())};
      t.content = xml.readElementText();
      svg.texts.push_back(t);
      continue;
    }
    xml.readNext();
  }
  return svg;
}

// The box round the pixels of one colour in the window's picture.
QRect pixelsOf(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}
QRect inkOf(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  return box;
}

// The converted picture as Qt's SVG renderer draws it, with `margin` pixels
// round its canvas: what the canvas cuts off shows in the margin.
QImage renderedWithMargin(const QString& svg, int margin) {
  QSvgRenderer renderer(svg);
  const QSize size = renderer.defaultSize();
  QImage image(size + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
  image.fill(Qt::white);
  renderer.setViewBox(
      QRectF(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin));
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The box round the pixels in which one channel (0 red, 1 green, 2 blue)
// clearly leads: the ink of one pure colour, however smoothed.
QRect inkLedBy(const QImage& image, int channel) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const int v[] = {qRed(c), qGreen(c), qBlue(c)};
      if (v[channel] - std::max(v[(channel + 1) % 3], v[(channel + 2) % 3]) > 60)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

// The room a text's cell leaves round its letters, on each side, for the
// text written in a face at a cell height in pixels and turned by an angle:
// the face's own metrics and glyph outlines, at the pixel size whose cell
// comes closest to that height, as the window's fonts are chosen.
QMarginsF cellRoom(const QString& face, int cellHeight, const QString& text, double degrees) {
  QImage device(1, 1, QImage::Format_RGB32);
  QFont font(face);
  font.setStyleStrategy(QFont::NoAntialias);
  int best = 1, bestError = INT32_MAX;
  for (int px = 1; px <= 2 * cellHeight; ++px) {
    font.setPixelSize(px);
    const QFontMetrics fm(font, &device);
    const int error = std::abs(fm.ascent() + fm.descent() - cellHeight);
    if (error < bestError) {
      best = px;
      bestError = error;
    }
  }
  font.setPixelSize(best);
  const QFontMetricsF fm(font, &device);
  QPainterPath letters;
  letters.addText(0, 0, font, text);
  const QTransform turn = QTransform().rotate(-degrees);
  const QRectF ink = turn.map(letters).boundingRect();
  const QRectF cell =
      turn.mapRect(QRectF(0, -fm.ascent(), fm.horizontalAdvance(text), fm.ascent() + fm.descent()));
  return {ink.left() - cell.left(), ink.top() - cell.top(), cell.right() - ink.right(),
          cell.bottom() - ink.bottom()};
}

void expectAbout(const QRectF& svg, const QRect& image, double tolerance) {
  EXPECT_NEAR(svg.left(), image.left(), tolerance);
  EXPECT_NEAR(svg.top(), image.top(), tolerance);
  EXPECT_NEAR(svg.right(), image.right() + 1, tolerance + 1);
  EXPECT_NEAR(svg.bottom(), image.bottom() + 1, tolerance + 1);
}

class MetafileTest : public ShellTest {
 protected:
  // A red line, a hatched green square, a purple text at 30 degrees and a
  // blue circle, in window 1.
  TMyWindow* draw() {
    PLOTS(1, "Exported", 8, 0, 0, 0.5f, 0.5f);
    COLOR(255, 0, 0);
    LINEFROMTO(1, 1, 8, 0);
    PALETTE(20, 0, 128, 0);
    SETFILLPAT(3, 20, -1);
    const float x[] = {1, 4, 4, 1}, y[] = {2, 2, 5, 5};
    FILL(x, y, 4);
    COLOR(0, 0, 255);
    ANCIRCLE(7, 4, 0, 1.5f, 0, float(2 * std::numbers::pi), 0);
    COLOR(128, 0, 128);
    SYMBOL(2, 7, 0.6f, "Angle", 30, 5);
    WENDPLOT(1);
    TMyWindow* w = plotWindow(1);
    w->repaintDrawing();
    return w;
  }
  QString file(const char* name) { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(MetafileTest, TheMetafileShowsTheDrawingWhereTheWindowShowsIt) {
  TMyWindow* w = draw();
  const QImage shown = w->image().copy();
  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("picture.emf"), &reason)) << reason.toStdString();
  const Svg svg = convert(file("picture.emf"));
  ASSERT_TRUE(svg.read) << "emf2svg-conv could not read the file";

  const Svg::Path* line = svg.pathWith("#FF0000", "");
  ASSERT_NE(line, nullptr);
  expectAbout(line->box, pixelsOf(shown, qRgb(255, 0, 0)), 1);
  const Svg::Path* fill = svg.pathWith("", "#008000");
  ASSERT_NE(fill, nullptr);
  expectAbout(fill->box, pixelsOf(shown, qRgb(0, 128, 0)), 2);
  const Svg::Path* circle = svg.pathWith("#0000FF", "");
  ASSERT_NE(circle, nullptr);
  expectAbout(circle->box, pixelsOf(shown, qRgb(0, 0, 255)), 2);

  ASSERT_EQ(svg.texts.size(), 1u);
  const Svg::Text& text = svg.texts.front();
  EXPECT_EQ(text.content, "Angle");
  EXPECT_EQ(text.fill, "#800080");
  EXPECT_TRUE(text.transform.contains("rotate(-30")) << text.transform.toStdString();
  // The text stands on its reference point: the middle of its bottom edge,
  // inside what the window shows of it.
  const QRect letters = pixelsOf(shown, qRgb(128, 0, 128));
  ASSERT_FALSE(letters.isEmpty());
  EXPECT_TRUE(QRectF(letters).adjusted(-3, -3, 3, 3).contains(text.at))
      << text.at.x() << "," << text.at.y();

  // The picture is the drawing's extent in the window: all its ink, and no
  // more room round it than the text's cell leaves round its letters in
  // this face (and a pixel or two of rounding and room).
  const QRectF picture(svg.origin, svg.size);
  const QRect ink = inkOf(shown);
  EXPECT_TRUE(picture.adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
  const WindowRecord* r = w->record();
  const QMarginsF room =
      cellRoom(QString::fromUtf8(r->fontFace), int(0.6f * r->pixelsPerCm * r->scale), "Angle", 30);
  auto allowed = [](double textRoom) { return std::max(textRoom, 0.0) + 3; };
  EXPECT_LT(ink.left() - picture.left(), allowed(room.left()));
  EXPECT_LT(ink.top() - picture.top(), allowed(room.top()));
  EXPECT_LT(picture.right() - (ink.right() + 1), allowed(room.right()));
  EXPECT_LT(picture.bottom() - (ink.bottom() + 1), allowed(room.bottom()));
}

// Titles at the drawing's edges, as Sondel draws them: letters that reach
// below the baseline at the bottom, a label past the right end, a title
// turned upright at the left; and a pen two pixels wide.
TEST_F(MetafileTest, AReaderShowsEveryTextWholeWhereTheWindowShowsIt) {
  PLOTS(1, "Titles", 8, 0, 0, 0.5f, 0.5f);
  STYLE(2, 1, 0);
  RECTANGLE1(2, 2, 9, 5);
  STYLE(1, 1, 0);
  COLOR(255, 0, 0);
  SYMBOL(4, 1, 0.6f, "PERIOD (SEC)", 0, 12);
  COLOR(0, 0, 255);
  SYMBOL(10.8f, 1.6f, 0.35f, "3", 0, 1);
  COLOR(0, 160, 0);
  SYMBOL(1.5f, 3, 0.7f, "DEPTH (M)", 90, 9);
  WENDPLOT(1);
  TMyWindow* w = plotWindow(1);
  w->repaintDrawing();
  const QImage shown = w->image().copy();
  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("titles.emf"), &reason)) << reason.toStdString();
  const Svg svg = convert(file("titles.emf"));
  ASSERT_TRUE(svg.read) << "emf2svg-conv could not read the file";

  const int margin = 20;
  const QImage drawn = renderedWithMargin(file("titles.emf.svg"), margin);
  const QRect canvas(QPoint(margin, margin), svg.size.toSize());
  // Nothing the reader draws falls outside the picture (a pixel of
  // smoothing aside), so nothing is cut.
  QRect outside;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (!canvas.adjusted(-1, -1, 1, 1).contains(x, y) && qGray(drawn.pixel(x, y)) < 200)
        outside |= QRect(x, y, 1, 1);
  EXPECT_TRUE(outside.isEmpty()) << "ink outside the picture at " << outside.x() - margin << ","
                                 << outside.y() - margin << " " << outside.width() << "x"
                                 << outside.height() << " of " << canvas.width() << "x"
                                 << canvas.height();
  // Each text stands where the window shows it, as big. This reader moves
  // a turned text along its baseline (by most of its height, whatever the
  // file says), so the upright title is checked across its baseline only.
  const QPoint toWindow = svg.origin.toPoint() - QPoint(margin, margin);
  for (int channel : {0, 1, 2}) {
    SCOPED_TRACE(channel);
    const QRect window = inkLedBy(shown, channel);
    const QRect reader = inkLedBy(drawn, channel).translated(toWindow);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_NEAR(reader.left(), window.left(), 2);
    EXPECT_NEAR(reader.right(), window.right(), 2);
    EXPECT_NEAR(reader.height(), window.height(), 3);
    if (channel == 1) continue;
    EXPECT_NEAR(reader.top(), window.top(), 2);
    EXPECT_NEAR(reader.bottom(), window.bottom(), 2);
  }
  // The frame keeps its two pixels.
  const Svg::Path* frame = svg.pathWith("#000000", "");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->width, 2);
}

TEST_F(MetafileTest, AZoomedWindowGivesOnlyWhatItShows) {
  TMyWindow* w = draw();
  WindowRecord* r = w->record();
  // Zoomed in on the left end of the line: the circle is out of sight.
  r->userScale = 4;
  w->recomputeScale();
  w->repaintDrawing();
  const QImage shown = w->image().copy();
  const QRect circleShown = pixelsOf(shown, qRgb(0, 0, 255));
  ASSERT_TRUE(circleShown.isEmpty()) << "the view should not reach the circle";
  const float viewScale = r->scale, shiftX = r->shiftX, shiftY = r->shiftY;
  ZelkSurface* live = r->dc;
  const ZelkObject pen = r->pen, clip = r->clipRegion;

  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("zoomed.emf"), &reason)) << reason.toStdString();
  const Svg svg = convert(file("zoomed.emf"));
  ASSERT_TRUE(svg.read);
  const QRectF picture(svg.origin, svg.size);
  const QRect ink = inkOf(shown);
  EXPECT_NEAR(picture.left(), ink.left(), 2);
  EXPECT_NEAR(picture.top(), ink.top(), 2);
  EXPECT_NEAR(picture.right(), ink.right() + 1, 3);
  EXPECT_NEAR(picture.bottom(), ink.bottom() + 1, 3);
  EXPECT_LE(picture.right(), w->view()->width() * w->view()->devicePixelRatioF() + 1);
  const Svg::Path* line = svg.pathWith("#FF0000", "");
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->box.left(), pixelsOf(shown, qRgb(255, 0, 0)).left(), 1);
  // A reader that ignores the clip still leaves the circle outside the picture.
  if (const Svg::Path* circle = svg.pathWith("#0000FF", "")) {
    EXPECT_FALSE(circle->box.intersects(picture));
  }
  // The view is as it was.
  EXPECT_EQ(field(r->scale), viewScale);
  EXPECT_EQ(field(r->shiftX), shiftX);
  EXPECT_EQ(field(r->shiftY), shiftY);
  EXPECT_EQ(field(r->dc), live);
  EXPECT_EQ(field(r->pen), pen);
  EXPECT_EQ(field(r->clipRegion), clip);
  EXPECT_EQ(GetG(), r);
}

TEST_F(MetafileTest, TheCommandAsksInASaveDialogAndReplacesAnOldFileOnlyWhenTold) {
  TMyWindow* w = draw();
  frame()->routeCommand(kCmdPositionWindow);
  positionWindowBeforeReplay("Other");
  const QString picture = file("picture");  // typed without an extension
  const QString written = picture + ".emf";
  auto content = [](const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The user names the file; replace is the answer to a question about an
  // existing file (none: no question may show). A No leaves the dialog
  // open, and the user cancels it.
  enum class Asked { kNothing, kYes, kNo };
  auto exportAs = [&](const QString& name, Asked asked) {
    QString question;
    QStringList unexpected;
    answerModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "metafileDialog");
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_NE(dialog->windowTitle(), "Open");
      EXPECT_EQ(dialog->nameFilters(),
                QStringList({"Metafiles (*.emf)", "SVG (*.svg)", "PDF (*.pdf)", "PNG (*.png)"}));
      EXPECT_EQ(dialog->defaultSuffix(), "emf");
      if (asked == Asked::kNothing) {
        noModalExpected(
            [&](QWidget* other) {
              unexpected << other->objectName();
              other->close();
            },
            1500);
      } else {
        answerModal([&](QWidget* box) {
          auto* message = qobject_cast<QMessageBox*>(box);
          ASSERT_NE(message, nullptr);
          question = message->text();
          message->button(asked == Asked::kYes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
      }
      chooseFile(dialog, name);
      if (dialog->isVisible()) dialog->reject();
    });
    chooseMenuItem(frame()->action(kCmdMetaFile));
    QTest::qWait(asked == Asked::kNothing ? 1600 : 0);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(",").toStdString();
    if (asked != Asked::kNothing) {
      EXPECT_TRUE(question.contains("picture.emf")) << question.toStdString();
      EXPECT_TRUE(question.contains("replace")) << question.toStdString();
    }
  };
  exportAs(picture, Asked::kNothing);
  const QByteArray first = content(written);
  ASSERT_FALSE(first.isEmpty());
  QWidget* position = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "positionWindow") position = top;
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->windowTitle(), "Exported");

  // Again, zoomed, to the same name: kept after No, replaced after Yes.
  w->record()->userScale = 2;
  w->recomputeScale();
  w->repaintDrawing();
  exportAs(written, Asked::kNo);
  EXPECT_EQ(content(written), first);
  exportAs(picture, Asked::kYes);
  const QByteArray second = content(written);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.left(4), QByteArray("\x01\0\0\0", 4));
}

// The file type the user picks gives a name typed without an extension.
TEST_F(MetafileTest, TheChosenTypeGivesTheExtension) {
  draw();
  const QString picture = file("picture");
  struct Case {
    int type;  // in the dialog's list of file types
    const char* extension;
  } cases[] = {{1, "svg"}, {2, "pdf"}, {0, "emf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    answerModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      // Chosen with the keys, as a user moves through the list.
      while (types->currentIndex() < c.type) QTest::keyClick(types, Qt::Key_Down);
      while (types->currentIndex() > c.type) QTest::keyClick(types, Qt::Key_Up);
      EXPECT_EQ(dialog->defaultSuffix(), c.extension);
      chooseFile(dialog, picture);
    });
    chooseMenuItem(frame()->action(kCmdMetaFile));
    EXPECT_TRUE(QFile::exists(picture + '.' + c.extension));
  }
}

TEST_F(MetafileTest, AFileThatCannotBeWrittenIsToldAndChangesNothing) {
  TMyWindow* w = draw();
  WindowRecord* r = w->record();
  WindowRecord before;
  std::memcpy(&before, r, sizeof before);
  QFile blocker(file("plain"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Folders that exist, deep enough for a name past 511 bytes: refused, not cut.
  const QString deep = dir.filePath(QString(200, 'a') + '/' + QString(200, 'b'));
  ASSERT_TRUE(QDir().mkpath(deep));
  struct Case {
    const char* name;
    QString path;
    const char* says;
  } cases[] = {{"in a missing folder", file("missing/picture.emf"), "could not be written"},
               {"under a file", file("plain/picture.emf"), "could not be written"},
               {"an SVG under a file", file("plain/picture.svg"), "could not be written"},
               {"a name too long", deep + "/" + QString(100, 'c') + ".emf", "longer than 511"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    answerModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      chooseFile(dialog, c.path);
      answerModal([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->objectName(), "metafileFailed");
        text = message->text();
        message->button(QMessageBox::Ok)->click();
      });
    });
    chooseMenuItem(frame()->action(kCmdMetaFile));
    EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_FALSE(QFile::exists(c.path));
    EXPECT_EQ(field(r->dc), field(before.dc));
    EXPECT_EQ(field(r->scale), field(before.scale));
    EXPECT_EQ(field(r->shiftX), field(before.shiftX));
    EXPECT_EQ(field(r->clientWidth), field(before.clientWidth));
    EXPECT_EQ(GetG(), r);
  }
}

// A damaged recording is exported as far as it can be trusted (what the
// window shows), and the user is told the file is incomplete.
TEST_F(MetafileTest, ADamagedRecordingIsWrittenAsFarAsItGoesAndToldIncomplete) {
  TMyWindow* w = draw();
  damageRecording(w);
  const QString path = file("damaged.svg");
  QString name, text;
  answerModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, path);
    answerModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      name = message->objectName();
      text = message->text();
      message->button(QMessageBox::Ok)->click();
    });
  });
  chooseMenuItem(frame()->action(kCmdMetaFile));
  EXPECT_EQ(name, "metafileIncomplete");
  EXPECT_TRUE(text.contains(path)) << text.toStdString();
  EXPECT_TRUE(text.contains("incomplete")) << text.toStdString();
  QFile svg(path);
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("Angle"));  // the drawing before the damage
}

TEST_F(MetafileTest, NothingIsWrittenWhileAPrintGoesOnOrWithoutALink) {
  TMyWindow* w = draw();
  ShellState& s = shellState();
  QString reason;
  s.printing = true;
  EXPECT_TRUE(writeMetafile(w, file("printing.emf"), &reason));
  s.printing = false;
  s.linked = false;
  EXPECT_TRUE(writeMetafile(w, file("unlinked.emf"), &reason));
  s.linked = true;
  EXPECT_FALSE(QFile::exists(file("printing.emf")));
  EXPECT_FALSE(QFile::exists(file("unlinked.emf")));
  EXPECT_TRUE(reason.isEmpty());
}

TEST_F(MetafileTest, SvgAndPdfAreWrittenByTheirExtension) {
  TMyWindow* w = draw();
  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("picture.svg"), &reason)) << reason.toStdString();
  QFile svg(file("picture.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray svgText = svg.readAll();
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("Angle"));

  ASSERT_TRUE(writeMetafile(w, file("picture.pdf"), &reason)) << reason.toStdString();
  QFile pdf(file("picture.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray pdfText = pdf.readAll();
  EXPECT_TRUE(pdfText.startsWith("%PDF"));
  // One page the size of the window's client area.
  static const QRegularExpression media(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))");
  const auto m = media.match(QString::fromLatin1(pdfText));
  ASSERT_TRUE(m.hasMatch());
  const QSize client = deviceSize(w->view());
  const double dpi = std::lround(w->record()->screenPixelsPerCm * 2.54);
  EXPECT_NEAR(m.captured(1).toDouble(), client.width() * 72 / dpi, 1);
  EXPECT_NEAR(m.captured(2).toDouble(), client.height() * 72 / dpi, 1);
}

// A PNG export is the window's picture as it shows it, pixel for pixel.
TEST_F(MetafileTest, APngIsTheWindowsPicture) {
  TMyWindow* w = draw();
  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("picture.png"), &reason)) << reason.toStdString();
  const QImage png = QImage(file("picture.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(png, w->image().convertToFormat(QImage::Format_RGB32));
}

// The curve and the dashed line exported as SVG and PDF: lines, a path
// each, not a cloud of pixels.
TEST_F(MetafileTest, SvgAndPdfHoldLinesNotPixels) {
  drawCurveAndDash();
  WENDPLOT(1);
  TMyWindow* w = plotWindow(1);
  w->repaintDrawing();

  QString reason;
  ASSERT_TRUE(writeMetafile(w, file("curve.svg"), &reason)) << reason.toStdString();
  QFile svg(file("curve.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray svgText = svg.readAll();
  EXPECT_EQ(svgText.count("<rect"), 0);
  EXPECT_GE(svgText.count("<path"), 2);
  EXPECT_LE(svgText.count("<path"), 6);
  EXPECT_TRUE(svgText.contains("stroke-dasharray")) << "the dashed line";
  EXPECT_LT(svgText.size(), 100000);

  ASSERT_TRUE(writeMetafile(w, file("curve.pdf"), &reason)) << reason.toStdString();
  const QByteArray content = pdfContent(file("curve.pdf"));
  EXPECT_GE(operatorCount(content, "l"), kCurveSegments);
  EXPECT_LE(operatorCount(content, "re"), 4);
  EXPECT_LE(operatorCount(content, "S"), 6);
}

}  // namespace
}  // namespace zelk::menu::test
