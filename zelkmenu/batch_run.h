// A batch run of the shell (ZELK_BATCH): nothing is shown (the offscreen
// platform), the library answers every question from the answers file
// (ZELK_ANSWERS), and at the end every plot window that drew is saved under
// the path pattern of ZELK_OUTPUT.
#pragma once

#include <optional>
#include <string>

namespace zelk::menu {

// Whether the environment asks for a batch run: ZELK_BATCH set to anything
// but "" or "0".
bool batchRequested();
// The answers file's text (nothing while ZELK_ANSWERS is not set), read
// before anything shows. A file that cannot be read ends the program with
// ZELK_BATCH_NO_ANSWERS_FILE and one line saying why.
std::optional<std::string> readBatchAnswers();
// Hands the answers to the library (after MakeLink); the run's end saves the
// windows before the program ends.
void startBatchRun(const std::optional<std::string>& answers);
// Every open plot window that drew saved under ZELK_OUTPUT (nothing without
// it), each told on standard error. False when any window was not saved.
bool saveBatchOutputs();

}  // namespace zelk::menu
