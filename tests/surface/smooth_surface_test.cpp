// Client text bytes as the surfaces decode them, and the painter surface's
// smooth drawing: shaded edges on an image within the clip, texts measured
// as drawn, far-away points, and vector devices left as they are.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <climits>
#include <functional>

#include "protocol/client_string.h"
#include "surface/qt/emf_surface.h"
#include "surface/qt/font_book.h"
#include "surface/qt/painter_surface.h"
#include "surface/qt/qt_shapes.h"

namespace zelk::surface {
namespace {

// Both decoders get the same bytes and must give the same text. A sequence that is well formed bit
// by bit still counts as no UTF-8 if it is overlong, encodes a surrogate or goes past U+10FFFF,
// and then each of its bytes becomes one Latin-1 character: the two bytes of the overlong slash
// give two characters, not "/".
TEST(ClientString, ValidUtf8IsUtf8AndAnythingElseLatin1) {
  struct Case {
    const char* name;
    // A std::string carries its length, so the case with a zero byte keeps all 3 bytes. Some
    // literals are split because a hex escape takes in every hex digit after it: "\x81a" would be
    // read as one escape.
    std::string bytes;
    QString text;
  } cases[] = {
      {"empty", "", QString()},
      {"plain ASCII", "Depth (m)", "Depth (m)"},
      {"Greek and symbols",
       "\xcf\x81"
       "a (\xce\xa9\xc2\xb7m)",
       QString::fromUtf8("ρa (Ω·m)")},
      {"degree sign", "\xcf\x86 (\xc2\xb0)", QString::fromUtf8("φ (°)")},
      {"four bytes", "\xf0\x9d\x9b\x80", QString::fromUtf8("𝛀")},
      {"Latin-1 bytes", "\xe9t\xe9", QString::fromUtf8("été")},
      {"Latin-1 degree", "20\xb0", QString::fromUtf8("20°")},
      // One byte that is no UTF-8 makes the whole text Latin-1.
      {"UTF-8 then a Latin-1 byte", "\xcf\x81 \xe9", QString::fromLatin1("\xcf\x81 \xe9")},
      {"cut short at the end", "a\xce", QString::fromLatin1("a\xce")},
      {"a lone continuation byte",
       "\x81"
       "a",
       QString::fromLatin1("\x81"
                           "a")},
      {"overlong slash", "\xc0\xaf", QString::fromLatin1("\xc0\xaf")},
      {"encoded surrogate", "\xed\xa0\x80", QString::fromLatin1("\xed\xa0\x80")},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", QString::fromLatin1("\xf4\x90\x80\x80")},
      {"a zero byte inside", std::string("a\0b", 3), QString::fromLatin1("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clientString(c.bytes.data(), qsizetype(c.bytes.size())), c.text) << c.name;
    EXPECT_EQ(decodeText(c.bytes.data(), int32_t(c.bytes.size())), c.text) << c.name;
  }
  // Without a length the text runs to its terminating zero, and a null pointer gives an empty
  // text. QString's == holds null and empty equal, so this does not tell the two apart.
  EXPECT_EQ(clientString(nullptr), QString());
  EXPECT_EQ(clientString("\xe9t\xe9"), QString::fromUtf8("été"));
}

// The white image is shared by the helpers and the surfaces each test sets up on it; a test that
// draws more than once has to fill it white again itself.
class SmoothSurfaceTest : public ::testing::Test {
 protected:
  SmoothSurfaceTest() : image_(200, 120, QImage::Format_RGB32) { image_.fill(Qt::white); }
  QImage image_;
};

// Pixels that are neither white nor the colour drawn.
int shaded(const QImage& image, QRgb ink) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Format_RGB32 keeps 0xFF in the top byte, so it is masked off before comparing with plain
      // colour values.
      const QRgb c = image.pixel(x, y) & 0xFFFFFF;
      if (c != 0xFFFFFF && c != (ink & 0xFFFFFF)) ++n;
    }
  return n;
}

// Stops at the first pixel outside `keep` that is not white. An empty QRect contains no point, so
// passing QRect() asks whether the whole image is blank.
bool blankOutside(const QImage& image, const QRect& keep) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!keep.contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}

// Each primitive, exact and smooth: smooth shades its edges, exact never
// does, and neither paints outside the clip.
TEST_F(SmoothSurfaceTest, EveryPrimitiveIsShadedWhenSmoothAndKeptInsideTheClip) {
  const Point fan[] = {{5, 5}, {190, 40}, {20, 110}};
  // The lines and edges are slanted on purpose: a level or upright one can fill whole pixels and
  // show no shade even when smooth. Each figure selects the tools it needs, as it gets a new
  // surface every time.
  const std::function<void(PainterSurface&)> figures[] = {
      [](PainterSurface& s) {
        s.select(createPen(kPenSolid, 1, 0x000000));
        s.moveTo({3, 2});
        s.lineTo({197, 77});
        s.lineTo({10, 117});
      },
      [](PainterSurface& s) {
        s.select(createPen(kPenDash, 1, 0x000000));
        s.moveTo({3, 2});
        s.lineTo({197, 77});
      },
      [](PainterSurface& s) {
        s.select(createPen(kPenSolid, 5, 0x000000));
        s.moveTo({3, 2});
        s.lineTo({197, 77});
      },
      [&fan](PainterSurface& s) {
        // Without a pen the shades counted can come only from the edges of the fill.
        s.select(createPen(kPenNone, 0, 0));
        s.select(createSolidBrush(0x000000));
        s.polygon(fan, 3);
      },
      [&fan](PainterSurface& s) {
        s.fillRegion(createPolygonRegion(fan, 3, kWinding), createSolidBrush(0x000000));
      },
      [](PainterSurface& s) {
        s.select(createFont(30, 0, 0, 400, "Sans"));
        s.setBkMode(kTransparent);
        // The length counts bytes, not characters: five for "Zelk " and two for the omega make 7.
        s.textOut({10, 60}, "Zelk \xce\xa9", 7);
      },
  };
  const QRect clip(40, 20, 100, 60);
  int i = 0;
  for (const auto& draw : figures) {
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << "figure " << i << (smooth ? " smooth" : " exact"));
      image_.fill(Qt::white);
      {
        // The surface ends with this block, so its drawing is finished before the pixels are read.
        PainterSurface s(&image_);
        s.setSmooth(smooth);
        draw(s);
      }
      EXPECT_EQ(shaded(image_, qRgb(0, 0, 0)) > 0, smooth);
      image_.fill(Qt::white);
      {
        PainterSurface s(&image_);
        s.setSmooth(smooth);
        // QRect's right() and bottom() are the last pixels inside, here 139 and 79, while the
        // region takes the edges just past them, 140 and 80. No figure selects a region of its
        // own, so the clip holds for the whole drawing.
        s.select(createRectRegion(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1));
        draw(s);
      }
      EXPECT_TRUE(blankOutside(image_, clip));
      // A figure that drew nothing would pass the check above, so something must have been painted
      // too.
      EXPECT_FALSE(blankOutside(image_, QRect())) << "nothing drawn inside the clip";
    }
    ++i;
  }
}

// A smooth text is measured in the face it is drawn in: the smoothed one.
TEST_F(SmoothSurfaceTest, TextsAreMeasuredInTheFaceTheyAreDrawnIn) {
  PainterSurface s(&image_);
  const std::string texts[] = {"Depth 123",
                               "\xcf\x81"
                               "a (\xce\xa9\xc2\xb7m)",
                               "\xe9t\xe9"};
  const Handle font = createFont(13, 0, 0, 400, "Courier");
  s.select(font);
  for (bool smooth : {false, true}) {
    // The same surface is switched over with its font still selected, so the measure has to follow
    // the mode and not a face kept from before.
    s.setSmooth(smooth);
    FontBook book(&image_);
    const QFontMetrics fm(book.fontFor(lookup(font)->font, smooth).font, &image_);
    for (const std::string& t : texts) {
      const int32_t n = int32_t(t.size());
      // The extent takes a byte count, the expected advance the decoded text: the second text is
      // 11 bytes but 8 characters.
      EXPECT_EQ(s.textExtent(t.data(), n).cx, fm.horizontalAdvance(decodeText(t.data(), n)))
          << t << (smooth ? " smooth" : " exact");
    }
  }
}

// A book finds the calibration another book of its thread made just as it
// would make it itself, among those of neighbouring descriptions: the smooth
// face apart from the exact one.
TEST_F(SmoothSurfaceTest, BooksShareTheirCalibrations) {
  const FontSpec fonts[] = {
      {13, 0, 0, 400, "Courier"}, {22, 0, 0, 700, "Sans"}, {15, 9, 0, 400, "Times New Roman"}};
  // Style strategy and hinting are compared by themselves, so a difference in either fails
  // whatever QFont's own == takes into account.
  auto same = [](const CalibratedFont& a, const CalibratedFont& b) {
    return a.font == b.font && a.font.styleStrategy() == b.font.styleStrategy() &&
           a.font.hintingPreference() == b.font.hintingPreference() && a.ascent == b.ascent &&
           a.descent == b.descent && a.exactAscent == b.exactAscent && a.plain == b.plain &&
           a.asciiAdvance == b.asciiAdvance;
  };
  for (const FontSpec& font : fonts)
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << font.face << " " << font.height << " smooth " << smooth);
      FontBook::forgetSharedCalibrations();
      FontBook alone(&image_);
      // Made with nothing shared to find, this is the reference. It is a copy, so it outlasts the
      // forgetting that follows.
      const CalibratedFont own = alone.fontFor(font, smooth);
      FontBook::forgetSharedCalibrations();
      FontBook first(&image_);
      // Each neighbour differs from the font in one field: for the first font, height 16 for 13,
      // weight 700 for 400, width 4 for 0, or face "Sans" for "Courier". A lookup that overlooked
      // that field would hand back the wrong calibration.
      FontSpec taller = font, bolder = font, wider = font, renamed = font;
      taller.height += 3;
      bolder.weight = font.weight == 400 ? 700 : 400;
      wider.width += 4;
      renamed.face = font.face == "Courier" ? "Sans" : "Courier";
      for (const FontSpec& other : {taller, bolder, wider, renamed})
        for (bool face : {false, true}) first.fontFor(other, face);
      // The other mode is asked for first, so a lookup blind to `smooth` would find the wrong
      // face.
      first.fontFor(font, !smooth);
      first.fontFor(font, smooth);
      // A new book has no calibrations of its own yet, so it meets those `first` has left.
      FontBook next(&image_);
      EXPECT_TRUE(same(next.fontFor(font, smooth), own));
    }
  FontBook::forgetSharedCalibrations();
}

// Ends far off the device cost nothing and draw only what reaches it.
TEST_F(SmoothSurfaceTest, FarAwayEndsDrawOnlyWhatReachesTheDevice) {
  PainterSurface s(&image_);
  s.setSmooth(true);
  s.select(createPen(kPenSolid, 1, 0x000000));
  // From INT_MIN to INT_MAX is 4294967295, more than an int holds, so a length worked out in int
  // would overflow.
  s.moveTo({INT_MIN, INT_MIN});
  s.lineTo({INT_MAX, INT_MIN});  // wholly above
  s.moveTo({INT_MIN, 60});
  s.lineTo({INT_MAX, 60});  // across
  // The surface is still alive when the pixels are read, so what it has drawn must be brought to
  // the image first.
  s.flush();
  // Pure black although smooth: a level line one pixel wide has to cover its row fully and not
  // spread as grey over two.
  EXPECT_EQ(image_.pixel(100, 60) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(image_.pixel(100, 10) & 0xFFFFFF, 0xFFFFFFu);
}

// Only a surface that paints pixels takes smooth drawing on (the library
// raises small texts only there).
TEST(SmoothVector, OnlyImagesDrawSmooth) {
  QImage image(10, 10, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(10, 10));
  QTemporaryDir dir;
  // The surfaces are declared after the image, buffer, generator and directory they use, and so
  // are destroyed before them.
  PainterSurface onImage(&image), onSvg(&svg);
  EmfSurface metafile(dir.filePath("a.emf"), DeviceInfo{640, 480, 96, 1 << 24});
  const struct {
    const char* name;
    Surface& surface;
    bool smooth;
  } cases[] = {{"image", onImage, true}, {"svg", onSvg, false}, {"metafile", metafile, false}};
  for (const auto& c : cases) {
    // A vector surface accepts the call but goes on reporting false.
    c.surface.setSmooth(true);
    EXPECT_EQ(c.surface.smooth(), c.smooth) << c.name;
    c.surface.setSmooth(false);
    EXPECT_FALSE(c.surface.smooth()) << c.name;
  }
}

// On a vector device smooth changes nothing: the same file either way.
TEST(SmoothVector, AnSvgIsTheSameSmoothOrNot) {
  QByteArray files[2];
  // The index is the mode: files[0] is drawn exact, files[1] smooth.
  for (int smooth = 0; smooth < 2; ++smooth) {
    QBuffer buffer(&files[smooth]);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(200, 120));
    {
      // The surface ends before the generator and the buffer do, so the SVG is written out in full
      // before the files are compared.
      PainterSurface s(&svg);
      s.setSmooth(smooth == 1);
      s.select(createPen(kPenSolid, 1, 0x0000FF));
      s.moveTo({3, 2});
      s.lineTo({197, 77});
      const Point fan[] = {{5, 5}, {190, 40}, {20, 110}};
      s.fillRegion(createPolygonRegion(fan, 3, kWinding), createSolidBrush(0x00FF00));
      s.select(createFont(20, 0, 0, 400, "Sans"));
      s.textOut({10, 60}, "\xcf\x86 (\xc2\xb0)", 7);
    }
  }
  // Two empty files would be equal as well, so the comparison counts only if something was
  // written.
  EXPECT_FALSE(files[0].isEmpty());
  EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace zelk::surface
