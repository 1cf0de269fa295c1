#pragma once
// Many lines of text kept for later, appended in large blocks instead of an
// allocation per line: a long report's export lines, a million and more,
// kept until the user chooses to export (or not). Blocks double from a small
// first one (a short run's lines) to 2 MB, asked to be backed by huge pages
// where the system allows it: a long run grows by a page fault per block,
// not per 4 KB page. Each block holds its lines' ends too, at its far end: a
// separate list of ends grew by copies into fresh memory, which costs more
// than the copying itself where the system backs memory on first touch.
//
// Past the first 16 MB each filled block goes to an unnamed scratch file and
// leaves memory, so a run's lines cost memory up to a bound, not by their
// number; a block read again is mapped from the file (kept until clear()).
// Without the file the blocks stay in memory.
//
//   rt::TextLines lines;
//   lines.add("Job\tCost");
//   for (std::size_t i = 0; i < lines.size(); ++i) use(lines[i]);
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

class TextLines {
 public:
  TextLines() = default;
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;
  ~TextLines();

  void clear();
  void add(std::string_view line);
  std::size_t size() const { return lines_; }
  // Valid until the next clear(). Not for readers on two threads at once (a
  // block set aside is mapped again on its first read).
  std::string_view operator[](std::size_t i) const;

  // Bytes of blocks held in memory before later blocks go to the scratch
  // file (16 MB).
  static constexpr std::size_t kKeptInMemory = std::size_t(16) << 20;

 private:
  // Texts from the start of the block, where each line ends (32 bits) from
  // its far end down.
  struct Block {
    char* text;             // null while set aside and not read again
    std::size_t size;
    std::size_t first;      // the index of its first line
    std::int64_t at = -1;   // its place in the scratch file when set aside
    bool mapped = false;    // `text` maps the file (else it was allocated)
  };
  // The last block to the scratch file once enough are held in memory.
  void setAsideLast();
  // The block's texts, mapped from the scratch file when set aside.
  const char* textOf(Block& b) const;

  mutable std::vector<Block> blocks_;
  std::size_t lines_ = 0;
  std::size_t used_ = 0, room_ = 0;  // of the last block: texts, bytes free
  std::size_t held_ = 0;             // bytes of blocks in memory
  int scratch_ = -1;                 // the scratch file, -1: none yet
  bool noScratch_ = false;           // it could not be made or written
  std::int64_t scratchEnd_ = 0;
};

}  // namespace rt
