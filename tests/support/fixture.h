// The common fixture of the library's tests: library state as loaded, the
// test platform, recordings in a private folder, and a linked test shell.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "protocol/windowrecord.h"
#include "recording.h"
#include "recording/recorder.h"
#include "support/library.h"
#include "surface/log_surface.h"
#include "surface/surface_handle.h"
#include "test_shell.h"
#include "zelkwin.h"

namespace zelk::test {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLibraryState();
    setPlatform(&platform);
    setRecordingFolderForTests(folder.path().toStdString());
  }
  void TearDown() override {
    shell.closeAll();
    resetLibraryState();
    setPlatform(nullptr);
    setRecordingFolderForTests("");
  }
  // PLOTS with a plain title, after MakeLink.
  WindowRecord* open(int32_t n) {
    PLOTS(n, "Test", 4, 0, 0, 1, 1);
    return GetG();
  }
  std::vector<std::string>& messages() { return callbacks().messages; }
  std::vector<std::string>& events() { return callbacks().events; }

  QTemporaryDir folder;
  TestPlatform platform;
  TestShell shell;
};

// A linked shell: most tests start here.
class LinkedTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    shell.link();
  }
  // Window n drawing on a log surface instead of its image (the record owns
  // the surface, as it owns a live one).
  WindowRecord* openLogged(int32_t n = 1, surface::DeviceInfo info = {640, 480, 96, 1 << 24}) {
    WindowRecord* r = open(n);
    delete surface::fromHandle(r->dc);
    log = new surface::LogSurface(info);
    r->dc = surface::toHandle(log);
    InitCrt(r);
    SelectObjects(r);
    log->clear();
    return r;
  }
  // The log lines that start with prefix.
  std::vector<std::string> logged(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : log->entries())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  std::string recordingPath(const WindowRecord* r) const {
    return folder.filePath(r->recordFileName).toStdString();
  }
  // The calls in r's recording, the recorder's buffer written first.
  std::vector<RecordedCallData> recordedCalls(WindowRecord* r) {
    flushRecording(r);
    return readRecording(r, recordingPath(r));
  }
  surface::LogSurface* log = nullptr;
};

// A field of the packed window record, read by value: the test macros take
// references, which a packed field cannot safely give.
template <class T>
T field(T value) {
  return value;
}

// Colour of a pixel as 0x00BBGGRR, the way the library names colours.
inline uint32_t pixelAt(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

}  // namespace zelk::test
