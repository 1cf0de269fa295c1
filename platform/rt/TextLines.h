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
  // Valid until the next clear().
  std::string_view operator[](std::size_t i) const;

 private:
  // Texts from the start of the block, where each line ends (32 bits) from
  // its far end down.
  struct Block {
    char* text;
    std::size_t size;
    std::size_t first;  // the index of its first line
  };
  std::vector<Block> blocks_;
  std::size_t lines_ = 0;
  std::size_t used_ = 0, room_ = 0;  // of the last block: texts, bytes free
};

}  // namespace rt
