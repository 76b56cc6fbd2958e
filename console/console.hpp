// The console of a dialogue: one interface over two bindings.
//
// Every line is a record whose first character is a control blank: on the
// screen it only starts a new line and is not shown. After a record the
// line stays open (the cursor behind its last character) until the next
// record or read. A prompt that stays on the line takes the answer directly
// behind it; every other read starts on a new line.
//
// Bindings:
//  - a real terminal: screen clearing by ANSI escapes, a single raw
//    keystroke without echo for "press any key", answers echoed by the
//    terminal itself;
//  - plain streams (pipes, files, tests): a form feed clears the screen and
//    "press any key" consumes one line of input.
// The screen side and the keyboard side pick their binding independently.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "base/status.hpp"

namespace console {

// The ways a dialogue ends early. They unwind the dialogue, so every file
// it holds open is closed complete on the way out.
struct ProgramEnd {  // a stop: its message has been shown
  int32_t status;
};
struct FatalInputError {  // an answer that cannot be read as a number
  std::string typed;
  bool out_of_range = false;
  bool too_long = false;  // a line beyond kMaxAnswerLength: nothing of it is kept
};
// " Input error: \"X\" is not a valid number", and its companions.
std::string input_error_record(const FatalInputError& error);
struct InputEnded {};  // standard input closed before the dialogue was done
struct InputFailed {   // standard input gave a read error (a folder, an I/O error)
  std::string reason;
};
// A program this one started and waited for was ended by an interrupt
// (Ctrl-C at the terminal they share). The dialogue unwinds, so its files
// are closed complete, and the program then ends by the same signal.
struct EndedBySignal {
  int signal;
};

// A real answer in single precision, and the same text read in double.
struct RealAnswer {
  float value = 0.0f;
  double typed = 0.0;
};

// No user types an answer this long; a longer line (a binary file or
// /dev/zero on standard input) is the fatal input error, read in bounded
// memory.
inline constexpr std::size_t kMaxAnswerLength = 4096;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void write(std::string_view chars) = 0;
  virtual void clear() = 0;
  virtual void flush() = 0;
  virtual bool is_terminal() const = 0;
  // A diagnostic line that the user must see even when the screen goes to
  // a file: the standard bindings copy it to standard error unless that
  // is where the screen goes already.
  virtual void diagnostic(std::string_view line) { (void)line; }
  // Why the screen could not be written, "" while it could.
  virtual std::string failure() const { return ""; }
  // The columns of a terminal, for notices wrapped at word boundaries;
  // 0 where lines are never wrapped (streams, an unknown width).
  virtual int32_t width() const { return 0; }
};

// How a read of the keyboard ended.
enum class KeyRead {
  Got,      // a line (or a key)
  Ended,    // the end of input
  TooLong,  // a line longer than kMaxAnswerLength
  Failed,   // a read error; failure() tells why
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // One answer line without its line end.
  virtual KeyRead read_line(std::string& line) = 0;
  // One keystroke (terminal) or one line (streams).
  virtual KeyRead wait_key() = 0;
  // True when the keyboard is a terminal that echoes the typed answer.
  virtual bool echoes() const = 0;
  // After KeyRead::Failed: the reason.
  virtual std::string failure() const { return "read error"; }
};

// Bindings to plain streams.
std::unique_ptr<Screen> stream_screen(std::ostream& out);
std::unique_ptr<Keyboard> stream_keyboard(std::istream& in);
// Bindings to the process's standard output and input, each a terminal
// binding when its file descriptor is a terminal.
std::unique_ptr<Screen> standard_screen();
std::unique_ptr<Keyboard> standard_keyboard();

class Console {
 public:
  Console(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

  // CLRSCR: blank screen, light grey on black, cursor home.
  void clrscr();
  // WAITKY: wait for one key and discard it.
  void waitky();
  // BLANK(n): n times an empty record and one more empty record.
  void blank(int32_t n);

  // Show one record (control blank first), followed by `empty_after`
  // empty records.
  void show(std::string_view record, int empty_after = 0);
  // A list-directed output statement on the console.
  void show_list(std::initializer_list<ListItem> items);
  // A prompt that stays on the line.
  void prompt(std::string_view record);
  // A record the user must get to read (a file that cannot be written, a
  // design that was refused, a window's report): shown now and, on a
  // terminal, once more at the top of the screen after the next CLRSCR,
  // which would otherwise wipe it unread. There it takes the place of the
  // empty lines the screen starts with, but one. A transcript keeps it once.
  void notice(std::string_view record);
  // A file that cannot be created or written: its record (see
  // file_error_record) as a notice and a diagnostic, and the run ends
  // with kStatusWriteFailed.
  void file_error(std::string_view file_name, std::string_view reason);
  [[noreturn]] void stop_on_file_error(std::string_view file_name, std::string_view reason);
  // A record shown and sent to standard error as well.
  void diagnose(std::string_view record);
  bool write_failed() const { return write_failed_; }
  // Another program (the plot viewer) has just drawn over the whole screen
  // that the last CLRSCR left: the notices shown again there were wiped
  // unread once more, so they are shown after the next CLRSCR too.
  void screen_drawn_over();
  // Hands every notice, as it is shown, to `listener` too: a command line
  // that runs the dialogue out of sight reports them as plain lines.
  void set_notice_listener(std::function<void(std::string_view)> listener) {
    notice_listener_ = std::move(listener);
  }

  // Reads of one answer line. They throw FatalInputError or InputEnded.
  int32_t read_menu();             // integer field of width 1
  int32_t read_count();            // integer field of width 5
  float read_real(int w, int d);   // fixed field of width w, d implied decimals
  std::string read_answer_line();  // the raw line, for readers of their own
  // Free-form reads: blank lines are skipped; a null answer keeps `previous`.
  int32_t read_free_int(int32_t previous);
  float read_free_real(float previous);
  // The same read, the answer also kept in double as typed (for a design
  // made from the answers as written beside the single-precision one).
  RealAnswer read_free_real_answer(const RealAnswer& previous);

  // Pause: "Pause.", "Please press <return> to continue.", wait for Enter.
  void pause();
  // Stop with a message: the text on a line of its own, then the end.
  [[noreturn]] void stop(std::string_view message, int32_t status = kStatusStopped);
  // Plain stop: "Stop - Program terminated.".
  [[noreturn]] void plain_stop();

  // End a pending line (before a message or when the program ends).
  void end_line();
  void flush() { screen_.flush(); }
  bool screen_is_terminal() const { return screen_.is_terminal(); }
  // The answers are typed at a terminal (which echoes them): an answer that
  // is not a number is then asked again; from a pipe it ends the run, so
  // that a script never goes on with its answers out of step.
  bool answers_are_typed() const { return keyboard_.echoes(); }

 private:
  void begin_read();
  void check_read(KeyRead read);
  void show_notice(std::string_view record);
  void after_read();

  Screen& screen_;
  Keyboard& keyboard_;
  bool line_open_ = false;                   // a record has been written and its line not ended
  bool prompt_pending_ = false;              // the open line is a prompt that stays on the line
  std::vector<std::string> notices_;         // to be shown again after the next clear
  std::vector<std::string> shown_at_clear_;  // the notices the last clear showed again
  // After notices at the top of a cleared screen: the empty lines the
  // screen starts with are left out but one, so that a full-height screen
  // (a menu taller than the terminal, as most are at 25 rows) does not
  // scroll the notices away at once.
  bool skipping_top_lines_ = false;
  bool top_line_kept_ = false;
  bool write_failed_ = false;
  std::function<void(std::string_view)> notice_listener_;
};

// Runs a dialogue and turns its way of ending into an exit status:
// a normal return and a stop carry their own status; a fatal input error
// shows `Input error: "abc" is not a valid number` (status 2); the end of
// the input shows "Input ended before the design was finished" (status 3);
// both are diagnostics. A run that ended with 0 or 1 after a file error
// ends with 5. EndedBySignal passes through.
int32_t run_dialogue(Console& console, const std::function<void(Console&)>& dialogue);

// The same on the process's standard streams. On a terminal every way out
// (a return, a stop, an input error, the end of input, a signal) leaves
// the terminal in its own mode with its attributes reset. A dialogue that
// ends by EndedBySignal ends the process by that signal. Standard output
// that could not be written is reported on standard error, status 5.
int32_t run_program(const std::function<void(Console&)>& dialogue);

// A record of `blanks` blanks (the control blank among them) and a text.
std::string indented(int blanks, std::string_view text);
// Shows each line after `blanks` blanks, the last followed by
// `empty_after` empty lines: the layout of every menu.
void show_lines(Console& console, int blanks, std::initializer_list<std::string_view> lines, int empty_after);

// The console line that reports a file that cannot be created or written.
std::string file_error_record(std::string_view file_name, std::string_view reason);

// A record (control blank first) cut into records of at most `width`
// shown columns at blanks between words; the pieces after the first take
// the record's indent. A word longer than the line is cut where the line
// ends. A width of 0 leaves the record whole.
std::vector<std::string> wrap_record(std::string_view record, int32_t width);

// The reason an answer is asked again, as a notice:
// "   Out of range: V (allowed: RANGE)", V as the answer was read and RANGE
// in words ("20 to 100", "more than 0 and less than 0.5").
void out_of_range(Console& console, float value, std::string_view range);
void out_of_range(Console& console, int32_t value, std::string_view range);

// A real answer in double precision, in the free form (a null answer keeps
// `previous`, blank lines are skipped): the syntax is the console's, the
// value that of the item as written. The forms that only the console reads
// (an exponent sign without its letter) keep the single-precision value it
// read. An answer that is not a number is the fatal input error.
double read_double_answer(Console& console, double previous);

}  // namespace console
