#include "support/library.h"

#include "client/fonts.h"
#include "client/pens.h"
#include "client/window_table.h"
#include "device/link.h"
#include "recording/recorder.h"
#include "support/boundary.h"
#include "surface/objects.h"
#include "surface/surface.h"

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
