// SELECTMENU's item text on any bytes: the menu built from it, whose items
// are numbered in order from the first command.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/menu_text.h"

namespace {

// Items carry the next number in order; captions carry none.
void check(const std::vector<zelk::MenuNode>& nodes, int32_t& next) {
  for (const zelk::MenuNode& n : nodes) {
    if (n.submenu) {
      if (n.command != -1) std::abort();
      check(n.children, next);
    } else {
      if (n.command != next++ || !n.children.empty()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<zelk::MenuNode> menu =
      zelk::parseMenuText(std::string_view(reinterpret_cast<const char*>(data), size));
  int32_t next = zelk::kFirstMenuCommand;
  check(menu, next);
  return 0;
}
