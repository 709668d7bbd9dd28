// Reads back what the Unicode example wrote as each kind of file, with
// readers of their own: the SVG's text runs, the PDF's text layer
// (pdftotext), the metafile's texts as emf2svg-conv reads them, and the PNG's
// two panels, exact (the few colours drawn, nothing between them) and smooth
// (edges shaded). Arguments: the folder and the files' base name; the status
// is the number of faults found.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

int faults = 0;

void expect(bool ok, const QString& what) {
  if (ok) return;
  std::fprintf(stderr, "unicode example: %s\n", qPrintable(what));
  ++faults;
}

// Every text of an SVG file, its runs joined: a writer may split a text
// where another face has the glyphs.
QString svgText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&f);
  QString all;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      all += xml.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return all;
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    expect(false, program + " failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

int colours(const QImage& image, QRect box) {
  QSet<QRgb> seen;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFF);
  return int(seen.size());
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: unicode_example_check FOLDER NAME\n");
    return 2;
  }
  const QString base = QString::fromLocal8Bit(argv[1]) + '/' + QString::fromLocal8Bit(argv[2]);
  const QString texts[] = {QString::fromUtf8("ρa (Ω·m)"), QString::fromUtf8("φ (°)"),
                           QString::fromUtf8("été (Latin-1)")};

  const QString svg = svgText(base + ".svg");
  const QString pdf = run("pdftotext", {base + ".pdf", "-"});
  run("emf2svg-conv", {"-i", base + ".emf", "-o", base + "-emf.svg"});
  const QString emf = svgText(base + "-emf.svg");
  for (const QString& t : texts) {
    // Both panels write each text.
    expect(svg.count(t) == 2, "the SVG does not hold " + t + " twice: " + svg.left(200));
    expect(pdf.count(t) == 2, "the PDF's text does not hold " + t + " twice: " + pdf.left(200));
    expect(emf.count(t) == 2, "the metafile does not hold " + t + " twice: " + emf.left(200));
  }

  const QImage png(base + ".png");
  expect(!png.isNull(), "the PNG does not decode");
  if (!png.isNull()) {
    // The panels are the page's halves.
    const QRect left(0, 0, png.width() / 2, png.height());
    const QRect right(png.width() / 2, 0, png.width() - png.width() / 2, png.height());
    const int exact = colours(png, left), smooth = colours(png, right);
    expect(exact <= 8, QString("the exact panel has %1 colours").arg(exact));
    expect(smooth >= 50, QString("the smooth panel has only %1 colours").arg(smooth));
  }
  return faults;
}
