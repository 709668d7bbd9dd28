// The texts the library reports, one table. "%i" stands for a window number.
#pragma once

#include <cstdint>

namespace zelk {

enum class Msg : uint8_t {
  PlotsInvalid,
  PlotsNoShell,
  WendplotInvalid,
  WendplotTwice,
  WcloseInvalid,
  WactivateInvalid,
  WactivateEnded,
  WfocusInvalid,
  WfocusEnded,
  WcanzoomInvalid,
  WcanzoomEnded,
  WviewInvalid,
  WindowClosedByUser,
  RecordingNotCreated,
  RecordingNotWritten,
  FillNoPoints,
  PolygonNoPoints,
  FillTooManyPoints,
  PolygonTooManyPoints,
  SymbolNoText,
  SymbolTooLong,
  MarkInvalid,
  ClearInvalid,
  FatalSuffix,
  FatalCaption,
  Count
};

const char* text(Msg id);

}  // namespace zelk
