// SELECTMENU's item text as a menu: items separated by commas, an item
// followed by "(" a submenu up to the matching ")", nesting allowed; items
// (not captions) numbered 10000, 10001, ... in the order of the text.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelk {

constexpr int32_t kFirstMenuCommand = 10000;
// Deeper than this, "(" is taken as part of an item's text: no text can make
// the parser recurse without end.
constexpr int kMaxMenuDepth = 16;

std::vector<MenuNode> parseMenuText(std::string_view text);

}  // namespace zelk
