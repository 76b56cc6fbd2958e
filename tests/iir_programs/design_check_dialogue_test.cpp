// The check of each IIR design and its filter.sos, run through the
// dialogues of both programs: faulty reports are flagged after their last
// section and on the console, sound ones are left as they were, and
// filter.sos always holds a design that meets the specification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iir/cascade_check.hpp"
#include "iir/tests/dialogue_script.hpp"
#include "selvani/selvani.hpp"
#include "tormesk/tormesk.hpp"

namespace selvani {
namespace {

using console::testing::file_lines;
using console::testing::run_script;
using console::testing::script;
using iir::Biquad;

using Dialogue = std::function<void(console::Console&)>;

class DesignCheckDialogue : public console::testing::TempDirTest {};

struct Program {
  Dialogue run;
  const char* log;
};
const Program kTormesk{tormesk::run_tormesk, "tormesk.log"};
const Program kSelvani{run_selvani, "selvani.log"};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sections of filter.sos: every line not starting with '#', six
// numbers in the exponent form with 17 significant digits.
std::vector<Biquad> sos_sections() {
  std::vector<Biquad> sections;
  for (const std::string& line : file_lines("filter.sos")) {
    if (line.starts_with("#")) continue;
    std::istringstream in(line);
    Biquad s;
    std::string field;
    for (int k = 0; k < 6; ++k) {
      in >> field;
      EXPECT_EQ(field.find('e') - field.find('.'), 17u) << line;
      (k < 3 ? s.b[k] : s.a[k - 3]) = std::strtod(field.c_str(), nullptr);
    }
    EXPECT_FALSE(in >> field) << line;
    sections.push_back(s);
  }
  return sections;
}

// The log's lines after the last coefficient line of the report.
std::vector<std::string> after_the_report(const std::vector<std::string>& log) {
  const auto last =
      std::find_if(log.rbegin(), log.rend(), [](const std::string& l) { return l.starts_with(" B2("); });
  return {last.base(), log.end()};
}

TEST_F(DesignCheckDialogue, FaultyReportsAreFlaggedAndFilterSosMeetsTheSpecification) {
  struct Row {
    const char* name;
    const Program& program;
    dsp::BandType type;
    iir::Request request;
    std::vector<std::string> answers;
    std::vector<std::string> warnings;
  };
  const std::string use_them = " The sections in filter.sos are computed in double precision; use them.";
  const auto lowpass = [](float ws, float wp) {
    iir::Request r;
    r.ws = ws, r.wp = wp, r.fs = 10000, r.as = 40, r.ap = 1;
    return r;
  };
  iir::Request bandpass = lowpass(0, 0);
  bandpass.ws1 = 5, bandpass.ws2 = 40, bandpass.wp1 = 10, bandpass.wp2 = 20;
  const Row rows[] = {
      {"tormesk lowpass, passband edge near 0",
       kTormesk,
       dsp::BandType::lowpass,
       lowpass(1.5f, 1),
       {"1", "1.5", "1", "10000", "40", "1"},
       {" Warning: Filter Section Number  2 has a pole on or outside the unit circle (modulus 1.0006006)",
        " Warning: the reported sections give 15.9186300 dB at the passband edge 1.0000000 (at most "
        "1.0000000 dB asked)",
        " Warning: the reported sections give 16.4578100 dB at 9.404297E-001 inside the passband (at most "
        "1.0000000 dB asked)",
        use_them}},
      {"tormesk highpass, passband edge near FS/2",
       kTormesk,
       dsp::BandType::highpass,
       lowpass(4999.25f, 4999.5f),
       {"2", "4999.25", "4999.5", "10000", "40", "1"},
       {" Warning: Filter Section Number  2 has a pole on or outside the unit circle (modulus 1.0004928)",
        " Warning: the reported sections give 11.0753000 dB at the passband edge 4999.5000000 (at most "
        "1.0000000 dB asked)",
        " Warning: the reported sections give 5.6014000 dB at the stopband edge 4999.2500000 (at least "
        "40.0000000 dB asked)",
        " Warning: the reported sections give -8.6705140 dB at 4999.1280000 inside the stopband (at least "
        "40.0000000 dB asked)",
        use_them}},
      {"selvani lowpass, passband edge near 0",
       kSelvani,
       dsp::BandType::lowpass,
       lowpass(0.3f, 0.2f),
       {"1", "0.3", "0.2", "10000", "40", "1"},
       {" Warning: Filter Section Number  1 has a pole on or outside the unit circle (modulus 1.0002113)",
        " Warning: Filter Section Number  3 has a pole on or outside the unit circle (modulus 1.0003494)",
        " Warning: Filter Section Number  5 has a pole on or outside the unit circle (modulus 1.0004822)",
        " Warning: Filter Section Number  6 has a pole on or outside the unit circle (modulus 1.0000000)",
        use_them}},
      {"tormesk bandpass missing AP",
       kTormesk,
       dsp::BandType::bandpass,
       bandpass,
       {"3", "5", "40", "10", "20", "10000", "40", "1"},
       {" Warning: the reported sections give 1.1466130 dB at the passband edge 20.0000000 (at most "
        "1.0000000 dB asked)",
        " Warning: the reported sections give 1.2464060 dB at 14.1015600 inside the passband (at most "
        "1.0000000 dB asked)",
        use_them}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string s = iir::testing::one_design_script(row.answers);
    const auto r = run_script(row.program.run, s);
    ASSERT_EQ(r.status, 0);

    std::vector<std::string> expected = {" "};  // the last section's empty record
    expected.insert(expected.end(), row.warnings.begin(), row.warnings.end());
    expected.push_back(" ");
    EXPECT_EQ(after_the_report(file_lines(row.program.log)), expected);
    // Each shown once as a notice.
    for (const std::string& w : row.warnings) EXPECT_EQ(count(r.screen, w.substr(1)), 1) << w;

    const std::vector<Biquad> sos = sos_sections();
    for (const Biquad& q : sos) EXPECT_LT(iir::largest_pole_modulus(q), 1.0);
    const iir::CascadeCheck check = iir::check_cascade(sos, row.type, row.request);
    EXPECT_TRUE(check.meets());
    // The gain folded in: a passband peak of 1, up to what second-order
    // coefficients of poles this close to z = 1 can hold (about 1e-8).
    EXPECT_NEAR(check.log10_peak, 0.0, 1e-7);
  }
}

// Faults that only the decimals or the whole bands show, and a filter.sos
// whose order the specification raised: what the console says, and the
// header of filter.sos.
TEST_F(DesignCheckDialogue, FaultsInTheDecimalsAndInsideTheBandsAndARaisedOrder) {
  struct Row {
    const char* name;
    const Program& program;
    std::vector<std::string> answers;
    std::vector<std::string> notices;  // on the screen, in this order
    int sos_order;
    int reported_order;  // 0: no "# reported order" line
  };
  const Row rows[] = {
      // B0 + B1 + B2 = .9998410 - 1.999841 + 1 = 0 exactly: a pole at z = 1,
      // which the nearest doubles would put just inside.
      {"pole at z = 1 in the decimals",
       kTormesk,
       {"1", "0.254228979", "0.000281355315", "355.783813", "28.4465179", "3.95780899e-06"},
       {"Overall gain: none (the reported sections have a pole on the unit circle)",
        "Warning: Filter Section Number  1 has a pole on or outside the unit circle (modulus 1.0000000)",
        "The sections in filter.sos are computed in double precision; use them."},
       2,
       0},
      // The edge is met; the passband sags by 8 dB inside.
      {"miss inside the passband",
       kTormesk,
       {"2", "0.254838347", "0.257411927", "224.801254", "57.3658676", "0.529733539"},
       {"Overall gain: .6419967E-17 (the sections with this gain are in filter.sos)",
        "Warning: the reported sections give 8.0480740 dB at 2.629498E-001 inside the passband (at most "
        "5.297335E-001 dB asked)",
        "The sections in filter.sos are computed in double precision; use them."},
       0,
       0},
      // Order 16 from single precision where the specification needs 19.
      {"raised order",
       kSelvani,
       {"1", "95811.0078", "95811", "191622.047", "60.6612778", "1.45302141"},
       {"filter.sos has order 19; the reported sections have order 16.",
        "Overall gain: .2195830E+179 (the sections with this gain are in filter.sos)",
        "The sections in filter.sos are computed in double precision; use them."},
       19,
       16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = run_script(row.program.run, iir::testing::one_design_script(row.answers));
    ASSERT_EQ(r.status, 0);
    std::size_t from = 0;
    for (const std::string& notice : row.notices) {
      const std::size_t at = r.screen.find("\n" + notice, from);
      ASSERT_NE(at, std::string::npos) << notice;
      from = at + 1;
    }
    const std::vector<std::string> sos = file_lines("filter.sos");
    const auto has = [&](const std::string& line) {
      return std::find(sos.begin(), sos.end(), line) != sos.end();
    };
    if (row.sos_order > 0) {
      EXPECT_TRUE(has("# order = " + std::to_string(row.sos_order)));
    }
    EXPECT_EQ(has("# reported order = " + std::to_string(row.reported_order)), row.reported_order != 0);
  }
}

TEST_F(DesignCheckDialogue, SoundDesignsOfEveryTypeGetNoWarning) {
  const std::vector<std::vector<std::string>> designs = {
      {"1", "2000", "1000", "10000", "40", "1"},
      {"2", "1000", "2000", "10000", "30", ".5"},
      {"3", "1000", "3000", "1500", "2000", "10000", "40", "1"},
      {"4", "1500", "2000", "1000", "3000", "10000", "40", ".5"},
  };
  for (const Program& program : {kTormesk, kSelvani}) {
    for (const auto& design : designs) {
      SCOPED_TRACE(program.log + (" type " + design[0]));
      std::string s = "\n";
      for (const auto& a : design) s += a + "\n";
      const auto r = run_script(program.run, s + "0\n");
      ASSERT_EQ(r.status, 0);
      EXPECT_EQ(r.screen.find("Warning"), std::string::npos);
      EXPECT_EQ(r.screen.find("use them"), std::string::npos);
      EXPECT_NE(r.screen.find("\nOverall gain: "), std::string::npos);
      // The log ends with the report's last empty record, as it always has.
      EXPECT_EQ(after_the_report(file_lines(program.log)), std::vector<std::string>{" "});
      EXPECT_FALSE(sos_sections().empty());
    }
  }
}

// The layout of filter.sos, rewritten by every design, and the overall gain
// on the console measured against the printed report.
TEST_F(DesignCheckDialogue, FilterSosHoldsTheLatestDesignAndTheGainNoticeItsScale) {
  const auto r =
      run_script(tormesk::run_tormesk, script({"", "4", "1500", "2000", "1000", "3000", "10000", "25", "1",
                                               "1", "2000", "1000", "10000", "40", "1", "0"}));
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> lines = file_lines("filter.sos");
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), lines.begin() + 9),
      (std::vector<std::string>{"# program = tormesk", "# design = 2", "# type = lowpass", "# WS = 2000",
                                "# WP = 1000", "# FS = 10000", "# AS = 40", "# AP = 1", "# order = 5"}));

  // Order 5: the first-order section, then two second-order ones, a0 = 1.
  const std::vector<Biquad> sos = sos_sections();
  ASSERT_EQ(sos.size(), 3u);
  EXPECT_EQ(sos[0].b[2], 0.0);
  EXPECT_EQ(sos[0].a[2], 0.0);
  double dc = 1.0;
  for (const Biquad& q : sos) {
    EXPECT_EQ(q.a[0], 1.0);
    dc *= (q.b[0] + q.b[1] + q.b[2]) / (q.a[0] + q.a[1] + q.a[2]);
  }
  EXPECT_NEAR(dc, 1.0, 1e-14);  // an odd Chebyshev lowpass peaks at zero frequency

  // The printed cascade's zero-frequency gain from the log's last report;
  // the notice's gain brings it to 1.
  const std::vector<std::string> log = file_lines("tormesk.log");
  std::vector<double> c;
  for (auto it = std::find(log.rbegin(), log.rend(), " LOW_PASS FILTER COEFFICIENTS").base(); it != log.end();
       ++it)
    if (it->find(") = ") != std::string::npos)
      c.push_back(std::strtod(it->substr(it->find('=') + 1).c_str(), nullptr));
  ASSERT_EQ(c.size(), 18u);
  double printed_dc = 1.0;
  for (std::size_t k = 0; k < c.size(); k += 6)
    printed_dc *= (c[k] + c[k + 1] + c[k + 2]) / (c[k + 3] + c[k + 4] + c[k + 5]);
  const std::string notice = "Overall gain: ";
  const std::size_t at = r.screen.rfind(notice);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.screen.substr(at + notice.size() + 12, 48), " (the sections with this gain are in filter.sos)");
  EXPECT_NEAR(std::strtod(r.screen.substr(at + notice.size(), 12).c_str(), nullptr) * printed_dc, 1.0, 1e-6);
}

TEST_F(DesignCheckDialogue, FilterSosThatCannotBeWrittenIsANoticeAndTheDesignsGoOn) {
  std::filesystem::create_directory("filter.sos");
  const auto r = run_script(tormesk::run_tormesk, script({"", "3", "5", "40", "10", "20", "10000", "40", "1",
                                                          "1", "2000", "1000", "10000", "40", "1", "0"}));
  ASSERT_EQ(r.status, console::kStatusWriteFailed);
  EXPECT_NE(r.screen.find("\nCannot write \"filter.sos\": "), std::string::npos);
  const std::vector<std::string> log = file_lines("tormesk.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), " LOW_PASS FILTER COEFFICIENTS"), 1);
  // The faulty bandpass is flagged (at its edge and inside its passband),
  // but there is no filter.sos to recommend.
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with(" Warning:"); }),
      2);
  EXPECT_EQ(r.screen.find("use them"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".filter.sos"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace selvani
