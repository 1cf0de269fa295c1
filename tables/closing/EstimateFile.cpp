/*
 * Turns the bytes of an estimate file into checked lines for a preview, together with a list of
 * errors and a list of cost codes the dictionary lacks. ReadEstimateBytes leads: it decodes the
 * text, splits it into lines, cuts each line into fields by the layout, stores them by letter and
 * has CheckEstimateLine complete and judge the result. A bad line gets an error row and reading
 * goes on with the next, while a file that is not text yields one error and no lines. No state is
 * kept between calls, and the catalog is only asked questions.
 */
#include "tables/closing/EstimateFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace tlyjc {

namespace {

// Length without trailing blanks; tabs count as content, and a line of blanks gives 0.
std::size_t clippedLength(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char, which bytes of accented letters
  // can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A line by character positions (1-based), as the layout's widths count:
// where each character starts in its bytes.
class CharLine {
 public:
  // starts_ gets one extra entry, the end of the string, so character n runs from starts_[n - 1]
  // to starts_[n]. For "aéb" in UTF-8 the entries are 0, 1, 3, 4 and size() is 3. The string is
  // held by reference and must outlive this object without changing its length.
  explicit CharLine(std::string& s) : s_(s) {
    for (std::size_t b = 0; b < s.size(); b += rt::charBytesAt(s, b)) starts_.push_back(b);
    starts_.push_back(s.size());
  }
  std::size_t size() const { return starts_.size() - 1; }
  // The character's first byte (separators and quotes are ASCII).
  char& at(std::size_t pos) { return s_[starts_[pos - 1]]; }
  // Characters from..to, inclusive; nothing outside the line.
  std::string slice(std::size_t from, std::size_t to) const {
    if (from < 1) from = 1;
    if (to > size()) to = size();
    // An empty field arrives here as to = from - 1 and comes back as an empty string.
    if (from > to) return {};
    return s_.substr(starts_[from - 1], starts_[to] - starts_[from - 1]);
  }
  // Position of `c` at or after `from`, 0 when none up to `last`.
  std::size_t find(char c, std::size_t from, std::size_t last) {
    for (std::size_t i = from; i <= last && i <= size(); ++i)
      if (at(i) == c) return i;
    // 0 can mean "none" because positions start at 1.
    return 0;
  }

 private:
  std::string& s_;
  std::vector<std::size_t> starts_;
};

// Anything but digits, apart from blanks around them, gives 0, which CheckEstimateLine treats as
// no vendor: "V12" and "12.0" both give 0.
std::uint32_t vendorNumber(std::string_view text) {
  const std::string t = rt::CLIP(text);
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i == t.size()) return 0;
  unsigned long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + static_cast<unsigned>(t[i] - '0');
    // Tested at each digit, so v cannot overflow its 64 bits however long the text is; 4294967296
    // gives 0.
    if (v > 0xFFFFFFFFull) return 0;
  }
  return static_cast<std::uint32_t>(v);
}

rt::Decimal round2(double x) { return rt::Decimal::fromDouble(x, 2); }

// One capital letter from the set; a small "l" is refused.
bool isCostType(const std::string& t) { return t.size() == 1 && std::string_view("LMSEGB").find(t[0]) != std::string_view::npos; }

// The first line that brings a code supplies its description; later lines with the same code add
// nothing.
void addCandidate(std::vector<DictionaryCandidate>& list, const EstimateLine& line) {
  for (const auto& c : list)
    if (c.CostCode == line.CostCode) return;
  list.push_back({line.CostCode, line.Description});
}

// An amount into its field, or the error row's text when the field cannot
// hold it (never clamped).
template <int P, int S>
bool storeAmount(rt::Dec<P, S>& field, const char* name, const std::string& text, std::string& problem) {
  rt::Decimal d;
  // Text that is no number counts as zero, which later means absent; only a number too large for
  // the field is an error.
  if (!CleanEstimateNumber(text, d)) d = rt::Decimal();
  if (!rt::Dec<P, S>::holds(d)) {
    problem = std::string(name) + " " + rt::CLIP(rt::SUB(text, 1, 30)) + " is too large";
    return false;
  }
  field = d;
  return true;
}

// One field of the line; false, with the error row's text, when its value
// does not fit.
bool store(EstimateLine& line, char letter, const std::string& text, std::string& problem) {
  rt::Decimal d;
  // The letter comes from the layout item. Cost per unit is a double, so it has no size check, and
  // unreadable text there becomes 0.
  switch (letter) {
    case 'C': line.CostCode = text; break;
    case 'T': line.CostType = text; break;
    case 'G': line.GroupCode = text; break;
    case 'D': line.Description = text; break;
    case 'Q': return storeAmount(line.Quantity, "Quantity", text, problem);
    case 'U': line.UnitName = text; break;
    case 'P': line.CostPerUnit = CleanEstimateNumber(text, d) ? d.toDouble() : 0.0; break;
    case 'B': return storeAmount(line.Budget, "Budget", text, problem);
    case 'S': line.VendorNo = vendorNumber(text); break;
    case 'I': line.ItemID = upper(text); break;
    case 'Y': line.QtySource = upper(text); break;
    default: break;  // not used
  }
  return true;
}

}  // namespace

bool EstimateSource::hasDescription() const {
  return std::any_of(layout.begin(), layout.end(), [](const LayoutItem& i) { return i.letter == 'D'; });
}

// Ends a line at LF, CR or CR LF, and keeps empty lines so that callers can number them. The
// results are views into bytes, which must stay alive while they are used.
std::vector<std::string_view> SplitEstimateLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Gives one field per layout item, empty where the line has run out. In the loop u is the field's
// first position and t the position just after it: the separator, or in the fixed-width format the
// next field's start.
std::vector<std::string> SplitEstimateFields(std::string text, char format, const std::vector<LayoutItem>& layout) {
  std::vector<std::string> fields;
  fields.reserve(layout.size());
  text.resize(clippedLength(text));
  CharLine line(text);
  const std::size_t L = line.size();
  std::size_t u = 1;
  for (const auto& item : layout) {
    std::size_t t = 0;
    bool unclosed = false;
    if (u <= L) {
      const bool quoted = line.at(u) == '"';
      if (format == 'C' && !quoted) {
        t = line.find(',', u, L);
      } else if (format == 'C') {
        std::size_t from = u + 1;
        for (;;) {
          const std::size_t q = line.find('"', from, L);
          if (q == 0) {  // no closing quote: the field runs to the line's end
            unclosed = true;
            t = L + 1;
            break;
          }
          const std::size_t v = q + 1;
          // t lands just after the closing quote. In "a""b",c the quote at 3 is followed by one at
          // 4, which becomes a blank; the search goes on to 6, so t is 7 and the value is a" b.
          if (v >= L || line.at(v) != '"') {
            t = v;
            break;
          }
          line.at(v) = ' ';  // a doubled quote reads as a quote and a blank
          from = v;
        }
      } else if (format == 'T') {
        t = line.find('\t', u, L);
      } else {
        // A width of 5 starting at 1 gives t = 6, so characters 1 to 5 are taken. A negative width
        // counts as 0.
        t = u + static_cast<std::size_t>(item.length < 0 ? 0 : item.length);
      }
    }
    // No separator found, or the line already used up: the field takes what is left, possibly
    // nothing.
    if (t == 0) t = L + 1;
    std::string value;
    if (u <= L && line.at(u) == '"') value = unclosed ? line.slice(u + 1, L) : line.slice(u + 1, t >= 2 ? t - 2 : 0);
    else value = line.slice(u, t - 1);
    fields.push_back(std::move(value));
    // Fixed-width fields touch each other; the other formats have a separator to step over.
    u = format == 'F' ? t : t + 1;
  }
  return fields;
}

// "$1,250.50" is read as 1250.50. False means empty or unreadable text, and empty text leaves out
// at zero. Dropping bytes from 0x80 up also removes multi-byte signs such as the euro.
bool CleanEstimateNumber(std::string_view text, rt::Decimal& out) {
  std::string t;
  for (unsigned char c : text) {
    if (c == ' ' || c == ',' || c == '$' || c == '\t' || c >= 0x80) continue;  // blanks, separators, currency signs
    t += static_cast<char>(c);
  }
  out = rt::Decimal();
  if (t.empty()) return false;
  return rt::Decimal::parse(t, out);
}

// Returns 0 for a rejected line, 1 for a good one and 2 for one that is kept with a warning in
// message. It may also fill in a missing amount on the line.
int CheckEstimateLine(EstimateLine& line, const EstimateSource& source, const EstimateCatalog& catalog, std::string& message,
                      std::vector<DictionaryCandidate>& dictionary) {
  message.clear();
  const std::string code = line.CostCode.clip();
  if (code.empty()) {
    message = "No Cost Code on this line item";
    return 0;
  }
  if (!isCostType(line.CostType.str())) {
    message = "Cost Type " + line.CostType.str() + " is invalid";
    return 0;
  }
  // Complete quantity, cost per unit and budget (0 is absent), each step on
  // what the one before left.
  {
    const bool q = !line.Quantity.isZero(), b = !line.Budget.isZero(), p = line.CostPerUnit != 0;
    // Left unrounded on purpose of the check below: budget 100 over quantity 3 gives 33.333...,
    // which multiplies back to 100.00, where 33.33 would give 99.99 and be refused.
    if (q && b && !p) line.CostPerUnit = line.Budget.toDouble() / line.Quantity.toDouble();
  }
  {
    const bool q = !line.Quantity.isZero(), b = !line.Budget.isZero(), p = line.CostPerUnit != 0;
    if (!q && b && p) {
      // Budget 100 at 25 per unit gives a quantity of 4.00. The size is tested before storing, so
      // an oversized result rejects the line.
      const rt::Decimal derived = round2(line.Budget.toDouble() / line.CostPerUnit);
      if (!rt::Dec<15, 2>::holds(derived)) {
        message = "Quantity from Budget / Per Unit Cost is too large";
        return 0;
      }
      line.Quantity = derived;
    }
  }
  {
    const bool q = !line.Quantity.isZero(), b = !line.Budget.isZero(), p = line.CostPerUnit != 0;
    if (!b && q && p) {
      const rt::Decimal derived = round2(line.Quantity.toDouble() * line.CostPerUnit);
      if (!rt::Dec<15, 2>::holds(derived)) {
        message = "Budget from Quantity * Per Unit Cost is too large";
        return 0;
      }
      line.Budget = derived;
    }
  }
  // Also covers amounts completed above. A line with only one of the three amounts skips this
  // test.
  if (!line.Quantity.isZero() && line.CostPerUnit != 0 &&
      rt::Decimal::compare(round2(line.Quantity.toDouble() * line.CostPerUnit), line.Budget.value()) != 0) {
    message = "Calculation Error, Cost Not Equal to Quantity * Per Unit Cost";
    return 0;
  }
  const bool described = source.hasDescription();
  // Without a description column the code must already be in the dictionary at its exact length.
  // With one, an unknown code can pass, and the rule below decides how it is reported.
  if (!described) {
    if (rt::LEN(code) != catalog.CostCodeLength()) {
      message = "Cost Code \"" + code + "\" invalid, must have " + std::to_string(catalog.CostCodeLength()) + " digits";
      return 0;
    }
    if (!catalog.HasCostCode(code)) {
      message = "Cost Code \"" + code + "\" not in dictionary";
      return 0;
    }
  }
  int status = 1;
  if (line.CostType.str() == "S" && line.VendorNo > 0 && !catalog.HasVendor(line.VendorNo)) {
    status = 2;
    message = "Vendor ID: " + std::to_string(line.VendorNo);
  }
  // Only the prompting and adding rules care whether the dictionary has it.
  const bool asks = source.dictionaryRule == 0 || source.dictionaryRule == 1;
  if (described && asks && !catalog.HasCostCode(code)) {
    // Rule 0 warns and lists the code as a candidate, rule 1 lists it silently with the status
    // unchanged, and other rules do neither.
    if (source.dictionaryRule == 0) {
      status = 2;
      message = "Cost Code " + code + " not in dictionary";
      addCandidate(dictionary, line);
    } else if (source.dictionaryRule == 1) {
      addCandidate(dictionary, line);
    }
  }
  return status;
}

EstimateResult ReadEstimateBytes(std::string_view bytes, const EstimateSource& source, const EstimateCatalog& catalog) {
  EstimateResult r;
  // Must live until the loop ends, because bytes and the views in lines point into its text.
  rt::ImportText decoded;
  if (!rt::decodeImportText(bytes, decoded)) {
    // A binary file: nothing of it is read as lines.
    r.errors.push_back({static_cast<std::uint32_t>(decoded.badLine), "Not a text file: bytes that are not text"});
    return r;
  }
  // Stored as text the windows show: a Windows-1252 file is converted.
  bytes = decoded.text;
  std::uint32_t number = 0;
  const auto lines = SplitEstimateLines(bytes);
  r.preview.reserve(lines.size());
  for (std::string_view raw : lines) {
    // Counted before any skip, so header and blank lines keep their numbers and an error row
    // matches the line's place in the file.
    ++number;
    if (number == 1 && source.header) continue;
    if (clippedLength(raw) == 0) continue;
    // Measured in characters without trailing blanks, so accented letters count once and padding
    // does not make a line too long.
    if (rt::charCount(raw.substr(0, clippedLength(raw))) > kMaxEstimateLineLength) {
      r.errors.push_back({number, "Line longer than 1,024 characters"});
      continue;
    }
    EstimateLine line;
    line.LineNo = number;
    const auto fields = SplitEstimateFields(std::string(raw), source.format, source.layout);
    std::string message;
    bool stored = true;
    // Stops at the first value that does not fit, leaving its text in message; such a line is
    // never checked or previewed.
    for (std::size_t i = 0; stored && i < fields.size() && i < source.layout.size(); ++i)
      stored = store(line, source.layout[i].letter, fields[i], message);
    if (!stored) {
      r.errors.push_back({number, message});
      continue;
    }
    const int status = CheckEstimateLine(line, source, catalog, message, r.dictionary);
    // Status 0 gives an error row only, 1 a preview line only, and 2 both.
    if (status != 1) r.errors.push_back({number, message});
    if (status != 0) r.preview.push_back(std::move(line));
  }
  return r;
}

}  // namespace tlyjc
