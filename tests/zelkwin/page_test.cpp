// One page with every primitive, texts at several angles, numbers, the 16
// special symbols and an axis, drawn live and replayed: the replay gives the
// same pixels. The page is kept as a picture in the build's artefacts.
#include <QDir>
#include <cmath>

#include "fixture.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::test {
namespace {

class PageTest : public LibraryTest {
 protected:
  PageTest() : wide(1280, 960, 1280) {}
  void SetUp() override {
    LibraryTest::SetUp();
    wide.link();
  }
  void TearDown() override {
    wide.closeAll();
    LibraryTest::TearDown();
  }
  TestShell wide;
};

void drawPage() {
  // Frame and title.
  NEWPEN(0);
  RECTANGLE1(0.5f, 0.5f, 23, 17);
  SETFONT("Times New Roman", 15);
  SYMBOL(1, 16.5f, 0.6f, "Zelk test page", 0, 999);
  SETFONT("Courier", 7);

  // Pens and line styles.
  for (int i = 0; i < 6; ++i) {
    NEWPEN(i + 1);
    STYLE(i == 5 ? 3 : 1, float(i + 1), 0);
    LINEFROMTO(1, 15 - 0.5f * float(i), 5, 0);
  }
  STYLE(1, 1, 0);

  // Circles, a pie, an ellipse.
  NEWPEN(4);
  ANCIRCLE(8, 13.5f, 0, 1.2f, 0, 6.2831855f, 2);
  SETFILLPAT(1, 14, -1);
  NEWPEN(7);
  ANCIRCLE(11, 13.5f, 1, 1.2f, 0.5f, 4.5f, -4);
  NEWPEN(9);
  ANELLIPSE(14.5f, 13.5f, 0.4f, 0.8f, 3, 0);

  // Fills: hatches opaque and transparent, a polygon, a flood.
  const float sx[] = {17, 20, 20, 17}, sy[] = {12, 12, 15, 15};
  SETFILLPAT(3, 4, 15);
  FILL(sx, sy, 4);
  const float tx[] = {18, 22, 20}, ty[] = {12.5f, 12.5f, 15.5f};
  SETFILLPAT(5, 1, -1);
  FILL(tx, ty, 3);
  const float px[] = {1, 4, 4.5f, 2.5f, 0.8f}, py[] = {8, 8, 10, 11.5f, 10};
  SETFILLPAT(1, 11, -1);
  NEWPEN(13);
  ANPOLYGON(px, py, 5);
  NEWPEN(0);
  RECTANGLE1(5.5f, 8, 3, 3);
  Flood(7, 9.5f, 6, 0);

  // Texts at several angles, centred and not.
  NEWPEN(0);
  for (int a = 0; a < 360; a += 45) SYMBOL(13, 9, 0.35f, " angle", float(a), 6);
  JUSTIFYCENTER(1);
  NEWPEN(12);
  SYMBOL(18, 9.5f, 0.5f, "centred at 90", 90, 13);
  JUSTIFYCENTER(0);

  // Numbers.
  NEWPEN(13);
  NUMBER(19.5f, 11, 0.35f, 3.14159f, 0, 3);
  NUMBER(19.5f, 10.4f, 0.35f, 12345, 0, -3);
  NUMBER(19.5f, 9.8f, 0.35f, -2.5f, 0, -1);
  NUMBER(19.5f, 9.2f, 0.35f, 7, 0, 0);

  // The 16 special symbols.
  NEWPEN(0);
  for (int code = 0; code < 16; ++code) {
    const char c = char(code);
    SYMBOL(1.5f + 1.3f * float(code), 6, 0.6f, &c, 0, -1);
    NUMBER(1.3f + 1.3f * float(code), 5.2f, 0.25f, float(code), 0, -1);
  }

  // An axis.
  NEWPEN(4);
  ZELKAXIS(1.5f, 2, "An axis", 7, 12, 0, 0, 0.5f);
  ZELKAXIS(15, 1.5f, "Turned", -6, 3, 60, 0, 1);
}

TEST_F(PageTest, ReplayGivesTheLivePixels) {
  PLOTS(1, "Page", 4, 0, 0, 1, 1);
  WindowRecord* r = GetG();
  drawPage();
  const QImage& live = wide.window(1)->image;
  QImage replayed = wide.replay(1);
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  live.save(ZELK_ARTEFACT_DIR "/page.png");
  if (live != replayed) {
    replayed.save(ZELK_ARTEFACT_DIR "/page-replayed.png");
    QRect differ;
    for (int y = 0; y < live.height(); ++y)
      for (int x = 0; x < live.width(); ++x)
        if (live.pixel(x, y) != replayed.pixel(x, y)) differ |= QRect(x, y, 1, 1);
    ADD_FAILURE() << "pixels differ within " << differ.x() << "," << differ.y() << " "
                  << differ.width() << "x" << differ.height();
  }
  EXPECT_TRUE(live == replayed);

  // A few things where they belong.
  float p = r->pixelsPerCm;
  auto at = [&](float x, float y) { return pixelAt(live, int(x * p), int(960 - y * p)); };
  EXPECT_EQ(at(7, 9.5f), 0xFFFF00u);     // flooded cyan inside the square
  EXPECT_EQ(at(2.5f, 9.5f), 0xC0C0C0u);  // the polygon's grey
  EXPECT_EQ(at(1.2f, 15), 0x0000FFu);    // the red solid line
  EXPECT_EQ(at(10, 10), 0xFFFFFFu);      // paper
}

}  // namespace
}  // namespace zelk::test
