// Reads back the files the picture example wrote, with readers of their own:
// the PNG decoded at the resolution asked, the PDF's content streams with
// lines as path operators and no image, the SVG's paths and texts. The
// folder is the argument; the status is the number of faults found.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "pdf_content.h"

namespace {

int faults = 0;

void expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "picture example: %s\n", what);
  ++faults;
}

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_example_check FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + '/';
  using zelk::menu::test::operatorCount;

  const QImage png(folder + "damped.png");
  expect(!png.isNull(), "damped.png does not decode");
  expect(std::abs(png.dotsPerMeterX() * 0.0254 - 150) < 1, "damped.png is not at 150 dpi");
  // The page is about 13 x 7 cm: at 150 dpi some 770 x 410 pixels.
  expect(png.width() > 700 && png.width() < 900, "damped.png is not 13 cm wide");
  int ink = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) ink += (png.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  expect(ink > 5000, "damped.png is almost empty");

  const QByteArray pdf = contentOf(folder + "damped.pdf");
  expect(pdf.startsWith("%PDF"), "damped.pdf is no PDF");
  expect(!pdf.contains("/Subtype /Image"), "damped.pdf holds an image");
  const QByteArray drawn = zelk::menu::test::pdfContent(folder + "damped.pdf");
  expect(operatorCount(drawn, "l") >= 240, "damped.pdf's curve is not drawn in lines");
  expect(operatorCount(drawn, "Do") == 0, "damped.pdf draws a picture in");

  const QByteArray svg = contentOf(folder + "damped.svg");
  expect(svg.count("<path") >= 1, "damped.svg holds no path");
  expect(svg.contains("<text") && svg.contains("A damped oscillation"),
         "damped.svg holds no title text");
  expect(!svg.contains("<image"), "damped.svg holds an image");
  return faults;
}
