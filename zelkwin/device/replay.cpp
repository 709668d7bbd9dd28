// A window's recording replayed onto another surface, in one order for the
// view's paint, the printer and the exported files.
#include <cstring>
#include <iterator>

#include "device/device_setup.h"
#include "protocol/windowrecord.h"
#include "support/boundary.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"
#include "zelkwin.h"

using namespace zelk;

namespace {

// The window's own surface while another one replays its drawing: its state
// kept on its stack, and its painting stopped for a screen, whose image the
// replay paints.
class LiveSurface {
 public:
  LiveSurface(ZelkSurface* dc, bool pause) : dc_(dc), paused_(pause && dc) {
    if (dc_) surface::fromHandle(dc_)->save();
    if (paused_) surface::fromHandle(dc_)->pause();
  }
  ~LiveSurface() {
    if (paused_) surface::fromHandle(dc_)->resume();
    if (dc_) surface::fromHandle(dc_)->restore(-1);
  }
  LiveSurface(const LiveSurface&) = delete;
  LiveSurface& operator=(const LiveSurface&) = delete;

 private:
  ZelkSurface* dc_;
  bool paused_;
};

// The record's surface and handles put back, and the current record again
// the one it was, however the replay ends.
class RecordBack {
 public:
  explicit RecordBack(WindowRecord* r) : r_(r), current_(GetG()) {
    std::memcpy(&saved_, r, sizeof saved_);
  }
  ~RecordBack() {
    SetG(current_);
    PutBackSurface(r_, &saved_);
  }
  RecordBack(const RecordBack&) = delete;
  RecordBack& operator=(const RecordBack&) = delete;

 private:
  WindowRecord* r_;
  WindowRecord* current_;
  WindowRecord saved_;
};

using Init = void (*)(WindowRecord*);

struct Mode {
  Init init;
  bool pauseLive;
};

const Mode* modeOf(int32_t mode) {
  static const Mode modes[] = {
      /* ZELK_REPLAY_SCREEN   */ {InitCrt, true},
      /* ZELK_REPLAY_PRINTER  */ {InitPrinter, false},
      /* ZELK_REPLAY_METAFILE */ {InitCrt, false},
      /* ZELK_REPLAY_PICTURE  */ {initPicture, false},
  };
  return mode >= 0 && mode < int32_t(std::size(modes)) ? &modes[mode] : nullptr;
}

}  // namespace

extern "C" {

ZELK_API int32_t ReplayWindow(WindowRecord* r, ZelkReplay* replay) try {
  if (!r || !replay) return -1;
  const Mode* mode = modeOf(replay->mode);
  if (!mode) return -1;
  replay->reached = 0;
  int32_t result = 1;
  {
    // The live surface is given back last: a paint's own surface must have
    // stopped painting its image by then.
    LiveSurface live(r->dc, mode->pauseLive);
    RecordBack back(r);
    SetG(r);
    for (int32_t page = 0;; ++page) {
      if (replay->page ? !replay->page(replay, page) : page > 0) break;
      if (!replay->surface) {
        result = -1;
        break;
      }
      r->dc = replay->surface;
      SetG(r);
      mode->init(r);
      SelectObjects(r);
      // With recording off nothing is replayed, and nothing is missing.
      const bool recorded = r->recording;
      const int32_t end = r->recordEnd;
      replay->reached = PlayBack(r);
      if (recorded && replay->reached < end) result = 0;
      if (replay->played) replay->played(replay);
      DeleteObjects(r);
    }
    if (replay->done) replay->done(replay);
  }
  return result;
}
ZELK_BOUNDARY(-1)

}  // extern "C"
