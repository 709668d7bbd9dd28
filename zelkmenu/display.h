// The application object of a shell started without one, made only where
// there is a display to show its windows on.
#pragma once

class QApplication;

namespace zelk::menu {

// A new QApplication. Where no display can be opened the program ends with
// status 1 and one line on standard error saying what is missing and how to
// run it, in place of the toolkit's abort. A batch run needs no display: it
// runs on the offscreen platform whatever the environment names.
QApplication* openApplication(int& argc, char** argv, bool batch);

}  // namespace zelk::menu
