// The answers of a batch run: one line per question, read by the kind of
// question it answers. Each kind has its name in the transcript and the form
// its line must have; a line of another form is refused with the reason,
// never taken as a guess. No state, no Qt: the parse alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelk::answers {

enum class Question {
  kInputBox,    // the text typed
  kMessageBox,  // a button of the box, by name
  kMenu,        // an item's text, or its number from 1
  kOpenFile,    // a path; empty: Cancel
  kSaveFile,    // a path; empty: Cancel
  kMouse,       // x y and a button the wait takes, or a key
  kKeyMouse,    // x y and a button, or a key that types a character
  kKey,         // a key
  kCursor,      // x y
};

struct QuestionKind {
  Question question;
  const char* name;     // in the transcript: the routine that asks
  const char* expects;  // what its line must be, for the reason of a refusal
};

const QuestionKind& kindOf(Question question);

// A line's answer, or why the line does not answer the question.
template <class T>
struct Parsed {
  T value{};
  std::string error;  // empty: the line answers it
  bool ok() const { return error.empty(); }
};

// The text typed into an input box of room characters (its buffer less the
// terminator); a longer line is refused, not cut.
Parsed<std::string> typedText(std::string_view line, size_t room);

// A path for a file dialog, at most room bytes. A save dialog adds the
// extension of filter's first pattern ("Data files|*.dat|..." gives ".dat")
// to a name without one, as the dialog does; an empty line is Cancel.
Parsed<std::string> openPath(std::string_view line, size_t room);
Parsed<std::string> savePath(std::string_view line, size_t room, std::string_view filter);

// The button of a MESSBOX of type (ZELK_MB_*) named by the line, any case:
// its ZELK_ID_* result.
Parsed<int32_t> button(std::string_view line, int32_t type);
// The buttons of a MESSBOX of type, by name, for the reason of a refusal:
// "Yes, No".
std::string buttonNames(int32_t type);

// The popup answers its first 30 items; a later one can show but never be
// chosen.
constexpr int32_t kMenuItemsAnswered = 30;

// The item of a popup menu whose items (in number order, from 1) are given:
// the item whose text is the line, else the line as a number; an item past
// the ones the popup answers is refused.
Parsed<int32_t> menuItem(std::string_view line, std::span<const std::string> items);

// What ends a wait.
struct WaitAnswer {
  enum Kind { kLeft, kRight, kLeftDouble, kRightDouble, kKey, kNone };
  float x = 0, y = 0;  // plot units
  Kind kind = kNone;
  int32_t key = 0;        // the key's virtual key code
  int32_t character = 0;  // the character the key types, 0 for none
};

// MOUSEEVENT with flags (1 left, 2 right, 4 double clicks of those, exactly
// 16 a typed character): "x y left", "x y right double", "x y key a".
Parsed<WaitAnswer> mouseEvent(std::string_view line, int32_t flags);
// KEYMOUSEEVENT: x y and any button, or a key that types a character.
Parsed<WaitAnswer> keyMouseEvent(std::string_view line);
// KEY: the key alone ("a", "Return", "F1").
Parsed<WaitAnswer> keyPress(std::string_view line);
// CURSOR: the point it ends at, "x y".
Parsed<WaitAnswer> cursorPoint(std::string_view line);

}  // namespace zelk::answers
