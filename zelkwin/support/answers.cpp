/*
 * Turns one line of text into the answer to one question, or into a refusal that carries its
 * reason. The public functions cut the line into trimmed text or words, compare names without
 * regard to ASCII case, and wrap the outcome in a Parsed. The pointer questions share pointAnd,
 * which reads the coordinates and leaves the words after them to event; key names end in keyNamed
 * there and in keyPress alike. Waits that end on certain events only check the parsed answer
 * afterwards. Nothing is kept between calls, and the word views point into the caller's line.
 */
#include "support/answers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "zelkwin.h"

namespace zelk::answers {
namespace {

// The third column is put after "not " in refusals, so each phrase must read on from there.
constexpr QuestionKind kKinds[] = {
    {Question::kInputBox, "INPUTBOX", "the text to type"},
    {Question::kMessageBox, "MESSBOX", "a button of the box"},
    {Question::kMenu, "SELECTMENU", "an item's text or its number"},
    {Question::kOpenFile, "OPENFILE", "a path (an empty line: Cancel)"},
    {Question::kSaveFile, "SAVEFILE", "a path (an empty line: Cancel)"},
    {Question::kMouse, "MOUSEEVENT",
     "x y in plot units and a button (left, right, "
     "left double, right double) or key K"},
    {Question::kKeyMouse, "KEYMOUSEEVENT",
     "x y in plot units and a button (left, right, "
     "left double, right double) or key K"},
    {Question::kKey, "KEY",
     "a key: a character, or Return, Escape, Space, Tab, Backspace, "
     "Delete, Insert, Home, End, PageUp, PageDown, Left, Right, Up, "
     "Down, Clear, F1 ... F12"},
    {Question::kCursor, "CURSOR", "x y in plot units"},
};

// Read in both directions: from id to name for a refusal's list, from name to id for an answer.
struct ButtonName {
  int32_t id;
  const char* name;
};
constexpr ButtonName kButtonNames[] = {
    {ZELK_ID_OK, "OK"},       {ZELK_ID_CANCEL, "Cancel"}, {ZELK_ID_ABORT, "Abort"},
    {ZELK_ID_RETRY, "Retry"}, {ZELK_ID_IGNORE, "Ignore"}, {ZELK_ID_YES, "Yes"},
    {ZELK_ID_NO, "No"},
};

// The keys with names; a single character names itself.
struct KeyName {
  const char* name;
  int32_t key;
  // 0 for a key that types nothing; the waits that need a typed character refuse such a key.
  int32_t character;
};
constexpr KeyName kKeyNames[] = {
    {"Return", 13, 13}, {"Enter", 13, 13},   {"Escape", 27, 27},  {"Space", 32, 32},
    {"Tab", 9, 9},      {"Backspace", 8, 8}, {"Delete", 46, 127}, {"Insert", 45, 0},
    {"Home", 36, 0},    {"End", 35, 0},      {"PageUp", 33, 0},   {"PageDown", 34, 0},
    {"Left", 37, 0},    {"Up", 38, 0},       {"Right", 39, 0},    {"Down", 40, 0},
    {"Clear", 12, 0},
};
// F1 ... F12 follow one another, so F12 is 112 + 12 - 1 = 123.
constexpr int32_t kF1 = 112;

// ASCII letters only, whatever the locale; other bytes must match exactly.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    // Blanks at the end of s leave j == i, and no empty word is added for them.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<float> number(std::string_view word) {
  float value = 0;
  const char* end = word.data() + word.size();
  // from_chars takes no leading plus sign. Dropping it moves only the front of the word, so end
  // stays right.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  auto [at, failed] = std::from_chars(word.data(), end, value);
  // The whole word must be used up: "1.5x" stops before end and is refused. from_chars also reads
  // "inf" and "nan", which isfinite turns away.
  if (failed != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> wholeNumber(std::string_view word) {
  int64_t value = 0;
  const char* end = word.data() + word.size();
  auto [at, failed] = std::from_chars(word.data(), end, value);
  // A value too large for 64 bits comes back as an error, so it is refused, not wrapped.
  if (failed != std::errc() || at != end) return std::nullopt;
  return value;
}

template <class T>
Parsed<T> refused(std::string reason) {
  Parsed<T> p;
  // The reason must not be empty: ok() knows a refusal by its error text alone.
  p.error = std::move(reason);
  return p;
}

template <class T>
Parsed<T> taken(T value) {
  Parsed<T> p;
  p.value = std::move(value);
  return p;
}

// A key by its name: one character, or a name of the table, F1 ... F12.
std::optional<WaitAnswer> keyNamed(std::string_view name) {
  WaitAnswer a;
  a.kind = WaitAnswer::kKey;
  if (name.size() == 1) {
    const char c = name[0];
    // Only visible ASCII passes. A byte from 0x80 up fails one of the two tests, whether char is
    // signed or not.
    if (c <= ' ' || c > '~') return std::nullopt;
    a.character = c;
    // A letter's key code is that of its capital: "a" gives character 97 and key 65. A punctuation
    // mark sets its character and leaves key at 0.
    if (c >= 'a' && c <= 'z') a.key = c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) a.key = c;
    return a;
  }
  for (const KeyName& k : kKeyNames) {
    if (sameLetters(name, k.name)) {
      a.key = k.key;
      a.character = k.character;
      return a;
    }
  }
  // "F5" gives key 112 + 5 - 1 = 116 and no character. A lone "f" was taken as a letter above.
  if (name.size() >= 2 && lower(name[0]) == 'f') {
    auto n = wholeNumber(name.substr(1));
    if (n && *n >= 1 && *n <= 12 && name[1] != '+' && name[1] != '-') {
      a.key = kF1 + int32_t(*n) - 1;
      return a;
    }
  }
  return std::nullopt;
}

// What follows x y, or the whole line of KEY: a button, or key and a name.
std::optional<WaitAnswer> event(std::span<const std::string_view> w) {
  // The key form must come first, since its second word is a name and not "double".
  if (w.size() == 2 && sameLetters(w[0], "key")) return keyNamed(w[1]);
  const bool isDouble = w.size() == 2 && sameLetters(w[1], "double");
  if (w.size() != 1 && !isDouble) return std::nullopt;
  WaitAnswer a;
  if (sameLetters(w[0], "left"))
    a.kind = isDouble ? WaitAnswer::kLeftDouble : WaitAnswer::kLeft;
  else if (sameLetters(w[0], "right"))
    a.kind = isDouble ? WaitAnswer::kRightDouble : WaitAnswer::kRight;
  else
    return std::nullopt;
  return a;
}

// "x y" and what follows them, each as the wait reads it.
Parsed<WaitAnswer> pointAnd(std::string_view line, Question q, bool withEvent) {
  const std::vector<std::string_view> w = words(line);
  const std::string form = std::string("not ") + kindOf(q).expects;
  if (w.size() < 2) return refused<WaitAnswer>(form);
  auto x = number(w[0]), y = number(w[1]);
  if (!x || !y) return refused<WaitAnswer>(form);
  WaitAnswer a;
  if (withEvent) {
    // With only x and y on the line the span is empty, and event refuses it.
    auto e = event(std::span(w).subspan(2));
    if (!e) return refused<WaitAnswer>(form);
    a = *e;
  } else if (w.size() != 2) {
    return refused<WaitAnswer>(form);
  }
  // Set last, because a = *e replaces the whole answer, coordinates included.
  a.x = *x;
  a.y = *y;
  return taken(a);
}

// The path's last part, where an extension would be.
std::string_view lastPart(std::string_view path) {
  // A path that ends in a slash gives an empty part, to which savePath adds no extension.
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The extension of a filter's first pattern: "*.dat" gives "dat"; none for
// "*", "*.*" or a pattern with wildcards in it.
std::string firstExtension(std::string_view filter) {
  const size_t bar = filter.find('|');
  if (bar == std::string_view::npos) return {};
  std::string_view patterns = filter.substr(bar + 1);
  // Only the first pattern counts: "Data files|*.dat;*.txt|All|*" is cut to "*.dat". Without a
  // further separator, the rest of the filter is the pattern.
  patterns = trimmed(patterns.substr(0, patterns.find_first_of("|;")));
  if (!patterns.starts_with("*.")) return {};
  const std::string_view suffix = patterns.substr(2);
  if (suffix.empty() || suffix.find_first_of("*? ") != std::string_view::npos) return {};
  return std::string(suffix);
}

// A line of exactly room bytes still fits. A zero byte is refused because a zero-terminated reader
// would stop there and see a shorter path.
Parsed<std::string> path(std::string_view line, size_t room) {
  if (line.size() > room)
    return refused<std::string>("a path of " + std::to_string(line.size()) +
                                " bytes, longer than the " + std::to_string(room) +
                                " the program takes");
  if (line.find('\0') != std::string_view::npos)
    return refused<std::string>("a path with a zero byte in it");
  return taken(std::string(line));
}

}  // namespace

const QuestionKind& kindOf(Question question) {
  for (const QuestionKind& k : kKinds)
    if (k.question == question) return k;
  return kKinds[0];
}

Parsed<std::string> typedText(std::string_view line, size_t room) {
  // The line is not trimmed: blanks at either end are part of the text and count towards room.
  if (line.size() > room)
    return refused<std::string>("a text of " + std::to_string(line.size()) +
                                " characters; the box takes " + std::to_string(room));
  if (line.find('\0') != std::string_view::npos)
    return refused<std::string>("a text with a zero byte in it");
  return taken(std::string(line));
}

Parsed<std::string> openPath(std::string_view line, size_t room) {
  return path(line, room);
}

Parsed<std::string> savePath(std::string_view line, size_t room, std::string_view filter) {
  std::string full(line);
  const std::string extension = firstExtension(filter);
  const std::string_view name = lastPart(full);
  // name is a view into full, so it must not be read once full has grown; the append comes after
  // its last use.
  if (!full.empty() && !name.empty() && !extension.empty() &&
      name.find('.') == std::string_view::npos)
    full += "." + extension;
  // The length is checked with the extension added: "plot" becomes "plot.dat", 8 bytes, and is
  // refused for a room of 7.
  return path(full, room);
}

std::string buttonNames(int32_t type) {
  std::string names;
  for (int32_t id : messageBoxButtons(type))
    for (const ButtonName& b : kButtonNames)
      if (b.id == id) names += (names.empty() ? "" : ", ") + std::string(b.name);
  return names;
}

// Only buttons that this type of box shows can match, so "Yes" is refused for a box without it.
Parsed<int32_t> button(std::string_view line, int32_t type) {
  const std::string_view name = trimmed(line);
  for (int32_t id : messageBoxButtons(type))
    for (const ButtonName& b : kButtonNames)
      if (b.id == id && sameLetters(name, b.name)) return taken(id);
  return refused<int32_t>("not a button of this box (" + buttonNames(type) + ")");
}

// Texts are tried before numbers: an item whose text is "3" wins over the third item. The loop
// runs through all items to notice a text that occurs twice.
Parsed<int32_t> menuItem(std::string_view line, std::span<const std::string> items) {
  const std::string_view wanted = trimmed(line);
  int32_t found = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!sameLetters(trimmed(items[i]), wanted)) continue;
    if (found) return refused<int32_t>("two items have that text: give its number");
    found = int32_t(i + 1);
  }
  // With 40 items, answered is 30: "35" is refused as past the popup's reach, "41" as no item at
  // all. An item found by its text goes through the same limit.
  const int64_t answered = std::min<int64_t>(int64_t(items.size()), kMenuItemsAnswered);
  auto n = found ? std::optional<int64_t>(found) : wholeNumber(wanted);
  if (n && *n >= 1 && *n <= answered) return taken(int32_t(*n));
  if (n && *n > answered && *n <= int64_t(items.size()))
    return refused<int32_t>("item " + std::to_string(*n) + " is past the " +
                            std::to_string(kMenuItemsAnswered) + " the popup answers");
  return refused<int32_t>("not an item of this menu, nor its number (1 to " +
                          std::to_string(answered) + ")");
}

Parsed<WaitAnswer> mouseEvent(std::string_view line, int32_t flags) {
  Parsed<WaitAnswer> p = pointAnd(line, Question::kMouse, true);
  if (!p.ok()) return p;
  // typed needs flags to be exactly 16; with 17 it is false and the left button counts. Flag 4
  // only adds double clicks to the buttons chosen by 1 and 2, so 4 alone ends on nothing.
  const bool left = flags & 1, right = flags & 2, doubles = flags & 4, typed = flags == 16;
  bool ends = false;
  switch (p.value.kind) {
    case WaitAnswer::kKey:
      ends = typed && p.value.character != 0;
      break;
    case WaitAnswer::kLeft:
      ends = left && !typed;
      break;
    case WaitAnswer::kRight:
      ends = right && !typed;
      break;
    case WaitAnswer::kLeftDouble:
      ends = left && doubles;
      break;
    case WaitAnswer::kRightDouble:
      ends = right && doubles;
      break;
    case WaitAnswer::kNone:
      break;
  }
  if (ends) return p;
  // The list repeats the conditions of the switch above; a change to one must be made in the
  // other.
  std::string takes;
  auto add = [&takes](bool on, const char* what) {
    if (on) takes += (takes.empty() ? "" : ", ") + std::string(what);
  };
  add(typed, "key K (a key that types a character)");
  add(left && !typed, "left");
  add(right && !typed, "right");
  add(left && doubles, "left double");
  add(right && doubles, "right double");
  return refused<WaitAnswer>(takes.empty() ? "this wait ends on nothing"
                                           : "this wait ends on " + takes + " only");
}

Parsed<WaitAnswer> keyMouseEvent(std::string_view line) {
  Parsed<WaitAnswer> p = pointAnd(line, Question::kKeyMouse, true);
  // Any button passes here, but a key such as "Home", with character 0, does not.
  if (p.ok() && p.value.kind == WaitAnswer::kKey && p.value.character == 0)
    return refused<WaitAnswer>("a key that types no character: this wait does not end on it");
  return p;
}

// Unlike the mouse waits, this one takes keys without a character, such as "Left" or "F1". The
// point stays at 0, 0.
Parsed<WaitAnswer> keyPress(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  std::optional<WaitAnswer> key;
  if (w.size() == 1) key = keyNamed(w[0]);
  if (!key) return refused<WaitAnswer>(std::string("not ") + kindOf(Question::kKey).expects);
  return taken(*key);
}

Parsed<WaitAnswer> cursorPoint(std::string_view line) {
  // Without an event, exactly two words are allowed, and the kind stays kNone.
  return pointAnd(line, Question::kCursor, false);
}

}  // namespace zelk::answers
