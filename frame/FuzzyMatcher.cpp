/*
 * Scores a text by the percentage of the query's blank-separated words found in it. The options
 * decide whether case counts and whether a word must stand alone.
 */
#include "frame/FuzzyMatcher.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tlyjc {
namespace {

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Switches both options off, so options are set after this call.
void FuzzyMatcher::Init() {
  ignoreCase_ = false;
  wholeWords_ = false;
}

void FuzzyMatcher::SetOption(int option, int value) {
  if (option == kIgnoreCase) ignoreCase_ = value != 0;
  if (option == kWholeWords) wholeWords_ = value != 0;
}

int FuzzyMatcher::Option(int option) const {
  if (option == kIgnoreCase) return ignoreCase_ ? 1 : 0;
  if (option == kWholeWords) return wholeWords_ ? 1 : 0;
  return 0;
}

int FuzzyMatcher::Match(std::string_view query, std::string_view text) const {
  std::vector<std::string> q = words(query);
  // An empty query fits every text, and returning here also avoids dividing by zero below.
  if (q.empty()) return 100;
  std::string t(text);
  if (ignoreCase_) t = lower(t);
  const std::vector<std::string> tw = words(t);
  int found = 0;
  for (std::string w : q) {
    if (ignoreCase_) w = lower(w);
    // Without whole words "art" is found inside "Martin"; with them it is not.
    const bool hit = wholeWords_ ? std::find(tw.begin(), tw.end(), w) != tw.end() : t.find(w) != std::string::npos;
    if (hit) ++found;
  }
  // Rounded down: two of three words give 66. A word repeated in the query counts each time.
  return found * 100 / static_cast<int>(q.size());
}

}  // namespace tlyjc
