// A batch run's answer lines on any bytes: the first byte picks the kind of
// question, the second its box type, wait flags or room; then the line, and
// after its first newline the menu text or file filter it is read against.
// A line taken gives an answer the question can have; the transcript's text
// stays on one line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "client/menu_text.h"
#include "support/answers.h"
#include "support/batch.h"

namespace {

using namespace zelk;

void require(bool holds) {
  if (!holds) std::abort();
}

void items(const std::vector<MenuNode>& level, std::vector<std::string>& out) {
  for (const MenuNode& n : level) {
    if (n.submenu)
      items(n.children, out);
    else
      out.push_back(n.text);
  }
}

void checkWait(const answers::Parsed<answers::WaitAnswer>& p) {
  if (!p.ok()) return require(!p.error.empty());
  require(std::isfinite(p.value.x) && std::isfinite(p.value.y));
  require(p.value.kind != answers::WaitAnswer::kKey || p.value.key != 0 || p.value.character != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int kind = data[0] % 9;
  const int32_t arg = data[1];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t eol = rest.find('\n');
  const std::string_view line = rest.substr(0, eol);
  const std::string_view more = eol == std::string_view::npos ? "" : rest.substr(eol + 1);
  const size_t room = size_t(arg);

  const std::string shown = transcriptText(line);
  for (const char c : shown) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);

  switch (kind) {
    case 0: {
      auto p = answers::typedText(line, room);
      require(p.ok() ? p.value == line && p.value.size() <= room : !p.error.empty());
      break;
    }
    case 1: {
      auto p = answers::button(line, arg);
      if (p.ok()) {
        bool onTheBox = false;
        for (int32_t id : messageBoxButtons(arg)) onTheBox |= id == p.value;
        require(onTheBox);
      }
      break;
    }
    case 2: {
      std::vector<std::string> texts;
      items(parseMenuText(more), texts);
      auto p = answers::menuItem(line, texts);
      require(!p.ok() || (p.value >= 1 && size_t(p.value) <= texts.size()));
      break;
    }
    case 3: {
      auto p = answers::openPath(line, room);
      require(!p.ok() || (p.value == line && p.value.size() <= room));
      break;
    }
    case 4: {
      auto p = answers::savePath(line, room, more);
      require(!p.ok() || (p.value.starts_with(line) && p.value.size() <= room));
      break;
    }
    case 5:
      checkWait(answers::mouseEvent(line, arg));
      break;
    case 6: {
      auto p = answers::keyMouseEvent(line);
      checkWait(p);
      require(!p.ok() || p.value.kind != answers::WaitAnswer::kKey || p.value.character != 0);
      break;
    }
    case 7:
      checkWait(answers::keyPress(line));
      break;
    default:
      checkWait(answers::cursorPoint(line));
      break;
  }
  return 0;
}
