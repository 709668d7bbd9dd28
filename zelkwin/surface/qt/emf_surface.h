// The surface that writes what is drawn on it into an enhanced metafile
// (.emf), record by record, for other programs to import.
//
// - The reference device is the one given (the screen): its size and dpi go
//   into the header, and text is measured as on a screen image.
// - The header's bounds and frame are those of what was drawn, cut to the
//   clip region in force at each operation; a text counts with its whole
//   cell and every glyph's ink, turned by the escapement.
// - Texts are written standing on their baseline, in a font sized by its em
//   height, which readers place alike; a wide pen is written as geometric.
// - Pens, brushes and fonts become metafile objects when first drawn with;
//   each description is made once and kept while it may be used again (at
//   most 256 at a time, the least recently used not selected now nor in a
//   saved state go first).
// - A region fill is written as its outline, a polygon without a border in the
//   region's fill mode (some readers skip region records); the clip is written
//   as a region.
// - State is written lazily: before each drawing operation the pen, brush,
//   font, colours, modes and clip that it uses are brought up to date, so only
//   what changes is written. Save and restore are written as they happen.
// - The file appears only when close() succeeds; until then an existing file
//   of that name is left as it was.
#pragma once

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "surface/qt/emf_records.h"
#include "surface/qt/font_book.h"
#include "surface/surface.h"

namespace zelk::surface {

class EmfSurface : public Surface {
 public:
  EmfSurface(const QString& path, const DeviceInfo& reference);
  ~EmfSurface() override;  // an unclosed file is dropped

  // False (with error()) when the file could not be created; drawing then
  // keeps state and writes nothing.
  bool isOpen() const { return open_; }
  // Writes the end record and the header and puts the file in place. False,
  // with error(), when that failed; the surface writes nothing afterwards.
  bool close();
  const QString& error() const { return error_; }

  int32_t save() override;
  bool restore(int32_t level) override;
  // A metafile is a vector picture: it never draws smooth.
  void setSmooth(bool) override {}
  void moveTo(Point p) override;
  void lineTo(Point p) override;
  void polyline(const Point* points, int32_t count) override;
  void polygon(const Point* points, int32_t count) override;
  bool fillRegion(Handle region, Handle brush) override;
  bool floodFill(Point p, Colour border) override;
  void setPixel(Point p, Colour c) override;
  void textOut(Point p, const char* text, int32_t count) override;
  Size textExtent(const char* text, int32_t count) override;

 private:
  // What the metafile's own state holds now (empty: not written yet).
  struct Written {
    uint32_t pen = 0, brush = 0, font = 0;  // object indexes, 0 = none yet
    std::optional<Colour> textColour, bkColour;
    std::optional<int32_t> bkMode, textAlign, fillMode;
    bool clipKnown = false, clipOn = false;
    RegionSpec clip;
    std::optional<Point> current;
  };
  struct Cached {
    uint32_t index;
    uint64_t lastUse;
  };
  enum Needs : unsigned { kPen = 1, kBrush = 2, kFont = 4, kText = 8, kBk = 16 };

  void sync(unsigned needs);
  void selectIf(uint32_t& written, uint32_t index);
  void fillMode(int32_t mode);
  void textAlign(int32_t align);
  void syncClip();
  // The index of the object for key, made by create(index) when new.
  template <typename Create>
  uint32_t objectFor(const std::string& key, Create&& create);
  bool inUse(uint32_t index) const;
  uint32_t penIndex(const PenSpec& pen);
  uint32_t brushIndex(const BrushSpec& brush);
  uint32_t fontIndex(const FontSpec& font);

  void begin(emf::RecordType type);
  void end();
  void simple(emf::RecordType type, uint32_t value);
  // A poly record of pts, 16-bit when they fit; the drawn bounds grow by
  // the points' box widened by grow.
  void points(emf::RecordType wide, emf::RecordType narrow, const Point* pts, int32_t count,
              int32_t grow);
  void moveToRecord(Point p);
  void rectl(int64_t l, int64_t t, int64_t r, int64_t b);
  void regionData(const std::vector<QRect>& rects);
  std::vector<QRect> rectsOf(const RegionSpec& r) const;
  // Grows the drawn bounds by the box [l, r) x [t, b), cut to the clip.
  void drawnBox(int64_t l, int64_t t, int64_t r, int64_t b);
  // The reference device's pixels per inch (96 when it does not say).
  double referenceDpi() const;
  void flushRecords();
  bool writeHeader();

  QSaveFile file_;
  bool open_ = false;
  QString error_;
  emf::Buffer out_;  // records not yet in the file
  size_t recordStart_ = 0;
  uint32_t records_ = 0;
  uint64_t bytes_ = 0;  // the whole file, header included
  Written written_;
  std::vector<Written> savedWritten_;
  std::map<std::string, Cached> objects_;
  std::vector<uint32_t> freeIndexes_;
  uint32_t nextIndex_ = 1;
  uint64_t useClock_ = 0;
  QRect clipBox_;  // the clip's extent while a clip is on
  int64_t boundsL_ = INT64_MAX, boundsT_ = INT64_MAX, boundsR_ = INT64_MIN, boundsB_ = INT64_MIN;
  QImage metricImage_{1, 1, QImage::Format_RGB32};
  FontBook fonts_{&metricImage_};
};

}  // namespace zelk::surface
