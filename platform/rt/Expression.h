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

// Direct view of a variable's storage, read at every evaluation: the fast way
// to bind record fields and locals (no call, no copy).
struct BoundRef {
  enum Kind : unsigned char {
    kNone,
    kText,      // an FString<N>: its storage of `size` bytes (rt::storedText)
    kStdString, // a std::string
    kU8, kI16, kU16, kI32, kU32, kI64,
    kReal,      // double
    kDec64,     // int64 raw of a decimal at `scale` (Dec<P<=18,S>)
    kDec128,    // int128 raw of a decimal at `scale` (Dec<P>18,S>)
  };
  Kind kind = kNone;
  const void* ptr = nullptr;
  int size = 0;
  int scale = 0;
};

class Binder {
 public:
  virtual ~Binder() = default;
  // Resolves `name` (as written, e.g. "JCC:CostCode" or "JCC:Budget[3]");
  // false when unknown.
  virtual bool bind(std::string_view name, Getter& out) const = 0;
  // Optional fast path, tried before bind(): the storage behind `name`.
  virtual bool bindRef(std::string_view name, BoundRef& out) const { return false; }
};

class Expression {
 public:
  virtual ~Expression() = default;
  // Compiles `text`; on failure returns null and puts a message in `error`
  // (callers report it as error 36).
  static std::unique_ptr<Expression> compile(std::string_view text, const Binder& binder, std::string& error);
  // Safe to call from several threads at once when the bound storage is
  // the calling thread's (thread_local buffers) or not written meanwhile.
  virtual Value evaluate() const = 0;
  virtual bool test() const { return evaluate().truthy(); }
};

}  // namespace rt
