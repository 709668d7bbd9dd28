// Recordings that must not outlive their program: removed when a terminal
// signal (SIGTERM, SIGINT, SIGHUP) ends it, and, when a later run starts,
// removed from the folders of runs that were killed outright.
//
// A program's folder is named "zelk-<pid>-XXXXXX", so a later run can tell
// that its owner is gone.
#pragma once

#include <string>

namespace zelk {

// $TMPDIR, else /tmp: where recording folders are made.
std::string temporaryFolder();
// The name of this process's recording folder as made by mkdtemp, in parent.
std::string recordingFolderPattern(const std::string& parent);

// The paths the signal handler removes, known before any signal comes: the
// folder itself and every open recording. Registering also installs the
// handler for the signals whose action is still the default one.
void watchRecordingFolder(const std::string& folder);
void forgetRecordingFolder();
void watchRecording(const void* owner, const std::string& path);
void forgetRecording(const void* owner);

// Removes, once per process, the folders in parent that this user's killed
// runs left: our kind of name, a folder owned by this user, its pid gone.
// Only recording files are removed from them; a folder holding anything
// else stays.
void removeAbandonedFolders(const std::string& parent);
// Tests: the same, every time it is called.
void removeAbandonedFoldersNow(const std::string& parent);

}  // namespace zelk
