// Loading libZelkWin.so empties the object caches.
#include "support/library.h"

namespace {
__attribute__((constructor)) void onLoad() {
  zelk::emptyCaches();
}
}  // namespace
