#include "reports/common/UnpostedByJob.h"

#include <algorithm>

#include "calc/CalcTypes.h"
#include "data/Globals.h"
#include "data/tables/APBATCH.h"
#include "data/tables/APDETB.h"
#include "data/tables/APINVB.h"
#include "data/tables/ARBATCH.h"
#include "data/tables/ARBATCHR.h"
#include "data/tables/ARINVB.h"
#include "data/tables/ARRCPTB.h"
#include "data/tables/PRBATCH.h"
#include "data/tables/PRTIMDET.h"
#include "data/tables/PRTIMHD.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc {
namespace {

std::string key(const std::string& job) { return rt::UPPER(rt::CLIP(job)); }

// The batches of a batch table in file order that the switch lets through.
template <typename File, typename Buffer>
std::vector<std::uint16_t> batches(File& file, Buffer& buffer, std::uint8_t sw) {
  std::vector<std::uint16_t> out;
  if (sw == 0) return out;
  db::TableScope tables{file};
  db::SET(file);
  for (;;) {
    db::NEXT(file);
    if (ReadFailed(db::NAME(file)) || rt::ERRORCODE()) break;
    if (!calc::unpostedBatchCounts(sw, buffer.Repeating != 0)) continue;
    out.push_back(buffer.BatchID);
  }
  return out;
}

// A detail row kept under its parent's id: its job id as stored and its entry.
template <typename Entry>
struct Child {
  std::int64_t rowId = 0;
  std::string job;
  Entry entry;
};
template <typename Entry>
using ByParent = std::unordered_map<std::int64_t, std::vector<Child<Entry>>>;

// The rows of a detail table (its first field the parent's id) that `take`
// fills in, read once as stored and kept by parent, each parent's in the
// order of the parent's key, which holds the parent's id alone (so the row
// ids' order): a seek per parent costs more than the small table whole.
template <typename Entry, typename Take>
ByParent<Entry> byParent(const db::FileDecl& table, const std::vector<std::string>& fields, std::string_view name,
                         Take take) {
  ByParent<Entry> out;
  Child<Entry> c;
  if (!db::eachStoredRow(table, fields, [&](const db::ColumnRow& r) {
        c = Child<Entry>();
        if (!take(r, c)) return;
        c.rowId = r.rowId();
        out[r.integer(0)].push_back(std::move(c));
      }))
    ReadFailed(name);
  for (auto& [parent, rows] : out)
    if (!std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rowId < b.rowId; }))
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rowId < b.rowId; });
  return out;
}

// The documents of the batches named, from a batched table whose first field
// read is the batch: batch after batch in the order named (a batch named
// twice gives its documents twice), each batch's in the order of the batch
// key, which holds the batch alone (so the row ids' order), as `take` makes
// them from its rows, handed to `use`. Read once as stored: a key seek per document costs
// more than the small table whole.
template <typename Entry, typename Take, typename Use>
void ofBatches(const db::FileDecl& table, const std::vector<std::string>& fields,
               const std::vector<std::uint16_t>& batches, std::string_view name, Take take, Use use) {
  struct Batch {
    std::string id;
    std::vector<std::pair<std::int64_t, Entry>> rows;  // row id, entry
  };
  std::vector<Batch> named;
  for (const std::uint16_t b : batches)
    if (std::string id = std::to_string(b);
        std::none_of(named.begin(), named.end(), [&](const Batch& n) { return n.id == id; }))
      named.push_back({std::move(id), {}});
  if (named.empty()) return;
  if (!db::eachStoredRow(table, fields, [&](const db::ColumnRow& r) {
        const std::string_view batch = r.text(0);
        for (Batch& n : named)
          if (n.id == batch) {
            n.rows.emplace_back(r.rowId(), take(r));
            return;
          }
      }))
    ReadFailed(name);
  for (Batch& n : named)
    if (!std::is_sorted(n.rows.begin(), n.rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
      std::sort(n.rows.begin(), n.rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const std::uint16_t b : batches) {
    const std::string id = std::to_string(b);
    for (const Batch& n : named)
      if (n.id == id)
        for (const auto& row : n.rows) use(row.second);
  }
}

template <typename T>
const std::vector<T>& of(const std::unordered_map<std::string, std::vector<T>>& m, const std::string& job) {
  static const std::vector<T> none;
  const auto it = m.find(key(job));
  return it == m.end() ? none : it->second;
}

// The time of the timesheet batches let through, by job; each line with its
// sheet's employee.
void readUnpostedTime(std::uint8_t timesheets, std::unordered_map<std::string, std::vector<UnpostedTime>>& out) {
  const std::vector<std::uint16_t> pr = batches(PRBATCH, PRB, timesheets);
  if (!pr.empty()) {
    enum { Sheet, Type, Job, Date, Code, Regular, Overtime, Premium, RegularHours, OvertimeHours, PremiumHours,
           Hours4, Hours5, Hours6, Hours7, Hours8, Hours9, CodId, ChangeOrder, Additional };
    const ByParent<UnpostedTime> lines = byParent<UnpostedTime>(
        PRTIMDET_Decl,
        {"TimesheetID", "DetailType", "JobID", "Date", "CostCode", "RegularAmount", "OvertimeAmount", "PremiumAmount",
         "RegularHours", "OvertimeHours", "PremiumHours", "Hours4", "Hours5", "Hours6", "Hours7", "Hours8", "Hours9",
         "CODID", "ChangeOrderID", "AdditionalAmount"},
        "PRTimDet", [](const db::ColumnRow& r, Child<UnpostedTime>& c) {
          if (r.text(Type) != "Job") return false;
          c.job = r.text(Job);
          UnpostedTime& e = c.entry;
          e.date = static_cast<rt::Date>(r.integer(Date));
          e.code = r.text(Code);
          e.regular = r.decimal(Regular);
          e.overtime = r.decimal(Overtime);
          e.premium = r.decimal(Premium);
          e.regularHours = r.decimal(RegularHours);
          e.overtimeHours = r.decimal(OvertimeHours);
          e.premiumHours = r.decimal(PremiumHours);
          e.amount = e.regular + e.overtime + e.premium;
          e.hours = e.regularHours + e.overtimeHours + e.premiumHours;
          e.allHours = e.hours;
          for (int h = Hours4; h <= Hours9; ++h) e.allHours = e.allHours + r.decimal(h);
          e.codId = static_cast<std::int32_t>(r.integer(CodId));
          e.changeOrder = r.text(ChangeOrder);
          e.additional = r.decimal(Additional);
          return true;
        });
    ofBatches<std::pair<std::int64_t, std::uint32_t>>(
        PRTIMHD_Decl, {"BatchID", "TimesheetID", "EmployeeID"}, pr, "PRTimHd",
        [](const db::ColumnRow& r) { return std::pair(r.integer(1), static_cast<std::uint32_t>(r.integer(2))); },
        [&](const std::pair<std::int64_t, std::uint32_t>& sheet) {
          if (const auto at = lines.find(sheet.first); at != lines.end())
            for (const Child<UnpostedTime>& c : at->second) out[key(c.job)].emplace_back(c.entry).employee = sheet.second;
        });
  }
}

// The job lines of the unposted invoices, by invoice.
ByParent<UnpostedPayable> readPayableDetails() {
  const std::size_t typeAt = static_cast<std::size_t>(COSTCODELEN);  // the type letter follows the cost code
  enum { Invoice, Type, Job, Code, Amount, Quantity, CodId };
  return byParent<UnpostedPayable>(APDETB_Decl,
                                   {"InvoiceID", "DetailType", "JobID", "CodeTypeGroup", "Amount", "Quantity", "CODID"},
                                   "APDetB", [&](const db::ColumnRow& r, Child<UnpostedPayable>& c) {
                                     if (r.text(Type) != "Job") return false;
                                     c.job = r.text(Job);
                                     const std::string_view code = r.text(Code);
                                     c.entry.costType = code.size() > typeAt ? code[typeAt] : ' ';
                                     c.entry.code = code;
                                     c.entry.amount = r.decimal(Amount);
                                     c.entry.quantity = r.decimal(Quantity);
                                     c.entry.codId = static_cast<std::int32_t>(r.integer(CodId));
                                     return true;
                                   });
}

// The payables of the invoice batches let through, by job: a subcontract
// invoice whole, another by its job lines.
void readUnpostedPayables(std::uint8_t payables, std::unordered_map<std::string, std::vector<UnpostedPayable>>& out) {
  const std::vector<std::uint16_t> ap = batches(APBATCH, APB, payables);
  ByParent<UnpostedPayable> details;
  if (!ap.empty()) details = readPayableDetails();
  struct Invoice {
    std::int64_t id = 0;
    bool whole = false;  // a subcontract invoice
    rt::Date date = 0;
    std::string job, code;
    rt::Decimal amount, quantity;
    std::int32_t vendor = 0, codId = 0;
  };
  enum { Batch, Id, Kind, Job, Date, Code, Amount, Quantity, Vendor, CodId };
  ofBatches<Invoice>(
      APINVB_Decl,
      {"BatchNo", "InvoiceID", "Kind", "JobID", "InvoiceDate", "CodeTypeGroup", "Amount", "Quantity", "VendorID",
       "CODID"},
      ap, "APInvB",
      [](const db::ColumnRow& r) {
        Invoice i;
        i.id = r.integer(Id);
        i.date = static_cast<rt::Date>(r.integer(Date));
        i.vendor = static_cast<std::int32_t>(r.integer(Vendor));
        i.whole = r.text(Kind) == "S";
        if (i.whole) {
          i.job = r.text(Job);
          i.code = r.text(Code);
          i.amount = r.decimal(Amount);
          i.quantity = r.decimal(Quantity);
          i.codId = static_cast<std::int32_t>(r.integer(CodId));
        }
        return i;
      },
      [&](const Invoice& i) {
        if (i.whole) {
          UnpostedPayable p;
          p.invoiceDate = i.date;
          p.costType = 'S';
          p.wholeInvoice = true;
          p.code = i.code;
          p.amount = i.amount;
          p.quantity = i.quantity;
          p.vendor = i.vendor;
          p.codId = i.codId;
          out[key(i.job)].push_back(std::move(p));
          return;
        }
        if (const auto at = details.find(i.id); at != details.end())
          for (const Child<UnpostedPayable>& c : at->second) {
            UnpostedPayable& p = out[key(c.job)].emplace_back(c.entry);
            p.invoiceDate = i.date;
            p.vendor = i.vendor;
          }
      });
}

// The billings of the billing batches let through, by job.
void readUnpostedBillings(std::uint8_t billings, std::unordered_map<std::string, std::vector<UnpostedAmount>>& out) {
  const auto batchKey = [](std::uint16_t batch) { return rt::Value(std::to_string(batch)); };
  for (const std::uint16_t batch : batches(ARBATCH, ARB, billings))
    if (!db::eachKeyRow(ARIB_KEYBATCHNO, {"JobID", "InvoiceDate", "Amount"}, {batchKey(batch)},
                        [&](const db::ColumnRow& r) {
                          out[key(std::string(r.text(0)))].push_back(
                              {static_cast<rt::Date>(r.integer(1)), r.decimal(2)});
                        }))
      ReadFailed("ARInvB");
}

// The receipts of the receipt batches let through, by job.
void readUnpostedReceipts(std::uint8_t receipts, std::unordered_map<std::string, std::vector<UnpostedAmount>>& out) {
  for (const std::uint16_t batch : batches(ARBATCHR, ARBR, receipts))
    if (!db::eachKeyRow(ARRB_KEYBATCHID, {"JobID", "ReceiptDate", "Amount"},
                        {rt::Value(static_cast<std::int64_t>(batch))}, [&](const db::ColumnRow& r) {
                          out[key(std::string(r.text(0)))].push_back(
                              {static_cast<rt::Date>(r.integer(1)), r.decimal(2)});
                        }))
      ReadFailed("ARRcptB");
}

}  // namespace

// Each batch's rows are read in the columns kept (not every column of each
// row into the record buffer), in the order of the keys the batches are
// walked by.
UnpostedByJob::UnpostedByJob(std::uint8_t timesheets, std::uint8_t payables, std::uint8_t billings,
                             std::uint8_t receipts) {
  readUnpostedTime(timesheets, time_);
  readUnpostedPayables(payables, payables_);
  readUnpostedBillings(billings, billings_);
  readUnpostedReceipts(receipts, receipts_);
}

PayablesBatches::PayablesBatches(std::uint8_t sw) : sw_(sw) {
  if (sw != 2) return;
  for (const std::uint16_t batch : batches(APBATCH, APB, sw)) counted_.insert(std::to_string(batch));
}

bool PayablesBatches::counts(std::string_view batchNo) const {
  return calc::unpostedBatchCounts(sw_, [&] { return counted_.count(std::string(rt::clipView(batchNo))) == 0; });
}

const std::vector<UnpostedTime>& UnpostedByJob::timesheets(const std::string& job) const { return of(time_, job); }
const std::vector<UnpostedPayable>& UnpostedByJob::payables(const std::string& job) const {
  return of(payables_, job);
}
const std::vector<UnpostedAmount>& UnpostedByJob::billings(const std::string& job) const {
  return of(billings_, job);
}
const std::vector<UnpostedAmount>& UnpostedByJob::receipts(const std::string& job) const {
  return of(receipts_, job);
}

}  // namespace tlyjc
