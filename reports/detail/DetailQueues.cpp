/*
 * Holds what a pass gathers in plain vectors, with hash maps from key to position beside them, so
 * filing finds an entry without scanning. The maps store positions, so whatever removes or
 * reorders entries has to rebuild them. A run may call startSettingAside(), then setAsideJob()
 * after each job, which writes the entries as one block to a temporary file and notes its offset.
 * bringBack() copies a block into a set of queues, while takeBack() returns it to these queues and
 * forgets it. Job totals stay in memory throughout.
 */
#include "reports/detail/DetailQueues.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "rt/Strings.h"

namespace tlyjc::detail {

const char* const kIncomeCode = "0000000000";

// The first character other than a zero or a blank decides: "0100" comes back as "0100", while
// "0000", "00 00" and an empty text all give kIncomeCode.
std::string IncomeOrCode(std::string_view codeTypeGroup) {
  for (const char c : codeTypeGroup)
    if (c != '0' && c != ' ') return std::string(rt::clipView(codeTypeGroup));
  return kIncomeCode;
}

std::string KeyText(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }

// Bytes are compared unsigned, so those above 127 sort after ASCII. When one text is the start of
// the other the shorter comes first: "ab" precedes "AB1", while "ab" and "AB  " are equal and
// neither is less.
bool KeyTextLess(std::string_view a, std::string_view b) {
  a = rt::clipView(a);
  b = rt::clipView(b);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(foldedCase(a[i])), y = static_cast<unsigned char>(foldedCase(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The size is worked out first, separators included, to choose between the 64-byte array and the
// string: "J1  " and "0100" need 2 + 4 + 1 = 7 bytes and stay in the array. view() tells the two
// apart by whether large_ is empty.
KeyOf::KeyOf(std::initializer_list<std::string_view> parts) {
  std::size_t size = parts.size() ? parts.size() - 1 : 0;
  for (const std::string_view p : parts) size += rt::clipView(p).size();
  char* out = small_.data();
  if (size > small_.size()) {
    large_.resize(size);
    out = large_.data();
  }
  bool first = true;
  for (const std::string_view p : parts) {
    // The separator keeps pairs apart that would otherwise run together, such as "A" with "BC" and
    // "AB" with "C".
    if (!first) *out++ = '\x1f';
    first = false;
    const std::string_view c = rt::clipView(p);
    std::memcpy(out, c.data(), c.size());
    out += c.size();
  }
  n_ = size;
}

// Profit is taken from the cost just stored, so unposted costs lower it: billed 1000, cost to date
// 700 and unposted 50 give a profit of 250, or 25 percent. With nothing billed the percent is set
// to 0 instead of dividing by zero.
void SetCurrentJobFigures(JobTotal& j, const rt::Decimal& contract, const rt::Decimal& budget,
                          const rt::Decimal& billed, const rt::Decimal& costToDate, const rt::Decimal& unposted) {
  j.currentContract = contract;
  j.currentBudget = budget;
  j.currentBilled = billed;
  j.currentCost = costToDate + unposted;
  j.currentGrossProfit = j.currentBilled.value() - j.currentCost.value();
  j.currentGrossProfitPercent =
      j.currentBilled.isZero() ? 0 : j.currentGrossProfit.toDouble() / j.currentBilled.toDouble() * 100;
}

namespace {
// The index of key in at, filing next under it when it is not there yet.
template <class Map>
std::pair<std::size_t, bool> indexOf(Map& at, const KeyOf& key, std::size_t next) {
  // The look-up uses the view, so a key text is allocated only for a new entry. The caller must
  // then append the entry at once, because the map already points to position `next`.
  if (const auto it = at.find(key.view()); it != at.end()) return {it->second, false};
  at.emplace(key.text(), next);
  return {next, true};
}
}  // namespace

// Closes the scratch file, so a run that sets entries aside has to call startSettingAside() after
// this. The group, employee and vendor lists are left as they are.
void DetailQueues::clearResults() {
  scratch_.reset();
  scratchEnd_ = 0;
  aside_.clear();
  asideCount_ = Counts();
  dropEntries();
  jobs.clear();
  jobAt_.clear();
}

// Entries and their indexes go together, since a position left behind would point at another job's
// entry. The job totals and jobAt_ stay.
void DetailQueues::dropEntries() {
  lines.clear();
  codes.clear();
  receiptJobs.clear();
  receiptCodes.clear();
  receiptLines.clear();
  codeAt_.clear();
  receiptJobAt_.clear();
  receiptCodeAt_.clear();
  lineKeys_.clear();
  receiptKeys_.clear();
}

void DetailQueues::reindex() {
  jobAt_.clear();
  for (std::size_t i = 0; i < jobs.size(); ++i) jobAt_[KeyOf{jobs[i].jobId.view()}.text()] = i;
  reindexEntries();
}

// Needed after sorting, removing or appending in place, as every stored position may then be
// wrong. If two totals share a key, the later one is found.
void DetailQueues::reindexEntries() {
  codeAt_.clear();
  receiptJobAt_.clear();
  receiptCodeAt_.clear();
  lineKeys_.clear();
  receiptKeys_.clear();
  for (std::size_t i = 0; i < codes.size(); ++i) codeAt_[KeyOf{codes[i].jobId.view(), codes[i].codeTypeGroup.view()}.text()] = i;
  for (std::size_t i = 0; i < receiptJobs.size(); ++i) receiptJobAt_[KeyOf{receiptJobs[i].jobId.view()}.text()] = i;
  for (std::size_t i = 0; i < receiptCodes.size(); ++i)
    receiptCodeAt_[KeyOf{receiptCodes[i].jobId.view(), receiptCodes[i].codeTypeGroup.view()}.text()] = i;
  for (std::size_t i = 0; i < lines.size(); ++i) lineKeys_.emplace(lineKey(lines[i].transDate, lines[i].recordId), i);
  for (std::size_t i = 0; i < receiptLines.size(); ++i)
    receiptKeys_.emplace(lineKey(receiptLines[i].transDate, receiptLines[i].recordId), i);
}

// `jobName` is used only when the entry is made; an existing job keeps its name.
JobTotal& DetailQueues::job(std::string_view jobId, std::string_view jobName, bool* made) {
  const auto [at, added] = indexOf(jobAt_, KeyOf{jobId}, jobs.size());
  if (made) *made = added;
  if (added) {
    JobTotal& j = jobs.emplace_back();
    j.jobId = jobId;
    j.jobName = jobName;
  }
  return jobs[at];
}

JobTotal* DetailQueues::findJob(std::string_view jobId) {
  const auto it = jobAt_.find(KeyOf{jobId}.view());
  // The range test turns a position past the end into "not found" if the public queue was
  // shortened. It cannot notice reordered entries; that takes reindex().
  return it == jobAt_.end() || it->second >= jobs.size() ? nullptr : &jobs[it->second];
}

// The reference points into a vector, so it holds only until another code total is made.
CodeTotal& DetailQueues::code(std::string_view jobId, std::string_view codeTypeGroup, bool* made) {
  const auto [at, added] = indexOf(codeAt_, KeyOf{jobId, codeTypeGroup}, codes.size());
  if (made) *made = added;
  if (added) {
    CodeTotal& c = codes.emplace_back();
    c.jobId = jobId;
    c.codeTypeGroup = codeTypeGroup;
    // The structure starts with 1; a total made here by filing starts with 0.
    c.noDetail = 0;
  }
  return codes[at];
}

CodeTotal* DetailQueues::findCode(std::string_view jobId, std::string_view codeTypeGroup) {
  const auto it = codeAt_.find(KeyOf{jobId, codeTypeGroup}.view());
  return it == codeAt_.end() || it->second >= codes.size() ? nullptr : &codes[it->second];
}

bool DetailQueues::holdsLine(std::string_view jobId, std::string_view codeTypeGroup, rt::Date date,
                             std::uint32_t recordId) const {
  // Date and record id only narrow the search. Unposted lines all carry id 0, so those of one date
  // share a key, and job and code must still be compared.
  const auto [from, to] = lineKeys_.equal_range(lineKey(date, recordId));
  for (auto it = from; it != to; ++it) {
    const SortLine& l = lines[it->second];
    if (rt::compareTextNoCase(l.jobId.view(), jobId) == 0 && rt::compareTextNoCase(l.codeTypeGroup.view(), codeTypeGroup) == 0)
      return true;
  }
  return false;
}

void DetailQueues::addLine(const SortLine& line) {
  // Indexed before the append, while lines.size() is still the new line's position. Duplicates are
  // not refused here; holdsLine() is the test for them.
  lineKeys_.emplace(lineKey(line.transDate, line.recordId), lines.size());
  lines.push_back(line);
}

ReceiptJob& DetailQueues::receiptJob(std::string_view jobId) {
  const auto [at, added] = indexOf(receiptJobAt_, KeyOf{jobId}, receiptJobs.size());
  if (added) receiptJobs.emplace_back().jobId = jobId;
  return receiptJobs[at];
}

// A new entry has no description yet; `made` tells the caller that it is new.
ReceiptCode& DetailQueues::receiptCode(std::string_view jobId, std::string_view codeTypeGroup, bool* made) {
  const auto [at, added] = indexOf(receiptCodeAt_, KeyOf{jobId, codeTypeGroup}, receiptCodes.size());
  if (made) *made = added;
  if (added) {
    ReceiptCode& c = receiptCodes.emplace_back();
    c.jobId = jobId;
    c.codeTypeGroup = codeTypeGroup;
  }
  return receiptCodes[at];
}

bool DetailQueues::holdsReceipt(std::string_view jobId, std::string_view codeTypeGroup, rt::Date date,
                                std::uint32_t recordId) const {
  const auto [from, to] = receiptKeys_.equal_range(lineKey(date, recordId));
  for (auto it = from; it != to; ++it) {
    const ReceiptLine& l = receiptLines[it->second];
    if (rt::compareTextNoCase(l.jobId.view(), jobId) == 0 && rt::compareTextNoCase(l.codeTypeGroup.view(), codeTypeGroup) == 0)
      return true;
  }
  return false;
}

void DetailQueues::addReceipt(ReceiptLine line) {
  // The key has to be taken before the line is moved from.
  receiptKeys_.emplace(lineKey(line.transDate, line.recordId), receiptLines.size());
  receiptLines.push_back(std::move(line));
}

// An empty list holds nobody, so a caller for whom empty means everyone must test that separately.
bool DetailQueues::holdsEmployee(std::uint32_t id) const {
  return std::find(employees.begin(), employees.end(), id) != employees.end();
}
bool DetailQueues::holdsVendor(std::uint32_t id) const {
  return std::find(vendors.begin(), vendors.end(), id) != vendors.end();
}

namespace {

// Entries are written as they lie in memory (fixed-size texts and numbers),
// a line's description cut to the text it holds: most hold far less than
// the field's 200 characters.
template <typename T>
void asideWrite(std::string& out, const T& e) {
  // Raw bytes can be copied only for such types; a std::string member added to an entry would stop
  // the build here instead of writing a pointer to the file.
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&e), sizeof e);
}
template <typename T>
bool asideRead(std::string_view& in, T& e) {
  if (in.size() < sizeof e) return false;
  std::memcpy(static_cast<void*>(&e), in.data(), sizeof e);
  in.remove_prefix(sizeof e);
  return true;
}

static_assert(std::is_trivially_copyable_v<SortLine> && std::is_standard_layout_v<SortLine>);
constexpr std::size_t kDescriptionAt = offsetof(SortLine, description);
constexpr std::size_t kAfterDescription = kDescriptionAt + sizeof(SortLine::description);
// The description's length is stored in 16 bits, so the field must stay below 65536 bytes.
static_assert(sizeof(SortLine::description) < 65536);

// Being no template, this is preferred to the general one for a SortLine. It writes the bytes
// before the description, a two-byte length, the text and the bytes after it: "Nails" takes 2 + 5
// bytes instead of the whole field. The reader below must follow the same layout.
void asideWrite(std::string& out, const SortLine& l) {
  const char* p = reinterpret_cast<const char*>(&l);
  const std::string_view d = l.description.clipped();
  out.append(p, kDescriptionAt);
  const auto n = static_cast<std::uint16_t>(d.size());  // up to four bytes a character
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out.append(d);
  out.append(p + kAfterDescription, sizeof l - kAfterDescription);
}
bool asideRead(std::string_view& in, SortLine& l) {
  char* p = reinterpret_cast<char*>(&l);
  std::uint16_t n16;
  if (in.size() < kDescriptionAt + sizeof n16) return false;
  std::memcpy(p, in.data(), kDescriptionAt);
  std::memcpy(&n16, in.data() + kDescriptionAt, sizeof n16);
  const std::size_t n = n16;
  in.remove_prefix(kDescriptionAt + sizeof n16);
  // Checked a second time because the length is known only now: the text and the fixed tail must
  // both still be there.
  if (in.size() < n + sizeof l - kAfterDescription) return false;
  l.description = in.substr(0, n);
  in.remove_prefix(n);
  std::memcpy(p + kAfterDescription, in.data(), sizeof l - kAfterDescription);
  in.remove_prefix(sizeof l - kAfterDescription);
  return true;
}

template <typename T>
void asideWriteAll(std::string& out, const std::vector<T>& v) {
  for (const T& e : v) asideWrite(out, e);
}
template <typename T>
bool asideReadAll(std::string_view& in, std::size_t n, std::vector<T>& v) {
  // Replaces whatever the vector held; a failed read leaves it at n entries, the rest not filled
  // from the file.
  v.resize(n);
  for (T& e : v)
    if (!asideRead(in, e)) return false;
  return true;
}

}  // namespace

bool DetailQueues::startSettingAside() {
  scratch_.reset(std::tmpfile());
  scratchEnd_ = 0;
  writable_ = scratch_ != nullptr;
  return writable_;
}

void DetailQueues::setAsideJob(std::string_view jobId) {
  if (!writable_) return;
  const Counts n{lines.size(), codes.size(), receiptJobs.size(), receiptCodes.size(), receiptLines.size()};
  // Keeps the run's counts whole once the vectors are emptied. Receipt jobs are left out, as no
  // count of them is offered.
  const auto count = [this](const Counts& c) {
    asideCount_.lines += c.lines;
    asideCount_.codes += c.codes;
    asideCount_.receiptCodes += c.receiptCodes;
    asideCount_.receiptLines += c.receiptLines;
  };
  if (!findJob(jobId)) {
    count(n);
    dropEntries();
    return;
  }
  std::string& block = buffer_;
  block.clear();
  // bringBack() reads the vectors in this same order, and nothing in the block marks where one
  // ends; only the counts kept in Block tell.
  asideWriteAll(block, lines);
  asideWriteAll(block, codes);
  asideWriteAll(block, receiptJobs);
  asideWriteAll(block, receiptCodes);
  asideWriteAll(block, receiptLines);
  std::FILE* f = scratch_.get();
  // Positioned each time, since a read in between may have moved the file position.
  if (std::fseek(f, static_cast<long>(scratchEnd_), SEEK_SET) != 0 ||
      std::fwrite(block.data(), 1, block.size(), f) != block.size()) {
    // Full disk: this job's and every later job's entries stay in memory.
    writable_ = false;
    // scratchEnd_ has not moved and no block is noted, so a partly written one is never read;
    // blocks written earlier can still be brought back.
    return;
  }
  // Noted only after a complete write. With scratchEnd_ at 800, a block of 500 bytes is filed at
  // 800 and the next starts at 1300. An earlier block of the same job would be replaced, so
  // takeBack() must come first when a job is met again.
  aside_[KeyOf{jobId}.text()] = Block{scratchEnd_, static_cast<std::int64_t>(block.size()), n};
  scratchEnd_ += static_cast<std::int64_t>(block.size());
  count(n);
  dropEntries();
}

bool DetailQueues::bringBack(std::string_view jobId, DetailQueues& into, bool indexed) const {
  const auto it = aside_.find(KeyOf{jobId}.view());
  if (it == aside_.end()) return false;
  const Block& b = it->second;
  std::string& block = buffer_;
  block.resize(static_cast<std::size_t>(b.size));
  std::FILE* f = scratch_.get();
  // Flushing and positioning are required when a stream turns from writing to reading. A failure
  // here leaves `into` untouched.
  if (std::fflush(f) != 0 || std::fseek(f, static_cast<long>(b.at), SEEK_SET) != 0 ||
      std::fread(block.data(), 1, block.size(), f) != block.size())
    return false;
  std::string_view in(block);
  const bool read = asideReadAll(in, b.counts.lines, into.lines) && asideReadAll(in, b.counts.codes, into.codes) &&
                    asideReadAll(in, b.counts.receiptJobs, into.receiptJobs) &&
                    asideReadAll(in, b.counts.receiptCodes, into.receiptCodes) &&
                    asideReadAll(in, b.counts.receiptLines, into.receiptLines);
  if (indexed) {
    into.reindexEntries();
  } else {
    // Positions from the job held before would not fit the new entries, so the indexes are emptied
    // even when none are wanted.
    into.codeAt_.clear();
    into.receiptJobAt_.clear();
    into.receiptCodeAt_.clear();
    into.lineKeys_.clear();
    into.receiptKeys_.clear();
  }
  return read;
}

bool DetailQueues::takeBack(std::string_view jobId) {
  const auto it = aside_.find(KeyOf{jobId}.view());
  if (it == aside_.end()) return false;
  // Straight into these queues when they hold no entries.
  const bool empty =
      lines.empty() && codes.empty() && receiptJobs.empty() && receiptCodes.empty() && receiptLines.empty();
  DetailQueues back;
  if (!bringBack(jobId, empty ? *this : back)) return false;
  if (!empty) {
    const auto append = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    // Appended after the entries already held, which leaves back's own positions wrong for these
    // queues; hence the rebuild that follows.
    append(lines, back.lines);
    append(codes, back.codes);
    append(receiptJobs, back.receiptJobs);
    append(receiptCodes, back.receiptCodes);
    append(receiptLines, back.receiptLines);
    reindexEntries();
  }
  // These entries are counted by the vectors again. With 3 lines held and 40 brought back,
  // lineCount() is 43 before and after. `c` lies inside the map entry, so the erase comes last.
  const Counts& c = it->second.counts;
  asideCount_.lines -= c.lines;
  asideCount_.codes -= c.codes;
  asideCount_.receiptCodes -= c.receiptCodes;
  asideCount_.receiptLines -= c.receiptLines;
  aside_.erase(it);
  return true;
}

DetailQueues& TheDetailQueues() {
  static DetailQueues queues;
  return queues;
}

DetailRunState& TheDetailRunState() {
  static DetailRunState state;
  return state;
}

namespace {
// Recursive, so that a thread already holding the run can take a further hold without blocking
// itself; other threads wait until its last hold is gone.
std::recursive_mutex& runMutex() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

DetailRunHold::DetailRunHold() : lock_(runMutex()) {}
DetailRunHold::~DetailRunHold() = default;

}  // namespace tlyjc::detail
