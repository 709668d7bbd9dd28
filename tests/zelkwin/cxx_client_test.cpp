// The C client, compiled as C++ against the public header alone.
#include "c_client_test.c"
