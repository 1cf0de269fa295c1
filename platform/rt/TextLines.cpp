#include "rt/TextLines.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rt {

namespace {
// The size of a huge page: blocks aligned to it can be backed by one.
constexpr std::size_t kBlock = std::size_t(2) << 20;
// The first block: the lines of a short run fit in memory the heap already
// has, instead of a fresh huge page zeroed by the system and given back at
// the end of every run. Each next block is twice the last, up to kBlock.
constexpr std::size_t kFirst = std::size_t(64) << 10;
}  // namespace

TextLines::~TextLines() { clear(); }

void TextLines::clear() {
  for (const Block& b : blocks_) std::free(b.text);
  blocks_.clear();
  lines_ = used_ = room_ = 0;
}

void TextLines::add(std::string_view line) {
  constexpr std::size_t kEnd = sizeof(std::uint32_t);
  if (line.size() + kEnd > room_) {
    std::size_t size = blocks_.empty() ? kFirst : std::min(kBlock, blocks_.back().size * 2);
    if (line.size() + kEnd > size) size = (line.size() + kEnd + kBlock - 1) / kBlock * kBlock;
    void* p = size < kBlock ? std::malloc(size) : std::aligned_alloc(kBlock, size);
    if (!p) throw std::bad_alloc();
    // Only advice: without huge pages the block is paged as usual.
    if (size >= kBlock) ::madvise(p, size, MADV_HUGEPAGE);
    blocks_.push_back({static_cast<char*>(p), size, lines_});
    used_ = 0;
    room_ = size;
  }
  Block& b = blocks_.back();
  if (!line.empty()) std::memcpy(b.text + used_, line.data(), line.size());
  used_ += line.size();
  room_ -= line.size() + kEnd;
  ++lines_;
  const auto end = static_cast<std::uint32_t>(used_);
  std::memcpy(b.text + b.size - (lines_ - b.first) * kEnd, &end, kEnd);
}

std::string_view TextLines::operator[](std::size_t i) const {
  constexpr std::size_t kEnd = sizeof(std::uint32_t);
  const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                      [](std::size_t line, const Block& b) { return line < b.first; });
  const Block& b = *(after - 1);
  auto endOf = [&b](std::size_t k) {
    std::uint32_t e;
    std::memcpy(&e, b.text + b.size - (k + 1) * kEnd, kEnd);
    return e;
  };
  const std::size_t k = i - b.first;
  const std::size_t begin = k == 0 ? 0 : endOf(k - 1);
  return {b.text + begin, endOf(k) - begin};
}

}  // namespace rt
