// tormesk's and selvani's command lines: the name given to filter.sos is
// the one every notice and the log call it by, and the JSON checks show
// each edge at the value its figure was measured at.
#include "iir/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "selvani/butterworth_prototype.hpp"
#include "selvani/program_info.hpp"
#include "selvani/selvani.hpp"
#include "tormesk/program_info.hpp"
#include "tormesk/tormesk.hpp"

namespace {

using console::testing::file_text;

struct CommandRun {
  int32_t status = -1;
  std::string out, err;
};

using Program = std::function<int32_t(int, const char* const*, std::ostream&, std::ostream&)>;

const Program kTormesk = [](int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return iir::run_iir_command_line(argc, argv, out, err, tormesk::program_info(), tormesk::kTormeskTexts,
                                   iir::kChebyshev);
};
const Program kSelvani = [](int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return iir::run_iir_command_line(argc, argv, out, err, selvani::program_info(), selvani::kSelvaniTexts,
                                   selvani::kButterworth);
};

CommandRun run(const Program& program, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "iir");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  CommandRun r;
  r.status = program(static_cast<int>(arguments.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class IirCommandLine : public console::testing::TempDirTest {};

// Every line that names filter.sos names the file written (--output NAME
// gives NAME.sos), also in the log and under --strict, whose file is
// written under a staged name first.
TEST_F(IirCommandLine, TheNameGivenIsTheNameTold) {
  struct Case {
    const char* name;
    const Program& program;
    std::vector<std::string> arguments;
    std::vector<std::string> told;  // on standard output
  };
  const Case cases[] = {
      {"tormesk, a miss inside the passband",
       kTormesk,
       {"--type", "highpass", "--ws", "0.254838347", "--wp", "0.257411927", "--fs", "224.801254", "--as",
        "57.3658676", "--ap", "0.529733539", "--output", "hp", "--log"},
       {"Overall gain: .6419967E-17 (the sections with this gain are in hp.sos)\n",
        "The sections in hp.sos are computed in double precision; use them.\n"}},
      {"selvani, an order raised",
       kSelvani,
       {"--type", "lowpass", "--ws", "95811.0078", "--wp", "95811", "--fs", "191622.047", "--as",
        "60.6612778", "--ap", "1.45302141", "--output", "deep"},
       {"deep.sos has order 19; the reported sections have order 16.\n",
        "(the sections with this gain are in deep.sos)\n",
        "The sections in deep.sos are computed in double precision; use them.\n"}},
      {"tormesk, a sound design under --strict",
       kTormesk,
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "1",
        "--output", "lp", "--strict"},
       {"(the sections with this gain are in lp.sos)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandRun r = run(c.program, c.arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& line : c.told) EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(r.out.find("filter.sos"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("staged"), std::string::npos) << r.out;
  }
  EXPECT_NE(file_text("tormesk.log").find(" The sections in hp.sos are computed in double precision"),
            std::string::npos);
}

// checks.sections measures filter.sos at the edges as typed, in double;
// checks.log_sections the printed sections at the single-precision values
// the report was designed for. Each edge is shown at the value measured.
TEST_F(IirCommandLine, JsonEdgesAreTheEdgesEachFigureWasMeasuredAt) {
  const struct {
    const char* name;
    const Program& program;
    std::vector<std::string> arguments;
    std::vector<double> typed;  // passband edges, then stopband edges
  } cases[] = {
      {"tormesk lowpass",
       kTormesk,
       {"--type", "lowpass", "--ws", "2000.3", "--wp", "1000.1", "--fs", "10000", "--as", "40", "--ap", "1"},
       {1000.1, 2000.3}},
      {"selvani bandstop",
       kSelvani,
       {"--type", "bandstop", "--ws", "1500.7,2000.3", "--wp", "1000.1,3000.9", "--fs", "10000", "--as", "25",
        "--ap", "1"},
       {1000.1, 3000.9, 1500.7, 2000.3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const CommandRun r = run(c.program, arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json checks = nlohmann::json::parse(r.out)["checks"];
    const nlohmann::json& exact = checks["sections"]["edges"];
    const nlohmann::json& printed = checks["log_sections"]["edges"];
    ASSERT_EQ(exact.size(), c.typed.size());
    ASSERT_EQ(printed.size(), c.typed.size());
    for (std::size_t k = 0; k < c.typed.size(); ++k) {
      EXPECT_EQ(exact[k]["edge"].get<double>(), c.typed[k]) << k;
      EXPECT_EQ(printed[k]["edge"].get<double>(), static_cast<double>(static_cast<float>(c.typed[k]))) << k;
    }
  }
}

}  // namespace
