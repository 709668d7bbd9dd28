// A kept recording's reader on any bytes: the header parsed and checked,
// then, for a sound header, the body replayed by the player as a window
// loaded from the file would replay it, onto a surface that draws nothing.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "protocol/windowrecord.h"
#include "recording/kept_format.h"
#include "support/link.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"
#include "window/kept_page.h"
#include "zelkwin.h"

namespace {

WindowRecord* window = nullptr;

int32_t quiet(const char*) {
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "zrec_fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  zelk::shellLink().messageCallback = quiet;
  window = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  window->number = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelk;
  const kept::Parsed parsed = kept::parseHeader({data, size});
  if (parsed.status != kept::Status::ok) return 0;
  const kept::Header& h = parsed.header;
  // A body of any other length is refused before it is read.
  if (size != size_t(h.bytes()) + h.bodyBytes || h.bodyBytes == 0) return 0;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data + h.bytes()), h.bodyBytes, "rb");
  if (!f) return 0;
  surface::Surface blank(surface::DeviceInfo{h.width, h.height, 96, 1 << 24});
  keepPage(window, h.pixelsPerCm);
  window->clientWidth = h.width;
  window->clientHeight = h.height;
  window->originY = float(h.height);
  window->recordFile = f;
  window->recordEnd = window->recordPos = int32_t(h.bodyBytes);
  window->recordEnabled = window->recording = 1;
  ZelkReplay replay{};
  replay.mode = ZELK_REPLAY_METAFILE;
  replay.surface = surface::toHandle(&blank);
  ReplayWindow(window, &replay);
  std::fclose(f);
  window->recordFile = nullptr;
  forgetPage(window);
  return 0;
}
