// Loading the shared library: no saved records, the defaults, and the window
// hook registered with the plot device library.
#include "state.h"

namespace {
[[gnu::constructor]] void onLoad() {
  zelk::graph::attachLibrary();
}
}  // namespace
