/*
 * Copies a design's header into the form the shared writer takes and leaves the text to it, after
 * refusing a band type that has no name.
 */
#include "iir/sos_file.hpp"

namespace iir {

std::string sos_text(const SosHeader& h, const std::vector<Biquad>& sections) {
  if (dsp::band_type_name(h.type).empty()) dsp::unknown_band_type(h.type);
  filter_file::SosHeader header;
  header.program = h.program;
  header.design = h.design;
  const ExactRequest& r = h.request;
  header.spec = {
      h.type, r.ws, r.wp, r.ws1, r.ws2, r.wp1, r.wp2, r.fs, r.as, r.ap, dsp::FrequencyUnit::rad_per_s};
  header.seventeen_digits = true;
  header.order = h.order;
  header.reported_order = h.reported_order;
  return filter_file::sos_text(header, sections);
}

}  // namespace iir
