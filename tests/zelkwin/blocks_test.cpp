// Zoomed and scrolled repaints that leave out the blocks of pen records they
// cannot show: the same pixels, bounds and pen as a repaint that plays
// everything.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <random>

#include "fixture.h"
#include "recording/blocks.h"

namespace zelk::test {
namespace {

class BlocksTest : public LinkedTest {
 protected:
  // The view: scale, and the page pixel (y up) at the middle of the window.
  struct View {
    const char* name;
    float scale, centreX, centreY;
  };
  struct Result {
    QImage image;
    float bounds[4];
    float pen[4];
  };
  Result replayAt(WindowRecord* r, const View& v) {
    r->scale = r->userScale = v.scale;
    r->shiftX = float(shell.width) / 2 / v.scale - v.centreX;
    r->shiftY = v.centreY - float(shell.height) / 2 / v.scale;
    Result out{shell.replay(1), {}, {}};
    const float bounds[4] = {r->boundsMinX, r->boundsMaxX, r->boundsMinY, r->boundsMaxY};
    const float pen[4] = {r->penX, r->penY, r->penOriginX, r->penOriginY};
    std::memcpy(out.bounds, bounds, sizeof bounds);
    std::memcpy(out.pen, pen, sizeof pen);
    return out;
  }
};

// A random walk of n steps of the pen, kept inside [x0, x1] x [y0, y1] cm.
void walk(std::mt19937& random, int n, float x0, float y0, float x1, float y1, int code) {
  std::uniform_real_distribution<float> step(-0.15f, 0.15f);
  float x = (x0 + x1) / 2, y = (y0 + y1) / 2;
  PLOT(x, y, 3);
  for (int i = 0; i < n; ++i) {
    x = std::clamp(x + step(random), x0, x1);
    y = std::clamp(y + step(random), y0, y1);
    PLOT(x, y, code);
  }
}

// Pen, colour, width, dash, font, OFFSET and the pen origin change between
// and inside the runs of lines; texts are placed at the pen's position.
void drawing() {
  std::mt19937 random(2024);
  walk(random, 3000, 1, 1, 8, 6, 2);
  COLOR(200, 0, 0);
  SETFONT("Courier", 7);
  NUMBER(999, 999, 0.4f, 12.5f, 0, 1);  // where the walk ended
  PLOT(9, 1, -3);                       // the origin moves
  std::uniform_real_distribution<float> step(-0.05f, 0.05f);
  for (int i = 0; i < 2000; ++i) PLOT(step(random), step(random), -2);
  STYLE(3, 1, 0);  // 3 pixels wide
  for (int i = 0; i < 400; ++i) {
    LINEFROMTO(float(i % 20) * 0.2f, float(i / 20) * 0.2f, 0.15f, 0.1f);
    RECTANGLE1(float(i % 20) * 0.2f, 5 + float(i / 20) * 0.2f, 0.1f, 0.1f);
  }
  STYLE(1, 2, 0);  // dashed: its pattern runs on along the walk
  walk(random, 2000, -8, -1, -4, 2, 2);
  STYLE(1, 1, 0);
  NEWPEN(3);
  OFFSET(0, 2, 0, 2);
  walk(random, 2000, 12, 16, 20, 30, 12);  // in OFFSET's units
  SETFONT("Times", 5);
  NUMBER(999, 999, 0.5f, -3.25f, 30, 2);
  PLOT(-9, -1, -3);
  walk(random, 3000, 14, 10, 22, 16, 2);
  SYMBOL(15, 12, 0.6f, "end", 0, 3);
  walk(random, 1000, 25, 22, 28, 28, 2);  // the drawing's right and top end here
}

TEST_F(BlocksTest, SkippingRepaintsMatchFullOnesPixelForPixel) {
  WindowRecord* r = open(1);
  drawing();
  const View views[] = {
      {"whole drawing", 0.6f, 360, 370},   {"4x on the first walk", 4, 100, 100},
      {"10x in the middle", 10, 400, 300}, {"2x on the wide pen", 2, 300, 100},
      {"25x in a corner", 25, 10, 470},    {"scrolled", 1, 820, 240},
  };
  // The first repaint learns what every block does.
  replayAt(r, views[0]);
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    // Texts move the pen by their width at this scale: the blocks after them
    // start elsewhere than when learnt, and the first repaint learns them anew.
    const Result learning = replayAt(r, v);
    const BlockCounts before = blockCounts();
    const Result skipping = replayAt(r, v);
    const BlockCounts after = blockCounts();
    setBlockSkipping(false);
    const Result full = replayAt(r, v);
    setBlockSkipping(true);
    EXPECT_TRUE(learning.image == full.image);
    EXPECT_TRUE(skipping.image == full.image);
    if (std::getenv("ZELK_BLOCKS_PNG"))
      skipping.image.save(QString("/tmp/blocks_%1.png").arg(&v - views));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(skipping.bounds[i], full.bounds[i]) << "bounds " << i;
      EXPECT_EQ(skipping.pen[i], full.pen[i]) << "pen " << i;
    }
    const uint64_t skipped = after.skipped - before.skipped;
    const uint64_t blocks = skipped + after.played - before.played;
    ASSERT_GT(blocks, 200u);
    if (v.scale < 1) {
      EXPECT_EQ(skipped, 0u);  // all of it can be seen
    } else if (v.scale == 25) {
      // Next to nothing can: all is left out but the dashed walk, whose
      // pattern must run on (a sixth of the blocks).
      EXPECT_GT(skipped, blocks * 4 / 5);
    } else {
      EXPECT_GT(skipped, 0u);
    }
  }
}

// A recording cut back (WCLEAR to a mark) and drawn on: blocks past the cut
// are forgotten, so the repaint shows what the file now holds.
TEST_F(BlocksTest, BlocksFollowTheRecordingCutBack) {
  WindowRecord* r = open(1);
  std::mt19937 random(5);
  walk(random, 500, 1, 1, 6, 6, 2);
  WMARKTOCLEAR(1);
  walk(random, 2000, 1, 1, 6, 6, 2);
  const View zoomed{"zoomed", 8, 500, 400};
  replayAt(r, zoomed);
  WCLEAR(1);
  walk(random, 2000, 8, 8, 14, 14, 2);
  replayAt(r, {"whole", 1, 320, 240});
  const Result skipping = replayAt(r, zoomed);
  setBlockSkipping(false);
  const Result full = replayAt(r, zoomed);
  setBlockSkipping(true);
  EXPECT_TRUE(skipping.image == full.image);
  EXPECT_EQ(skipping.pen[0], full.pen[0]);
}

}  // namespace
}  // namespace zelk::test
