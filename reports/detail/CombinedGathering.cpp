/*
 * Turns ledger rows into printable lines and running totals. add() files one row: it drops rows to
 * be left out, builds or merges a line, then adds the same amounts to the entries of its code,
 * job, contract side and any change order. budgets() puts budget figures on the code entries.
 * takeJobs() sorts the queues, splits them by job and empties them. Entries are found through maps
 * from key text to position in the public vectors, so those vectors may grow but must not be
 * reordered before takeJobs() clears both. Calling readAhead() and running its batch before add()
 * spares add() the payroll read of each id.
 */
#include "reports/detail/CombinedGathering.h"

#include <algorithm>
#include <array>
#include <memory>

#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/PRTRANS.h"
#include "db/ColumnReader.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Strings.h"

namespace tlyjc::detail {
namespace {

// substr stops at the end of s, so a text shorter than p compares unequal instead of failing.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// "8", "7.5": the figure without the decimals it does not need.
std::string plain(const rt::Decimal& d) {
  std::string s = d.toString();
  // Zeros go only after a decimal point: "8.00" becomes "8", while "100" keeps its zeros.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A small negative such as "-0.00" is stripped to "-0", which would print as a signed zero.
  return s == "-0" ? "0" : s;
}

// Pads the digits and puts the sign back in front: 7 gives "007", -7 gives "-007", and 1234 stays
// whole.
std::string threeDigits(std::int64_t n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  return n < 0 ? "-" + s : s;
}

// Adds one row's figures to one level of totals. A column of -1 leaves the type columns alone.
// Costs are left to the caller, because the levels differ on whether a billing counts there.
void addTo(CombinedSums& s, int column, const rt::Decimal& amount, const rt::Decimal& billings,
           const rt::Decimal& hours) {
  if (column >= 0) s.type[static_cast<std::size_t>(column)] += amount;
  s.billings += billings;
  s.hours += hours;
}

// The code is padded to ten characters so that descriptions line up under each other; a longer
// code is not cut. Clipping comes before the group is added, so a blank description leaves no gap
// before "(Group".
std::string codeHeading(const std::string& code, const std::string& description, const std::string& group) {
  std::string stored = code;
  if (stored.size() < 10) stored.resize(10, ' ');
  std::string h = rt::CLIP("Code " + stored + " " + description);
  if (!group.empty()) h += " (Group " + group + ")";
  return h;
}

// The lines by job, change order, code and group compared without case,
// then record id. Each line's key is made once: the four texts folded to
// capitals and padded with blanks to the longest of each, so comparing keys
// byte by byte is comparing the texts one by one as rt::compareTextNoCase
// does; the lines themselves move once.
void sortLines(std::vector<CombinedLine>& lines) {
  // The order of these four texts is the sort order. Pointers are returned so that measuring and
  // key building copy no strings.
  const auto texts = [](const CombinedLine& l) {
    return std::array<const std::string*, 4>{&l.job, &l.changeOrder, &l.costCode, &l.group};
  };
  // Without padding to a common width, job "1" with code "23" and job "12" with code "3" would
  // give the same key.
  std::array<std::size_t, 4> width{};
  for (const CombinedLine& l : lines)
    for (std::size_t i = 0; i < 4; ++i) width[i] = std::max(width[i], texts(l)[i]->size());
  struct Key {
    std::string text;
    std::uint32_t recordId;
    std::size_t at;
  };
  std::vector<Key> keys;
  keys.reserve(lines.size());
  for (std::size_t at = 0; at < lines.size(); ++at) {
    std::string k;
    k.reserve(width[0] + width[1] + width[2] + width[3]);
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string& t = *texts(lines[at])[i];
      for (const char c : t) k += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      k.append(width[i] - t.size(), ' ');
    }
    keys.push_back({std::move(k), lines[at].recordId, at});
  }
  // Lines with equal texts fall back to record id, and the stable sort keeps the filing order if
  // that ties too.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (const int c = a.text.compare(b.text)) return c < 0;
    return a.recordId < b.recordId;
  });
  std::vector<CombinedLine> sorted;
  sorted.reserve(lines.size());
  // Each position occurs in exactly one key, so no line is moved from twice.
  for (const Key& k : keys) sorted.push_back(std::move(lines[k.at]));
  lines.swap(sorted);
}

}  // namespace

// Looks at the first character alone and minds its case: "L" gives 0, "B" gives 5, "l" gives -1.
// The letters must stay in the column order of TypeAmounts.
int CostTypeColumn(std::string_view type) {
  static const char letters[] = "LMSEGB";
  if (type.empty()) return -1;
  for (int i = 0; i < 6; ++i)
    if (type[0] == letters[i]) return i;
  return -1;
}

std::string CombinedGathering::key(std::string_view s) { return KeyText(s); }

// The entry starts with a blank name, which add() fills when the first row of the job arrives.
void CombinedGathering::listJob(const std::string& id) { job(id); }

// Finds the entry of the four-part key, or makes it when `create` is set. Otherwise a miss returns
// a shared blank entry, which callers recognize by its empty job. `made` tells the caller that a
// heading is still to be written. The reference holds only until the next entry is added, since
// codes may then move in memory.
CombinedCode& CombinedGathering::code(const std::string& jobId, const std::string& costCode, const std::string& group,
                                      const std::string& co, bool create, bool* made) {
  static CombinedCode none;
  const KeyOf k{jobId, costCode, group, co};
  if (made) *made = false;
  if (const auto it = codeAt_.find(k.view()); it != codeAt_.end()) return codes[it->second];
  if (!create) {
    // Reset on each miss, so nothing written to the blank by one caller shows up for the next.
    none = {};
    return none;
  }
  // The size before the push is the position the new entry will take.
  codeAt_.emplace(k.text(), codes.size());
  CombinedCode c;
  c.job = rt::CLIP(jobId);
  c.costCode = rt::CLIP(costCode);
  c.group = rt::CLIP(group);
  c.changeOrder = rt::CLIP(co);
  codes.push_back(std::move(c));
  if (made) *made = true;
  return codes.back();
}

CombinedJob& CombinedGathering::job(const std::string& jobId) {
  const KeyOf k{jobId};
  if (const auto it = jobAt_.find(k.view()); it != jobAt_.end()) return jobs[it->second];
  jobAt_.emplace(k.text(), jobs.size());
  CombinedJob j;
  j.job = rt::CLIP(jobId);
  jobs.push_back(std::move(j));
  return jobs.back();
}

// A job has at most two of these, one for the base contract and one for its change orders taken
// together.
CombinedKind& CombinedGathering::kind(const std::string& jobId, bool co) {
  const KeyOf k{jobId, co ? "CO" : "Base"};
  if (const auto it = kindAt_.find(k.view()); it != kindAt_.end()) return kinds[it->second];
  kindAt_.emplace(k.text(), kinds.size());
  kinds.push_back({rt::CLIP(jobId), co, {}});
  return kinds.back();
}

// Works as code() does: without `create`, a miss gives a shared blank entry reset each time.
CombinedChangeOrder& CombinedGathering::changeOrder(const std::string& jobId, const std::string& co, bool create) {
  static CombinedChangeOrder none;
  const KeyOf k{jobId, co};
  if (const auto it = changeOrderAt_.find(k.view()); it != changeOrderAt_.end()) return changeOrders[it->second];
  if (!create) {
    none = {};
    return none;
  }
  changeOrderAt_.emplace(k.text(), changeOrders.size());
  changeOrders.push_back({rt::CLIP(jobId), rt::CLIP(co), {}});
  return changeOrders.back();
}

// Returns the line's description and fills the document, burden mark, employee and paid date of
// `d`. The first reference found decides, in the order payables, receivables, payroll, employee,
// then the ledger text. A row with an invoice therefore gets no payroll employee or date here.
std::string CombinedGathering::describe(const CombinedRow& row, CombinedLine& d) {
  const LedgerLine& l = row.line;
  if (l.apInvoice) {
    const PayablesInvoice& inv = names.apInvoice(l.apInvoice);
    if (!inv.number.empty()) {
      d.document = "Inv# " + inv.number;
    } else {
      const std::string& k = inv.kind;
      d.document = k == "T" ? "Trade Invoice" : k == "S" ? "Subcontract Invoice" : k == "R" ? "Retention Invoice" : "";
    }
    return names.vendorName(l.vendor);
  }
  if (l.arInvoice) {
    const ReceivablesInvoice& inv = names.arInvoice(l.arInvoice);
    if (!inv.number.empty()) d.document = "Inv# " + inv.number;
    else if (inv.kind == 1) d.document = "T&M Billing";
    else if (inv.kind == 2) d.document = "Progress Billing";
    else if (inv.kind == 3) d.document = "Retention Billing";
    return names.customerName(l.customer);
  }
  if (l.prTransId) {
    // The burden mark later keeps the row out of the hours and apart from wage rows when merging.
    if (startsWith(l.description, "Burden")) {
      d.document = "Burden";
      d.burden = true;
    }
    auto it = payroll_.find(l.prTransId);
    if (it == payroll_.end()) {
      // Stays 0 and 0 if no transaction is found; the pair is kept either way, so the same id is
      // not read again for this job.
      std::pair<std::uint32_t, rt::Date> p{0, 0};
      if (!db::eachKeyRow(PRTR_KEYTRANSID, {"EmployeeID", "PaymentDate"},
                          {rt::Value(static_cast<std::int64_t>(l.prTransId))}, [&](const db::ColumnRow& r) {
                            p = {static_cast<std::uint32_t>(r.integer(0)), static_cast<rt::Date>(r.integer(1))};
                          }))
        ReadFailed("PRTrans");
      it = payroll_.emplace(l.prTransId, p).first;
    }
    d.employee = it->second.first;
    d.checkDate = it->second.second;
    return d.employee ? names.employee(d.employee).full : std::string();
  }
  if (l.employee) return names.employee(l.employee).full;
  return rt::CLIP(l.description);
}

void CombinedGathering::readAhead(const std::vector<CombinedRow>& rows, db::KeyReads& reads) {
  std::vector<const LedgerLine*> lines;
  lines.reserve(rows.size());
  // Shared with the callback below, so the list lives as long as the batch holds that callback.
  auto ids = std::make_shared<std::vector<std::uint32_t>>();
  std::vector<rt::Value> values;
  for (const CombinedRow& r : rows) {
    lines.push_back(&r.line);
    // Puts in a 0 and 0 pair at once, so an id named by several rows is requested once. describe()
    // would take that pair as the answer, so the batch has to run before these rows go to add().
    if (const std::uint32_t id = r.line.prTransId; id && payroll_.try_emplace(id).second) {
      ids->push_back(id);
      values.emplace_back(static_cast<std::int64_t>(id));
    }
  }
  // A payroll row's check number and voided mark are read only to leave
  // voided rows out.
  names.readAhead(lines, reads, o_.omitVoided);
  // A transaction not found names no employee and no date.
  reads.add(PRTR_KEYTRANSID, {"EmployeeID", "PaymentDate"}, {}, values, {}, [this, ids](std::size_t at, const db::ColumnRow& r) {
    payroll_[(*ids)[at]] = {static_cast<std::uint32_t>(r.integer(0)), static_cast<rt::Date>(r.integer(1))};
  });
}

// Nothing is filed until both tests for leaving a row out have passed, so a dropped row leaves no
// line and no total. The payroll test must follow describe(), which may supply the employee.
void CombinedGathering::add(const CombinedRow& row) {
  const LedgerLine& l = row.line;
  if (o_.omitVoided && names.voided(l)) return;
  CombinedLine d;
  d.recordId = l.recordId;
  d.journal = rt::CLIP(l.journalId) + " " + std::to_string(l.journalNo) + "-" + threeDigits(l.lineNo);
  d.job = rt::CLIP(l.jobId);
  const bool billing = l.jobBilling || rt::CLIP(l.costCode) == kIncomeCode;
  // A job billing goes under the income code with blank group and change order, whatever the row
  // stores. A row that merely carries the income code keeps its own.
  if (l.jobBilling) {
    d.costCode = kIncomeCode;
  } else {
    d.costCode = rt::CLIP(l.costCode);
    d.group = rt::CLIP(l.groupCode);
    d.codId = l.codId;
    d.changeOrder = rt::CLIP(l.changeOrder);
  }
  d.date = l.transDate;
  d.payroll = l.prTransId != 0;
  d.description = describe(row, d);
  // The payroll rows the user may not see, whichever employee names them:
  // the limit lines say they are left out.
  if (!o_.payroll.showsRow(l.employee ? l.employee : d.employee, l.prTransId, l.description)) return;

  // Payroll rows summarized by paid date add into the first row of their
  // job, code, employee, paid date and burden mark.
  CombinedLine* target = nullptr;
  if (o_.paidDateMerge && d.payroll) {
    std::string k;
    k.reserve(64);
    for (const std::string* t : {&d.job, &d.costCode, &d.group}) {
      // Case is folded so spellings of one code merge, and the separator keeps neighbouring fields
      // from running together.
      for (const char c : rt::clipView(*t)) k += foldedCase(c);
      k += '\x1f';
    }
    k.append(std::to_string(d.codId)).append("\x1f").append(std::to_string(d.employee)).append("\x1f");
    k.append(std::to_string(d.checkDate));
    if (d.burden) k.append("\x1f" "B");
    // Records the position the line gets if it is new, so it must be pushed below before anything
    // else is added to lines.
    const auto [it, added] = mergeAt_.try_emplace(k, lines.size());
    // On a merge `d` is dropped: the line keeps the record id, journal and date of its first row.
    if (!added) target = &lines[it->second];
  }
  if (!target) {
    d.dateDisplay = d.date ? LimitDate(d.date) : d.payroll ? "Unpaid" : "";
    lines.push_back(std::move(d));
    target = &lines.back();
  }

  rt::Decimal a = DebitPositive(l, l.amount), b;
  int column = -1;
  // Billings are turned round to show as positive: -500 becomes 500, in both amount and billings,
  // and no type column is touched.
  if (billing) {
    a = -a;
    b = a;
  } else {
    // A type outside the six letters still counts in amount and costs, so the columns can sum to
    // less than the costs.
    column = CostTypeColumn(l.costType);
    if (column >= 0) target->type[static_cast<std::size_t>(column)] += a;
  }
  target->amount += a;
  rt::Decimal h;
  // Tests the employee on the ledger row itself, not one found through the payroll transaction.
  if (!l.quantity.isZero() && l.employee && !target->burden) {
    h = DebitPositive(l, l.quantity);
    target->hours += h;
    // Rewritten from the running total at each merge: 4 and then 4 more reads "8 Hours", and
    // exactly 1 reads "1 Hour".
    target->document = plain(target->hours) + (target->hours == rt::Decimal(1) ? " Hour" : " Hours");
  }
  target->billings += b;

  bool made = false;
  // Takes the key from the target line, so a merged row adds to the same entries as the line it
  // joined.
  CombinedCode& c = code(target->job, target->costCode, target->group, target->changeOrder, true, &made);
  if (made) {
    if (target->costCode == kIncomeCode)
      c.heading = "Job Income";
    else
      c.heading = codeHeading(row.budgetCode.empty() ? target->costCode : row.budgetCode, rt::CLIP(row.budgetDescription),
                              target->group);
  }
  addTo(c.sums, column, a, b, h);
  // A billing adds to the costs here too, while the job and contract-side totals below leave it
  // out.
  c.sums.costs += a;

  CombinedJob& j = job(target->job);
  // A blank name means no row of this job has come yet; the first one sets both name and contract.
  if (j.name.empty()) {
    j.name = "Job " + target->job + " " + rt::CLIP(row.jobName);
    j.currentContract = row.currentContract;
  }
  addTo(j.sums, column, a, b, h);
  if (!billing) j.sums.costs += a;

  const bool co = !target->changeOrder.empty();
  if (co) {
    CombinedChangeOrder& o = changeOrder(target->job, target->changeOrder, true);
    addTo(o.sums, column, a, b, h);
    o.sums.costs += a;
  }
  CombinedKind& k = kind(target->job, co);
  addTo(k.sums, column, a, b, h);
  if (!billing) k.sums.costs += a;
}

// Writes budgets to code entries alone; the job, contract-side and change-order sums get none
// here. It makes no job entry either, so the job must have been listed or have had a row for
// takeJobs() to hand these over.
void CombinedGathering::budgets(const std::string& jobId, const std::vector<BudgetLine>& budgetLines,
                                const ChangeOrdersByJob& cos) {
  std::unordered_set<std::string, NoCaseHash, NoCaseEqual> masksDone;
  // A change order's revisions are budget whether or not a ledger row names
  // it yet: with budgets printed its entries are made as for codes without
  // rows, and every entry the pass holds prints in its section.
  const bool changeOrderEntries = o_.codesWithoutRows || o_.budgets;
  for (const BudgetLine& b : budgetLines) {
    const int column = CostTypeColumn(b.costType);
    bool made = false;
    // `base` must be finished with before code() is called again below, which may move the
    // entries.
    CombinedCode& base = code(jobId, b.costCode, b.group, "", o_.codesWithoutRows, &made);
    if (made) base.heading = codeHeading(b.costCode, b.description, rt::CLIP(b.group));
    if (!base.job.empty()) kind(jobId, false);
    // The original budget is set, not added: of two lines with the same code, group and type, the
    // later stands.
    if (o_.budgets && !base.job.empty() && column >= 0) base.sums.budget[static_cast<std::size_t>(column)] = b.originalBudget;
    // A change-order line revises the code and type once, under the first
    // group of the code.
    const std::string_view mask = rt::clipView(b.entryMask);
    if (!masksDone.emplace(mask).second) continue;
    for (const ChangeOrderHeader& h : cos.of(jobId)) {
      for (const ChangeOrderLine& line : cos.linesOf(h.coid)) {
        if (!NoCaseEqual()(rt::clipView(line.costCode), mask)) continue;
        changeOrder(jobId, h.changeOrderId, changeOrderEntries);
        CombinedCode& c = code(jobId, b.costCode, b.group, h.changeOrderId, changeOrderEntries, &made);
        if (made) c.heading = codeHeading(b.costCode, b.description, rt::CLIP(b.group));
        if (!c.job.empty()) kind(jobId, true);
        // Revisions add up, so 500 and -200 give 300. A second pass over the same job would count
        // them twice.
        if (o_.budgets && !c.job.empty() && column >= 0) c.sums.budget[static_cast<std::size_t>(column)] += line.revision;
      }
    }
  }
}

// Sorts each queue with job as the leading key, then walks them side by side, cutting off one
// job's stretch at a time.
std::vector<CombinedJobEntries> CombinedGathering::takeJobs() {
  const auto cmp = [](const std::string& a, const std::string& b) { return rt::compareTextNoCase(a, b); };
  std::stable_sort(jobs.begin(), jobs.end(), [&](const CombinedJob& a, const CombinedJob& b) { return cmp(a.job, b.job) < 0; });
  std::stable_sort(kinds.begin(), kinds.end(), [&](const CombinedKind& a, const CombinedKind& b) {
    if (const int c = cmp(a.job, b.job)) return c < 0;
    return !a.changeOrders && b.changeOrders;
  });
  // Base entries have a blank change order and so come before those of the job's change orders.
  std::stable_sort(codes.begin(), codes.end(), [&](const CombinedCode& a, const CombinedCode& b) {
    if (const int c = cmp(a.job, b.job)) return c < 0;
    if (const int c = cmp(a.changeOrder, b.changeOrder)) return c < 0;
    if (const int c = cmp(a.costCode, b.costCode)) return c < 0;
    return cmp(a.group, b.group) < 0;
  });
  std::stable_sort(changeOrders.begin(), changeOrders.end(), [&](const CombinedChangeOrder& a, const CombinedChangeOrder& b) {
    if (const int c = cmp(a.job, b.job)) return c < 0;
    return cmp(a.changeOrder, b.changeOrder) < 0;
  });
  sortLines(lines);
  // Every queue is now in job order: each job's entries are the next ones
  // of its id.
  std::vector<CombinedJobEntries> out(jobs.size());
  // One cursor per queue. A cursor waits at the first entry of another job, so an entry whose job
  // is absent from jobs would hold back everything behind it.
  std::size_t kind = 0, code = 0, changeOrder = 0, line = 0;
  // A job's entries go over whole: all of a queue at once when they are all
  // the job's (a run takes one job at a time).
  const auto move = [&](auto& from, std::size_t& at, auto& to, const std::string& job) {
    std::size_t end = at;
    while (end < from.size() && cmp(from[end].job, job) == 0) ++end;
    if (at == 0 && end == from.size()) {
      // The cursor still moves to the old size, so later jobs find nothing left in the emptied
      // queue.
      to = std::move(from);
    } else {
      to.reserve(end - at);
      for (std::size_t i = at; i < end; ++i) to.push_back(std::move(from[i]));
    }
    at = end;
  };
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    CombinedJobEntries& e = out[j];
    // The job is moved out first, so its id is read from `e` from here on.
    e.job = std::move(jobs[j]);
    move(kinds, kind, e.kinds, e.job.job);
    move(codes, code, e.codes, e.job.job);
    move(changeOrders, changeOrder, e.changeOrders, e.job.job);
    move(lines, line, e.lines, e.job.job);
  }
  // The maps hold positions in these vectors and must be emptied with them. Payroll pairs and
  // names stay until nextJob().
  lines.clear();
  codes.clear();
  jobs.clear();
  kinds.clear();
  changeOrders.clear();
  codeAt_.clear();
  jobAt_.clear();
  kindAt_.clear();
  changeOrderAt_.clear();
  mergeAt_.clear();
  return out;
}

}  // namespace tlyjc::detail
