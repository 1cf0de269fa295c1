#pragma once
// A queue whose entries are kept in the bytes they take, for a queue of a
// great many rows (every budget line of a company): the same queue as
// rt::Queue to its callers (its own buffer, 1-based positions, keys, the
// error state of a failed get, put or delete), each entry packed (runs of
// zero bytes, as the unused room of a text and a zero figure leave, kept
// as their length) into rt::TextLines, which sets what passes 16 MB aside
// on a scratch file. A row of texts of 4n bytes' room whose few characters
// are ASCII takes a fraction of its size, and the entries cost memory up to
// a bound, not by their number.
//
// Differences from rt::Queue: an entry read in place (`at`) is a copy; an
// entry written again (`put`) takes new room, the old given back only by
// free(). Rows are copied byte for byte, so Row must be trivially copyable.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rt/Queue.h"
#include "rt/TextLines.h"

namespace rt {

namespace packed_detail {
// `bytes` packed: zero runs as their length, other bytes as they are.
void pack(const void* bytes, std::size_t size, std::string& out);
// Back into `size` bytes at `into`; false when `packed` does not make
// exactly that many.
bool unpack(std::string_view packed, void* into, std::size_t size);
}  // namespace packed_detail

template <typename Row>
class PackedQueue : public Row {
  static_assert(std::is_trivially_copyable_v<Row>, "entries are packed byte for byte");

 public:
  using RowType = Row;

  PackedQueue() = default;
  PackedQueue(const PackedQueue&) = delete;
  PackedQueue& operator=(const PackedQueue&) = delete;

  Row& buffer() { return *this; }
  const Row& buffer() const { return *this; }
  void clearBuffer() { buffer() = Row{}; }

  std::size_t records() const { return entries_.size(); }
  std::size_t pointer() const { return pointer_; }

  void add() { insertAt(entries_.size()); }
  void add(std::size_t pos) { insertAt(pos == 0 ? 0 : std::min(pos - 1, entries_.size())); }
  void add(const QueueKey<Row>& key) { insertAt(upper(key, buffer())); }

  bool get(std::size_t pos) {
    if (pos < 1 || pos > entries_.size()) return queue_detail::notFound();
    pointer_ = pos;
    read(pos - 1, buffer());
    return queue_detail::found();
  }
  bool get(const QueueKey<Row>& key) {
    Row r;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      read(i, r);
      if (compare(key, r, buffer()) == 0) {
        pointer_ = i + 1;
        buffer() = r;
        return queue_detail::found();
      }
    }
    return queue_detail::notFound();
  }
  bool getSorted(const QueueKey<Row>& key) {
    const std::size_t i = lower(key, buffer());
    if (i < entries_.size()) {
      Row r;
      read(i, r);
      if (compare(key, r, buffer()) == 0) {
        pointer_ = i + 1;
        buffer() = r;
        return queue_detail::found();
      }
    }
    return queue_detail::notFound();
  }

  bool put() {
    if (pointer_ < 1 || pointer_ > entries_.size()) return queue_detail::notFound();
    entries_[pointer_ - 1] = store(buffer());
    return queue_detail::found();
  }
  bool put(const QueueKey<Row>& key) {
    if (pointer_ < 1 || pointer_ > entries_.size()) return queue_detail::notFound();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pointer_ - 1));
    insertAt(upper(key, buffer()));
    return queue_detail::found();
  }

  bool del() { return del(pointer_); }
  bool del(std::size_t pos) {
    if (pos < 1 || pos > entries_.size()) return queue_detail::notFound();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    pointer_ = pos;
    return queue_detail::found();
  }
  template <typename Pred>
  std::size_t removeIf(Pred pred) {
    const auto before = entries_.size();
    Row r;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](std::uint32_t e) {
                                    unpackInto(e, r);
                                    return pred(static_cast<const Row&>(r));
                                  }),
                   entries_.end());
    return before - entries_.size();
  }

  void sort(const QueueKey<Row>& key) {
    Row a, b;
    std::stable_sort(entries_.begin(), entries_.end(), [&](std::uint32_t x, std::uint32_t y) {
      unpackInto(x, a);
      unpackInto(y, b);
      return compare(key, a, b) < 0;
    });
  }
  void free() {
    entries_.clear();
    entries_.shrink_to_fit();
    bytes_.clear();
    pointer_ = 0;
  }

  // An entry (1-based) as a copy, leaving the buffer alone.
  Row at(std::size_t pos) const {
    if (pos < 1 || pos > entries_.size()) throw std::out_of_range("PackedQueue::at");
    Row r;
    read(pos - 1, r);
    return r;
  }

 private:
  static int compare(const QueueKey<Row>& key, const Row& a, const Row& b) {
    for (const auto& part : key) {
      if (const int c = part(a, b)) return c;
    }
    return 0;
  }
  std::size_t upper(const QueueKey<Row>& key, const Row& r) const {
    Row e;
    const auto it = std::upper_bound(entries_.begin(), entries_.end(), r, [&](const Row& x, std::uint32_t y) {
      unpackInto(y, e);
      return compare(key, x, e) < 0;
    });
    return static_cast<std::size_t>(it - entries_.begin());
  }
  std::size_t lower(const QueueKey<Row>& key, const Row& r) const {
    Row e;
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), r, [&](std::uint32_t x, const Row& y) {
      unpackInto(x, e);
      return compare(key, e, y) < 0;
    });
    return static_cast<std::size_t>(it - entries_.begin());
  }
  std::uint32_t store(const Row& r) {
    packed_detail::pack(&r, sizeof(Row), scratch_);
    bytes_.add(scratch_);
    return static_cast<std::uint32_t>(bytes_.size() - 1);
  }
  void unpackInto(std::uint32_t e, Row& r) const {
    if (!packed_detail::unpack(bytes_[e], &r, sizeof(Row))) throw std::runtime_error("A queue entry could not be read back.");
  }
  void read(std::size_t i, Row& r) const { unpackInto(entries_[i], r); }
  void insertAt(std::size_t i) {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), store(buffer()));
    pointer_ = i + 1;
    queue_detail::found();
  }

  TextLines bytes_;                     // every entry packed, in the order written
  std::vector<std::uint32_t> entries_;  // each entry's place among them
  std::string scratch_;
  std::size_t pointer_ = 0;
};

// The same shared by all threads (hold lock() across a whole sequence).
template <typename Row>
class SharedPackedQueue : public PackedQueue<Row> {
 public:
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace rt
