/* A client for the signal test: two plot windows with a drawing each, then
 * "ready" on standard output. With "wait" it waits to be killed; with "exit"
 * it ends at once, as a program that returns from main does. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "zelkmenu.h"
#include "zelkwin.h"

int main(int argc, char** argv) {
  const float xs[] = {1, 4, 4, 1}, ys[] = {1, 1, 4, 4};
  STARTZELK("Signals", -1);
  for (int n = 1; n <= 2; ++n) {
    PLOTS(n, "Window", -1, 0, 0, 0.5f, 0.5f);
    PLOT(1, 1, 3);
    PLOT(5, 5, 2);
    FILL(xs, ys, 4);
  }
  printf("ready\n");
  fflush(stdout);
  if (argc > 1 && strcmp(argv[1], "wait") == 0)
    for (;;) pause();
  return 0;
}
