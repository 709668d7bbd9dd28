// The input box and the file dialogs that the library calls through
// InputBoxCallback, OpenFileCallback and the save-file callback.
#pragma once

#include <QString>
#include <cstdint>

class QFileDialog;

namespace zelk::menu {

// Template 32514: caption title, the prompt, an edit starting with buffer
// and limited to size - 1 characters, OK and Cancel. OK: the text in
// buffer, result 0; Cancel (Escape): buffer emptied, result 1. Closing the
// box's window is File > Exit; when the close questions refuse it, the box
// counts as cancelled.
int32_t inputBox(const char* title, const char* prompt, char* buffer, int32_t size);
// The open-file dialog: filter is "description|pattern|..."; OK copies the
// path into buffer (at most size - 1 characters, terminated), Cancel empties it.
int32_t openFile(char* buffer, int32_t size, const char* folder, const char* filter);
// The same for a file to write: a save dialog that adds the chosen type's
// extension to a name without one and leaves an existing file's question to
// the client.
int32_t saveFile(char* buffer, int32_t size, const char* folder, const char* filter);
// A file dialog set up for a file to write: a save dialog on Qt's own
// widgets whose chosen type's extension is added to a name typed without
// one. An existing file is either asked about (replace it?) or left to the
// caller.
enum class Replace { kAsk, kLeftToCaller };
void setUpSaveDialog(QFileDialog& dialog, Replace replace);
// The extension a Qt filter's first pattern gives ("Data files (*.dat)" is
// "dat"); empty for a pattern without one ("*", "*.*").
QString defaultSuffix(const QString& qtFilterEntry);
// "Data files|*.dat|All files|*.*" as Qt's "Data files (*.dat);;All files (*.*)".
QString qtFilter(const char* filter);
// Whether a file chosen for output can be written there, found out before
// anything is changed: an existing file is left as it is and a new one is
// not left behind. False with the reason.
bool canWrite(const QString& path, QString* reason);

}  // namespace zelk::menu
