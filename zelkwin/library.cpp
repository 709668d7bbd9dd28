/*
 * Fans one call out to several modules: either the font and brush caches are emptied, or each
 * module's reset runs in turn.
 */
#include "library.h"

#include "fonts.h"
#include "link.h"
#include "pens.h"
#include "recorder.h"
#include "surface/objects.h"
#include "surface/surface.h"
#include "windows.h"

namespace zelk {

void emptyCaches() {
  emptyFontCache();
  emptyBrushCache();
}

void resetLibraryState() {
  resetWindowTable();
  resetShellLink();
  resetPens();
  resetFonts();
  resetRecorder();
  surface::resetObjects();
  surface::resetNullSurface();
}

}  // namespace zelk
