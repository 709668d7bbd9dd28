// The platform switch and the null platform.
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>

namespace zelk {
namespace {

// Decides which Platform the library talks to and supplies one that does nothing. platform() looks
// afresh at each call, taking the one from setPlatform first, then the default, then the null
// platform, so it has an object to return even before anything is installed. The pointers are
// borrowed: an installed platform must outlive its use here.
class NullPlatform final : public Platform {
 public:
  bool sendWindowRequest(ZelkWindowHandle, int32_t, intptr_t) override { return false; }
  int32_t messageBox(ZelkWindowHandle, const std::string&, const std::string&, int32_t) override {
    return 0;
  }
  void beep() override {}
  std::optional<ClientSize> clientSize(ZelkWindowHandle) override { return std::nullopt; }
  void validate(ZelkWindowHandle) override {}
  void repaintNow(ZelkWindowHandle) override {}
  ZelkWindowHandle activeWindow() override { return nullptr; }
  void setFocus(ZelkWindowHandle) override {}
  void pumpPending(const std::function<void()>&) override {}
  void wait(ZelkWindowHandle, const std::function<WaitVerdict(const WaitEvent&)>&,
            const std::function<void()>&) override {}
  void popupMenu(ZelkWindowHandle, ZelkWindowHandle, const std::vector<MenuNode>&,
                 const std::function<void()>&) override {}
  void setPointer(ZelkWindowHandle, int32_t, int32_t) override {}
  [[noreturn]] void exitProcess(int status) override {
    // _exit skips exit handlers and static destructors and does not flush stdio, so open streams
    // are written out first.
    std::fflush(nullptr);
    _exit(status);
  }
};

NullPlatform theNullPlatform;
Platform* fallback = nullptr;  // the installed default
Platform* current = nullptr;   // set by setPlatform

// ZELK_MB_OK to ZELK_MB_RETRY_CANCEL.
constexpr int32_t kButtonSets[][3] = {
    {ZELK_ID_OK},
    {ZELK_ID_OK, ZELK_ID_CANCEL},
    {ZELK_ID_ABORT, ZELK_ID_RETRY, ZELK_ID_IGNORE},
    {ZELK_ID_YES, ZELK_ID_NO, ZELK_ID_CANCEL},
    {ZELK_ID_YES, ZELK_ID_NO},
    {ZELK_ID_RETRY, ZELK_ID_CANCEL},
};

}  // namespace

std::span<const int32_t> messageBoxButtons(int32_t type) {
  // The low four bits pick the row: 0x24 gives 4, yes and no.
  int32_t set = type & 0x0F;
  if (set > ZELK_MB_RETRY_CANCEL) set = ZELK_MB_OK;
  const int32_t* ids = kButtonSets[set];
  // Shorter rows are filled up with zeros, so the count stops at the first 0 or at three.
  size_t n = 0;
  while (n < 3 && ids[n] != 0) ++n;
  return {ids, n};
}

Platform& platform() {
  if (current) return *current;
  return fallback ? *fallback : theNullPlatform;
}
void setPlatform(Platform* p) {
  current = p;
}
void setDefaultPlatform(Platform* p) {
  fallback = p;
}
Platform& nullPlatform() {
  return theNullPlatform;
}

}  // namespace zelk
