/* A client in plain C: the header compiles as C and the routines link from
 * libZelkWin.so by name. Without a shell, window numbers are all free and
 * reports and message boxes go to standard error. The same client is built
 * as C++ too (cxx_client_test.cpp): the header names the same types there. */
#include <stdio.h>
#include <string.h>

#include "zelkwin.h"

static void hook(int32_t window, int32_t code) {
  (void)window;
  (void)code;
}

int main(void) {
  int32_t free = -1;
  float x = -1, y = -1, f = -1, width = -1;
  int32_t answer = 0;
  struct ZelkSurface* surface = NULL; /* an opaque type in either language */
  int failures = 0;
  WISOPEN(5, &free);
  failures += free != 1;
  WISOPEN(100, &free);
  failures += free != 0;
  failures += ATTACHVIDU88(hook) != hook;
  WHERE(&x, &y, &f);
  failures += !(x == 0 && y == 0 && f == 1);
  failures += GetG() != NULL;
  failures += SaveSurface(surface) != 0;
  TEXTWIDTH(1, "no window", ZELK_COUNT_TO_ZERO, &width);
  failures += width != 0;
  MESSBOX("no shell", ZELK_ZERO_TERMINATED, "client test", ZELK_ZERO_TERMINATED,
          ZELK_MB_OK | ZELK_MB_ICON_INFORMATION | ZELK_MB_DEFAULT_BUTTON1, &answer);
  failures += answer != ZELK_ID_OK;
  DEBUGMESS("c client reached the library", ZELK_ZERO_TERMINATED);
  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
