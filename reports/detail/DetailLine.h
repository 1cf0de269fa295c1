#pragma once
// How one source line becomes entries of the detail sort queues: ledger
// lines (cost, income, cash receipts), unposted timesheet and invoice lines
// and open purchase-order lines. Signs, units, descriptions, the labor split
// and the payroll mark are decided here; which lines are taken is the pass's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "data/tables/PODETAIL.h"
#include "db/ColumnReader.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Decimal.h"

namespace tlyjc::detail {

// A ledger line (GLTRANS) as the pass reads it.
struct LedgerLine {
  std::uint32_t recordId = 0;
  std::string account;
  std::int64_t fiscalPeriod = 0;
  std::string periodLabel, journalId;
  std::int64_t journalNo = 0, lineNo = 0;
  rt::Date transDate = 0, postingDate = 0;
  std::string checkNo, jobId, codeTypeGroup, costCode, costType, groupCode, changeOrder;
  std::uint32_t codId = 0;
  rt::Decimal quantity;  // four places
  std::string unit, description, creditDebit;
  rt::Decimal amount;
  bool billed = false;
  std::uint32_t vendor = 0, employee = 0, customer = 0, apInvoice = 0, arInvoice = 0;
  std::string itemId;
  bool jobBilling = false;
  std::uint32_t prTransId = 0;
  rt::Decimal prQuantityOT, prQuantityPT, prAmountOT, prAmountPT;
};

// The ledger fields a pass reads, and a row of them as a line.
extern const std::vector<std::string> kLedgerFields;
LedgerLine LedgerLineOf(const db::ColumnRow& r);
// The line in the thread's GLTRANS buffer (a view's row).
LedgerLine LedgerLineOfBuffer();

// A cost line: a cost code other than the income code and not a job billing
// line, or a line with an item.
bool IsCostLine(const LedgerLine& l);
// An income line: journal "S/J" with the income code, or a job billing line
// without an item.
bool IsIncomeLine(const LedgerLine& l);
// Cost code clipped, cost type and group.
std::string CodeTypeGroupOf(const LedgerLine& l);
// The value signed debit-positive (as stored on a debit line, negated on a
// credit line).
rt::Decimal DebitPositive(const LedgerLine& l, const rt::Decimal& v);
// The payroll mark of a ledger line: its payroll transaction, else 0 for an
// equipment use log, else 99.
std::uint32_t PayrollMark(const LedgerLine& l);
// The mark unposted timesheet lines carry, so the payroll rules reach them.
extern const std::uint32_t kUnpostedTimesheetMark;

struct PersonName {
  bool found = false;
  std::string first, last, full;
  bool executive = false;
};
struct PayablesInvoice {
  bool found = false;
  std::string number, checkNo;
  std::string kind;  // "T" trade, "S" subcontract, "R" retention
  bool voided = false;
};
struct ReceivablesInvoice {
  bool found = false;
  std::string number;
  int kind = 0;
  bool voided = false;
};
struct PayrollTransaction {
  bool found = false;
  std::string checkNo;
  bool voided = false;
};
struct PurchaseOrder {
  bool found = false;
  std::int32_t vendor = 0;
  std::string number;
  rt::Date issueDate = 0;
};

// Rows looked up by id, each read once a run.
class NameCache {
 public:
  const PersonName& employee(std::uint32_t id);
  const std::string& vendorName(std::uint32_t id);
  const std::string& customerName(std::uint32_t id);
  const PayablesInvoice& apInvoice(std::uint32_t id);
  // Reads the payables invoices of `job` in one statement in place of the
  // invoices held, so its lines find theirs without a read each and a run
  // holds one job's (an invoice of another job is read by its id).
  void apInvoicesOfJob(const std::string& job);
  // Forgets the rows a job's ledger lines name (payroll transactions,
  // invoices, orders) as a run moves to the next job, so that a run holds a
  // job's, not the ledger's; names of people and codes stay for the run.
  void nextJob();
  // The same read added to a batch of the job's reads.
  void apInvoicesOfJob(const std::string& job, db::KeyReads& reads);
  // Adds to a batch the reads of the payables and receivables invoices and
  // (with `payroll`) payroll transactions the lines name that are not held
  // yet, one for each table, so the lines find theirs without a read each
  // once it ran.
  void readAhead(const std::vector<const LedgerLine*>& lines, db::KeyReads& reads, bool payroll);
  // The joins of a read of kLedgerFields that bring each row's payables and
  // receivables invoice and payroll transaction in the same statement
  // (db::KeyJoin), and the row's line holding them (the columns after
  // kLedgerFields): those not held yet are held as found or not found.
  static const std::vector<db::KeyJoin>& ledgerJoins();
  void holdJoined(const LedgerLine& l, const db::ColumnRow& r);
  // The same for the payroll transaction alone, joined from column `at`
  // (its TransID, CheckNo and Voided).
  void holdJoinedPayroll(const LedgerLine& l, const db::ColumnRow& r, int at);
  // Adds to a batch the read of the receivables invoices of `job` in place
  // of those held, as apInvoicesOfJob does the payables ones.
  void arInvoicesOfJob(const std::string& job, db::KeyReads& reads);
  const ReceivablesInvoice& arInvoice(std::uint32_t id);
  const PayrollTransaction& payroll(std::uint32_t id);
  const std::string& itemDescription(const std::string& item);
  // The cost-code dictionary's description (empty when not there).
  const std::string& costCodeDescription(const std::string& code);
  const PurchaseOrder& order(std::uint32_t poid);
  // The line's payables invoice, payroll transaction or receivables invoice
  // exists and is voided.
  bool voided(const LedgerLine& l);

 private:
  std::unordered_map<std::uint32_t, PersonName> employees_;
  std::unordered_map<std::uint32_t, std::string> vendors_, customers_;
  std::unordered_map<std::uint32_t, PayablesInvoice> apInvoices_;
  std::unordered_map<std::uint32_t, ReceivablesInvoice> arInvoices_;
  std::unordered_map<std::uint32_t, PayrollTransaction> payroll_;
  std::unordered_map<std::string, std::string> items_, codes_;
  std::unordered_map<std::uint32_t, PurchaseOrder> orders_;
};

class LineBuilder {
 public:
  // The format's line options: full names, overtime apart.
  void setOptions(const JCLIMITS_Record& f);
  void beginJob(const std::string& job) {
    job_ = job;
    names.nextJob();
  }

  // The entries of a posted cost line (one, or its regular, overtime and
  // premium parts), quantity 0 when `maskQuantity`.
  std::vector<SortLine> costEntries(const LedgerLine& l, const std::string& codeTypeGroup, bool maskQuantity);
  // The same into `out` (emptied first), which keeps its room from line to line.
  void costEntries(const LedgerLine& l, const std::string& codeTypeGroup, bool maskQuantity,
                   std::vector<SortLine>& out);
  SortLine incomeEntry(const LedgerLine& l);
  ReceiptLine receiptEntry(const LedgerLine& l, const std::string& job, const std::string& codeTypeGroup,
                           const rt::Decimal& amount, bool fromReceipt);
  std::vector<SortLine> timesheetEntries(const std::string& job, const UnpostedTime& t);
  SortLine invoiceEntry(const std::string& job, const UnpostedPayable& p, const rt::Decimal& quantity,
                        const std::string& budgetUnit);
  SortLine orderEntry(const std::string& job, const PODETAIL_Record& d, const PurchaseOrder& o,
                      const rt::Decimal& amount, const rt::Decimal& quantity, const std::string& budgetUnit);

  // The printed description of a posted cost line.
  std::string costDescription(const LedgerLine& l);
  std::string incomeDescription(const LedgerLine& l);
  std::string receiptDescription(const LedgerLine& l, bool fromReceipt);

  NameCache names;
  // Without full names a row's vendor and its customer both lead its
  // description (the daily detail); otherwise the vendor, else the customer.
  bool vendorAndCustomer = false;

 private:
  std::string employeePart(std::uint32_t id, bool fullName);
  // What leads a line's description, made once a run for each id: the
  // employee's part and a blank; the vendor's or customer's part to its dash.
  const std::string& employeeLead(std::uint32_t id);
  const std::string& vendorLead(std::uint32_t id);
  const std::string& customerLead(std::uint32_t id);
  SortLine ledgerEntry(const LedgerLine& l, const std::string& codeTypeGroup);
  void ledgerEntry(const LedgerLine& l, const std::string& codeTypeGroup, SortLine& s);
  std::unordered_map<std::uint32_t, std::string> employeeLeads_, vendorLeads_, customerLeads_;
  bool fullName_ = false;
  bool separateOvertime_ = false;
  std::string job_;
};

// The cash receipts of a job (ARRCPT): each receipt's cash-side ledger
// lines (no job, a cash account, the receipt's amount), filed into the
// receipt queues. The ledger lines without a job are read once a run.
class JobReceipts {
 public:
  // Adds the read of `job`'s receipts, with their ledger rows' journal
  // numbers, to a batch of the job's reads.
  void addReads(db::KeyReads& reads, const std::string& job);
  // Files the receipts of `job` (read here unless the read above ran for it).
  void gather(DetailQueues& q, LineBuilder& builder, const std::string& job);

 private:
  struct Receipt {
    std::uint32_t glRecord = 0;
    rt::Decimal amount;
    std::optional<std::int64_t> journalNo;
  };
  void readCashSide();
  std::string readFor_;  // the job whose receipts are in found_
  std::vector<Receipt> found_;
  std::string accountType(const std::string& account);
  std::optional<std::unordered_map<std::int64_t, std::vector<LedgerLine>>> cashSide_;
  std::unordered_map<std::string, std::string> accountTypes_;
};

// The first ten characters of a clipped name.
std::string CutTo10(std::string_view name);
// The journal reference "A/P 1204-3".
std::string JournalReference(const LedgerLine& l);

}  // namespace tlyjc::detail
