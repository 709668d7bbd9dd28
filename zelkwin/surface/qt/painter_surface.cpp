#include "surface/qt/painter_surface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "surface/qt/qt_shapes.h"

namespace zelk::surface {
namespace {

// Dash patterns in pixels at width 1, on/off pairs.
std::span<const int> dashPattern(int32_t style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case kPenDash:
      return kDash;
    case kPenDot:
      return kDot;
    case kPenDashDot:
      return kDashDot;
    case kPenDashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

int patternLength(std::span<const int> pattern) {
  int n = 0;
  for (int v : pattern) n += v;
  return n;
}

// Whether position pos (pixels, >= 0) of a pattern of length total is drawn.
bool patternOn(std::span<const int> pattern, int total, int64_t pos) {
  int64_t at = pos % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (at < pattern[i]) return i % 2 == 0;
    at -= pattern[i];
  }
  return false;
}

// count pixels of a thin line straight into an image, the first at `at`:
// each goes majorStep on, and minorStep more where the remainder rem (of
// 2 i m + n over 2n for pixel i, so twoM <= twoN) reaches twoN. Four walks of
// every fourth pixel run side by side, so no pixel waits on the one before,
// and without branches, which lines of every slope would mispredict.
inline void writeThinRun(uchar* at, int64_t count, int64_t rem, int64_t twoM, int64_t twoN,
                         qsizetype majorStep, qsizetype minorStep, QRgb value) {
  constexpr int kWalks = 4;
  auto put = [value](uchar* p) { std::memcpy(p, &value, sizeof value); };
  if (count < 2 * kWalks) {
    for (int64_t i = 0; i < count; ++i) {
      put(at);
      rem += twoM;
      const int64_t carry = -int64_t(rem >= twoN);  // all ones or zero
      rem -= carry & twoN;
      at += majorStep + (carry & minorStep);
    }
    return;
  }
  // Four pixels on: jump minor steps and the remainder of 8m over 2n, at most 4.
  const int64_t eight = kWalks * twoM;
  const int64_t jumps =
      (eight >= twoN) + (eight >= 2 * twoN) + (eight >= 3 * twoN) + (eight >= 4 * twoN);
  const int64_t jumpRem = eight - jumps * twoN;
  const qsizetype jump = kWalks * majorStep + jumps * minorStep;
  uchar* p0 = at;
  int64_t r0 = rem;
  auto next = [&](uchar* p, int64_t r, uchar*& q, int64_t& s) {
    s = r + twoM;
    const int64_t carry = -int64_t(s >= twoN);
    s -= carry & twoN;
    q = p + majorStep + (carry & minorStep);
  };
  uchar *p1, *p2, *p3;
  int64_t r1, r2, r3;
  next(p0, r0, p1, r1);
  next(p1, r1, p2, r2);
  next(p2, r2, p3, r3);
  // Each walk keeps its remainder as w = r + jumpRem - twoN, its next value
  // less twoN: below 0 exactly when the jump carries no extra minor step, so
  // the sign alone, spread over the word, picks both steps.
  const int64_t back = jumpRem - twoN;
  const qsizetype jumpOn = jump + minorStep;
  const qsizetype minorBack = -minorStep;
  int64_t w0 = r0 + back, w1 = r1 + back, w2 = r2 + back, w3 = r3 + back;
  auto advance = [&](uchar*& p, int64_t& w) {
    const int64_t stay = w >> 63;  // all ones with no minor step, else zero
    w += back + (stay & twoN);
    p += jumpOn + (stay & minorBack);
  };
  int64_t left = count;
  for (; left >= kWalks; left -= kWalks) {
    put(p0);
    put(p1);
    put(p2);
    put(p3);
    advance(p0, w0);
    advance(p1, w1);
    advance(p2, w2);
    advance(p3, w3);
  }
  // The last pixels; where there are fewer than three, the first pixel again.
  put(left > 0 ? p0 : at);
  put(left > 1 ? p1 : at);
  put(left > 2 ? p2 : at);
}

QImage hatchImage(int32_t hatch, Colour colour) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QRgb ink = qcolour(colour).rgb();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case kHatchHorizontal:
          on = y == 0;
          break;
        case kHatchVertical:
          on = x == 0;
          break;
        case kHatchFDiagonal:
          on = x == y;
          break;
        case kHatchBDiagonal:
          on = x + y == 7;
          break;
        case kHatchCross:
          on = x == 0 || y == 0;
          break;
        case kHatchDiagCross:
          on = x == y || x + y == 7;
          break;
        default:
          break;
      }
      if (on) image.setPixel(x, y, ink);
    }
  }
  return image;
}

}  // namespace

DeviceInfo PainterSurface::infoOf(const QPaintDevice* device) {
  DeviceInfo info;
  if (device == nullptr) return info;
  info.width = device->width();
  info.height = device->height();
  info.dpiX = device->logicalDpiX();
  info.colours = device->depth() == 1 ? 2 : 1 << 24;
  return info;
}

PainterSurface::PainterSurface(QPaintDevice* device, std::optional<DeviceInfo> info)
    : Surface(info ? *info : infoOf(device)),
      device_(device),
      fonts_(device != nullptr ? device : &metricImage_) {
  if (device_ != nullptr && device_->width() > 0 && device_->height() > 0) {
    bounds_ = QRect(0, 0, device_->width(), device_->height());
    painter_.begin(device_);
  }
  if (device_ != nullptr) {
    const int type = device_->devType();
    pixels_ = type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
  }
  if (QImage* image = imageDevice()) {
    const QImage::Format f = image->format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
        f == QImage::Format_ARGB32_Premultiplied)
      thinImage_ = image;
  }
  preparePainter();
  takeThinPen();
}

PainterSurface::~PainterSurface() {
  strokePath();
  if (painter_.isActive()) painter_.end();
}

void PainterSurface::flush() {
  if (!painter_.isActive()) return;
  strokePath();
  painter_.end();
  painter_.begin(device_);
  preparePainter();
}

void PainterSurface::pause() {
  if (!painter_.isActive()) return;
  strokePath();
  painter_.end();
  raster_ = Raster{};  // the image may be replaced meanwhile
  paused_ = true;
  takeQuickSteps();
}

void PainterSurface::resume() {
  if (!paused_) return;
  paused_ = false;
  // The device may have been given a new size meanwhile.
  bounds_ = QRect(0, 0, device_->width(), device_->height());
  if (bounds_.isEmpty()) return;
  painter_.begin(device_);
  preparePainter();
}

void PainterSurface::setDrawnNotify(void (*notify)(void*), void* context) {
  notify_ = notify;
  notifyContext_ = context;
  setDrawnGap(1);
  takeQuickSteps();
}

// What a freshly opened painter needs to follow this surface's state.
void PainterSurface::preparePainter() {
  painterPen_ = HeldPen::Other;
  painterFont_ = 0;
  raster_ = Raster{};
  takeQuickSteps();
  if (!painter_.isActive()) return;
  painter_.setRenderHint(QPainter::Antialiasing, smoothLines_);
  painter_.setRenderHint(QPainter::TextAntialiasing, smoothLines_);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (clipOn_) {
    painter_.setClipRegion(clip_);
  } else {
    painter_.setClipping(false);
  }
  takeRaster();
}

void PainterSurface::stateChanged() {
  const SurfaceState& s = state();
  // The lines still held were drawn under the clip in force until now.
  const bool sameClip = s.hasClip && clipOn_ && sameRegion(s.clip, clipShape_);
  const bool clipChanged = s.hasClip != clipOn_ || (s.hasClip && !sameClip);
  if (clipChanged) strokePath();
  if (s.hasClip) {
    if (!sameClip) {
      clip_ = regionOf(s.clip, regionWindow(bounds_));
      clipShape_ = s.clip;
    }
    clipOn_ = true;
  } else {
    clipOn_ = false;
    clip_ = QRegion();
    clipShape_ = RegionSpec{};
  }
  // A new pen or font leaves the painter as it is.
  if (clipChanged) preparePainter();
  takeThinPen();
  fontFor(s.font);
}

void PainterSurface::takeThinPen() {
  const PenSpec& pen = state().pen;
  thinSolid_ = pixels_ && !smoothLines_ && pen.width <= 1 && pen.style != kPenNone &&
               dashPattern(pen.style).empty();
  thinValue_ = qRgb(int(redOf(pen.colour)), int(greenOf(pen.colour)), int(blueOf(pen.colour)));
  takeQuickSteps();
}

template <typename Paint>
void PainterSurface::paintWithBrush(const BrushSpec& brush, Paint&& paint) {
  switch (brush.style) {
    case kBrushSolid:
      paint(QBrush(qcolour(brush.colour)));
      break;
    case kBrushHatched:
      if (state().bkMode == kOpaque) paint(QBrush(qcolour(state().bkColour)));
      paint(QBrush(hatchImage(brush.hatch, brush.colour)));
      break;
    default:  // hollow
      break;
  }
}

void PainterSurface::paintBrush(const BrushSpec& brush,
                                const std::function<void(const QBrush&)>& paint) {
  paintWithBrush(brush, paint);
}

void PainterSurface::moveTo(Point p) {
  thinPhase_ = 0;
  widePhase_ = 0.0;
  figure_ = ++figures_;
  Surface::moveTo(p);
  // The pattern at its start may make the steps possible; offered, they stay.
  if (!quickStepsOffered()) takeQuickSteps();
}

// The steps of up to kReach pixels each way, most of a curve's: a step's
// pixels (those of strokeThin's rule) as byte offsets from its first, always
// kReach of them, the ones past its end repeating its first pixel, so its
// stores take no decisions.
struct PainterSurface::ShortSteps {
  static constexpr int kReach = QuickSteps::kReach;
  static constexpr int kSide = QuickSteps::kSide;
  static int index(int dx, int dy) { return QuickSteps::index(dx, dy); }

  explicit ShortSteps(qsizetype rowBytes) : stride(rowBytes) {
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx) {
        const int adx = std::abs(dx), ady = std::abs(dy);
        const bool xMajor = adx >= ady;
        const int n = std::max(1, xMajor ? adx : ady), m = xMajor ? ady : adx;
        int32_t* offset = steps[index(dx, dy)];
        for (int i = 0; i < kReach; ++i) {
          const int k = i < n ? i : 0;
          const int minor = (2 * k * m + n) / (2 * n);
          const int x = (dx < 0 ? -1 : 1) * (xMajor ? k : minor);
          const int y = (dy < 0 ? -1 : 1) * (xMajor ? minor : k);
          offset[i] = int32_t(y * stride + x * qsizetype(sizeof(QRgb)));
        }
      }
  }
  qsizetype stride;
  int32_t steps[kSide * kSide][kReach];
};

// Asked for on every short step: the table kept is checked inline.
inline const PainterSurface::ShortSteps& PainterSurface::shortSteps(qsizetype stride) {
  if (shortSteps_ && shortSteps_->stride == stride) [[likely]]
    return *shortSteps_;
  return makeShortSteps(stride);
}

const PainterSurface::ShortSteps& PainterSurface::makeShortSteps(qsizetype stride) {
  shortSteps_.reset(new ShortSteps(stride));
  return *shortSteps_;
}

void PainterSurface::lineTo(Point p) {
  // The common thin line first, without the general checks.
  const Point a = state().current;
  if (!(thinSolid_ && rasterFor(thinImage_) && (strokeThinInside(a, p) || skipThin(a, p))))
    strokeSegment(a, p);
  drawn();
  Surface::lineTo(p);
  // Offered steps stay true along a solid pen's lines (a new image or clip
  // is taken, and offered, apart); a line may only make them possible, as
  // a solid line after a dotted one sets the pattern back to its start.
  if (!quickStepsOffered()) takeQuickSteps();
}

void PainterSurface::lineThrough(const Point* points, int32_t count) {
  // The pen and the image stay as they are along the points: the thin pen's
  // case is decided once.
  if (count <= 0 || !(thinSolid_ && rasterFor(thinImage_))) {
    Surface::lineThrough(points, count);
    return;
  }
  // A curve's short steps inside the clip rectangle are written here from the
  // table, everything else as lineTo writes it.
  const Raster& r = raster_;
  const int32_t(*const steps)[ShortSteps::kReach] = shortSteps(r.stride).steps;
  const QRgb value = thinValue_;
  // In 64 bits: a point may lie anywhere in the 32-bit plane.
  auto inside = [&r](Point p) {
    return uint64_t(int64_t(p.x) - r.left) < uint64_t(r.width) &&
           uint64_t(int64_t(p.y) - r.top) < uint64_t(r.height);
  };
  Point a = state().current;
  bool aInside = inside(a);
  for (int32_t i = 0; i < count; ++i) {
    const Point b = points[i];
    const bool bInside = inside(b);
    // Both ends inside the image: the differences cannot overflow.
    const int dx = aInside && bInside ? b.x - a.x : INT_MAX;
    const int dy = aInside && bInside ? b.y - a.y : INT_MAX;
    if (std::abs(dx) <= ShortSteps::kReach && std::abs(dy) <= ShortSteps::kReach) {
      uchar* at = r.bits + a.y * r.stride + a.x * qsizetype(sizeof(QRgb));
      const int32_t* offset = steps[ShortSteps::index(dx, dy)];
      if (dx | dy)
        for (int k = 0; k < ShortSteps::kReach; ++k)
          std::memcpy(at + offset[k], &value, sizeof value);
      thinPhase_ = 0;
    } else if (!(strokeThinInside(a, b) || skipThin(a, b))) {
      strokeSegment(a, b);
    }
    drawn();
    a = b;
    aInside = bInside;
  }
  Surface::lineTo(a);
  takeQuickSteps();
}

void PainterSurface::polyline(const Point* points, int32_t count) {
  if (points != nullptr && count >= 2) {
    // A figure of its own: its pattern starts afresh and leaves the one of
    // the lines drawn with lineTo alone.
    const int64_t thin = std::exchange(thinPhase_, 0);
    const double wide = std::exchange(widePhase_, 0.0);
    const uint64_t lines = std::exchange(figure_, ++figures_);
    for (int32_t i = 0; i + 1 < count; ++i) strokeSegment(points[i], points[i + 1]);
    thinPhase_ = thin;
    widePhase_ = wide;
    figure_ = lines;
  }
  drawn();
  Surface::polyline(points, count);
}

void PainterSurface::polygon(const Point* points, int32_t count) {
  if (points != nullptr && count >= 2 && painter_.isActive()) {
    if (count >= 3 && state().brush.style != kBrushHollow) {
      strokePath();
      const QRectF window = bounds_.adjusted(-2, -2, 2, 2);
      std::vector<QPointF> cut = clipToWindow(toPointsF(points, size_t(count)), window);
      if (cut.size() >= 3) {
        QPolygonF poly(QList<QPointF>(cut.begin(), cut.end()));
        if (smoothLines_) poly.translate(0.5, 0.5);  // on the outline's pixel centres
        painter_.setPen(Qt::NoPen);
        painterPen_ = HeldPen::Other;
        paintWithBrush(state().brush, [&](const QBrush& b) {
          painter_.setBrush(b);
          painter_.drawPolygon(poly, Qt::OddEvenFill);
        });
        painter_.setBrush(Qt::NoBrush);
      }
    }
    const int64_t thin = std::exchange(thinPhase_, 0);
    const double wide = std::exchange(widePhase_, 0.0);
    const uint64_t lines = std::exchange(figure_, ++figures_);
    for (int32_t i = 0; i < count; ++i) strokeSegment(points[i], points[(i + 1) % count]);
    thinPhase_ = thin;
    widePhase_ = wide;
    figure_ = lines;
  }
  drawn();
  Surface::polygon(points, count);
}

void PainterSurface::strokeSegment(Point a, Point b) {
  if (thinSolid_ && rasterFor(thinImage_) && (strokeThinInside(a, b) || skipThin(a, b))) return;
  if (!painter_.isActive() || state().pen.style == kPenNone || a == b) return;
  if (smoothLines_) {
    strokeSmooth(a, b);
  } else if (!pixels_) {
    strokeVector(a, b);
  } else if (state().pen.width <= 1) {
    strokeThin(a, b);
  } else {
    strokeWide(a, b);
  }
}

// One-pixel lines, rasterised here so the pixels are exactly those of the
// classic interface: pixel i of n = max(|dx|, |dy|) steps sits at
// a + i along the major axis and at the rounded a + i * dminor / n along the
// minor one; i = n (the end point) is not drawn. Only the steps whose major
// coordinate lies on the device are walked, so any coordinates cost at most
// a device's width.
void PainterSurface::strokeThin(Point a, Point b) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t m = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t majorSize = xMajor ? bounds_.width() : bounds_.height();

  const std::span<const int> pattern = dashPattern(state().pen.style);
  const int total = patternLength(pattern);
  const int64_t phase = thinPhase_;
  thinPhase_ = total > 0 ? (thinPhase_ + n) % total : 0;

  // Steps whose major coordinate is on the device, or within the clip
  // rectangle when that is what the pixels are checked against; a segment
  // whose ends' box misses it has no pixel there (its pattern has moved on).
  const bool raster = rasterFor(thinImage_);
  int64_t lo = 0, hi = majorSize - 1;
  if (skipUnseen_) {
    if (raster ? missesRaster(a, b) : missesBounds(a, b)) return;
    if (raster) {
      lo = xMajor ? raster_.left : raster_.top;
      hi = lo + (xMajor ? raster_.width : raster_.height) - 1;
    }
  }
  int64_t first = majorStep > 0 ? lo - majorStart : majorStart - hi;
  int64_t last = majorStep > 0 ? hi - majorStart : majorStart - lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, n - 1);
  // A solid line on the image: trimmed also to the steps whose minor
  // coordinate is in the clip rectangle, it is written with no pixel checked.
  const bool unchecked = raster && skipUnseen_ && total == 0 &&
                         trimToMinor(xMajor, n, m, minorStart, minorStep, first, last);
  if (first > last) return;

  // Minor offset q(i) = floor((2 i m + n) / 2n), kept with its remainder; in
  // 64 bits while 2 i m cannot overflow them (any segment on a device).
  int64_t q = 0, rem = n;
  if (first > 0 && n <= INT32_MAX) {
    const int64_t start = 2 * first * m + n;
    q = start / (2 * n);
    rem = start % (2 * n);
  } else if (first > 0) {
    __extension__ using Wide = __int128;
    const Wide start = Wide(2) * first * m + n;
    q = int64_t(start / (2 * n));
    rem = int64_t(start % (2 * n));
  }

  // Walks the steps, handing each drawn pixel (major, minor) to put.
  auto walk = [&](auto&& put) {
    int64_t major = majorStart + majorStep * first, minor = minorStart + minorStep * q;
    for (int64_t i = first; i <= last; ++i) {
      if (total == 0 || patternOn(pattern, total, phase + i)) put(major, minor);
      major += majorStep;
      rem += 2 * m;
      if (rem >= 2 * n) {
        rem -= 2 * n;
        minor += minorStep;
      }
    }
  };

  if (unchecked) {
    const Colour c = state().pen.colour;
    const int64_t major = majorStart + majorStep * first, minor = minorStart + minorStep * q;
    const qsizetype xStep = qsizetype(sizeof(QRgb)), yStep = raster_.stride;
    uchar* at =
        raster_.bits + (xMajor ? minor * yStep + major * xStep : major * yStep + minor * xStep);
    writeThinRun(at, last - first + 1, rem, 2 * m, 2 * n, majorStep * (xMajor ? xStep : yStep),
                 minorStep * (xMajor ? yStep : xStep),
                 qRgb(int(redOf(c)), int(greenOf(c)), int(blueOf(c))));
    return;
  }
  if (raster) {
    // Straight into the image, which the painter, drawing at once, shares.
    const Colour c = state().pen.colour;
    const QRgb value = qRgb(int(redOf(c)), int(greenOf(c)), int(blueOf(c)));
    uchar* const bits = raster_.bits;
    const qsizetype stride = raster_.stride;
    const uint64_t left = uint64_t(raster_.left), top = uint64_t(raster_.top);
    const uint64_t width = uint64_t(raster_.width), height = uint64_t(raster_.height);
    auto write = [&](int64_t x, int64_t y) {
      if (uint64_t(x) - left < width && uint64_t(y) - top < height)
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = value;
    };
    if (xMajor) {
      walk([&](int64_t major, int64_t minor) { write(major, minor); });
    } else {
      walk([&](int64_t major, int64_t minor) { write(minor, major); });
    }
    return;
  }

  // Elsewhere the pixels go to the painter in one call, with a one-pixel pen.
  const int64_t minorSize = xMajor ? bounds_.height() : bounds_.width();
  thinPoints_.clear();
  walk([&](int64_t major, int64_t minor) {
    if (minor < 0 || minor >= minorSize) return;
    thinPoints_.push_back(xMajor ? QPoint(int(major), int(minor)) : QPoint(int(minor), int(major)));
  });
  if (thinPoints_.empty()) return;
  if (painterPen_ != HeldPen::Thin || painterPenColour_ != state().pen.colour) {
    QPen pen(qcolour(state().pen.colour), 0);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painterPen_ = HeldPen::Thin;
    painterPenColour_ = state().pen.colour;
  }
  painter_.drawPoints(thinPoints_.data(), int(thinPoints_.size()));
}

// Steps first to last of a thin line, whose major coordinates lie in the clip
// rectangle, trimmed to those whose minor ones do too: the minor offset
// q(i) = floor((2 i m + n) / 2n) never decreases along the line. False, and
// nothing trimmed, for coordinates too far out to trim in 64 bits.
bool PainterSurface::trimToMinor(bool xMajor, int64_t n, int64_t m, int64_t minorStart,
                                 int64_t minorStep, int64_t& first, int64_t& last) const {
  constexpr int64_t kFar = int64_t(1) << 30;
  const Raster& r = raster_;
  const int64_t lo = xMajor ? r.top : r.left;
  const int64_t hi = lo + (xMajor ? r.height : r.width) - 1;
  // The minor offsets t to u that lie in the clip rectangle.
  const int64_t t = minorStep > 0 ? lo - minorStart : minorStart - hi;
  const int64_t u = minorStep > 0 ? hi - minorStart : minorStart - lo;
  if (n >= kFar || std::llabs(t) >= kFar || std::llabs(u) >= kFar) return false;
  if (u < t || u < 0 || (m == 0 && t > 0)) {
    last = first - 1;
    return true;
  }
  // q(i) >= t from i = ceil((2 n t - n) / 2m) on; q(i) <= u while
  // i < ceil((2 n (u + 1) - n) / 2m).
  if (t > 0) first = std::max(first, (2 * n * t - n + 2 * m - 1) / (2 * m));
  if (m > 0) last = std::min(last, (2 * n * (u + 1) - n + 2 * m - 1) / (2 * m) - 1);
  return true;
}

// The common case of strokeThin: a solid pen on the image taken for writing,
// both ends inside its clip rectangle and so every pixel between them. The
// same walk, with no pixel checked; false (nothing done) when it does not
// apply.
inline bool PainterSurface::strokeThinInside(Point a, Point b) {
  const Raster& r = raster_;
  // In 64 bits: a point may lie anywhere in the 32-bit plane.
  auto inside = [&r](Point p) {
    return uint64_t(int64_t(p.x) - r.left) < uint64_t(r.width) &&
           uint64_t(int64_t(p.y) - r.top) < uint64_t(r.height);
  };
  if (!inside(a) || !inside(b)) return false;
  // Inside an image: the differences fit in an int.
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int adx = std::abs(dx), ady = std::abs(dy);
  uchar* at = r.bits + a.y * r.stride + a.x * qsizetype(sizeof(QRgb));
  const QRgb value = thinValue_;
  // A curve's short step first, before the long line's set-up.
  if (std::max(adx, ady) <= ShortSteps::kReach) {
    if ((dx | dy) == 0) return true;
    thinPhase_ = 0;
    const int32_t* offset = shortSteps(r.stride).steps[ShortSteps::index(dx, dy)];
    for (int i = 0; i < ShortSteps::kReach; ++i) std::memcpy(at + offset[i], &value, sizeof value);
    return true;
  }
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
  const qsizetype xStep = dx < 0 ? -qsizetype(sizeof(QRgb)) : qsizetype(sizeof(QRgb));
  const qsizetype yStep = dy < 0 ? -r.stride : r.stride;
  thinPhase_ = 0;
  writeThinRun(at, n, n, 2 * m, 2 * n, xMajor ? xStep : yStep, xMajor ? yStep : xStep, value);
  return true;
}

// The other quick case, for the same pen: the ends' box wholly outside the
// clip rectangle, so nothing to draw; false (nothing done) otherwise.
inline bool PainterSurface::skipThin(Point a, Point b) {
  if (!skipUnseen_ || !missesRaster(a, b)) return false;
  if (!(a == b)) thinPhase_ = 0;  // as strokeThin leaves a solid pen's
  return true;
}

// Wide pens are left to Qt, on the part of the segment near the device, with
// the geometry on pixel centres so a wide line centres on the thin one.
void PainterSurface::strokeWide(Point a, Point b) {
  const int w = state().pen.width;
  const QPointF pa(a.x + 0.5, a.y + 0.5), pb(b.x + 0.5, b.y + 0.5);
  const double length = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
  const std::span<const int> pattern = dashPattern(state().pen.style);
  const double total = double(patternLength(pattern)) * w;
  const double phase = widePhase_;
  if (total > 0) widePhase_ = std::fmod(widePhase_ + length, total);

  const double margin = w + 4.0;
  const QRectF window = QRectF(bounds_).adjusted(-margin, -margin, margin, margin);
  double t0 = 0, t1 = 1;
  if (!clipLine(pa, pb, window, t0, t1)) return;
  auto at = [&](double s) {  // point at distance s from pa
    const double t = s / length;
    return QPointF(pa.x() + t * (pb.x() - pa.x()), pa.y() + t * (pb.y() - pa.y()));
  };

  QPen pen(qcolour(state().pen.colour), w);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setBrush(Qt::NoBrush);
  if (total == 0) {
    pen.setCapStyle(Qt::RoundCap);
    painter_.setPen(pen);
    painterPen_ = HeldPen::Other;
    painter_.drawLine(QLineF(at(t0 * length), at(t1 * length)));
    painter_.setPen(Qt::NoPen);
    painterPen_ = HeldPen::Other;
    return;
  }
  pen.setCapStyle(Qt::FlatCap);
  painter_.setPen(pen);
  painterPen_ = HeldPen::Other;
  // Walk the pattern from the first visible point on.
  const double from = t0 * length, to = t1 * length;
  double pos = std::fmod(phase + from, total);  // position in the pattern
  double s = from;
  size_t i = 0;
  double edge = 0;
  while (i < pattern.size() && edge + pattern[i] * w <= pos) edge += pattern[i++] * w;
  while (s < to) {
    if (i >= pattern.size()) {
      i = 0;
      edge = 0;
      pos = 0;
    }
    const double left = edge + pattern[i] * w - pos;
    const bool last = left >= to - s;
    const double piece = last ? to - s : left;
    if (i % 2 == 0 && piece > 0) painter_.drawLine(QLineF(at(s), last ? at(to) : at(s + piece)));
    if (last) break;
    s += piece;
    pos += piece;
    edge += pattern[i] * w;
    ++i;
  }
  painter_.setPen(Qt::NoPen);
  painterPen_ = HeldPen::Other;
}

// On a device that is not an image (printer, PDF, SVG) lines stay lines:
// the segments of one pen gather in one path, a figure in one subpath along
// which the pattern runs on, and the path is stroked when something else is
// drawn, the pen or the clip changes, or painting ends. The geometry sits on
// pixel centres and is cut near the device as for wide pens.
void PainterSurface::strokeVector(Point a, Point b) {
  const PenSpec& pen = state().pen;
  const int w = std::max(1, pen.width);
  const QPointF pa(a.x + 0.5, a.y + 0.5), pb(b.x + 0.5, b.y + 0.5);
  const double length = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
  const double total = double(patternLength(dashPattern(pen.style))) * w;
  const double phase = widePhase_;
  if (total > 0) widePhase_ = std::fmod(widePhase_ + length, total);

  const double margin = w + 4.0;
  const QRectF window = QRectF(bounds_).adjusted(-margin, -margin, margin, margin);
  double t0 = 0, t1 = 1;
  if (!clipLine(pa, pb, window, t0, t1)) {
    pathEnd_.reset();
    return;
  }
  auto at = [&](double t) {
    return QPointF(pa.x() + t * (pb.x() - pa.x()), pa.y() + t * (pb.y() - pa.y()));
  };
  const PenSpec& held = pathPen_;
  if (!path_.isEmpty() &&
      (held.style != pen.style || held.width != pen.width || held.colour != pen.colour))
    strokePath();
  const bool goesOn = !path_.isEmpty() && t0 == 0 && pathFigure_ == figure_ && pathEnd_ == a;
  if (!goesOn) {
    // A subpath starts its pattern at the path's offset: one that starts
    // elsewhere in the pattern needs a path of its own.
    const double start = total > 0 ? std::fmod(phase + t0 * length, total) / w : 0.0;
    if (!path_.isEmpty() && std::abs(start - pathOffset_) > 1e-9) strokePath();
    if (path_.isEmpty()) {
      pathPen_ = pen;
      pathOffset_ = start;
    }
    path_.moveTo(at(t0));
  }
  path_.lineTo(at(t1));
  pathFigure_ = figure_;
  if (t1 == 1) {
    pathEnd_ = b;
  } else {
    pathEnd_.reset();
  }
}

void PainterSurface::strokePath() {
  if (!batch_.empty()) drawBatch();
  if (path_.isEmpty()) return;
  const std::span<const int> pattern = dashPattern(pathPen_.style);
  QPen pen(qcolour(pathPen_.colour), std::max(1, pathPen_.width));
  pen.setJoinStyle(Qt::RoundJoin);
  if (pattern.empty()) {
    pen.setCapStyle(Qt::RoundCap);
  } else {
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    pen.setDashOffset(pathOffset_);
  }
  if (painter_.isActive()) {
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path_);
    painter_.setPen(Qt::NoPen);
    painterPen_ = HeldPen::Other;
  }
  path_.clear();
  pathEnd_.reset();
}

bool PainterSurface::fillRegion(Handle region, Handle brush) {
  if (!Surface::fillRegion(region, brush)) return false;
  if (!painter_.isActive()) return true;
  strokePath();
  const Object* r = lookup(region);
  const Object* b = lookup(brush);
  if (smoothLines_ && !r->region.isRect) {
    fillSmoothRegion(r->region, b->brush);
    drawn();
    return true;
  }
  QRegion area = regionOf(r->region, regionWindow(bounds_)) & bounds_;
  if (clipOn_) area &= clip_;
  if (area.isEmpty()) return true;
  const BrushSpec chosen = b->brush;
  painter_.save();
  painter_.setClipRegion(area);
  const QRect box = area.boundingRect();
  paintWithBrush(chosen, [&](const QBrush& fill) { painter_.fillRect(box, fill); });
  painter_.restore();
  drawn();
  return true;
}

// Thin lines are most of what is drawn: on a 32-bit image with no transform
// and at most a rectangular clip their pixels are written straight into the
// image. What that needs is taken when painting starts or the clip changes.
void PainterSurface::takeRaster() {
  raster_ = Raster{};
  withdrawQuickSteps();
  QImage* image = thinImage_;
  if (image == nullptr || !painter_.isActive() || painter_.transform().type() != QTransform::TxNone)
    return;
  QRect area = bounds_;
  if (clipOn_) {
    if (clip_.rectCount() > 1) return;
    area &= clip_.boundingRect();
  }
  raster_.bits = image->bits();
  raster_.stride = image->bytesPerLine();
  raster_.left = area.left();
  raster_.top = area.top();
  raster_.width = std::max(0, area.width());
  raster_.height = std::max(0, area.height());
  raster_.image = image;
  takeQuickSteps();
}

// stepTo writes a short step itself exactly as lineTo would: the thin solid
// pen on the image taken for writing, its pattern at its start (a solid
// pen's segments leave it there). Offered again whenever any of that may
// have changed; painting stops (pause, flush) before an image is replaced.
void PainterSurface::takeQuickSteps() {
  if (!(thinSolid_ && thinPhase_ == 0 && rasterFor(thinImage_))) {
    withdrawQuickSteps();
    return;
  }
  const Raster& r = raster_;
  QuickSteps q;
  q.bits = r.bits;
  q.stride = r.stride;
  q.left = r.left;
  q.top = r.top;
  q.width = r.width;
  q.height = r.height;
  q.offsets = shortSteps(r.stride).steps;
  q.value = thinValue_;
  q.drawn = notify_;
  q.context = notifyContext_;
  offerQuickSteps(q);
}

QImage* PainterSurface::imageDevice() const {
  if (device_ == nullptr || device_->devType() != QInternal::Image) return nullptr;
  return dynamic_cast<QImage*>(device_);
}

// Scanline fill over the pixels that are not the border colour (and inside the
// clip), 4-connected; the marked pixels are then painted with the brush in one
// image, so a hatch lines up with the device origin as any other fill does.
bool PainterSurface::floodFill(Point p, Colour border) {
  QImage* image = imageDevice();
  if (image == nullptr || !painter_.isActive() || !bounds_.contains(p.x, p.y)) return false;
  const int width = bounds_.width(), height = bounds_.height();

  std::vector<uint8_t> allowed;
  if (clipOn_) {
    allowed.assign(size_t(width) * size_t(height), 0);
    for (const QRect& r : clip_) {
      const QRect c = r & bounds_;
      for (int y = c.top(); y <= c.bottom(); ++y) {
        std::fill_n(allowed.begin() + ptrdiff_t(size_t(y) * width + c.left()), c.width(), 1);
      }
    }
  }

  painter_.end();
  std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
  QRect box;
  {
    // The border as the device stores it, so a mono or 16-bit image compares
    // against what painting that colour actually leaves.
    QImage probe(1, 1, image->format());
    if (image->format() == QImage::Format_Indexed8 || image->depth() == 1) {
      probe.setColorTable(image->colorTable());
    }
    probe.fill(0);
    {
      QPainter pp(&probe);
      pp.fillRect(QRect(0, 0, 1, 1), qcolour(border));
    }
    const QRgb borderRgb = probe.convertToFormat(QImage::Format_RGB32).pixel(0, 0) & 0xFFFFFF;

    const QImage pixels =
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32)
            ? *image
            : image->convertToFormat(QImage::Format_RGB32);
    auto open = [&](int x, int y) {
      const size_t at = size_t(y) * width + x;
      if (mask[at] || (!allowed.empty() && !allowed[at])) return false;
      const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      return (line[x] & 0xFFFFFF) != borderRgb;
    };
    if (open(p.x, p.y)) {
      int minX = p.x, maxX = p.x, minY = p.y, maxY = p.y;
      std::vector<QPoint> seeds{QPoint(p.x, p.y)};
      while (!seeds.empty()) {
        const QPoint s = seeds.back();
        seeds.pop_back();
        const int y = s.y();
        if (!open(s.x(), y)) continue;
        int l = s.x(), r = s.x();
        while (l > 0 && open(l - 1, y)) --l;
        while (r + 1 < width && open(r + 1, y)) ++r;
        std::fill_n(mask.begin() + ptrdiff_t(size_t(y) * width + l), r - l + 1, 1);
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        for (int ny : {y - 1, y + 1}) {
          if (ny < 0 || ny >= height) continue;
          bool inRun = false;
          for (int x = l; x <= r; ++x) {
            const bool o = open(x, ny);
            if (o && !inRun) seeds.emplace_back(x, ny);
            inRun = o;
          }
        }
      }
      box = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    }
  }
  painter_.begin(device_);
  preparePainter();
  if (box.isEmpty()) return false;

  if (state().brush.style != kBrushHollow) {
    QImage fill(box.size(), QImage::Format_ARGB32_Premultiplied);
    fill.fill(Qt::transparent);
    {
      QPainter fp(&fill);
      fp.setBrushOrigin(-box.left(), -box.top());
      paintWithBrush(state().brush, [&](const QBrush& b) { fp.fillRect(fill.rect(), b); });
    }
    for (int y = 0; y < box.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(fill.scanLine(y));
      const uint8_t* m = mask.data() + size_t(y + box.top()) * width + box.left();
      for (int x = 0; x < box.width(); ++x) {
        if (!m[x]) line[x] = 0;
      }
    }
    painter_.drawImage(box.topLeft(), fill);
  }
  drawn();
  Surface::floodFill(p, border);
  return true;
}

// Only an image without a transform says: there a line's pixels lie between
// its ends, and a solid line keeps no pattern phase (both phases at their
// start) for the next one.
std::optional<Area> PainterSurface::visibleArea() const {
  const int32_t style = state().pen.style;
  if (!pixels_ || !painter_.isActive() || painter_.transform().type() != QTransform::TxNone ||
      (style != kPenSolid && style != kPenNone) || thinPhase_ != 0 || widePhase_ != 0.0)
    return std::nullopt;
  QRect area = bounds_;
  if (clipOn_) area &= clip_.boundingRect();
  // A smooth line's edge reaches a pixel past its ends' box.
  const int more = smoothLines_ ? 2 : 0;
  return Area{area.left() - more, area.top() - more, area.left() + area.width() + more,
              area.top() + area.height() + more};
}

void PainterSurface::setPixel(Point p, Colour c) {
  if (painter_.isActive() && bounds_.contains(p.x, p.y)) {
    strokePath();
    painter_.fillRect(QRect(p.x, p.y, 1, 1), qcolour(c));
  }
  drawn();
  Surface::setPixel(p, c);
}

Size PainterSurface::textExtent(const char* text, int32_t count) {
  return fonts_.textExtent(state().font, text, count, smoothLines_);
}

// The text's cell box (advance wide, ascent + descent high) is placed by the
// alignment about the reference point in the frame turned by the escapement.
void PainterSurface::textOut(Point p, const char* text, int32_t count) {
  if (text == nullptr || count <= 0) return;
  const int32_t n = std::min(count, kMaxTextBytes);
  const SurfaceState& s = state();
  if (painter_.isActive()) {
    const CalibratedFont& f = fontFor(s.font);
    // A kept text's layout is found by its bytes: a plain font measures
    // them as they are, and they are decoded only for Qt to shape them.
    const bool keep = pixels_ && s.font.escapement == 0 && TextLayouts::keeps(text, n);
    QString str;
    if (!keep || !f.plain) str = decodeText(text, n);
    const int w = fonts_.advance(f, text, n, str.isNull() ? nullptr : &str);
    const int h = f.ascent + f.descent;
    const Point ref = (s.textAlign & kAlignUpdateCp) ? s.current : p;

    const QPoint corner = cellOffset(s.textAlign, w, f);
    const int left = corner.x(), top = corner.y();
    // Text whose box cannot reach the device is skipped before Qt sees it.
    const int64_t reach = int64_t(w) + h + 2;
    const bool reachable = int64_t(ref.x) >= -reach && int64_t(ref.x) <= bounds_.right() + reach &&
                           int64_t(ref.y) >= -reach && int64_t(ref.y) <= bounds_.bottom() + reach;
    if (reachable) {
      strokePath();
      if (painterPen_ != HeldPen::Text || painterPenColour_ != s.textColour) {
        painter_.setPen(qcolour(s.textColour));
        painterPen_ = HeldPen::Text;
        painterPenColour_ = s.textColour;
      }
      if (painterFont_ != f.serial) {
        painter_.setFont(f.font);
        painterFont_ = f.serial;
      }
      if (s.font.escapement == 0) {
        // Upright: placed by its offsets, with no transform to set and undo.
        const QPoint at(ref.x + left, ref.y + top);
        if (s.bkMode == kOpaque) painter_.fillRect(QRect(at, QSize(w, h)), qcolour(s.bkColour));
        const std::string_view bytes(text, size_t(n));
        const QStaticText* laid = nullptr;
        if (keep) {
          TextLayouts& layouts = TextLayouts::ofThisThread();
          laid = layouts.find(f.font, bytes);
          if (laid == nullptr) {
            if (str.isNull()) str = decodeText(text, n);
            laid = layouts.make(f.font, bytes, str);
          }
        }
        if (laid != nullptr) {
          // A layout's baseline lies its font's exact ascent below the point
          // it is drawn at: there, where drawText puts it.
          painter_.drawStaticText(QPointF(at.x(), at.y() + f.ascent - f.exactAscent), *laid);
        } else {
          if (str.isNull()) str = decodeText(text, n);
          painter_.drawText(at + QPoint(0, f.ascent), str);
        }
      } else {
        painter_.save();
        painter_.translate(ref.x, ref.y);
        painter_.rotate(-s.font.escapement / 10.0);
        if (s.bkMode == kOpaque) painter_.fillRect(QRect(left, top, w, h), qcolour(s.bkColour));
        painter_.drawText(QPoint(left, top + f.ascent), str);
        painter_.restore();
      }
    }
  }
  drawn();
  Surface::textOut(p, text, n);
}

}  // namespace zelk::surface
