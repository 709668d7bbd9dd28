// The plainest fast way to write the walk's one-pixel segments into an
// image: every step the walk can take (up to 8 pixels each way) has its
// pixels' byte offsets from the start pixel in a table, laid out for the
// image's row length, eight of them, the ones a shorter step does not use
// repeating its first pixel; a segment is then eight stores and no decision.
// The pixels are those of the line rule the surface follows: pixel i of
// n = max(|dx|, |dy|) steps at the start + i along the major axis and the
// rounded i * dminor / n along the minor one, the end pixel not drawn.
#pragma once

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zelk::bench {

class TableWalk {
 public:
  static constexpr int kReach = 8;  // the longest step either way

  explicit TableWalk(qsizetype stride) {
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx) {
        Step& s = step_[index(dx, dy)];
        const int adx = std::abs(dx), ady = std::abs(dy);
        const bool xMajor = adx >= ady;
        const int n = xMajor ? adx : ady, m = xMajor ? ady : adx;
        s.draws = n > 0;
        for (int i = 0; i < kReach; ++i) {
          const int k = i < n ? i : 0;
          const int minor = (2 * k * m + n) / (2 * (n > 0 ? n : 1));
          const int x = (dx < 0 ? -1 : 1) * (xMajor ? k : minor);
          const int y = (dy < 0 ? -1 : 1) * (xMajor ? minor : k);
          s.offset[i] = int32_t(y * stride + x * qsizetype(sizeof(QRgb)));
        }
      }
  }

  // The segment from the pixel at `from` (bytes into the image) by dx, dy,
  // both within kReach.
  void draw(uchar* bits, qsizetype from, int dx, int dy, QRgb ink) const {
    const Step& s = step_[index(dx, dy)];
    if (!s.draws) return;
    uchar* at = bits + from;
    for (int i = 0; i < kReach; ++i) std::memcpy(at + s.offset[i], &ink, sizeof ink);
  }

 private:
  struct Step {
    int32_t offset[kReach];
    bool draws;
  };
  static int index(int dx, int dy) { return (dy + kReach) * (2 * kReach + 1) + dx + kReach; }
  Step step_[(2 * kReach + 1) * (2 * kReach + 1)];
};

}  // namespace zelk::bench
