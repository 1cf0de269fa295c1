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
}  // namespace

TextLines::~TextLines() { clear(); }

void TextLines::clear() {
  for (const Block& b : blocks_) std::free(b.text);
  blocks_.clear();
  ends_.clear();
  used_ = room_ = 0;
}

void TextLines::add(std::string_view line) {
  if (line.size() > room_) {
    const std::size_t size = std::max<std::size_t>(1, (line.size() + kBlock - 1) / kBlock) * kBlock;
    void* p = std::aligned_alloc(kBlock, size);
    if (!p) throw std::bad_alloc();
    // Only advice: without huge pages the block is paged as usual.
    ::madvise(p, size, MADV_HUGEPAGE);
    blocks_.push_back({static_cast<char*>(p), ends_.size()});
    used_ = 0;
    room_ = size;
  }
  if (!line.empty()) std::memcpy(blocks_.back().text + used_, line.data(), line.size());
  used_ += line.size();
  room_ -= line.size();
  ends_.push_back(static_cast<std::uint32_t>(used_));
}

std::string_view TextLines::operator[](std::size_t i) const {
  const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                      [](std::size_t line, const Block& b) { return line < b.first; });
  const Block& b = *(after - 1);
  const std::size_t begin = i == b.first ? 0 : ends_[i - 1];
  return {b.text + begin, ends_[i] - begin};
}

}  // namespace rt
