#pragma once
// Binds `PREFIX:Field` (and `PREFIX:Field[i]`) names in expressions to the
// record buffers of the thread that compiles them, for filters, sort
// expressions, exports and templates. Other names go to an optional next
// binder (locals). Compile and evaluate on the same thread.
#include <string_view>

#include "rt/Expression.h"

namespace db {

class RecordBinder : public rt::Binder {
 public:
  explicit RecordBinder(const rt::Binder* next = nullptr) : next_(next) {}
  bool bind(std::string_view name, rt::Getter& out) const override;
  bool bindRef(std::string_view name, rt::BoundRef& out) const override;

 private:
  const rt::Binder* next_;
};

// The current value of a bound name ("JCC:CostCode"); false when unknown.
bool fieldValue(std::string_view name, rt::Value& out);
// Sets a field by bound name; false when unknown.
bool setFieldValue(std::string_view name, const rt::Value& v);

}  // namespace db
