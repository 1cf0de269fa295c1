/*
 * Turns the bytes of a text file into billing phase rows, or into one error message and no rows.
 * ReadPhaseFile leads the way: it decodes the bytes, cuts them into lines, splits each line by the
 * source's layout and converts the values, stopping at the first bad line. The layout ties the
 * steps together, because entry i describes value i of the split. DerivePhaseFigures stands
 * outside this path and is left for the caller to apply to a finished row.
 */
#include "tables/budgets/PhaseImport.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace tlyjc::budgets {

namespace {

struct Contents {
  char letter;
  const char* name;
};
constexpr std::array<Contents, 9> kContents{{{'P', "Phase Number"},
                                             {'D', "Description"},
                                             {'A', "Contract Amount"},
                                             {'Q', "Quantity"},
                                             {'U', "Unit Name"},
                                             {'p', "Unit Price"},
                                             {'G', "GL Account"},
                                             {'R', "Retainage Percent"},
                                             {'N', "Not Used"}}};

// The first n characters, never cut inside one.
std::string cut(std::string s, std::size_t n) {
  s.resize(rt::bytesOfChars(s, n));
  return s;
}

// The runtime's reading of numeric text: thousands separators, currency
// signs and blanks are dropped; what is left must be a number.
bool readNumber(std::string_view text, rt::Decimal& out) {
  std::string digits;
  bool negative = false;
  for (char c : text) {
    if (c == ',' || c == '$' || c == ' ' || c == '\t') continue;
    // A minus sign counts wherever it stands, so "12-" and "-12" both give -12; a second one
    // refuses the text.
    if (c == '-') {
      if (negative) return false;
      negative = true;
      continue;
    }
    // A plus sign is dropped before the first digit. Later it stays in digits and fails the digit
    // test, as in "1+2".
    if (c == '+' && digits.empty()) continue;
    digits += c;
  }
  // Blank text, or signs and separators alone such as "$", reads as zero and is no error.
  if (digits.empty()) {
    out = rt::Decimal();
    return true;
  }
  std::size_t dots = 0;
  for (char c : digits) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  if (dots > 1 || digits == ".") return false;
  if (digits.size() > 40) return false;
  rt::Decimal d;
  if (!rt::Decimal::parse(digits, d)) return false;
  out = negative ? -d : d;
  return true;
}

rt::Decimal rounded(const rt::Decimal& d, int scale) {
  if (d.scale() <= scale) return d.rescaled(scale);
  return rt::Decimal::fromRaw(rt::roundToScale(d.raw(), d.scale(), scale), scale);
}

// The value is rounded before it is compared, because rounding can add a digit. With precision 5
// and scale 2 the limit is 1000: 999.99 fits, while 999.999 becomes 1000.00 and does not.
bool fits(const rt::Decimal& d, int precision, int scale) {
  const rt::Decimal r = rounded(d, scale);
  rt::Decimal limit = 1;
  for (int i = 0; i < precision - scale; ++i) limit = limit * rt::Decimal(10);
  return r.abs() < limit;
}

}  // namespace

std::string PhaseContentsName(char letter) {
  for (const auto& c : kContents)
    if (c.letter == letter) return c.name;
  return "Not Used";
}

char PhaseContentsLetter(std::string_view name) {
  const std::string n = rt::CLIP(name);
  for (const auto& c : kContents)
    if (n == c.name) return c.letter;
  return 'N';
}

std::string EncodePhaseLayout(const std::vector<PhaseField>& fields) {
  std::vector<PhaseField> saved = fields;
  for (auto& f : saved)
    if (PhaseContentsName(f.letter) == "Not Used") f.letter = 'N';
  return EncodeLayout(saved);
}

// Widths of 10, 20 and 5 give the starts 1, 11 and 31.
std::vector<int> PhaseStartPositions(const std::vector<PhaseField>& fields) {
  std::vector<int> starts;
  int at = 1;
  for (const auto& f : fields) {
    starts.push_back(at);
    at += f.length;
  }
  return starts;
}

SplitLine SplitImportLine(std::string_view raw, char format, const std::vector<PhaseField>& fields) {
  SplitLine out;
  std::string line = rt::CLIP(raw);
  // Positions count characters, as the layout's widths do: where each
  // character starts in the line's bytes (and the end after the last).
  std::vector<std::size_t> starts;
  starts.reserve(line.size() + 1);
  // For "é,A" in UTF-8 the starts are 0, 2, 3 and the end 4, so the line has three characters
  // although it takes four bytes.
  for (std::size_t b = 0; b < line.size(); b += rt::charBytesAt(line, b)) starts.push_back(b);
  starts.push_back(line.size());
  const long len = static_cast<long>(starts.size()) - 1;
  long h = 1;  // 1-based, as the layout counts
  // The separators and quotes are ASCII: a character's first byte tells.
  auto at = [&](long pos) { return line[starts[static_cast<std::size_t>(pos - 1)]]; };
  auto chars = [&](long from, long count) {
    const std::size_t b = starts[static_cast<std::size_t>(from - 1)];
    const std::size_t e = starts[static_cast<std::size_t>(std::min(from - 1 + count, len))];
    return line.substr(b, e - b);
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    long e;
    long next;
    // A line that ends early still gives one value per layout entry, so later values keep their
    // places.
    if (len < h) {
      out.values.emplace_back();
      continue;
    }
    if (format == 'C') {
      if (at(h) != '"') {
        e = h;
        while (e <= len && at(e) != ',') ++e;
      } else {
        long q = h + 1;
        e = 0;
        for (;;) {
          while (q <= len && at(q) != '"') ++q;
          if (q > len) break;
          if (q + 1 >= len) {
            e = q + 1;
            break;
          }
          // A doubled quote stands for one quote inside the field. The second is overwritten with
          // a blank, not removed, because removing a byte would put every later entry of starts
          // out of step.
          if (at(q + 1) == '"') {
            line[starts[static_cast<std::size_t>(q)]] = ' ';
            q += 2;
            continue;
          }
          e = q + 1;
          break;
        }
        if (e == 0) {
          out.unclosedField = static_cast<int>(i + 1);
          return out;
        }
      }
      // Here e is the position just after the field, where the comma stands. In "ab",c with its
      // quotes, the closing quote is at 4, e is 5 and the next field starts at 6.
      next = e + 1;
    } else if (format == 'T') {
      e = h;
      while (e <= len && at(e) != '\t') ++e;
      next = e + 1;
    } else {
      e = h + fields[i].length;
      next = e;
    }
    std::string value = chars(h, e - h);
    // The value still carries its enclosing quotes here, for all three formats; a lone quote
    // becomes an empty value.
    if (!value.empty() && value.front() == '"') value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
    out.values.push_back(std::move(value));
    h = next;
  }
  return out;
}

bool ConvertPhaseFields(const std::vector<std::string>& values, const std::vector<PhaseField>& fields, PhaseRow& row,
                        std::string& error) {
  row = PhaseRow();
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    const std::string& v = values[i];
    const char letter = fields[i].letter;
    rt::Decimal n;
    auto number = [&](int precision, int scale) {
      if (!readNumber(v, n)) {
        error = "field " + std::to_string(i + 1) + " (" + PhaseContentsName(letter) + "): \"" + v +
                "\" is not a number";
        return false;
      }
      if (precision && !fits(n, precision, scale)) {
        error = "field " + std::to_string(i + 1) + " (" + PhaseContentsName(letter) + "): " + v + " is too large";
        return false;
      }
      n = scale ? rounded(n, scale) : n;
      return true;
    };
    switch (letter) {
      // Text that is too long is shortened without an error, unlike a number that does not fit,
      // which refuses the line.
      case 'P': row.phase = cut(v, 10); break;
      case 'D': row.description = cut(v, 60); break;
      case 'U': row.unitName = cut(v, 15); break;
      case 'G': row.glAccount = cut(rt::UPPER(v), 15); break;
      case 'A':
        if (!number(15, 2)) return false;
        row.amount = n;
        break;
      case 'Q':
        if (!number(15, 2)) return false;
        row.quantity = n;
        break;
      case 'R':
        if (!number(5, 2)) return false;
        row.retainage = n;
        break;
      case 'p':
        if (!number(15, 4)) return false;
        row.unitPrice = n;
        break;
      default: break;
    }
  }
  return true;
}

// Zero counts as not given, which also keeps the divisors from being zero. Amount 100 and quantity
// 8 give a unit price of 12.5000; price 2.50 and quantity 3 give an amount of 7.50; amount 100 and
// price 3 give a quantity of 33.33.
void DerivePhaseFigures(PhaseRow& r) {
  const bool q = !r.quantity.isZero(), a = !r.amount.isZero(), p = !r.unitPrice.isZero();
  if (q && a && !p)
    r.unitPrice = rt::Decimal::divide(r.amount, r.quantity, 4);
  else if (p && q && !a)
    r.amount = rounded(r.unitPrice * r.quantity, 2);
  else if (p && a && !q)
    r.quantity = rt::Decimal::divide(r.amount, r.unitPrice, 2);
}

// The results are views into the given text, which must outlive them. A final line break adds no
// extra line, so "a\nb\n" gives two lines, but an empty line in the middle is kept so that line
// numbers stay true.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    if (last) break;
    start = end + 1;
  }
  return lines;
}

PhaseFile ReadPhaseFile(std::string_view bytes, char format, bool header, const std::vector<PhaseField>& fields) {
  PhaseFile out;
  // Stored as text the windows show: a Windows-1252 file is converted.
  rt::ImportText decoded;
  if (!rt::decodeImportText(bytes, decoded)) {
    out.error = "Line " + std::to_string(decoded.badLine) +
                " holds bytes that are not text: this is not a text file (files are read as " +
                rt::kImportEncodings + ")";
    return out;
  }
  const std::string_view text = decoded.text;
  const auto lines = SplitTextLines(text);
  out.rows.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (header && i == 0) continue;
    if (rt::CLIP(lines[i]).empty()) continue;
    const std::string where = "Line " + std::to_string(i + 1) + ", ";
    const SplitLine s = SplitImportLine(lines[i], format, fields);
    if (s.unclosedField) {
      out.rows.clear();
      out.error = where + "field " + std::to_string(s.unclosedField) + " (" +
                  PhaseContentsName(fields[static_cast<std::size_t>(s.unclosedField - 1)].letter) +
                  "): the quoted field has no closing quote";
      return out;
    }
    PhaseRow row;
    std::string error;
    if (!ConvertPhaseFields(s.values, fields, row, error)) {
      out.rows.clear();
      out.error = where + error;
      return out;
    }
    out.rows.push_back(std::move(row));
  }
  // The limit is tested after the whole file is read, so the message can give the full count.
  if (out.rows.size() > kMostPhases) {
    out.error = "The file holds " + std::to_string(out.rows.size()) + " phases; a job's phases are numbered up to " +
                std::to_string(kMostPhases) + ", so no more can be imported";
    out.rows.clear();
  }
  return out;
}

}  // namespace tlyjc::budgets
