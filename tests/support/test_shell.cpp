/*
 * Plays the window shell for tests: it serves create and close requests arriving as Qt events, and
 * logs the callbacks that the library makes. A create request builds a Window with its view, image
 * and record and hands the record back; replay draws that record again on a fresh image, and
 * destroy ends it. The callbacks are plain functions, so their log, the menu selection and the
 * overview link are shared by the whole program rather than held by a shell.
 */
#include "test_shell.h"

#include <cstdlib>
#include <cstring>

#include "protocol/window_request_event.h"
#include "support/textarg.h"
#include "surface/qt/painter_surface.h"
#include "surface/surface_handle.h"
#include "zelkwin.h"

namespace zelk::test {
namespace {

CallbackLog logged;

void onAbort(int32_t force) {
  logged.events.push_back("abort " + std::to_string(force));
}
void onStatus(const char* text) {
  logged.events.push_back(std::string("status ") + text);
}
// The dialogs: what they were shown is logged, and they answer what the
// test put in callbacks().answer.
int32_t answerInto(char* buffer, int32_t size) {
  // Returns 1 with nothing written when there is no room for an answer, and 0 once the test's
  // answer is copied, cut to the buffer if need be.
  if (!buffer || size <= 0) return 1;
  copyTruncated(buffer, size_t(size), logged.answer);
  return 0;
}
int32_t onInputBox(const char* title, const char* prompt, char* buffer, int32_t size) {
  logged.events.push_back(std::string("input ") + title + "|" + prompt + "|" + buffer + "|" +
                          std::to_string(size));
  return answerInto(buffer, size);
}
int32_t onOpenFile(char* buffer, int32_t size, const char* folder, const char* filter) {
  logged.events.push_back(std::string("open ") + buffer + "|" + std::to_string(size) + "|" +
                          folder + "|" + filter);
  return answerInto(buffer, size);
}
int32_t onMessage(const char* text) {
  logged.messages.emplace_back(text);
  return 0;
}
int32_t onWindow(WindowRecord* r, int32_t code, intptr_t argument) {
  // A call without a record is logged as n=-1.
  logged.events.push_back("window " + std::to_string(code) + " n=" +
                          std::to_string(r ? r->number : -1) + " arg=" + std::to_string(argument));
  return 0;
}

// link hands out this variable's address, and event writes the chosen menu command into it.
int32_t menuSelection = -1;
ZelkOverviewLink overview{};

}  // namespace

CallbackLog& callbacks() {
  return logged;
}
ZelkOverviewLink& overviewLink() {
  return overview;
}

bool TestPlatform::sendWindowRequest(ZelkWindowHandle shell, int32_t first, intptr_t second) {
  return qtPlatform().sendWindowRequest(shell, first, second);
}

int32_t TestPlatform::messageBox(ZelkWindowHandle, const std::string& text,
                                 const std::string& caption, int32_t type) {
  // Returns at once with the answer the test set, so no dialog holds up the run.
  boxes.push_back({text, caption, type});
  return boxAnswer;
}

std::optional<ClientSize> TestPlatform::clientSize(ZelkWindowHandle window) {
  return qtPlatform().clientSize(window);
}

void TestPlatform::validate(ZelkWindowHandle window) {
  qtPlatform().validate(window);
}

void TestPlatform::repaintNow(ZelkWindowHandle) {
  ++repaints;
}

// Starts a fresh log and overview link, so a test must set callbacks().answer after its shell is
// made.
TestShell::TestShell(int width, int height, int screenWidth)
    : width(width), height(height), screenWidth(screenWidth) {
  logged = CallbackLog{};
  overview = ZelkOverviewLink{};
}

TestShell::~TestShell() {
  closeAll();
}

void TestShell::link() {
  MakeLink(this, onAbort, onStatus, onInputBox, onOpenFile, &menuSelection, onMessage, onWindow,
           &overview);
}

TestShell::Window* TestShell::window(int32_t n) {
  auto it = windows_.find(n);
  return it == windows_.end() ? nullptr : &it->second;
}

// An unknown window gives a plain white image and leaves reached as it was. The inner block
// destroys the painting surface before the image is returned.
QImage TestShell::replay(int32_t n) {
  Window* w = window(n);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!w) return image;
  {
    surface::PainterSurface paint(&image, surface::DeviceInfo{screenWidth, height, 96, 1 << 24});
    ZelkReplay replay{};
    replay.mode = ZELK_REPLAY_SCREEN;
    replay.surface = surface::toHandle(&paint);
    ReplayWindow(w->record, &replay);
    reached = replay.reached;
  }
  return image;
}

// PlayEnd and RecordGone both take the record, so it is freed only after them. The null pointer
// left behind makes a second call return early.
void TestShell::destroy(Window& w) {
  if (!w.record) return;
  PlayEnd(w.record);
  RecordGone(w.record);
  std::free(w.record);
  w.record = nullptr;
}

void TestShell::userCloses(int32_t n) {
  if (Window* w = window(n)) {
    destroy(*w);
    windows_.erase(n);
  }
}

// Each record is ended while its Window still holds the view and image it was set up with;
// clearing the containers then destroys those. Retired windows need the same treatment, since
// windows_ no longer lists them.
void TestShell::closeAll() {
  for (auto& [n, w] : windows_) destroy(w);
  windows_.clear();
  for (Window& w : retired_) destroy(w);
  retired_.clear();
}

bool TestShell::event(QEvent* e) {
  if (e->type() == kCommandEvent) {
    int32_t command = static_cast<CommandEvent*>(e)->command;
    // Commands 10000 to 10029 become selections 1 to 30: 10004 gives 5. Other commands are
    // accepted but change nothing.
    if (command >= 10000 && command <= 10029) menuSelection = command - 9999;
    return true;
  }
  if (e->type() != kWindowRequestEvent) return QObject::event(e);
  auto* request = static_cast<WindowRequestEvent*>(e);
  // The meaning of second depends on first: for 1 it is the address of a WindowRequest, otherwise
  // the number of the window to close.
  if (request->first == 1) {
    auto* wr = reinterpret_cast<WindowRequest*>(request->second);
    requests.push_back("create " + std::to_string(wr->number));
    // A window already using this number moves to retired_, so its record stays allocated until
    // closeAll.
    if (auto old = windows_.find(wr->number); old != windows_.end()) {
      retired_.push_back(std::move(old->second));
      windows_.erase(old);
    }
    Window& w = windows_[wr->number];
    w.number = wr->number;
    w.title = wr->title ? wr->title : "";
    w.x = wr->x;
    w.y = wr->y;
    w.width = wr->width;
    w.height = wr->height;
    w.view = std::make_unique<QWidget>();
    w.view->resize(width, height);
    w.image = QImage(width, height, QImage::Format_RGB32);
    w.image.fill(Qt::white);
    // calloc gives the zeroed fields the library starts from, and pairs with std::free in destroy.
    auto* r = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
    r->number = wr->number;
    copyTruncated(r->title, 255, w.title);
    r->hwnd = w.view.get();
    r->zoomAllowed = 1;
    r->dc = surface::toHandle(new surface::PainterSurface(
        &w.image, surface::DeviceInfo{screenWidth, height, 96, 1 << 24}));
    // InitDevice comes after the surface is stored in dc. PlayBegin is matched by PlayEnd in
    // destroy.
    InitDevice(r);
    PlayBegin(r);
    w.record = r;
    // The requester gets the pointer, but the shell keeps ownership and frees the record.
    wr->record = r;
  } else {
    requests.push_back("close " + std::to_string(request->second));
    userCloses(int32_t(request->second));
  }
  // Set for creates and closes alike, even when no window had the number to close.
  request->served = true;
  return true;
}

}  // namespace zelk::test
