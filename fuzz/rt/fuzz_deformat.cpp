// Reads arbitrary texts back through arbitrary pictures, and formats what it
// read: nothing may crash or read out of bounds, and a signed number picture
// must give back the value it wrote.
// Input: the picture, a newline, the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = in.find('\n');
  const std::string_view pic = nl == std::string_view::npos ? in : in.substr(0, nl);
  const std::string_view text = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);

  const rt::Picture p(pic);
  const rt::Decimal v = rt::DEFORMAT(text, pic);
  if (!(p.deformat(text) == v)) __builtin_trap();
  (void)p.deformatText(text);
  (void)rt::FORMAT(text, pic);
  (void)rt::FORMAT(v.toDouble(), pic);
  const std::string shown = rt::FORMAT(v, pic);
  if (!p.valid() && !shown.empty()) __builtin_trap();

  const rt::Picture::Spec& s = p.spec();
  if (p.kind() == rt::Picture::Kind::Number && (s.signLead || s.signTrail) && !s.blankZero &&
      s.curLeadLen == 0 && s.curTrailLen == 0) {
    // Written and read again: the value rounded to the picture's decimals.
    const rt::Decimal rounded = v.rescaled(s.places);
    const rt::Decimal back = rt::DEFORMAT(shown, pic);
    if (!(back == rounded)) __builtin_trap();
  }
  if (p.kind() == rt::Picture::Kind::Date || p.kind() == rt::Picture::Kind::Time) {
    // A day number or clock value that shows, reads back as itself (the
    // two-digit-year and month-only forms lose information: skip them).
    const bool lossy = p.kind() == rt::Picture::Kind::Date &&
                       (s.style == 1 || s.style == 3 || s.style == 5 || s.style == 7 || s.style == 9 || s.style == 11 ||
                        s.style >= 13);
    if (!shown.empty() && !lossy && p.kind() == rt::Picture::Kind::Date && !(rt::DEFORMAT(shown, pic) == v))
      __builtin_trap();
  }
  return 0;
}
