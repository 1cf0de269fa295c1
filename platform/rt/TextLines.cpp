#include "rt/TextLines.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "rt/SideFile.h"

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
  for (const Block& b : blocks_) {
    if (b.mapped) ::munmap(b.text, b.size);
    else std::free(b.text);
  }
  blocks_.clear();
  lines_ = used_ = room_ = held_ = 0;
  if (scratch_ >= 0) ::close(scratch_);
  scratch_ = -1;
  noScratch_ = false;
  scratchEnd_ = 0;
}

void TextLines::setAsideLast() {
  Block& b = blocks_.back();
  if (noScratch_ || !b.text) return;
  if (scratch_ < 0) scratch_ = unnamedScratchFile();
  // Block sizes are multiples of 64 KB, so every block starts on a page of
  // the file and can be mapped again.
  if (scratch_ < 0 || !writeAllAt(scratch_, b.text, b.size, scratchEnd_)) {
    noScratch_ = true;
    return;
  }
  std::free(b.text);
  b.text = nullptr;
  b.at = scratchEnd_;
  scratchEnd_ += static_cast<std::int64_t>(b.size);
  held_ -= b.size;
}

const char* TextLines::textOf(Block& b) const {
  if (b.text) return b.text;
  void* m = ::mmap(nullptr, b.size, PROT_READ, MAP_PRIVATE, scratch_, static_cast<off_t>(b.at));
  if (m != MAP_FAILED) {
    b.text = static_cast<char*>(m);
    b.mapped = true;
    return b.text;
  }
  char* p = static_cast<char*>(std::malloc(b.size));
  if (!p || !readAllAt(scratch_, p, b.size, b.at)) {
    std::free(p);
    throw std::bad_alloc();
  }
  b.text = p;
  return b.text;
}

void TextLines::add(std::string_view line) {
  constexpr std::size_t kEnd = sizeof(std::uint32_t);
  if (line.size() + kEnd > room_) {
    if (!blocks_.empty() && held_ >= kKeptInMemory) setAsideLast();
    std::size_t size = blocks_.empty() ? kFirst : std::min(kBlock, blocks_.back().size * 2);
    if (line.size() + kEnd > size) size = (line.size() + kEnd + kBlock - 1) / kBlock * kBlock;
    void* p = size < kBlock ? std::malloc(size) : std::aligned_alloc(kBlock, size);
    if (!p) throw std::bad_alloc();
    // Only advice: without huge pages the block is paged as usual.
    if (size >= kBlock) ::madvise(p, size, MADV_HUGEPAGE);
    blocks_.push_back({static_cast<char*>(p), size, lines_});
    held_ += size;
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
  Block& b = *(after - 1);
  const char* text = textOf(b);
  auto endOf = [&b, text](std::size_t k) {
    std::uint32_t e;
    std::memcpy(&e, text + b.size - (k + 1) * kEnd, kEnd);
    return e;
  };
  const std::size_t k = i - b.first;
  const std::size_t begin = k == 0 ? 0 : endOf(k - 1);
  return {text + begin, endOf(k) - begin};
}

}  // namespace rt
