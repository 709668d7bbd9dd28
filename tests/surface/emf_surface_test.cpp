// The metafile surface, read back record by record: the header a reader
// sizes the picture by, the state a reader holds at each drawing operation,
// the clip, and the file put in place only when it is finished.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "emf_file.h"
#include "surface/qt/emf_records.h"
#include "surface/qt/emf_surface.h"
#include "surface/qt/painter_surface.h"

namespace zelk::surface {
namespace {

using test::EmfFile;
using test::EmfRecord;
using test::readEmf;

constexpr DeviceInfo kScreen{1920, 1080, 96, 1 << 24};

class EmfSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { resetObjects(); }
  std::string path(const char* name) { return dir.filePath(name).toStdString(); }
  QTemporaryDir dir;
};

TEST_F(EmfSurfaceTest, TheHeaderSizesThePictureByWhatWasDrawn) {
  {
    EmfSurface s(QString::fromStdString(path("a.emf")), kScreen);
    ASSERT_TRUE(s.isOpen()) << s.error().toStdString();
    s.select(createPen(kPenSolid, 0, rgb(255, 0, 0)));
    s.moveTo({10, 20});
    s.lineTo({200, 20});
    const Point triangle[] = {{50, 100}, {150, 100}, {100, 180}};
    s.polygon(triangle, 3);
    ASSERT_TRUE(s.close()) << s.error().toStdString();
  }
  const EmfFile f = readEmf(path("a.emf"));
  ASSERT_TRUE(f.wellFormed);
  ASSERT_GE(f.records.size(), 2u);
  const EmfRecord& h = f.records.front();
  ASSERT_EQ(h.type, uint32_t(emf::kHeader));
  EXPECT_EQ(h.bytes.size(), 108u);
  EXPECT_EQ(h.u32(40), 0x464D4520u);
  EXPECT_EQ(h.u32(48), f.bytes.size());
  EXPECT_EQ(h.u32(52), f.records.size());
  EXPECT_EQ(f.records.back().type, uint32_t(emf::kEof));
  EXPECT_EQ(f.records.back().u32(16), 20u);
  // Bounds, inclusive, round the line and the triangle; the frame the same in
  // hundredths of a millimetre at the reference's 96 dpi.
  EXPECT_EQ(h.i32(8), 10);
  EXPECT_EQ(h.i32(12), 20);
  EXPECT_EQ(h.i32(16), 200);
  EXPECT_EQ(h.i32(20), 180);
  EXPECT_NEAR(h.i32(24), 10 * 2540 / 96, 1);
  EXPECT_NEAR(h.i32(28), 20 * 2540 / 96, 1);
  EXPECT_NEAR(h.i32(32), 201 * 2540 / 96, 1);
  EXPECT_NEAR(h.i32(36), 181 * 2540 / 96, 1);
  // The screen as reference device.
  EXPECT_EQ(h.i32(72), 1920);
  EXPECT_EQ(h.i32(76), 1080);
  EXPECT_EQ(h.i32(80), 508);
  EXPECT_EQ(h.i32(84), 286);
  // Two objects were made (the pen, the brush): the table holds index 0 too.
  EXPECT_EQ(h.u16(56), 3);
}

// Each text's letters, as a window draws them, lie inside the header's
// bounds, whichever way the text is turned and however far its letters
// stick out of its cell.
TEST_F(EmfSurfaceTest, TheBoundsHoldEveryLetterOfATextAsTheWindowDrawsIt) {
  const struct {
    const char* text;
    const char* face;
    int32_t escapement;
  } cases[] = {{"jj", "Times New Roman", 0},           {"ff", "Sans", 0},
               {"PERIOD (SEC)", "Times New Roman", 0}, {"DEPTH (M)", "Times New Roman", 900},
               {"jj", "Times New Roman", 300},         {"fj", "Sans", 2700}};
  const Point at{200, 150};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.face << " " << c.escapement);
    const int32_t n = int32_t(std::strlen(c.text));
    auto draw = [&](Surface& s) {
      s.select(createFont(40, 0, c.escapement, 400, c.face));
      s.setBkMode(kTransparent);
      s.setTextAlign(kAlignBottomCentre);
      s.textOut(at, c.text, n);
    };
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      PainterSurface window(&image);
      draw(window);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    {
      EmfSurface s(QString::fromStdString(path("text.emf")), kScreen);
      draw(s);
      ASSERT_TRUE(s.close());
    }
    const EmfFile f = readEmf(path("text.emf"));
    ASSERT_TRUE(f.wellFormed);
    const EmfRecord& h = f.records.front();
    const QRect bounds(QPoint(h.i32(8), h.i32(12)), QPoint(h.i32(16), h.i32(20)));
    EXPECT_TRUE(bounds.contains(ink))
        << "ink " << ink.left() << "," << ink.top() << " to " << ink.right() << "," << ink.bottom()
        << "; bounds " << bounds.left() << "," << bounds.top() << " to " << bounds.right() << ","
        << bounds.bottom();
    // And not much more: the cell and a pixel of room.
    EXPECT_LE(bounds.width() * bounds.height(), (ink.width() + 12) * (ink.height() + 20));
  }
}

// What a reader holds while it plays the file: its object table, the
// selected pen and brush, and the states saved.
struct Reader {
  struct Object {
    uint32_t type;
    uint32_t style, colour, hatch;
  };
  struct Selected {
    uint32_t pen = 0, brush = 0;
  };
  std::map<uint32_t, Object> objects;
  Selected now;
  std::vector<Selected> saved;
  std::vector<std::string> faults;

  void fault(const std::string& what) { faults.push_back(what); }
  bool heldAnywhere(uint32_t index) const {
    if (now.pen == index || now.brush == index) return true;
    for (const Selected& s : saved)
      if (s.pen == index || s.brush == index) return true;
    return false;
  }
  // Plays one record; true when it draws.
  bool play(const EmfRecord& r) {
    switch (r.type) {
      case emf::kCreatePen:
        create(r.u32(8), {r.type, r.u32(12), r.u32(24), 0});
        return false;
      case emf::kCreateBrushIndirect:
        create(r.u32(8), {r.type, r.u32(12), r.u32(16), r.u32(20)});
        return false;
      case emf::kSelectObject: {
        const uint32_t index = r.u32(8);
        if (index == emf::kNullPen) {
          now.pen = index;
        } else if (!objects.count(index)) {
          fault("select of an object not made");
        } else if (objects[index].type == emf::kCreatePen) {
          now.pen = index;
        } else if (objects[index].type == emf::kCreateBrushIndirect) {
          now.brush = index;
        }
        return false;
      }
      case emf::kDeleteObject: {
        const uint32_t index = r.u32(8);
        if (!objects.count(index)) fault("delete of an object not made");
        if (heldAnywhere(index)) fault("delete of an object in use");
        objects.erase(index);
        return false;
      }
      case emf::kSaveDc:
        saved.push_back(now);
        return false;
      case emf::kRestoreDc: {
        const int32_t back = r.i32(8);
        if (back >= 0 || size_t(-back) > saved.size()) {
          fault("restore past the saves");
          return false;
        }
        now = saved[saved.size() - size_t(-back)];
        saved.resize(saved.size() - size_t(-back));
        return false;
      }
      case emf::kLineTo:
      case emf::kPolygon16:
      case emf::kPolyline16:
        return true;
      default:
        return false;
    }
  }
  void create(uint32_t index, Object o) {
    if (objects.count(index)) fault("an index made twice");
    objects[index] = o;
  }
  uint32_t penColour() const {
    auto it = objects.find(now.pen);
    return it == objects.end() ? 0xFFFFFFFF : it->second.colour;
  }
};

TEST_F(EmfSurfaceTest, AReaderHoldsTheRightPenAndBrushAtEveryDrawing) {
  // More pens than the file keeps at a time, some inside saved states, and
  // the first colours again at the end after they were let go.
  const int kLines = 300;
  std::vector<Colour> drawn;
  {
    EmfSurface s(QString::fromStdString(path("state.emf")), kScreen);
    ASSERT_TRUE(s.isOpen());
    auto line = [&](Colour c, int y) {
      const Handle pen = createPen(kPenSolid, 0, c);
      s.select(pen);
      s.moveTo({0, y});
      s.lineTo({50, y});
      deleteObject(pen);
      drawn.push_back(c);
    };
    // A pen held in a saved state while all the others come and go.
    line(0xABCDEF, 0);
    s.save();
    for (int i = 0; i < kLines; ++i) {
      if (i % 10 == 0) s.save();
      line(Colour(i + 1), i);
      if (i % 10 == 5) s.restore(-1);
    }
    s.restore(1);
    s.moveTo({0, 0});
    s.lineTo({50, 0});
    drawn.push_back(0xABCDEF);
    line(1, 0);
    line(2, 1);
    // A hatched region fill: the brush, no border.
    const Point square[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
    const Handle region = createPolygonRegion(square, 4, kWinding);
    const Handle hatch = createBrush(kBrushHatched, rgb(0, 128, 0), kHatchCross);
    ASSERT_TRUE(s.fillRegion(region, hatch));
    ASSERT_TRUE(s.close());
  }
  const EmfFile f = readEmf(path("state.emf"));
  ASSERT_TRUE(f.wellFormed);
  Reader reader;
  size_t drawing = 0;
  uint32_t largestIndex = 0;
  for (const EmfRecord& r : f.records) {
    if (r.type == emf::kCreatePen) largestIndex = std::max(largestIndex, r.u32(8));
    if (!reader.play(r)) continue;
    if (drawing < drawn.size()) {
      EXPECT_EQ(reader.penColour(), drawn[drawing]) << "line " << drawing;
    } else {
      // The region fill.
      EXPECT_EQ(r.type, uint32_t(emf::kPolygon16));
      EXPECT_EQ(reader.now.pen, emf::kNullPen);
      const Reader::Object& brush = reader.objects[reader.now.brush];
      EXPECT_EQ(brush.style, uint32_t(kBrushHatched));
      EXPECT_EQ(brush.hatch, uint32_t(kHatchCross));
      EXPECT_EQ(brush.colour, rgb(0, 128, 0));
    }
    ++drawing;
  }
  EXPECT_EQ(drawing, drawn.size() + 1);
  for (const std::string& fault : reader.faults) ADD_FAILURE() << fault;
  // Objects are let go: the table stays small however many pens were used.
  EXPECT_LE(largestIndex, 260u);
  EXPECT_GT(f.records.front().u16(56), largestIndex);
}

TEST_F(EmfSurfaceTest, TheClipIsWrittenAndCutsTheBounds) {
  {
    EmfSurface s(QString::fromStdString(path("clip.emf")), kScreen);
    const Handle clip = createRectRegion(0, 0, 120, 300);
    s.select(clip);
    s.moveTo({10, 50});
    s.lineTo({500, 50});
    s.clearClip();
    s.setPixel({5, 400}, 0);
    ASSERT_TRUE(s.close());
  }
  const EmfFile f = readEmf(path("clip.emf"));
  ASSERT_TRUE(f.wellFormed);
  std::vector<const EmfRecord*> clips;
  for (const EmfRecord& r : f.records)
    if (r.type == emf::kExtSelectClipRgn) clips.push_back(&r);
  ASSERT_EQ(clips.size(), 2u);
  // The rectangle, then no clip (no region data) before the pixel.
  EXPECT_EQ(clips[0]->u32(8), 48u);  // region header and one rectangle
  EXPECT_EQ(clips[0]->u32(12), emf::kRegionCopy);
  EXPECT_EQ(clips[0]->u32(16 + 8), 1u);
  EXPECT_EQ(clips[0]->i32(16 + 32 + 8), 120);
  EXPECT_EQ(clips[0]->i32(16 + 32 + 12), 300);
  EXPECT_EQ(clips[1]->u32(8), 0u);
  const EmfRecord& h = f.records.front();
  EXPECT_EQ(h.i32(8), 5);
  EXPECT_EQ(h.i32(12), 50);
  EXPECT_EQ(h.i32(16), 119);  // the line ends at the clip
  EXPECT_EQ(h.i32(20), 400);
}

TEST_F(EmfSurfaceTest, TheFileIsPutInPlaceOnlyWhenFinished) {
  const std::string old = path("old.emf");
  {
    QFile f(QString::fromStdString(old));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the old picture");
  }
  auto content = [](const std::string& p) {
    QFile f(QString::fromStdString(p));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  {
    EmfSurface s(QString::fromStdString(old), kScreen);
    s.moveTo({0, 0});
    s.lineTo({10, 10});
  }  // dropped unfinished
  EXPECT_EQ(content(old), "the old picture");
  {
    EmfSurface s(QString::fromStdString(old), kScreen);
    s.lineTo({10, 10});
    ASSERT_TRUE(s.close());
  }
  EXPECT_EQ(readEmf(old).records.front().u32(40), 0x464D4520u);

  // A folder that is a file: refused, with a reason, and safe to draw on.
  EmfSurface bad(QString::fromStdString(old + "/picture.emf"), kScreen);
  EXPECT_FALSE(bad.isOpen());
  EXPECT_FALSE(bad.error().isEmpty());
  bad.lineTo({10, 10});
  bad.textOut({5, 5}, "text", 4);
  EXPECT_FALSE(bad.close());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(old + "/picture.emf")));
}

}  // namespace
}  // namespace zelk::surface
