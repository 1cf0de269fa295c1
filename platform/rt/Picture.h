#pragma once
// Display pictures: FORMAT turns a value into text by a picture and DEFORMAT
// reads it back.
//
// A picture is written with or without its leading '@' and in either case:
//   @N  numbers  [$ or ~text~][- or (][0 _ or * fill]size[grouping][.places]
//                [- or )][~text~ or $][B]     e.g. @n-15.2  @n_8b  @N$(12.2)
//       size counts sign, digits, separators and point; currency text stands
//       outside it, next to the number. Grouping is ',' unless a fill is given
//       or the size is followed by '.', '-' or '_' (blank); a decimal point
//       written '`' or '\'' shows as ','. No sign in the picture: negative
//       values show without one. A value wider than the picture comes out in
//       full (never cut, never '#'). B: zero shows as blanks.
//   @D  dates    [0]n[separator][B], n 1..18 (@d1 m/dd/yy, @d01 mm/dd/yy,
//                @d2 m/dd/yyyy, @d17 M/d/yyyy ...); separator '.', '-', '_'
//                (blank) or '`' (comma) instead of '/'.
//   @T  times    [0]n[separator][B], n 1..8 (@t1 h:mm, @t3 h:mmAM, @t7 h:mm AM)
//   @S  text     @s20: cut or blank-padded to 20 characters
//   @P  patterns @P###-##-####P: '#' a digit, '<' a digit shown blank while
//                it is a leading zero, anything else literal; trailing B
//   @K  key-in   like @P, with '@' any character and '?' any character
//   @E  scientific @e12.3: mantissa with 3 decimals and a 3-digit exponent
// Dates and times that are 0 or out of range format as empty text.
// A picture that cannot be read gives empty text from FORMAT and 0 from
// DEFORMAT; no input is ever read out of bounds.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "rt/Decimal.h"
#include "rt/FString.h"

namespace rt {

class Picture {
 public:
  enum class Kind : std::uint8_t { Invalid, Number, Date, Time, Text, Pattern, KeyIn, Scientific };

  Picture() = default;
  explicit Picture(std::string_view text);

  Kind kind() const { return spec_.kind; }
  bool valid() const { return spec_.kind != Kind::Invalid; }
  const std::string& text() const { return text_; }
  struct Spec;
  const Spec& spec() const { return spec_; }

  std::string format(const Decimal& v) const;
  std::string format(long long v) const;
  std::string format(double v) const;
  // A text value: shown as is by @S, @P and @K; read as a number by the others.
  std::string formatText(std::string_view v) const;
  // The same texts appended to `out`: numbers and @S texts allocate nothing
  // once `out` has room (a report formats every value of every band).
  void formatTo(std::string& out, const Decimal& v) const;
  void formatTo(std::string& out, long long v) const;
  void formatTo(std::string& out, double v) const;
  void formatTextTo(std::string& out, std::string_view v) const;

  // The value a formatted text stands for: the number for @N and @E, the day
  // number for @D, the clock value for @T, the digits for @P and @K, the
  // number in the text for @S. 0 when nothing can be read.
  Decimal deformat(std::string_view text) const;
  // The text without the picture's formatting: the typed characters of a
  // pattern, the plain number of a number picture, the text itself for @S.
  std::string deformatText(std::string_view text) const;

  // How typed text fares in an entry of this picture.
  enum class Entry : std::uint8_t { Fits, NotANumber, TooLarge, NotADate, NotATime, TooLong };
  // Reads typed text as an entry does: Fits with the value deformat() gives,
  // or why the picture cannot hold it: a number with other characters or
  // wider than the picture shows, a date or time that does not exist, a
  // pattern or text with more characters than the picture has places for.
  // Blank text fits (zero, no date).
  Entry read(std::string_view text, Decimal& value) const;
  // "is not a number", "is too large", "is not a valid date" ...
  static const char* problem(Entry e);

  // Parsed form, shared with the free functions (offsets into the text).
  struct Spec {
    Kind kind = Kind::Invalid;
    bool blankZero = false;
    // numbers and scientific
    std::int16_t size = 0;
    std::int16_t places = 0;
    char decimalSep = '.';
    char groupSep = ',';      // 0 = no grouping
    char fill = ' ';          // ' ', '0' or '*'
    char signLead = 0;        // 0, '-' or '('
    char signTrail = 0;       // 0, '-' or ')'
    bool currencyFirst = true;    // lead currency before the lead sign
    bool currencyLast = true;     // trail currency after the trail sign
    std::uint16_t curLeadPos = 0, curLeadLen = 0;
    std::uint16_t curTrailPos = 0, curTrailLen = 0;
    // dates and times
    std::int8_t style = 0;
    bool zeroPad = false;
    char separator = 0;       // 0 = the style's own
    // patterns: the body between the letters
    std::uint16_t bodyPos = 0, bodyLen = 0;
    // A number picture resolved once (parse sets it): what shows in front of
    // and behind a figure's digits, currency and sign in their order, and the
    // widths every figure through the picture shares. Figures are laid out
    // through it alone: nothing of the picture is read again.
    struct NumberPlan {
      static constexpr int kSide = 66;  // a currency text (64 at most) and a sign
      // Written by parse, never read past their lengths: left unset, so that a
      // Spec made for a moment (FORMAT's own) costs no clearing.
      char lead[kSide];                 // a negative figure's; a positive one's lies within it
      char trail[kSide];                // a positive figure's; a negative one's differs at trailSignAt
      std::uint8_t leadAt[2] = {0, 0};  // [negative]
      std::uint8_t leadLen[2] = {0, 0};
      std::uint8_t trailLen = 0;
      std::int8_t trailSignAt = -1;     // -1: no trail sign
      char trailSign[2] = {0, 0};       // [negative]
      bool showsSign = false;           // a negative figure shows a sign
      std::int16_t width = 0;           // the picture's, currency texts with it; 0 = as wide as the figure
      std::int16_t fillTo[2] = {0, 0};  // digits and fill up to this, [negative]
      std::int16_t sides[2] = {0, 0};   // lead and trail together, [negative]
      std::int16_t decimals = 0;        // the point and the places, 0 without places
    };
    NumberPlan plan;
  };
  static bool parse(std::string_view text, Spec& out);

 private:
  std::string text_;
  Spec spec_;
};

// FORMAT(value, picture) and DEFORMAT(text, picture) as the runtime's.
std::string FORMAT(const Decimal& v, std::string_view picture);
std::string FORMAT(double v, std::string_view picture);
std::string FORMAT(long long v, std::string_view picture);
template <typename I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
std::string FORMAT(I v, std::string_view picture) { return FORMAT(static_cast<long long>(v), picture); }
template <int P, int S>
std::string FORMAT(const Dec<P, S>& v, std::string_view picture) { return FORMAT(v.value(), picture); }
std::string FORMAT(std::string_view text, std::string_view picture);
inline std::string FORMAT(const char* text, std::string_view picture) { return FORMAT(std::string_view(text ? text : ""), picture); }
inline std::string FORMAT(const std::string& text, std::string_view picture) { return FORMAT(std::string_view(text), picture); }
template <std::size_t N>
std::string FORMAT(const FString<N>& text, std::string_view picture) { return FORMAT(text.view(), picture); }

Decimal DEFORMAT(std::string_view text, std::string_view picture = {});
std::string deformatText(std::string_view text, std::string_view picture = {});

}  // namespace rt
