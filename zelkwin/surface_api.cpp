// The device routines through which the shell makes and handles the drawing
// surfaces it gives to window records: the library owns the object table, so
// surfaces are made here too.
#include <QPaintDevice>

#include "surface/painter_surface.h"
#include "zelkwin.h"

using zelk::surface::PainterSurface;
using zelk::surface::Surface;

namespace {
PainterSurface* painterOf(ZelkSurface* s) {
  return dynamic_cast<PainterSurface*>(s);
}
}  // namespace

extern "C" {

ZELK_API ZelkSurface* CreateSurface(void* paintDevice, int32_t reportedWidth) {
  auto* device = static_cast<QPaintDevice*>(paintDevice);
  if (!device) return nullptr;
  zelk::surface::DeviceInfo info = PainterSurface::infoOf(device);
  if (reportedWidth > 0) info.width = reportedWidth;
  return new PainterSurface(device, info);
}

ZELK_API void DeleteSurface(ZelkSurface* surface) {
  delete surface;
}

ZELK_API int32_t SaveSurface(ZelkSurface* surface) {
  return surface ? surface->save() : 0;
}

ZELK_API int32_t RestoreSurface(ZelkSurface* surface, int32_t level) {
  return surface && surface->restore(level) ? 1 : 0;
}

ZELK_API void PauseSurface(ZelkSurface* surface) {
  if (PainterSurface* p = painterOf(surface)) p->pause();
}

ZELK_API void ResumeSurface(ZelkSurface* surface) {
  if (PainterSurface* p = painterOf(surface)) p->resume();
}

ZELK_API void SetSurfaceNotify(ZelkSurface* surface, void (*notify)(void* context), void* context) {
  if (PainterSurface* p = painterOf(surface)) p->setDrawnNotify(notify, context);
}

ZELK_API void DrawSurfaceLine(ZelkSurface* surface, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1) {
  if (!surface) return;
  surface->moveTo({x0, y0});
  surface->lineTo({x1, y1});
}

}  // extern "C"
