/*
 * Hands a recording to the library with plain callbacks that find the callable hooks again through
 * the replay's context pointer. The hooks are borrowed, so they must outlive the ReplayWindow
 * call.
 */
#include "replay.h"

namespace zelk::menu {
namespace {

const ReplayHooks& hooksOf(ZelkReplay* replay) {
  return *static_cast<const ReplayHooks*>(replay->context);
}

int32_t page(ZelkReplay* replay, int32_t index) {
  return hooksOf(replay).page(index, replay->surface) ? 1 : 0;
}

void played(ZelkReplay* replay) {
  hooksOf(replay).played();
}

void done(ZelkReplay* replay) {
  hooksOf(replay).done();
}

}  // namespace

Replayed replayWindow(WindowRecord* r, int32_t mode, ZelkSurface* surface,
                      const ReplayHooks& hooks) {
  ZelkReplay replay{};
  replay.mode = mode;
  replay.surface = surface;
  replay.context = const_cast<ReplayHooks*>(&hooks);
  // Unset hooks leave their callback null, since calling an empty std::function would throw.
  if (hooks.page) replay.page = page;
  if (hooks.played) replay.played = played;
  if (hooks.done) replay.done = done;
  switch (ReplayWindow(r, &replay)) {
    case 1:
      return Replayed::whole;
    case 0:
      return Replayed::cut;
    default:
      return Replayed::refused;
  }
}

}  // namespace zelk::menu
