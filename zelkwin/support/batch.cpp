/*
 * Holds the answer lines of a batch run and hands them out in order, one per question. startBatch
 * fills the shared state; nextAnswer then takes a line, and answered or refused writes the outcome
 * to stderr. A missing or refused answer ends the run with its own status through endBatch.
 */
#include "support/batch.h"

#include <cstdio>
#include <vector>

#include "support/library.h"
#include "support/link.h"

namespace zelk {
namespace {

struct BatchState {
  bool running = false;
  bool given = false;  // an answers file was named
  std::vector<std::string> lines;
  // Index of the line to hand out next, and so also the number, from 1, of the line handed out
  // last.
  size_t next = 0;
  ZelkBatchEndCallback end = nullptr;
};
BatchState batch;

void transcript(answers::Question kind, std::string_view question, const std::string& after) {
  std::fprintf(stderr, "zelk: %s %s <- %s\n", answers::kindOf(kind).name,
               transcriptText(question).c_str(), after.c_str());
  // Flushed at once, so that the line is out before endBatch ends the process.
  std::fflush(stderr);
}

std::string ending(int32_t status) {
  return "; the run ends with status " + std::to_string(status);
}

}  // namespace

bool batchRunning() {
  return batch.running;
}

void startBatch(std::optional<std::string_view> answers, ZelkBatchEndCallback end) {
  batch = BatchState{};
  batch.running = true;
  batch.end = end;
  // Kept apart from lines, as an empty answers text also gives no lines but needs another reason
  // in the transcript.
  batch.given = answers.has_value();
  if (!answers) return;
  std::string_view rest = *answers;
  // A final newline adds no empty line, but an empty line in between is kept as an answer:
  // "a\n\nb\n" gives "a", "" and "b".
  while (!rest.empty()) {
    const size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    if (line.ends_with('\r')) line.remove_suffix(1);
    batch.lines.emplace_back(line);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
  }
}

void resetBatch() {
  batch = BatchState{};
}

const RegisteredState registered{{resetBatch}};

std::string_view detail::nextAnswer(answers::Question kind, std::string_view question) {
  // The view points into batch.lines and is good until startBatch or resetBatch replaces the
  // state.
  if (batch.next < batch.lines.size()) return batch.lines[batch.next++];
  transcript(kind, question,
             std::string(batch.given ? "no answer left in ZELK_ANSWERS (" +
                                           std::to_string(batch.lines.size()) + " lines)"
                                     : "no answer (ZELK_ANSWERS is not set)") +
                 ending(ZELK_BATCH_UNANSWERED));
  endBatch(ZELK_BATCH_UNANSWERED);
}

void detail::answered(answers::Question kind, std::string_view question, std::string_view line) {
  transcript(kind, question, std::string(line));
}

void detail::refused(answers::Question kind, std::string_view question, std::string_view line,
                     const std::string& reason) {
  // batch.next names the right line only while no further answer has been taken.
  transcript(kind, question,
             transcriptText(line) + " (ZELK_ANSWERS line " + std::to_string(batch.next) +
                 "): " + reason + ending(ZELK_BATCH_WRONG_ANSWER));
  endBatch(ZELK_BATCH_WRONG_ANSWER);
}

void endBatch(int32_t status) {
  if (batch.end) batch.end(status);
  endProcess(status);  // the shell's end does not come back; make sure
}

std::string transcriptText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative where
        // char is signed; they pass unchanged. A byte of 1 becomes \x01.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace zelk
