/*
 * Carries a dialogue of one-line records between a Screen and a Keyboard. A line end is written
 * only when the next record or end_line needs it, so a prompt can leave its line open for the
 * answer. Answers pass through read_answer_line, which first flushes the screen and the pending
 * logs, then throws if no line could be had. The numeric readers of Console retry a bad answer
 * when answers are typed; otherwise the exception travels up to run_dialogue, which turns it into
 * a message and an exit status.
 */
#include "console/console.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/read_field.hpp"
#include "files/pending_records.hpp"

namespace console {

// Notices given since the last clear are shown again at the top of the new screen, since the clear
// would wipe them before they were read. They are repeated for one clear only, unless
// screen_drawn_over puts them back in the queue.
void Console::clrscr() {
  screen_.clear();
  line_open_ = false;
  prompt_pending_ = false;
  shown_at_clear_.clear();
  // After the clear above, the swap also leaves notices_ empty, ready for the notices of the new
  // screen.
  shown_at_clear_.swap(notices_);
  // Nothing wipes a transcript: there the notice already stands once.
  if (!screen_.is_terminal()) {
    shown_at_clear_.clear();
    return;
  }
  // Uses show_notice and not notice, so the repeat is neither queued again nor passed to the
  // listener a second time.
  for (const std::string& record : shown_at_clear_) show_notice(record);
  // With notices on top, the empty lines that a screen begins with are cut down to one, until a
  // record with text is shown.
  skipping_top_lines_ = !shown_at_clear_.empty();
  top_line_kept_ = false;
}

// Puts the repeated notices back for the next clrscr. They go to the front, so older notices stay
// ahead of those given since.
void Console::screen_drawn_over() {
  notices_.insert(notices_.begin(), shown_at_clear_.begin(), shown_at_clear_.end());
  shown_at_clear_.clear();
}

void Console::show_notice(std::string_view record) {
  for (const std::string& piece : wrap_record(record, screen_.width())) show(piece);
}

void Console::notice(std::string_view record) {
  show_notice(record);
  // Kept unwrapped, so that a repeat after a clear is wrapped to the width the window has by then.
  notices_.emplace_back(record);
  if (notice_listener_) notice_listener_(record);
}

// The run goes on after this; the flag set here makes run_dialogue change a completed or stopped
// status to kStatusWriteFailed. The leading blank of the record is dropped for the diagnostic.
void Console::file_error(std::string_view file_name, std::string_view reason) {
  const std::string record = file_error_record(file_name, reason);
  notice(record);
  screen_.diagnostic(std::string_view(record).substr(1));
  write_failed_ = true;
}

// The diagnostic and the flag come first because stop throws. The record's leading blank is
// removed since stop puts one on again.
void Console::stop_on_file_error(std::string_view file_name, std::string_view reason) {
  const std::string record = file_error_record(file_name, reason);
  screen_.diagnostic(std::string_view(record).substr(1));
  write_failed_ = true;
  stop(std::string_view(record).substr(1), kStatusWriteFailed);
}

void Console::diagnose(std::string_view record) {
  show(record);
  // An empty record has no control blank to drop, and substr(1) on it would throw.
  screen_.diagnostic(record.substr(record.empty() ? 0 : 1));
}

// Does not go through begin_read, so an open line stays open while the key is awaited and the next
// record ends it.
void Console::waitky() {
  screen_.flush();
  write_out_pending();
  check_read(keyboard_.wait_key());
  prompt_pending_ = false;
}

// Each round shows an empty record and one more empty line, so blank(3) gives six lines, unless
// they are being skipped at the top of a screen.
void Console::blank(int32_t n) {
  for (int32_t i = 0; i < n; ++i) show(" ", 1);
}

// Writes the line end before a line, not after it. With a line open, show(" A", 2) writes
// "\nA\n\n" and leaves the last empty line open.
void Console::show(std::string_view record, int empty_after) {
  for (int i = 0; i <= empty_after; ++i) {
    // A record of one character holds only its control blank and so counts as an empty line.
    const bool empty = i > 0 || record.size() <= 1;
    if (!empty) {
      skipping_top_lines_ = false;
    } else if (skipping_top_lines_) {
      // A skipped line must leave before the write below, or its line end would still appear.
      if (top_line_kept_) continue;
      top_line_kept_ = true;
    }
    if (line_open_) screen_.write("\n");
    // The first character is the control blank: it starts the line and is
    // not shown.
    if (i == 0 && !record.empty()) screen_.write(record.substr(1));
    line_open_ = true;
  }
  prompt_pending_ = false;
}

void Console::show_list(std::initializer_list<ListItem> items) {
  for (const std::string& record : list_records(items)) show(record);
}

void Console::prompt(std::string_view record) {
  show(record);
  // Set after show, which clears it.
  prompt_pending_ = true;
}

// Can be called repeatedly: once the line is closed, a further call writes nothing.
void Console::end_line() {
  skipping_top_lines_ = false;
  if (line_open_) screen_.write("\n");
  line_open_ = false;
  prompt_pending_ = false;
}

void Console::begin_read() {
  // An ordinary record is answered on the line below it.
  if (!prompt_pending_) end_line();
  screen_.flush();
  // The user may take a while, or never answer: the logs hold everything
  // up to here in the meantime.
  write_out_pending();
}

// An overlong line becomes a FatalInputError, which typed_again can answer by asking again. The
// ended and failed cases have types of their own that it does not catch.
void Console::check_read(KeyRead read) {
  if (read == KeyRead::Ended) throw InputEnded{};
  if (read == KeyRead::TooLong) throw FatalInputError{"", false, true};
  if (read == KeyRead::Failed) throw InputFailed{keyboard_.failure()};
}

void Console::after_read() {
  // A terminal echoes the answer and its Enter, which ends the line.
  if (keyboard_.echoes() && screen_.is_terminal()) line_open_ = false;
  prompt_pending_ = false;
}

std::string Console::read_answer_line() {
  begin_read();
  std::string line;
  check_read(keyboard_.read_line(line));
  after_read();
  return line;
}

namespace {

// The part of the line a field of width w covers, trimmed for quoting in the message. With w = 5,
// " 12x456" is cut to " 12x4" and gives "12x4".
std::string typed_field(std::string_view line, std::size_t w) {
  std::string typed(line.substr(0, std::min(line.size(), w)));
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
  while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.erase(0, 1);
  return typed;
}

}  // namespace

// The message of an answer that cannot be read.
std::string input_error_record(const FatalInputError& error) {
  // Tested first because check_read leaves `typed` empty for such a line.
  if (error.too_long)
    return " Input error: an answer line longer than " + std::to_string(kMaxAnswerLength) + " characters";
  return " Input error: \"" + error.typed + "\" is " +
         (error.out_of_range ? "too large for a number" : "not a valid number");
}

namespace {

// One read, asked again with its message while a typed answer is not a
// number; from a pipe the error ends the run.
template <typename Read>
auto typed_again(Console& console, Read read) {
  // Only FatalInputError is caught; the end of the input or a program end passes through. `read`
  // must fetch a new line at each call, or the same answer would fail forever.
  for (;;) {
    try {
      return read();
    } catch (const FatalInputError& error) {
      if (!console.answers_are_typed()) throw;
      // Given as a notice, so it shows again if the dialogue clears the screen before asking.
      console.notice(input_error_record(error) + "; type it again");
    }
  }
}

}  // namespace

int32_t Console::read_menu() {
  return typed_again(*this, [this] {
    const std::string line = read_answer_line();
    const IntRead read = read_int_field(line, 1);
    if (read.fault != FieldFault::None) throw FatalInputError{typed_field(line, 1)};
    return read.value;
  });
}

// Five digits reach 99999 at most, which int32_t holds, so a fault is reported as an invalid
// number and never as one too large.
int32_t Console::read_count() {
  return typed_again(*this, [this] {
    const std::string line = read_answer_line();
    const IntRead read = read_int_field(line, 5);
    if (read.fault != FieldFault::None) throw FatalInputError{typed_field(line, 5)};
    return read.value;
  });
}

float Console::read_real(int w, int d) {
  return typed_again(*this, [this, w, d] {
    const std::string line = read_answer_line();
    const RealRead read = read_fixed_field(line, w, d);
    if (read.fault != FieldFault::None) {
      throw FatalInputError{typed_field(line, w), read.fault == FieldFault::OutOfRange};
    }
    // Reached only with a valid value, and at most once for an answer that is accepted.
    if (const std::optional<std::string> note = implied_decimals_notice(line, w, d, read.value))
      notice(*note);
    return read.value;
  });
}

namespace {

// Reads lines until one holds a value or a null answer.
FreeRead read_free(Console& console, FreeRead (*reader)(std::string_view)) {
  // A blank line is passed over without a message and the next one is read, so the caller sees
  // only a value or a null answer.
  for (;;) {
    const FreeRead read = reader(console.read_answer_line());
    if (read.status == FreeStatus::Fault) {
      throw FatalInputError{read.item, read.fault == FieldFault::OutOfRange};
    }
    if (read.status != FreeStatus::Blank) return read;
  }
}

}  // namespace

int32_t Console::read_free_int(int32_t previous) {
  // The qualified name is needed: inside the class, the member of the same name hides the free
  // function.
  const FreeRead read = typed_again(*this, [this] { return read_free(*this, console::read_free_int); });
  return read.status == FreeStatus::Value ? static_cast<int32_t>(read.value) : previous;
}

float Console::read_free_real(float previous) {
  const FreeRead read = typed_again(*this, [this] { return read_free(*this, console::read_free_real); });
  return read.status == FreeStatus::Value ? static_cast<float>(read.value) : previous;
}

// Keeps the text as typed beside the value. A null answer returns the previous pair whole, so
// value and text stay matched.
RealAnswer Console::read_free_real_answer(const RealAnswer& previous) {
  const FreeRead read = typed_again(*this, [this] { return read_free(*this, console::read_free_real); });
  if (read.status != FreeStatus::Value) return previous;
  return {static_cast<float>(read.value), read.typed};
}

void Console::pause() {
  show(" Pause.");
  show(" Please press <return> to continue.");
  read_answer_line();  // text typed before Enter is accepted and ignored
}

// Does not return. The message is flushed before the throw, and run_dialogue takes the status from
// the exception.
void Console::stop(std::string_view message, int32_t status) {
  show(indented(1, message));
  end_line();
  screen_.flush();
  throw ProgramEnd{status};
}

void Console::plain_stop() { stop("Stop - Program terminated."); }

// The count includes the control blank: indented(3, "x") appears on the screen with two blanks
// before the x.
std::string indented(int blanks, std::string_view text) {
  // Built by append: GCC 12 at -O3 takes the copy of operator+(const char*,
  // string&&) and of a short assign for an overlapping one (-Wrestrict).
  std::string record(static_cast<std::size_t>(blanks), ' ');
  record.append(text);
  return record;
}

void show_lines(Console& console, int blanks, std::initializer_list<std::string_view> lines,
                int empty_after) {
  std::size_t i = 0;
  for (std::string_view line : lines) {
    // The empty lines follow the last line only; an empty list shows nothing, not even those.
    console.show(indented(blanks, line), ++i == lines.size() ? empty_after : 0);
  }
}

// Callers strip the first character with substr(1), so the leading blank must stay.
std::string file_error_record(std::string_view file_name, std::string_view reason) {
  return " Cannot write \"" + std::string(file_name) + "\": " + std::string(reason);
}

// Must be the outermost caller of the dialogue, since stop and the reads leave by exceptions.
// Other types, such as the EndedBySignal that run_program handles, pass through without the
// closing steps below.
int32_t run_dialogue(Console& console, const std::function<void(Console&)>& dialogue) {
  int32_t status = kStatusCompleted;
  try {
    dialogue(console);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const FatalInputError& error) {
    console.diagnose(input_error_record(error));
    status = kStatusInputError;
  } catch (const InputFailed& failed) {
    console.diagnose(" Input error: the answers cannot be read (" + failed.reason + ")");
    status = kStatusInputError;
  } catch (const InputEnded&) {
    console.diagnose(" Input ended before the design was finished");
    status = kStatusInputEnded;
  }
  console.end_line();
  console.flush();
  // An input error or an early end of the input keeps its own status, even when a file could not
  // be written.
  if (console.write_failed() && (status == kStatusCompleted || status == kStatusStopped)) {
    status = kStatusWriteFailed;
  }
  return status;
}

// Splits a record into pieces that fit the width, each with its own control blank, which does not
// count. At width 10, "   alpha beta" shows 12 characters with an indent of 2; the cut falls at
// the blank in position 7, giving "   alpha" and "   beta".
std::vector<std::string> wrap_record(std::string_view record, int32_t width) {
  const std::string_view shown = record.empty() ? record : record.substr(1);
  // A width of 0 means it is not known, as on a terminal that reports no size; the record then
  // stays whole.
  if (width <= 0 || static_cast<int32_t>(shown.size()) <= width) return {std::string(record)};
  const std::size_t indent = std::min(shown.find_first_not_of(' '), shown.size());
  // An indent that leaves no room for a word is dropped on the pieces after the first.
  const std::size_t next_indent = indent * 2 < static_cast<std::size_t>(width) ? indent : 0;
  std::vector<std::string> pieces;
  std::string_view rest = shown;
  std::size_t lead = 0;  // blanks put before the current piece
  for (;;) {
    // Stays above zero because a kept indent is less than half the width. The search below may
    // find a blank at index `room` itself, so a word that exactly fills the line is not moved
    // down.
    const std::size_t room = static_cast<std::size_t>(width) - lead;
    if (rest.size() <= room) {
      pieces.push_back(indented(static_cast<int>(lead) + 1, rest));
      break;
    }
    // The last blank that ends a word within the line; none: cut the word.
    std::size_t cut = rest.rfind(' ', room);
    // Blanks of the first piece's own indent are no place to cut: the piece would come out empty.
    // Without another blank the word is cut at `room`, so each round takes something away.
    const std::size_t word_start = pieces.empty() ? indent : 0;
    if (cut == std::string_view::npos || cut <= word_start) cut = room;
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    pieces.push_back(indented(static_cast<int>(lead) + 1, line));
    rest.remove_prefix(cut);
    // Blanks at the break are dropped. If nothing else was left, `rest` becomes empty and the loop
    // ends without an empty piece.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    lead = next_indent;
    if (rest.empty()) break;
  }
  return pieces;
}

namespace {
// Leading blanks of the number's form are removed, so that 12 against "1 to 10" reads "Out of
// range: 12 (allowed: 1 to 10)".
void out_of_range_notice(Console& console, const std::string& form, std::string_view range) {
  const std::size_t first = std::min(form.find_first_not_of(' '), form.size());
  console.notice("    Out of range: " + form.substr(first) + " (allowed: " + std::string(range) + ")");
}
}  // namespace

void out_of_range(Console& console, float value, std::string_view range) {
  out_of_range_notice(console, list_real_form(value), range);
}

void out_of_range(Console& console, int32_t value, std::string_view range) {
  out_of_range_notice(console, std::to_string(value), range);
}

// Converts the typed item itself with strtod, to keep digits a float would lose. Blank lines are
// passed over and a null answer keeps `previous`. A fault is thrown straight to the caller, with
// no repeated question here.
double read_double_answer(Console& c, double previous) {
  for (;;) {
    const FreeRead read = read_free_real(c.read_answer_line());
    if (read.status == FreeStatus::Fault)
      throw FatalInputError{read.item, read.fault == FieldFault::OutOfRange};
    if (read.status == FreeStatus::Blank) continue;
    if (read.status == FreeStatus::Null) return previous;
    std::string item = read.item;
    // strtod does not know the exponent letter D: "1.5D3" becomes "1.5E3" and gives 1500.
    std::replace(item.begin(), item.end(), 'D', 'E');
    std::replace(item.begin(), item.end(), 'd', 'e');
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    // Accepted only if strtod used the whole item and the result is finite; otherwise the value
    // the free-form reader found is returned.
    if (end == item.c_str() + item.size() && std::isfinite(value)) return value;
    return read.value;
  }
}

}  // namespace console
