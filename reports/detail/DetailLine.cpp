/*
 * Turns general ledger rows, unposted timesheets, unposted payables and open purchase orders into
 * the lines a job's detail prints. A ledger row becomes a LedgerLine, from a column read or from
 * the GLT buffer; small tests sort it into cost or income, and LineBuilder words and signs it.
 * NameCache supplies the names and documents behind the ids, one at a time or from batches added
 * to a KeyReads, and nextJob drops what belongs to one job. JobReceipts matches a job's receipts
 * to ledger rows that carry no job and posts them to the queues. Call setOptions before building
 * lines, and run a batch before asking the cache for what it loads.
 */
#include "reports/detail/DetailLine.h"

#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/GLMASTER.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINV.h"
#include "data/tables/INMASTER.h"
#include "data/tables/JCCODE.h"
#include "data/tables/POMASTER.h"
#include "data/tables/PREMP.h"
#include "data/tables/PRTRANS.h"
#include "db/ColumnReader.h"
#include "reports/common/ReadFailure.h"
#include "rt/Strings.h"
#include <memory>
#include <optional>

namespace tlyjc::detail {

// PayrollMark returns the same 99, written as a literal, for a posted line with no payroll
// transaction, so the two values need to be looked at together when either changes.
const std::uint32_t kUnpostedTimesheetMark = 99;

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The size test comes first because the unsigned subtraction would wrap for a shorter string and
// substr would throw.
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
// Blanks count as zeros, so "", "   " and "000 " are all zeros while "0100" is not. IsCostLine
// thereby treats a blank cost code like a zero one.
bool allZeros(std::string_view s) {
  for (const char c : s)
    if (c != '0' && c != ' ') return false;
  return true;
}
// The first character that is not a blank, in the case it was stored; a blank or empty name gives
// an empty string, which the callers simply join in.
std::string initial(const std::string& first) {
  const std::size_t at = first.find_first_not_of(' ');
  return at == std::string::npos ? std::string() : first.substr(at, 1);
}
std::string number(std::int64_t n) { return std::to_string(n); }

// One row of `key` whose first component is `id`; false when there is none.
bool oneRow(const db::Key& key, const std::vector<std::string>& fields, const rt::Value& id,
            const std::function<void(const db::ColumnRow&)>& take, std::string_view table) {
  // Later rows under the same key are still visited but ignored, so the first in key order wins. A
  // read that fails is reported under `table`, apart from the plain false for no row.
  bool hit = false;
  if (!db::eachKeyRow(key, fields, {id}, [&](const db::ColumnRow& r) {
        if (!hit) take(r);
        hit = true;
      }))
    ReadFailed(table);
  return hit;
}
// Widened to 64 bits before it becomes a value, so an id above 2147483647 stays positive.
rt::Value idValue(std::uint32_t id) { return rt::Value(static_cast<std::int64_t>(id)); }

// A payables invoice of the columns InvoiceNo, CheckNo, Voided and Kind.
PayablesInvoice payablesInvoiceOf(const db::ColumnRow& r) {
  // Columns are taken by position: a field list used with this must begin with these four, and
  // extras such as InvoiceID go after them.
  PayablesInvoice v;
  v.found = true;
  v.number = rt::CLIP(r.text(0));
  v.checkNo = rt::CLIP(r.text(1));
  v.voided = r.integer(2) != 0;
  v.kind = rt::CLIP(r.text(3));
  return v;
}

}  // namespace

// An item makes the line a cost whatever its code or billing flag; without one it needs a code
// that is not zero and must not be job billing.
bool IsCostLine(const LedgerLine& l) {
  return (!allZeros(l.costCode) && !l.jobBilling) || !rt::clipView(l.itemId).empty();
}

// Not the opposite of IsCostLine: a sales journal line with the income code and an item passes
// both tests, so the order in which a caller asks matters.
bool IsIncomeLine(const LedgerLine& l) {
  return NoCaseEqual()(rt::clipView(l.journalId), "S/J") &&
         (rt::clipView(l.costCode) == kIncomeCode || (l.jobBilling && rt::clipView(l.itemId).empty()));
}

// An empty type still takes one place, which keeps the group in position: code "0100", no type and
// group "2" give "0100 2", and type "L" gives "0100L2". The last clip drops the blank when the
// group is empty too.
std::string CodeTypeGroupOf(const LedgerLine& l) {
  std::string s = rt::CLIP(l.costCode);
  s += l.costType.empty() ? std::string(" ") : rt::SUB(l.costType, 1, 1);
  s += l.groupCode;
  return rt::CLIP(s);
}

// Anything but a single D, in either case, counts as a credit, a blank flag included. An amount of
// 100 gives 100 for "D" and -100 for "C"; a credit stored as -100 gives 100.
rt::Decimal DebitPositive(const LedgerLine& l, const rt::Decimal& v) {
  const std::string_view cd = rt::clipView(l.creditDebit);
  return cd.size() == 1 && foldedCase(cd[0]) == 'D' ? v : -v;
}

// The payroll transaction's id when there is one. Otherwise 0 for a description starting with "Use
// Log", matched with its case, and 99 for the rest.
std::uint32_t PayrollMark(const LedgerLine& l) {
  if (l.prTransId) return l.prTransId;
  return startsWith(l.description, "Use Log") ? 0 : 99;
}

// Clipped again after the cut because the tenth character may be a blank: "Hardwoods and Trim"
// gives "Hardwoods", with no blank left before the dash that follows.
std::string CutTo10(std::string_view name) { return rt::CLIP(rt::SUB(rt::CLIP(name), 1, 10)); }

// Journal, number and line in one text, such as "S/J 120-3".
std::string JournalReference(const LedgerLine& l) {
  std::string r(rt::clipView(l.journalId));
  r.append(" ").append(number(l.journalNo)).append("-").append(number(l.lineNo));
  return r;
}

// ---- ledger rows

const std::vector<std::string> kLedgerFields = {
    "RecordID",     "AccountNumber", "FiscalPeriod", "FiscalPeriodLabel", "JournalID",   "JournalNo",
    "LineNo",       "TransDate",     "PostingDate",  "CheckNo",           "JobID",       "CodeTypeGroup",
    "CostCode",     "CostType",      "GroupCode",    "ChangeOrderID",     "CODID",       "SubsidiaryQuantity",
    "SubsidiaryUnit", "Description", "CreditDebit",  "Amount",            "Billed",      "VendorID",
    "EmployeeID",   "CustomerID",    "APInvoiceID",  "ARInvoiceID",       "ItemID",      "JobBilling",
    "PRTransIID",   "PRQuantityOT",  "PRQuantityPT", "PRAmountOT",        "PRAmountPT"};

// The running index ties each statement to the same place in kLedgerFields, so a field added,
// dropped or moved there must change here at the same spot, or the later ones read the wrong
// column. Text is taken as the reader gives it, without the clipping LedgerLineOfBuffer does,
// which is why tests elsewhere clip first.
LedgerLine LedgerLineOf(const db::ColumnRow& r) {
  LedgerLine l;
  int i = 0;
  l.recordId = static_cast<std::uint32_t>(r.integer(i++));
  l.account = std::string(r.text(i++));
  l.fiscalPeriod = r.integer(i++);
  l.periodLabel = std::string(r.text(i++));
  l.journalId = std::string(r.text(i++));
  l.journalNo = r.decimal(i++).toInt();
  l.lineNo = r.decimal(i++).toInt();
  l.transDate = static_cast<rt::Date>(r.integer(i++));
  l.postingDate = static_cast<rt::Date>(r.integer(i++));
  l.checkNo = std::string(r.text(i++));
  l.jobId = std::string(r.text(i++));
  l.codeTypeGroup = std::string(r.text(i++));
  l.costCode = std::string(r.text(i++));
  l.costType = std::string(r.text(i++));
  l.groupCode = std::string(r.text(i++));
  l.changeOrder = std::string(r.text(i++));
  l.codId = static_cast<std::uint32_t>(r.integer(i++));
  l.quantity = r.decimal(i++);
  l.unit = std::string(r.text(i++));
  l.description = std::string(r.text(i++));
  l.creditDebit = std::string(r.text(i++));
  l.amount = r.decimal(i++);
  l.billed = r.integer(i++) != 0;
  l.vendor = static_cast<std::uint32_t>(r.integer(i++));
  l.employee = static_cast<std::uint32_t>(r.integer(i++));
  l.customer = static_cast<std::uint32_t>(r.integer(i++));
  l.apInvoice = static_cast<std::uint32_t>(r.integer(i++));
  l.arInvoice = static_cast<std::uint32_t>(r.integer(i++));
  l.itemId = std::string(r.text(i++));
  l.jobBilling = r.integer(i++) != 0;
  l.prTransId = static_cast<std::uint32_t>(r.integer(i++));
  l.prQuantityOT = r.decimal(i++);
  l.prQuantityPT = r.decimal(i++);
  l.prAmountOT = r.decimal(i++);
  l.prAmountPT = r.decimal(i++);
  return l;
}

// Builds the same record from whatever row GLT holds now, so the caller must have loaded it. A
// field new to LedgerLine has to be filled both here and in LedgerLineOf.
LedgerLine LedgerLineOfBuffer() {
  LedgerLine l;
  l.recordId = GLT.RecordID;
  l.account = GLT.AccountNumber.clip();
  l.fiscalPeriod = GLT.FiscalPeriod.value().toInt();
  l.periodLabel = GLT.FiscalPeriodLabel.clip();
  l.journalId = GLT.JournalID.clip();
  l.journalNo = GLT.JournalNo.value().toInt();
  l.lineNo = GLT.LineNo.value().toInt();
  l.transDate = GLT.TransDate;
  l.postingDate = GLT.PostingDate;
  l.checkNo = GLT.CheckNo.clip();
  l.jobId = GLT.JobID.clip();
  l.codeTypeGroup = GLT.CodeTypeGroup.clip();
  l.costCode = GLT.CostCode.clip();
  l.costType = GLT.CostType.clip();
  l.groupCode = GLT.GroupCode.clip();
  l.changeOrder = GLT.ChangeOrderID.clip();
  l.codId = static_cast<std::uint32_t>(GLT.CODID);
  l.quantity = GLT.SubsidiaryQuantity.value();
  l.unit = GLT.SubsidiaryUnit.clip();
  l.description = GLT.Description.clip();
  l.creditDebit = GLT.CreditDebit.clip();
  l.amount = GLT.Amount.value();
  l.billed = GLT.Billed != 0;
  l.vendor = GLT.VendorID;
  l.employee = GLT.EmployeeID;
  l.customer = GLT.CustomerID;
  l.apInvoice = GLT.APInvoiceID;
  l.arInvoice = GLT.ARInvoiceID;
  l.itemId = GLT.ItemID.clip();
  l.jobBilling = GLT.JobBilling != 0;
  l.prTransId = GLT.PRTransIID;
  l.prQuantityOT = GLT.PRQuantityOT.value();
  l.prQuantityPT = GLT.PRQuantityPT.value();
  l.prAmountOT = GLT.PRAmountOT.value();
  l.prAmountPT = GLT.PRAmountPT.value();
  return l;
}

// ---- receipts

void JobReceipts::addReads(db::KeyReads& reads, const std::string& job) {
  // Remembers the job whose receipts are in the batch, so that gather can use them without a
  // second read. The row callback writes to this object, which must therefore outlive the run of
  // `reads`.
  readFor_ = job;
  found_.clear();
  // Each receipt's ledger row (its id, none where it is gone) gives its
  // journal number in the same statement.
  reads.add(ARR_KEYJOBID, {"GLRecordID", "Amount"}, {rt::Value(job)},
            {{GLT_KEYRECORDID, "GLRecordID", {"RecordID", "JournalNo"}}}, [this](const db::ColumnRow& r) {
              // Columns 0 and 1 are the receipt's own, 2 and 3 the joined ledger row's. A RecordID
              // of 0 means the join found nothing; journalNo then stays unset and gather passes
              // the receipt over.
              Receipt& rc = found_.emplace_back(Receipt{static_cast<std::uint32_t>(r.integer(0)), r.decimal(1), {}});
              if (r.integer(2) != 0) rc.journalNo = r.decimal(3).toInt();
            });
}

// For each receipt, finds the lines of its journal that carry no job, have account type C and
// match its amount, then adds them to the job's totals and receipt lines.
void JobReceipts::gather(DetailQueues& q_, LineBuilder& builder_, const std::string& job_) {
  // When the caller did not batch this job's receipts, they are read here; if that read fails,
  // nothing is posted.
  if (readFor_ != job_) {
    db::KeyReads receipts;
    addReads(receipts, job_);
    if (!RunReads(receipts)) return;
  }
  // The batch serves one gather: another call for the same job reads afresh instead of reusing
  // rows that may be old.
  readFor_.clear();
  if (found_.empty()) return;
  // Read at the first job that has receipts and then kept for the later ones, since it does not
  // depend on the job.
  if (!cashSide_) readCashSide();
  for (const Receipt& rc : found_) {
    const std::optional<std::int64_t>& journalNo = rc.journalNo;
    if (!journalNo) continue;
    const auto it = cashSide_->find(*journalNo);
    if (it == cashSide_->end()) continue;
    for (const LedgerLine& l : it->second) {
      if (accountType(l.account) != "C") continue;
      // Credits come out positive here: a credit of 500 gives 500 and matches a receipt of 500,
      // while a debit of 500 gives -500 and does not.
      const rt::Decimal amount = -DebitPositive(l, l.amount);
      if (amount != rc.amount) continue;
      q_.receiptJob(job_).amount += amount;
      bool made = false;
      ReceiptCode& c = q_.receiptCode(job_, kIncomeCode, &made);
      // Set when the code is first made for the job; later receipts just add to its amount.
      if (made) c.description = "Income Cost Category";
      c.amount += amount;
      // Holds back the printed line alone when this ledger row is already listed under the job,
      // code and date. The totals above have taken the amount by then.
      if (q_.holdsReceipt(job_, kIncomeCode, l.transDate, l.recordId)) continue;
      q_.addReceipt(builder_.receiptEntry(l, job_, kIncomeCode, amount, true));
    }
  }
}

void JobReceipts::readCashSide() {
  // Made before the read, so that a ledger with no such rows leaves an empty map and not an unset
  // one, and gather does not read it again for every job.
  cashSide_.emplace();
  if (!db::eachKeyRow(GLT_KEYJOBID, kLedgerFields, {rt::Value(std::string())}, [&](const db::ColumnRow& r) {
        LedgerLine l = LedgerLineOf(r);
        // Keeps rows with a blank job and groups them by journal number, the value gather looks up
        // from the receipt.
        if (!rt::clipView(l.jobId).empty()) return;
        (*cashSide_)[l.journalNo].push_back(std::move(l));
      }))
    ReadFailed("GLTrans");
}

std::string JobReceipts::accountType(const std::string& account) {
  const auto it = accountTypes_.find(account);
  if (it != accountTypes_.end()) return it->second;
  std::string type;
  if (!db::eachKeyRow(GLM_KEYACCOUNT, {"AccountType"}, {rt::Value(account)},
                      [&](const db::ColumnRow& r) { type = std::string(r.text(0)); }))
    ReadFailed("GLMaster");
  // An account with no master row is kept as an empty type, so it is asked for once. Upper case
  // and clipping let gather compare with a plain "C".
  return accountTypes_[account] = rt::UPPER(rt::CLIP(type));
}

// ---- names

const PersonName& NameCache::employee(std::uint32_t id) {
  // An employee who is not on file is kept too, with found false and blank names, so a missing id
  // costs one read and not one per line.
  const auto it = employees_.find(id);
  if (it != employees_.end()) return it->second;
  PersonName p;
  p.found = oneRow(PRE_KEYEMPLOYEEID, {"FirstName", "LastName", "FullName", "Executive"}, idValue(id),
                   [&](const db::ColumnRow& r) {
                     p.first = rt::CLIP(r.text(0));
                     p.last = rt::CLIP(r.text(1));
                     p.full = rt::CLIP(r.text(2));
                     p.executive = r.integer(3) != 0;
                   },
                   "PREmp");
  return employees_[id] = p;
}

const std::string& NameCache::vendorName(std::uint32_t id) {
  const auto it = vendors_.find(id);
  if (it != vendors_.end()) return it->second;
  std::string n;
  if (id) oneRow(APV_KEYVENDORID, {"VendorName"}, idValue(id), [&](const db::ColumnRow& r) { n = rt::CLIP(r.text(0)); }, "APVendor");
  return vendors_[id] = n;
}

const std::string& NameCache::customerName(std::uint32_t id) {
  const auto it = customers_.find(id);
  if (it != customers_.end()) return it->second;
  std::string n;
  if (id) oneRow(ARC_KEYCUSTOMERID, {"CustomerName"}, idValue(id), [&](const db::ColumnRow& r) { n = rt::CLIP(r.text(0)); }, "ARCust");
  return customers_[id] = n;
}

// Shares its map with apInvoicesOfJob, readAhead and holdJoined. An entry they left as not found
// is taken as the answer, and the invoice is not read again until the map is cleared.
const PayablesInvoice& NameCache::apInvoice(std::uint32_t id) {
  const auto it = apInvoices_.find(id);
  if (it != apInvoices_.end()) return it->second;
  PayablesInvoice v;
  if (id)
    v.found = oneRow(API_KEYINVOICEID, {"InvoiceNo", "CheckNo", "Voided", "Kind"}, idValue(id),
                     [&](const db::ColumnRow& r) { v = payablesInvoiceOf(r); }, "APInv");
  return apInvoices_[id] = v;
}

// Invoices, payroll transactions and orders go with the job; employees, vendors, customers, items
// and cost codes stay for the next one. References handed out from the four cleared maps end here.
void NameCache::nextJob() {
  apInvoices_.clear();
  arInvoices_.clear();
  payroll_.clear();
  orders_.clear();
}

void NameCache::apInvoicesOfJob(const std::string& job) {
  db::KeyReads reads;
  apInvoicesOfJob(job, reads);
  // An invoice this does not bring in, such as one filed under another job, is read by apInvoice
  // when a line asks for it.
  RunReads(reads);
}

void NameCache::apInvoicesOfJob(const std::string& job, db::KeyReads& reads) {
  // Cleared when the read is added, not when it runs, so this must come before readAhead or
  // holdJoined for the same job or their entries are lost.
  apInvoices_.clear();
  reads.add(API_KEYJOBCOSTCODE, {"InvoiceNo", "CheckNo", "Voided", "Kind", "InvoiceID"}, {rt::Value(job)},
            [this](const db::ColumnRow& r) {
              // An id that comes up on several rows keeps its first one.
              apInvoices_.try_emplace(static_cast<std::uint32_t>(r.integer(4)), payablesInvoiceOf(r));
            });
}

namespace {
// The ids of `lines` (by `id`) not in `held` and not 0, each once, and their
// places in `held` made (not found until read).
template <class Held>
std::vector<rt::Value> missing(const std::vector<const LedgerLine*>& lines, std::uint32_t LedgerLine::*id, Held& held) {
  // Making the place and testing for it are one step: ids 7, 0, 7, 9 give 7 and 9. Until the batch
  // has run those places say not found, so a lookup made too early would get that answer.
  std::vector<rt::Value> ids;
  for (const LedgerLine* l : lines)
    if (const std::uint32_t v = l->*id; v && held.try_emplace(v).second) ids.push_back(idValue(v));
  return ids;
}

// Adds the read of each id's first row (as oneRow takes it) into `held`.
template <class Held, class Take>
void addMissing(db::KeyReads& reads, const db::Key& key, const std::vector<std::string>& fields,
                std::vector<rt::Value> ids, Held& held, Take take) {
  // Sized before `ids` is moved from in the next statement, which leaves it empty. Both vectors
  // are shared with the callback because it runs after this function has returned; `held` is a
  // plain reference and must still exist then.
  auto hit = std::make_shared<std::vector<bool>>(ids.size());
  auto read = std::make_shared<std::vector<rt::Value>>(std::move(ids));
  reads.add(key, fields, {}, *read, {}, [hit, read, &held, take](std::size_t at, const db::ColumnRow& r) {
    if ((*hit)[at]) return;
    (*hit)[at] = true;
    // `at` is the place of the id in the list asked for, which leads back to its entry without
    // having the id among the columns.
    auto& v = held[static_cast<std::uint32_t>((*read)[at].toInt())];
    take(r, v);
    v.found = true;
  });
}
}  // namespace

void NameCache::readAhead(const std::vector<const LedgerLine*>& lines, db::KeyReads& reads, bool payroll) {
  addMissing(reads, API_KEYINVOICEID, {"InvoiceNo", "CheckNo", "Voided", "Kind"},
             missing(lines, &LedgerLine::apInvoice, apInvoices_), apInvoices_,
             [](const db::ColumnRow& r, PayablesInvoice& v) { v = payablesInvoiceOf(r); });
  addMissing(reads, ARI_KEYINVOICEID, {"InvoiceNo", "InvoiceKind", "Voided"},
             missing(lines, &LedgerLine::arInvoice, arInvoices_), arInvoices_,
             [](const db::ColumnRow& r, ReceivablesInvoice& v) {
               v.number = rt::CLIP(r.text(0));
               v.kind = static_cast<int>(r.integer(1));
               v.voided = r.integer(2) != 0;
             });
  // Without `payroll` no places are made for payroll ids, so payroll() still reads them singly
  // when asked.
  if (!payroll) return;
  addMissing(reads, PRTR_KEYTRANSID, {"CheckNo", "Voided"}, missing(lines, &LedgerLine::prTransId, payroll_), payroll_,
             [](const db::ColumnRow& r, PayrollTransaction& v) {
               v.checkNo = rt::CLIP(r.text(0));
               v.voided = r.integer(1) != 0;
             });
}

// The order of the joins and of their columns is what holdJoined counts on: five, four and three
// columns after the ledger's own. Each begins with the joined row's id, which shows whether there
// was a row.
const std::vector<db::KeyJoin>& NameCache::ledgerJoins() {
  static const std::vector<db::KeyJoin> joins = {
      {API_KEYINVOICEID, "APInvoiceID", {"InvoiceID", "InvoiceNo", "CheckNo", "Voided", "Kind"}},
      {ARI_KEYINVOICEID, "ARInvoiceID", {"InvoiceID", "InvoiceNo", "InvoiceKind", "Voided"}},
      {PRTR_KEYTRANSID, "PRTransIID", {"TransID", "CheckNo", "Voided"}}};
  return joins;
}

void NameCache::holdJoined(const LedgerLine& l, const db::ColumnRow& r) {
  // A joined row is there when its id is (the line's id is not 0).
  int at = static_cast<int>(kLedgerFields.size());
  // With the 35 ledger fields in front, payables columns are 35 to 39, receivables 40 to 43 and
  // payroll 44 to 46. An entry already held is left alone; a new one whose joined id is 0 stays as
  // not found, which spares a later read.
  if (l.apInvoice) {
    if (auto [it, made] = apInvoices_.try_emplace(l.apInvoice); made && r.integer(at) != 0) {
      PayablesInvoice& v = it->second;
      v.found = true;
      v.number = rt::CLIP(r.text(at + 1));
      v.checkNo = rt::CLIP(r.text(at + 2));
      v.voided = r.integer(at + 3) != 0;
      v.kind = rt::CLIP(r.text(at + 4));
    }
  }
  at += 5;
  if (l.arInvoice) {
    if (auto [it, made] = arInvoices_.try_emplace(l.arInvoice); made && r.integer(at) != 0) {
      ReceivablesInvoice& v = it->second;
      v.found = true;
      v.number = rt::CLIP(r.text(at + 1));
      v.kind = static_cast<int>(r.integer(at + 2));
      v.voided = r.integer(at + 3) != 0;
    }
  }
  holdJoinedPayroll(l, r, at + 4);
}

// `at` is the column of TransID, with CheckNo and Voided right after it; passing it in lets this
// work on a row laid out differently from holdJoined's.
void NameCache::holdJoinedPayroll(const LedgerLine& l, const db::ColumnRow& r, int at) {
  if (!l.prTransId) return;
  if (auto [it, made] = payroll_.try_emplace(l.prTransId); made && r.integer(at) != 0) {
    PayrollTransaction& v = it->second;
    v.found = true;
    v.checkNo = rt::CLIP(r.text(at + 1));
    v.voided = r.integer(at + 2) != 0;
  }
}

void NameCache::arInvoicesOfJob(const std::string& job, db::KeyReads& reads) {
  // As with the payables, clearing happens at once and the rows arrive when the batch runs, so add
  // this read before other sources fill the map.
  arInvoices_.clear();
  reads.add(ARI_KEYJOBID, {"InvoiceNo", "InvoiceKind", "Voided", "InvoiceID"}, {rt::Value(job)},
            [this](const db::ColumnRow& r) {
              ReceivablesInvoice v;
              v.found = true;
              v.number = rt::CLIP(r.text(0));
              v.kind = static_cast<int>(r.integer(1));
              v.voided = r.integer(2) != 0;
              arInvoices_.try_emplace(static_cast<std::uint32_t>(r.integer(3)), std::move(v));
            });
}

const ReceivablesInvoice& NameCache::arInvoice(std::uint32_t id) {
  const auto it = arInvoices_.find(id);
  if (it != arInvoices_.end()) return it->second;
  ReceivablesInvoice v;
  if (id)
    v.found = oneRow(ARI_KEYINVOICEID, {"InvoiceNo", "InvoiceKind", "Voided"}, idValue(id),
                     [&](const db::ColumnRow& r) {
                       v.number = rt::CLIP(r.text(0));
                       v.kind = static_cast<int>(r.integer(1));
                       v.voided = r.integer(2) != 0;
                     },
                     "ARInv");
  return arInvoices_[id] = v;
}

const PayrollTransaction& NameCache::payroll(std::uint32_t id) {
  const auto it = payroll_.find(id);
  if (it != payroll_.end()) return it->second;
  PayrollTransaction v;
  if (id)
    v.found = oneRow(PRTR_KEYTRANSID, {"CheckNo", "Voided"}, idValue(id),
                     [&](const db::ColumnRow& r) {
                       v.checkNo = rt::CLIP(r.text(0));
                       v.voided = r.integer(1) != 0;
                     },
                     "PRTrans");
  return payroll_[id] = v;
}

// The key is used as passed, so callers should clip it first; "A1" and "A1 " would take two
// entries and two reads.
const std::string& NameCache::itemDescription(const std::string& item) {
  const auto it = items_.find(item);
  if (it != items_.end()) return it->second;
  std::string d;
  oneRow(INM_KEYITEMID, {"Description"}, rt::Value(item), [&](const db::ColumnRow& r) { d = rt::CLIP(r.text(0)); }, "INMaster");
  return items_[item] = d;
}

const std::string& NameCache::costCodeDescription(const std::string& code) {
  const auto it = codes_.find(code);
  if (it != codes_.end()) return it->second;
  std::string d;
  // The read uses the clipped code while the entry is held under the code as passed, so padded and
  // clipped forms each get an entry.
  oneRow(JCD_KEYCOSTCODE, {"Description"}, rt::Value(rt::CLIP(code)), [&](const db::ColumnRow& r) { d = rt::CLIP(r.text(0)); },
         "JCCode");
  return codes_[code] = d;
}

const PurchaseOrder& NameCache::order(std::uint32_t poid) {
  const auto it = orders_.find(poid);
  if (it != orders_.end()) return it->second;
  PurchaseOrder o;
  o.found = oneRow(POM_KEYPOID, {"VendorID", "PONumber", "IssueDate"}, idValue(poid),
                   [&](const db::ColumnRow& r) {
                     o.vendor = static_cast<std::int32_t>(r.integer(0));
                     o.number = rt::CLIP(r.text(1));
                     o.issueDate = static_cast<rt::Date>(r.integer(2));
                   },
                   "POMaster");
  return orders_[poid] = o;
}

// One void document behind the line is enough. A document that is not on file does not count as
// void, and the repeated lookups come from the cache after the first.
bool NameCache::voided(const LedgerLine& l) {
  if (l.apInvoice && apInvoice(l.apInvoice).found && apInvoice(l.apInvoice).voided) return true;
  if (l.prTransId && payroll(l.prTransId).found && payroll(l.prTransId).voided) return true;
  if (l.arInvoice && arInvoice(l.arInvoice).found && arInvoice(l.arInvoice).voided) return true;
  return false;
}

// ---- entries

void LineBuilder::setOptions(const JCLIMITS_Record& f) {
  fullName_ = f.PrintOrder == "1";
  separateOvertime_ = f.CRJournal != 0;
  // employeeLead builds the name form into its text, so leads from an earlier pass would keep the
  // old form after fullName_ changes.
  employeeLeads_.clear();
  vendorLeads_.clear();
  customerLeads_.clear();
}

// Id 12 gives "(12) Last, First - " in full and "(12) Last, F. - " otherwise; an employee not on
// file leaves "(12) , . - ".
std::string LineBuilder::employeePart(std::uint32_t id, bool fullName) {
  const PersonName& p = names.employee(id);
  if (fullName) return "(" + number(id) + ") " + p.last + ", " + p.first + " - ";
  return "(" + number(id) + ") " + p.last + ", " + initial(p.first) + ". - ";
}

// The finished lead is kept by id, as one employee may stand on many lines; it ends in one blank,
// ready for the description.
const std::string& LineBuilder::employeeLead(std::uint32_t id) {
  const auto [it, made] = employeeLeads_.try_emplace(id);
  if (made) it->second = rt::CLIP(employeePart(id, fullName_)) + " ";
  return it->second;
}

const std::string& LineBuilder::vendorLead(std::uint32_t id) {
  const auto [it, made] = vendorLeads_.try_emplace(id);
  if (made) it->second = "(" + number(id) + ") " + CutTo10(names.vendorName(id)) + " -";
  return it->second;
}

const std::string& LineBuilder::customerLead(std::uint32_t id) {
  const auto [it, made] = customerLeads_.try_emplace(id);
  if (made) it->second = "(" + number(id) + ") " + CutTo10(names.customerName(id)) + " -";
  return it->second;
}

// Builds the text in layers, so the order counts: first the employee, or else the vendor or
// customer; then two special forms that replace it whole; last the invoice numbers, put in front
// of whatever stands.
std::string LineBuilder::costDescription(const LedgerLine& l) {
  std::string d;
  const std::string_view desc = rt::clipView(l.description);
  if (l.employee) {
    const std::string& lead = employeeLead(l.employee);
    d.reserve(lead.size() + desc.size());
    d.append(lead).append(desc);
  } else if (!fullName_) {
    // Each lead ends in its dash; the description follows a blank.
    const bool customer = l.customer && (!l.vendor || vendorAndCustomer);
    if (l.vendor || customer) {
      // With both shown the leads meet without a blank: "(7) Hardwoods -(4) Builders - text".
      if (l.vendor) d.append(vendorLead(l.vendor));
      if (customer) d.append(customerLead(l.customer));
      d.append(" ").append(desc);
    } else {
      d.assign(desc);
    }
  } else {
    // In the full name form the whole name takes the place of the ledger's description, which is
    // not added.
    if (l.vendor) d = "(" + number(l.vendor) + ") " + names.vendorName(l.vendor);
    if (l.customer && (!l.vendor || vendorAndCustomer))
      d = rt::CLIP(d) + "(" + number(l.customer) + ") " + names.customerName(l.customer);
  }
  // A description that names an employee replaces the text built so far: "Hours EMP(123)" becomes
  // "Hours EMP(123) Last, F." for employee 123. Without a closing bracket the rest of the text is
  // tried, and with no digits the id is 0.
  if (const std::size_t at = desc.find("EMP("); at != std::string::npos) {
    const std::size_t end = desc.find(')', at + 4);
    const std::string idText(desc.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
    const std::uint32_t id = static_cast<std::uint32_t>(std::strtoul(idText.c_str(), nullptr, 10));
    const PersonName& p = names.employee(id);
    d = std::string(desc) + " " + p.last + ", " + initial(p.first) + ".";
  }
  if (NoCaseEqual()(rt::clipView(l.journalId), "INV") && !rt::clipView(l.itemId).empty() && startsWith(desc, "Item:")) {
    const std::size_t comma = desc.find(',');
    const std::string_view item = desc.substr(6, comma == std::string::npos ? std::string::npos : comma - 6);
    // The item in brackets comes from the text, its description from the line's own item id, and
    // the tail from the comma on is kept: "Item: A100, 5 ea" gives "(A100)", the description, then
    // ", 5 ea".
    d = "(" + rt::CLIP(item) + ")" + names.itemDescription(rt::CLIP(l.itemId)) +
        (comma == std::string::npos ? std::string() : std::string(desc.substr(comma)));
  }
  if (l.apInvoice) {
    const PayablesInvoice& ap = names.apInvoice(l.apInvoice);
    if (ap.found && !ap.number.empty()) d.insert(0, "APInv#" + ap.number + " - ");
  }
  // Put in after the payables number and so standing before it; a line marked as billed does not
  // get it.
  if (!l.billed && l.arInvoice) {
    const ReceivablesInvoice& ar = names.arInvoice(l.arInvoice);
    if (ar.found && !ar.number.empty()) d.insert(0, "ARInv#" + ar.number + " - ");
  }
  // Reached with a blank text when no name, special form or invoice number applied; the ledger's
  // own description then stands.
  return rt::clipView(d).empty() ? std::string(desc) : d;
}

std::string LineBuilder::incomeDescription(const LedgerLine& l) {
  std::string d;
  if (l.customer) {
    // The full form is the id and whole name alone; the short form cuts the name to ten and adds
    // the ledger's description.
    d = fullName_ ? "(" + number(l.customer) + ") " + names.customerName(l.customer)
                  : "(" + number(l.customer) + ") " + CutTo10(names.customerName(l.customer)) + " - " +
                        rt::CLIP(l.description);
  } else {
    d = rt::CLIP(l.description);
  }
  if (l.arInvoice && names.arInvoice(l.arInvoice).found) d = "ARInv#" + names.arInvoice(l.arInvoice).number + " - " + d;
  return d;
}

// With `fromReceipt` the text names the customer at most and leaves out employee, vendor and
// invoice numbers. Otherwise the first of employee, vendor and customer is named. Each prefix goes
// in front of the last, as in "ARInv#9 - APInv#5 - CK#77-(4) Builders: text".
std::string LineBuilder::receiptDescription(const LedgerLine& l, bool fromReceipt) {
  std::string d;
  if (!fromReceipt && l.employee) {
    const PersonName& p = names.employee(l.employee);
    d = "(" + number(l.employee) + ") " + p.last + " " + initial(p.first) + ": ";
  } else if (!fromReceipt && l.vendor) {
    d = "(" + number(l.vendor) + ") " + CutTo10(names.vendorName(l.vendor)) + ": ";
  } else if (l.customer) {
    d = "(" + number(l.customer) + ") " + CutTo10(names.customerName(l.customer)) + ": ";
  }
  d += rt::CLIP(l.description);
  if (!rt::clipView(l.checkNo).empty()) d = "CK#" + rt::CLIP(l.checkNo) + "-" + d;
  if (!fromReceipt) {
    if (l.apInvoice && names.apInvoice(l.apInvoice).found && !names.apInvoice(l.apInvoice).number.empty())
      d = "APInv#" + names.apInvoice(l.apInvoice).number + " - " + d;
    if (l.arInvoice && names.arInvoice(l.arInvoice).found && !names.arInvoice(l.arInvoice).number.empty())
      d = "ARInv#" + names.arInvoice(l.arInvoice).number + " - " + d;
  }
  return d;
}

SortLine LineBuilder::ledgerEntry(const LedgerLine& l, const std::string& codeTypeGroup) {
  SortLine s;
  ledgerEntry(l, codeTypeGroup, s);
  return s;
}

// Fills what cost and income lines share and leaves description, unit, amount and quantity alone,
// so pass a fresh `s` or its old values remain.
void LineBuilder::ledgerEntry(const LedgerLine& l, const std::string& codeTypeGroup, SortLine& s) {
  s.jobId = l.jobId;
  s.codeTypeGroup = codeTypeGroup;
  s.recordId = l.recordId;
  s.transDate = l.transDate;
  s.changeOrder = l.changeOrder;
  s.codId = l.codId;
  s.billed = l.billed ? "Y" : "";
  s.periodLabel = l.periodLabel;
  s.account = l.account;
  s.journalString = JournalReference(l);
  // The ledger's check number gives way to the payables invoice's, and that to the payroll
  // transaction's, even when the later one is blank. It is a view into the line or the cache,
  // copied at the end.
  std::string_view check = rt::clipView(l.checkNo);
  if (l.apInvoice)
    if (const PayablesInvoice& ap = names.apInvoice(l.apInvoice); ap.found) check = ap.checkNo;
  if (l.prTransId)
    if (const PayrollTransaction& pr = names.payroll(l.prTransId); pr.found) check = pr.checkNo;
  s.checkNo = check;
}

std::vector<SortLine> LineBuilder::costEntries(const LedgerLine& l, const std::string& codeTypeGroup,
                                               bool maskQuantity) {
  std::vector<SortLine> out;
  costEntries(l, codeTypeGroup, maskQuantity, out);
  return out;
}

// Gives one line, or for labor with overtime kept apart up to three in its place. `out` is emptied
// first; it can come back empty when a split line has neither amounts nor hours.
void LineBuilder::costEntries(const LedgerLine& l, const std::string& codeTypeGroup, bool maskQuantity,
                              std::vector<SortLine>& out) {
  out.clear();
  SortLine& s = out.emplace_back();
  ledgerEntry(l, codeTypeGroup, s);
  const bool labor = l.costType == "L";
  if (labor && !l.quantity.isZero()) {
    s.unit = l.unit;
    // The unit changes when the whole quantity is of one kind: 8 hours with 8 overtime and no
    // premium read "Ovt Hrs", while 8 with 3 overtime keep the ledger's unit.
    if (l.prQuantityOT == l.quantity && l.prQuantityPT.isZero()) s.unit = "Ovt Hrs";
    if (l.prQuantityPT == l.quantity && l.prQuantityOT.isZero()) s.unit = "Prem Hrs";
  }
  const std::string description = costDescription(l);
  s.description = description;
  s.amount = DebitPositive(l, l.amount);
  s.quantity = maskQuantity ? rt::Decimal() : DebitPositive(l, l.quantity);
  s.prTransId = PayrollMark(l);
  s.employee = l.employee;
  if (labor) {
    // Ten hours with 2 overtime and 1 premium give 3 here and 7 regular. Unlike the quantity,
    // these are neither signed by credit or debit nor blanked by maskQuantity.
    const rt::Decimal overtime = l.prQuantityOT + l.prQuantityPT;
    s.overtimeHours = overtime;
    s.regularHours = l.quantity - overtime;
  }
  if (!(separateOvertime_ && labor && !startsWith(l.description, "Burden"))) return;
  // The parts in place of the whole line.
  const SortLine whole = s;
  // This ends the element `s` refers to, so the parts below are copied from `whole` and must not
  // touch `s`.
  out.clear();
  const std::string base = rt::CLIP(rt::SUB(description, 1, 50));
  const auto part = [&](const char* unit, const rt::Decimal& amount, const rt::Decimal& hours, const char* suffix) {
    if (amount.isZero() && hours.isZero()) return;
    // Each part carries the whole line's overtimeHours and regularHours along; just unit, amount,
    // quantity and description are its own, so adding those hours up over the parts would count
    // them more than once.
    SortLine& p = out.emplace_back(whole);
    p.unit = unit;
    p.amount = DebitPositive(l, amount);
    p.quantity = maskQuantity ? rt::Decimal() : DebitPositive(l, hours);
    // A description that already ends in the suffix is not given it twice.
    p.description = endsWith(base, suffix) ? base : base + suffix;
  };
  // Regular is what the other two leave, so the parts add up to the line: 400 with 90 overtime and
  // 60 premium gives 250, and 10 hours with 2 and 1 give 7.
  part("Reg Hrs", l.amount - l.prAmountOT - l.prAmountPT, l.quantity - l.prQuantityOT - l.prQuantityPT, ": RH");
  part("Ovt Hrs", l.prAmountOT, l.prQuantityOT, ": OT");
  part("Prem Hrs", l.prAmountPT, l.prQuantityPT, ": PT");
}

SortLine LineBuilder::incomeEntry(const LedgerLine& l) {
  SortLine s = ledgerEntry(l, kIncomeCode);
  if (!l.quantity.isZero()) s.unit = l.unit;
  // Goes back to the ledger's own check number after ledgerEntry may have taken one from an
  // invoice or payroll. The payroll id below is likewise plain, without PayrollMark's 99, and the
  // billed mark is blanked.
  s.checkNo = l.checkNo;
  s.description = incomeDescription(l);
  s.amount = DebitPositive(l, l.amount);
  s.quantity = DebitPositive(l, l.quantity);
  s.prTransId = l.prTransId;
  s.billed = "";
  return s;
}

// Job, code and amount come from the caller and not from the line: the rows gather passes have a
// blank job, and their sign has already been turned.
ReceiptLine LineBuilder::receiptEntry(const LedgerLine& l, const std::string& job, const std::string& codeTypeGroup,
                                      const rt::Decimal& amount, bool fromReceipt) {
  ReceiptLine r;
  r.recordId = l.recordId;
  r.journalString = JournalReference(l);
  r.description = receiptDescription(l, fromReceipt);
  r.amount = amount;
  r.periodLabel = l.periodLabel;
  r.account = l.account;
  r.transDate = l.transDate;
  r.jobId = job;
  r.codeTypeGroup = codeTypeGroup;
  return r;
}

// The hours and amounts are used as they stand, having no credit or debit flag to sign them. The
// result is one line, or with overtime kept apart one for each kind that has an amount or hours,
// possibly none.
std::vector<SortLine> LineBuilder::timesheetEntries(const std::string& job, const UnpostedTime& t) {
  SortLine s;
  s.jobId = job;
  s.codeTypeGroup = rt::CLIP(t.code);
  s.codId = static_cast<std::uint32_t>(t.codId);
  s.changeOrder = t.changeOrder;
  s.transDate = t.date;
  if (!t.allHours.isZero()) {
    s.unit = "Hours";
    // Eight hours in all with eight overtime read "Overtime"; a mix of kinds stays "Hours", and no
    // hours leave the unit blank.
    if (t.allHours == t.overtimeHours) s.unit = "Overtime";
    else if (t.allHours == t.premiumHours) s.unit = "Premium";
  }
  s.description = employeeLead(t.employee) + "Unposted Timesheet";
  s.employee = t.employee;
  s.amount = t.amount;
  s.quantity = t.hours;
  s.overtimeHours = t.overtimeHours + t.premiumHours;
  s.regularHours = t.regularHours;
  s.prTransId = kUnpostedTimesheetMark;
  std::vector<SortLine> out;
  if (!separateOvertime_) {
    out.push_back(std::move(s));
    return out;
  }
  const auto part = [&](const char* unit, const rt::Decimal& amount, const rt::Decimal& hours) {
    if (amount.isZero() && hours.isZero()) return;
    // A copy, since `s` serves all three kinds. The parts keep the same description, with no
    // suffix as in costEntries, so the unit alone tells them apart.
    SortLine p = s;
    p.unit = unit;
    p.amount = amount;
    p.quantity = hours;
    out.push_back(std::move(p));
  };
  part("Reg Hrs", t.regular, t.regularHours);
  part("Ovt Hrs", t.overtime, t.overtimeHours);
  part("Prem Hrs", t.premium, t.premiumHours);
  return out;
}

// No ledger row stands behind this line, so record id, journal and account are left unset. The
// budget's unit is shown when there is a quantity for it to measure.
SortLine LineBuilder::invoiceEntry(const std::string& job, const UnpostedPayable& p, const rt::Decimal& quantity,
                                   const std::string& budgetUnit) {
  SortLine s;
  s.jobId = job;
  s.codeTypeGroup = rt::CLIP(p.code);
  s.codId = static_cast<std::uint32_t>(p.codId);
  s.transDate = p.invoiceDate;
  if (!quantity.isZero()) s.unit = budgetUnit;
  const std::uint32_t vendor = static_cast<std::uint32_t>(p.vendor);
  s.description = std::string(p.wholeInvoice ? "Unposted Sub Inv" : "Unposted Trade Inv") + " - (" + number(vendor) +
                  ") " + names.vendorName(vendor);
  s.amount = p.amount;
  s.quantity = quantity;
  return s;
}

// Amount and quantity come from the caller, code from the order's detail row, and date, number and
// vendor from its header. The budget's unit is set even when the quantity is zero, unlike in
// invoiceEntry.
SortLine LineBuilder::orderEntry(const std::string& job, const PODETAIL_Record& d, const PurchaseOrder& o,
                                 const rt::Decimal& amount, const rt::Decimal& quantity, const std::string& budgetUnit) {
  SortLine s;
  s.jobId = job;
  s.codeTypeGroup = d.CostCode.clip();
  s.transDate = o.issueDate;
  s.unit = budgetUnit;
  std::string text = "Open Purchase Order";
  if (!o.number.empty()) text += "# " + o.number;
  const std::uint32_t vendor = static_cast<std::uint32_t>(o.vendor);
  s.description = text + " - (" + number(vendor) + ") " + names.vendorName(vendor);
  s.amount = amount;
  s.quantity = quantity;
  return s;
}

}  // namespace tlyjc::detail
