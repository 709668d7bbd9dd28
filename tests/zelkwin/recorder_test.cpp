// Recording and replay: the file layout, marks, clearing, WREDRAW, replay
// against live drawing, and a player that survives a damaged recording.
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "fixture.h"
#include "recording/routines.h"

namespace zelk::test {
namespace {

class RecorderTest : public LinkedTest {
 protected:
  std::vector<uint8_t> recordingBytes(WindowRecord* r) {
    flushRecording(r);
    std::ifstream in(folder.filePath(r->recordFileName).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A solid square of colour index c, w units wide at (x, y).
  static void square(float x, float y, float w, int32_t c) {
    const float xs[] = {x, x + w, x + w, x};
    const float ys[] = {y, y, y + w, y + w};
    SETFILLPAT(1, c, -1);
    FILL(xs, ys, 4);
  }
  // Colour at plot point (x, y) of an image of window r.
  static uint32_t at(const QImage& image, const WindowRecord* r, float x, float y) {
    return pixelAt(image, int(x * r->pixelsPerCm), int(r->clientHeight - y * r->pixelsPerCm));
  }
};

uint32_t u16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return u16(b, at) | u16(b, at + 2) << 16;
}

std::string damaged(int32_t window) {
  return "The recording of window " + std::to_string(window) +
         " is damaged: its repaints, prints and exports stop part way";
}

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

TEST_F(RecorderTest, FillOfFivePointsIsOneRecordOf68Bytes) {
  WindowRecord* r = open(1);
  ASSERT_EQ(field(r->recordEnd), 0);  // set-up writes nothing
  const float x[5] = {1, 2, 3, 4, 5}, y[5] = {5, 4, 3, 2, 1};
  FILL(x, y, 5);
  std::vector<uint8_t> b = recordingBytes(r);
  ASSERT_EQ(b.size(), 68u);
  EXPECT_EQ(field(r->recordEnd), 68);
  EXPECT_EQ(field(r->recordPos), 68);
  EXPECT_EQ(u32(b, 0), uint32_t(kFill));
  EXPECT_EQ(u16(b, 4), 12u);
  EXPECT_EQ(u32(b, 14), 5u);  // n, the third cell
  EXPECT_EQ(u16(b, 18), 2u);
  EXPECT_EQ(u16(b, 20), 0u);  // x item: offset 0, 20 bytes
  EXPECT_EQ(u16(b, 22), 20u);
  EXPECT_EQ(0, std::memcmp(&b[24], x, 20));
  EXPECT_EQ(u16(b, 44), 4u);  // y item: offset 4, 20 bytes
  EXPECT_EQ(u16(b, 46), 20u);
  EXPECT_EQ(0, std::memcmp(&b[48], y, 20));
  EXPECT_EQ(field(r->callDepth), 0);
}

TEST_F(RecorderTest, NumbersAndFaceTextsAreRecordedAsReceived) {
  WindowRecord* r = open(1);
  FACTOR(2.5f);
  SETFONT("Times New Roman  ", 17);
  SETFONT("Arial", -1);
  std::vector<uint8_t> b = recordingBytes(r);
  // FACTOR: code, L = 4, the float, N = 0.
  ASSERT_GE(b.size(), 12u);
  EXPECT_EQ(u32(b, 0), uint32_t(kFactor));
  float f;
  std::memcpy(&f, &b[6], 4);
  EXPECT_EQ(f, 2.5f);
  // SETFONT with a length: exactly 17 bytes; zero-terminated: 5 + 1.
  EXPECT_EQ(u32(b, 12), uint32_t(kSetFont));
  EXPECT_EQ(u16(b, 30), 17u);
  EXPECT_EQ(0, std::memcmp(&b[32], "Times New Roman  ", 17));
  size_t second = 32 + 17;
  EXPECT_EQ(u16(b, second + 18), 6u);
  EXPECT_EQ(0, std::memcmp(&b[second + 20], "Arial", 6));
  EXPECT_EQ(size_t(field(r->recordEnd)), b.size());
}

TEST_F(RecorderTest, ReplayOnAFreshSurfaceGivesTheLivePixels) {
  WindowRecord* r = open(1);
  square(1, 1, 4, 1);
  SETFILLPAT(3, 4, 15);
  const float xs[] = {6, 11, 8.5f}, ys[] = {1, 1, 6};
  FILL(xs, ys, 3);
  SETFILLPAT(5, 2, -1);
  square(2, 6, 3, 2);
  square(12, 2, 4, 0);
  square(13, 3, 2, 15);
  Flood(14, 4, 6, 0);
  PALETTE(20, 10, 200, 30);
  NEWPEN(20);
  QImage live = shell.window(1)->image.copy();
  QImage replayed = shell.replay(1);
  EXPECT_EQ(at(live, r, 2, 2), kRed);
  EXPECT_EQ(at(live, r, 14, 4), 0xFFFF00u);  // flooded cyan
  if (live != replayed) {
    live.save("replay_live.png");
    replayed.save("replay_replayed.png");
  }
  EXPECT_TRUE(live == replayed);
  // The plot state is what the last recorded calls left.
  EXPECT_EQ(field(r->colour), 0x1EC80Au);
  EXPECT_EQ(GetG(), r);
}

TEST_F(RecorderTest, ClearingToAMarkDropsWhatCameAfter) {
  WindowRecord* r = open(1);
  square(1, 1, 2, 1);  // A
  WMARKTOCLEAR(0);
  int32_t afterA = r->recordEnd;
  square(5, 1, 2, 4);  // B
  int repaints = platform.repaints;
  WCLEAR(0);
  EXPECT_EQ(platform.repaints, repaints + 1);
  EXPECT_EQ(field(r->recordEnd), afterA);
  QImage image = shell.replay(1);
  EXPECT_EQ(at(image, r, 2, 2), kRed);
  EXPECT_EQ(at(image, r, 6, 2), kWhite);
  square(9, 1, 2, 2);  // C overwrites B
  image = shell.replay(1);
  EXPECT_EQ(at(image, r, 2, 2), kRed);
  EXPECT_EQ(at(image, r, 6, 2), kWhite);
  EXPECT_EQ(at(image, r, 10, 2), kGreen);
  EXPECT_EQ(field(r->recordEnd), 2 * afterA);
}

TEST_F(RecorderTest, MarksNeverCutIntoARecord) {
  WindowRecord* r = open(1);
  square(1, 1, 2, 1);
  WMARKTOCLEAR(0);
  square(5, 1, 2, 4);
  WMARKTOCLEAR(1);
  WCLEAR(0);
  FACTOR(1);  // a shorter record where the later mark pointed
  WCLEAR(1);  // mark 1 lay in cleared drawing: it came back to the end
  EXPECT_EQ(field(r->recordEnd), field(r->clearMarks[0]));
  messages().clear();
  WMARKTOCLEAR(10);
  WCLEAR(-1);
  EXPECT_EQ(messages().size(), 2u);
}

TEST_F(RecorderTest, WredrawOffLeavesReplaysEmptyAndOnBringsThemBack) {
  WindowRecord* r = open(1);
  square(1, 1, 2, 1);
  WREDRAW(0);
  square(5, 1, 2, 4);  // not recorded
  QImage image = shell.replay(1);
  EXPECT_EQ(at(image, r, 2, 2), kWhite);
  EXPECT_EQ(PlayBack(r), 0);
  WREDRAW(1);
  image = shell.replay(1);
  EXPECT_EQ(at(image, r, 2, 2), kRed);
  EXPECT_EQ(at(image, r, 6, 2), kWhite);
}

TEST_F(RecorderTest, LongPointArraysSurviveTheTwoByteLength) {
  WindowRecord* r = open(1);
  constexpr int n = 20000;  // 80000 bytes per array
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    double t = 2 * M_PI * i / n;
    x[size_t(i)] = float(6 + 4 * std::cos(t));
    y[size_t(i)] = float(5 + 4 * std::sin(t));
  }
  SETFILLPAT(1, 4, -1);
  FILL(x.data(), y.data(), n);
  square(12, 1, 2,
         1);  // and the records after it still replay
              // SETFILLPAT 20 bytes; the long FILL with 4-byte lengths; the square's two records.
  EXPECT_EQ(field(r->recordEnd), 20 + (20 + 2 * (8 + 4 * n)) + 20 + (20 + 2 * (4 + 16)));
  QImage image = shell.replay(1);
  EXPECT_EQ(at(image, r, 6, 5), kBlue);
  EXPECT_EQ(at(image, r, 13, 2), kRed);
}

// Drawing longer than the recorder's buffer reaches the file whole and in
// order; a clear back to a mark drops what came after, whether the mark lies
// in what the buffer holds or in what was written out already.
TEST_F(RecorderTest, DrawingLongerThanTheBufferIsRecordedWholeAndClearsBack) {
  WindowRecord* r = open(1);
  square(1, 1, 2, 1);
  WMARKTOCLEAR(0);
  const int32_t afterA = r->recordEnd;
  constexpr int kPlots = 20000;  // 20 bytes each: 400 kB
  for (int i = 0; i < kPlots; ++i) PLOT(float(i), 5, 3);
  ASSERT_EQ(field(r->recordEnd), afterA + 20 * kPlots);
  std::vector<uint8_t> b = recordingBytes(r);
  ASSERT_EQ(b.size(), size_t(field(r->recordEnd)));
  int wrong = 0;
  for (int i = 0; i < kPlots; ++i) {
    const size_t at = size_t(afterA) + 20u * size_t(i);
    float x;
    std::memcpy(&x, &b[at + 6], 4);
    wrong += u32(b, at) != uint32_t(kPlot) || x != float(i);
  }
  EXPECT_EQ(wrong, 0);

  square(13, 1, 2, 4);
  WMARKTOCLEAR(1);
  for (int i = 0; i < 1000; ++i) square(9, 1, 2, 2);  // 80 kB, green, in the buffer
  WCLEAR(1);
  square(17, 1, 2, 1);
  QImage image = shell.replay(1);
  EXPECT_EQ(at(image, r, 14, 2), kBlue);
  EXPECT_EQ(at(image, r, 10, 2), kWhite);
  EXPECT_EQ(at(image, r, 18, 2), kRed);

  for (int i = 0; i < 1000; ++i) square(9, 1, 2, 2);
  WCLEAR(0);  // back into what was written out
  square(5, 1, 2, 4);
  EXPECT_EQ(field(r->recordEnd), 2 * afterA);
  image = shell.replay(1);
  EXPECT_EQ(at(image, r, 2, 2), kRed);
  EXPECT_EQ(at(image, r, 6, 2), kBlue);
  EXPECT_EQ(at(image, r, 10, 2), kWhite);
  EXPECT_EQ(at(image, r, 14, 2), kWhite);
}

// Damage after one good record: the player draws the good one, stops and
// says where; the damage is reported once, however often it is repainted.
TEST_F(RecorderTest, PlayerStopsAtARecordItCannotTrust) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto le16 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  std::vector<uint8_t> code{uint8_t(kFill), 0, 0, 0}, cells(12, 0), three{3, 0, 0, 0};
  const Case cases[] = {
      {"unknown code", join({{99, 0, 0, 0}, le16(0), le16(0)})},
      {"wrong block length", join({code, le16(8), cells, le16(0)})},
      {"short read", join({code, le16(12)})},
      {"too many items", join({code, le16(12), {0, 0, 0, 0, 0, 0, 0, 0}, three, le16(21)})},
      {"item at a number cell", join({code,
                                      le16(12),
                                      {0, 0, 0, 0, 0, 0, 0, 0},
                                      three,
                                      le16(2),
                                      le16(8),
                                      le16(12),
                                      std::vector<uint8_t>(12)})},
      {"item length not the count's", join({code,
                                            le16(12),
                                            {0, 0, 0, 0, 0, 0, 0, 0},
                                            three,
                                            le16(2),
                                            le16(0),
                                            le16(16),
                                            std::vector<uint8_t>(16)})},
      {"missing second item", join({code,
                                    le16(12),
                                    {0, 0, 0, 0, 0, 0, 0, 0},
                                    three,
                                    le16(1),
                                    le16(0),
                                    le16(12),
                                    std::vector<uint8_t>(12)})},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = open(n);
    shell.window(n)->image.fill(Qt::white);
    square(1, 1, 2, 1);
    int32_t good = r->recordEnd;
    ASSERT_TRUE(flushRecording(r));  // the damage goes after the good records
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), r->recordFile);
    // Claim more than is there, as a damaged length would.
    r->recordEnd = good + int32_t(c.bytes.size()) + 64;
    r->recordPos = r->recordEnd;
    messages().clear();
    QImage image = shell.replay(n);
    EXPECT_EQ(at(image, r, 2, 2), kRed);
    EXPECT_EQ(shell.reached, good);  // where it stopped, not the end asked for
    EXPECT_EQ(field(r->recordPos), field(r->recordEnd));
    EXPECT_EQ(field(r->recording), 1);
    EXPECT_EQ(field(r->callDepth), 0);
    shell.replay(n);  // a repaint says nothing new
    EXPECT_EQ(messages(), (std::vector<std::string>{damaged(n)}));
    ++n;
  }
}

// Records without data items are played straight from the read buffer; a
// damaged one among many good ones still ends the replay before it, and
// nothing after it is played.
TEST_F(RecorderTest, PlayerStopsAtADamagedRecordWithoutData) {
  auto offset = [](float x, uint32_t length, std::vector<uint8_t> tail) {
    std::vector<uint8_t> b{uint8_t(kOffset), 0, 0, 0, uint8_t(length), uint8_t(length >> 8)};
    const float cells[] = {x, 1, 0, 1};
    const auto* c = reinterpret_cast<const uint8_t*>(cells);
    b.insert(b.end(), c, c + std::min<uint32_t>(length, 16));
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const std::vector<uint8_t> none{0, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t cut;  // bytes of the damage and what follows beyond the recording's end
  };
  std::vector<uint8_t> unknown = offset(7, 16, none);
  unknown[0] = 99;
  const Case cases[] = {
      {"unknown code", unknown, 0},
      {"wrong block length", offset(7, 12, none), 0},
      {"an item for a routine that takes none", offset(7, 16, {1, 0, 0, 0, 4, 0, 1, 2, 3, 4}), 0},
      {"running past the recording's end", offset(7, 16, none), 4},
  };
  const std::vector<uint8_t> after = offset(9, 16, none), padding(64, 0);
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = open(n);
    for (int i = 0; i < 100; ++i) OFFSET(float(i % 2), 1, 0, 1);
    ASSERT_TRUE(flushRecording(r));
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), r->recordFile);
    std::fwrite(after.data(), 1, after.size(), r->recordFile);
    std::fwrite(padding.data(), 1, padding.size(), r->recordFile);
    r->recordEnd += int32_t(c.bytes.size()) + (c.cut ? -c.cut : int32_t(after.size()));
    r->recordPos = r->recordEnd;
    r->offsetX = -1;
    shell.replay(n++);
    EXPECT_EQ(field(r->offsetX), 1.0f);  // the last good record's
    EXPECT_EQ(field(r->recordPos), field(r->recordEnd));
    EXPECT_EQ(field(r->callDepth), 0);
  }
}

// A FILL record by hand: cells x, y and n, then the items as given.
std::vector<uint8_t> fillRecord(uint32_t n,
                                std::vector<std::pair<uint16_t, std::vector<float>>> items) {
  std::vector<uint8_t> b{uint8_t(kFill), 0, 0, 0, 12, 0};
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> 8 * i));
  };
  put(0xDEADBEEF, 4);  // pointer bits, meaningless when read back
  put(0xDEADBEEF, 4);
  put(n, 4);
  put(uint32_t(items.size()), 2);
  for (const auto& [offset, values] : items) {
    put(offset, 2);
    put(uint32_t(4 * values.size()), 2);
    const auto* v = reinterpret_cast<const uint8_t*>(values.data());
    b.insert(b.end(), v, v + 4 * values.size());
  }
  return b;
}

// Each pointer cell takes exactly one item of the length its count gives,
// counted in 64 bits; a record that breaks this ends the replay before it is
// called, so what follows it is not drawn either.
TEST_F(RecorderTest, PlayerRefusesItemsThatDoNotFitTheirPointerCells) {
  const std::vector<float> five{5, 6, 6, 5, 5};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"both items at x", fillRecord(5, {{0, five}, {0, five}})},
      {"both items at y", fillRecord(5, {{4, five}, {4, five}})},
      {"4 n wraps to the 20 bytes given", fillRecord((1u << 30) + 5, {{0, five}, {4, five}})},
      {"4 n wraps, n = 2^31 - 1", fillRecord(INT32_MAX, {{0, {1}}, {4, {1}}})},
  };
  const std::vector<uint8_t> after = fillRecord(4, {{0, {7, 8, 8, 7}}, {4, {7, 7, 8, 8}}});
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* r = open(n);
    shell.window(n)->image.fill(Qt::white);
    square(1, 1, 2, 1);
    ASSERT_TRUE(flushRecording(r));
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), r->recordFile);
    std::fwrite(after.data(), 1, after.size(), r->recordFile);
    r->recordEnd += int32_t(c.bytes.size() + after.size());
    r->recordPos = r->recordEnd;
    messages().clear();
    QImage image = shell.replay(n++);
    EXPECT_EQ(at(image, r, 2, 2), kRed);
    EXPECT_EQ(at(image, r, 7.5f, 7.5f), kWhite);
    EXPECT_EQ(field(r->recordPos), field(r->recordEnd));
    EXPECT_EQ(field(r->callDepth), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{damaged(n - 1)}));
  }
}

TEST_F(RecorderTest, ARecordingThatCannotBeCreatedIsReportedAndDrawingGoesOn) {
  setRecordingFolderForTests(folder.filePath("missing/folder").toStdString());
  WindowRecord* r = open(2);
  EXPECT_EQ(field(r->recordFile), nullptr);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "The recording of window 2 could not be created: it is drawn but "
                            "cannot be repainted"}));
  square(1, 1, 2, 1);
  EXPECT_EQ(at(shell.window(2)->image, r, 2, 2), kRed);
  EXPECT_EQ(PlayBack(r), 0);
  EXPECT_EQ(messages().size(), 1u);
}

// A stream whose writes fail once a given number of bytes went through; it
// reads back what went through.
struct FailingSink {
  size_t room;
  off64_t at = 0;
  std::string bytes;
};
ssize_t failingWrite(void* cookie, const char* data, size_t size) {
  auto* sink = static_cast<FailingSink*>(cookie);
  if (size > sink->room) return -1;
  sink->room -= size;
  if (sink->bytes.size() < size_t(sink->at) + size) sink->bytes.resize(size_t(sink->at) + size);
  sink->bytes.replace(size_t(sink->at), size, data, size);
  sink->at += off64_t(size);
  return ssize_t(size);
}
ssize_t sinkRead(void* cookie, char* into, size_t size) {
  auto* sink = static_cast<FailingSink*>(cookie);
  const size_t from = std::min(size_t(sink->at), sink->bytes.size());
  const size_t n = std::min(size, sink->bytes.size() - from);
  std::memcpy(into, sink->bytes.data() + from, n);
  sink->at += off64_t(n);
  return ssize_t(n);
}
int failingSeek(void* cookie, off64_t* offset, int whence) {
  auto* sink = static_cast<FailingSink*>(cookie);
  if (whence == SEEK_CUR) *offset += sink->at;
  if (whence == SEEK_END) return -1;
  sink->at = *offset;
  return 0;
}

// However a failed write comes to light (the recorder's buffer written when
// asked or when a replay needs it, or a record longer than the buffer going
// straight out), the recording keeps what reached the file, a mark beyond it
// comes back to it, later drawing records again, and the failure is reported
// once. A replay that meets the failure plays what was kept and says it got
// no further.
TEST_F(RecorderTest, AWriteFailureIsReportedOnceAndKeepsTheRecordingWhole) {
  constexpr int kLong = 40000;  // a FILL of 320 kB
  std::vector<float> xs(kLong, 1), ys(kLong, 2);
  const float x[] = {1, 2, 3}, y[] = {1, 2, 1};
  struct Case {
    const char* name;
    std::function<void(WindowRecord*)> fail;
    int32_t kept;
  };
  const Case cases[] = {
      {"asked",
       [&](WindowRecord* r) {
         FILL(x, y, 3);
         EXPECT_FALSE(flushRecording(r));
       },
       12},
      {"replay",
       [&](WindowRecord* r) {
         FILL(x, y, 3);
         const int32_t asked = r->recordEnd;
         EXPECT_EQ(PlayBack(r), 12);
         EXPECT_EQ(asked, 12 + 2 * 52);
       },
       12},
      {"long record", [&](WindowRecord*) { FILL(xs.data(), ys.data(), kLong); }, 64},
  };
  int32_t n = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    WindowRecord* r = open(n);
    // Room for the FACTOR record, one FILL of 3 points and a bit.
    FailingSink sink{12 + 52 + 28, 0, {}};
    cookie_io_functions_t io{sinkRead, failingWrite, failingSeek, nullptr};
    FILE* failing = fopencookie(&sink, "w+", io);
    ASSERT_NE(failing, nullptr);
    setvbuf(failing, nullptr, _IONBF, 0);
    FILE* real = r->recordFile;
    r->recordFile = failing;
    FACTOR(2);  // 12 bytes
    EXPECT_TRUE(flushRecording(r));
    FILL(x, y, 3);  // 52 bytes
    WMARKTOCLEAR(1);
    c.fail(r);
    EXPECT_EQ(field(r->recordEnd), c.kept);
    EXPECT_EQ(field(r->recordPos), c.kept);
    EXPECT_EQ(field(r->clearMarks[1]), c.kept);
    sink.room = 0;
    FILL(x, y, 3);
    EXPECT_EQ(field(r->recordEnd), c.kept + 52);
    EXPECT_FALSE(flushRecording(r));
    EXPECT_EQ(field(r->recordEnd), c.kept);
    sink.room = 52;
    FILL(x, y, 3);
    EXPECT_TRUE(flushRecording(r));
    EXPECT_EQ(field(r->recordEnd), c.kept + 52);
    EXPECT_EQ(sink.at, c.kept + 52);
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{"The recording of window " + std::to_string(n) +
                                  " could not be written: later drawing cannot be repainted"}));
    r->recordFile = real;
    std::fclose(failing);
    ++n;
  }
}

// A file that stops growing (a full disk; here a file size limit): the
// buffered drawing is lost, and drawing once there is room again goes after
// what the file holds, so replays show it.
TEST_F(RecorderTest, DrawingAfterAFullDiskIsRecordedAndReplays) {
  WindowRecord* r = open(1);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, small{};
  getrlimit(RLIMIT_FSIZE, &limit);
  small = {100000, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  for (int i = 0; i < 4000; ++i) square(9, 1, 2, 2);  // 320 kB
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_EQ(messages().size(), 1u);
  square(5, 1, 2, 4);
  QImage image = shell.replay(1);
  EXPECT_EQ(at(image, r, 6, 2), kBlue);
  EXPECT_EQ(at(image, r, 10, 2), kGreen);  // the squares recorded after the failure
  EXPECT_EQ(messages().size(), 1u);
}

}  // namespace
}  // namespace zelk::test
