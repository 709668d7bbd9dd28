// The platform switch and the null platform.
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>

namespace zelk {
namespace {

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
    std::fflush(nullptr);
    _exit(status);
  }
};

NullPlatform theNullPlatform;
Platform* fallback = nullptr;  // the installed default
Platform* current = nullptr;   // set by setPlatform

}  // namespace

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
