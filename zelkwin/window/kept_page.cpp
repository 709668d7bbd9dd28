/*
 * Maps a record's address to its page scale without owning the record, so an entry must be
 * forgotten before that address is reused for another record.
 */
#include "window/kept_page.h"

#include <unordered_map>

#include "support/library.h"

namespace zelk {
namespace {

std::unordered_map<const WindowRecord*, float> pages;

void resetPages() {
  pages.clear();
}

}  // namespace

void keepPage(const WindowRecord* r, float pixelsPerCm) {
  pages[r] = pixelsPerCm;
}

std::optional<float> keptPixelsPerCm(const WindowRecord* r) {
  if (pages.empty()) return std::nullopt;  // the common case: no window was loaded
  auto it = pages.find(r);
  if (it == pages.end()) return std::nullopt;
  return it->second;
}

// Erasing a record that was never kept does nothing.
void forgetPage(const WindowRecord* r) {
  pages.erase(r);
}

const RegisteredState registered{{resetPages}};

}  // namespace zelk
