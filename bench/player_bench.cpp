// The player: PlayBack of a recording of 10^6 OFFSET records (24 bytes each,
// four cells, no data) against the floor of a bare player that reads the
// same file in 64 KiB blocks, parses each record where it lies and calls the
// routine of its code through a table (bench/bare_player.h), cases
// alternated in one process. Drawing goes to no surface: OFFSET only stores
// its four numbers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_player.h"
#include "harness.h"
#include "protocol/windowrecord.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/library.h"
#include "zelkwin.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

constexpr int kRecords = 1000000;

float target[4];
void bareOffset(const uint8_t* cells, const uint8_t*) {
  std::memcpy(target, cells, sizeof target);
}

}  // namespace

int main(int argc, char** argv) {
  resetLibraryState();
  auto* r = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  r->number = 1;
  InitDevice(r);
  PlayBegin(r);
  InitCrt(r);
  for (int i = 0; i < kRecords; ++i) OFFSET(float(i), 2, 3, 4);
  flushRecording(r);

  // The same file, opened again for the bare player.
  const std::string path = recordingFolder() + "/" + r->recordFileName;
  FILE* bare = std::fopen(path.c_str(), "rb");
  if (!bare) return 2;
  BareHandler handlers[128] = {};
  handlers[kOffset] = bareOffset;
  long played = 0;

  Bench bench{.title = std::to_string(kRecords) + " records of " +
                       std::to_string(r->recordEnd / kRecords) + " bytes"};
  bench.cases = {
      {.name = "floor: block-reading bare player",
       .run = [&] { played = playBare(bare, r->recordEnd, handlers); }},
      {.name = "PlayBack: OFFSET records", .run = [&] { PlayBack(r); }},
  };
  bench.ratios = {{"PlayBack: OFFSET records", "floor: block-reading bare player", 2.0}};
  bench.check = [&] {
    return played == kRecords && r->offsetX == float(kRecords - 1) && target[0] == r->offsetX
               ? ""
               : "the players did not play every record";
  };
  const int status = run(bench, argc, argv);
  std::fclose(bare);
  PlayEnd(r);
  RecordGone(r);
  std::free(r);
  return status;
}
