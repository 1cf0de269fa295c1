/*
 * Turns general-ledger transactions into the lines of a job's phase detail listing. The chosen
 * limits become a filter text, start compiles it and sets up a ledger cursor, and readJob then
 * walks one job's ledger rows, tests them and files those that pass under job and mask, where of
 * finds them. Rows are tested and described through shared record buffers such as GLT and JCH, so
 * the right row must sit in the buffer before a step that reads it. start has to come before
 * readJob, and each readJob discards the lines of the job before it.
 */
#include "reports/analysis/PhaseTransactions.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/INMASTER.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/PREMP.h"
#include "data/tables/PRTRANS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "db/KeyCursor.h"
#include "db/RecordBinder.h"
#include "reports/common/LimitTerms.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Expression.h"
#include "rt/MapBinder.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

// Job, mask, change order and item keys go through this, so two spellings that differ only in case
// or trailing blanks count as one.
std::string upperClip(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

// The \x01 between the parts keeps job "A" with mask "BC" apart from job "AB" with mask "C".
std::string lineKey(const std::string& job, const std::string& mask) { return upperClip(job) + '\x01' + upperClip(mask); }

// The ledger columns a transaction's line is made of, and those `filter`
// names (GLT:Name).
std::vector<std::string> LedgerColumns(const std::string& filter) {
  // These are the columns fileRow, namesOf and PhaseTransactionText read from GLT; a new use of a
  // ledger column there needs its name added here, or the narrow walk leaves it out.
  std::vector<std::string> columns = {"JobID",      "CodeTypeGroup", "ChangeOrderID", "PRTransIID",         "Description",
                                      "JournalID",  "JournalNo",     "LineNo",        "CreditDebit",        "Amount",
                                      "CostType",   "TransDate",     "EmployeeID",    "SubsidiaryQuantity", "SubsidiaryUnit",
                                      "VendorID",   "CustomerID",    "APInvoiceID",   "ARInvoiceID",        "ItemID"};
  // The prefix is sought in the upper-case copy but the name is cut from the original, so both
  // strings must have matching positions.
  const std::string upper = rt::UPPER(filter);
  for (std::size_t at = upper.find("GLT:"); at != std::string::npos; at = upper.find("GLT:", at)) {
    at += 4;
    std::size_t end = at;
    while (end < filter.size() && (std::isalnum(static_cast<unsigned char>(filter[end])) || filter[end] == '_')) ++end;
    const std::string name = filter.substr(at, end - at);
    // Duplicates are judged without regard to case. A filter with UPPER(GLT:JobID) and
    // GLT:FiscalPeriod adds only FiscalPeriod, since JobID is already in the fixed list.
    const auto same = [&](const std::string& c) { return rt::UPPER(c) == rt::UPPER(name); };
    if (!name.empty() && std::none_of(columns.begin(), columns.end(), same)) columns.push_back(name);
  }
  return columns;
}

}  // namespace

PhaseFilterLists PhaseFilterListsOf(const JCLIMITS_Record& f) {
  PhaseFilterLists l;
  {
    // The queue is numbered from 1 and is read under its lock; the enclosing block releases the
    // lock before the format rows are read.
    auto lock = JOBLISTQ.lock();
    for (std::size_t i = 1; i <= JOBLISTQ.records(); ++i) l.jobs.push_back(JOBLISTQ.at(i).JobID.clip());
  }
  // Cost codes and customers come from rows stored under the limit's id, whereas the jobs come
  // from the shared queue.
  for (const auto& r : FormatListRows(f.LimitID, "CostCode")) l.costCodes.push_back(r.StringValue.clip());
  for (const auto& r : FormatListRows(f.LimitID, "CustomerID"))
    l.customers.push_back(static_cast<std::uint32_t>(r.NumericValue));
  return l;
}

// Builds the filter from the limits and the lists gathered beforehand. Terms are chained with a
// leading " and ", and the last step cuts those five characters off the front before it adds the
// cash receipts condition, so a term added here must start with exactly that text.
CustomFilter BuildPhaseDetailFilter(const JCLIMITS_Record& f, const PhaseFilterLists& lists) {
  LimitTerms b(true);
  if (f.SelectedJobs == 1) {
    // Both bounds are upper-cased because the filter compares them with UPPER(GLT:JobID). Equal
    // bounds are flagged so that the range can be a single match.
    const std::string from = upperClip(f.JobFrom.clip()), to = upperClip(f.JobTo.clip());
    b.range("UPPER(GLT:JobID)", b.text(from), b.text(to), from == to);
  } else if (f.SelectedJobs == 2) {
    std::vector<std::string> items;
    for (const std::string& j : lists.jobs) items.push_back("UPPER(GLT:JobID)=" + b.text(upperClip(j)));
    b.anyOf(items);
  }
  if (f.SelectedFP == 1) {
    const std::int64_t from = f.FPFrom.value().toInt(), to = f.FPTo.value().toInt();
    b.range("GLT:FiscalPeriod", b.number(from), b.number(to), from == to);
  }
  // A range of payment dates limits no transaction.
  if (f.SelectedDates == 1) b.range("GLT:TransDate", b.number(f.DateFrom), b.number(f.DateTo), f.DateFrom == f.DateTo);
  // The job's first or second customer, as the job walk takes them.
  if (f.SelectedCustomers == 1) {
    // With bounds 10 and 20, a job whose first customer is 5 and second is 15 passes through the
    // second half. Each field must meet both bounds itself; the outer parentheses keep the "or"
    // from reaching into the neighbouring terms.
    const std::string from = b.number(f.CustomerFrom), to = b.number(f.CustomerTo);
    const auto in = [&](const char* field) {
      return f.CustomerFrom == f.CustomerTo ? std::string(field) + "=" + from
                                            : std::string(field) + ">=" + from + " and " + field + "<=" + to;
    };
    b.add(" and ((" + in("JCH:CustomerID") + ") or (" + in("JCH:CustomerID2") + "))");
  } else if (f.SelectedCustomers == 2) {
    std::vector<std::string> items;
    for (const std::uint32_t c : lists.customers) {
      const std::string v = b.number(c);
      items.push_back("JCH:CustomerID=" + v + " or JCH:CustomerID2=" + v);
    }
    b.anyOf(items);
  }
  // The walk takes a closed job under "Include Closed Jobs" whether it is
  // active or not.
  if (f.PrintAmounts != 1) b.add(" and JCH:Closed=0");
  // With Skip at 1 inactive jobs pass too. Otherwise a job must be active, except that
  // PrintAmounts at 1 also admits a closed one.
  if (f.Skip != 1) b.add(f.PrintAmounts == 1 ? " and (JCH:Active=1 or JCH:Closed=1)" : " and JCH:Active=1");
  // A null field name means that no job date was chosen, and no term is added.
  if (const char* field = JobDateField(f.SelectedJournals)) {
    const std::int64_t from = f.JournalFrom.value().toInt(), to = f.JournalTo.value().toInt();
    b.range(field, b.number(from), b.number(to), from == to);
  }
  b.billingType(f);
  b.costCodes(f, lists.costCodes);
  // A blank department or "ALL", in any case, sets no limit.
  const std::string department = f.Department.clip();
  if (!department.empty() && rt::UPPER(department) != "ALL") b.add(" and JCH:DepartmentID=" + b.text(department));
  const struct {
    const char* letter;
    std::uint8_t on;
  } types[] = {{"L", f.TypeL}, {"M", f.TypeM}, {"S", f.TypeS}, {"E", f.TypeE}, {"G", f.TypeG}, {"B", f.TypeB}};
  // With all six types on, no term is written, so rows whose cost type is blank or another letter
  // pass as well. Switching one off limits the listing to the letters still on.
  if (std::any_of(std::begin(types), std::end(types), [](const auto& t) { return !t.on; })) {
    std::vector<std::string> items;
    for (const auto& t : types)
      if (t.on) items.push_back("GLT:CostType=" + b.text(t.letter));
    b.anyOf(items);
  }
  // Cash receipts are never listed.
  b.f.text = b.f.text.empty() ? "GLT:JournalID <> 'C/R'" : b.f.text.substr(5) + " and GLT:JournalID <> 'C/R'";
  return b.f;
}

// Describes the row now in GLT, using names that namesOf filled for that same row. The first id
// that is not zero decides the party: employee, then vendor, then customer. The result is at most
// 60 characters.
std::string PhaseTransactionText(const PhaseTransactionNames& names, bool burden) {
  std::string t;
  if (GLT.EmployeeID != 0)
    t = "(" + std::to_string(GLT.EmployeeID) + ") " + names.employeeLast + ", " + names.employeeFirst;
  else if (GLT.VendorID != 0)
    t = "(" + std::to_string(GLT.VendorID) + ") " + names.vendor;
  else if (GLT.CustomerID != 0)
    t = "(" + std::to_string(GLT.CustomerID) + ") " + names.customer;
  // A text without a name keeps its leading blank.
  t = rt::CLIP(t) + " " + GLT.Description.clip();
  // A payables invoice takes precedence over a receivables one, and "(Burden)" is added only when
  // the row has neither. An invoice whose number was not found still gets a general prefix.
  if (GLT.APInvoiceID != 0) {
    t = names.payablesInvoice.empty() ? "AP Invoice - " + t : "APInv#" + names.payablesInvoice + " - " + t;
  } else if (GLT.ARInvoiceID != 0) {
    t = names.receivablesInvoice.empty() ? "AR Billing - " + t : "ARInv#" + names.receivablesInvoice + " - " + t;
  } else if (burden) {
    t = rt::CLIP(t) + " (Burden)";
  }
  // LEFT drops the leading blank that a text without a party carries, so this matches only when
  // "Item:" opens the whole text. A party or invoice prefix rules it out.
  if (GLT.JournalID.clip() == "INV" && !GLT.ItemID.clip().empty() && rt::LEFT(t).rfind("Item:", 0) == 0) {
    // " Item:<id>, rest": the item's id in parentheses and its description
    // in place of "Item:<id>".
    const std::string clipped = rt::CLIP(t);
    // find counts from 0 and SUB from 1, hence the added 1. In " Item:AB12, bolts" the comma is at
    // index 10, so p is 11, the id is the 4 characters from position 7, and the tail from 11 is ",
    // bolts". With item name "Plate" the text becomes "(AB12)Plate, bolts". Without a comma p lies
    // just past the end, so the id takes all the rest and the tail is empty.
    const std::size_t comma = clipped.find(',');
    const long p = comma == std::string::npos ? static_cast<long>(clipped.size()) + 1 : static_cast<long>(comma) + 1;
    const long n = static_cast<long>(clipped.size());
    t = "(" + rt::SUB(t, 7, p - 7) + ")" + names.item + rt::SUB(t, p, n - p + 2);
  }
  if (rt::CLIP(t).empty()) t = GLT.Description.clip();
  return rt::CLIP(rt::SUB(t, 1, 60));
}

namespace {
// `field` of the row of `table` whose key `key` holds `id` (set by `put`),
// read once per id into `kept`; blank for no such row.
template <class Map, class Id, class Put, class Take>
const typename Map::mapped_type& Kept(Map& kept, const Id& id, db::File& table, const db::Key& key, Put put, Take take) {
  // An id already kept is answered without touching the table, including one kept as blank.
  auto it = kept.find(id);
  if (it != kept.end()) return it->second;
  // The buffer is cleared before put sets the key field, so nothing from an earlier record stays
  // in it for the read.
  db::CLEAR(table);
  put();
  db::GET(table, key);
  // The error code belongs to the GET just above, so no other table call may come between. On an
  // error take is not called and a blank is kept, which also stops the same id from being read
  // again.
  return kept.emplace(id, rt::ERRORCODE() == 0 ? take() : typename Map::mapped_type{}).first->second;
}
}  // namespace

// Fills the names for the row in GLT, with the same precedence among ids as PhaseTransactionText.
// Resetting n first matters because the caller reuses one object, and an earlier row's invoice or
// item would otherwise show up in this row's text.
void PhaseTransactions::namesOf(PhaseTransactionNames& n) {
  n = {};
  if (const std::uint32_t id = GLT.EmployeeID) {
    const auto& e = Kept(employees_, id, PREMP, PRE_KEYEMPLOYEEID, [&] { PRE.EmployeeID = id; },
                         [] { return std::make_pair(PRE.LastName.clip(), PRE.FirstName.clip()); });
    n.employeeLast = e.first;
    n.employeeFirst = e.second;
  } else if (const std::uint32_t id = GLT.VendorID) {
    n.vendor = Kept(vendors_, id, APVENDOR, APV_KEYVENDORID, [&] { APV.VendorID = id; }, [] { return APV.VendorName.clip(); });
  } else if (const std::uint32_t id = GLT.CustomerID) {
    n.customer =
        Kept(customers_, id, ARCUST, ARC_KEYCUSTOMERID, [&] { ARC.CustomerID = id; }, [] { return ARC.CustomerName.clip(); });
  }
  // readNamed has normally entered these invoice ids already, so Kept finds them here without a
  // read of its own.
  if (const std::uint32_t id = GLT.APInvoiceID)
    n.payablesInvoice = Kept(payablesInvoices_, id, APINV, API_KEYINVOICEID,
                             [&] { API.InvoiceID = static_cast<std::int32_t>(id); }, [] { return API.InvoiceNo.clip(); });
  else if (const std::uint32_t id = GLT.ARInvoiceID)
    n.receivablesInvoice = Kept(receivablesInvoices_, id, ARINV, ARI_KEYINVOICEID,
                                [&] { ARI.InvoiceID = static_cast<std::int32_t>(id); }, [] { return ARI.InvoiceNo.clip(); });
  if (GLT.JournalID.clip() == "INV" && !GLT.ItemID.clip().empty()) {
    // The upper-case id is the map key, so an item spelled in different cases is read once.
    const std::string item = rt::UPPER(GLT.ItemID.clip());
    n.item = Kept(items_, item, INMASTER, INM_KEYITEMID, [] { INM.ItemID = GLT.ItemID; },
                  [] { return INM.Description.clip(); });
  }
}

// Collects what a batch of rows refers to and reads it in one go, so that the later calls of Kept
// find their entries. It also sets approved, one flag per row in the same order. The rows must
// belong to one job, because the first row's job is used for every change order.
void PhaseTransactions::readNamed(const std::vector<GLTRANS_Record>& rows, bool approvedOnly, bool merge,
                                  std::vector<bool>& approved) {
  // The flags start as false, and they stay so if the reads do not succeed.
  approved.assign(rows.size(), false);
  if (rows.empty()) return;
  db::KeyReads reads;
  // Each id not kept yet, once, given its (blank) entry: a row of no such
  // id names nothing.
  auto ids = [&](auto& kept, auto id) {
    // try_emplace both enters the blank and reports whether the id was new. Ids 5, 0, 5, 8 with 8
    // already kept give just 5: zero names nothing and the second 5 is a duplicate.
    std::vector<rt::Value> out;
    for (const GLTRANS_Record& r : rows)
      if (const auto v = id(r); v && kept.try_emplace(v).second) out.emplace_back(static_cast<std::int64_t>(v));
    return out;
  };
  auto keep = [&](const db::Key& key, const char* field, auto& kept, std::vector<rt::Value> wanted, auto take) {
    if (wanted.empty()) return;
    // The callback runs in RunReads, after this lambda has returned, so it shares ownership of the
    // values and the hit flags instead of referring to locals.
    auto values = std::make_shared<std::vector<rt::Value>>(std::move(wanted));
    auto hit = std::make_shared<std::vector<bool>>(values->size());
    reads.add(key, {field}, {}, *values, {}, [values, hit, &kept, take](std::size_t at, const db::ColumnRow& r) {
      if ((*hit)[at]) return;  // the first in key order, as a read of one takes it
      (*hit)[at] = true;
      // at is the position within the wanted values, which leads back to the id and so to the
      // entry to fill.
      take(kept[static_cast<typename std::decay_t<decltype(kept)>::key_type>((*values)[at].toInt())], r);
    });
  };
  const auto text = [](std::string& to, const db::ColumnRow& r) { to = std::string(r.text(0)); };
  keep(API_KEYINVOICEID, "InvoiceNo", payablesInvoices_,
       ids(payablesInvoices_, [](const GLTRANS_Record& r) { return r.APInvoiceID; }), text);
  // Where a row has a payables invoice its receivables id is passed over, just as namesOf ignores
  // it.
  keep(ARI_KEYINVOICEID, "InvoiceNo", receivablesInvoices_,
       ids(receivablesInvoices_, [](const GLTRANS_Record& r) { return r.APInvoiceID ? 0u : r.ARInvoiceID; }), text);
  // Payment dates are needed only when payroll rows are merged; other lines take the ledger's
  // date.
  if (merge)
    keep(PRTR_KEYTRANSID, "PaymentDate", payrollDates_,
         ids(payrollDates_, [](const GLTRANS_Record& r) { return static_cast<std::int32_t>(r.PRTransIID); }),
         [](rt::Date& to, const db::ColumnRow& r) { to = static_cast<rt::Date>(r.integer(0)); });
  // Each row's change order's status (the job's rows share their job).
  std::vector<rt::Value> orders;
  // Maps a row to its change order's place in orders. Zero is also the value for a row without a
  // change order, so the final loop checks for a blank before it uses the index.
  std::vector<std::size_t> orderOf(rows.size(), 0);
  if (approvedOnly) {
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string co = rows[i].ChangeOrderID.clip();
      if (co.empty()) continue;
      // Change orders "A1", blank, "a1" and "B2" give orders A1 and B2, and orderOf 0, 0, 0, 1.
      const auto [it, made] = seen.try_emplace(upperClip(co), orders.size());
      if (made) orders.emplace_back(co);
      orderOf[i] = it->second;
    }
  }
  std::vector<int> status(orders.size(), -1);  // -1 none, 0 other, 1 approved
  if (!orders.empty())
    reads.add(JCCOH_KEYJOBCHANGEORDER, {"Status"}, {rt::Value(rows.front().JobID.clip())}, orders, {},
              [&](std::size_t at, const db::ColumnRow& r) {
                // Only the first record found for a change order sets its status; later ones are
                // ignored.
                if (status[at] < 0) status[at] = r.text(0) == "Approved" ? 1 : 0;
              });
  if (!RunReads(reads)) return;
  for (std::size_t i = 0; i < rows.size(); ++i)
    approved[i] = approvedOnly && !rows[i].ChangeOrderID.clip().empty() && status[orderOf[i]] == 1;
}

// Prepares the walk and keeps the options readJob needs. Returns false with the error set when the
// filter does not compile; test_ is then null, and readJob yields no lines.
bool PhaseTransactions::start(const JCLIMITS_Record& f, CustomFilter filter) {
  // The ledger is walked narrow in job order: only the columns the filter
  // and the listing use reach the buffer; each job is read once, for the
  // filter's job conditions. The rows that name an employee, vendor,
  // customer, invoice, payroll transaction or item are read once each, for
  // the rows the filter lets through.
  filter_ = std::move(filter);
  // The filter's values are bound into locals_ before compiling, because the binder resolves names
  // through it.
  filter_.bind(locals_);
  binder_ = std::make_unique<db::RecordBinder>(&locals_);
  std::string why;
  test_ = rt::Expression::compile(filter_.text, *binder_, why);
  if (!test_) {
    rt::setError(rt::kBadExpression, "", why);
    return false;
  }
  // The column list is taken from the final filter text, so a ledger field tested there is also
  // loaded.
  ledger_ = std::make_unique<db::KeyCursor>(GLT_KEYJOBID, LedgerColumns(filter_.text),
                                            f.SelectedJobs == 1 ? std::optional<rt::Value>(rt::Value(f.JobFrom.clip()))
                                                                : std::nullopt);
  // The second character of this text switches the merging of payroll rows on.
  merge_ = rt::SUB(f.UDJournal2Text.str(), 2, 1) == "1";
  // Despite the field's name, the value 1 here means that only approved change orders are split
  // from their base line.
  approvedOnly_ = f.SelectedEquipment == 1;
  return true;
}

// Turns the row in GLT into a new line, or adds it to the earlier line with the same merge key.
// When merging, amount and quantity accumulate, while journal, unit and description are set anew
// from the latest row.
void PhaseTransactions::fileRow(bool approved, std::unordered_map<std::string, std::size_t>& merged,
                                PhaseTransactionNames& names) {
  const std::string changeOrder = GLT.ChangeOrderID.clip();
  const bool merging = merge_ && GLT.PRTransIID != 0;
  PhaseTransaction fresh;
  // t is the fresh line unless a merged one is found. In that case it points into rows_, which
  // must not grow while t is in use; the push at the end happens only for a fresh line.
  PhaseTransaction* t = &fresh;
  std::string mergeKey;
  if (merging) {
    fresh.changeOrder = changeOrder;
    fresh.payrollTransaction = static_cast<std::int32_t>(GLT.PRTransIID);
    // Burden is part of the merge key, so a payroll transaction's wages and its burden remain two
    // lines.
    fresh.burden = rt::LEFT(GLT.Description.str()).rfind("Burden", 0) == 0;
    mergeKey = lineKey(GLT.JobID.clip(), GLT.CodeTypeGroup.clip()) + '\x01' + changeOrder + '\x01' +
               std::to_string(fresh.payrollTransaction) + (fresh.burden ? "B" : "");
    if (auto it = merged.find(mergeKey); it != merged.end()) t = &rows_[it->second];
  }
  t->job = GLT.JobID.clip();
  t->entryMask = GLT.CodeTypeGroup.clip();
  if (!changeOrder.empty()) {
    if (approvedOnly_) {
      // Internal change orders kept in the base costs: only an approved
      // change order takes the transaction out of its base line.
      if (approved) t->changeOrder = changeOrder;
    } else {
      t->changeOrder = changeOrder;
    }
  }
  t->journalInfo = GLT.JournalID.clip() + " " + rt::CLIP(rt::LEFT(rt::FORMAT(GLT.JournalNo.value(), "@n_8"))) + "-" +
                   std::to_string(GLT.LineNo.value().toInt());
  t->journalInfo = rt::CLIP(rt::SUB(t->journalInfo, 1, 20));
  // Anything other than "D" counts as a credit and is subtracted: a debit of 100 and a credit of
  // 30 merged together leave 70.
  const bool debit = GLT.CreditDebit.clip() == "D";
  t->amount = debit ? t->amount + GLT.Amount.value() : t->amount - GLT.Amount.value();
  // Quantities are brought to two decimals before they are added, so a merged total is a sum of
  // rescaled values.
  const rt::Decimal quantity = GLT.SubsidiaryQuantity.value().rescaled(2);
  t->quantity = debit ? t->quantity + quantity : t->quantity - quantity;
  // The unit depends on the running quantity, so a merged line that nets to zero loses its unit.
  // Labor without a unit of its own shows "Hours".
  t->unit.clear();
  if (!t->quantity.isZero())
    t->unit = !GLT.SubsidiaryUnit.clip().empty() ? GLT.SubsidiaryUnit.clip()
              : GLT.CostType.clip() == "L"      ? "Hours"
                                                 : "";
  if (merging) {
    // A merged line is dated by the payroll payment, not by the ledger entry.
    const std::int32_t id = static_cast<std::int32_t>(GLT.PRTransIID);
    t->date = Kept(payrollDates_, id, PRTRANS, PRTR_KEYTRANSID, [&] { PRTR.TransID = id; },
                   [] { return PRTR.PaymentDate; });
  } else {
    t->date = GLT.TransDate;
  }
  namesOf(names);
  t->description = PhaseTransactionText(names, t->burden);
  if (t == &fresh) {
    // rows_.size() is the index the line is about to get, so both maps must be updated before the
    // push. fresh is moved from last, since its job and mask are still needed for the key.
    if (merging) merged.emplace(mergeKey, rows_.size());
    byLine_[lineKey(fresh.job, fresh.entryMask)].push_back(rows_.size());
    rows_.push_back(std::move(fresh));
  }
}

// Reads and files one job's transactions. jobRow supplies the job fields that the filter tests,
// and payroll can hold back further rows. Returns false only when the ledger walk fails.
bool PhaseTransactions::readJob(const std::string& jobId, const JCHEADER_Record& jobRow, PayrollRule& payroll) {
  // Pointers handed out by of end here. Invoices and payroll dates are dropped with the job, while
  // employees, vendors, customers and items stay kept for the next one.
  rows_.clear();
  byLine_.clear();
  payablesInvoices_.clear();
  receivablesInvoices_.clear();
  payrollDates_.clear();
  // Without a compiled filter there is nothing to list, which is not treated as a read failure.
  if (!test_) return true;
  db::File* const named[] = {&GLTRANS, &JCHEADER, &PREMP, &APVENDOR, &ARCUST, &APINV, &ARINV, &PRTRANS, &INMASTER, &JCCOH};
  db::TableScope tables;
  for (db::File* t : named) tables.open(*t);
  db::CLEAR(GLTRANS);
  std::string lastJob;
  bool jobRead = false;
  const bool merge = merge_;
  const bool approvedOnly = approvedOnly_;
  const rt::Expression* const test = test_.get();
  // Merged payroll lines by job, mask, change order, transaction and burden.
  std::unordered_map<std::string, std::size_t> merged;
  PhaseTransactionNames names;
  // The rows the filter lets through, a job's at a time: the invoices,
  // change orders and payroll transactions they name are read together
  // before the rows are filed in their order.
  std::vector<GLTRANS_Record> passed;
  std::vector<bool> approved;
  auto fileJob = [&] {
    // This has to precede the loop, as it fills the approval flags and the kept names that fileRow
    // draws on.
    readNamed(passed, approvedOnly, merge, approved);
    for (std::size_t at = 0; at < passed.size(); ++at) {
      // fileRow and namesOf work on the buffer, so each saved row is put back into it first.
      GLT = passed[at];
      fileRow(approvedOnly && approved[at], merged, names);
    }
    passed.clear();
  };
  db::KeyCursor& ledger = *ledger_;
  const bool walked = ledger.rowsOf(rt::Value(jobId), [&](const db::ColumnRow&) {
    ledger.load(GLTRANS);
    if (const std::string job = upperClip(GLT.JobID.clip()); !jobRead || job != lastJob) {
      // fileJob overwrites GLT with the rows it files, so the row just loaded is saved and then
      // restored for its own test. For the very first row passed is still empty and nothing is
      // filed.
      const GLTRANS_Record row = GLT;
      fileJob();
      GLT = row;
      lastJob = job;
      jobRead = true;
      // JCH must be set before the test below, because the filter's JCH conditions read this
      // buffer.
      JCH = jobRow;
    }
    if (!test->test() || !payroll.showsRow(GLT.EmployeeID, GLT.PRTransIID, GLT.Description.view())) return;
    // A copy is kept because the next load reuses the buffer.
    passed.push_back(GLT);
  });
  // No later row triggers the filing of the last group, so it is done here, and only after a walk
  // without errors.
  if (walked && !ledger.failed()) fileJob();
  const bool read = walked && !ledger.failed();
  if (!read) ReadFailed("GLTrans");
  return read;
}

// Returns the lines of one job and mask in the order they were filed. The pointers lead into rows_
// and hold until the next readJob. With byChangeOrder set, a blank changeOrder selects the lines
// that have none; without it, changeOrder is ignored.
std::vector<const PhaseTransaction*> PhaseTransactions::of(const std::string& job, const std::string& entryMask,
                                                          bool byChangeOrder, const std::string& changeOrder) const {
  std::vector<const PhaseTransaction*> out;
  const auto it = byLine_.find(lineKey(job, entryMask));
  if (it == byLine_.end()) return out;
  for (const std::size_t i : it->second)
    if (!byChangeOrder || upperClip(rows_[i].changeOrder) == upperClip(changeOrder)) out.push_back(&rows_[i]);
  return out;
}

}  // namespace tlyjc::analysis
