// The C interface's opaque ZelkSurface is the library's Surface: every
// pointer that crosses the edge goes through these two casts.
#pragma once

#include "surface/surface.h"
#include "zelkwin.h"

namespace zelk::surface {

inline Surface* fromHandle(ZelkSurface* s) {
  return reinterpret_cast<Surface*>(s);
}
inline ZelkSurface* toHandle(Surface* s) {
  return reinterpret_cast<ZelkSurface*>(s);
}

}  // namespace zelk::surface
