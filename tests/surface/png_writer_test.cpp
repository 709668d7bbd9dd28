// The PNG writer read back by Qt's own PNG reader: every pixel, for images
// on both sides of the palette's 256 colours, and the resolution.
#include "surface/qt/png_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace zelk::surface {
namespace {

// An image of `colours` distinct colours laid out in runs and single pixels.
QImage withColours(int width, int height, int colours) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int k = (x / (1 + y % 3) + y * 7) % colours;
      image.setPixel(x, y, qRgb(k % 251, (k * 37) % 256, k / 2));
    }
  return image;
}

TEST(PngWriterTest, QtReadsBackEveryPixel) {
  struct Case {
    const char* name;
    QImage image;
    bool paletted;
  } cases[] = {
      {"one pixel", withColours(1, 1, 1), true},
      {"two colours", withColours(300, 40, 2), true},
      {"all a palette holds", withColours(600, 30, 256), true},
      {"one colour more", withColours(600, 30, 257), false},
      {"a row wider than a chunk", withColours(70000, 2, 1000), false},
      {"a white page", QImage(), true},
  };
  cases[5].image = QImage(640, 480, QImage::Format_RGB32);
  cases[5].image.fill(Qt::white);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePng(c.image, 150, buffer));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "PNG"));
    EXPECT_EQ(back.format() == QImage::Format_Indexed8, c.paletted);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), c.image);
    EXPECT_EQ(back.dotsPerMeterX(), 5906);  // 150 per inch
    EXPECT_EQ(back.dotsPerMeterY(), 5906);
  }
}

TEST(PngWriterTest, AFailedWriteIsTold) {
  QBuffer closed;  // never opened: every write fails
  EXPECT_FALSE(writePng(withColours(10, 10, 3), 96, closed));
}

}  // namespace
}  // namespace zelk::surface
