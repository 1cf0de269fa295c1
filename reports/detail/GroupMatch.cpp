/*
 * Decides whether a line's group code passes a format's group entries. GroupPasses tries the
 * entries in order until GroupEntryMatches accepts one, which picks plain, padded or glob
 * comparison by the wildcards present.
 */
#include "reports/detail/GroupMatch.h"

#include "rt/Strings.h"
#include "rt/FString.h"

namespace tlyjc::detail {

namespace {

// Glob match: '?' one character, '*' any run.
bool glob(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // Falls back to the last '*', letting it take one more character: "A*C" on "ABCC" retries
      // from 'B', then each 'C', until the final 'C' ends both strings.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string padded3(std::string_view s) {
  std::string out(rt::SUB(s, 1, 3));
  out.resize(3, ' ');
  return out;
}

}  // namespace

bool GroupEntryMatches(std::string_view entry, std::string_view group) {
  const std::string_view e = rt::clipView(entry);
  const std::string_view g = rt::clipView(group);
  // '*' is tested first, so an entry with both wildcards is matched unpadded.
  if (e.find('*') != std::string_view::npos) return glob(e, g);
  if (e.find('?') != std::string_view::npos) return glob(padded3(e), padded3(g));
  return e == g;
}

bool GroupPasses(const std::vector<std::string>& entries, bool exclude, std::string_view group) {
  bool hit = false;
  for (const std::string& e : entries)
    if (GroupEntryMatches(e, group)) {
      hit = true;
      break;
    }
  if (exclude) return !hit;
  return !rt::clipView(group).empty() && hit;
}

}  // namespace tlyjc::detail
