#include "reports/common/JobSlots.h"

#include <bit>
#include <cstring>

#include "rt/Strings.h"

namespace tlyjc {

namespace {

// Each ASCII small letter of eight bytes made capital (foldedCase on each).
std::uint64_t capitals(std::uint64_t x) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  const std::uint64_t low7 = x & ~kHigh;  // no carry between bytes below
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes, pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t small = fromA & ~pastZ & ~x & kHigh;
  return x ^ (small >> 2);  // 0x80 >> 2 is the case bit
}

// Bytes as a little-endian word: the first byte lowest.
template <typename W>
W load(const char* p) {
  W x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, sizeof x);
  } else {
    for (std::size_t i = 0; i < sizeof x; ++i) x |= static_cast<W>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return x;
}

// Whether the `n` bytes (up to 16) at `a` and `b` are the same: loads that
// overlap inside them instead of a call of memcmp.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) return load<std::uint64_t>(a) == load<std::uint64_t>(b) &&
                     load<std::uint64_t>(a + n - 8) == load<std::uint64_t>(b + n - 8);
  if (n >= 4) return load<std::uint32_t>(a) == load<std::uint32_t>(b) &&
                     load<std::uint32_t>(a + n - 4) == load<std::uint32_t>(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

bool JobSlots::fold(std::string_view id, Folded& out) {
  const std::size_t n = id.size();
  if (n > 15) return false;
  // The id's bytes little-endian in two words, zeros after them: loads that
  // overlap inside the id instead of a copy of any length.
  const char* p = id.data();
  std::uint64_t lo = 0, hi = 0;
  if (n >= 8) {
    lo = load<std::uint64_t>(p);
    if (n > 8) hi = load<std::uint64_t>(p + n - 8) >> (8 * (16 - n));
  } else if (n >= 4) {
    lo = load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(p + n - 4)} << (8 * (n - 4));
  } else {
    for (std::size_t i = 0; i < n; ++i) lo |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  hi |= std::uint64_t{n} << 56;  // "A" and "A\0" differ; below 'a', so kept
  out.lo = capitals(lo);
  out.hi = capitals(hi);
  return true;
}

std::size_t JobSlots::home(const Folded& f) const {
  return static_cast<std::size_t>(((f.lo ^ (f.hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> shift_);
}

void JobSlots::reserve(std::size_t jobs) {
  std::size_t n = 16;
  int bits = 4;
  while (n < 2 * jobs) n *= 2, ++bits;
  if (n <= table_.size()) return;
  std::vector<Entry> old = std::move(table_);
  table_.assign(n, Entry{});
  shift_ = 64 - bits;
  for (const Entry& e : old) {
    if (e.slot < 0) continue;
    std::size_t at = home(e.id);
    while (table_[at].slot >= 0) at = (at + 1) & (table_.size() - 1);
    table_[at] = e;
  }
}

void JobSlots::grow() { reserve(table_.empty() ? 8 : table_.size()); }

std::int32_t JobSlots::slot(std::string_view given) {
  const std::size_t n = given.size();
  if (lastSlot_ >= 0 && n == lastSize_ && sameBytes(given.data(), lastId_, n)) return lastSlot_;
  const std::int32_t found = lookUp(given);
  if (n <= sizeof lastId_) {
    if (n) std::memcpy(lastId_, given.data(), n);
    lastSize_ = n;
    lastSlot_ = found;
  } else {
    lastSlot_ = -1;
  }
  return found;
}

std::int32_t JobSlots::lookUp(std::string_view id) {
  id = rt::clipView(id);
  Folded f;
  if (!fold(id, f)) {
    const auto [at, added] = long_.try_emplace(std::string(id), count_);
    if (added) ++count_;
    return at->second;
  }
  if (2 * (static_cast<std::size_t>(count_) + 1) > table_.size()) grow();
  const std::size_t mask = table_.size() - 1;
  std::size_t at = home(f);
  while (table_[at].slot >= 0 && !(table_[at].id == f)) at = (at + 1) & mask;
  if (table_[at].slot < 0) table_[at] = Entry{f, count_++};
  return table_[at].slot;
}

std::int32_t JobSlots::find(std::string_view id) const {
  id = rt::clipView(id);
  Folded f;
  if (!fold(id, f)) {
    const auto at = long_.find(id);
    return at == long_.end() ? -1 : at->second;
  }
  if (table_.empty()) return -1;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = home(f);; at = (at + 1) & mask) {
    if (table_[at].slot < 0) return -1;
    if (table_[at].id == f) return table_[at].slot;
  }
}

}  // namespace tlyjc
