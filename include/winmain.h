/* The entry of a client program whose main routine is WinMain. Include it in
 * every file that needs the declaration; in exactly one of them define
 * ZELK_WINMAIN_ENTRY first, and that file gets the program's main, which
 * calls WinMain (its arguments are not used by the run-time). */
#ifndef ZELK_WINMAIN_H
#define ZELK_WINMAIN_H

#ifdef __cplusplus
extern "C" {
#endif

int WinMain(void* instance, void* previous, char* commandLine, int show);

#ifdef __cplusplus
}
#endif

#ifdef ZELK_WINMAIN_ENTRY
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  static char noArguments[1] = "";
  return WinMain(0, 0, noArguments, 1);
}
#endif

#endif
