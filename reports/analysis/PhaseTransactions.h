#pragma once
// The ledger detail of the billing-phase report: the transactions posted to
// each budget line, read a job at a time from one walk of the ledger in job
// order, with the rows that name them (employee, vendor, customer, invoices,
// payroll transaction, job), so that a run holds a job's transactions. The filter is built from the format's limits
// as an expression whose values are bound beside it (LOC:V1 ...), never
// pasted into its text, so a quote in a job id stays part of the id.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/GLTRANS.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/KeyCursor.h"
#include "db/RecordBinder.h"
#include "reports/common/CustomFilter.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Expression.h"
#include "rt/MapBinder.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::analysis {

// What the filter reads besides the format: the job list, the format's
// cost-code and customer list rows.
struct PhaseFilterLists {
  std::vector<std::string> jobs, costCodes;
  std::vector<std::uint32_t> customers;
};

// The lists as JOBLISTQ and the format's LIMLIST rows give them.
PhaseFilterLists PhaseFilterListsOf(const JCLIMITS_Record& f);

// The filter over GLT: (the transaction) and JCH: (its job). Its job
// status condition takes the jobs the report's walk takes; a list without
// rows selects nothing.
CustomFilter BuildPhaseDetailFilter(const JCLIMITS_Record& f, const PhaseFilterLists& lists);

// One line of a budget line's detail; rows of one payroll transaction merge
// into one line when the format asks for it.
struct PhaseTransaction {
  std::string job, entryMask, changeOrder, journalInfo, description, unit;
  rt::Decimal amount, quantity;
  rt::Date date = 0;
  std::int32_t payrollTransaction = 0;
  bool burden = false;
};

// The names a ledger row's description takes from the rows it names (blank
// where there is none).
struct PhaseTransactionNames {
  std::string employeeLast, employeeFirst, vendor, customer, payablesInvoice, receivablesInvoice, item;
};

// The transactions of the job in hand, in the ledger's order.
class PhaseTransactions {
 public:
  // Takes the format and its filter for the run; false when the filter does
  // not compile (error set): no transaction is read then.
  bool start(const JCLIMITS_Record& f, CustomFilter filter);
  // The transactions of `job` through the filter (its JCH: fields those of
  // `jobRow`, the job's whole row), an employee's pay only where `payroll`
  // shows it, in place of the last job's. Jobs come in the order of their
  // ids as the job key compares them. False when the ledger's read failed
  // (noted for the report).
  bool readJob(const std::string& job, const JCHEADER_Record& jobRow, PayrollRule& payroll);
  // The transactions of the job's entry mask (and, when `byChangeOrder`, of
  // change order `changeOrder` only; blank is the base), in queue order.
  std::vector<const PhaseTransaction*> of(const std::string& job, const std::string& entryMask, bool byChangeOrder,
                                          const std::string& changeOrder) const;

 private:
  CustomFilter filter_;
  rt::MapBinder locals_;
  std::unique_ptr<db::RecordBinder> binder_;
  std::unique_ptr<rt::Expression> test_;
  std::unique_ptr<db::KeyCursor> ledger_;
  bool merge_ = false, approvedOnly_ = false;
  // The names of the rows a ledger row names: people, vendors, customers
  // and items read once a run, invoices and payroll transactions once a job.
  void namesOf(PhaseTransactionNames& names);
  // Reads together what a job's filed rows name and is not kept yet (their
  // invoices, with `merge` their payroll transactions) and, with
  // `approvedOnly`, whether each row's change order is approved.
  void readNamed(const std::vector<GLTRANS_Record>& rows, bool approvedOnly, bool merge, std::vector<bool>& approved);
  // Files the ledger row in the GLTRANS buffer among the job's rows: a
  // payroll line merged into the line of its kind in `merged` when the run
  // merges them; `approved`, its change order is approved.
  void fileRow(bool approved, std::unordered_map<std::string, std::size_t>& merged, PhaseTransactionNames& names);
  std::unordered_map<std::uint32_t, std::pair<std::string, std::string>> employees_;
  std::unordered_map<std::uint32_t, std::string> vendors_, customers_, payablesInvoices_, receivablesInvoices_;
  std::unordered_map<std::string, std::string> items_;
  std::unordered_map<std::int32_t, rt::Date> payrollDates_;
  std::vector<PhaseTransaction> rows_;
  // Rows by job and entry mask (upper case, clipped).
  std::unordered_map<std::string, std::vector<std::size_t>> byLine_;
};

// TQ:DESCRIPTION of the ledger row in the GLTRANS buffer; `burden` marks a
// merged payroll burden line.
std::string PhaseTransactionText(const PhaseTransactionNames& names, bool burden);

}  // namespace tlyjc::analysis
