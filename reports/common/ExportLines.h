#pragma once
// A report's export lines as it makes them, kept in large blocks of text
// instead of an allocation per line: a long report makes a million and
// more and keeps them all until the user chooses to export (or not).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tlyjc {

class ExportLines {
 public:
  void clear() {
    blocks_.clear();
    lines_.clear();
    room_ = 0;
  }
  void add(std::string_view line) {
    if (line.size() > room_) {
      // A new block; the texts already kept never move.
      const std::size_t size = std::max(kBlock, line.size());
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      next_ = blocks_.back().get();
      room_ = size;
    }
    if (!line.empty()) std::memcpy(next_, line.data(), line.size());
    lines_.emplace_back(next_, line.size());
    next_ += line.size();
    room_ -= line.size();
  }
  std::size_t size() const { return lines_.size(); }
  std::string_view operator[](std::size_t i) const { return lines_[i]; }

 private:
  static constexpr std::size_t kBlock = std::size_t(1) << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::string_view> lines_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

}  // namespace tlyjc
