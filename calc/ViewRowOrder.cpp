/*
 * Holds back the rows of finished jobs until nothing still to come can sort before them. start
 * works out the lower bounds and must run first; jobDone moves next_ forward and places the rows
 * by id, and handOnBefore empties the sorted map from its smallest key. Because next_ only moves
 * forward, jobs must be reported in the order of the list. finish lifts the bound and releases the
 * rest.
 */
#include "calc/ViewRowOrder.h"

#include <unistd.h>

#include <new>
#include <type_traits>

#include "rt/FString.h"
#include "rt/SideFile.h"

namespace calc {

static_assert(std::is_trivially_copyable_v<ViewRowOrder::Row>, "rows are set aside byte for byte");

// The map must sort by the same comparison mayGo uses, or draining from the front would break the
// order.
bool ViewRowOrder::TextLess::operator()(const std::string& a, const std::string& b) const {
  return rt::compareText(a, b) < 0;
}

ViewRowOrder::ViewRowOrder(std::function<void(const Row&)> each, std::size_t heldInMemory)
    : each_(std::move(each)), heldInMemory_(heldInMemory) {}

ViewRowOrder::~ViewRowOrder() {
  if (scratch_ >= 0) ::close(scratch_);
}

void ViewRowOrder::start(const std::vector<std::string>& jobs) {
  jobs_ = jobs;
  lows_.resize(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    lows_[i] = jobs[i];
    for (char& c : lows_[i])
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  // Filled from the back, since each place builds on the next one. For the lows B, A, C it holds
  // 1, 1, 2.
  least_.resize(jobs.size());
  for (std::size_t i = jobs.size(); i-- > 0;)
    least_[i] = i + 1 < jobs.size() && rt::compareText(lows_[least_[i + 1]], lows_[i]) < 0 ? least_[i + 1] : i;
  next_ = 0;
  unsure_ = false;
}

void ViewRowOrder::jobDone(std::string_view job, const std::vector<Row>& rows) {
  // next_ moves on before the rows are placed, so the ended job no longer holds back its own rows.
  std::size_t at = next_;
  while (at < jobs_.size() && rt::compareText(jobs_[at], job) != 0) ++at;
  if (at == jobs_.size()) unsure_ = true;
  else next_ = at + 1;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rt::compareText(rows[end].JobID.view(), rows[i].JobID.view()) == 0) ++end;
    place(rows.data() + i, end - i);
    i = end;
  }
  handOnBefore();
}

void ViewRowOrder::finish() {
  unsure_ = false;
  next_ = jobs_.size();
  handOnBefore();
}

// Rows of one id go on now when nothing waits and no job to come can sort
// before them; else they wait under their id.
void ViewRowOrder::place(const Row* rows, std::size_t n) {
  std::string id(rows[0].JobID.clipped());
  if (held_.empty() && mayGo(id)) {
    for (std::size_t i = 0; i < n; ++i) each_(rows[i]);
    return;
  }
  waiting_ += n;
  Held& h = held_[id];
  // Only a new id's rows go to the scratch file; when that fails they stay in memory, even beyond
  // the bound.
  if (h.at < 0 && h.rows.empty() && heldBytes_ + n * sizeof(Row) > heldInMemory_ && putAside(rows, n, h)) return;
  // More rows of an id set aside (the tables changed between two reads):
  // they join it in memory.
  if (h.at >= 0) bringBack(h);
  h.rows.insert(h.rows.end(), rows, rows + n);
  heldBytes_ += n * sizeof(Row);
}

bool ViewRowOrder::mayGo(const std::string& id) const {
  if (unsure_) return false;
  // Strictly less: a job still to come could give rows of an equal id, which belong with these.
  return next_ >= jobs_.size() || rt::compareText(id, lows_[least_[next_]]) < 0;
}

void ViewRowOrder::handOnBefore() {
  while (!held_.empty() && mayGo(held_.begin()->first)) {
    Held& h = held_.begin()->second;
    // Brings the rows into heldBytes_ first, so that the subtraction below balances.
    if (h.at >= 0) bringBack(h);
    for (const Row& r : h.rows) each_(r);
    heldBytes_ -= h.rows.size() * sizeof(Row);
    waiting_ -= h.rows.size();
    held_.erase(held_.begin());
  }
}

bool ViewRowOrder::putAside(const Row* rows, std::size_t n, Held& h) {
  if (scratch_ < 0 && !noScratch_) {
    scratch_ = rt::unnamedScratchFile();
    // A failed open is remembered and not tried again for each batch of rows.
    noScratch_ = scratch_ < 0;
  }
  if (scratch_ < 0) return false;
  if (!rt::writeAllAt(scratch_, reinterpret_cast<const char*>(rows), n * sizeof(Row), scratchEnd_)) {
    // Without room on the disk the rows wait in memory.
    noScratch_ = true;
    return false;
  }
  h.at = scratchEnd_;
  h.count = n;
  // The file is only appended to; the space of rows read back is not reused.
  scratchEnd_ += static_cast<std::int64_t>(n * sizeof(Row));
  setAside_ += n;
  return true;
}

void ViewRowOrder::bringBack(Held& h) {
  std::vector<Row> back(h.count);
  // The pass's own file gave out: as when memory does.
  if (!rt::readAllAt(scratch_, reinterpret_cast<char*>(back.data()), h.count * sizeof(Row), h.at))
    throw std::bad_alloc();
  back.insert(back.end(), h.rows.begin(), h.rows.end());
  heldBytes_ += h.count * sizeof(Row);
  setAside_ -= h.count;
  h.rows = std::move(back);
  h.at = -1;
  h.count = 0;
}

}  // namespace calc
