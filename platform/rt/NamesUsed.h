#pragma once
// The "PREFIX:Field" names an expression binds, noted while it compiles, so
// that a reader loads those fields of its rows and no others:
//
//   rt::NamesUsed names(binder);
//   auto e = rt::Expression::compile(text, names, error);
//   for (const auto& [prefix, field] : names.fields()) ...  // "JCH", "Category"
//
// A name's prefix comes in capitals, its field without an element index;
// names without a prefix (locals) are not noted.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/Expression.h"

namespace rt {

class NamesUsed : public Binder {
 public:
  explicit NamesUsed(const Binder& inner) : inner_(inner) {}
  bool bind(std::string_view name, Getter& out) const override {
    note(name);
    return inner_.bind(name, out);
  }
  bool bindRef(std::string_view name, BoundRef& out) const override {
    note(name);
    return inner_.bindRef(name, out);
  }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // The fields noted under `prefix` (in capitals), each once, in the order met.
  std::vector<std::string> fieldsOf(std::string_view prefix) const;

 private:
  void note(std::string_view name) const;
  const Binder& inner_;
  mutable std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace rt
