/*
 * Builds a complete small company in memory, so that a calculation can be run on it and its
 * results compared with figures worked by hand. The constructor fills the vectors of a
 * MemorySource through small helpers, one kind of record after another. Rows refer to each other
 * by plain ids, and to a budget line either by its padded record id (ledger) or by its mask
 * (payables, payroll, orders). Each Fixture owns its own rows, so a test can change them after
 * construction without touching another test.
 */
#pragma once
// A small company with hand-worked figures: job J100 with cost codes of four
// characters (the company's cost-code length is shorter than the field).
//
//  line       budget   stored cost / units   other
//  0101 L      10000        4000 / 40        hours 30 + 8 + 2, pay 3000 + 800 + 200
//  0101 M       5000 -> 6000 2000 / 45       committed 500, revenue 2500;
//                                            CO 800 approved, 300 pending,
//                                            100 internal, 100 manual
//  0102 S      20000        8000 / 0         committed 12000, reported 50%
//  0101 B       1500         600 / 0         pay 450 + 100 + 50
//  0103 G A     1000           0 / 0
//  0104 M        800           0 / 0         reported 101% (material)
//
// Ledger (all job-cost rows of subsidiary J, posted unless said):
//  L   15 Jan 1500 D q15 p1      10 Feb 2500 D q25 p2
//  M   20 Jan 1200 D q25 p1      20 Feb 900 D q20 p2      25 Feb 100 C p2
//      05 Feb 700 C billing p2   01 Feb 999 D not posted
//  S   31 Jan 3000 D p1 (A/P 501, paid 5 Mar)   28 Feb 5000 D p2 (A/P 502, paid 10 Apr)
//  B   15 Jan 250 D p1           10 Feb 350 D p2
//  job billing rows, code 0000000000:
//      S/J 31 Jan C 3000 p1 inv 701     S/J 28 Feb C 2000 p2 inv 702
//      S/J 10 Feb C 999 p2 inv 703 (kind 3)
//      C/R 15 Feb C 2500 p2 inv 701     C/R 20 Feb C 1500 p2
//      C/R 22 Feb D 200 p2              C/R 10 Mar C 500 p3
#include <string>

#include "MemorySource.h"
#include "calc/EntryMask.h"
#include "rt/DateTime.h"

namespace calctest {

inline rt::Date day(int y, int m, int d) { return rt::dateFromParts(y, m, d); }

// The text must be a valid decimal, as the result of parse is not looked at.
inline rt::Decimal D(const char* s) {
  rt::Decimal d;
  rt::Decimal::parse(s, d);
  return d;
}

// Ids of the report formats. The constructor adds 1 to 6; a test that wants kStoredOnlyFormat to
// be found has to add it itself.
constexpr std::uint32_t kNoWindow = 1, kFebDates = 2, kPeriod1 = 3, kPaidMarch = 4, kPeriods12 = 5,
                        kSummary = 6, kStoredOnlyFormat = 7;

// Gives the padded id under which line() stores a J100 line, so the code, type and group must be
// the same as there.
inline std::string rid(const char* code, const char* type, const char* group = "") {
  return calc::recordId("J100", code, type, group).str();
}

struct Fixture {
  MemorySource src;

  // Adds a line whose id and mask come from the same three parts, so a lookup by either finds it.
  // The returned reference points into the vector and may dangle after the next call, so fill in
  // the figures first. The order of calls counts as well: the cases reach 0102 S as lines[2] and
  // 0103 G A as lines[4].
  JCCOST_Record& line(const char* code, const char* type, const char* group = "") {
    JCCOST_Record r;
    r.PrimaryRecordID = static_cast<std::int32_t>(src.lines.size() + 1);
    r.JobID = "J100";
    r.CostCode = code;
    r.CostType = type;
    r.GroupCode = group;
    r.RecordID = calc::recordId("J100", code, type, group);
    r.EntryMask = calc::entryMask(code, type, group);
    r.ControlAccount = "5000";
    src.lines.push_back(r);
    return src.lines.back();
  }

  // Adds a ledger row to a line without a group code, since both keys are built with an empty
  // group. The defaults describe a posted cost row with no quantity and no payables invoice. The
  // amount is given unsigned; cd says whether it is a debit or a credit.
  void ledger(const char* code, const char* type, rt::Date date, const char* amount, const char* cd,
              int period, const char* qty = "0", std::uint32_t apInv = 0, int posted = 1, int billing = 0) {
    GLTRANS_Record g;
    g.RecordID = static_cast<std::uint32_t>(src.gl.size() + 1);
    g.JournalID = "A/P";
    g.TransDate = date;
    g.Posted = static_cast<std::uint8_t>(posted);
    g.SubsidiaryID = "J";
    g.SubsidiaryCode = calc::recordId("J100", code, type, "");
    g.JobID = "J100";
    g.CodeTypeGroup = calc::entryMask(code, type, "");
    g.CostCode = code;
    g.CostType = type;
    g.FiscalPeriod = period;
    g.CreditDebit = cd;
    g.Amount = D(amount);
    g.SubsidiaryQuantity = D(qty);
    g.APInvoiceID = apInv;
    g.JobBilling = static_cast<std::uint8_t>(billing);
    src.gl.push_back(g);
  }

  // Adds a job billing row or a receipt. It belongs to no budget line, as its subsidiary code has
  // neither type nor group, so ledgerOfLine passes it over for the fixture's lines and ledgerOfJob
  // finds it by JobID.
  void billing(const char* journal, rt::Date date, const char* amount, const char* cd, int period,
               std::uint32_t arInv) {
    GLTRANS_Record g;
    g.RecordID = static_cast<std::uint32_t>(src.gl.size() + 1);
    g.JournalID = journal;
    g.TransDate = date;
    g.Posted = 1;
    g.SubsidiaryID = "J";
    g.SubsidiaryCode = "J100      0000000000";
    g.JobID = "J100";
    g.CostCode = "0000000000";
    g.FiscalPeriod = period;
    g.CreditDebit = cd;
    g.Amount = D(amount);
    g.ARInvoiceID = arInv;
    src.gl.push_back(g);
  }

  // Adds a format with no window set. As with line(), the reference holds only until the next
  // call, so each window is filled in before another format is added.
  JCLIMITS_Record& format(std::uint32_t id, const char* kind = "Analysis Report") {
    JCLIMITS_Record f;
    f.LimitID = id;
    f.Report = kind;
    f.AnalysisType = "A";
    src.formats.push_back(f);
    return src.formats.back();
  }

  Fixture() {
    SYSTEMS_Record s;
    s.PercentCompleteMethod = 1;
    // The cases take this as a percentage of the budget: for 6000 the floor is 5400, so an
    // estimate of 4444.44 is lifted to 6000.
    s.CompletionTolerance = 10;
    // The two settings differ in kind: the first is the word itself, the second the mask of a line
    // that the fixture does not hold.
    s.PayrollCostDistribution[0] = "Distribute";
    s.PayrollCostDistribution[1] = "0199L";
    // Must equal the length of the codes used below, because a mask can be split into its parts
    // only with this number.
    s.CostCodeLength = 4;
    src.sys.push_back(s);

    JCHEADER_Record j;
    j.JobID = "J100";
    j.JobName = "Library annex";
    // Billed is 3000 + 2000 of invoices 701 and 702, and Retained their 300 + 200; invoice 703 is
    // in neither. Received differs from the receipts in the ledger, 2500 + 1500 - 200 + 500 =
    // 4300, so a result shows which of the two was read.
    j.Billed = D("5000");
    j.Received = D("3000");
    j.Retained = D("500");
    j.RetentionReconciled = D("100");
    src.jobs.push_back(j);

    // The stored figures agree with the ledger rows below: 1500 + 2500 = 4000 and 15 + 25 = 40
    // units. Hours and pay by kind add up to the same 40 and 4000. Change one of these and its
    // partners have to follow.
    auto& L = line("0101", "L");
    L.OriginalBudget = D("10000");
    L.CurrentBudget = D("10000");
    L.CostToDate = D("4000");
    L.UnitsToDate = D("40");
    L.CurrentUnitBudget = D("100");
    L.RegularHoursToDate = D("30");
    L.OvertimeHoursToDate = D("8");
    L.PremiumHoursToDate = D("2");
    L.RegularCostToDate = D("3000");
    L.OvertimeCostToDate = D("800");
    L.PremiumCostToDate = D("200");

    auto& M = line("0101", "M");
    M.OriginalBudget = D("5000");
    M.CurrentBudget = D("6000");
    M.CostToDate = D("2000");
    M.UnitsToDate = D("45");
    M.CurrentUnitBudget = D("100");
    M.CommittedCosts = D("500");
    M.BillingRevenue = D("2500");
    // These repeat the cost and units that change order 11 carries below, so both places must be
    // changed together.
    M.CHANGEORDERCOSTTODATE = D("300");
    M.ChangeOrderUnitsToDate = D("5");
    M.Description = "Masonry supplies for the annex walls and the north stair";

    // Contract, first budget and reported cost all differ (20000, 19000, 25000), so a result shows
    // which one was used. By cost the line is 8000 / 20000 = 40% done, against the reported 50%;
    // by the reported cost it is 8000 / 25000 = 32%.
    auto& S = line("0102", "S");
    S.OriginalContract = D("20000");
    S.OriginalBudget = D("19000");
    S.CurrentBudget = D("20000");
    S.CostToDate = D("8000");
    S.CommittedCosts = D("12000");
    S.PercentComplete = 50;
    S.CostToCompleteReported = D("25000");

    auto& B = line("0101", "B");
    B.OriginalBudget = D("1500");
    B.CurrentBudget = D("1500");
    B.CostToDate = D("600");
    B.RegularCostToDate = D("450");
    B.OvertimeCostToDate = D("100");
    B.PremiumCostToDate = D("50");

    // The one line with a group code. It has no ledger rows, so its figures come from the stored
    // record alone.
    auto& G = line("0103", "G", "A");
    G.OriginalBudget = D("1000");
    G.CurrentBudget = D("1000");

    auto& M2 = line("0104", "M");
    M2.OriginalBudget = D("800");
    M2.CurrentBudget = D("800");
    // The cases expect 101 to come through as it is, not cut to 100, with slot 2 at 0.
    M2.PercentComplete = 101;

    // The rows of a line are spread over January and February, so that a window takes a part of
    // the stored total. For labor, February gives 2500 with 25 units and period 1 gives 1500 with
    // 15.
    ledger("0101", "L", day(2024, 1, 15), "1500", "D", 1, "15");
    ledger("0101", "L", day(2024, 2, 10), "2500", "D", 2, "25");
    ledger("0101", "M", day(2024, 1, 20), "1200", "D", 1, "25");
    ledger("0101", "M", day(2024, 2, 20), "900", "D", 2, "20");
    ledger("0101", "M", day(2024, 2, 25), "100", "C", 2);
    // This billing credit and the unposted row after it both fall in February, yet neither may
    // enter the cost: the window has to give 900 - 100 = 800. The 700 counts as revenue instead.
    ledger("0101", "M", day(2024, 2, 5), "700", "C", 2, "0", 0, 1, 1);
    ledger("0101", "M", day(2024, 2, 1), "999", "D", 2, "0", 0, 0);
    // The last argument links the row to its payables invoice, which is where a payment-date
    // window finds the date. Invoice 501 is dated January but paid in March, so kPaidMarch takes
    // its 3000 and leaves 502.
    ledger("0102", "S", day(2024, 1, 31), "3000", "D", 1, "0", 501);
    ledger("0102", "S", day(2024, 2, 28), "5000", "D", 2, "0", 502);
    ledger("0101", "B", day(2024, 1, 15), "250", "D", 1);
    ledger("0101", "B", day(2024, 2, 10), "350", "D", 2);

    billing("S/J", day(2024, 1, 31), "3000", "C", 1, 701);
    billing("S/J", day(2024, 2, 28), "2000", "C", 2, 702);
    billing("S/J", day(2024, 2, 10), "999", "C", 2, 703);
    billing("C/R", day(2024, 2, 15), "2500", "C", 2, 701);
    // Receipts with invoice id 0 are tied to no invoice; the debit of 22 February takes back part
    // of what was received.
    billing("C/R", day(2024, 2, 20), "1500", "C", 2, 0);
    billing("C/R", day(2024, 2, 22), "200", "D", 2, 0);
    billing("C/R", day(2024, 3, 10), "500", "C", 3, 0);

    auto ar = [&](std::uint32_t id, int kind, rt::Date d, int period, const char* ret, const char* rel,
                  const char* cleared) {
      ARINV_Record a;
      a.InvoiceID = id;
      a.InvoiceKind = static_cast<std::uint8_t>(kind);
      a.InvoiceDate = d;
      a.FiscalPeriod = static_cast<std::uint16_t>(period);
      a.JobID = "J100";
      a.Retention = D(ret);
      a.RetentionReleased = D(rel);
      a.RetentionCleared = D(cleared);
      src.ari.push_back(a);
    };
    ar(701, 1, day(2024, 1, 31), 1, "300", "50", "0");
    ar(702, 1, day(2024, 2, 28), 2, "200", "0", "25");
    // An invoice of another kind, dated inside the February window, with amounts that would show
    // up in a total of retention.
    ar(703, 3, day(2024, 2, 10), 2, "99", "9", "9");

    // Payables invoices of the subcontract and their payments.
    auto apInv = [&](std::int32_t id, const char* kind, rt::Date d, int period, const char* mask, const char* amount,
                     const char* deducted, rt::Date paid) {
      APINV_Record i;
      i.InvoiceID = id;
      i.Kind = kind;
      i.InvoiceDate = d;
      i.PaymentDate = paid;
      i.FiscalPeriod = static_cast<std::uint16_t>(period);
      i.JobID = "J100";
      i.CodeTypeGroup = mask;
      i.Amount = D(amount);
      i.AmountDeducted = D(deducted);
      src.api.push_back(i);
    };
    apInv(501, "S", day(2024, 1, 31), 1, "0102S", "3000", "0", day(2024, 3, 5));
    // The deduction makes this count as 5000 - 100 = 4900, which gives 3000 + 4900 + 600 + 300 =
    // 8800 invoiced on the subcontract.
    apInv(502, "S", day(2024, 2, 28), 2, "0102S", "5000", "100", day(2024, 4, 10));
    apInv(503, "R", day(2024, 2, 5), 2, "0102S", "600", "0", 0);
    apInv(504, "T", day(2024, 2, 6), 2, "", "300", "0", 0);
    auto pay = [&](std::int32_t id, std::int32_t inv, std::uint32_t cleared, rt::Date d, const char* amount) {
      APINVPMT_Record p;
      p.RecordID = id;
      p.InvoiceID = inv;
      p.Cleared = cleared;
      p.PaymentDate = d;
      p.FiscalPeriod = 3;
      p.Amount = D(amount);
      src.apip.push_back(p);
    };
    pay(1, 501, 1, day(2024, 3, 5), "2000");
    // Not cleared, so it stays out of the paid total of 2000 + 400 + 300.
    pay(2, 501, 0, day(2024, 3, 6), "500");
    pay(3, 503, 1, day(2024, 3, 7), "600");
    pay(4, 504, 1, day(2024, 3, 8), "300");
    auto apLine = [&](std::int32_t id, std::int32_t inv, const char* amount) {
      APDETAIL_Record l;
      l.DetailID = id;
      l.InvoiceID = inv;
      l.DetailType = "Job";
      l.JobID = "J100";
      l.CodeTypeGroup = "0102S";
      l.Amount = D(amount);
      src.apd.push_back(l);
    };
    // Invoice 503 carries the mask and so does its detail row, so it is reached both through the
    // job's invoices and through the line's details. It must still be counted once.
    apLine(61, 503, "600");
    apLine(62, 504, "300");
    auto linePay = [&](std::int32_t detail, std::int32_t payment, const char* amount) {
      APDETPMT_Record p;
      p.DetailID = detail;
      p.InvoicePaymentID = payment;
      p.Amount = D(amount);
      src.apdp.push_back(p);
    };
    // Of payment 3's 600 just 400 falls on this detail row, and it is the 400 that counts as paid.
    linePay(61, 3, "400");
    linePay(62, 4, "300");

    // Payroll detail of the labor line.
    PRTRANS_Record t1;
    t1.TransID = 1;
    t1.Flag = 1;
    t1.FiscalPeriod = 1;
    src.prtr.push_back(t1);
    PRTRANS_Record t2;
    t2.TransID = 2;
    // Detail row 2 below hangs on this transaction. The payroll case expects 2200, which is two
    // rows of 1100 and not three.
    t2.Flag = 0;
    src.prtr.push_back(t2);
    auto prLine = [&](std::uint32_t id, std::int32_t trans, rt::Date d, rt::Date period, const char* cert) {
      PRDETAIL_Record p;
      p.RecordID = id;
      p.TransID = trans;
      p.Date = d;
      p.PayPeriodDate = period;
      p.DetailType = "Job";
      p.JobID = "J100";
      p.CodeTypeGroup = "0101L";
      // A counted row is worth 1000 + 70 + 30 = 1100; the 5 of Employer404 is left out.
      p.Pay = D("1000");
      p.Employer396 = D("70");
      p.Employer446 = D("30");
      p.Employer404 = D("5");
      p.CertText = cert;
      src.prdet.push_back(p);
    };
    // The rows are added with the latest date first, and walks keep that order, so code that needs
    // them by date has to sort them.
    prLine(1, 1, day(2024, 3, 8), day(2024, 3, 8), "CERT01");
    prLine(2, 2, day(2024, 2, 23), day(2024, 2, 23), "CERT01");
    prLine(3, 1, day(2024, 1, 5), day(2024, 1, 5), "");

    // Change orders of the material line.
    auto co = [&](std::int32_t coid, const char* status, rt::Date d, std::int32_t codid, const char* amount,
                  const char* qty) {
      JCCOH_Record h;
      h.JobID = "J100";
      h.COID = coid;
      h.ChangeOrderID = ("CO" + std::to_string(coid)).c_str();
      h.Status = status;
      h.Description = ("Change " + std::to_string(coid)).c_str();
      h.OriginationDate = d;
      src.coh.push_back(h);
      JCCOD_Record l;
      l.ChangeOrderID = h.ChangeOrderID;
      l.COID = coid;
      l.CODID = codid;
      l.JobID = "J100";
      // This field holds the mask and not the bare code; changeOrderLines compares it with a mask.
      l.CostCode = "0101M";
      l.BudgetRevisionAmt = D(amount);
      l.QuantityRevisionAmt = D(qty);
      src.cod.push_back(l);
      return &src.cod.back();
    };
    // Approved 800 and internal 100 revise the budget, pending 300 does not. With 100 entered by
    // hand, 5000 becomes the stored 6000.
    auto* c1 = co(11, "Approved", day(2024, 1, 10), 1001, "800", "10");
    c1->CostToDate = D("300");
    c1->UnitsToDate = D("5");
    c1->CommittedCosts = D("50");
    co(12, "Pending", day(2024, 1, 12), 1002, "300", "0");
    co(13, "Internal", day(2024, 3, 1), 1003, "100", "0");

    // Purchase orders.
    auto po = [&](std::uint32_t id, rt::Date issued) {
      POMASTER_Record m;
      m.POID = id;
      m.IssueDate = issued;
      m.JobID = "J100";
      src.pom.push_back(m);
    };
    po(9001, day(2024, 2, 5));
    po(9002, day(2024, 1, 5));
    auto poLine = [&](std::uint32_t id, const char* mask, const char* amount, const char* invoiced, int status) {
      PODETAIL_Record p;
      p.POID = id;
      // Numbered through all orders, so a detail id is unique across them.
      p.DetailID = static_cast<std::int32_t>(src.pod.size() + 1);
      p.JobID = "J100";
      p.CostCode = mask;
      p.Amount = D(amount);
      p.AmountInvoiced = D(invoiced);
      p.Status = static_cast<std::uint8_t>(status);
      src.pod.push_back(p);
    };
    // Of the material rows, February commits 700 - 200 = 500. The 450 with status 2 is left out,
    // and the 400 belongs to an order issued in January.
    poLine(9001, "0101M", "700", "200", 1);
    poLine(9001, "0101L", "999", "0", 0);
    poLine(9001, "0101M", "450", "0", 2);
    poLine(9002, "0101M", "400", "0", 0);

    // Unposted timesheets of the labor line: batch 7 plain, batch 8 repeating.
    PRBATCH_Record b7;
    b7.BatchID = 7;
    src.prb.push_back(b7);
    PRBATCH_Record b8;
    b8.BatchID = 8;
    b8.Repeating = 1;
    src.prb.push_back(b8);
    PRTIMHD_Record h1;
    h1.TimesheetID = 1;
    // The sheet holds its batch as text, while payrollBatch looks it up by number.
    h1.BatchID = "7";
    src.prth.push_back(h1);
    PRTIMHD_Record h2;
    h2.TimesheetID = 2;
    h2.BatchID = "8";
    src.prth.push_back(h2);
    auto ts = [&](std::int32_t sheet, const char* reg, const char* ot, const char* regH, const char* otH) {
      PRTIMDET_Record t;
      t.TimesheetID = sheet;
      t.DetailType = "Job";
      t.JobID = "J100";
      t.CostCode = "0101L";
      t.RegularAmount = D(reg);
      t.OvertimeAmount = D(ot);
      t.RegularHours = D(regH);
      t.OvertimeHours = D(otH);
      src.prtd.push_back(t);
    };
    // Sheet 1 adds 130 and 2.5 hours, sheet 2 adds 200 and 4. Labor thus comes to 4330 with both
    // batches and to 4130 without the repeating one. The sheets get no date here; cases with a
    // window set it through prtd[0] and prtd[1], so their order must stay.
    ts(1, "100", "30", "2", "0.5");
    ts(2, "200", "0", "4", "0");

    // Unposted payables of the subcontract: batch 5 plain, batch 6 repeating.
    APBATCH_Record a5;
    a5.BatchID = 5;
    src.apb.push_back(a5);
    APBATCH_Record a6;
    a6.BatchID = 6;
    a6.Repeating = 1;
    src.apb.push_back(a6);
    auto ub = [&](std::int32_t id, const char* batch, const char* kind, const char* mask, const char* amount) {
      APINVB_Record i;
      i.InvoiceID = id;
      i.BatchNo = batch;
      i.Kind = kind;
      i.JobID = "J100";
      i.CodeTypeGroup = mask;
      i.Amount = D(amount);
      src.apib.push_back(i);
    };
    ub(801, "5", "S", "0102S", "400");
    // Has the subcontract's mask but must not count: the expected cost is 8000 + 400 + 250 = 8650,
    // without these 77.
    ub(802, "5", "T", "0102S", "77");
    ub(803, "6", "T", "", "250");
    APDETB_Record dl;
    // Invoice 803 has no mask, so its 250 reaches the subcontract through this row. The row has no
    // batch or date of its own; both come from the invoice.
    dl.InvoiceID = 803;
    dl.DetailType = "Job";
    dl.JobID = "J100";
    dl.CodeTypeGroup = "0102S";
    dl.Amount = D("250");
    dl.Quantity = D("1.5");
    src.apdb.push_back(dl);

    // Formats.
    format(kNoWindow);
    auto& feb = format(kFebDates);
    // With 1 the window applies to transaction dates, with 2, as in kPaidMarch, to payment dates.
    feb.SelectedDates = 1;
    feb.DateFrom = day(2024, 2, 1);
    feb.DateTo = day(2024, 2, 29);
    auto& p1 = format(kPeriod1);
    p1.SelectedFP = 1;
    p1.FPFrom = 1;
    p1.FPTo = 1;
    auto& mar = format(kPaidMarch);
    mar.SelectedDates = 2;
    mar.DateFrom = day(2024, 3, 1);
    mar.DateTo = day(2024, 3, 31);
    auto& p12 = format(kPeriods12);
    p12.SelectedFP = 1;
    p12.FPFrom = 1;
    p12.FPTo = 2;
    format(kSummary, "Summary Report");
  }

  // Gives the stored format itself, so a case can change its settings. An id that is not there
  // yields the first format, so ask only for ids that the constructor or the test has added.
  JCLIMITS_Record& formatById(std::uint32_t id) {
    for (auto& f : src.formats)
      if (f.LimitID == id) return f;
    return src.formats.front();
  }
};

}  // namespace calctest
