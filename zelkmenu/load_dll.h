// Load DLL (command 202): a client library chosen by the user, linked in
// place of the program that started the shell.
#pragma once

namespace zelk::menu {

void loadDll();

}  // namespace zelk::menu

namespace zelk::menu {

// The MDI client's end: a library loaded with Load DLL is released.
void releaseLoadedLibrary();

}  // namespace zelk::menu
