// What recording and replay cost beside the least they could cost: a bare
// loop that writes the same bytes through a buffered FILE*, and a bare player
// that reads them in 64 KiB blocks and dispatches them.
//
//   one-cell calls:  OFFSET, a 24-byte record (4 cells, no data), recorded
//                    through the client routine itself
//   array calls:     the recorder alone on SETFONT with a 7-character face
//                    (one data item, 27 bytes) and on FILL of 5 points (68
//                    bytes); replays of SETFONT records
//
// Drawing goes to no surface, so the replayed routines cost next to nothing
// and the figures are the recorder's and the player's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_player.h"
#include "library.h"
#include "ratio_reporter.h"
#include "recorder.h"
#include "routines.h"
#include "windowrecord.h"
#include "zelkwin.h"

namespace {

using namespace zelk;

constexpr int32_t kRewindAt = 64 << 20;  // keep the file in the page cache
constexpr int kReplayRecords = 100000;

// A record set up as the shell does, without a shell or a surface.
struct Window {
  Window() {
    resetLibraryState();
    r = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
    r->number = 1;
    InitDevice(r);
    PlayBegin(r);
    InitCrt(r);
  }
  ~Window() {
    PlayEnd(r);
    RecordGone(r);
    std::free(r);
  }
  void rewindIfLong() {
    if (r->recordEnd < kRewindAt) return;
    r->recordEnd = r->recordPos = 0;
    std::fseek(r->recordFile, 0, SEEK_SET);
  }
  WindowRecord* r;
};

// The same bytes through a FILE* of the same folder.
struct BareFile {
  BareFile() {
    path = recordingFolder() + "/bare.dat";
    f = std::fopen(path.c_str(), "w+b");
  }
  ~BareFile() {
    std::fclose(f);
    std::remove(path.c_str());
  }
  void rewindIfLong() {
    if (written < kRewindAt) return;
    written = 0;
    std::fseek(f, 0, SEEK_SET);
  }
  std::string path;
  FILE* f;
  long written = 0;
};

std::vector<uint8_t> offsetRecord() {
  uint8_t b[24] = {uint8_t(kOffset), 0, 0, 0, 16, 0};
  const float v[4] = {1, 2, 3, 4};
  std::memcpy(b + 6, v, sizeof v);
  return {b, b + sizeof b};
}

std::vector<uint8_t> faceRecord() {
  uint8_t b[27] = {0, 0, 0, 0, 8, 0, 0,   0,   0,   0,   7,   0,   0,  0,
                   1, 0, 0, 0, 7, 0, 'C', 'o', 'u', 'r', 'i', 'e', 'r'};
  b[0] = uint8_t(kSetFont);
  return {b, b + sizeof b};
}

void BM_RecordOffset(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    OFFSET(1, 2, 3, 4);
    w.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareWriteOffset(benchmark::State& state) {
  BareFile bare;
  std::vector<uint8_t> record = offsetRecord();
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::fwrite(record.data(), 1, record.size(), bare.f));
    bare.written += long(record.size());
    bare.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecordSetfont(benchmark::State& state) {
  Window w;
  const Cell cells[2] = {cellOf(static_cast<const void*>("Courier")), cellOf(int32_t(7))};
  const RoutineInfo& setfont = *routineInfo(kSetFont);
  for (auto _ : state) {
    writeRecord(w.r, setfont, cells);
    w.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareWriteSetfont(benchmark::State& state) {
  BareFile bare;
  std::vector<uint8_t> record = faceRecord();
  for (auto _ : state) {
    // head and item header in one write, the text in another, as a data item
    // is copied from where its pointer points.
    benchmark::DoNotOptimize(std::fwrite(record.data(), 1, 20, bare.f));
    benchmark::DoNotOptimize(std::fwrite(record.data() + 20, 1, 7, bare.f));
    bare.written += long(record.size());
    bare.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecordFill5(benchmark::State& state) {
  Window w;
  const float x[5] = {1, 2, 3, 4, 5}, y[5] = {5, 4, 3, 2, 1};
  const Cell cells[3] = {cellOf(static_cast<const void*>(x)), cellOf(static_cast<const void*>(y)),
                         cellOf(int32_t(5))};
  const RoutineInfo& fill = *routineInfo(kFill);
  for (auto _ : state) {
    writeRecord(w.r, fill, cells);
    w.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareWriteFill5(benchmark::State& state) {
  BareFile bare;
  uint8_t head[24] = {uint8_t(kFill), 0, 0, 0, 12, 0}, itemHead[4] = {0, 0, 20, 0};
  const float x[5] = {1, 2, 3, 4, 5}, y[5] = {5, 4, 3, 2, 1};
  for (auto _ : state) {
    std::fwrite(head, 1, 20, bare.f);
    std::fwrite(itemHead, 1, 4, bare.f);
    std::fwrite(x, 1, 20, bare.f);
    std::fwrite(itemHead, 1, 4, bare.f);
    benchmark::DoNotOptimize(std::fwrite(y, 1, 20, bare.f));
    bare.written += 68;
    bare.rewindIfLong();
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Record>
void playBack(benchmark::State& state, Record record) {
  Window w;
  for (int i = 0; i < kReplayRecords; ++i) record();
  for (auto _ : state) benchmark::DoNotOptimize(PlayBack(w.r));
  state.SetItemsProcessed(state.iterations() * kReplayRecords);
}

void BM_PlayBackOffset(benchmark::State& state) {
  playBack(state, [] { OFFSET(1, 2, 3, 4); });
}
void BM_PlayBackSetfont(benchmark::State& state) {
  playBack(state, [] { SETFONT("Courier", 7); });
}

// The bare player (bare_player.h): the file read in 64 KiB blocks, each
// record parsed where it lies and handed to a table of functions.
struct BareTarget {
  float values[4];
  char face[50];
};
BareTarget target;
void bareOffset(const uint8_t* cells, const uint8_t*) {
  std::memcpy(target.values, cells, 16);
}
void bareFace(const uint8_t*, const uint8_t* item) {
  std::memcpy(target.face, item, 7);
}

void bareReplay(benchmark::State& state, const std::vector<uint8_t>& record) {
  BareFile bare;
  for (int i = 0; i < kReplayRecords; ++i) std::fwrite(record.data(), 1, record.size(), bare.f);
  std::fflush(bare.f);
  bench::BareHandler handlers[128] = {};
  handlers[kOffset] = bareOffset;
  handlers[kSetFont] = bareFace;
  const long end = long(record.size()) * kReplayRecords;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::playBare(bare.f, end, handlers));
    benchmark::DoNotOptimize(target);
  }
  state.SetItemsProcessed(state.iterations() * kReplayRecords);
}

void BM_BareReplayOffset(benchmark::State& state) {
  bareReplay(state, offsetRecord());
}
void BM_BareReplaySetfont(benchmark::State& state) {
  bareReplay(state, faceRecord());
}

BENCHMARK(BM_RecordOffset);
BENCHMARK(BM_BareWriteOffset);
BENCHMARK(BM_RecordSetfont);
BENCHMARK(BM_BareWriteSetfont);
BENCHMARK(BM_RecordFill5);
BENCHMARK(BM_BareWriteFill5);
BENCHMARK(BM_PlayBackOffset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReplayOffset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayBackSetfont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReplaySetfont)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A SETFONT record's replay selects the font, which the bare player does
  // not: its ratio is shown, not held to the player's limit.
  return zelk::bench::runWithRatios(
      argc, argv,
      {{"BM_RecordOffset", "BM_BareWriteOffset", 2.0},
       {"BM_RecordSetfont", "BM_BareWriteSetfont", 2.0},
       {"BM_RecordFill5", "BM_BareWriteFill5", 2.0},
       {"BM_PlayBackOffset", "BM_BareReplayOffset", 2.0},
       {"BM_PlayBackSetfont", "BM_BareReplaySetfont", zelk::bench::RatioReporter::kShown}});
}
