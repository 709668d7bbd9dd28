// PNG files of a drawing, written for speed: a drawing has few colours and
// long runs of one, so it is written with a palette when it has at most 256
// colours (one byte a pixel, rows unfiltered), else as 8-bit RGB with each
// row's difference to the one above, and deflated with zlib's run-length
// strategy at its fastest level. Readers take either as they take any PNG.
#pragma once

#include <QIODevice>
#include <QImage>

namespace zelk::surface {

// Writes image (32-bit RGB) as a PNG of dpi pixels per inch; false when a
// write failed.
bool writePng(const QImage& image, int dpi, QIODevice& out);

}  // namespace zelk::surface
