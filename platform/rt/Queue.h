#pragma once
// In-memory queues as the runtime keeps them: a queue is its own record
// buffer (the fields of Row) plus a list of entries.
//
//   TLY_RECORD_STRUCT(JobListRow, TLY_FIELDS_JOBLIST)
//   thread_local rt::Queue<JobListRow> JOBLISTQ;       // one per thread
//   rt::SharedQueue<JobListRow> JOBLISTQ;              // one for all threads
//
//   JOBLISTQ.JobID = "J100";
//   JOBLISTQ.add();                                     // at the end
//   JOBLISTQ.add(rt::QueueKey<JobListRow>{rt::asc(&JobListRow::JobID)});  // in order
//   if (!JOBLISTQ.get(rt::QueueKey<JobListRow>{rt::asc(&JobListRow::JobID)})) ...  // ERRORCODE() 30
//   for (std::size_t i = 1; i <= JOBLISTQ.records(); ++i) { JOBLISTQ.get(i); ... }
//
// Positions are 1-based. get/put/del set the thread's error state: 0 on
// success, 30 ("Entry Not Found") when there is no such entry; the buffer is
// left unchanged on failure. Keys compare fields in order, each ascending or
// descending; sorting is stable and add-in-order puts a row after its equals.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "rt/Decimal.h"
#include "rt/FString.h"

namespace rt {

// Field comparisons used by keys (texts blank-padded, by character code).
template <std::size_t N, std::size_t M>
int compareField(const FString<N>& a, const FString<M>& b) { return compareText(a.view(), b.view()); }
template <int P, int S>
int compareField(const Dec<P, S>& a, const Dec<P, S>& b) { return a.raw() < b.raw() ? -1 : (a.raw() > b.raw() ? 1 : 0); }
inline int compareField(const std::string& a, const std::string& b) { return compareText(a, b); }
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
int compareField(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Upper-case comparison for keys that ignore case.
template <std::size_t N>
int compareFieldNoCase(const FString<N>& a, const FString<N>& b) { return compareTextNoCase(a.view(), b.view()); }
inline int compareFieldNoCase(const std::string& a, const std::string& b) { return compareTextNoCase(a, b); }

// One component of a key: compares two rows, sign already applied.
template <typename Row>
using QueueKeyPart = std::function<int(const Row&, const Row&)>;
template <typename Row>
using QueueKey = std::vector<QueueKeyPart<Row>>;

template <typename Row, typename T>
QueueKeyPart<Row> asc(T Row::*m) {
  return [m](const Row& a, const Row& b) { return compareField(a.*m, b.*m); };
}
template <typename Row, typename T>
QueueKeyPart<Row> desc(T Row::*m) {
  return [m](const Row& a, const Row& b) { return compareField(b.*m, a.*m); };
}
template <typename Row, typename T>
QueueKeyPart<Row> ascNoCase(T Row::*m) {
  return [m](const Row& a, const Row& b) { return compareFieldNoCase(a.*m, b.*m); };
}
template <typename Row, typename T>
QueueKeyPart<Row> descNoCase(T Row::*m) {
  return [m](const Row& a, const Row& b) { return compareFieldNoCase(b.*m, a.*m); };
}

namespace queue_detail {
// Error state for queue operations (kept out of line).
bool found();
bool notFound();
}  // namespace queue_detail

template <typename Row>
class Queue : public Row {
 public:
  using RowType = Row;

  Queue() = default;
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  Row& buffer() { return *this; }
  const Row& buffer() const { return *this; }
  // CLEAR(queue): the buffer back to its initial values.
  void clearBuffer() { buffer() = Row{}; }

  std::size_t records() const { return rows_.size(); }
  // Position of the last entry read, added or written (0: none).
  std::size_t pointer() const { return pointer_; }

  // ADD: a copy of the buffer at the end, at a 1-based position, or after
  // the last entry that does not sort after it.
  void add() { insertAt(rows_.size()); }
  void add(std::size_t pos) { insertAt(pos == 0 ? 0 : std::min(pos - 1, rows_.size())); }
  void add(const QueueKey<Row>& key) { insertAt(upper(key, buffer())); }

  // GET by position into the buffer.
  bool get(std::size_t pos) {
    if (pos < 1 || pos > rows_.size()) return queue_detail::notFound();
    pointer_ = pos;
    buffer() = *rows_[pos - 1];
    return queue_detail::found();
  }
  // GET the first entry whose key fields equal the buffer's.
  bool get(const QueueKey<Row>& key) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (compare(key, *rows_[i], buffer()) == 0) return get(i + 1);
    }
    return queue_detail::notFound();
  }
  // The same on a queue sorted by `key` (binary search).
  bool getSorted(const QueueKey<Row>& key) {
    const std::size_t i = lower(key, buffer());
    if (i < rows_.size() && compare(key, *rows_[i], buffer()) == 0) return get(i + 1);
    return queue_detail::notFound();
  }

  // PUT: the buffer over the current entry; with a key the entry then moves
  // to its place in that order.
  bool put() {
    if (pointer_ < 1 || pointer_ > rows_.size()) return queue_detail::notFound();
    *rows_[pointer_ - 1] = buffer();
    return queue_detail::found();
  }
  bool put(const QueueKey<Row>& key) {
    if (pointer_ < 1 || pointer_ > rows_.size()) return queue_detail::notFound();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pointer_ - 1));
    insertAt(upper(key, buffer()));
    return queue_detail::found();
  }

  // DELETE the current entry (or the one at `pos`); the pointer stays, so
  // the next GET(pointer()) reads the entry that followed.
  bool del() { return del(pointer_); }
  bool del(std::size_t pos) {
    if (pos < 1 || pos > rows_.size()) return queue_detail::notFound();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    pointer_ = pos;
    return queue_detail::found();
  }
  template <typename Pred>
  std::size_t removeIf(Pred pred) {
    const auto before = rows_.size();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const std::unique_ptr<Row>& r) { return pred(*r); }), rows_.end());
    return before - rows_.size();
  }

  // SORT, stable.
  void sort(const QueueKey<Row>& key) {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) { return compare(key, *a, *b) < 0; });
  }
  // FREE: every entry gone; the buffer stays.
  void free() {
    rows_.clear();
    pointer_ = 0;
  }

  // Entries read in place (1-based), leaving the buffer alone.
  const Row& at(std::size_t pos) const { return *rows_.at(pos - 1); }
  Row& at(std::size_t pos) { return *rows_.at(pos - 1); }

 private:
  static int compare(const QueueKey<Row>& key, const Row& a, const Row& b) {
    for (const auto& part : key) {
      if (const int c = part(a, b)) return c;
    }
    return 0;
  }
  std::size_t upper(const QueueKey<Row>& key, const Row& r) const {
    const auto it = std::upper_bound(rows_.begin(), rows_.end(), r,
                                     [&](const Row& x, const std::unique_ptr<Row>& y) { return compare(key, x, *y) < 0; });
    return static_cast<std::size_t>(it - rows_.begin());
  }
  std::size_t lower(const QueueKey<Row>& key, const Row& r) const {
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), r,
                                     [&](const std::unique_ptr<Row>& x, const Row& y) { return compare(key, *x, y) < 0; });
    return static_cast<std::size_t>(it - rows_.begin());
  }
  void insertAt(std::size_t i) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::make_unique<Row>(buffer()));
    pointer_ = i + 1;
    queue_detail::found();
  }

  std::vector<std::unique_ptr<Row>> rows_;
  std::size_t pointer_ = 0;
};

// A queue shared by all threads. Its buffer is shared too, so a thread holds
// the lock across a whole sequence (fill buffer, add; get, read buffer):
//   { auto guard = SuperintendentQueue.lock(); SuperintendentQueue.add(); }
template <typename Row>
class SharedQueue : public Queue<Row> {
 public:
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace rt
