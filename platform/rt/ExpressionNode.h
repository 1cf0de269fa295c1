#pragma once
// Private to the expression evaluator: the parsed tree and the value the
// evaluation passes around (texts as views, numbers unboxed).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"
#include "rt/Expression.h"
#include "rt/Value.h"

namespace rt::expr {

struct Val {
  enum Kind : unsigned char { kInt, kDec, kReal, kText };
  Kind k = kInt;
  std::int64_t i = 0;
  double r = 0;
  Decimal d;
  std::string_view s;
};

enum class Op : unsigned char {
  kConst, kRef, kGet,
  kNeg, kNot,
  kAdd, kSub, kMul, kDiv, kMod, kPow, kCat,
  kEq, kNe, kLt, kLe, kGt, kGe,
  kAnd, kOr, kXor,
  kCall,
  kChain,  // kids[0] op[0] kids[1] op[1] kids[2] …, left to right
};

enum class Fn : unsigned char {
  kUpper, kLower, kSub, kLeft, kRight, kClip, kInstring, kInlist, kInt, kAbs,
  kRound, kVal, kNumeric, kLen, kChr, kToday, kInrange,
  kCenter, kAll, kClock, kDate, kDay, kMonth, kYear,
};

// Chains of one operator level (a + b - c …, a AND b AND c …) are one node
// with many kids, so a long filter costs no stack; what nests deeper than
// kMaxTreeDepth is refused when compiled.
struct Node {
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();  // without recursion, however deep the tree
  Op op = Op::kConst;
  Fn fn = Fn::kUpper;
  std::vector<std::unique_ptr<Node>> kids;
  std::vector<Op> chain;  // kChain: the operator before each kid after the first
  BoundRef ref;
  Getter get;
  Val value;         // kConst
  std::string text;  // storage behind a constant text
  std::string name;  // kRef, kGet: the name bound
};

constexpr int kMaxTreeDepth = 1000;

// Evaluates `n` into `out`. Texts produced on the way live in the calling
// thread's scratch space until the ScratchMark around the evaluation ends.
void eval(const Node& n, Val& out);
bool truthy(const Val& v);
Value toValue(const Val& v);

class ScratchMark {
 public:
  ScratchMark();
  ~ScratchMark();
  ScratchMark(const ScratchMark&) = delete;
  ScratchMark& operator=(const ScratchMark&) = delete;

 private:
  std::size_t top_;
};

}  // namespace rt::expr
