// Asking the user: the waits for mouse, keys and the pointer in a plot
// window, the input box, message box, file dialogs and popup menu, the
// status line, politeness and help.
#include <cstring>
#include <vector>

#include "client/mapping.h"
#include "client/menu_text.h"
#include "platform/platform.h"
#include "support/answers.h"
#include "support/batch.h"
#include "support/boundary.h"
#include "support/library.h"
#include "support/link.h"
#include "support/textarg.h"
#include "window/window_table.h"

namespace zelk {
namespace {

constexpr int32_t kArrowCursor = 32512;
// Cursor indexes of MOUSEEVENT and CURSOR to system cursors.
constexpr int32_t kCursors[] = {32512, 32513, 32514, 32515, 32516, 32640,
                                32641, 32642, 32643, 32644, 32645};

// Virtual key codes CURSOR moves the pointer with.
enum : int32_t {
  kVkClear = 12,
  kVkSpace = 32,
  kVkPageUp = 33,
  kVkPageDown = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
};

// One count for the whole library, not one per window; resetInteraction sets it back to 0.
struct PoliteState {
  int64_t calls = 0;
};
PoliteState polite;

// Index 5 gives 32640; a negative index or one from 11 up gives the arrow.
int32_t systemCursor(int32_t index) {
  return index >= 0 && index < int32_t(std::size(kCursors)) ? kCursors[index] : kArrowCursor;
}

void status(const std::string& text) {
  if (shellLink().statusTextCallback) shellLink().statusTextCallback(text.c_str());
}

// The quit message taken in one of the library's pumps: the shell ends the
// program if the user asked for it.
void takeQuit() {
  if (shellLink().abortCallback) shellLink().abortCallback(0);
}

// The frame every wait shares: window n current and focused, the status
// text, the cursor, the wait itself, then the clip rectangle again. In a
// batch run the answer takes the wait's place: answer gets the wait's text.
template <class Observe, class Answer>
void waitIn(int32_t n, const char* what, bool withCursor, int32_t cursor, Observe observe,
            Answer answer) {
  // The window is focused first and its record looked up afterwards by number, so the null test
  // below sees the state after the focus change.
  WFOCUS(n);
  WindowRecord* r = windowRecord(n);
  if (!r) return;  // closed by the user: nothing to wait for
  const std::string question = std::string(what) + r->title;
  // Leaves before the status text, the cursor and the clip rectangle are touched, so there is
  // nothing to put back.
  if (batchRunning()) return answer(question);
  status(question);
  if (withCursor) callWindowCallback(currentRecord(), ZELK_WINDOW_CURSOR, systemCursor(cursor));
  platform().wait(
      r->hwnd,
      [&](const WaitEvent& e) {
        // Looked up again for each event, because the window can close during the wait and r would
        // then be stale. A missing record ends the wait without calling observe, so the caller's
        // outputs keep what the last event gave them.
        WindowRecord* w = windowRecord(n);
        return w ? observe(*w, e) : WaitVerdict::kEnd;
      },
      takeQuit);
  status(" ");
  // The current window may have changed or gone during the wait, so it is fetched again and not
  // taken from r.
  if (WindowRecord* c = currentRecord()) setClipRectangle(*c);
  if (withCursor) callWindowCallback(currentRecord(), ZELK_WINDOW_CURSOR, kArrowCursor);
}

void setPoint(const answers::WaitAnswer& a, float* x, float* y) {
  if (x) *x = a.x;
  if (y) *y = a.y;
}

// The items of a popup menu in the order of their numbers.
void itemTexts(const std::vector<MenuNode>& level, std::vector<std::string>& out) {
  // Walks depth first. A submenu's own text is left out and its items take its place: A, a submenu
  // with B and C, then D gives A, B, C, D.
  for (const MenuNode& node : level) {
    if (node.submenu)
      itemTexts(node.children, out);
    else
      out.push_back(node.text);
  }
}

// Either pointer may be null; that coordinate is then skipped.
void toPlot(const WindowRecord& r, const WaitEvent& e, float* x, float* y) {
  XY p = pointerToPlot(r, e.x, e.y);
  if (x) *x = p.x;
  if (y) *y = p.y;
}

// A text the shell fills in: the client's text as a zero-terminated copy of
// |length| + 1 bytes, written back by the client's convention.
class TextReply {
 public:
  // The length is widened to 64 bits before it is negated, as the lowest 32-bit value has no
  // positive counterpart. A length of -10 or 10 gives 11 bytes, the last for the terminator.
  TextReply(const char* text, int32_t length)
      : text_(text), length_(length), copy_(size_t(length < 0 ? -int64_t(length) : length) + 1) {
    copyTruncated(copy_.data(), copy_.size(), clientText(text, length));
  }
  char* data() { return copy_.data(); }
  int32_t size() const { return int32_t(copy_.size()); }
  void writeBack() {
    // The shell's callback may have filled every byte, so the end is set again before the copy is
    // read as a string. The original signed length goes along because its sign is part of the
    // client's convention.
    copy_.back() = '\0';
    writeClientText(const_cast<char*>(text_), length_, copy_.data());
  }

 private:
  const char* text_;
  int32_t length_;
  std::vector<char> copy_;
};

// OPENFILE and SAVEFILE: the shell's file dialog fills in the client's text.
void askFile(answers::Question kind, ZelkOpenFileCallback dialog, char* buffer,
             int32_t bufferLength, const char* folder, int32_t folderLength, const char* filter,
             int32_t filterLength) {
  std::string f = clientText(folder, folderLength), list = clientText(filter, filterLength);
  TextReply reply(buffer, bufferLength);
  if (batchRunning()) {
    // The room is the text length without the terminator: a client length of 80 gives a copy of 81
    // bytes and a room of 80.
    const size_t room = size_t(reply.size() - 1);
    const std::string path = batchAnswer(kind, list, [&](std::string_view line) {
      return kind == answers::Question::kSaveFile ? answers::savePath(line, room, list)
                                                  : answers::openPath(line, room);
    });
    copyTruncated(reply.data(), size_t(reply.size()), path);
  } else if (dialog) {
    dialog(reply.data(), reply.size(), f.c_str(), list.c_str());
  }
  // Reached on every path. With no batch run and no dialog set, the client gets its own text back.
  reply.writeBack();
}

}  // namespace

void resetInteraction() {
  polite = PoliteState{};
}

const RegisteredState registered{{resetInteraction}};

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void MOUSEEVENT(float* x, float* y, int32_t flags, int32_t cursor, int32_t n) try {
  waitIn(
      n, "Waiting for Mouse Event in Window ", true, cursor,
      [&](const WindowRecord& r, const WaitEvent& e) {
        // Runs for every event, including those that do not end the wait, so x and y follow the
        // pointer and finish at the last event seen.
        toPlot(r, e, x, y);
        const bool left = flags & 1, right = flags & 2, doubles = flags & 4;
        switch (e.kind) {
          case WaitEvent::kKeyPress:
            // 16 is compared as a whole value and not as a bit. With 16 alone a key that has a
            // character ends the wait; with 17 it does not, while a left press still does.
            return flags == 16 && e.character ? WaitVerdict::kEnd : WaitVerdict::kHandOn;
          case WaitEvent::kLeftPress:
            return left && flags != 16 ? WaitVerdict::kEnd : WaitVerdict::kHandOn;
          case WaitEvent::kRightPress:
            return right && flags != 16 ? WaitVerdict::kEnd : WaitVerdict::kHandOn;
          case WaitEvent::kLeftDouble:
            // Flags 5 let a left double click end the wait. Flags 1 drop it, and without bit 1 it
            // is handed on.
            return doubles && left ? WaitVerdict::kEnd
                   : left          ? WaitVerdict::kDrop
                                   : WaitVerdict::kHandOn;
          case WaitEvent::kRightDouble:
            return doubles && right ? WaitVerdict::kEnd
                   : right          ? WaitVerdict::kDrop
                                    : WaitVerdict::kHandOn;
          case WaitEvent::kLeftRelease:
            // The release of a button being waited for is dropped, as its press belonged to the
            // wait; other releases are handed on.
            return left ? WaitVerdict::kDrop : WaitVerdict::kHandOn;
          case WaitEvent::kRightRelease:
            return right ? WaitVerdict::kDrop : WaitVerdict::kHandOn;
          default:
            return WaitVerdict::kHandOn;
        }
      },
      [&](const std::string& question) {
        setPoint(
            batchAnswer(answers::Question::kMouse, question,
                        [&](std::string_view line) { return answers::mouseEvent(line, flags); }),
            x, y);
      });
}
ZELK_BOUNDARY()

ZELK_API void KEYMOUSEEVENT(float* x, float* y, int32_t* code, int32_t n) try {
  waitIn(
      n, "Waiting for Mouse Event in Window ", false, 0,
      [&](const WindowRecord& r, const WaitEvent& e) {
        toPlot(r, e, x, y);
        // Zero means the wait goes on, so a key press without a character is handed on and code
        // stays unchanged.
        int32_t ending = 0;
        switch (e.kind) {
          case WaitEvent::kKeyPress:
            ending = e.character;
            break;
          case WaitEvent::kLeftPress:
            ending = 1;
            break;
          case WaitEvent::kRightPress:
            ending = 2;
            break;
          case WaitEvent::kLeftDouble:
            ending = 5;
            break;
          case WaitEvent::kRightDouble:
            ending = 6;
            break;
          default:
            break;
        }
        if (!ending) return WaitVerdict::kHandOn;
        if (code) *code = ending;
        return WaitVerdict::kEnd;
      },
      [&](const std::string& question) {
        const answers::WaitAnswer a =
            batchAnswer(answers::Question::kKeyMouse, question, answers::keyMouseEvent);
        setPoint(a, x, y);
        // The codes the wait gives: 1 left, 2 right, 5 and 6 their double
        // clicks, else the character typed.
        constexpr int32_t kCodes[] = {1, 2, 5, 6};
        // Outside kKey the kind is used as an index, so the order of the answer kinds must match
        // kCodes and a new kind needs an entry there.
        if (code) *code = a.kind == a.kKey ? a.character : kCodes[a.kind];
      });
}
ZELK_BOUNDARY()

ZELK_API void KEY(int32_t* key, int32_t n) try {
  // The first key press ends this wait, whatever the key. The result is the key code and not the
  // character, so keys that type nothing count too.
  waitIn(
      n, "Waiting for Key in Window ", false, 0,
      [&](const WindowRecord&, const WaitEvent& e) {
        if (e.kind != WaitEvent::kKeyPress) return WaitVerdict::kHandOn;
        if (key) *key = e.key;
        return WaitVerdict::kEnd;
      },
      [&](const std::string& question) {
        const answers::WaitAnswer a =
            batchAnswer(answers::Question::kKey, question, answers::keyPress);
        if (key) *key = a.key;
      });
}
ZELK_BOUNDARY()

ZELK_API void CURSOR(float* x, float* y, int32_t mode, int32_t cursor, int32_t n) try {
  waitIn(
      n, "Waiting for Cursor Event in Window ", true, cursor,
      [&](const WindowRecord& r, const WaitEvent& e) {
        toPlot(r, e, x, y);
        if (e.kind != WaitEvent::kKeyPress) return WaitVerdict::kHandOn;
        // The step in pixels: 16 plain, 11 with Shift, 6 with Ctrl, 1 with both.
        const int32_t d = 16 - (e.ctrl ? 10 : 0) - (e.shift ? 5 : 0);
        int32_t px = e.x, py = e.y;
        switch (e.key) {
          case kVkLeft:
            px -= d;
            break;
          case kVkRight:
            px += d;
            break;
          case kVkUp:
            py -= d;
            break;
          case kVkDown:
            py += d;
            break;
          case kVkHome:
            px -= d, py -= d;
            break;
          case kVkEnd:
            px -= d, py += d;
            break;
          case kVkPageUp:
            px += d, py -= d;
            break;
          case kVkPageDown:
            px += d, py += d;
            break;
          case kVkClear:
            return WaitVerdict::kEnd;
          case kVkSpace:
            // Only mode 1 ends on the space bar. Mode 0, which ends on other keys, still moves the
            // pointer here.
            if (mode == 1) return WaitVerdict::kEnd;
            px -= d, py -= d;  // as Home
            break;
          default:
            // Keys that do not move the pointer end the wait in mode 0 and are swallowed in the
            // other modes.
            return mode == 0 ? WaitVerdict::kEnd : WaitVerdict::kDrop;
        }
        // Keeps the pointer on the view's pixels, 0 to size - 1. In a view 640 wide, Left from 5
        // asks for -11 and gets 0; Right from 630 asks for 646 and gets 639.
        px = lesser(greater(px, 0), r.clientWidth - 1);
        py = lesser(greater(py, 0), r.clientHeight - 1);
        // x and y still hold the place before this move. They are set from the next event, so the
        // key that ends the wait reports its own event's position.
        platform().setPointer(r.hwnd, px, py);
        return WaitVerdict::kDrop;
      },
      [&](const std::string& question) {
        setPoint(batchAnswer(answers::Question::kCursor, question, answers::cursorPoint), x, y);
      });
}
ZELK_BOUNDARY()

ZELK_API void INPUTBOX(const char* prompt, int32_t promptLength, const char* title,
                       int32_t titleLength, char* buffer, int32_t bufferLength) try {
  std::string p = clientText(prompt, promptLength), t = clientText(title, titleLength);
  TextReply reply(buffer, bufferLength);
  if (batchRunning()) {
    const size_t room = size_t(reply.size() - 1);
    const std::string typed =
        batchAnswer(answers::Question::kInputBox, p,
                    [room](std::string_view line) { return answers::typedText(line, room); });
    copyTruncated(reply.data(), size_t(reply.size()), typed);
  } else if (shellLink().inputBoxCallback) {
    // The callback edits the copy, which starts with the client's text as the default. Without a
    // callback that text is written back.
    shellLink().inputBoxCallback(t.c_str(), p.c_str(), reply.data(), reply.size());
  }
  reply.writeBack();
}
ZELK_BOUNDARY()

ZELK_API void MESSBOX(const char* message, int32_t messageLength, const char* caption,
                      int32_t captionLength, int32_t type, int32_t* result) try {
  const std::string text = clientText(message, messageLength);
  // The question is asked even when result is null; only storing the button is skipped. The
  // caption is not used in a batch run.
  const int32_t pressed =
      batchRunning()
          ? batchAnswer(answers::Question::kMessageBox, text,
                        [type](std::string_view line) { return answers::button(line, type); })
          : platform().messageBox(shellLink().shellWindow, text, clientText(caption, captionLength),
                                  type);
  if (result) *result = pressed;
}
ZELK_BOUNDARY()

ZELK_API void OPENFILE(char* buffer, int32_t bufferLength, const char* folder, int32_t folderLength,
                       const char* filter, int32_t filterLength) try {
  askFile(answers::Question::kOpenFile, shellLink().openFileCallback, buffer, bufferLength, folder,
          folderLength, filter, filterLength);
}
ZELK_BOUNDARY()

ZELK_API void SAVEFILE(char* buffer, int32_t bufferLength, const char* folder, int32_t folderLength,
                       const char* filter, int32_t filterLength) try {
  const Link& link = shellLink();
  // Until a save dialog is set, the open dialog serves for saving too. Passing null to
  // SetSaveFileCallback brings this back.
  askFile(answers::Question::kSaveFile,
          link.saveFileCallback ? link.saveFileCallback : link.openFileCallback, buffer,
          bufferLength, folder, folderLength, filter, filterLength);
}
ZELK_BOUNDARY()

ZELK_API void SetSaveFileCallback(ZelkOpenFileCallback saveFileCallback) try {
  shellLink().saveFileCallback = saveFileCallback;
}
ZELK_BOUNDARY()

ZELK_API void SetBatchAnswers(const char* answers, int32_t length, ZelkBatchEndCallback end) try {
  // Null and empty differ: null passes no answers at all, while a non-null pointer with length 0
  // passes an empty list. A negative length counts as 0, since converted to size_t it would become
  // huge.
  if (answers)
    startBatch(std::string_view(answers, size_t(length > 0 ? length : 0)), end);
  else
    startBatch(std::nullopt, end);
}
ZELK_BOUNDARY()

ZELK_API void SELECTMENU(const char* items, int32_t itemsLength, int32_t* result) try {
  std::string text = clientText(items, itemsLength);
  int32_t* selection = shellLink().menuSelection;
  // Set before the menu opens, so a menu closed without a choice reads as -1 and not as the
  // previous choice.
  if (selection) *selection = -1;
  // An empty menu asks nothing: the shell's selection is already -1 and the client's result keeps
  // its value.
  if (text.empty()) return;
  if (batchRunning()) {
    std::vector<std::string> items;
    // The texts are listed in the same depth-first order for each parse, so an answer is matched
    // against the items and not against submenu titles.
    itemTexts(parseMenuText(text), items);
    const int32_t chosen =
        batchAnswer(answers::Question::kMenu, text,
                    [&items](std::string_view line) { return answers::menuItem(line, items); });
    if (selection) *selection = chosen;
    if (result) *result = chosen;
    return;
  }
  WindowRecord* r = currentRecord();
  platform().popupMenu(shellLink().shellWindow, r ? r->hwnd : nullptr, parseMenuText(text),
                       takeQuit);
  // Pending messages are taken before the selection is read; reading it earlier would miss a
  // choice that arrives with one of them.
  platform().pumpPending(takeQuit);
  if (result) *result = selection ? *selection : -1;
}
ZELK_BOUNDARY()

ZELK_API void STATUSMESSAGE(const char* text, int32_t length) try {
  status(clientText(text, length));
}
ZELK_BOUNDARY()

ZELK_API void BEPOLITE(int32_t n) try {
  ++polite.calls;
  // Every n-th call takes the pending messages; 0 or below: every call.
  if (n <= 0 || polite.calls % n == 0) platform().pumpPending(takeQuit);
}
ZELK_BOUNDARY()

ZELK_API void SETHELPFILE(const char* name, int32_t length) try {
  std::string file = clientText(name, length);
  // The callback gets the address of a local string as an integer. It is valid only during this
  // call, so a receiver that needs the name later must copy it.
  callWindowCallback(nullptr, ZELK_WINDOW_HELP_FILE, reinterpret_cast<intptr_t>(file.c_str()));
}
ZELK_BOUNDARY()

ZELK_API void SETHELPITEM(int32_t item) try {
  callWindowCallback(nullptr, ZELK_WINDOW_HELP_ITEM, item);
}
ZELK_BOUNDARY()

}  // extern "C"
