/*
 * Runs a dialogue on a Console whose screen only collects text and whose keyboard reads from a
 * list of answers. The two are linked: each answer taken empties the collected text, so when the
 * list runs out, what remains is the dialogue's reaction to the last answer. run_scripted gathers
 * that text, the notices and the exit status into a ScriptedRun, which report_no_design turns into
 * one error line and a status.
 */
#include "command_line/scripted_dialogue.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "base/printable.hpp"

namespace console {
namespace {

// Keeps what was shown since the last answer taken, line by line.
class HiddenScreen final : public Screen {
 public:
  void write(std::string_view chars) override { since_answer_.append(chars); }
  // Ends the current line, so that text shown before and after a clear is not joined into one.
  void clear() override { since_answer_ += '\n'; }
  void flush() override {}
  bool is_terminal() const override { return false; }
  void diagnostic(std::string_view line) override { diagnostics_.emplace_back(line); }
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }

  void answer_taken() { since_answer_.clear(); }
  // Splits the text at newlines, dropping leading blanks and empty lines: " A\n\n  B" gives "A"
  // and "B". The last line needs no newline to count.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= since_answer_.size()) {
      std::size_t end = since_answer_.find('\n', start);
      if (end == std::string::npos) end = since_answer_.size();
      std::string_view line(since_answer_.data() + start, end - start);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (!line.empty()) out.emplace_back(line);
      start = end + 1;
    }
    return out;
  }

 private:
  std::string since_answer_;
  std::vector<std::string> diagnostics_;
};

class ScriptKeyboard final : public Keyboard {
 public:
  ScriptKeyboard(const std::vector<std::string>& answers, HiddenScreen& screen)
      : answers_(answers), screen_(screen) {}
  KeyRead read_line(std::string& line) override {
    // The screen is left as it is here, since its text is what explains the refusal.
    if (next_ == answers_.size()) {
      ran_out_ = true;
      return KeyRead::Ended;
    }
    line = answers_[next_++];
    screen_.answer_taken();
    return KeyRead::Got;
  }
  // A pause for a key uses up an answer too, so the script needs an entry for it.
  KeyRead wait_key() override {
    std::string ignored;
    return read_line(ignored);
  }
  bool echoes() const override { return false; }
  bool ran_out() const { return ran_out_; }

 private:
  // Held by reference, so the list must outlive the keyboard.
  const std::vector<std::string>& answers_;
  HiddenScreen& screen_;
  std::size_t next_ = 0;
  bool ran_out_ = false;
};

}  // namespace

ScriptedRun run_scripted(const std::function<void(Console&)>& dialogue,
                         const std::vector<std::string>& answers) {
  HiddenScreen screen;
  ScriptKeyboard keyboard(answers, screen);
  Console console(screen, keyboard);
  ScriptedRun run;
  console.set_notice_listener([&run](std::string_view record) {
    // The first character is the control blank; the test for empty is needed because substr(1)
    // throws on an empty record.
    run.notices.emplace_back(record.empty() ? record : record.substr(1));
  });
  run.status = run_dialogue(console, dialogue);
  run.answers_ran_out = keyboard.ran_out();
  if (run.answers_ran_out) {
    run.refusal = screen.lines();
    // The end-of-input line run_dialogue adds is not the dialogue's own.
    if (!run.refusal.empty()) run.refusal.pop_back();
  }
  // A file that cannot be written stops the dialogue (the log at its
  // start) with a diagnostic that is no notice; one written later is a
  // notice, and the run goes on.
  if (run.status == kStatusWriteFailed) {
    for (const std::string& line : screen.diagnostics()) {
      const bool told = std::find(run.notices.begin(), run.notices.end(), line) != run.notices.end();
      if (!told && line.starts_with("Cannot write \"")) run.file_stop = line;
    }
  }
  return run;
}

int32_t report_no_design(std::ostream& err, std::string_view program, const ScriptedRun& run) {
  // Tested first, so a file that stopped the run outweighs any refusal.
  if (!run.file_stop.empty()) {
    err << program << ": " << printable(run.file_stop) << "\n";
    return kStatusWriteFailed;
  }
  err << program
      << ": No design: " << (run.refusal.empty() ? "an answer was refused" : printable(run.refusal.front()))
      << "\n";
  return kStatusStopped;
}

}  // namespace console
