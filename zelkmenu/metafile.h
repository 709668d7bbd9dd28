// Metafile export (command 205): the window's drawing as the window shows it
// (its client area at the current zoom and scroll) replayed into a file that
// other programs import: an enhanced metafile, or SVG, PDF or PNG when the
// user picks those (the library's table of picture kinds). The window's record is put back
// afterwards.
#pragma once

#include <QString>

namespace zelk::menu {

class TMyWindow;

// The file dialog, then the export; a file that cannot be written is told
// in a message box, and the window stays as it was.
void exportMetafile(TMyWindow* window);
// The export to path, its kind by the extension (.svg, .pdf, .png; anything
// else an enhanced metafile). False, with the reason, when no file was written;
// true also when there was nothing to do (not linked, a print going on).
// whole, when given, says whether the replay reached the drawing's end.
bool writeMetafile(TMyWindow* window, const QString& path, QString* reason, bool* whole = nullptr);

}  // namespace zelk::menu
