#pragma once
// The expression evaluator with bound names, for filters, ranges and sort
// expressions. A text is compiled once against a Binder that resolves names
// (`JCC:CostCode`, bound locals; case-insensitive) to getters; evaluating
// reads the current values. It never produces SQL, so nothing a user types can
// change what a query does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rt/Value.h"

namespace rt {

// Reads the current value of a bound name.
using Getter = std::function<Value()>;

class Binder {
 public:
  virtual ~Binder() = default;
  // Resolves `name` (as written, e.g. "JCC:CostCode"); false when unknown.
  virtual bool bind(std::string_view name, Getter& out) const = 0;
};

class Expression {
 public:
  virtual ~Expression() = default;
  // Compiles `text`; on failure returns null and puts a message in `error`
  // (callers report it as error 36).
  static std::unique_ptr<Expression> compile(std::string_view text, const Binder& binder, std::string& error);
  virtual Value evaluate() const = 0;
  bool test() const { return evaluate().truthy(); }
};

}  // namespace rt
