#pragma once
// Fuzzy text matching for search windows: how well a typed text matches a
// row's text, from 0 (not at all) to 100 (every word found).
#include <string>
#include <string_view>

namespace tlyjc {

class FuzzyMatcher {
 public:
  static constexpr int kIgnoreCase = 1;
  static constexpr int kWholeWords = 2;

  void Init();
  void Kill() {}
  void SetOption(int option, int value);
  int Option(int option) const;
  // The share (percent) of the query's words that occur in `text`.
  int Match(std::string_view query, std::string_view text) const;

 private:
  bool ignoreCase_ = false;
  bool wholeWords_ = false;
};

}  // namespace tlyjc
