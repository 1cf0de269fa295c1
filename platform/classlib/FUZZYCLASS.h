#pragma once
// FUZZYCLASS: how well a text matches a query, 0 (not at all) to 100 (every
// word of the query found in the text, in order), ignoring case.
#include <string_view>

namespace classlib {

class FUZZYCLASS {
 public:
  void Init() {}
  void Kill() {}
  void SetOption(int option, bool on) { if (option == 1) ignoreCase_ = on; }
  int Match(std::string_view text, std::string_view query) const;

 private:
  bool ignoreCase_ = true;
};

}  // namespace classlib
