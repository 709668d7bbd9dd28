/*
 * Turns drawing calls into enhanced metafile records, leaving the drawing state itself to the base
 * class. A drawing method first calls sync, which compares the wanted state with written_ and
 * emits the differences, then writes its own record between begin and end and widens the drawn
 * bounds through drawnBox. Finished records gather in out_ and go to the file in blocks; a failed
 * write clears open_, and later calls then only keep state. close comes last: it ends the record
 * stream and goes back to offset 0 for the header, whose totals are known only then. Since sync
 * and the object methods emit whole records, they must run before begin, not inside an open
 * record.
 */
#include "surface/qt/emf_surface.h"

#include <QFontMetrics>
#include <QRectF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "surface/qt/qt_shapes.h"

namespace zelk::surface {
namespace {

// A limit on cached objects, not a hard one: when every cached object is still selected or held by
// a saved state, objectFor goes past it rather than delete one in use.
constexpr size_t kMaxObjects = 256;
// Checked only after a whole record is in the buffer, so out_ can grow past this by the length of
// the last record.
constexpr size_t kFlushBytes = 64 * 1024;

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative coordinate.
int32_t clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Pens, brushes and fonts share one map, so the leading letter keeps a pen and a brush with the
// same numbers apart.
std::string penKey(const PenSpec& p) {
  return "P" + std::to_string(p.style) + ',' + std::to_string(p.width) + ',' +
         std::to_string(p.colour);
}

std::string brushKey(const BrushSpec& b) {
  // A solid or hollow brush has no hatch.
  const int32_t hatch = b.style == kBrushHatched ? b.hatch : 0;
  return "B" + std::to_string(b.style) + ',' + std::to_string(hatch) + ',' +
         std::to_string(b.colour);
}

// The face goes last because it is the only free text: a comma in it cannot be mistaken for a
// field separator.
std::string fontKey(const FontSpec& f) {
  return "F" + std::to_string(f.height) + ',' + std::to_string(f.width) + ',' +
         std::to_string(f.escapement) + ',' + std::to_string(f.weight) + ',' + f.face;
}

struct Extent {
  // The starting values are inside out, so the first point replaces all four. With no points they
  // stay that way, which is why points() skips the drawn bounds for a count of 0.
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;  // inclusive
};

Extent extentOf(const Point* pts, int32_t count) {
  Extent e;
  for (int32_t i = 0; i < count; ++i) {
    e.l = std::min<int64_t>(e.l, pts[i].x);
    e.t = std::min<int64_t>(e.t, pts[i].y);
    e.r = std::max<int64_t>(e.r, pts[i].x);
    e.b = std::max<int64_t>(e.b, pts[i].y);
  }
  return e;
}

bool fits16(const Point& p) {
  return p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
}

// A fixed-length UTF-16 name with its end mark; longer names are cut.
void wideName(emf::Buffer& out, const QString& name, uint32_t chars) {
  // Leaves room for at least one zero unit. With chars = 32, a 40-unit name keeps 31 units and
  // gets 1 zero; a 5-unit name gets 27 zeros, so the field is 64 bytes either way.
  const QString cut = name.left(qsizetype(chars - 1));
  for (QChar c : cut) out.u16(c.unicode());
  out.zeros(size_t(chars - uint32_t(cut.size())) * 2);
}

}  // namespace

EmfSurface::EmfSurface(const QString& path, const DeviceInfo& reference) : Surface(reference) {
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly)) {
    error_ = file_.errorString();
    return;
  }
  open_ = true;
  // Holds the header's place so that records start at offset 108. These zeros are flushed like any
  // record and so are counted in bytes_.
  out_.zeros(emf::kHeaderSize);  // the header is written last, when its figures are known
  // The header counts as a record but does not pass through end(), which counts the others.
  records_ = 1;
}

EmfSurface::~EmfSurface() {
  // Without this the half-written temporary file would still be open for writing; after close() or
  // a failed write, open_ is already false and there is nothing left to cancel.
  if (open_) file_.cancelWriting();
}

// Opens a record with its type and a zero for its size, which end() fills in. Only one record can
// be open at a time, because recordStart_ holds a single offset.
void EmfSurface::begin(emf::RecordType type) {
  recordStart_ = out_.size();
  out_.u32(type);
  out_.u32(0);
}

void EmfSurface::end() {
  // Record sizes must be multiples of 4. Padding the buffer's total size is enough, since each
  // record starts at a multiple of 4: the header is 108 bytes and end() pads the rest.
  out_.pad4();
  out_.put32(recordStart_ + 4, uint32_t(out_.size() - recordStart_));
  ++records_;
  // Flushing only between records keeps recordStart_ valid: the size field being patched is still
  // in out_.
  if (out_.size() >= kFlushBytes) flushRecords();
}

void EmfSurface::simple(emf::RecordType type, uint32_t value) {
  begin(type);
  out_.u32(value);
  end();
}

void EmfSurface::rectl(int64_t l, int64_t t, int64_t r, int64_t b) {
  out_.i32(clamp32(l));
  out_.i32(clamp32(t));
  out_.i32(clamp32(r));
  out_.i32(clamp32(b));
}

void EmfSurface::flushRecords() {
  // After a failure the buffer is left alone, so an operation that was halfway through its records
  // can finish appending without touching the file.
  if (!open_ || out_.size() == 0) return;
  if (file_.write(reinterpret_cast<const char*>(out_.data()), qint64(out_.size())) !=
      qint64(out_.size())) {
    error_ = file_.errorString();
    file_.cancelWriting();
    open_ = false;
  }
  // Added up here rather than read from the file, for the header's total size field.
  bytes_ += out_.size();
  out_.clear();
}

double EmfSurface::referenceDpi() const {
  const int32_t dpi = deviceInfo().dpiX;
  // The fallback also keeps the divisions by this value in writeHeader and textOut away from zero.
  return dpi > 0 ? dpi : 96;
}

bool EmfSurface::writeHeader() {
  const DeviceInfo& ref = deviceInfo();
  const double dpi = referenceDpi();
  // The bounds start inside out, so this holds when nothing visible was drawn. The header then
  // gets bounds 0, 0, -1, -1 and a frame of zeros.
  const bool empty = boundsL_ > boundsR_ || boundsT_ > boundsB_;
  const int64_t l = empty ? 0 : boundsL_, t = empty ? 0 : boundsT_;
  // The drawn bounds exclude their right and bottom edge, the header's bounds include them, hence
  // the 1 taken off.
  const int64_t r = empty ? -1 : boundsR_ - 1, b = empty ? -1 : boundsB_ - 1;
  const double hundredthsMm = 2540.0 / dpi;  // per pixel
  // The frame is in hundredths of a millimetre and spans whole pixels, so the 1 is added back
  // below. At 96 dpi, bounds 0 to 95 give a frame from 0 to 96 * 26.458 = 2540, one inch.
  auto frame = [&](int64_t v) { return int64_t(std::llround(double(v) * hundredthsMm)); };

  emf::Buffer h;
  h.u32(emf::kHeader);
  h.u32(emf::kHeaderSize);
  h.i32(clamp32(l));
  h.i32(clamp32(t));
  h.i32(clamp32(r));
  h.i32(clamp32(b));
  h.i32(clamp32(frame(l)));
  h.i32(clamp32(frame(t)));
  h.i32(clamp32(frame(r + 1)));
  h.i32(clamp32(frame(b + 1)));
  h.u32(emf::kSignature);
  h.u32(emf::kVersion);
  h.u32(uint32_t(bytes_));
  h.u32(records_);
  // The count includes the reserved index 0: with objects 1 to 3 made, nextIndex_ is 4, which is
  // the size of the table a reader needs.
  h.u16(uint16_t(std::min<uint32_t>(nextIndex_, 0xFFFF)));
  h.u16(0);
  h.u32(0);  // no description
  h.u32(0);
  h.u32(0);  // no palette
  h.i32(ref.width);
  h.i32(ref.height);
  h.i32(int32_t(std::lround(ref.width * 25.4 / dpi)));
  h.i32(int32_t(std::lround(ref.height * 25.4 / dpi)));
  h.u32(0);  // no pixel format
  h.u32(0);
  h.u32(0);  // no OpenGL records
  h.u32(uint32_t(std::lround(ref.width * 25400.0 / dpi)));
  h.u32(uint32_t(std::lround(ref.height * 25400.0 / dpi)));
  return file_.seek(0) &&
         file_.write(reinterpret_cast<const char*>(h.data()), qint64(h.size())) == qint64(h.size());
}

bool EmfSurface::close() {
  if (!open_) return false;
  begin(emf::kEof);
  out_.u32(0);   // no palette entries
  out_.u32(16);  // where they would start
  out_.u32(20);  // this record's size, repeated at its end
  end();
  // Must come before writeHeader: it brings bytes_ up to the full file size and empties the buffer
  // ahead of the seek to the start.
  flushRecords();
  // Either end() or flushRecords may have met a write error; both have then set error_ and
  // cancelled the file.
  if (!open_) return false;
  open_ = false;
  if (!writeHeader()) {
    error_ = file_.errorString();
    file_.cancelWriting();
    return false;
  }
  if (!file_.commit()) {
    error_ = file_.errorString();
    return false;
  }
  return true;
}

// Objects ---------------------------------------------------------------

bool EmfSurface::inUse(uint32_t index) const {
  // Index 0 means nothing selected and is not given to an object, so an unset field matches no
  // cached object.
  auto holds = [index](const Written& w) {
    return w.pen == index || w.brush == index || w.font == index;
  };
  // Saved states count too: a restore selects their objects again in the reader, so deleting one
  // would leave the restored state without its pen, brush or font.
  return holds(written_) || std::any_of(savedWritten_.begin(), savedWritten_.end(), holds);
}

// Finds an object by its description or makes it. May write a delete record and then whatever
// create writes, so no record may be open when it is called.
template <typename Create>
uint32_t EmfSurface::objectFor(const std::string& key, Create&& create) {
  const uint64_t now = ++useClock_;
  if (auto found = objects_.find(key); found != objects_.end()) {
    found->second.lastUse = now;
    return found->second.index;
  }
  if (objects_.size() >= kMaxObjects) {
    // A linear search for the smallest lastUse among the objects not in use; it runs only when the
    // table is full and a new description arrives.
    auto oldest = objects_.end();
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
      if (!inUse(it->second.index) &&
          (oldest == objects_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    }
    if (oldest != objects_.end()) {
      // The delete record goes out before create reuses the index, otherwise the reader would drop
      // the new object instead of the old one.
      simple(emf::kDeleteObject, oldest->second.index);
      freeIndexes_.push_back(oldest->second.index);
      objects_.erase(oldest);
    }
  }
  uint32_t index = nextIndex_;
  // Taking freed indexes first keeps nextIndex_, and with it the object count in the header, from
  // growing with each eviction.
  if (!freeIndexes_.empty()) {
    index = freeIndexes_.back();
    freeIndexes_.pop_back();
  } else {
    ++nextIndex_;
  }
  create(index);
  objects_.emplace(key, Cached{index, now});
  return index;
}

uint32_t EmfSurface::penIndex(const PenSpec& pen) {
  return objectFor(penKey(pen), [&](uint32_t index) {
    // Width 0 and 1 are both written as a cosmetic pen of width 1. A solid pen of width 3 gets the
    // geometric bit and round ends; a dashed one of width 3 also gets flat ends, since round ends
    // would reach into the gaps.
    const bool wide = pen.width > 1 && pen.style != kPenNone;
    uint32_t style = uint32_t(pen.style);
    if (wide) style |= emf::kPenGeometric | (pen.style == kPenSolid ? 0 : emf::kPenEndFlat);
    begin(emf::kCreatePen);
    out_.u32(index);
    out_.u32(style);
    out_.i32(wide ? pen.width : 1);
    out_.i32(0);
    out_.u32(pen.colour);
    end();
  });
}

uint32_t EmfSurface::brushIndex(const BrushSpec& brush) {
  return objectFor(brushKey(brush), [&](uint32_t index) {
    begin(emf::kCreateBrushIndirect);
    out_.u32(index);
    out_.u32(uint32_t(brush.style));
    out_.u32(brush.colour);
    out_.u32(brush.style == kBrushHatched ? uint32_t(brush.hatch) : 0);
    end();
  });
}

uint32_t EmfSurface::fontIndex(const FontSpec& font) {
  return objectFor(fontKey(font), [&](uint32_t index) {
    // The em height (negative) of the font the text is measured in, so a
    // reader that sizes letters by the em draws them as they are drawn here.
    const int em = fonts_.fontFor(font).font.pixelSize();
    begin(emf::kExtCreateFontIndirectW);
    out_.u32(index);
    // A negative height means the em height and a positive one the cell height, so the fallback
    // still gives the reader a usable size.
    out_.i32(em > 0 ? -em : font.height);
    out_.i32(font.width);
    out_.i32(font.escapement);
    out_.i32(font.escapement);  // orientation: the letters turn with the line
    out_.i32(font.weight);
    out_.u8(0);  // italic, underline, strike-out
    out_.u8(0);
    out_.u8(0);
    out_.u8(emf::kDefaultCharset);
    out_.u8(0);  // output and clip precision
    out_.u8(0);
    out_.u8(emf::kNonAntialiased);
    out_.u8(emf::kVariablePitch);
    const QString face = QString::fromStdString(font.face);
    wideName(out_, face, emf::kFaceChars);
    wideName(out_, face, emf::kFullNameChars);
    wideName(out_, QString(), emf::kStyleChars);
    out_.zeros(6 * 4 + 10 + 2);  // version to culture, panose, padding
    end();
  });
}

// State -------------------------------------------------------------------

std::vector<QRect> EmfSurface::rectsOf(const RegionSpec& r) const {
  const DeviceInfo& ref = deviceInfo();
  // At least one pixel each way, so the device rectangle is not empty even if the reference
  // reports no size.
  const QRect device(0, 0, std::max(1, ref.width), std::max(1, ref.height));
  const QRegion region = regionOf(r, regionWindow(device));
  return {region.begin(), region.end()};
}

void EmfSurface::regionData(const std::vector<QRect>& rects) {
  // Stays a null rectangle when there are no rectangles; its right and bottom are -1, so the box
  // written is 0, 0, 0, 0.
  QRect box;
  for (const QRect& q : rects) box |= q;
  out_.u32(emf::kRegionHeaderSize);
  out_.u32(emf::kRegionRectangles);
  out_.u32(uint32_t(rects.size()));
  out_.u32(uint32_t(rects.size() * 16));
  // QRect's right() and bottom() are the last pixel inside, the region record wants the edge just
  // past it. Widening to 64 bits first keeps the added 1 from overflowing.
  rectl(box.left(), box.top(), int64_t(box.right()) + 1, int64_t(box.bottom()) + 1);
  for (const QRect& q : rects)
    rectl(q.left(), q.top(), int64_t(q.right()) + 1, int64_t(q.bottom()) + 1);
}

void EmfSurface::syncClip() {
  const SurfaceState& s = state();
  // clipKnown is false until the first clip record, so the first drawing operation writes one even
  // when no clip is set.
  if (written_.clipKnown && written_.clipOn == s.hasClip &&
      (!s.hasClip || sameRegion(written_.clip, s.clip)))
    return;
  written_.clipKnown = true;
  written_.clipOn = s.hasClip;
  written_.clip = s.hasClip ? s.clip : RegionSpec{};
  begin(emf::kExtSelectClipRgn);
  if (!s.hasClip) {
    out_.u32(0);  // no region: the whole surface again
    out_.u32(emf::kRegionCopy);
  } else {
    const std::vector<QRect> rects = rectsOf(s.clip);
    clipBox_ = QRect();
    for (const QRect& q : rects) clipBox_ |= q;
    // The size of the region data that follows: 32 bytes of header and 16 for each rectangle, so 3
    // rectangles give 80.
    out_.u32(uint32_t(emf::kRegionHeaderSize + rects.size() * 16));
    out_.u32(emf::kRegionCopy);
    regionData(rects);
  }
  end();
}

// Takes written by reference so that one method serves pen, brush and font, recording the new
// index in the field it compared.
void EmfSurface::selectIf(uint32_t& written, uint32_t index) {
  if (written == index) return;
  simple(emf::kSelectObject, index);
  written = index;
}

void EmfSurface::textAlign(int32_t align) {
  if (written_.textAlign == align) return;
  simple(emf::kSetTextAlign, uint32_t(align));
  written_.textAlign = align;
}

void EmfSurface::fillMode(int32_t mode) {
  if (written_.fillMode == mode) return;
  simple(emf::kSetPolyFillMode, uint32_t(mode));
  written_.fillMode = mode;
}

// Writes what the coming record depends on, as named by needs; the clip is checked whatever needs
// says. Background mode and colour are asked for even by lines, because they decide how the gaps
// of dashed pens and hatched brushes look.
void EmfSurface::sync(unsigned needs) {
  const SurfaceState& s = state();
  syncClip();
  if (needs & kPen) selectIf(written_.pen, penIndex(s.pen));
  if (needs & kBrush) selectIf(written_.brush, brushIndex(s.brush));
  if (needs & kFont) selectIf(written_.font, fontIndex(s.font));
  if (needs & kText) {
    // An optional that is still empty differs from any value, so the first use writes the record.
    if (written_.textColour != s.textColour) simple(emf::kSetTextColor, s.textColour);
    written_.textColour = s.textColour;
  }
  if (needs & kBk) {
    if (written_.bkMode != s.bkMode) simple(emf::kSetBkMode, uint32_t(s.bkMode));
    if (written_.bkColour != s.bkColour) simple(emf::kSetBkColor, s.bkColour);
    written_.bkMode = s.bkMode;
    written_.bkColour = s.bkColour;
  }
}

int32_t EmfSurface::save() {
  const int32_t depth = Surface::save();
  if (depth > 0) {
    // Pushed even when the file is not open, so that savedWritten_ stays as deep as the base
    // class's own saves and restore can index it.
    savedWritten_.push_back(written_);
    if (open_) {
      begin(emf::kSaveDc);
      end();
    }
  }
  return depth;
}

bool EmfSurface::restore(int32_t level) {
  const int64_t depth = int64_t(savedWritten_.size());
  // This is the only check of level before it is used as an index below.
  if (!Surface::restore(level)) return false;
  // A positive level names a save from the bottom, a negative one counts back from the top. With 3
  // saves, level 1 leaves 0 and level -1 leaves 2.
  const int64_t left = level > 0 ? level - 1 : depth + level;  // saves still held
  // The record wants the negative, relative form: with 3 saves, level 1 is written as -3 and level
  // -1 as -1.
  if (open_) simple(emf::kRestoreDc, uint32_t(int32_t(left - depth)));
  // The reader goes back to what it held at the save, so the record of it must go back as well;
  // the next sync then writes what differs from there.
  written_ = savedWritten_[size_t(left)];
  savedWritten_.resize(size_t(left));
  return true;
}

// Drawing -------------------------------------------------------------------

void EmfSurface::drawnBox(int64_t l, int64_t t, int64_t r, int64_t b) {
  if (state().hasClip) {
    l = std::max<int64_t>(l, clipBox_.left());
    t = std::max<int64_t>(t, clipBox_.top());
    r = std::min<int64_t>(r, int64_t(clipBox_.right()) + 1);
    b = std::min<int64_t>(b, int64_t(clipBox_.bottom()) + 1);
  }
  // A box that is empty or clipped away must not touch the bounds, or the header would claim space
  // where nothing was drawn.
  if (l >= r || t >= b) return;
  boundsL_ = std::min(boundsL_, l);
  boundsT_ = std::min(boundsT_, t);
  boundsR_ = std::max(boundsR_, r);
  boundsB_ = std::max(boundsB_, b);
}

void EmfSurface::points(emf::RecordType wide, emf::RecordType narrow, const Point* pts,
                        int32_t count, int32_t grow) {
  const Extent e = extentOf(pts, count);
  // One point out of range makes the whole record 32-bit: with x = 40000 among them, all points
  // take 8 bytes instead of 4.
  const bool narrowFits = std::all_of(pts, pts + count, fits16);
  begin(narrowFits ? narrow : wide);
  rectl(e.l, e.t, e.r, e.b);
  out_.u32(uint32_t(count));
  for (int32_t i = 0; i < count; ++i) {
    if (narrowFits) {
      out_.u16(uint16_t(int16_t(pts[i].x)));
      out_.u16(uint16_t(int16_t(pts[i].y)));
    } else {
      out_.i32(pts[i].x);
      out_.i32(pts[i].y);
    }
  }
  end();
  // The extent includes its last pixel and drawnBox excludes its right and bottom, hence the 1
  // besides grow.
  if (count > 0) drawnBox(e.l - grow, e.t - grow, e.r + 1 + grow, e.b + 1 + grow);
}

void EmfSurface::moveToRecord(Point p) {
  begin(emf::kMoveToEx);
  out_.i32(p.x);
  out_.i32(p.y);
  end();
  written_.current = p;
}

void EmfSurface::moveTo(Point p) {
  // Written at once rather than left to lineTo, and before the base class changes its state.
  if (open_) moveToRecord(p);
  Surface::moveTo(p);
}

void EmfSurface::lineTo(Point p) {
  if (open_) {
    sync(kPen | kBk);
    const Point from = state().current;
    // The line record holds only its end point and starts at the reader's current position, so
    // that must match the base class's first.
    if (written_.current != from) moveToRecord(from);
    begin(emf::kLineTo);
    out_.i32(p.x);
    out_.i32(p.y);
    end();
    written_.current = p;
    // from was copied before the base class call at the end, which moves the current point to p.
    const Point ends[] = {from, p};
    const Extent e = extentOf(ends, 2);
    const int32_t grow = std::max(0, state().pen.width) / 2;
    drawnBox(e.l - grow, e.t - grow, e.r + 1 + grow, e.b + 1 + grow);
  }
  Surface::lineTo(p);
}

void EmfSurface::polyline(const Point* pts, int32_t count) {
  if (open_ && pts != nullptr && count >= 2) {
    sync(kPen | kBk);
    points(emf::kPolyline, emf::kPolyline16, pts, count, std::max(0, state().pen.width) / 2);
  }
  Surface::polyline(pts, count);
}

void EmfSurface::polygon(const Point* pts, int32_t count) {
  if (open_ && pts != nullptr && count >= 2) {
    sync(kPen | kBrush | kBk);
    // The outline's own fill mode may have been left behind by fillRegion, so it is set again
    // here.
    fillMode(kAlternate);  // as polygons fill on the screen
    points(emf::kPolygon, emf::kPolygon16, pts, count, std::max(0, state().pen.width) / 2);
  }
  Surface::polygon(pts, count);
}

// A region is filled as a polygon of its outline without a border, in its
// own fill mode: the same pixels, and a record every reader draws.
bool EmfSurface::fillRegion(Handle region, Handle brush) {
  if (!Surface::fillRegion(region, brush)) return false;
  if (!open_) return true;
  const RegionSpec& r = lookup(region)->region;
  std::vector<Point> outline;
  int32_t mode = r.fillMode;
  if (r.isRect) {
    // An empty rectangle is a successful fill that draws nothing, so it returns true without a
    // record.
    if (r.left >= r.right || r.top >= r.bottom) return true;
    outline = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    mode = kAlternate;
  } else {
    if (r.points.size() < 3) return true;
    outline = r.points;
  }
  // Copied by value. The given brush is used instead of the state's, and the next sync puts the
  // state's pen and brush back because written_ no longer matches them.
  const BrushSpec fill = lookup(brush)->brush;
  sync(kBk);
  selectIf(written_.pen, emf::kNullPen);
  selectIf(written_.brush, brushIndex(fill));
  fillMode(mode);
  points(emf::kPolygon, emf::kPolygon16, outline.data(), int32_t(outline.size()), 0);
  return true;
}

// The metafile cannot see pixels: the reader fills. The point must lie on the
// surface (and inside the clip) for there to be anything to fill.
bool EmfSurface::floodFill(Point p, Colour border) {
  // Must come before area is worked out, since syncClip is what sets clipBox_.
  if (open_) sync(kBrush | kBk);
  const DeviceInfo& ref = deviceInfo();
  const QRect area = state().hasClip ? clipBox_ : QRect(0, 0, ref.width, ref.height);
  if (!area.contains(p.x, p.y)) return false;
  if (open_) {
    begin(emf::kExtFloodFill);
    out_.i32(p.x);
    out_.i32(p.y);
    out_.u32(border & 0xFFFFFF);
    out_.u32(emf::kFloodFillBorder);
    end();
    // How far the fill will spread is not known here, so the whole area it could reach is counted
    // as drawn.
    drawnBox(area.left(), area.top(), int64_t(area.right()) + 1, int64_t(area.bottom()) + 1);
  }
  Surface::floodFill(p, border);
  return true;
}

void EmfSurface::setPixel(Point p, Colour c) {
  if (open_) {
    // A pixel uses no pen, brush or font; only the clip has to be brought up to date.
    sync(0);
    begin(emf::kSetPixelV);
    out_.i32(p.x);
    out_.i32(p.y);
    out_.u32(c & 0xFFFFFF);
    end();
    drawnBox(p.x, p.y, int64_t(p.x) + 1, int64_t(p.y) + 1);
  }
  Surface::setPixel(p, c);
}

Size EmfSurface::textExtent(const char* text, int32_t count) {
  return fonts_.textExtent(state().font, text, count);
}

void EmfSurface::textOut(Point p, const char* text, int32_t count) {
  if (text == nullptr || count <= 0) return;
  const int32_t n = std::min(count, kMaxTextBytes);
  if (open_) {
    sync(kFont | kText | kBk);
    const SurfaceState& s = state();
    const bool fromCurrent = (s.textAlign & kAlignUpdateCp) != 0;
    // With kAlignUpdateCp the reader ignores the position in the text record and starts at its
    // current point, so that has to be right beforehand.
    if (fromCurrent && written_.current != s.current) moveToRecord(s.current);
    const Point ref = fromCurrent ? s.current : p;
    const QString str = decodeText(text, n);
    const CalibratedFont& f = fonts_.fontFor(s.font);
    const QFontMetrics fm(f.font, fonts_.metrics());
    // Each character's advance, so a reader spaces the text as measured here;
    // the second half of a surrogate pair advances nothing.
    std::vector<int32_t> dx(size_t(str.size()), 0);
    int64_t width = 0;
    for (qsizetype i = 0; i < str.size(); ++i) {
      if (str[i].isLowSurrogate() && i > 0 && str[i - 1].isHighSurrogate()) continue;
      // A pair is measured as one character and its whole advance goes to the first half; a lone
      // half is measured by itself.
      const qsizetype len = str[i].isHighSurrogate() && i + 1 < str.size() ? 2 : 1;
      dx[size_t(i)] = fm.horizontalAdvance(str.mid(i, len));
      width += dx[size_t(i)];
    }
    const int64_t h = f.ascent + f.descent;
    // Where the cell's top left lies from the reference point before turning: for right-aligned
    // text 40 wide, left is -40.
    const QPoint corner = cellOffset(s.textAlign, int(width), f);
    const double left = corner.x(), top = corner.y(), baseline = top + f.ascent;
    // Points of the text's frame, turned by the escapement about the reference point.
    const double a = s.font.escapement * (std::numbers::pi / 1800.0);
    const double c = std::cos(a), sn = std::sin(a);
    auto turned = [&](double x, double y) {
      return QPointF(ref.x + x * c + y * sn, ref.y - x * sn + y * c);
    };
    // The box holds the cell and the glyphs' ink, which may stick out of it.
    const QRectF ink = QRectF(fm.boundingRect(str)).translated(left, baseline);
    const QRectF cell(left, top, double(width), double(h));
    // A text of spaces has no ink; its cell alone then makes the box.
    const QRectF glyphs = ink.isEmpty() ? cell : cell | ink;
    // All four corners are turned, because which of them ends up outermost depends on the angle.
    double bl = 1e300, bt = 1e300, br = -1e300, bb = -1e300;
    for (const QPointF& q :
         {glyphs.topLeft(), glyphs.topRight(), glyphs.bottomLeft(), glyphs.bottomRight()}) {
      const QPointF at = turned(q.x(), q.y());
      bl = std::min(bl, at.x());
      bt = std::min(bt, at.y());
      br = std::max(br, at.x());
      bb = std::max(bb, at.y());
    }
    // A pixel of room all round: readers round and hint letters their own way.
    const int64_t boxL = int64_t(std::floor(bl)) - 1, boxT = int64_t(std::floor(bt)) - 1;
    const int64_t boxR = int64_t(std::ceil(br)) + 1, boxB = int64_t(std::ceil(bb)) + 1;

    // Readers agree on where the baseline goes, less so on the cell's top
    // or bottom: the text is written standing on its baseline.
    Point anchor = ref;
    int32_t align = s.textAlign;
    if (!fromCurrent) {
      // Only the vertical reference moves. For top-aligned text with ascent 12 and no turn, the
      // anchor lies 12 below the given point; left, centre or right alignment stays in the flags.
      const QPointF on = turned(0, baseline);
      anchor = {clamp32(std::llround(on.x())), clamp32(std::llround(on.y()))};
      align = (s.textAlign & ~int32_t(kAlignBaseline)) | kAlignBaseline;
    }
    // May write a record of its own, so it has to stand before begin.
    textAlign(align);

    const float hundredthsMm = float(2540.0 / referenceDpi());
    const uint32_t chars = uint32_t(str.size());
    // The string starts right after the fixed part: 36 bytes up to the scales, then 40 of text
    // fields. Adding or removing a field below changes this number.
    const uint32_t offString = 76;
    // Rounded up to a multiple of 4, matching the pad4 after the string: 3 characters take 6
    // bytes, so the advances start at 76 + 8 = 84.
    const uint32_t offDx = offString + ((chars * 2 + 3) & ~3u);
    begin(emf::kExtTextOutW);
    rectl(boxL, boxT, boxR - 1, boxB - 1);
    out_.u32(emf::kGraphicsCompatible);
    out_.f32(hundredthsMm);
    out_.f32(hundredthsMm);
    out_.i32(anchor.x);
    out_.i32(anchor.y);
    out_.u32(chars);
    out_.u32(offString);
    out_.u32(0);  // no options: no clipping or opaquing rectangle
    rectl(0, 0, -1, -1);
    out_.u32(offDx);
    for (QChar ch : str) out_.u16(ch.unicode());
    out_.pad4();
    // One advance for each UTF-16 unit, including the zero for the second half of a pair, so that
    // their number equals chars.
    for (int32_t d : dx) out_.i32(d);
    end();
    drawnBox(boxL, boxT, boxR, boxB);
  }
  Surface::textOut(p, text, n);
  // The reader moves its own current point after such a text; taking over the base class's new
  // point avoids a needless move record before the next one.
  if (open_ && (state().textAlign & kAlignUpdateCp)) written_.current = state().current;
}

}  // namespace zelk::surface
