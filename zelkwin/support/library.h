// The library's module state as a whole: what loading empties, and the reset
// that puts everything back as loaded (tests).
#pragma once

namespace zelk {

// On load: the font and brush caches forget their entries (their objects are
// not deleted).
void emptyCaches();
// Tests: window table, link, palette, caches, objects and recorder as loaded.
void resetLibraryState();

}  // namespace zelk
