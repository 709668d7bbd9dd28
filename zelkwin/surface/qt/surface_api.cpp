// The device routines through which the shell makes and handles the drawing
// surfaces it gives to window records: the library owns the object table, so
// surfaces are made here too.
#include <QPaintDevice>
#include <QString>
#include <cstring>
#include <string>

#include "support/boundary.h"
#include "surface/picture_file.h"
#include "surface/qt/painter_surface.h"
#include "surface/surface_handle.h"
#include "zelkwin.h"

using zelk::surface::fromHandle;
using zelk::surface::PainterSurface;
using zelk::surface::PictureFile;
using zelk::surface::Surface;
using zelk::surface::toHandle;

namespace {
// Null when the surface is of another class, so the calls that need a PainterSurface do nothing
// for other kinds instead of failing.
PainterSurface* painterOf(ZelkSurface* s) {
  return dynamic_cast<PainterSurface*>(fromHandle(s));
}
// The reason into the caller's buffer, cut where a whole UTF-8 character ends.
void reason(const QString& text, char* error, int32_t errorSize) {
  if (!error || errorSize <= 0) return;
  const QByteArray utf8 = text.toUtf8();
  // One byte is kept for the terminator. If the text is cut, the loop steps back while the first
  // byte left out is a continuation byte: "ab€" is 5 bytes, and with errorSize 4 n starts at 3,
  // inside the euro sign, and drops to 2, leaving "ab".
  size_t n = std::min<size_t>(size_t(utf8.size()), size_t(errorSize) - 1);
  while (n > 0 && n < size_t(utf8.size()) && (uint8_t(utf8[qsizetype(n)]) & 0xC0) == 0x80) --n;
  std::memcpy(error, utf8.constData(), n);
  error[n] = '\0';
}

}  // namespace

extern "C" {

ZELK_API ZelkSurface* CreateSurface(void* paintDevice, int32_t reportedWidth) try {
  auto* device = static_cast<QPaintDevice*>(paintDevice);
  if (!device) return nullptr;
  zelk::surface::DeviceInfo info = PainterSurface::infoOf(device);
  // Only the width reported through deviceCaps changes; the painter still gets the device itself.
  // Zero or less keeps the device's own width.
  if (reportedWidth > 0) info.width = reportedWidth;
  return toHandle(new PainterSurface(device, info));
}
ZELK_BOUNDARY(nullptr)

ZELK_API int32_t PictureKindOf(const char* path) try {
  return path ? zelk::surface::pictureKindOf(path) : -1;
}
ZELK_BOUNDARY(-1)

ZELK_API const char* PictureKindFilter(int32_t kind) try {
  // The kind indexes the table of picture kinds, so it is checked against the count before
  // pictureKind is asked.
  if (kind < 0 || kind >= zelk::surface::pictureKindCount()) return nullptr;
  return zelk::surface::pictureKind(kind).filter;
}
ZELK_BOUNDARY(nullptr)

ZELK_API ZelkSurface* CreatePictureSurface(const char* path, int32_t kind, int32_t width,
                                           int32_t height, int32_t dpi, int32_t referenceWidth,
                                           int32_t referenceHeight, char* error,
                                           int32_t errorSize) try {
  // Empties the caller's buffer first, so an old message cannot be taken for this call's result;
  // each failure found below then writes its own.
  reason(QString(), error, errorSize);
  if (!path || !*path) {
    reason("no file name", error, errorSize);
    return nullptr;
  }
  if (kind < 0 || kind >= zelk::surface::pictureKindCount()) {
    reason("no such kind of picture", error, errorSize);
    return nullptr;
  }
  if (width <= 0 || height <= 0 || dpi <= 0) {
    reason("the picture has no size", error, errorSize);
    return nullptr;
  }
  std::string why;
  auto picture = zelk::surface::pictureKind(kind).open(
      path, {width, height, dpi, referenceWidth, referenceHeight}, &why);
  if (!picture) {
    reason(QString::fromStdString(why), error, errorSize);
    return nullptr;
  }
  // Ownership leaves the smart pointer here, and the caller holds only the handle of the picture's
  // surface. ClosePictureSurface finds the PictureFile again from that surface through
  // pictureFileOf.
  return toHandle(&picture.release()->surface());
}
ZELK_BOUNDARY(nullptr)

ZELK_API int32_t ClosePictureSurface(ZelkSurface* surface, char* error, int32_t errorSize) try {
  reason(QString(), error, errorSize);
  PictureFile* picture = surface ? zelk::surface::pictureFileOf(fromHandle(surface)) : nullptr;
  if (!picture) {
    reason("not a picture surface", error, errorSize);
    return 0;
  }
  // A failed finish returns 0 with its reason in the buffer, so a caller must check the result
  // before taking the file as written.
  std::string why;
  if (picture->finish(&why)) return 1;
  reason(QString::fromStdString(why), error, errorSize);
  return 0;
}
ZELK_BOUNDARY(0)

ZELK_API void DeleteSurface(ZelkSurface* surface) try { delete fromHandle(surface); }
ZELK_BOUNDARY()

ZELK_API int32_t SaveSurface(ZelkSurface* surface) try {
  return surface ? fromHandle(surface)->save() : 0;
}
ZELK_BOUNDARY(0)

ZELK_API int32_t RestoreSurface(ZelkSurface* surface, int32_t level) try {
  // Levels count from 1 and negative ones count back from the newest save: after three saves, 3
  // and -1 name the same state. A null surface gives 0, as a level that does not exist does.
  return surface && fromHandle(surface)->restore(level) ? 1 : 0;
}
ZELK_BOUNDARY(0)

ZELK_API void PauseSurface(ZelkSurface* surface) try {
  if (surface) fromHandle(surface)->pause();
}
ZELK_BOUNDARY()

ZELK_API void ResumeSurface(ZelkSurface* surface) try {
  if (surface) fromHandle(surface)->resume();
}
ZELK_BOUNDARY()

ZELK_API void SetSurfaceNotify(ZelkSurface* surface, void (*notify)(void* context),
                               void* context) try {
  if (PainterSurface* p = painterOf(surface)) p->setDrawnNotify(notify, context);
}
ZELK_BOUNDARY()

ZELK_API void SetSurfaceNotifyGap(ZelkSurface* surface, int32_t operations) try {
  // Clamped before the cast, since a negative count would turn into a huge unsigned one: -1 would
  // put off the next notice by 4294967295 operations.
  if (surface) fromHandle(surface)->setDrawnGap(operations > 0 ? uint32_t(operations) : 1);
}
ZELK_BOUNDARY()

ZELK_API void FlushSurface(ZelkSurface* surface) try {
  if (PainterSurface* p = painterOf(surface)) p->drawHeld();
}
ZELK_BOUNDARY()

ZELK_API void DrawSurfaceLine(ZelkSurface* surface, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1) try {
  Surface* s = fromHandle(surface);
  if (!s) return;
  // This moves the surface's current position and leaves it at the line's end, so a caller drawing
  // with lineTo must set its own again. By lineTo's rule the last pixel is left out: (0, 0) to (5,
  // 0) covers x from 0 to 4.
  s->moveTo({x0, y0});
  s->lineTo({x1, y1});
}
ZELK_BOUNDARY()

}  // extern "C"
