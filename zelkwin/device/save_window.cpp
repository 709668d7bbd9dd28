// WSAVE: a window's drawing written by the program itself into a picture
// file, the kind by the path's suffix (or its recording kept, .zrec, as
// KeepRecording keeps it, once a replay has shown it draws). Two replays: the first, on a surface
// that draws nothing, measures the drawing's extent in page pixels; the
// second draws it into the file at actual size,
//
//   scale = dpi / 2.54 / pixelsPerCm     (picture pixels per page pixel),
//
// shifted so that the extent and its margin start at the picture's corner.
// The window's record is put back whole afterwards: its view, its live
// drawing and the position window go on as if nothing had happened.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "device/device_setup.h"
#include "protocol/windowrecord.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"
#include "surface/picture_file.h"
#include "surface/surface_handle.h"
#include "window/window_table.h"
#include "zelkwin.h"

using namespace zelk;

namespace {

// A picture is refused past this many pixels on a side.
constexpr double kMaxSide = 1 << 20;

// The whole record as it was, put back however the save ends, but for its
// recording, which is the recorder's: a replay writes out what the recorder
// held, and a write that fails cuts the recording back.
class RecordKept {
 public:
  explicit RecordKept(WindowRecord* r) : r_(r) { std::memcpy(&saved_, r, sizeof saved_); }
  ~RecordKept() {
    WindowRecord now;
    std::memcpy(&now, r_, sizeof now);
    std::memcpy(r_, &saved_, sizeof saved_);
    r_->recordEnabled = now.recordEnabled;
    r_->recording = now.recording;
    r_->recordFile = now.recordFile;
    r_->recordEnd = now.recordEnd;
    r_->recordPos = now.recordPos;
    std::memcpy(r_->clearMarks, now.clearMarks, sizeof now.clearMarks);
  }
  RecordKept(const RecordKept&) = delete;
  RecordKept& operator=(const RecordKept&) = delete;

 private:
  WindowRecord* r_;
  WindowRecord saved_;
};

// The position window marks nothing while a save replays.
class OverviewQuiet {
 public:
  OverviewQuiet() : link_(shellLink().overviewLink) {
    if (link_) {
      surface_ = link_->surface;
      link_->surface = nullptr;
    }
  }
  ~OverviewQuiet() {
    if (link_) link_->surface = surface_;
  }
  OverviewQuiet(const OverviewQuiet&) = delete;
  OverviewQuiet& operator=(const OverviewQuiet&) = delete;

 private:
  ZelkOverviewLink* link_;
  ZelkSurface* surface_ = nullptr;
};

// The page-pixel mapping of the screen at zoom 1 with y down, scaled and
// shifted, for a picture of width x height pixels.
void pictureMap(WindowRecord& r, float scale, float shiftX, float shiftY, int32_t width,
                int32_t height) {
  r.deviceMap[0] = 1;
  r.deviceMap[1] = 0;
  r.deviceMap[2] = 0;
  r.deviceMap[3] = -1;
  r.scale = scale;
  r.shiftX = shiftX;
  r.shiftY = shiftY;
  r.originX = r.originY = 0;
  r.clientWidth = width;
  r.clientHeight = height;
}

int32_t replayOnto(WindowRecord* r, surface::Surface& s) {
  ZelkReplay replay{};
  replay.mode = ZELK_REPLAY_PICTURE;
  replay.surface = surface::toHandle(&s);
  return ReplayWindow(r, &replay);
}

std::string filled(Msg id, int32_t n, const std::string& path, const std::string& reason = {}) {
  std::string line = numbered(text(id), n);
  for (auto [mark, by] : {std::pair{"%p", &path}, std::pair{"%r", &reason}})
    if (size_t at = line.find(mark); at != std::string::npos) line.replace(at, 2, *by);
  return line;
}

// The recording itself, kept (.zrec, any case): written without a replay.
constexpr std::string_view kKeptSuffix = "zrec";

bool keptKind(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  const std::string_view suffix = path.substr(dot + 1);
  if (suffix.size() != kKeptSuffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(suffix[i])) != kKeptSuffix[i]) return false;
  return true;
}

std::string kindList() {
  std::string list;
  for (int32_t i = 0; i < surface::pictureKindCount(); ++i)
    list += std::string(list.empty() ? "." : ", .") + surface::pictureKind(i).suffix;
  return list + ", ." + std::string(kKeptSuffix);
}

int32_t save(int32_t n, const std::string& path, int32_t dpi) {
  if (path.empty()) {
    report(text(Msg::SaveNoFile));
    return ZELK_SAVE_BAD_PATH;
  }
  WindowRecord* r = windowRecord(n);
  if (!r) {
    report(windowGone(n) ? std::string("WSAVE") + numbered(text(Msg::WindowClosedByUser), n)
                         : numbered(text(Msg::SaveInvalid), n));
    return ZELK_SAVE_NO_WINDOW;
  }
  const bool keep = keptKind(path);
  const int32_t kind = keep ? -1 : surface::pictureKindOf(path);
  if (!keep && kind < 0) {
    report(filled(Msg::SaveUnknownKind, n, path, kindList()));
    return ZELK_SAVE_UNKNOWN_KIND;
  }

  RecordKept kept(r);
  OverviewQuiet quiet;
  // The screen's width as the record measures it, which every surface of
  // the save reports, so that the page is the window's.
  surface::DeviceInfo screen;
  screen.width = int32_t(std::lround(double(r->screenPixelsPerCm) * kScreenInches * kCmPerInch));
  screen.height = screen.width;

  pictureMap(*r, 1, 0, 0, 1, 1);
  {
    std::unique_ptr<surface::Surface> measure = surface::measuringSurface(screen);
    replayOnto(r, *measure);
  }
  const double minX = r->boundsMinX, maxX = r->boundsMaxX;
  const double minY = r->boundsMinY, maxY = r->boundsMaxY;
  if (!(minX <= maxX && minY <= maxY)) {
    report(filled(Msg::SaveNothingDrawn, n, path));
    return ZELK_SAVE_NOTHING_DRAWN;
  }
  if (keep) {
    char why[512] = {};
    if (!KeepRecording(r, path.c_str(), why, int32_t(sizeof why))) {
      report(filled(Msg::SaveNotWritten, n, path, why));
      return ZELK_SAVE_CANNOT_WRITE;
    }
    return ZELK_SAVE_OK;
  }

  const double ppcm = r->pixelsPerCm;
  const double scale = dpi > 0 ? dpi / kCmPerInch / ppcm : 1.0;
  const int32_t fileDpi = dpi > 0 ? dpi : int32_t(std::lround(ppcm * kCmPerInch));
  const double margin = double(ZELK_SAVE_MARGIN_MM) / 10.0 * ppcm;
  const double left = std::floor(minX - margin), top = std::floor(minY - margin);
  const double width = std::ceil((std::ceil(maxX + margin) - left) * scale);
  const double height = std::ceil((std::ceil(maxY + margin) - top) * scale);
  if (!(width <= kMaxSide && height <= kMaxSide)) {
    const bool sized = std::isfinite(width) && std::isfinite(height);
    report(filled(Msg::SaveNotWritten, n, path,
                  sized ? "the picture would be " + std::to_string(int64_t(width)) + " x " +
                              std::to_string(int64_t(height)) + " pixels"
                        : std::string("the window's page has no size to save at")));
    return ZELK_SAVE_CANNOT_WRITE;
  }

  std::string why;
  const surface::PictureFormat format{int32_t(width), int32_t(height), fileDpi, screen.width,
                                      int32_t(height)};
  std::unique_ptr<surface::PictureFile> file = surface::pictureKind(kind).open(path, format, &why);
  if (!file) {
    report(filled(Msg::SaveNotWritten, n, path, why));
    return ZELK_SAVE_CANNOT_WRITE;
  }
  pictureMap(*r, float(scale), float(-left), float(-top), format.width, format.height);
  const int32_t whole = replayOnto(r, file->surface());
  if (!file->finish(&why)) {
    report(filled(Msg::SaveNotWritten, n, path, why));
    return ZELK_SAVE_CANNOT_WRITE;
  }
  if (whole != 1) {
    report(filled(Msg::SaveIncomplete, n, path));
    return ZELK_SAVE_INCOMPLETE;
  }
  return ZELK_SAVE_OK;
}

}  // namespace

extern "C" {

ZELK_API void WSAVE(int32_t n, const char* path, int32_t pathLength, int32_t dpi,
                    int32_t* status) try {
  // What a routine that cannot finish leaves.
  if (status) *status = ZELK_SAVE_CANNOT_WRITE;
  const int32_t result = save(n, clientText(path, pathLength), dpi);
  if (status) *status = result;
}
ZELK_BOUNDARY()

}  // extern "C"
