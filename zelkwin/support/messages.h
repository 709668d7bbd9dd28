// The texts the library reports, one table. "%i" stands for a window number,
// "%p" for a file's path and "%r" for a reason; RoutineFailed is a format of
// two texts, the routine and the reason.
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
  RecordingDamaged,
  RecordingNotRead,
  FillNoPoints,
  PolygonNoPoints,
  FillTooManyPoints,
  PolygonTooManyPoints,
  SymbolNoText,
  SymbolTooLong,
  MarkInvalid,
  ClearInvalid,
  SmoothInvalid,
  SaveNoFile,
  SaveInvalid,
  SaveNothingDrawn,
  SaveUnknownKind,
  SaveNotWritten,
  SaveIncomplete,
  FatalSuffix,
  FatalCaption,
  RoutineFailed,
  OutOfMemory,
  UnexpectedError,
  Count
};

const char* text(Msg id);

}  // namespace zelk
