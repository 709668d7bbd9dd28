/* A client library for the Load DLL tests, built with and without its main
 * routine. */
#if defined(WITH_MAIN)
__attribute__((visibility("default"))) void THEMAIN(void) {}
#endif

__attribute__((visibility("default"))) int zelkTestClientMarker = 1;
