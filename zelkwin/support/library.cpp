#include "library.h"

#include "boundary.h"
#include "fonts.h"
#include "link.h"
#include "pens.h"
#include "recorder.h"
#include "surface/objects.h"
#include "surface/surface.h"
#include "windows.h"

namespace zelk {

void resetInteraction();  // interaction.cpp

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
  resetInteraction();
  surface::resetObjects();
  surface::resetNullSurface();
  resetBoundary();
}

}  // namespace zelk
