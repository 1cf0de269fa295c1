#pragma once
// What the job-cost calculation reads, one method per way it reads a table.
// The calculation never writes a table; it sees rows as the data library's
// record types. Fetches answer the runtime's error code (0 found, 35 not
// found); walks call `each` for every row in key order.
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/APBATCH.h"
#include "data/tables/APDETAIL.h"
#include "data/tables/APDETB.h"
#include "data/tables/APDETPMT.h"
#include "data/tables/APINV.h"
#include "data/tables/APINVB.h"
#include "data/tables/APINVPMT.h"
#include "data/tables/ARINV.h"
#include "data/tables/ARINVB.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PODETAIL.h"
#include "data/tables/POMASTER.h"
#include "data/tables/PRBATCH.h"
#include "data/tables/PRDETAIL.h"
#include "data/tables/PRTIMDET.h"
#include "data/tables/PRTIMHD.h"
#include "data/tables/PRTRANS.h"
#include "data/tables/SYSTEMS.h"

namespace calc {

template <class R>
using Each = std::function<void(const R&)>;

class CalcSource {
 public:
  virtual ~CalcSource() = default;

  // Opens what the calculation reads; repeated opens are harmless.
  virtual void open() {}
  virtual void close() {}
  // Forgets what the reader keeps of earlier reads: a run that starts sees
  // the tables as they are now.
  virtual void refresh() {}
  // Brackets one calculation's reads, so that they see one state of the
  // tables (and the reader can take its locks once).
  virtual void beginReads() {}
  virtual void endReads() {}

  // --- single rows ---------------------------------------------------------
  virtual int systems(SYSTEMS_Record& out) = 0;  // the first row
  virtual int budgetLine(std::string_view recordId, JCCOST_Record& out) = 0;
  // The same read apart from the rows kept for the job in hand (a line of
  // another job, wanted once, leaves them as they are).
  virtual int budgetLineAlone(std::string_view recordId, JCCOST_Record& out) { return budgetLine(recordId, out); }
  // A line by job and entry mask (the alias walk of the material line).
  virtual int budgetLineByMask(std::string_view jobId, std::string_view mask, JCCOST_Record& out) = 0;
  virtual int format(std::uint32_t limitId, JCLIMITS_Record& out) = 0;
  virtual int job(std::string_view jobId, JCHEADER_Record& out) = 0;
  virtual int changeOrderHeader(std::int32_t coid, JCCOH_Record& out) = 0;
  virtual int purchaseOrder(std::uint32_t poid, POMASTER_Record& out) = 0;
  virtual int timesheet(std::int32_t timesheetId, PRTIMHD_Record& out) = 0;
  virtual int payrollBatch(std::uint16_t batchId, PRBATCH_Record& out) = 0;
  virtual int payablesBatch(std::uint16_t batchId, APBATCH_Record& out) = 0;
  virtual int unpostedInvoice(std::int32_t invoiceId, APINVB_Record& out) = 0;
  virtual int payablesInvoice(std::int32_t invoiceId, APINV_Record& out) = 0;
  virtual int invoicePayment(std::int32_t recordId, APINVPMT_Record& out) = 0;
  virtual int payrollTransaction(std::int32_t transId, PRTRANS_Record& out) = 0;
  virtual int receivablesInvoice(std::uint32_t invoiceId, ARINV_Record& out) = 0;

  // --- kept rows by reference ------------------------------------------------
  // For a caller that reads only the figures: rows the reader keeps, handed
  // out by reference (valid until the reader moves to another job or
  // forgets), holding at least the columns the calculation reads. Null with
  // `rc` 0 when the reader keeps none (read a copy instead); null with `rc`
  // set when there is no such row.
  virtual const SYSTEMS_Record* keptSystems() { return nullptr; }
  virtual const JCCOST_Record* keptBudgetLine(std::string_view recordId, int& rc) {
    (void)recordId;
    rc = 0;
    return nullptr;
  }
  // By entry mask: a material line for a labor line's figures, which may
  // come with the slim columns only (see keptLinesOf).
  virtual const JCCOST_Record* keptBudgetLineByMask(std::string_view jobId, std::string_view mask, int& rc) {
    (void)jobId;
    (void)mask;
    rc = 0;
    return nullptr;
  }
  // The job's lines as `linesOfJob` gives them, kept by the reader: valid
  // until it moves to another job, forgets or reads them again, none of
  // which a figures-only calculation of one of them does while every line's
  // record id is of the job. `kept` false when the reader keeps none.
  // `slim`: the caller's calculations read none of the stored change-order,
  // billing-revenue, hours and reported cost-to-complete figures
  // (slimLinesServe), so the reader may leave them zero.
  virtual std::span<const JCCOST_Record> keptLinesOf(std::string_view jobId, bool& kept, bool slim) {
    (void)jobId;
    (void)slim;
    kept = false;
    return {};
  }
  virtual const JCLIMITS_Record* keptFormat(std::uint32_t limitId, int& rc) {
    (void)limitId;
    rc = 0;
    return nullptr;
  }
  // The job with at least the columns the job calculation reads (its id and
  // stored billing figures); the reader may leave the others blank.
  virtual int jobFigures(std::string_view jobId, JCHEADER_Record& out) { return job(jobId, out); }

  // --- walks ----------------------------------------------------------------
  // The job's budget lines in job-and-mask order, with at least the columns
  // the calculation reads. A reader that keeps the job's lines hands those
  // out (and keeps them for the calculations that follow); `each` must not
  // start a calculation.
  virtual void linesOfJob(std::string_view jobId, const Each<JCCOST_Record>& each) = 0;
  // Ledger rows of a budget line (by subsidiary code = its record id), in
  // no particular order, with at least the columns a line's calculation
  // reads (dates, period, posting, subsidiary, type, change order, amounts,
  // the payables invoice and payroll transaction, the job-billing flag).
  virtual void ledgerOfLine(std::string_view recordId, const Each<GLTRANS_Record>& each) = 0;
  // The same for a caller that tests transaction dates from..to itself: the
  // reader may leave out rows dated outside (it need not).
  virtual void ledgerOfLineDated(std::string_view recordId, rt::Date from, rt::Date to,
                                 const Each<GLTRANS_Record>& each) {
    (void)from;
    (void)to;
    ledgerOfLine(recordId, each);
  }
  // For a caller that reads only the figures: the sums of a line's posted
  // "J" rows dated from..to (and, with `periods`, of fiscal periods
  // fpFrom..fpTo), amounts and quantities debit-positive, exact. False when
  // the reader keeps none (walk the rows instead).
  struct SumsWindow {
    rt::Date from = 0, to = 0;
    bool periods = false;
    rt::Decimal fpFrom, fpTo;
  };
  struct WindowSums {
    rt::Decimal billings;                 // job-billing rows
    rt::Decimal cost, quantity;           // the other rows
    rt::Decimal changeOrderCost, changeOrderQuantity;  // of those, the rows naming a change order
    rt::Decimal labour, burden;           // of those, cost types L and B
  };
  virtual bool lineWindowSums(std::string_view recordId, const SumsWindow& w, WindowSums& out) {
    (void)recordId;
    (void)w;
    (void)out;
    return false;
  }
  // Ledger rows of a job (by job id).
  virtual void ledgerOfJob(std::string_view jobId, const Each<GLTRANS_Record>& each) = 0;

  // The batch pass's read of a job's ledger: `each` gets every row with the
  // receivables invoice it names (null when none or missing). A reader may
  // instead hand `outside` the rows that name a cost code, are not job
  // billings and lie outside the hint's dates or periods; those carry at
  // least the subsidiary code, job, cost code, type and group. Rows the batch
  // pass never counts (not `jobLedgerRow`) may be left out.
  struct LedgerHint {
    bool dates = false;  // transaction dates from..to
    rt::Date from = 0, to = 0;
    bool periods = false;  // fiscal periods fpFrom..fpTo
    std::int64_t fpFrom = 0, fpTo = 0;
  };
  using LedgerRow = std::function<void(const GLTRANS_Record&, const ARINV_Record* invoice)>;

  // The same for a window of transaction dates and/or fiscal periods (no
  // payment dates), with the cost rows summed per line: `billing` gets the
  // counted billing rows (no cost code, or job billings) one by one with
  // their invoices; `lines` gets each line once, in the order of its first
  // row, with that row (job, subsidiary code, cost code, type, group) and
  // the debit-positive sums of its rows inside the window, each exact (the
  // quantity as the rows store it, rounded once by the row it goes to). A
  // line is a job id and subsidiary code as the rows write them.
  struct LineSums {
    GLTRANS_Record first;
    int inside = 0;  // rows inside the window
    rt::Decimal cost, quantity, labour, burden, throughBoundary;
  };
  // Through the boundary: period at or before `value` (by periods), or
  // transaction date at or before it.
  struct Boundary {
    bool byPeriod = false;
    std::int64_t value = 0;
  };
  virtual void jobLedgerSums(std::string_view jobId, const LedgerHint& hint, const Boundary& boundary,
                             const LedgerRow& billing, const std::function<void(const LineSums&)>& lines) {
    std::vector<LineSums> sums;
    ledgerOfJob(jobId, [&](const GLTRANS_Record& g) {
      if (!countedRow(jobId, g)) return;
      if (billingRow(g)) {
        ARINV_Record inv;
        const bool found = g.ARInvoiceID != 0 && receivablesInvoice(g.ARInvoiceID, inv) == 0;
        billing(g, found ? &inv : nullptr);
        return;
      }
      std::size_t k = 0;
      while (k < sums.size() && !(rt::compareText(sums[k].first.JobID.view(), g.JobID.view()) == 0 &&
                                  rt::compareText(sums[k].first.SubsidiaryCode.view(), g.SubsidiaryCode.view()) == 0))
        ++k;
      if (k == sums.size()) {
        sums.emplace_back();
        sums.back().first = g;
      }
      LineSums& l = sums[k];
      if (hint.dates && (g.TransDate < hint.from || g.TransDate > hint.to)) return;
      const std::int64_t period = g.FiscalPeriod.value().toInt();
      if (hint.periods && (period < hint.fpFrom || period > hint.fpTo)) return;
      const bool debit = g.CreditDebit == "D";
      const rt::Decimal amt = debit ? g.Amount.value() : -g.Amount.value();
      ++l.inside;
      l.cost = l.cost + amt;
      l.quantity = l.quantity + (debit ? g.SubsidiaryQuantity.value() : -g.SubsidiaryQuantity.value());
      if (g.CostType == "L") l.labour = l.labour + amt;
      if (g.CostType == "B") l.burden = l.burden + amt;
      if (boundary.byPeriod ? period <= boundary.value : g.TransDate <= boundary.value)
        l.throughBoundary = l.throughBoundary + amt;
    });
    for (const LineSums& l : sums) lines(l);
  }
  // The batch pass names the jobs whose `jobLedgerSums` it asks for next, in
  // that order, with this hint and boundary: a reader may read them ahead.
  // Asked otherwise, it answers as without.
  virtual void jobLedgerSumsAhead(const std::vector<std::string>& jobIds, const LedgerHint& hint,
                                  const Boundary& boundary) {
    (void)jobIds;
    (void)hint;
    (void)boundary;
  }
  // The ledger rows every figure counts, the line's and the batch pass's:
  // posted to the job-cost subsidiary ("J"), whatever their journal. Burden
  // applied through the job-cost journal "J/C" is cost like any other, as
  // the stored costs to date hold it; the entries a job's closing posts in
  // that journal name no subsidiary, so they never count.
  static bool jobLedgerRow(std::string_view subsidiaryId, bool posted) {
    return posted && rt::clipView(subsidiaryId) == "J";
  }
  static bool jobLedgerRow(const GLTRANS_Record& g) { return jobLedgerRow(g.SubsidiaryID.view(), g.Posted != 0); }
  // The rows the batch pass counts: the job's own (any case) ledger rows.
  static bool countedRow(std::string_view jobId, const GLTRANS_Record& g) {
    const std::string_view a = rt::clipView(g.JobID.view()), b = rt::clipView(jobId);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return jobLedgerRow(g);
  }
  // A billing row: no cost code (blank or zeros only), or a job billing.
  // Every other counted row is cost.
  static bool billingRow(std::string_view costCode, bool jobBilling) {
    if (jobBilling) return true;
    for (char c : rt::clipView(costCode))
      if (c != '0') return false;
    return true;
  }
  static bool billingRow(const GLTRANS_Record& g) { return billingRow(g.CostCode.view(), g.JobBilling != 0); }
  virtual void jobLedgerForBatch(std::string_view jobId, const LedgerHint& hint, const LedgerRow& each,
                                 const Each<GLTRANS_Record>& outside) {
    (void)hint;
    (void)outside;
    ledgerOfJob(jobId, [&](const GLTRANS_Record& g) {
      ARINV_Record inv;
      const bool found = g.ARInvoiceID != 0 && receivablesInvoice(g.ARInvoiceID, inv) == 0;
      each(g, found ? &inv : nullptr);
    });
  }
  // The job pass's read of a job's ledger: at least every "J" row that names
  // a receivables invoice or has no cost code (blank or zeros), each with
  // that invoice (null when none or missing). A reader may leave the other
  // rows out.
  virtual void jobBillingRows(std::string_view jobId, const LedgerRow& each) {
    ledgerOfJob(jobId, [&](const GLTRANS_Record& g) {
      if (g.SubsidiaryID != "J") return;
      ARINV_Record inv;
      const bool found = g.ARInvoiceID != 0 && receivablesInvoice(g.ARInvoiceID, inv) == 0;
      each(g, found ? &inv : nullptr);
    });
  }
  // jobBillingRows of several jobs, each row with the index of its job in
  // `jobIds`, in no set order.
  virtual void jobsBillingRows(const std::vector<std::string>& jobIds,
                               const std::function<void(std::size_t, const GLTRANS_Record&, const ARINV_Record*)>& each) {
    for (std::size_t k = 0; k < jobIds.size(); ++k)
      jobBillingRows(jobIds[k], [&](const GLTRANS_Record& g, const ARINV_Record* inv) { each(k, g, inv); });
  }
  // Change-order detail lines of a job and entry mask.
  virtual void changeOrderLines(std::string_view jobId, std::string_view mask, const Each<JCCOD_Record>& each) = 0;
  // Purchase-order lines of a job and entry mask.
  virtual void purchaseOrderLines(std::string_view jobId, std::string_view mask,
                                  const Each<PODETAIL_Record>& each) = 0;
  // Unposted timesheet lines of a job and entry mask.
  virtual void timesheetLines(std::string_view jobId, std::string_view mask, const Each<PRTIMDET_Record>& each) = 0;
  // Unposted payables invoices of a job and code.
  virtual void unpostedInvoices(std::string_view jobId, std::string_view mask, const Each<APINVB_Record>& each) = 0;
  // Unposted distribution lines of a job and code.
  virtual void unpostedLines(std::string_view jobId, std::string_view mask, const Each<APDETB_Record>& each) = 0;
  // Posted payables: invoices of a job (in the columns the paid-versus-unpaid
  // figures use: id, period, kind, date, code, amount and deduction), payments
  // of an invoice, lines of an invoice, payments of a line, lines of a job and
  // code.
  virtual void payablesInvoicesOfJob(std::string_view jobId, const Each<APINV_Record>& each) = 0;
  // Those of the job's invoices that may be coded to `mask` (the caller tests
  // each one's code): a reader that keeps them by code hands a line its own.
  virtual void payablesInvoicesOfCode(std::string_view jobId, std::string_view mask, const Each<APINV_Record>& each) {
    (void)mask;
    payablesInvoicesOfJob(jobId, each);
  }
  virtual void invoicePayments(std::int32_t invoiceId, const Each<APINVPMT_Record>& each) = 0;
  virtual void invoiceLines(std::int32_t invoiceId, const Each<APDETAIL_Record>& each) = 0;
  virtual void linePayments(std::int32_t detailId, const Each<APDETPMT_Record>& each) = 0;
  virtual void payablesLines(std::string_view jobId, std::string_view mask, const Each<APDETAIL_Record>& each) = 0;
  // Payroll detail lines of a job.
  virtual void payrollLines(std::string_view jobId, const Each<PRDETAIL_Record>& each) = 0;
  // Unposted receivables invoices of a job.
  virtual void unpostedBillings(std::string_view jobId, const Each<ARINVB_Record>& each) = 0;
  // Fiscal periods, highest first.
  virtual void fiscalPeriodsDown(const Each<GLFISCAL_Record>& each) = 0;
  // Jobs with their budget lines in job id (then entry mask) order; a job
  // without lines comes once with `line` null.
  using JobLine = std::function<void(const JCHEADER_Record& job, const JCCOST_Record* line)>;
  virtual void jobsAndLines(const JobLine& each) = 0;
  // The same when the caller reads only the named fields (as the tables
  // declare them): the reader may leave the others blank.
  using FieldNames = std::vector<std::string>;
  virtual void jobsAndLinesWith(const JobLine& each, const FieldNames& jobFields, const FieldNames& lineFields) {
    (void)jobFields;
    (void)lineFields;
    jobsAndLines(each);
  }
  // The jobs of that walk, each once and in its order, with at least the
  // named fields.
  virtual void jobsWith(const Each<JCHEADER_Record>& each, const FieldNames& jobFields);
  // The walk of jobsAndLinesWith a pair at a time, for a caller that works
  // between pairs: next() gives the job and its line (null: a job without
  // lines), valid until the next call, and false past the last pair. The
  // reader's other reads may be used meanwhile.
  class JobLines {
   public:
    virtual ~JobLines() = default;
    virtual bool next(const JCHEADER_Record*& job, const JCCOST_Record*& line) = 0;
  };
  virtual std::unique_ptr<JobLines> jobsAndLinesInTurn(const FieldNames& jobFields, const FieldNames& lineFields);
};

}  // namespace calc
