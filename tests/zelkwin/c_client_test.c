/* A client in plain C: the header compiles as C and the routines link from
 * libZelkWin.so by name. Without a shell, window numbers are all free and
 * reports go to standard error. */
#include <stdio.h>
#include <string.h>

#include "zelkwin.h"

static void hook(int32_t window, int32_t code) {
  (void)window;
  (void)code;
}

int main(void) {
  int32_t free = -1;
  float x = -1, y = -1, f = -1;
  int failures = 0;
  WISOPEN(5, &free);
  failures += free != 1;
  WISOPEN(100, &free);
  failures += free != 0;
  failures += ATTACHVIDU88(hook) != hook;
  WHERE(&x, &y, &f);
  failures += !(x == 0 && y == 0 && f == 1);
  failures += GetG() != NULL;
  DEBUGMESS("c client reached the library", -1);
  printf("%d passed, %d failed\n", failures ? 0 : 1, failures ? 1 : 0);
  return failures ? 1 : 0;
}
