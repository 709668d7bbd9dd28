// The main of a test program on a real X display (one of xvfb-run's): the
// xcb platform, C locale, a private configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace zelk::menu::test {

inline int runOnXDisplay(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("LC_ALL", "C", 1);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace zelk::menu::test
