/*
 * Turns menu text into a tree of nodes by recursive descent: each "(" starts a nested call of
 * level, and the calls share one read position and one command counter, so numbering runs on
 * through submenus.
 */
#include "client/menu_text.h"

#include <string>

namespace zelk {
namespace {

struct Parser {
  std::string_view text;
  size_t pos = 0;
  int32_t next = kFirstMenuCommand;

  void item(std::vector<MenuNode>& level, std::string_view caption) {
    level.push_back(MenuNode{std::string(caption), next++, {}, false});
  }

  // One level; true when the whole text has ended.
  bool level(std::vector<MenuNode>& out, int depth) {
    for (;;) {
      const char* stops = depth < kMaxMenuDepth ? ",()" : ",)";
      size_t i = text.find_first_of(stops, pos);
      if (i == std::string_view::npos) {
        item(out, text.substr(pos));
        pos = text.size();
        return true;
      }
      std::string_view before = text.substr(pos, i - pos);
      pos = i + 1;
      if (text[i] == ',') {
        item(out, before);
        continue;
      }
      if (text[i] == ')') {
        item(out, before);
        return false;
      }
      // A submenu uses up no number: "A,B(C,D)" gives A 10000, B -1, C 10001 and D 10002.
      MenuNode sub{std::string(before), -1, {}, true};
      bool ended = level(sub.children, depth + 1);
      out.push_back(std::move(sub));
      if (ended || pos >= text.size()) return true;
      // After a submenu one character, the comma, is skipped; another ")"
      // ends this level too.
      if (text[pos++] == ')') return false;
    }
  }
};

}  // namespace

std::vector<MenuNode> parseMenuText(std::string_view text) {
  std::vector<MenuNode> menu;
  // Without this test, empty text would give one item with an empty caption.
  if (text.empty()) return menu;
  Parser parser{text};
  parser.level(menu, 0);
  return menu;
}

}  // namespace zelk
