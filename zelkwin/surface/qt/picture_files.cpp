// The kinds of picture file and the surfaces that write them. Every kind
// writes through QSaveFile: the drawing goes to a temporary file beside the
// target, which replaces the target only once the picture is whole, and is
// removed when it is not.
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>
#include <iterator>

#include "surface/picture_file.h"
#include "surface/qt/emf_surface.h"
#include "surface/qt/painter_surface.h"
#include "surface/qt/png_writer.h"

namespace zelk::surface {
namespace {

// A raster picture is refused past this many pixels (a GiB of image) rather
// than left to fail half way through its allocation.
constexpr int64_t kMaxRasterPixels = int64_t(1) << 28;

QString qPath(const std::string& path) {
  return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

// The temporary beside path, open for writing; null with the reason.
std::unique_ptr<QSaveFile> beginFile(const std::string& path, std::string* reason) {
  const QString name = qPath(path);
  if (QFileInfo(name).isDir()) {
    *reason = "it is a folder";
    return nullptr;
  }
  auto file = std::make_unique<QSaveFile>(name);
  if (!file->open(QIODevice::WriteOnly)) {
    *reason = file->errorString().toStdString();
    return nullptr;
  }
  return file;
}

class EmfPicture : public EmfSurface, public PictureFile {
 public:
  EmfPicture(const std::string& path, const DeviceInfo& reference)
      : EmfSurface(qPath(path), reference) {}
  Surface& surface() override { return *this; }
  bool finish(std::string* reason) override {
    if (close()) return true;
    *reason = error().toStdString();
    return false;
  }
};

// After the painting has ended, what the device holds goes into the file
// (a raster image); vector devices have written theirs as painting ended.
using Encode = bool (*)(QPaintDevice& device, QSaveFile& file);

// A Qt paint device drawn on by the painter surface, writing into the file.
class DevicePicture : public PainterSurface, public PictureFile {
 public:
  DevicePicture(std::unique_ptr<QSaveFile> file, std::unique_ptr<QPaintDevice> device,
                const DeviceInfo& info, Encode encode)
      : PainterSurface(device.get(), info),
        file_(std::move(file)),
        device_(std::move(device)),
        encode_(encode) {}
  // The painting ends while the device and the file are still there; the
  // file, never committed, takes its temporary with it.
  ~DevicePicture() override { pause(); }

  Surface& surface() override { return *this; }
  bool finish(std::string* reason) override {
    if (finished_) return false;
    finished_ = true;
    pause();
    if (encode_ && !encode_(*device_, *file_)) {
      *reason = file_->errorString().toStdString();
      if (reason->empty()) *reason = "the picture could not be encoded";
      file_->cancelWriting();
      return false;
    }
    // A write cut short at the end shows only when the buffer goes out,
    // which commit() does not tell.
    if (!file_->flush() || file_->error() != QFileDevice::NoError) {
      *reason = "the file could not be written in full";
      file_->cancelWriting();
      return false;
    }
    if (!file_->commit()) {
      *reason = file_->errorString().toStdString();
      return false;
    }
    return true;
  }

 private:
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QPaintDevice> device_;
  Encode encode_;
  bool finished_ = false;
};

// What a painter surface on a device reports: the device's own figures, with
// the reference width when one is given.
DeviceInfo reported(const QPaintDevice& device, const PictureFormat& f) {
  DeviceInfo info = PainterSurface::infoOf(&device);
  if (f.referenceWidth > 0) info.width = f.referenceWidth;
  return info;
}

std::unique_ptr<PictureFile> openEmf(const std::string& path, const PictureFormat& f,
                                     std::string* reason) {
  if (QFileInfo(qPath(path)).isDir()) {
    *reason = "it is a folder";
    return nullptr;
  }
  DeviceInfo reference;
  reference.width = f.referenceWidth;
  reference.height = f.referenceHeight;
  if (f.dpi > 0) reference.dpiX = f.dpi;
  auto picture = std::make_unique<EmfPicture>(path, reference);
  if (!picture->isOpen()) {
    *reason = picture->error().toStdString();
    return nullptr;
  }
  return picture;
}

std::unique_ptr<PictureFile> openSvg(const std::string& path, const PictureFormat& f,
                                     std::string* reason) {
  auto file = beginFile(path, reason);
  if (!file) return nullptr;
  auto svg = std::make_unique<QSvgGenerator>();
  svg->setOutputDevice(file.get());
  svg->setSize(QSize(f.width, f.height));
  svg->setViewBox(QRect(0, 0, f.width, f.height));
  svg->setResolution(f.dpi);
  const DeviceInfo info = reported(*svg, f);
  return std::make_unique<DevicePicture>(std::move(file), std::move(svg), info, nullptr);
}

std::unique_ptr<PictureFile> openPdf(const std::string& path, const PictureFormat& f,
                                     std::string* reason) {
  auto file = beginFile(path, reason);
  if (!file) return nullptr;
  auto pdf = std::make_unique<QPdfWriter>(file.get());
  pdf->setResolution(f.dpi);
  pdf->setPageSize(QPageSize(QSizeF(f.width, f.height) * (72.0 / f.dpi), QPageSize::Point,
                             QString(), QPageSize::ExactMatch));
  pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  const DeviceInfo info = reported(*pdf, f);
  return std::make_unique<DevicePicture>(std::move(file), std::move(pdf), info, nullptr);
}

bool encodePng(QPaintDevice& device, QSaveFile& file) {
  const auto& image = static_cast<QImage&>(device);
  return writePng(image, int(image.dotsPerMeterX() * 0.0254 + 0.5), file);
}

std::unique_ptr<PictureFile> openPng(const std::string& path, const PictureFormat& f,
                                     std::string* reason) {
  if (int64_t(f.width) * f.height > kMaxRasterPixels) {
    *reason = "a picture of " + std::to_string(f.width) + " x " + std::to_string(f.height) +
              " pixels is larger than a raster picture may be";
    return nullptr;
  }
  auto file = beginFile(path, reason);
  if (!file) return nullptr;
  auto image = std::make_unique<QImage>(f.width, f.height, QImage::Format_RGB32);
  if (image->isNull()) {
    *reason = "there is not enough memory for the picture";
    return nullptr;
  }
  image->fill(Qt::white);
  // The image's own resolution, so that viewers show it at its size.
  const int dotsPerMetre = int(f.dpi / 0.0254 + 0.5);
  image->setDotsPerMeterX(dotsPerMetre);
  image->setDotsPerMeterY(dotsPerMetre);
  const DeviceInfo info = reported(*image, f);
  return std::make_unique<DevicePicture>(std::move(file), std::move(image), info, encodePng);
}

// The kinds, the export dialog's first the default. The kept recording
// (.zrec) is no picture: WSAVE writes it without a replay.
constexpr PictureKind kKinds[] = {
    {"emf", "Metafiles (*.emf)|*.emf|", openEmf},
    {"svg", "SVG (*.svg)|*.svg|", openSvg},
    {"pdf", "PDF (*.pdf)|*.pdf|", openPdf},
    {"png", "PNG (*.png)|*.png|", openPng},
};

// A painter surface on an image of one pixel: it measures texts as the
// pictures do and draws next to nothing.
struct OnePixel {
  QImage image{1, 1, QImage::Format_RGB32};
};
class MeasuringSurface : private OnePixel, public PainterSurface {
 public:
  explicit MeasuringSurface(const DeviceInfo& reference) : PainterSurface(&image, reference) {}
};

}  // namespace

int32_t pictureKindCount() {
  return int32_t(std::size(kKinds));
}

const PictureKind& pictureKind(int32_t index) {
  return kKinds[index];
}

int32_t pictureKindOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return -1;
  const QString suffix = QString::fromUtf8(path.substr(dot + 1)).toLower();
  for (int32_t i = 0; i < pictureKindCount(); ++i)
    if (suffix == QLatin1String(kKinds[i].suffix)) return i;
  return -1;
}

PictureFile* pictureFileOf(Surface* surface) {
  return dynamic_cast<PictureFile*>(surface);
}

std::unique_ptr<Surface> measuringSurface(const DeviceInfo& reference) {
  return std::make_unique<MeasuringSurface>(reference);
}

}  // namespace zelk::surface
