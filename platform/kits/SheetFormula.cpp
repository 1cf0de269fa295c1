/*
 * Keeps the cells of a sheet by zero-based row and column and works out spreadsheet formulas when
 * a cell's value is asked for. value() hands the formula's text to a parser that descends from
 * comparison through sums, products and signs to a single operand. Reading a formula cell on the
 * way calls value() again, so formulas resolve one another recursively. The outcome, good or bad,
 * stays in the cell. Setting a cell resets that cell alone, so the sheet is filled first and read
 * afterwards.
 */
#include "kits/SheetFormula.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rt/Decimal.h"

namespace kits {

void FormulaSheet::setNumber(int row, int col, double value) {
  Cell& c = cells_[{row, col}];
  // Starting from a fresh Cell drops a former formula's text and the outcome kept for it.
  c = Cell{};
  c.kind = Cell::Kind::Number;
  c.number = value;
}

void FormulaSheet::setText(int row, int col, std::string text) {
  Cell& c = cells_[{row, col}];
  // The kind is not set here but comes from a fresh Cell, so changing that default would change
  // what setText stores.
  c = Cell{};
  c.text = std::move(text);
}

// Only stores the text. A formula that cannot be read shows up later, as a cell without a value.
void FormulaSheet::setFormula(int row, int col, std::string formula) {
  Cell& c = cells_[{row, col}];
  c = Cell{};
  c.kind = Cell::Kind::Formula;
  c.text = std::move(formula);
}

// Looks up without adding, so reading a formula never creates the empty cells it mentions. Null
// means the cell was never set.
const FormulaSheet::Cell* FormulaSheet::find(int row, int col) const {
  const auto it = cells_.find({row, col});
  return it == cells_.end() ? nullptr : &it->second;
}

// One formula read left to right and worked out as it is read. A part that
// is not taken (the other branch of an IF) is read without being worked out,
// so it neither looks at cells nor fails on a division by zero.
class FormulaParser {
 public:
  // The text is only viewed, not copied: the cell holding it must stay unchanged until run()
  // returns.
  FormulaParser(FormulaSheet& sheet, std::string_view text) : sheet_(sheet), s_(text) {}

  std::optional<double> run() {
    if (s_.empty() || s_[0] != '=') return std::nullopt;
    p_ = 1;
    const Val v = comparison(true);
    skipBlanks();
    // Anything left unread spoils the whole formula: in =1<2<3 one comparison is taken and the
    // second "<" remains, so there is no value.
    if (!ok_ || p_ != s_.size() || v.kind != Val::Kind::Number) return std::nullopt;
    return v.number;
  }

 private:
  struct Val {
    enum class Kind { Number, Text, Range } kind = Kind::Number;
    double number = 0;
    std::string text;
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  };

  // Failure is sticky, as nothing sets ok_ back to true. The zero it returns lets callers read on
  // without checking each step; run() then discards the result.
  Val fail() {
    ok_ = false;
    return {};
  }
  void skipBlanks() {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
  }
  bool take(char c) {
    skipBlanks();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool takeText(std::string_view t) {
    skipBlanks();
    if (s_.substr(p_, t.size()) != t) return false;
    p_ += t.size();
    return true;
  }

  // A cell's number for arithmetic: empty counts 0, a text cannot be used.
  double cellNumber(int row, int col, bool& good) {
    // Looked up before value() is asked, because value() has no answer for an unset cell while
    // arithmetic needs 0 there.
    const FormulaSheet::Cell* c = sheet_.find(row, col);
    if (!c) return 0;
    if (c->kind == FormulaSheet::Cell::Kind::Text) {
      if (c->text.empty()) return 0;
      good = false;
      return 0;
    }
    const std::optional<double> v = sheet_.value(row, col);
    if (!v) good = false;
    return v.value_or(0);
  }
  // A number as arithmetic takes it: a range of one cell is that cell.
  double number(const Val& v, bool eval) {
    // In a part that is not taken, no operand is looked at and 0 merely fills the place.
    if (!eval) return 0;
    if (v.kind == Val::Kind::Number) return v.number;
    if (v.kind == Val::Kind::Range && v.row1 == v.row2 && v.col1 == v.col2) {
      bool good = true;
      const double d = cellNumber(v.row1, v.col1, good);
      if (!good) fail();
      return d;
    }
    fail();
    return 0;
  }
  static Val num(double d) {
    Val v;
    v.number = d;
    return v;
  }

  Val comparison(bool eval) {
    Val a = additive(eval);
    // The two-character operators come first: with "<" tried earlier, "<=" would be taken as "<"
    // and leave the "=" to spoil the next operand.
    for (const char* op : {"<=", ">=", "<>", "=", "<", ">"}) {
      if (!takeText(op)) continue;
      const Val b = additive(eval);
      if (!eval || !ok_) return num(0);
      const std::string o = op;
      // Texts compare only with texts, only for equality, and case counts: "a"="a" gives 1 and
      // "a"="A" gives 0. A text against a number or a cell fails.
      if (a.kind == Val::Kind::Text || b.kind == Val::Kind::Text) {
        if (a.kind != b.kind || (o != "=" && o != "<>")) return fail();
        return num((a.text == b.text) == (o == "="));
      }
      const double x = number(a, eval), y = number(b, eval);
      const bool r = o == "=" ? x == y : o == "<>" ? x != y : o == "<" ? x < y : o == ">" ? x > y
                     : o == "<=" ? x <= y : x >= y;
      return num(r ? 1 : 0);
    }
    // Without an operator the operand goes up untouched, which is how a range or a text reaches
    // SUM and SUMIF as such.
    return a;
  }

  Val additive(bool eval) {
    Val a = term(eval);
    for (;;) {
      // Folding into the left operand keeps the order of equals: 10-4-3 becomes 6-3, which is 3.
      const bool plus = take('+');
      if (!plus && !take('-')) return a;
      const Val b = term(eval);
      if (eval && ok_) a = num(plus ? number(a, eval) + number(b, eval) : number(a, eval) - number(b, eval));
    }
  }

  Val term(bool eval) {
    Val a = unary(eval);
    for (;;) {
      const bool times = take('*');
      if (!times && !take('/')) return a;
      const Val b = unary(eval);
      // Reading goes on after a failure or in a part not taken, so that the position still moves
      // past the operands.
      if (!eval || !ok_) continue;
      const double x = number(a, eval), y = number(b, eval);
      if (!times && y == 0) return fail();
      a = num(times ? x * y : x / y);
    }
  }

  // Signs bind tighter than products and may repeat: -2*3 is (-2)*3, and --5 is 5.
  Val unary(bool eval) {
    if (take('-')) {
      const Val v = unary(eval);
      return num(-number(v, eval));
    }
    if (take('+')) return unary(eval);
    return primary(eval);
  }

  // A column's letters and a row's digits ("$C$12"): false when none.
  bool cellRef(int& row, int& col) {
    std::size_t q = p_;
    if (q < s_.size() && s_[q] == '$') ++q;
    int c = 0, letters = 0;
    while (q < s_.size() && std::isalpha(static_cast<unsigned char>(s_[q]))) {
      // Letters count in base 26 without a zero: AB is 1*26+2 = 28, stored as column 27.
      c = c * 26 + (std::toupper(static_cast<unsigned char>(s_[q])) - 'A' + 1);
      ++q;
      ++letters;
    }
    if (letters == 0 || letters > 3) return false;
    if (q < s_.size() && s_[q] == '$') ++q;
    int r = 0, digits = 0;
    while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q]))) {
      r = r * 10 + (s_[q] - '0');
      ++q;
      // Refusing an eighth digit keeps the row number well within an int.
      if (++digits > 7) return false;
    }
    if (digits == 0 || r == 0) return false;
    row = r - 1;
    col = c - 1;
    // The position moves only on success, so a refused name such as SUM can be read again as a
    // function.
    p_ = q;
    return true;
  }

  Val primary(bool eval) {
    skipBlanks();
    if (p_ >= s_.size()) return fail();
    const char c = s_[p_];
    if (c == '(') {
      ++p_;
      const Val v = comparison(eval);
      if (!take(')')) return fail();
      return v;
    }
    if (c == '"') {
      Val v;
      v.kind = Val::Kind::Text;
      for (++p_;; ++p_) {
        if (p_ >= s_.size()) return fail();
        if (s_[p_] == '"') {
          // A doubled quote stands for one quote inside the text: "a""b" reads as a"b. A text that
          // is never closed fails.
          if (p_ + 1 < s_.size() && s_[p_ + 1] == '"') {
            v.text += '"';
            ++p_;
            continue;
          }
          ++p_;
          return v;
        }
        v.text += s_[p_];
      }
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      std::size_t q = p_;
      while (q < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[q])) || s_[q] == '.')) ++q;
      const std::string digits(s_.substr(p_, q - p_));
      p_ = q;
      char* end = nullptr;
      const double d = std::strtod(digits.c_str(), &end);
      // The scan takes any run of digits and points, so 1.2.3 gets this far and fails here, where
      // the conversion stops at the second point.
      if (!end || *end != '\0') return fail();
      return num(d);
    }
    int row = 0, col = 0;
    const std::size_t at = p_;
    // Cells are tried before functions since both start with letters; "IF(" has no digits after
    // its letters and so falls through.
    if (cellRef(row, col)) {
      Val v;
      v.kind = Val::Kind::Range;
      v.row1 = v.row2 = row;
      v.col1 = v.col2 = col;
      if (take(':')) {
        skipBlanks();
        if (!cellRef(v.row2, v.col2)) return fail();
        // Rows and columns are ordered separately, so any two opposite corners work: A3:B1 becomes
        // rows 0 to 2 and columns 0 to 1. The loops over ranges rely on this order.
        if (v.row2 < v.row1) std::swap(v.row1, v.row2);
        if (v.col2 < v.col1) std::swap(v.col1, v.col2);
      }
      return v;
    }
    p_ = at;
    std::string name;
    while (p_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[p_])))
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_++])));
    if (name.empty() || !take('(')) return fail();
    return function(name, eval);
  }

  // The arguments of a call.
  std::vector<Val> arguments(bool eval) {
    std::vector<Val> args;
    if (take(')')) return args;
    for (;;) {
      // Arguments keep their kind; each function decides whether it accepts a range, a text or a
      // number.
      args.push_back(comparison(eval));
      if (take(')')) return args;
      if (!take(',')) {
        fail();
        return args;
      }
    }
  }

  // Sums the numbers of a range (or adds a number), as SUM does.
  void addTo(double& sum, const Val& v) {
    if (v.kind == Val::Kind::Number) {
      sum += v.number;
      return;
    }
    if (v.kind != Val::Kind::Range) {
      fail();
      return;
    }
    for (int r = v.row1; r <= v.row2; ++r)
      for (int c = v.col1; c <= v.col2; ++c) {
        const FormulaSheet::Cell* cell = sheet_.find(r, c);
        // Unset and text cells are skipped here, whereas adding a filled text cell with "+" fails.
        if (!cell || cell->kind == FormulaSheet::Cell::Kind::Text) continue;
        const std::optional<double> d = sheet_.value(r, c);
        // A formula cell without a value spoils the sum instead of being left out.
        if (!d) {
          fail();
          return;
        }
        sum += *d;
      }
  }

  // Splits a criterion into its leading operator and a number: ">=10" gives ">=" and 10, and a
  // bare "10" means equal. The rest must be a number to its last character, or good turns false
  // and SUMIF fails.
  static bool meets(double x, const std::string& criterion, bool& good) {
    std::string op;
    std::size_t i = 0;
    while (i < criterion.size() && (criterion[i] == '<' || criterion[i] == '>' || criterion[i] == '=')) op += criterion[i++];
    char* end = nullptr;
    const std::string rest = criterion.substr(i);
    const double y = std::strtod(rest.c_str(), &end);
    if (rest.empty() || !end || *end != '\0') {
      good = false;
      return false;
    }
    if (op.empty() || op == "=") return x == y;
    if (op == "<>") return x != y;
    if (op == "<") return x < y;
    if (op == ">") return x > y;
    if (op == "<=") return x <= y;
    if (op == ">=") return x >= y;
    good = false;
    return false;
  }

  Val function(const std::string& name, bool eval) {
    if (name == "IF") {
      // The condition first, then only the branch it takes is worked out.
      const Val cond = comparison(eval);
      // For =IF(A1=0,0,10/A1) with A1 at 0 this is true, so 10/A1 is only read through and never
      // divides.
      const bool yes = eval && ok_ && number(cond, eval) != 0;
      if (!take(',')) return fail();
      const Val then = comparison(eval && yes);
      // The third argument may be left out; a false condition then gives 0.
      Val otherwise = num(0);
      if (take(',')) otherwise = comparison(eval && !yes);
      if (!take(')')) return fail();
      if (!eval || !ok_) return num(0);
      // A one-cell range becomes its number here, so =IF(A1>0,B1,0) ends in a number, as run()
      // requires. A text passes through as it is.
      return yes ? (then.kind == Val::Kind::Range ? num(number(then, eval)) : then)
                 : (otherwise.kind == Val::Kind::Range ? num(number(otherwise, eval)) : otherwise);
    }
    const std::vector<Val> args = arguments(eval);
    // Names are checked only when worked out, so an unknown function in a branch not taken does no
    // harm, though its brackets and commas must still be right.
    if (!ok_ || !eval) return num(0);
    if (name == "SUM") {
      double sum = 0;
      for (const Val& a : args) addTo(sum, a);
      return num(sum);
    }
    if (name == "SUMIF") {
      if (args.size() != 2 || args[0].kind != Val::Kind::Range) return fail();
      const std::string criterion =
          args[1].kind == Val::Kind::Text ? args[1].text : std::to_string(number(args[1], eval));
      double sum = 0;
      bool good = true;
      const Val& r = args[0];
      for (int row = r.row1; row <= r.row2 && good; ++row)
        for (int col = r.col1; col <= r.col2 && good; ++col) {
          const FormulaSheet::Cell* cell = sheet_.find(row, col);
          if (!cell || cell->kind == FormulaSheet::Cell::Kind::Text) continue;
          const std::optional<double> d = sheet_.value(row, col);
          if (!d) return fail();
          if (meets(*d, criterion, good)) sum += *d;
        }
      if (!good) return fail();
      return num(sum);
    }
    if (name == "ROUND") {
      if (args.size() != 2) return fail();
      const double x = number(args[0], eval), places = number(args[1], eval);
      // Places must be a whole number from 0 to 15; a fraction or a negative count fails.
      if (!ok_ || places < 0 || places > 15 || places != std::floor(places)) return fail();
      // Rounded as the digits a spreadsheet shows (15 significant), halves
      // away from zero: 92.25 to one place is 92.3, whatever its binary form.
      char digits[40];
      // For example, 1.005 is held slightly below that value, yet prints as 1.005 and so rounds to
      // 1.01 at two places.
      std::snprintf(digits, sizeof digits, "%.15g", x);
      rt::Decimal d;
      if (!rt::Decimal::parse(digits, d)) return fail();
      return num(d.rescaled(static_cast<int>(places)).toDouble());
    }
    return fail();
  }

  FormulaSheet& sheet_;
  std::string_view s_;
  std::size_t p_ = 0;
  bool ok_ = true;
};

std::optional<double> FormulaSheet::value(int row, int col) {
  const auto it = cells_.find({row, col});
  if (it == cells_.end()) return std::nullopt;
  Cell& c = it->second;
  switch (c.kind) {
    case Cell::Kind::Number: return c.number;
    case Cell::Kind::Text: return std::nullopt;
    case Cell::Kind::Formula: break;
  }
  switch (c.state) {
    // A kept outcome is returned without parsing again, so a cell used by many formulas is worked
    // out once.
    case Cell::State::Done: return c.number;
    case Cell::State::Failed:
    case Cell::State::Working: return std::nullopt;  // on itself: no value
    case Cell::State::Unknown: break;
  }
  // Marked before parsing so that a circle ends: with A1 as =B1+1 and B1 as =A1+1, asking for A1
  // reaches A1 again, finds it Working, and both end as Failed.
  c.state = Cell::State::Working;
  const std::optional<double> v = FormulaParser(*this, c.text).run();
  // The map's nodes stay where they are while others are added.
  Cell& done = cells_.at({row, col});
  // A result that overflowed to infinity counts as failed, so callers get finite numbers from
  // formulas.
  done.state = v && std::isfinite(*v) ? Cell::State::Done : Cell::State::Failed;
  if (done.state == Cell::State::Done) done.number = *v;
  return done.state == Cell::State::Done ? std::optional<double>(done.number) : std::nullopt;
}

}  // namespace kits
