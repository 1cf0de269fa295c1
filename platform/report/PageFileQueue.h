#pragma once
// The page-file queue of a report run: the names of its pages in page order,
// each a page file of its own or a page in a page book (see pageInBook).
// Preview, printing, copies and the PDF output all take their pages from it
// and read them through PageFile.h. The queue owns nothing on disk until
// deleteFiles() is asked for.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace report {

class PageFileQueue {
 public:
  void add(std::string file);
  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  // The name of page i (from 0), as it was added.
  std::string operator[](std::size_t i) const;
  // Every name in order, made when asked.
  std::vector<std::string> files() const;
  void clear() {
    names_.clear();
    pages_.clear();
  }
  // Forgets the last page (its file stays).
  void dropLast();
  // Deletes every named file and every book its pages are in (errors
  // ignored) and empties the queue.
  void deleteFiles();
  // Appends every name of `other`, in order.
  void append(const PageFileQueue& other);

 private:
  // A long run has a page for each of many thousand: a page in a book is kept
  // as the book's place in names_ with its offset and length, not as its
  // name; a page file of its own, or a name its parts would not make again,
  // is kept whole in names_ (offset kWhole).
  static constexpr std::uint64_t kWhole = ~std::uint64_t(0);
  struct Entry {
    std::uint64_t offset;
    std::uint32_t length;
    std::uint32_t name;
  };
  std::uint32_t nameIndex(std::string name);
  std::vector<std::string> names_;
  // Grown in blocks, never reallocated whole: no block the size of the list
  // is freed as it grows.
  std::deque<Entry> pages_;
};

// The process's private folder for page files (created on first use with mode
// 0700 in rt::tempFolder(), made again when it is gone, removed when the
// process ends). Empty when it cannot be made.
std::string pageFolder();
// Removes the folder and whatever is left in it now.
void removePageFolder();
// The name of the page `length` bytes long at `offset` of the page book
// `book`: the book's path, "@", the offset, "+", the length.
std::string pageInBook(const std::string& book, std::uint64_t offset, std::uint64_t length);
// The book a page name points into, with the page's place; false for a page
// file of its own.
bool pageBookOf(const std::string& page, std::string& book, std::uint64_t& offset, std::uint64_t& length);

// A new, empty page file in pageFolder() with an unpredictable name; empty on
// failure.
std::string newPageFileName(int pageNo);
// Creates such a file and answers its open descriptor (write only), -1 on
// failure; `path` receives the name.
int createPageFile(int pageNo, std::string& path);
// Writes all of `bytes` to `fd` and closes it; 0, or the errno of the failing
// write or close.
int writeAndClose(int fd, const std::string& bytes);

}  // namespace report
