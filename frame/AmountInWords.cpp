/*
 * Spells the integer part of an amount in groups of three digits and adds the cents as a fraction
 * of 100. AmountInWords pads the digits to seven full groups, lets GroupToWords spell each from
 * the right, and puts each result in front of the text so far.
 */
#include "frame/AmountInWords.h"

#include <string_view>

namespace tlyjc {
namespace {

std::string DigitToWords(int d) {
  static constexpr std::string_view kWords[] = {"",      " One", " Two",   " Three", " Four",
                                                " Five", " Six", " Seven", " Eight", " Nine"};
  return (d >= 1 && d <= 9) ? std::string(kWords[d]) : std::string();
}

// One group of three digits with its scale word, left-justified so that a
// non-empty group ends in the blank that separates it from the next.
std::string GroupToWords(int index, std::string_view digits) {
  static constexpr std::string_view kTeens[] = {" Ten",     " Eleven",  " Twelve",    " Thirteen", " Fourteen",
                                                " Fifteen", " Sixteen", " Seventeen", " Eighteen", " Nineteen"};
  static constexpr std::string_view kTens[] = {"",       "",       " Twenty",  " Thirty", " Forty",
                                               " Fifty", " Sixty", " Seventy", " Eighty", " Ninety"};
  static constexpr std::string_view kScale[] = {"",          "",          " Thousand",   " Million",
                                                " Billion",  " Trillion", " Quadrillion", " Quintillion"};
  // Expects exactly three digit characters, zeros included, which the padding by the caller
  // provides.
  const int h = digits[0] - '0', t = digits[1] - '0', u = digits[2] - '0';
  const int v = t * 10 + u;
  std::string words;
  if (v >= 1 && v <= 9)
    words = DigitToWords(v);
  else if (v >= 10 && v <= 19)
    words = kTeens[v - 10];
  else if (v >= 20)
    words = std::string(kTens[t]) + DigitToWords(u);
  // Hundreds go in front of what the last two digits gave: "234" ends as "Two Hundred Thirty Four
  // ".
  if (h != 0) words = DigitToWords(h) + " Hundred" + words;
  // An all-zero group stays empty and gets no scale word, so 1000234 has no "Thousand".
  if (!words.empty() && index >= 1 && index <= 7) words += kScale[index];
  if (!words.empty() && words.front() == ' ') words = words.substr(1) + " ";
  return words;
}

// Works for values of zero or more only; the caller has already removed the sign.
std::string int128ToText(rt::int128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

}  // namespace

std::string AmountInWords(const rt::Decimal& amount, bool addDollars) {
  rt::int128 raw = amount.raw();
  if (raw < 0) raw = -raw;
  const int scale = amount.scale();
  const rt::int128 unit = rt::pow10i(scale);
  const std::string integer = int128ToText(raw / unit);
  const rt::int128 frac = raw % unit;
  // Further decimals are cut off, not rounded: 12.349 gives 34 cents. With a single decimal, .5 is
  // widened to 50.
  const int cents = static_cast<int>(scale >= 2 ? frac / rt::pow10i(scale - 2) : frac * rt::pow10i(2 - scale));

  const int n = static_cast<int>(integer.size());
  if (n > 21) return "Too Many Digits (" + std::to_string(n) + ") The limit is Decimal(23,2).";

  const std::string padded = std::string(21 - n, '0') + integer;
  std::string text;
  for (int group = 1; group <= 7; ++group) {
    const int last = 21 - 3 * (group - 1);  // 1-based position of the group's last digit
    // Stops once the group lies wholly in the padding. For 1234 the limit is 17, so the groups
    // ending at 21 and 18 are spelled and the one at 15 ends the loop.
    if (last < 21 - n) break;
    text = GroupToWords(group, std::string_view(padded).substr(last - 3, 3)) + text;
  }
  // An amount below one has no words before the cents, so 0.56 reads "56/100" without "and".
  if (!text.empty()) text += "and ";
  if (cents == 0)
    text += "No";
  else
    text += (cents < 10 ? " " : "") + std::to_string(cents);
  text += "/100";
  if (addDollars) text += " Dollars";
  return text;
}

}  // namespace tlyjc
