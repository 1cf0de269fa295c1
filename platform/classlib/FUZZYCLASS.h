#pragma once
// FUZZYCLASS: how well a text matches a query, 0 (not at all) to 100 (every
// word of the query found in the text, in order), ignoring case unless
// told otherwise.
#include <string_view>

namespace classlib {

class FUZZYCLASS {
 public:
  static constexpr int kIgnoreCase = 1;
  static constexpr int kWholeWords = 2;  // parts of words do not count

  void Init() {}
  void Kill() {}
  void SetOption(int option, bool on) {
    if (option == kIgnoreCase) ignoreCase_ = on;
    if (option == kWholeWords) wholeWords_ = on;
  }
  int Option(int option) const {
    if (option == kIgnoreCase) return ignoreCase_ ? 1 : 0;
    if (option == kWholeWords) return wholeWords_ ? 1 : 0;
    return 0;
  }
  int Match(std::string_view text, std::string_view query) const;

 private:
  bool ignoreCase_ = true;
  bool wholeWords_ = false;
};

}  // namespace classlib
