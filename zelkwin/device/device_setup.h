// The screen's set-up of a record, for the replays of the device layer.
#pragma once

#include "protocol/windowrecord.h"

namespace zelk {

// The screen is taken as 9.5 inches wide: its pixels per centimetre are its
// width over that.
constexpr float kScreenInches = 9.5f;
constexpr float kCmPerInch = 2.54f;

// InitCrt's set-up; the client size is the window's when windowSize is set,
// else the one the record holds.
void initScreen(WindowRecord& r, bool windowSize);
// The set-up of a replay into a picture: the screen's, at the record's own
// client size (ZELK_REPLAY_PICTURE).
void initPicture(WindowRecord* r);

}  // namespace zelk
