// Printing a plot window (command 201): the "Print" dialog, the page mapping
// with the quarter turn, tiling over pages, corner marks, and the window's
// view put back afterwards. The default printer is the system's; without
// one the job goes to a PDF file the user names.
#pragma once

class QPrinter;

namespace zelk::menu {

class TMyWindow;

void printWindow(TMyWindow* window);
// The pages of a print, on a printer the caller has set up (tests print to
// PDF files this way); mode 101, 102 or 103. False when a page's replay
// stopped short of the drawing's end (a damaged recording).
bool printPages(TMyWindow* window, QPrinter& printer, int mode, bool cornerMarks);

}  // namespace zelk::menu
