// The recording player on any bytes: a replay reads them as a window's
// recording and calls every record it trusts, onto a real painter surface.
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "protocol/windowrecord.h"
#include "support/link.h"
#include "surface/qt/painter_surface.h"
#include "surface/surface_handle.h"
#include "zelkwin.h"

namespace {

WindowRecord* record = nullptr;

int32_t quiet(const char*) {
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "player_fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  zelk::shellLink().messageCallback = quiet;
  // Never destroyed: the surface keeps painting on it until the process ends.
  auto* image = new QImage(160, 120, QImage::Format_RGB32);
  record = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  record->number = 1;
  record->dc = zelk::surface::toHandle(
      new zelk::surface::PainterSurface(image, zelk::surface::DeviceInfo{160, 120, 96, 1 << 24}));
  InitDevice(record);
  record->clientWidth = 160;
  record->clientHeight = 120;
  record->originY = 120;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > INT32_MAX) return 0;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  record->recordFile = f;
  record->recordEnd = int32_t(size);
  record->recordPos = int32_t(size);
  record->recordEnabled = record->recording = 1;
  InitCrt(record);
  SelectObjects(record);
  PlayBack(record);
  DeleteObjects(record);
  std::fclose(f);
  record->recordFile = nullptr;
  return 0;
}
