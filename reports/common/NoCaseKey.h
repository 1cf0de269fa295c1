#pragma once
// Hashing and equality of ids as a key without case compares them (ASCII
// letters alike in either case), usable on string views: a map keyed by job
// id answers a look-up by any spelling without making an upper-case copy.
//
//   std::unordered_map<std::string, Sums, tlyjc::NoCaseHash, tlyjc::NoCaseEqual> byJob;
//   byJob.find(std::string_view("a1"));  // finds "A1"
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tlyjc {

inline char foldedCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : s) h = (h ^ static_cast<unsigned char>(foldedCase(c))) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (foldedCase(a[i]) != foldedCase(b[i])) return false;
    return true;
  }
};

}  // namespace tlyjc
