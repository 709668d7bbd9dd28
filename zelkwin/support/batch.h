// A batch run: every question is answered from the lines the shell handed
// over, one per question in the order asked, and each question and its
// answer go to standard error as a transcript. When no line is left, or a
// line does not answer its question, the run ends through the shell (which
// saves what it must) with its own status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/answers.h"
#include "zelkwin.h"

namespace zelk {

bool batchRunning();
// Starts a batch run on answers (the file's text; nothing: no answers file).
void startBatch(std::optional<std::string_view> answers, ZelkBatchEndCallback end);
void resetBatch();

namespace detail {
// The next line for question, or the run ends unanswered.
std::string_view nextAnswer(answers::Question kind, std::string_view question);
// The line taken: its transcript line.
void answered(answers::Question kind, std::string_view question, std::string_view line);
// The line does not answer the question: the run ends.
[[noreturn]] void refused(answers::Question kind, std::string_view question, std::string_view line,
                          const std::string& reason);
}  // namespace detail

// The answer to a question of kind (question: its text for the transcript),
// parse turning the line into answers::Parsed<T>.
template <class Parse>
auto batchAnswer(answers::Question kind, std::string_view question, Parse parse) {
  const std::string_view line = detail::nextAnswer(kind, question);
  auto parsed = parse(line);
  if (!parsed.ok()) detail::refused(kind, question, line, parsed.error);
  detail::answered(kind, question, line);
  return parsed.value;
}

// Ends a batch run with status: the shell's end, else the process's.
[[noreturn]] void endBatch(int32_t status);

// A text as the transcript shows it: in quotes, with quotes, backslashes and
// control characters escaped.
std::string transcriptText(std::string_view text);

}  // namespace zelk
