/*
 * Scores from 0 to 100 how well a text contains the words of a query. Both are split into runs of
 * letters and digits, and each query word then counts as a whole match, a partial match inside a
 * longer word, or none. A query without words scores 0.
 */
#include "classlib/FUZZYCLASS.h"

#include <cctype>
#include <string>
#include <vector>

namespace classlib {

namespace {
std::vector<std::string> words(std::string_view s, bool fold) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      cur += fold ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
}  // namespace

int FUZZYCLASS::Match(std::string_view text, std::string_view query) const {
  auto q = words(query, ignoreCase_);
  if (q.empty()) return 0;
  auto t = words(text, ignoreCase_);
  int whole = 0, partial = 0;
  std::size_t last = 0;
  bool inOrder = true;
  for (const auto& w : q) {
    bool found = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == w) {
        ++whole;
        found = true;
        // A word found before the previous whole match breaks the order; partial matches do not
        // affect it.
        if (i < last) inOrder = false;
        last = i;
        break;
      }
    }
    if (!found && !wholeWords_)
      for (const auto& x : t)
        if (x.find(w) != std::string::npos) {
          ++partial;
          break;
        }
  }
  int n = static_cast<int>(q.size());
  // The score is an average over the query's words: "red car" against "red cars" gives (100 + 60)
  // / 2 = 80. Against "car red" it gives 100, less 10 for the order, so 90.
  int score = (whole * 100 + partial * 60) / n;
  if (!inOrder && score > 0) score -= 10;
  return score < 0 ? 0 : score > 100 ? 100 : score;
}

}  // namespace classlib
