#include "tests/golden/cases.hpp"

#include <initializer_list>

namespace golden {
namespace {

using Lines = std::vector<std::string>;

// One run of narvok or dravon: the key at the title screen, the plot
// choices (the magnitude menu comes only where the plot type asks for it),
// the log answer, the designs, and an empty line that quits.
Lines fir_run(std::initializer_list<std::string> choices, std::initializer_list<Lines> designs) {
  Lines answers{""};
  answers.insert(answers.end(), choices);
  for (const Lines& design : designs) answers.insert(answers.end(), design.begin(), design.end());
  answers.push_back("");
  return answers;
}

// One run of tormesk or selvani: Enter at the pause, the designs, 0 to quit.
Lines iir_run(std::initializer_list<Lines> designs) {
  Lines answers{""};
  for (const Lines& design : designs) answers.insert(answers.end(), design.begin(), design.end());
  answers.push_back("0");
  return answers;
}

// One dravon design: filter type 1, N, the number of bands, then the band
// edges, the amplitudes and the weights.
Lines dravon_design(const std::string& n, const Lines& edges, const Lines& amplitudes, const Lines& weights) {
  Lines answers{"1", n, std::to_string(amplitudes.size())};
  for (const Lines* part : {&edges, &amplitudes, &weights})
    answers.insert(answers.end(), part->begin(), part->end());
  return answers;
}

// Reals typed without a decimal point carry implied decimals in narvok
// (7) and dravon (9): every whole number below is typed with its point.
//
// narvok design: filter type (1 lowpass, 2 highpass, 3 bandpass,
// 4 bandstop), window (1 rectangular .. 7 Chebyshev), N, the cutoff or the
// two band edges, then the window's own parameters: alpha (4), attenuation
// in dB (6), ripple in dB and transition width (7). An even N of a
// highpass or bandstop filter is raised by one.
//
// IIR design: filter type, the stopband and passband edges (WS, WP or
// WS1, WS2, WP1, WP2), the sampling frequency, the stopband attenuation
// and the passband attenuation.

std::vector<GoldenCase> make_cases() {
  std::vector<GoldenCase> cases;
  const auto add = [&](std::string name, std::string program, Lines answers) {
    cases.push_back({std::move(name), std::move(program), std::move(answers)});
  };

  // narvok: every window with every filter type, one run per window with a
  // log; the order of the types rotates so that the plot files (which hold
  // the last design of a run) show a different type in each run, and the
  // plot choices vary from run to run.
  add("narvok_rectangular", "narvok",
      fir_run({"3", "3", "1"}, {{"1", "1", "3", ".25"},
                                {"2", "1", "4", ".3"},
                                {"3", "1", "4", ".1", ".3"},
                                {"4", "1", "1023", ".2", ".3"},
                                {"1", "1", "1024", ".1"}}));
  add("narvok_triangular", "narvok",
      fir_run({"1", "1", "1"}, {{"2", "2", "9", ".25"},
                                {"3", "2", "10", ".15", ".35"},
                                {"4", "2", "11", ".1", ".4"},
                                {"1", "2", "1000", ".05"}}));
  add("narvok_hamming", "narvok",
      fir_run({"1", "2", "1"}, {{"3", "3", "63", ".2", ".3"},
                                {"4", "3", "64", ".2", ".3"},
                                {"1", "3", "65", ".25"},
                                {"2", "3", "66", ".4"}}));
  add("narvok_generalized_hamming", "narvok",
      fir_run({"2", "1"}, {{"4", "4", "101", ".1", ".2", ".6"},
                           {"1", "4", "128", ".3", ".54"},
                           {"2", "4", "127", ".1", ".5"},
                           {"3", "4", "200", ".25", ".45", ".75"}}));
  add("narvok_hann", "narvok",
      fir_run({"3", "2", "1"}, {{"1", "5", "256", ".125"},
                                {"2", "5", "255", ".375"},
                                {"3", "5", "511", ".2", ".21"},
                                {"4", "5", "512", ".3", ".32"}}));
  // The three ranges of the Kaiser attenuation (up to 21 dB, 21 to 50 dB,
  // above 50 dB) and its top, 75 dB.
  add("narvok_kaiser", "narvok",
      fir_run({"3", "3", "1"}, {{"2", "6", "31", ".3", "20."},
                                {"3", "6", "1000", ".1", ".2", "40."},
                                {"4", "6", "33", ".15", ".35", "60."},
                                {"1", "6", "700", ".2", "75."}}));
  add("narvok_chebyshev", "narvok",
      fir_run({"3", "3", "1"}, {{"1", "7", "51", ".25", "60.", ".1"},
                                {"2", "7", "100", ".3", "40.", ".05"},
                                {"3", "7", "301", ".1", ".3", "75.", ".05"},
                                {"1", "7", "1024", ".2", "50.", ".01"},
                                {"4", "7", "20", ".2", ".35", "5.", ".3"}}));
  // The heaviest design of the suite.
  add("narvok_chebyshev_1023", "narvok", fir_run({"3", "3", "1"}, {{"2", "7", "1023", ".25", "60.", ".02"}}));
  // No log and no plots: filter.dat alone.
  add("narvok_coefficients_only", "narvok", fir_run({"4", "0"}, {{"1", "3", "21", ".25"}}));

  // dravon: 2 to 5 bands with the bands reaching from 0 to 0.5 (recovery
  // in the direct variable) and inside it (stretched variable; N = 5 has
  // r = 3 and stays direct).
  add("dravon_direct", "dravon",
      fir_run(
          {"3", "3", "1"},
          {dravon_design("3", {"0", ".1", ".4", ".5"}, {"1.", "0"}, {"1.", "1."}),
           dravon_design("32", {"0", ".2", ".3", ".5"}, {"1.", "0"}, {"1.", "10."}),
           dravon_design("65", {"0", ".1", ".15", ".35", ".4", ".5"}, {"0", "1.", "0"}, {"10.", "1.", "10."}),
           dravon_design("128", {"0", ".05", ".07", ".15", ".17", ".25", ".27", ".35", ".37", ".5"},
                         {"0", "1.", "0", "1.", "0"}, {"1.", "1.", "1.", "1.", "1."})}));
  add("dravon_transformed", "dravon",
      fir_run({"2", "1"},
              {dravon_design("31", {".05", ".2", ".3", ".45"}, {"1.", "0"}, {"1.", "1."}),
               dravon_design("5", {".05", ".2", ".3", ".45"}, {"1.", "0"}, {"1.", "1."}),
               dravon_design("64", {".02", ".1", ".15", ".3", ".35", ".48"}, {"0", "1.", "0"},
                             {"1.", "1.", "1."}),
               dravon_design("40", {".03", ".08", ".12", ".18", ".22", ".28", ".32", ".38", ".42", ".47"},
                             {"1.", "0", "1.", "0", "1."}, {"1.", "1.", "1.", "1.", "1."})}));
  // The exchange stopped by the failure report (deviation not grown), in
  // both variables, and by the pass limit.
  add("dravon_failure_report", "dravon",
      fir_run({"1", "2", "1"},
              {dravon_design("127", {"0", ".1", ".15", ".2", ".25", ".3", ".35", ".4", ".45", ".5"},
                             {"1.", ".5", "0", ".25", "1."}, {"1.", "2.", "3.", "2.", "1."}),
               dravon_design("127", {".02", ".1", ".15", ".2", ".25", ".35", ".4", ".45"},
                             {"1.", "0", "1.", "0"}, {"1.", "1.", "2.", "1."})}));
  add("dravon_pass_limit", "dravon",
      fir_run({"3", "1", "1"},
              {dravon_design("101", {"0", ".1", ".15", ".2", ".25", ".3", ".35", ".5"},
                             {"1.", "0", "1.", "0"}, {"1.", "2.", "1.", "2."}),
               dravon_design("127", {"0", ".05", ".06", ".15", ".16", ".25", ".26", ".35", ".36", ".5"},
                             {"1.", ".5", "0", ".25", "1."}, {"1.", "2.", "3.", "2.", "1."})}));
  // A plot type outside the menu is taken as 1; no log.
  add("dravon_no_log", "dravon",
      fir_run({"5", "2", "0"}, {dravon_design("24", {"0", ".25", ".3", ".5"}, {"1.", "0"}, {"1.", "1."})}));

  // tormesk and selvani: every filter type at moderate orders, then
  // orders above 40 together with specifications whose order exceeds the
  // limit and is refused.
  const Lines lowpass{"1", "2000", "1000", "10000", "40", "1"};
  const Lines highpass{"2", "1000", "2000", "10000", "40", "1"};
  const Lines bandpass{"3", "1000", "4000", "2000", "3000", "20000", "40", "1"};
  const Lines bandstop{"4", "2000", "3000", "1000", "4000", "20000", "40", "1"};
  const Lines bandstop_10{"4", "1690", "1910", "1600", "2000", "10000", "70", ".1"};
  // A menu answer outside 0..4 leaves a design header behind; an
  // attenuation out of range is asked again.
  const Lines odd_answers{"7", "1", "2000", "1000", "10000", "80", "40", "1"};
  for (const std::string program : {"tormesk", "selvani"}) {
    add(program + "_types", program,
        iir_run({lowpass, highpass, bandpass, bandstop, bandstop_10, odd_answers}));
  }
  add("tormesk_high_orders", "tormesk",
      iir_run({{"1", "1010", "1000", "10000", "70", ".1"},
               {"2", "1000", "1010", "10000", "70", ".1"},
               {"1", "1001", "1000", "10000", "70", ".1"},
               {"4", "1990", "3000", "1980", "3010", "20000", "70", ".1"},
               {"3", "1980", "3010", "1990", "3000", "20000", "70", ".1"}}));
  add("selvani_high_orders", "selvani",
      iir_run({{"1", "1100", "1000", "10000", "70", ".1"},
               {"2", "1000", "1100", "10000", "70", ".1"},
               {"1", "1010", "1000", "10000", "70", ".1"},
               {"4", "1900", "3000", "1800", "3100", "20000", "60", ".5"},
               {"3", "1800", "3100", "1900", "3000", "20000", "60", ".5"}}));

  // iirdesign: every prototype with every filter type (the prototype
  // answer before each design), the widened ranges (AS 150, AP 10), an
  // order above the limit refused, an answer out of range asked again.
  const std::vector<std::pair<std::string, std::string>> prototypes{
      {"butterworth", "1"}, {"chebyshev1", "2"}, {"chebyshev2", "3"}, {"elliptic", "4"}, {"bessel", "5"}};
  // Bessel filters reach no such attenuations this close to their
  // passbands: they get designs of their own.
  const std::vector<Lines> bessel_designs{{"1", "4000", "1000", "10000", "40", "1"},
                                          {"2", "1000", "4000", "10000", "30", "1"},
                                          {"3", "800", "6000", "2000", "3000", "20000", "30", "3"},
                                          {"4", "1800", "3500", "500", "6000", "20000", "30", "3"},
                                          {"1", "4500", "500", "10000", "80", ".5"}};
  const std::vector<Lines> designs{lowpass, highpass, bandpass, bandstop, bandstop_10};
  for (const auto& [name, answer] : prototypes) {
    Lines answers{""};
    for (const Lines& design : name == "bessel" ? bessel_designs : designs) {
      answers.push_back(answer);
      answers.insert(answers.end(), design.begin(), design.end());
    }
    for (const Lines& design : {Lines{"1", "1001", "1000", "10000", "150", "10"},
                                Lines{"2", "1000", "1200", "10000", "160", "150", "20", "12", "10"}}) {
      answers.push_back(answer);
      answers.insert(answers.end(), design.begin(), design.end());
    }
    answers.push_back("0");
    add("iirdesign_" + name, "iirdesign", answers);
  }

  // firdesign: a Kaiser window design of odd length and a three-band least
  // squares of even length (type II), numbers typed as written; the
  // equiripple method is left to its own tests.
  add("firdesign_window_and_least_squares", "firdesign",
      {"",   "3", "6", "60", "51",  "2",  "0",   ".2", ".25", ".5", "1", "0", "1",  "1", "2",
       "40", "3", "0", ".1", ".15", ".3", ".35", ".5", "0",   "1",  "0", "1", "10", "1", "0"});
  return cases;
}

}  // namespace

const std::vector<GoldenCase>& golden_cases() {
  static const std::vector<GoldenCase> cases = make_cases();
  return cases;
}

const std::vector<std::string>& compared_files() {
  static const std::vector<std::string> files{"filter.dat",    "LINPLOT.DAT", "LOGPLOT.DAT",  "PHAPLOT.DAT",
                                              "narvok.LOG",    "dravon.LOG",  "tormesk.log",  "selvani.log",
                                              "iirdesign.log", "filter.sos",  "firdesign.log"};
  return files;
}

}  // namespace golden
