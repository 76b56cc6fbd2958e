// The command lines of the five designers and of coefgen, in-process, on
// an argv split from the fuzz input: its first byte chooses the program,
// the lines up to the first empty one are the arguments, and the rest is
// the filter file coefgen reads (written as in.sos and in.dat). Every
// file goes to the scratch folder: an argument cannot name another
// folder ('/' is taken as '_'). The run must end in one of the statuses
// 0 to 5; a JSON document it writes on standard output (--json, coefgen's
// --format json) is valid, whatever the status; and no number written is
// non-finite (no null in a document, no "nan" or "inf" in text).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "coefgen/program.hpp"
#include "dravon/command_line.hpp"
#include "dravon/program_info.hpp"
#include "fuzz/fuzz_support.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/command_line.hpp"
#include "iirdesign/command_line.hpp"
#include "narvok/command_line.hpp"
#include "narvok/program_info.hpp"
#include "selvani/butterworth_prototype.hpp"
#include "selvani/program_info.hpp"
#include "selvani/selvani.hpp"
#include "tormesk/program_info.hpp"
#include "tormesk/tormesk.hpp"

namespace {

constexpr std::size_t kMaxArguments = 64;

struct Split {
  std::vector<std::string> arguments;
  std::string file;
};

Split split(const uint8_t* data, size_t size) {
  Split s;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size() && s.arguments.size() < kMaxArguments) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end == start) {  // the empty line: the file follows
      s.file = text.substr(start + 1);
      return s;
    }
    std::string argument = text.substr(start, end - start);
    for (char& c : argument) {
      if (c == '/' || c == '\0') c = '_';
    }
    s.arguments.push_back(argument);
    start = end + 1;
  }
  return s;
}

// A null anywhere but where a document says "none" on purpose (narvok's
// -6 dB point of a cutoff the response never crosses): nlohmann-json
// writes a NaN or an infinity as null.
bool holds_null(const nlohmann::json& j) {
  if (j.is_null()) return true;
  if (j.is_object()) {
    for (const auto& [key, item] : j.items()) {
      if (!(key == "minus_6_db" && item.is_null()) && holds_null(item)) return true;
    }
  } else if (j.is_array()) {
    for (const auto& item : j) {
      if (holds_null(item)) return true;
    }
  }
  return false;
}

// "nan" or "inf" in any case, anywhere in the input.
bool spells_non_finite(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    char w[3];
    for (int k = 0; k < 3; ++k) w[k] = static_cast<char>(text[i + k] | 0x20);
    if ((w[0] == 'n' && w[1] == 'a' && w[2] == 'n') || (w[0] == 'i' && w[1] == 'n' && w[2] == 'f'))
      return true;
  }
  return false;
}

bool names_type(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a == "--type" || a.starts_with("--type=")) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::enter_scratch_folder();
  const int program = data[0] % 6;
  Split s = split(data + 1, size - 1);
  {
    std::ofstream("in.sos", std::ios::binary) << s.file;
    std::ofstream("in.dat", std::ios::binary) << s.file;
  }
  std::vector<const char*> argv = {"program"};
  for (const std::string& a : s.arguments) argv.push_back(a.c_str());
  const int argc = static_cast<int>(argv.size());
  std::ostringstream out, err;
  int32_t status = -1;
  switch (program) {
    case 0: status = narvok::run_command_line(argc, argv.data(), out, err, narvok::program_info()); break;
    case 1: status = dravon::run_command_line(argc, argv.data(), out, err, dravon::program_info()); break;
    case 2:
      status = iir::run_iir_command_line(argc, argv.data(), out, err, tormesk::program_info(),
                                         tormesk::kTormeskTexts, iir::kChebyshev);
      break;
    case 3:
      status = iir::run_iir_command_line(argc, argv.data(), out, err, selvani::program_info(),
                                         selvani::kSelvaniTexts, selvani::kButterworth);
      break;
    case 4:
      // Without --type iirdesign starts its dialogue on the real terminal.
      if (!names_type(s.arguments)) return 0;
      status = iirdesign::run_command_line(argc, argv.data(), out, err);
      break;
    default: status = coefgen::run(s.arguments, out, err); break;
  }
  const std::string written = out.str();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A document (what starts with '{': no plain report does) is valid
  // JSON, whatever the status. Which argument is --json the fuzzer can
  // hide ("--output --json" names a file), so a plain output is judged
  // as text.
  const bool is_json = !written.empty() && written.front() == '{' && nlohmann::json::accept(written);
  const bool json = written.empty() || written.front() != '{' || is_json;
  // A non-finite number becomes null in a JSON document (no document of
  // the suite holds one); in text it is spelled, and only an input that
  // spells the words itself (a message may quote it) is not judged so.
  const bool finite = is_json ? !holds_null(nlohmann::json::parse(written))
                              : spells_non_finite(input) || !fuzz::holds_non_finite(written);
  if (status < 0 || status > 5 || !finite || !json) {
    std::fprintf(stderr, "status %d, finite %d, json %d\n--- standard output:\n%s\n--- standard error:\n%s\n",
                 status, static_cast<int>(finite), static_cast<int>(json), written.c_str(),
                 err.str().c_str());
    __builtin_trap();
  }
  return 0;
}
