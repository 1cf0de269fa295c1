/*
 * Serves the calculation's reads from plain vectors that a test fills directly. Single-record
 * lookups go through fetchOne and report a miss by return code; most multi-row reads go through
 * walk, which hands rows to a callback. Rows are matched by key alone: whether a row is posted,
 * open or inside a window is left to the caller. Three reads sort before they hand out rows,
 * because their callers get them in key order.
 */
#pragma once
// The calculation's tables held in memory, for the fixture company. Walks
// keep insertion order within a key value, as a duplicate key does.
#include <algorithm>
#include <string>
#include <vector>

#include "calc/CalcSource.h"
#include "calc/OpenEnds.h"
#include "rt/Errors.h"

namespace calctest {

using namespace calc;

// Copies the first match into out and returns 0. On a miss out keeps its former content, so the
// caller must look at the code before using it.
template <class R, class Pred>
int fetchOne(const std::vector<R>& rows, R& out, Pred p) {
  for (const auto& r : rows) {
    if (p(r)) {
      out = r;
      return 0;
    }
  }
  return rt::kRecordNotFound;
}

// The callback gets a reference to the stored row. It must not add to the same vector, since that
// could move the rows under the running loop.
template <class R, class Pred>
void walk(const std::vector<R>& rows, const Each<R>& each, Pred p) {
  for (const auto& r : rows)
    if (p(r)) each(r);
}

// Text keys of the lookups and walks are compared here, so one rule holds for ids, jobs and masks.
// The sorts further down use the fields' own order instead.
inline bool eq(std::string_view a, std::string_view b) { return rt::compareText(a, b) == 0; }

class MemorySource : public CalcSource {
 public:
  std::vector<SYSTEMS_Record> sys;
  std::vector<JCCOST_Record> lines;
  std::vector<JCLIMITS_Record> formats;
  std::vector<JCHEADER_Record> jobs;
  std::vector<JCCOH_Record> coh;
  std::vector<JCCOD_Record> cod;
  std::vector<GLTRANS_Record> gl;
  std::vector<PODETAIL_Record> pod;
  std::vector<POMASTER_Record> pom;
  std::vector<PRTIMDET_Record> prtd;
  std::vector<PRTIMHD_Record> prth;
  std::vector<PRBATCH_Record> prb;
  std::vector<APBATCH_Record> apb;
  std::vector<APINVB_Record> apib;
  std::vector<APDETB_Record> apdb;
  std::vector<APINV_Record> api;
  std::vector<APINVPMT_Record> apip;
  std::vector<APDETAIL_Record> apd;
  std::vector<APDETPMT_Record> apdp;
  std::vector<PRDETAIL_Record> prdet;
  std::vector<PRTRANS_Record> prtr;
  std::vector<ARINV_Record> ari;
  std::vector<ARINVB_Record> arib;
  std::vector<GLFISCAL_Record> glf;
  // Counted so that a test can check that opens and closes balance; neither call touches the rows.
  int opens = 0, closes = 0;

  void open() override { ++opens; }
  void close() override { ++closes; }

  int systems(SYSTEMS_Record& o) override { return fetchOne(sys, o, [](auto&) { return true; }); }
  int budgetLine(std::string_view id, JCCOST_Record& o) override {
    return fetchOne(lines, o, [&](auto& r) { return eq(r.RecordID.view(), id); });
  }
  // A mask names a line only within its job, so both keys have to match.
  int budgetLineByMask(std::string_view job, std::string_view mask, JCCOST_Record& o) override {
    return fetchOne(lines, o, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.EntryMask.view(), mask); });
  }
  // The open ends of the window are completed on the copy handed out. The stored format stays as
  // the test set it, and a miss skips the step.
  int format(std::uint32_t id, JCLIMITS_Record& o) override {
    const int rc = fetchOne(formats, o, [&](auto& r) { return r.LimitID == id; });
    if (rc == 0) calc::CompleteWindowEnds(o);
    return rc;
  }
  int job(std::string_view id, JCHEADER_Record& o) override {
    return fetchOne(jobs, o, [&](auto& r) { return eq(r.JobID.view(), id); });
  }
  int changeOrderHeader(std::int32_t id, JCCOH_Record& o) override {
    return fetchOne(coh, o, [&](auto& r) { return r.COID == id; });
  }
  int purchaseOrder(std::uint32_t id, POMASTER_Record& o) override {
    return fetchOne(pom, o, [&](auto& r) { return r.POID == id; });
  }
  int timesheet(std::int32_t id, PRTIMHD_Record& o) override {
    return fetchOne(prth, o, [&](auto& r) { return r.TimesheetID == id; });
  }
  int payrollBatch(std::uint16_t id, PRBATCH_Record& o) override {
    return fetchOne(prb, o, [&](auto& r) { return r.BatchID == id; });
  }
  int payablesBatch(std::uint16_t id, APBATCH_Record& o) override {
    return fetchOne(apb, o, [&](auto& r) { return r.BatchID == id; });
  }
  // Searches the unposted invoices, which are held apart from the posted ones that payablesInvoice
  // searches. The caller must know from which set an id comes.
  int unpostedInvoice(std::int32_t id, APINVB_Record& o) override {
    return fetchOne(apib, o, [&](auto& r) { return r.InvoiceID == id; });
  }
  int payablesInvoice(std::int32_t id, APINV_Record& o) override {
    return fetchOne(api, o, [&](auto& r) { return r.InvoiceID == id; });
  }
  int invoicePayment(std::int32_t id, APINVPMT_Record& o) override {
    return fetchOne(apip, o, [&](auto& r) { return r.RecordID == id; });
  }
  int payrollTransaction(std::int32_t id, PRTRANS_Record& o) override {
    return fetchOne(prtr, o, [&](auto& r) { return r.TransID == id; });
  }
  int receivablesInvoice(std::uint32_t id, ARINV_Record& o) override {
    return fetchOne(ari, o, [&](auto& r) { return r.InvoiceID == id; });
  }

  // Hands out unposted and billing rows too. For 0101 M that includes the 999 and the 700, which
  // the caller has to sort out by Posted and JobBilling.
  void ledgerOfLine(std::string_view id, const Each<GLTRANS_Record>& e) override {
    walk(gl, e, [&](auto& r) { return eq(r.SubsidiaryCode.view(), id); });
  }
  // Gives the cost rows of the job's lines mixed with its billings and receipts, as all of them
  // carry the job id.
  void ledgerOfJob(std::string_view job, const Each<GLTRANS_Record>& e) override {
    walk(gl, e, [&](auto& r) { return eq(r.JobID.view(), job); });
  }
  void changeOrderLines(std::string_view job, std::string_view mask, const Each<JCCOD_Record>& e) override {
    walk(cod, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CostCode.view(), mask); });
  }
  // Rows of any status are handed out. The issue date is on the order, so a date window needs
  // purchaseOrder with the row's POID.
  void purchaseOrderLines(std::string_view job, std::string_view mask, const Each<PODETAIL_Record>& e) override {
    walk(pod, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CostCode.view(), mask); });
  }
  void timesheetLines(std::string_view job, std::string_view mask, const Each<PRTIMDET_Record>& e) override {
    walk(prtd, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CostCode.view(), mask); });
  }
  // Finds the invoices that name the line themselves. One with an empty mask, such as 803, is met
  // through unpostedLines and then unpostedInvoice.
  void unpostedInvoices(std::string_view job, std::string_view mask, const Each<APINVB_Record>& e) override {
    walk(apib, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CodeTypeGroup.view(), mask); });
  }
  void unpostedLines(std::string_view job, std::string_view mask, const Each<APDETB_Record>& e) override {
    walk(apdb, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CodeTypeGroup.view(), mask); });
  }
  void payablesInvoicesOfJob(std::string_view job, const Each<APINV_Record>& e) override {
    walk(api, e, [&](auto& r) { return eq(r.JobID.view(), job); });
  }
  void invoicePayments(std::int32_t id, const Each<APINVPMT_Record>& e) override {
    walk(apip, e, [&](auto& r) { return r.InvoiceID == id; });
  }
  void invoiceLines(std::int32_t id, const Each<APDETAIL_Record>& e) override {
    walk(apd, e, [&](auto& r) { return r.InvoiceID == id; });
  }
  void linePayments(std::int32_t id, const Each<APDETPMT_Record>& e) override {
    walk(apdp, e, [&](auto& r) { return r.DetailID == id; });
  }
  // Walks the same rows as invoiceLines by another key. A caller that uses both can meet a row
  // twice, as with detail 61, and must count it once.
  void payablesLines(std::string_view job, std::string_view mask, const Each<APDETAIL_Record>& e) override {
    walk(apd, e, [&](auto& r) { return eq(r.JobID.view(), job) && eq(r.CodeTypeGroup.view(), mask); });
  }
  // Takes no mask, so the caller has to pick the line's rows out of the whole job's.
  void payrollLines(std::string_view job, const Each<PRDETAIL_Record>& e) override {
    walk(prdet, e, [&](auto& r) { return eq(r.JobID.view(), job); });
  }
  void unpostedBillings(std::string_view job, const Each<ARINVB_Record>& e) override {
    walk(arib, e, [&](auto& r) { return eq(r.JobID.view(), job); });
  }
  void fiscalPeriodsDown(const Each<GLFISCAL_Record>& e) override {
    // Sorts a copy, so the stored order is kept. The rows handed out live only until the call
    // returns, and rows with equal periods come in no fixed order.
    std::vector<GLFISCAL_Record> v = glf;
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.FiscalPeriod > b.FiscalPeriod; });
    for (auto& r : v) e(r);
  }
  void linesOfJob(std::string_view job, const Each<JCCOST_Record>& each) override {
    // Sorts pointers to save copying the records. They lead into lines, so the callback must not
    // add lines while this runs.
    std::vector<const JCCOST_Record*> ls;
    for (auto& l : lines)
      if (eq(l.JobID.view(), job)) ls.push_back(&l);
    // Stable, so that lines with equal masks stay in the order they were added.
    std::stable_sort(ls.begin(), ls.end(), [](auto* a, auto* b) { return a->EntryMask < b->EntryMask; });
    for (auto* l : ls) each(*l);
  }
  // Goes through the jobs by id and through the lines of each by mask. A line whose job has no
  // header record is not handed out. The job passed along is a copy that ends with this call,
  // while the line is the stored one.
  void jobsAndLines(const JobLine& each) override {
    std::vector<JCHEADER_Record> js = jobs;
    std::stable_sort(js.begin(), js.end(), [](auto& a, auto& b) { return a.JobID < b.JobID; });
    for (auto& j : js) {
      std::vector<const JCCOST_Record*> ls;
      for (auto& l : lines)
        if (eq(l.JobID.view(), j.JobID.view())) ls.push_back(&l);
      std::stable_sort(ls.begin(), ls.end(), [](auto* a, auto* b) { return a->EntryMask < b->EntryMask; });
      // A job without lines is still reported once, with a null line, so the callback must test
      // the pointer before using it.
      if (ls.empty()) each(j, nullptr);
      for (auto* l : ls) each(j, l);
    }
  }
};

}  // namespace calctest
