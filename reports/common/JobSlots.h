#pragma once
// Job ids numbered in the order first seen, alike without case as the job
// key compares them: a pass over many rows of interleaved jobs finds each
// row's job in a flat table of ids folded into 16 bytes (two integer
// compares, no string hashed or copied) and keeps its sums in a vector.
//
//   tlyjc::JobSlots slots;
//   const std::int32_t at = slots.slot(row.text(0));  // "j1" and "J1" alike
//   if (at == static_cast<std::int32_t>(sums.size())) sums.emplace_back();
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reports/common/NoCaseKey.h"

namespace tlyjc {

class JobSlots {
 public:
  // Room for `jobs` ids without growing.
  void reserve(std::size_t jobs);
  // The number of `id` (trailing blanks cut), the next one when new.
  std::int32_t slot(std::string_view id);
  // The number of `id`, -1 when never seen.
  std::int32_t find(std::string_view id) const;
  std::int32_t size() const { return count_; }

 private:
  // Up to 15 bytes folded to upper case, the length in the last byte.
  struct Folded {
    std::uint64_t lo = 0, hi = 0;
    bool operator==(const Folded&) const = default;
  };
  struct Entry {
    Folded id;
    std::int32_t slot = -1;  // -1 empty
  };
  static bool fold(std::string_view id, Folded& out);
  std::int32_t lookUp(std::string_view id);
  std::size_t home(const Folded& f) const;
  void grow();

  std::vector<Entry> table_;  // a power of two entries, at most half full
  int shift_ = 64;
  std::unordered_map<std::string, std::int32_t, NoCaseHash, NoCaseEqual> long_;  // ids over 15 bytes
  std::int32_t count_ = 0;
  // The last id asked for, as given (before its blanks are cut), when of up
  // to 16 bytes: rows of one job mostly come together, and the same bytes
  // are the same job without a fold or a look-up.
  char lastId_[16] = {};
  std::size_t lastSize_ = 0;
  std::int32_t lastSlot_ = -1;
};

}  // namespace tlyjc
