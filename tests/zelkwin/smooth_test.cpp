// Smooth drawing per window: what a replay of a smooth window paints beside an
// exact one, where in the recording it starts, the legible height of its
// texts, and the new-window default kept in the settings file.
#include <climits>
#include <sstream>

#include "fixture.h"
#include "recording/routines.h"
#include "support/settings.h"
#include "surface/qt/painter_surface.h"

namespace zelk::test {
namespace {

using SmoothTest = LinkedTest;

// Pixels of the box that are neither the white page nor pure black ink:
// an anti-aliased edge has them, the exact walk never does.
int shadedPixels(const QImage& image, QRect box) {
  int n = 0;
  box &= image.rect();
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const uint32_t c = pixelAt(image, x, y);
      if (c != 0xFFFFFF && c != 0x000000) ++n;
    }
  return n;
}

int darkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

// A shallow diagonal and a polygon, which an exact window draws in pure
// black pixels only.
void drawFigures() {
  PLOT(1, 1, 3);
  PLOT(9, 4, 2);
  const float x[] = {10, 14, 12}, y[] = {1, 2, 6};
  FILL(x, y, 3);
}

TEST_F(SmoothTest, SmoothWindowsShadeTheirEdgesAndExactOnesKeepEveryPixel) {
  struct Case {
    const char* name;
    int32_t on;  // -1: SMOOTH never called
    bool shaded;
  } cases[] = {
      {"exact as a window starts", -1, false},
      {"exact asked", ZELK_SMOOTH_OFF, false},
      {"small texts alone stay exact", ZELK_SMOOTH_SMALL_TEXTS, false},
      {"smooth", ZELK_SMOOTH_ON, true},
      {"smooth with small texts", ZELK_SMOOTH_ON | ZELK_SMOOTH_SMALL_TEXTS, true},
  };
  QImage exact;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(1);
    if (c.on >= 0) SMOOTH(c.on);
    drawFigures();
    const QImage live = shell.window(1)->image.copy();
    const QImage replayed = shell.replay(1);
    WENDPLOT(1);
    WCLOSE(1);
    // The line is there either way.
    EXPECT_GT(darkPixels(replayed), 100);
    if (c.shaded) {
      EXPECT_GT(shadedPixels(replayed, replayed.rect()), 50);
      EXPECT_FALSE(replayed == exact);
    } else {
      EXPECT_EQ(shadedPixels(replayed, replayed.rect()), 0);
      if (exact.isNull()) exact = replayed;
      EXPECT_TRUE(replayed == exact) << "an exact picture differs from the one of no SMOOTH";
    }
    // Live drawing and its replay paint the same pixels.
    EXPECT_TRUE(live == replayed);
  }
}

TEST_F(SmoothTest, SmoothActsFromWhereItIsRecordedAndEachReplayStartsExact) {
  WindowRecord* r = open(1);
  const float k = r->pixelsPerCm;
  PLOT(1, 1, 3);
  PLOT(5, 3, 2);
  SMOOTH(ZELK_SMOOTH_ON);
  PLOT(1, 8, 3);
  PLOT(5, 10, 2);
  const QImage image = shell.replay(1);
  // Surface y runs down from the bottom edge of 480 pixels.
  auto box = [&](float x0, float y0, float x1, float y1) {
    return QRect(QPoint(int(x0 * k) - 3, 480 - int(y1 * k) - 3),
                 QPoint(int(x1 * k) + 3, 480 - int(y0 * k) + 3));
  };
  EXPECT_EQ(shadedPixels(image, box(1, 1, 5, 3)), 0);
  EXPECT_GT(shadedPixels(image, box(1, 8, 5, 10)), 20);
  std::vector<RecordedCallData> calls = recordedCalls(r);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2].code, kSmooth);
  EXPECT_EQ(calls[2].cells, std::vector<uint32_t>{1u});

  // A surface left smooth by one replay draws the next window exact.
  open(2);
  PLOT(1, 1, 3);
  PLOT(5, 3, 2);
  QImage target(640, 480, QImage::Format_RGB32);
  target.fill(Qt::white);
  surface::PainterSurface reused(&target);
  reused.setSmooth(true);
  ZelkReplay replay{};
  replay.mode = ZELK_REPLAY_SCREEN;
  replay.surface = surface::toHandle(&reused);
  ASSERT_EQ(ReplayWindow(GetG(), &replay), 1);
  reused.flush();
  EXPECT_EQ(shadedPixels(target, target.rect()), 0);
  EXPECT_GT(darkPixels(target), 50);
}

TEST_F(SmoothTest, OtherValuesAreReportedAndChangeNothing) {
  WindowRecord* r = open(1);
  for (int32_t bad : {-1, 4, 5, INT_MIN, INT_MAX}) {
    messages().clear();
    SMOOTH(bad);
    ASSERT_EQ(messages().size(), 1u) << bad;
    EXPECT_NE(messages()[0].find("SMOOTH called with " + std::to_string(bad)), std::string::npos)
        << messages()[0];
  }
  drawFigures();
  EXPECT_EQ(shadedPixels(shell.replay(1), QRect(0, 0, 640, 480)), 0);
  for (const RecordedCallData& c : recordedCalls(r)) EXPECT_NE(c.code, kSmooth);
}

// The cell height of the font a SYMBOL selects, from the log; 0 when none.
int32_t textFontHeight(const std::vector<std::string>& log) {
  for (const std::string& e : log) {
    int32_t height = 0;
    if (std::sscanf(e.c_str(), "SelectObject font %d", &height) == 1) return height;
  }
  return 0;
}

TEST_F(SmoothTest, SmoothTextsAreNotDrawnBelowTheLegibleHeightUnlessAsked) {
  constexpr int32_t kLegible = ZELK_LEGIBLE_TEXT_PIXELS;
  struct Case {
    int32_t on;
    float pixels;   // the text's height as it maps
    int32_t drawn;  // the font's cell height; 0: not written
  } cases[] = {
      {ZELK_SMOOTH_OFF, 5, 5},       {ZELK_SMOOTH_OFF, 1.9f, 0},
      {ZELK_SMOOTH_ON, 5, kLegible}, {ZELK_SMOOTH_ON, 2.1f, kLegible},
      {ZELK_SMOOTH_ON, 1.9f, 0},     {ZELK_SMOOTH_ON, kLegible + 0.5f, kLegible},
      {ZELK_SMOOTH_ON, 20.6f, 20},   {ZELK_SMOOTH_ON | ZELK_SMOOTH_SMALL_TEXTS, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.on) + " at " + std::to_string(c.pixels));
    WindowRecord* r = openLogged();
    SMOOTH(c.on);
    log->clear();
    const float height = c.pixels / r->pixelsPerCm;
    SYMBOL(2, 2, height, "4q", 0, 2);
    EXPECT_EQ(textFontHeight(log->entries()), c.drawn);
    EXPECT_EQ(logged("TextOut").size(), c.drawn ? 1u : 0u);
    // The recorded height is the one asked.
    std::vector<RecordedCallData> calls = recordedCalls(r);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().code, kSymbol);
    EXPECT_FLOAT_EQ(calls.back().f(2), height);
    // TEXTWIDTH measures the text as drawn (the log surface's letters are
    // half their cell wide).
    if (c.drawn) {
      float width = 0;
      TEXTWIDTH(height, "4q", 2, &width);
      EXPECT_FLOAT_EQ(width, float(2 * (c.drawn / 2)) / r->pixelsPerCm);
    }
    WENDPLOT(1);
    WCLOSE(1);
  }
}

TEST(SmoothSetting, OneKeyIsWrittenAndEveryOtherLineKept) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"no file", "", "[Drawing]\nSmooth=1\n"},
      {"no section", "[Fonts]\nCourierFont=Courier\n",
       "[Fonts]\nCourierFont=Courier\n[Drawing]\nSmooth=1\n"},
      {"key replaced, any case", "; mine\n[drawing]\n smooth = 0 \nOther=2\n",
       "; mine\n[drawing]\nSmooth=1\nOther=2\n"},
      {"key added at the section's end", "[Drawing]\nOther=2\n[Fonts]\nCourierFont=X\n",
       "[Drawing]\nOther=2\nSmooth=1\n[Fonts]\nCourierFont=X\n"},
      {"the same key elsewhere left alone", "[Fonts]\nSmooth=7\n[Drawing]\n",
       "[Fonts]\nSmooth=7\n[Drawing]\nSmooth=1\n"},
      {"a commented key is no key", "[Drawing]\n;Smooth=0\n", "[Drawing]\n;Smooth=0\nSmooth=1\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.before);
    std::ostringstream out;
    writeSettingTo(in, out, "Drawing", "Smooth", "1");
    EXPECT_EQ(out.str(), c.after) << c.name;
    std::istringstream back(out.str());
    EXPECT_EQ(readSettingFrom(back, "Drawing", "Smooth", "none", 8), "1") << c.name;
  }
}

TEST_F(SmoothTest, TheSettingStartsNewWindowsSmoothAndRecordsIt) {
  struct Case {
    int32_t setting;
    bool smooth;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetSmoothDrawingDefault(c.setting), 1);
    EXPECT_EQ(SmoothDrawingDefault(), c.setting);
    WindowRecord* r = open(1);
    drawFigures();
    std::vector<RecordedCallData> calls = recordedCalls(r);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].code == kSmooth, c.smooth);
    EXPECT_EQ(shadedPixels(shell.replay(1), QRect(0, 0, 640, 480)) > 0, c.smooth);
    WENDPLOT(1);
    WCLOSE(1);
  }
  // The setting is the user's file, not a window's: it outlives them.
  EXPECT_EQ(readSetting("Drawing", "Smooth", "", 8), "0");
}

}  // namespace
}  // namespace zelk::test
