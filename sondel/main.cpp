// The sondel program: its entry calls WinMain.
#define ZELK_WINMAIN_ENTRY
#include "winmain.h"
