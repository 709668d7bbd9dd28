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
// and the figures are the recorder's and the player's own. The cases
// alternate in one process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bare_player.h"
#include "harness.h"
#include "protocol/windowrecord.h"
#include "recording/record_format.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/library.h"
#include "zelkwin.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

constexpr int32_t kRewindAt = 64 << 20;  // keep the file in the page cache
constexpr int kCalls = 1000000;          // per recording run
constexpr int kReplayRecords = 100000;   // in a recording replayed
constexpr int kReplays = 10;             // replays a run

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
    if (r->recordEnd >= kRewindAt) rewind();
  }
  void rewind() {
    r->recordEnd = r->recordPos = 0;
    std::fseek(r->recordFile, 0, SEEK_SET);
  }
  WindowRecord* r;
};

// The same bytes through a FILE* of the same folder.
struct BareFile {
  explicit BareFile(const char* name) {
    path = recordingFolder() + "/" + name;
    f = std::fopen(path.c_str(), "w+b");
  }
  ~BareFile() {
    std::fclose(f);
    std::remove(path.c_str());
  }
  void rewindIfLong() {
    if (written >= kRewindAt) rewind();
  }
  void rewind() {
    written = 0;
    std::fseek(f, 0, SEEK_SET);
  }
  std::string path;
  FILE* f;
  long written = 0;
};

std::vector<uint8_t> offsetRecord() {
  uint8_t b[record::kMaxHeadBytes];
  const float v[4] = {1, 2, 3, 4};
  uint8_t* end = record::emitHead(b, kOffset, v, 4, 0);
  return {b, end};
}

std::vector<uint8_t> faceRecord() {
  static const char face[] = "Courier";
  uint8_t b[record::kMaxHeadBytes + record::kMaxItemHeadBytes];
  const uint32_t cells[2] = {0, 7};
  uint8_t* end = record::emitItemHead(record::emitHead(b, kSetFont, cells, 2, 1), 0, 7);
  std::vector<uint8_t> bytes(b, end);
  bytes.insert(bytes.end(), face, face + 7);
  return bytes;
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

// A file of kReplayRecords copies of a record, for the bare player.
struct BareRecording {
  BareRecording(const char* name, const std::vector<uint8_t>& record) : file(name) {
    for (int i = 0; i < kReplayRecords; ++i) std::fwrite(record.data(), 1, record.size(), file.f);
    std::fflush(file.f);
    end = long(record.size()) * kReplayRecords;
  }
  BareFile file;
  long end;
};

std::function<std::string()> perRecord(const Bench& bench, size_t c, int records) {
  return [&bench, c, records] {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f ns a record",
                  median(bench.cases[c].ms) * 1e6 / double(records));
    return std::string(text);
  };
}

}  // namespace

int main(int argc, char** argv) {
  Window w;
  BareFile bare("bare.dat");
  const std::vector<uint8_t> offset = offsetRecord(), face = faceRecord();
  BareRecording offsets("bare_offsets.dat", offset), faces("bare_faces.dat", face);
  BareHandler handlers[128] = {};
  handlers[kOffset] = bareOffset;
  handlers[kSetFont] = bareFace;

  const Cell faceCells[2] = {cellOf(static_cast<const void*>("Courier")), cellOf(int32_t(7))};
  const RoutineInfo& setfont = *routineInfo(kSetFont);
  const float x[5] = {1, 2, 3, 4, 5}, y[5] = {5, 4, 3, 2, 1};
  const Cell fillCells[3] = {cellOf(static_cast<const void*>(x)),
                             cellOf(static_cast<const void*>(y)), cellOf(int32_t(5))};
  const RoutineInfo& fill = *routineInfo(kFill);
  auto written = [&](long bytes) {
    bare.written += bytes;
    bare.rewindIfLong();
  };
  auto recordAfresh = [&](void (*record)()) {
    return [&w, record] {
      w.rewind();
      for (int i = 0; i < kReplayRecords; ++i) record();
    };
  };
  long played = 0;

  Bench bench{.title = "Recording and replay against bare loops, " + std::to_string(kCalls) +
                       " records recorded and " + std::to_string(kReplays) + " replays of " +
                       std::to_string(kReplayRecords) + " a run"};
  bench.cases = {
      {.name = "OFFSET recorded",
       .prepare = [&] { w.rewind(); },
       .run =
           [&] {
             for (int i = 0; i < kCalls; ++i) {
               OFFSET(1, 2, 3, 4);
               w.rewindIfLong();
             }
           }},
      {.name = "floor: OFFSET's bytes, fwrite",
       .prepare = [&] { bare.rewind(); },
       .run =
           [&] {
             for (int i = 0; i < kCalls; ++i) {
               std::fwrite(offset.data(), 1, offset.size(), bare.f);
               written(long(offset.size()));
             }
           }},
      {.name = "SETFONT recorded",
       .prepare = [&] { w.rewind(); },
       .run =
           [&] {
             for (int i = 0; i < kCalls; ++i) {
               writeRecord(w.r, setfont, faceCells);
               w.rewindIfLong();
             }
           }},
      {.name = "floor: SETFONT's bytes, fwrite",
       .prepare = [&] { bare.rewind(); },
       .run =
           [&] {
             // head and item header in one write, the text in another, as a
             // data item is copied from where its pointer points.
             for (int i = 0; i < kCalls; ++i) {
               std::fwrite(face.data(), 1, 20, bare.f);
               std::fwrite(face.data() + 20, 1, 7, bare.f);
               written(long(face.size()));
             }
           }},
      {.name = "FILL of 5 points recorded",
       .prepare = [&] { w.rewind(); },
       .run =
           [&] {
             for (int i = 0; i < kCalls; ++i) {
               writeRecord(w.r, fill, fillCells);
               w.rewindIfLong();
             }
           }},
      {.name = "floor: FILL's bytes, fwrite",
       .prepare = [&] { bare.rewind(); },
       .run =
           [&] {
             uint8_t head[24] = {uint8_t(kFill), 0, 0, 0, 12, 0}, itemHead[4] = {0, 0, 20, 0};
             for (int i = 0; i < kCalls; ++i) {
               std::fwrite(head, 1, 20, bare.f);
               std::fwrite(itemHead, 1, 4, bare.f);
               std::fwrite(x, 1, 20, bare.f);
               std::fwrite(itemHead, 1, 4, bare.f);
               std::fwrite(y, 1, 20, bare.f);
               written(68);
             }
           }},
      {.name = "PlayBack: OFFSET records",
       .prepare = recordAfresh([] { OFFSET(1, 2, 3, 4); }),
       .run =
           [&] {
             for (int k = 0; k < kReplays; ++k) PlayBack(w.r);
           }},
      {.name = "floor: bare player, OFFSET",
       .run =
           [&] {
             for (int k = 0; k < kReplays; ++k)
               played = playBare(offsets.file.f, offsets.end, handlers);
           }},
      {.name = "PlayBack: SETFONT records",
       .prepare = recordAfresh([] { SETFONT("Courier", 7); }),
       .run =
           [&] {
             for (int k = 0; k < kReplays; ++k) PlayBack(w.r);
           }},
      {.name = "floor: bare player, SETFONT",
       .run =
           [&] {
             for (int k = 0; k < kReplays; ++k)
               played = playBare(faces.file.f, faces.end, handlers);
           }},
  };
  for (size_t c = 0; c < bench.cases.size(); ++c)
    bench.cases[c].note = perRecord(bench, c, c < 6 ? kCalls : kReplays * kReplayRecords);
  // A SETFONT record's replay selects the font, which the bare player does
  // not: its ratio is shown, not held to the player's target.
  bench.ratios = {{"OFFSET recorded", "floor: OFFSET's bytes, fwrite", 2.0},
                  {"SETFONT recorded", "floor: SETFONT's bytes, fwrite", 2.0},
                  {"FILL of 5 points recorded", "floor: FILL's bytes, fwrite", 2.0},
                  {"PlayBack: OFFSET records", "floor: bare player, OFFSET", 2.0},
                  {"PlayBack: SETFONT records", "floor: bare player, SETFONT", kShown}};
  bench.check = [&] {
    return played == kReplayRecords && std::strncmp(target.face, "Courier", 7) == 0
               ? ""
               : "the bare player did not play every record";
  };
  return run(bench, argc, argv);
}
