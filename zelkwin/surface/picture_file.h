// Picture files: a surface drawing into a file of a kind its suffix names
// (.emf, .svg, .pdf, .png), and the one table of those kinds, which both the
// shell's export and WSAVE use. The surfaces are Qt's (surface/qt/); this
// header is not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "surface/surface.h"

namespace zelk::surface {

// What a picture is drawn at: its size in pixels at dpi pixels per inch, and
// the reference device its surface reports (a window's reports the screen's
// width, so the drawing is measured as on the screen).
struct PictureFormat {
  int32_t width = 0, height = 0;
  int32_t dpi = 96;
  int32_t referenceWidth = 0, referenceHeight = 0;
};

// A surface whose drawing becomes a file only when finished: until then, and
// when finishing fails, an existing file of that name is left as it was and
// nothing is left beside it.
class PictureFile {
 public:
  virtual ~PictureFile() = default;
  virtual Surface& surface() = 0;
  // Ends the drawing and puts the file in place; false with the reason.
  virtual bool finish(std::string* reason) = 0;
};

struct PictureKind {
  const char* suffix;  // lower case, without the dot
  const char* filter;  // the save dialog's entry: "Name (*.x)|*.x|"
  // The file at path (UTF-8); null with the reason when it cannot be begun.
  std::unique_ptr<PictureFile> (*open)(const std::string& path, const PictureFormat& format,
                                       std::string* reason);
};

int32_t pictureKindCount();
const PictureKind& pictureKind(int32_t index);  // 0 <= index < pictureKindCount()
// The index of the kind path's suffix names (any case), -1 for none.
int32_t pictureKindOf(std::string_view path);

// The picture file's surface as a Surface handed out alone (the C
// interface), or null when it is none.
PictureFile* pictureFileOf(Surface* surface);

// A surface that draws nothing and measures texts as a picture would: the
// extent of a drawing is replayed onto it.
std::unique_ptr<Surface> measuringSurface(const DeviceInfo& reference);

}  // namespace zelk::surface
