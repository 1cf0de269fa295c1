#include "reports/detail/DetailQueues.h"

#include <algorithm>

#include "rt/Strings.h"

namespace tlyjc::detail {

const char* const kIncomeCode = "0000000000";

std::string IncomeOrCode(std::string_view codeTypeGroup) {
  for (const char c : codeTypeGroup)
    if (c != '0' && c != ' ') return std::string(rt::clipView(codeTypeGroup));
  return kIncomeCode;
}

std::string KeyText(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }

namespace {
std::string pairKey(std::string_view a, std::string_view b) {
  std::string k = KeyText(a);
  k += '\x1f';
  k += KeyText(b);
  return k;
}
}  // namespace

void DetailQueues::clearResults() {
  lines.clear();
  codes.clear();
  jobs.clear();
  receiptJobs.clear();
  receiptCodes.clear();
  receiptLines.clear();
  jobAt_.clear();
  codeAt_.clear();
  receiptJobAt_.clear();
  receiptCodeAt_.clear();
  lineKeys_.clear();
  receiptKeys_.clear();
}

void DetailQueues::reindex() {
  jobAt_.clear();
  codeAt_.clear();
  receiptJobAt_.clear();
  receiptCodeAt_.clear();
  lineKeys_.clear();
  receiptKeys_.clear();
  for (std::size_t i = 0; i < jobs.size(); ++i) jobAt_[KeyText(jobs[i].jobId.view())] = i;
  for (std::size_t i = 0; i < codes.size(); ++i) codeAt_[pairKey(codes[i].jobId.view(), codes[i].codeTypeGroup.view())] = i;
  for (std::size_t i = 0; i < receiptJobs.size(); ++i) receiptJobAt_[KeyText(receiptJobs[i].jobId.view())] = i;
  for (std::size_t i = 0; i < receiptCodes.size(); ++i)
    receiptCodeAt_[pairKey(receiptCodes[i].jobId.view(), receiptCodes[i].codeTypeGroup.view())] = i;
  for (std::size_t i = 0; i < lines.size(); ++i) lineKeys_.emplace(lineKey(lines[i].transDate, lines[i].recordId), i);
  for (std::size_t i = 0; i < receiptLines.size(); ++i)
    receiptKeys_.emplace(lineKey(receiptLines[i].transDate, receiptLines[i].recordId), i);
}

JobTotal& DetailQueues::job(std::string_view jobId, std::string_view jobName, bool* made) {
  const auto [it, added] = jobAt_.try_emplace(KeyText(jobId), jobs.size());
  if (made) *made = added;
  if (added) {
    JobTotal& j = jobs.emplace_back();
    j.jobId = jobId;
    j.jobName = jobName;
  }
  return jobs[it->second];
}

JobTotal* DetailQueues::findJob(std::string_view jobId) {
  const auto it = jobAt_.find(KeyText(jobId));
  return it == jobAt_.end() || it->second >= jobs.size() ? nullptr : &jobs[it->second];
}

CodeTotal& DetailQueues::code(std::string_view jobId, std::string_view codeTypeGroup, bool* made) {
  const auto [it, added] = codeAt_.try_emplace(pairKey(jobId, codeTypeGroup), codes.size());
  if (made) *made = added;
  if (added) {
    CodeTotal& c = codes.emplace_back();
    c.jobId = jobId;
    c.codeTypeGroup = codeTypeGroup;
    c.noDetail = 0;
  }
  return codes[it->second];
}

CodeTotal* DetailQueues::findCode(std::string_view jobId, std::string_view codeTypeGroup) {
  const auto it = codeAt_.find(pairKey(jobId, codeTypeGroup));
  return it == codeAt_.end() || it->second >= codes.size() ? nullptr : &codes[it->second];
}

bool DetailQueues::holdsLine(std::string_view jobId, std::string_view codeTypeGroup, rt::Date date,
                             std::uint32_t recordId) const {
  const auto [from, to] = lineKeys_.equal_range(lineKey(date, recordId));
  for (auto it = from; it != to; ++it) {
    const SortLine& l = lines[it->second];
    if (rt::compareTextNoCase(l.jobId.view(), jobId) == 0 && rt::compareTextNoCase(l.codeTypeGroup.view(), codeTypeGroup) == 0)
      return true;
  }
  return false;
}

void DetailQueues::addLine(SortLine line) {
  lineKeys_.emplace(lineKey(line.transDate, line.recordId), lines.size());
  lines.push_back(std::move(line));
}

ReceiptJob& DetailQueues::receiptJob(std::string_view jobId) {
  const auto [it, added] = receiptJobAt_.try_emplace(KeyText(jobId), receiptJobs.size());
  if (added) receiptJobs.emplace_back().jobId = jobId;
  return receiptJobs[it->second];
}

ReceiptCode& DetailQueues::receiptCode(std::string_view jobId, std::string_view codeTypeGroup, bool* made) {
  const auto [it, added] = receiptCodeAt_.try_emplace(pairKey(jobId, codeTypeGroup), receiptCodes.size());
  if (made) *made = added;
  if (added) {
    ReceiptCode& c = receiptCodes.emplace_back();
    c.jobId = jobId;
    c.codeTypeGroup = codeTypeGroup;
  }
  return receiptCodes[it->second];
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
  receiptKeys_.emplace(lineKey(line.transDate, line.recordId), receiptLines.size());
  receiptLines.push_back(std::move(line));
}

bool DetailQueues::holdsEmployee(std::uint32_t id) const {
  return std::find(employees.begin(), employees.end(), id) != employees.end();
}
bool DetailQueues::holdsVendor(std::uint32_t id) const {
  return std::find(vendors.begin(), vendors.end(), id) != vendors.end();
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
std::recursive_mutex& runMutex() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

DetailRunHold::DetailRunHold() : lock_(runMutex()) {}
DetailRunHold::~DetailRunHold() = default;

}  // namespace tlyjc::detail
