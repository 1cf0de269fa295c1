// Parsing of filter and range expressions into a tree (ExpressionNode.h);
// constant parts are folded once here so evaluation only reads bound values.
#include "rt/Expression.h"

#include "rt/ExpressionNode.h"
#include "rt/ExpressionTerms.h"
#include "rt/MapBinder.h"
#include "rt/Strings.h"

namespace rt {

namespace {

using expr::Fn;
using expr::Node;
using expr::Op;
using expr::Val;
using NodePtr = std::unique_ptr<Node>;

// Bounds the parser's own recursion. notExpr() and unary() share one counter, so each level of
// parentheses costs two: 99 nested pairs reach a depth of 200 and still parse, one more is
// refused.
constexpr int kMaxDepth = 200;

enum class Tok { kEnd, kNum, kText, kName, kLParen, kRParen, kComma, kOp };

// A default token is the end of the input. `pos` counts from 0; fail() adds 1 for the message.
struct Token {
  Tok t = Tok::kEnd;
  std::string text;  // operator, name (as written), literal contents
  std::size_t pos = 0;
};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The colon is accepted after the first character, so a prefixed name such as JCC:Budget is one
// token.
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == ':'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The scanner has no token type for AND, OR, XOR and NOT: they arrive as names and are recognised
// where the grammar looks for them.
bool keyword(const Token& t, const char* kw) { return t.t == Tok::kName && sameTextNoCase(t.text, kw); }

struct FnInfo {
  const char* name;
  Fn fn;
  int minArgs, maxArgs;  // maxArgs -1: any number
};

// A name missing here is refused by function(), which also checks the argument count against the
// two limits of the row.
constexpr FnInfo kFunctions[] = {
    {"UPPER", Fn::kUpper, 1, 1},       {"LOWER", Fn::kLower, 1, 1},
    {"SUB", Fn::kSub, 2, 3},           {"LEFT", Fn::kLeft, 1, 2},
    {"RIGHT", Fn::kRight, 1, 2},       {"CLIP", Fn::kClip, 1, 1},
    {"INSTRING", Fn::kInstring, 2, 4}, {"INLIST", Fn::kInlist, 2, -1},
    {"INT", Fn::kInt, 1, 1},           {"ABS", Fn::kAbs, 1, 1},
    {"ROUND", Fn::kRound, 2, 2},       {"VAL", Fn::kVal, 1, 1},
    {"NUMERIC", Fn::kNumeric, 1, 1},   {"LEN", Fn::kLen, 1, 1},
    {"CHR", Fn::kChr, 1, 1},           {"TODAY", Fn::kToday, 0, 0},
    {"INRANGE", Fn::kInrange, 3, 3},   {"CENTER", Fn::kCenter, 1, 2},
    {"ALL", Fn::kAll, 1, 2},           {"CLOCK", Fn::kClock, 0, 0},
    {"DATE", Fn::kDate, 3, 3},         {"DAY", Fn::kDay, 1, 1},
    {"MONTH", Fn::kMonth, 1, 1},       {"YEAR", Fn::kYear, 1, 1},
};

// Recursive descent with one current token in tok_. Precedence follows the call order, from
// orExpr() (loosest) down to unary() and primary(); each level returns with tok_ on the first
// token it did not use. The source and the binder are held by view and reference, so both must
// outlive the parser.
class Parser {
 public:
  Parser(std::string_view src, const Binder& binder) : src_(src), binder_(binder) {}

  NodePtr parse(std::string& error) {
    next();
    NodePtr n = orExpr();
    // A complete expression may be followed by nothing: "A = 1 B" parses up to 1 and is then
    // refused at B.
    if (ok() && tok_.t != Tok::kEnd) fail("Unexpected '" + tok_.text + "'", tok_.pos);
    if (!ok()) {
      error = error_;
      return nullptr;
    }
    return n;
  }

 private:
  bool ok() const { return error_.empty(); }

  NodePtr fail(const std::string& what, std::size_t pos) {
    // The first error is kept, since later ones are mostly its consequences. Returning null lets a
    // caller fail and return in one statement; error_ being non-empty is what ok() tests.
    if (error_.empty()) error_ = what + " at position " + std::to_string(pos + 1);
    return nullptr;
  }

  // --- tokens -------------------------------------------------------------
  void next() {
    // After an error the scanner yields end tokens and reads no further.
    if (!ok()) {
      tok_ = Token{};
      return;
    }
    while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t' || src_[pos_] == '\r' || src_[pos_] == '\n')) ++pos_;
    tok_ = Token{};
    tok_.pos = pos_;
    if (pos_ >= src_.size()) return;
    const char c = src_[pos_];
    if (isNameStart(c)) {
      const std::size_t b = pos_;
      while (pos_ < src_.size() && isNameChar(src_[pos_])) ++pos_;
      tok_.t = Tok::kName;
      tok_.text.assign(src_.substr(b, pos_ - b));
      // An array element: JCC:Budget[3]
      if (pos_ < src_.size() && src_[pos_] == '[') {
        // The bracket must follow the name directly. The subscript stays part of the name,
        // brackets included, and is left to the binder to resolve.
        const std::size_t close = src_.find(']', pos_);
        if (close == std::string_view::npos) {
          fail("Missing ']'", pos_);
          return;
        }
        for (std::size_t i = pos_ + 1; i < close; ++i) {
          if (!isDigit(src_[i]) && src_[i] != ' ' && src_[i] != ',') {
            fail("Invalid array index", i);
            return;
          }
        }
        tok_.text.append(src_.substr(pos_, close + 1 - pos_));
        pos_ = close + 1;
      }
      return;
    }
    // A point starts a number when a digit follows, as in .5. A sign is not part of the number;
    // unary() handles it.
    if (isDigit(c) || (c == '.' && pos_ + 1 < src_.size() && isDigit(src_[pos_ + 1]))) {
      const std::size_t b = pos_;
      while (pos_ < src_.size() && isDigit(src_[pos_])) ++pos_;
      if (pos_ < src_.size() && src_[pos_] == '.') {
        ++pos_;
        while (pos_ < src_.size() && isDigit(src_[pos_])) ++pos_;
      }
      // Without this test "1.2.3" would split into the numbers 1.2 and .3.
      if (pos_ < src_.size() && src_[pos_] == '.') {
        fail("Invalid number", b);
        return;
      }
      tok_.t = Tok::kNum;
      tok_.text.assign(src_.substr(b, pos_ - b));
      return;
    }
    if (c == '\'') {
      ++pos_;
      tok_.t = Tok::kText;
      for (;;) {
        if (pos_ >= src_.size()) {
          fail("Unterminated text", tok_.pos);
          return;
        }
        if (src_[pos_] == '\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
            tok_.text.push_back('\'');
            pos_ += 2;
            continue;
          }
          ++pos_;
          return;
        }
        tok_.text.push_back(src_[pos_++]);
      }
    }
    // From here pos_ is past `c`, and `d` is the character after it, or NUL at the end. Only two()
    // consumes `d`.
    ++pos_;
    const char d = pos_ < src_.size() ? src_[pos_] : '\0';
    // The alternative spellings are stored in one form, "=<" and "~>" both as "<=", so
    // comparison() has six operators to test.
    auto two = [&](const char* op) {
      ++pos_;
      tok_.t = Tok::kOp;
      tok_.text = op;
    };
    switch (c) {
      case '(': tok_.t = Tok::kLParen; tok_.text = "("; return;
      case ')': tok_.t = Tok::kRParen; tok_.text = ")"; return;
      case ',': tok_.t = Tok::kComma; tok_.text = ","; return;
      case '<':
        if (d == '>') return two("<>");
        if (d == '=') return two("<=");
        break;
      case '>':
        if (d == '=') return two(">=");
        break;
      case '=':
        if (d == '<') return two("<=");
        if (d == '>') return two(">=");
        break;
      case '~':
        if (d == '=') return two("<>");
        if (d == '<') return two(">=");
        if (d == '>') return two("<=");
        break;
      case '+': case '-': case '*': case '/': case '%': case '^': case '&':
        break;
      default:
        fail(std::string("Unexpected character '") + c + "'", pos_ - 1);
        return;
    }
    tok_.t = Tok::kOp;
    tok_.text.assign(1, c);
  }

  bool isOp(const char* op) const { return tok_.t == Tok::kOp && tok_.text == op; }

  // --- grammar ------------------------------------------------------------
  struct Depth {
    // The destructor lowers the counter on every return path, including the failing ones.
    explicit Depth(Parser& p) : p_(p) { ++p_.depth_; }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };

  // `l op r` with l on the left: a chain of the same operator level (or a
  // run of AND, or of OR) grows by one kid instead of one level. Evaluating
  // a chain left to right is what the nested form would do.
  static NodePtr append(NodePtr l, Op op, NodePtr r) {
    const bool logical = op == Op::kAnd || op == Op::kOr;
    // For "a - b + c" the first call makes a chain of kids a, b with operators [-], the second
    // adds c and +. A chain has one operator fewer than kids, and may mix levels: "(a + b) * c" is
    // the chain a, b, c with [+, *], correct because it runs left to right. An AND or OR node
    // needs no list, its own op joins all its kids.
    if (logical ? l->op == op : l->op == Op::kChain) {
      if (!logical) l->chain.push_back(op);
      l->kids.push_back(std::move(r));
      return l;
    }
    if (logical) return make(op, std::move(l), std::move(r));
    auto n = make(Op::kChain, std::move(l), std::move(r));
    n->chain.push_back(op);
    return n;
  }

  static NodePtr make(Op op, NodePtr a, NodePtr b = nullptr) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->kids.push_back(std::move(a));
    if (b) n->kids.push_back(std::move(b));
    return n;
  }

  // OR and XOR share one level and group to the left: "a OR b XOR c" is "(a OR b) XOR c". XOR is
  // not merged into a run, so each one adds a level to the tree.
  NodePtr orExpr() {
    NodePtr l = andExpr();
    while (ok()) {
      Op op;
      if (keyword(tok_, "OR")) op = Op::kOr;
      else if (keyword(tok_, "XOR")) op = Op::kXor;
      else break;
      next();
      NodePtr r = andExpr();
      if (!ok()) return nullptr;
      l = op == Op::kOr ? append(std::move(l), op, std::move(r)) : make(op, std::move(l), std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr andExpr() {
    NodePtr l = notExpr();
    while (ok() && keyword(tok_, "AND")) {
      next();
      NodePtr r = notExpr();
      if (!ok()) return nullptr;
      l = append(std::move(l), Op::kAnd, std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  // NOT applies to a whole comparison: "NOT JCC:X = 1" is "NOT (JCC:X = 1)".
  NodePtr notExpr() {
    Depth guard(*this);
    // Tested before going deeper, so a long run of NOT or of parentheses ends in an error instead
    // of exhausting the stack.
    if (depth_ > kMaxDepth) return fail("Expression nested too deeply", tok_.pos);
    if (keyword(tok_, "NOT") || isOp("~")) {
      next();
      NodePtr k = notExpr();
      if (!ok()) return nullptr;
      return make(Op::kNot, std::move(k));
    }
    return cmpExpr();
  }

  // On true the operator has been consumed and `op` set; on false the current token is as it was.
  bool comparison(Op& op) {
    if (tok_.t == Tok::kOp) {
      const std::string& t = tok_.text;
      if (t == "=") op = Op::kEq;
      else if (t == "<>") op = Op::kNe;
      else if (t == "<") op = Op::kLt;
      else if (t == "<=") op = Op::kLe;
      else if (t == ">") op = Op::kGt;
      else if (t == ">=") op = Op::kGe;
      else return false;
      next();
      return true;
    }
    if (keyword(tok_, "NOT")) {
      // NOT= / NOT< / NOT>
      const std::size_t save = pos_;
      // Deciding on NOT takes one token more than the parser holds, so position and token are
      // saved. When no =, < or > follows, NOT is put back, and "A NOT B" is then reported as an
      // unexpected NOT.
      const Token saved = tok_;
      next();
      if (tok_.t == Tok::kOp && (tok_.text == "=" || tok_.text == "<" || tok_.text == ">")) {
        op = tok_.text == "=" ? Op::kNe : (tok_.text == "<" ? Op::kGe : Op::kLe);
        next();
        return true;
      }
      pos_ = save;
      tok_ = saved;
    }
    return false;
  }

  NodePtr cmpExpr() {
    NodePtr l = catExpr();
    Op op;
    // Comparisons group to the left: "a = b = c" compares the result of "a = b" with c.
    while (ok() && comparison(op)) {
      NodePtr r = catExpr();
      if (!ok()) return nullptr;
      l = make(op, std::move(l), std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr catExpr() {
    NodePtr l = addExpr();
    // & binds looser than + and -: "a & b + c" joins a with the sum.
    while (ok() && isOp("&")) {
      next();
      NodePtr r = addExpr();
      if (!ok()) return nullptr;
      l = append(std::move(l), Op::kCat, std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr addExpr() {
    NodePtr l = mulExpr();
    while (ok() && (isOp("+") || isOp("-"))) {
      const Op op = tok_.text == "+" ? Op::kAdd : Op::kSub;
      next();
      NodePtr r = mulExpr();
      if (!ok()) return nullptr;
      l = append(std::move(l), op, std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr mulExpr() {
    NodePtr l = powExpr();
    while (ok() && (isOp("*") || isOp("/") || isOp("%"))) {
      const Op op = tok_.text == "*" ? Op::kMul : (tok_.text == "/" ? Op::kDiv : Op::kMod);
      next();
      NodePtr r = powExpr();
      if (!ok()) return nullptr;
      l = append(std::move(l), op, std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr powExpr() {
    NodePtr l = unary();
    // Both operands come from unary(), so a sign binds tighter than the power: "-2 ^ 2" is (-2) ^
    // 2. Repeated powers run left to right, "2 ^ 3 ^ 2" being 8 ^ 2 = 64.
    while (ok() && isOp("^")) {
      next();
      NodePtr r = unary();
      if (!ok()) return nullptr;
      l = append(std::move(l), Op::kPow, std::move(r));
    }
    return ok() ? std::move(l) : nullptr;
  }

  NodePtr unary() {
    Depth guard(*this);
    if (depth_ > kMaxDepth) return fail("Expression nested too deeply", tok_.pos);
    if (isOp("-") || isOp("+")) {
      const bool neg = tok_.text == "-";
      next();
      NodePtr k = unary();
      if (!ok()) return nullptr;
      // A plus sign leaves no node in the tree.
      return neg ? make(Op::kNeg, std::move(k)) : std::move(k);
    }
    // Reached when NOT stands after an operator, where it takes a single operand: "A = NOT B + 1"
    // reads as "A = ((NOT B) + 1)". A NOT that opens a comparison is taken by notExpr().
    if (keyword(tok_, "NOT") || isOp("~")) {
      next();
      NodePtr k = unary();
      if (!ok()) return nullptr;
      return make(Op::kNot, std::move(k));
    }
    return primary();
  }

  NodePtr constant(Val v) {
    auto n = std::make_unique<Node>();
    n->op = Op::kConst;
    n->value = v;
    return n;
  }

  NodePtr primary() {
    // A copy, because next() overwrites tok_ while the text and position are still needed.
    const Token t = tok_;
    switch (t.t) {
      case Tok::kNum: {
        next();
        Decimal d;
        if (!Decimal::parse(t.text, d)) return fail("Number too long", t.pos);
        Val v;
        // A literal with a point stays decimal even at scale 0, and so does a whole number beyond
        // 64 bits. Only the upper bound is tested, as a literal carries no sign.
        if (d.scale() == 0 && t.text.find('.') == std::string::npos && d.raw() <= INT64_MAX) {
          v.k = Val::kInt;
          v.i = static_cast<std::int64_t>(d.raw());
        } else {
          v.k = Val::kDec;
          v.d = d;
        }
        return constant(v);
      }
      case Tok::kText: {
        next();
        auto n = std::make_unique<Node>();
        n->op = Op::kConst;
        n->text = t.text;
        n->value.k = Val::kText;
        // The value views the node's own text, so the text must be set first. Nodes stay where
        // they were allocated, which keeps the view valid as the tree is built.
        n->value.s = n->text;
        return n;
      }
      case Tok::kLParen: {
        next();
        // Parentheses leave no node of their own; the inner tree is returned as it is and append()
        // may extend it.
        NodePtr n = orExpr();
        if (!ok()) return nullptr;
        if (tok_.t != Tok::kRParen) return fail("Missing ')'", tok_.pos);
        next();
        return n;
      }
      case Tok::kName: {
        if (keyword(t, "AND") || keyword(t, "OR") || keyword(t, "XOR") || keyword(t, "NOT")) {
          return fail("Unexpected '" + t.text + "'", t.pos);
        }
        next();
        // The token after the name decides between a call and a bound name; blanks before the
        // parenthesis do not matter.
        if (tok_.t == Tok::kLParen) return function(t);
        return name(t);
      }
      case Tok::kEnd: return fail("Unexpected end of expression", t.pos);
      default: return fail("Unexpected '" + t.text + "'", t.pos);
    }
  }

  NodePtr function(const Token& t) {
    const FnInfo* info = nullptr;
    for (const FnInfo& f : kFunctions) {
      if (keyword(t, f.name)) info = &f;
    }
    if (!info) return fail("Unknown function " + t.text, t.pos);
    next();  // (
    auto n = std::make_unique<Node>();
    n->op = Op::kCall;
    n->fn = info->fn;
    // An empty list gives no kids, as TODAY() needs. After a comma an argument must follow,
    // because orExpr() fails on a closing parenthesis.
    if (tok_.t != Tok::kRParen) {
      for (;;) {
        NodePtr a = orExpr();
        if (!ok()) return nullptr;
        n->kids.push_back(std::move(a));
        if (tok_.t == Tok::kComma) {
          next();
          continue;
        }
        break;
      }
    }
    if (tok_.t != Tok::kRParen) return fail("Missing ')'", tok_.pos);
    next();
    const int argc = static_cast<int>(n->kids.size());
    // Checked after the arguments are parsed, so an error inside one of them is reported first.
    if (argc < info->minArgs || (info->maxArgs >= 0 && argc > info->maxArgs)) {
      return fail("Wrong number of arguments to " + std::string(info->name), t.pos);
    }
    return n;
  }

  NodePtr name(const Token& t) {
    std::string bound;
    for (char c : t.text) {
      // Blanks can occur only within a subscript here: "X[1, 2]" is looked up as "X[1,2]".
      if (c != ' ') bound.push_back(c);
    }
    auto n = std::make_unique<Node>();
    // A direct reference is preferred to a getter; textTerms() recognises only names bound this
    // way. A binder that accepts the name but supplies an empty getter counts as not knowing it.
    if (binder_.bindRef(bound, n->ref)) {
      n->op = Op::kRef;
      n->name = std::move(bound);
      return n;
    }
    if (binder_.bind(bound, n->get) && n->get) {
      n->op = Op::kGet;
      n->name = std::move(bound);
      return n;
    }
    return fail("Unknown name " + t.text, t.pos);
  }

  std::string_view src_;
  const Binder& binder_;
  std::size_t pos_ = 0;
  Token tok_;
  std::string error_;
  int depth_ = 0;
};

// The depth of the tree, counted without recursion.
int treeDepth(const Node& root) {
  int deepest = 0;
  // The list of pending nodes takes the place of the call stack, so measuring a tree of any depth
  // cannot overflow it. The root counts as 1.
  std::vector<std::pair<const Node*, int>> todo{{&root, 1}};
  while (!todo.empty()) {
    const auto [n, d] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, d);
    for (const auto& k : n->kids) todo.emplace_back(k.get(), d + 1);
  }
  return deepest;
}

// Folds every subtree that reads no bound value into a constant.
bool fold(Node& n) {
  bool constant = true;
  // fold() stands left of && so that every kid is folded, even after one that is not constant. In
  // "X + 2 * 3" the product is a node of its own and becomes 6; in "2 * 3 + X" all three operands
  // belong to one chain, which stays.
  for (auto& k : n.kids) constant = fold(*k) && constant;
  if (n.op == Op::kConst) return true;
  if (n.op == Op::kRef || n.op == Op::kGet) return false;
  // These take no arguments and would pass as constant, but their value must be read at each
  // evaluation.
  if (n.op == Op::kCall && (n.fn == Fn::kToday || n.fn == Fn::kClock)) return false;
  if (!constant) return false;
  expr::ScratchMark mark;
  Val v;
  expr::eval(n, v);
  // The result may view a kid's text, so it is copied before the kids are destroyed; value.s is
  // then pointed at the copy.
  if (v.k == Val::kText) n.text.assign(v.s);
  n.kids.clear();
  n.op = Op::kConst;
  n.value = v;
  if (v.k == Val::kText) n.value.s = n.text;
  return true;
}

class Compiled final : public Expression {
 public:
  explicit Compiled(NodePtr root) : root_(std::move(root)) {}

  Value evaluate() const override {
    // Declared first and so destroyed last: the result is converted to a Value while the mark is
    // still in place.
    expr::ScratchMark mark;
    Val v;
    expr::eval(*root_, v);
    return expr::toValue(v);
  }

  bool test() const override {
    expr::ScratchMark mark;
    Val v;
    expr::eval(*root_, v);
    return expr::truthy(v);
  }

  // Collects comparisons that must all hold for the expression to be true, so it descends through
  // AND alone and ignores what lies under OR or NOT. The stack takes the last kid first: "A = 'x'
  // AND B = 'y'" lists B before A.
  std::vector<TextTerm> textTerms() const {
    std::vector<TextTerm> out;
    std::vector<const Node*> todo{root_.get()};
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      if (n->op == Op::kAnd) {
        for (const auto& k : n->kids) todo.push_back(k.get());
        continue;
      }
      if (n->kids.size() != 2) continue;
      // `flipped` serves a constant on the left: "'M' < A" is reported as A > 'M'.
      TextTerm::Cmp cmp, flipped;
      switch (n->op) {
        case Op::kEq: cmp = flipped = TextTerm::kEq; break;
        case Op::kLt: cmp = TextTerm::kLt, flipped = TextTerm::kGt; break;
        case Op::kLe: cmp = TextTerm::kLe, flipped = TextTerm::kGe; break;
        case Op::kGt: cmp = TextTerm::kGt, flipped = TextTerm::kLt; break;
        case Op::kGe: cmp = TextTerm::kGe, flipped = TextTerm::kLe; break;
        default: continue;
      }
      // A text against a text compares as texts whatever they hold.
      auto boundText = [](const Node& k) {
        return k.op == Op::kRef && (k.ref.kind == BoundRef::kText || k.ref.kind == BoundRef::kStdString);
      };
      // The tree is already folded, so 'a' & 'b' counts as one constant text here.
      auto constText = [](const Node& k) { return k.op == Op::kConst && k.value.k == Val::kText; };
      const Node& l = *n->kids[0];
      const Node& r = *n->kids[1];
      if (boundText(l) && constText(r)) out.push_back({l.name, cmp, std::string(r.value.s)});
      else if (constText(l) && boundText(r)) out.push_back({r.name, flipped, std::string(l.value.s)});
    }
    return out;
  }

 private:
  NodePtr root_;
};

}  // namespace

std::unique_ptr<Expression> Expression::compile(std::string_view text, const Binder& binder, std::string& error) {
  error.clear();
  Parser p(text, binder);
  NodePtr root = p.parse(error);
  if (!root) {
    if (error.empty()) error = "Invalid expression";
    return nullptr;
  }
  // Evaluating and folding recurse by depth: a tree deeper than the stack
  // allows is refused here rather than overflowing it later.
  if (treeDepth(*root) > expr::kMaxTreeDepth) {
    error = "Expression nested too deeply";
    return nullptr;
  }
  fold(*root);
  return std::make_unique<Compiled>(std::move(root));
}

std::vector<TextTerm> textTerms(const Expression& e) {
  // An expression of another class gives an empty list, which therefore does not prove that it has
  // no text conditions.
  const auto* c = dynamic_cast<const Compiled*>(&e);
  return c ? c->textTerms() : std::vector<TextTerm>{};
}

}  // namespace rt
