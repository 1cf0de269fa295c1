// The fixture company written through the table layer, to a company file and
// to a company on the tests' database server, and read back by the
// calculation's reader: the same hand-worked figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "LineCases.h"
#include "calc/BudgetLineCalc.h"
#include "calc/CalcQueues.h"
#include "calc/CalcEntry.h"
#include "calc/CalcView.h"
#include "calc/DbCalcSource.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/RowFields.h"
#include "rt/Strings.h"
#include "support/FailingReads.h"
#include "support/ServerCompany.h"

using namespace calctest;

namespace {

template <class F, class B, class R>
void writeRows(F& file, B& buffer, const std::vector<R>& rows) {
  db::OPEN(file);
  db::EMPTY(file);  // a server company is used again from case to case
  for (const R& r : rows) {
    buffer = r;
    db::ADD(file);
    ASSERT_EQ(rt::ERRORCODE(), 0) << file.name() << ": " << rt::ERROR();
  }
  db::CLOSE(file);
}

// A table's rows as text, to tell whether a case changed them.
template <class F, class R>
std::string rowsText(F& file, const std::vector<R>& rows) {
  const db::TableMeta& m = file.meta();
  std::string s;
  for (const R& r : rows) {
    for (int i = 0; i < static_cast<int>(m.fields().size()); ++i)
      for (int e = 0; e < m.fields()[static_cast<std::size_t>(i)].dim; ++e) s += m.get(&r, i, e).toText() + '\x1f';
    s += '\x1e';
  }
  return s;
}

// The company of the test: a new file each time, or the test's server
// company (made once per test: a server company takes longer to make).
std::string gLocation;

// A company holding the fixture's rows.
class Company {
 public:
  Company() : path_(gLocation.empty() ? dir_.file("calc.tly") : gLocation) {
    if (gLocation.empty()) EXPECT_TRUE(db::Company::create(path_)) << db::Company::message();
    else EXPECT_TRUE(db::Company::openOrCreate(path_)) << db::Company::message();
    EXPECT_TRUE(db::Company::open(path_)) << db::Company::message();
  }
  explicit Company(const Fixture& f) : Company() { load(f); }
  // Makes the company hold the fixture's rows and nothing else; a table the
  // last load left with the same rows is not written again (cases of one
  // test share a company and differ in a table or two).
  void load(const Fixture& f) {
    const MemorySource& s = f.src;
    write(SYSTEMS, SYS, s.sys);
    write(JCCOST, JCC, s.lines);
    write(JCLIMITS, JCL, s.formats);
    write(JCHEADER, JCH, s.jobs);
    write(JCCOH, JCCOH, s.coh);
    write(JCCOD, JCCOD, s.cod);
    write(GLTRANS, GLT, s.gl);
    write(PODETAIL, POD, s.pod);
    write(POMASTER, POM, s.pom);
    write(PRTIMDET, PRTD, s.prtd);
    write(PRTIMHD, PRTH, s.prth);
    write(PRBATCH, PRB, s.prb);
    write(APBATCH, APB, s.apb);
    write(APINVB, APIB, s.apib);
    write(APDETB, APDB, s.apdb);
    write(APINV, API, s.api);
    write(APINVPMT, APIP, s.apip);
    write(APDETAIL, APD, s.apd);
    write(APDETPMT, APDP, s.apdp);
    write(PRDETAIL, PRDET, s.prdet);
    write(PRTRANS, PRTR, s.prtr);
    write(ARINV, ARI, s.ari);
    write(ARINVB, ARIB, s.arib);
    write(GLFISCAL, GLF, s.glf);
  }
  ~Company() {
    tlyjc::ResetThreadCalcSource();
    db::Company::close();
  }

 private:
  template <class F, class B, class R>
  void write(F& file, B& buffer, const std::vector<R>& rows) {
    std::string now = rowsText(file, rows);
    auto was = written_.find(file.name());
    if (was != written_.end() && was->second == now) return;
    writeRows(file, buffer, rows);
    written_[file.name()] = std::move(now);
  }
  tlytest::TempDir dir_;
  std::string path_;
  std::map<std::string, std::string> written_;
};

class DbSource : public ::testing::TestWithParam<tlytest::Backend> {
 protected:
  void SetUp() override {
    gLocation.clear();
    if (GetParam() == tlytest::Backend::Server) {
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      gLocation = schema_->location();
    }
  }
  void TearDown() override {
    db::Company::close();
    gLocation.clear();
    schema_.reset();
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, DbSource, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace

TEST_P(DbSource, BudgetLineFiguresFromTheCompany) {
  Company company;
  for (const auto& c : lineCases()) {
    Fixture f;
    if (c.setup) c.setup(f);
    company.load(f);
    auto src = calc::makeDbCalcSource();
    src->open();
    tlyjc::ChangeOrderDetailQueue.free();
    calc::CalcResults r{};
    JCCOST_Record line;
    JCLIMITS_Record jcl;
    calc::LineRequest req;
    req.fieldReportsCurrent = c.frc;
    req.recordId = c.recordId;
    req.limitId = c.limit;
    EXPECT_EQ(calc::calculateBudgetLine(*src, req, line, jcl, r), c.result) << c.name;
    for (const auto& [n, v] : c.slots) EXPECT_DOUBLE_EQ(calc::slot(r, n), v) << c.name << ", slot " << n;
    src->close();
  }
}

TEST_P(DbSource, JobFiguresAndBatchFromTheCompany) {
  Fixture f;
  Company company(f);
  auto src = calc::makeDbCalcSource();
  src->open();
  calc::CalcResults r{};
  JCHEADER_Record job;
  JCLIMITS_Record jcl;
  ASSERT_EQ(calc::calculateJob(*src, "J100", kPeriods12, job, jcl, r), 1);
  EXPECT_EQ(r[0], 5000);
  EXPECT_EQ(r[1], 3800);
  EXPECT_EQ(r[2], 500);
  EXPECT_EQ(r[3], 75);
  // The batch pass over the file equals the one over memory, also under
  // filters on fields the pass itself does not read (the reader loads what
  // a filter names).
  Fixture mem;
  struct Case {
    std::uint32_t limit;
    const char* filter;
  } cases[] = {{kNoWindow, ""},
               {kFebDates, ""},
               {kPeriod1, ""},
               {kFebDates, "JCH:JobName='Library annex' AND jcc:description[1] <> 'Masonry supplies'"},
               {kNoWindow, "INSTRING('north', JCC:Description, 1, 1) > 0 OR JCC:CostType='L'"}};
  for (const auto& [limit, filter] : cases) {
    calc::ViewRequest req;
    req.filter = filter;
    std::vector<calc::CalcViewRow> fromFile, fromMemory;
    ASSERT_TRUE(calc::calculateView(*src, req, mem.formatById(limit), fromFile));
    ASSERT_TRUE(calc::calculateView(mem.src, req, mem.formatById(limit), fromMemory));
    ASSERT_EQ(fromFile.size(), fromMemory.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
      SCOPED_TRACE(std::to_string(limit) + " " + filter + " row " + std::to_string(i));
      EXPECT_EQ(fromFile[i].EntryMask, fromMemory[i].EntryMask);
      EXPECT_EQ(fromFile[i].Billed.value(), fromMemory[i].Billed.value());
      EXPECT_EQ(fromFile[i].CostToDate.value(), fromMemory[i].CostToDate.value());
      EXPECT_EQ(fromFile[i].ProjectedCost.value(), fromMemory[i].ProjectedCost.value());
      EXPECT_EQ(fromFile[i].CalcPercent, fromMemory[i].CalcPercent);
    }
  }
  src->close();
}

// The batch pass over the file sums a job's cost rows per line in the
// statement; it must give what the rows one by one give, the quantities as
// stored and rounded once (25 and twice 0.005 are 25.01, not the 25.02 a
// running two-decimal total rounding at each row would make), for a line the
// ledger adds, and for payment dates inside fiscal periods (read row by
// row; payment dates alone are no window), and for a billing naming an
// invoice that is gone.
TEST_P(DbSource, BatchSumsEqualTheRowByRowFigures) {
  Fixture f;
  f.ledger("0101", "L", day(2024, 2, 12), "10", "D", 2, "0.005");
  f.ledger("0101", "L", day(2024, 2, 13), "10", "C", 2, "-0.005");
  f.ledger("0105", "E", day(2024, 2, 14), "30", "D", 2, "1.5");
  f.ledger("0105", "E", day(2024, 1, 14), "40", "D", 1, "2");
  // A billing whose receivables invoice is gone counts without one.
  f.billing("S/J", day(2024, 2, 12), "75", "C", 2, 799);
  constexpr std::uint32_t kPaidInPeriods = 50;
  auto& paid = f.format(kPaidInPeriods);
  paid.SelectedDates = 2;
  paid.DateFrom = day(2024, 3, 1);
  paid.DateTo = day(2024, 3, 31);
  paid.SelectedFP = 1;
  paid.FPFrom = 1;
  paid.FPTo = 2;
  Company company(f);
  auto src = calc::makeDbCalcSource();
  src->open();
  for (std::uint32_t limit : {kFebDates, kPeriod1, kPeriods12, kPaidMarch, kPaidInPeriods}) {
    calc::ViewRequest req;
    std::vector<calc::CalcViewRow> fromFile, fromMemory;
    ASSERT_TRUE(calc::calculateView(*src, req, f.formatById(limit), fromFile));
    ASSERT_TRUE(calc::calculateView(f.src, req, f.formatById(limit), fromMemory));
    ASSERT_EQ(fromFile.size(), fromMemory.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
      SCOPED_TRACE(std::to_string(limit) + " row " + std::to_string(i) + " " + fromFile[i].EntryMask.clip());
      const calc::CalcViewRow &a = fromFile[i], &b = fromMemory[i];
      EXPECT_EQ(a.RecordID, b.RecordID);
      EXPECT_EQ(a.EntryMask, b.EntryMask);
      EXPECT_EQ(a.CostToDate.value(), b.CostToDate.value());
      EXPECT_EQ(a.QuantityToDate.value(), b.QuantityToDate.value());
      EXPECT_EQ(a.LaborCost.value(), b.LaborCost.value());
      EXPECT_EQ(a.BurdenCost.value(), b.BurdenCost.value());
      EXPECT_EQ(a.CostThroughBoundary.value(), b.CostThroughBoundary.value());
      EXPECT_EQ(a.Billed.value(), b.Billed.value());
      EXPECT_EQ(a.Retained.value(), b.Retained.value());
      EXPECT_EQ(a.BilledThroughBoundary.value(), b.BilledThroughBoundary.value());
    }
    if (limit == kFebDates) {
      const auto labour = std::find_if(fromFile.begin(), fromFile.end(),
                                       [](const calc::CalcViewRow& r) { return r.EntryMask.clip() == "0101L"; });
      ASSERT_NE(labour, fromFile.end());
      EXPECT_EQ(labour->QuantityToDate.value(), D("25.01"));
      EXPECT_EQ(labour->CostToDate.value(), D("2500"));
      const auto added = std::find_if(fromFile.begin(), fromFile.end(),
                                      [](const calc::CalcViewRow& r) { return r.EntryMask.clip() == "0105E"; });
      ASSERT_NE(added, fromFile.end());
      EXPECT_EQ(added->CostToDate.value(), D("30"));
      EXPECT_EQ(added->QuantityToDate.value(), D("1.5"));
    }
  }
  src->close();
}

// The exported procedures on the company's tables and the thread's buffers.
TEST_P(DbSource, ProceduresUseTheThreadsBuffers) {
  Fixture f;
  f.formatById(kNoWindow).AnalysisType = "I";
  Company company(f);
  tlyjc::ResetThreadCalcSource();
  JOBFIELD = "OpenFiles";
  calc::CalcResults r{};
  ASSERT_EQ(tlyjc::JCCALC("0", S, r, "D", kNoWindow), 1);
  EXPECT_EQ(r[2], 8800);
  EXPECT_EQ(JCC.UnpaidAmount.value(), D("6100"));  // left in the caller's buffer
  EXPECT_EQ(JCL.LimitID, kNoWindow);               // the format read into the caller's buffer
  // The batch figures read the format the caller has in its buffer.
  JCL = f.formatById(kFebDates);
  calc::CalcResults unused{};
  ASSERT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", kFebDates, "JCC:CostType='L'"), 1);
  {
    auto guard = JCCALCQUEUE.lock();
    // The job's row first, then its lines by entry mask; the ledger brings
    // back the lines the filter left out.
    ASSERT_EQ(JCCALCQUEUE.records(), 5u);
    JCCALCQUEUE.get(1);
    EXPECT_TRUE(JCCALCQUEUE.EntryMask.blank());
    EXPECT_EQ(JCCALCQUEUE.Billed.value(), D("2000"));
    JCCALCQUEUE.get(3);
    EXPECT_EQ(JCCALCQUEUE.EntryMask.clip(), "0101L");
    EXPECT_EQ(JCCALCQUEUE.CostToDate.value(), D("2500"));
    // Its material line came back from the ledger without a unit budget, so
    // labor keeps its own 25% (unfiltered it follows the material's 20%).
    EXPECT_EQ(JCCALCQUEUE.CalcPercent, 25);
  }
  // Another level: opened and closed, queue untouched.
  ASSERT_EQ(tlyjc::JCCALCVIEW("", "", unused, "X", kFebDates, ""), 1);
  {
    auto guard = JCCALCQUEUE.lock();
    EXPECT_EQ(JCCALCQUEUE.records(), 5u);
  }
  EXPECT_EQ(::GETFIRSTPAYPERIOD("J100"), day(2024, 2, 23));
  // A job's lines as the calculation reads them: the job's own (any case),
  // in entry-mask order, with the columns it calculates from.
  std::vector<std::string> walked, expected;
  tlyjc::JcCalcLinesOf("j100", [&](const JCCOST_Record& l) {
    walked.push_back(l.RecordID.clip() + " " + l.CostType.clip() + " " + l.CurrentBudget.value().toString());
  });
  std::vector<const JCCOST_Record*> own;
  for (const auto& l : f.src.lines)
    if (l.JobID.clip() == "J100") own.push_back(&l);
  std::stable_sort(own.begin(), own.end(), [](auto* a, auto* b) { return a->EntryMask < b->EntryMask; });
  for (const auto* l : own)
    expected.push_back(l->RecordID.clip() + " " + l->CostType.clip() + " " + l->CurrentBudget.value().toString());
  EXPECT_FALSE(walked.empty());
  EXPECT_EQ(walked, expected);
  // The figures alone: the same slots, the thread's buffers left as they were.
  for (const auto& [level, key, limit] : {std::tuple{"D", std::string(S), kNoWindow},
                                          std::tuple{"D", std::string(M), kFebDates},
                                          std::tuple{"H", std::string("J100"), kFebDates}}) {
    SCOPED_TRACE(std::string(level) + " " + key);
    calc::CalcResults whole{}, figures{};
    ASSERT_EQ(tlyjc::JCCALC("0", key, whole, level, limit), 1);
    JCC.Description = "mine";
    JCL.ReportTitle = "mine";
    JCH.JobName = "mine";
    ASSERT_EQ(tlyjc::JcCalcFigures("0", key, figures, level, limit), 1);
    EXPECT_EQ(figures, whole);
    EXPECT_EQ(JCC.Description.clip(), "mine");
    EXPECT_EQ(JCL.ReportTitle.clip(), "mine");
    EXPECT_EQ(JCH.JobName.clip(), "mine");
  }
  JOBFIELD = "CloseFiles";
  EXPECT_EQ(tlyjc::JCCALC("", "", r, "D", kNoWindow), 1);
  EXPECT_TRUE(JOBFIELD.blank());
}

namespace {

TLY_ROW_FIELDS(JCCOST_Record, TLY_FIELDS_JCCOST)
TLY_ROW_FIELDS(GLTRANS_Record, TLY_FIELDS_GLTRANS)
TLY_ROW_FIELDS(ARINV_Record, TLY_FIELDS_ARINV)
TLY_ROW_FIELDS(PODETAIL_Record, TLY_FIELDS_PODETAIL)
TLY_ROW_FIELDS(POMASTER_Record, TLY_FIELDS_POMASTER)

// Every field of a record as text, to compare two reads of one row.
template <class R>
std::string rowText(const R& row) {
  std::string s;
  for (const rt::RowField& f : rowFields(&row)) s += rt::readBound(f.ref(&row, 0)).toText() + "|";
  return s;
}

// A second job whose id begins the first's ("J10" beside "J100"), its ledger
// written in lower case: the reader's reads of one job must neither take
// the other's rows nor miss its own.
void addPrefixJob(Fixture& f) {
  JCHEADER_Record j;
  j.JobID = "J10";
  j.JobName = "Boathouse";
  j.Billed = D("1200");
  f.src.jobs.push_back(j);
  auto line = [&](const char* code, const char* type, const char* budget, const char* cost) -> JCCOST_Record& {
    JCCOST_Record r;
    r.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    r.JobID = "J10";
    r.CostCode = code;
    r.CostType = type;
    r.RecordID = calc::recordId("J10", code, type, "");
    r.EntryMask = calc::entryMask(code, type, "");
    r.OriginalBudget = D(budget);
    r.CurrentBudget = D(budget);
    r.CostToDate = D(cost);
    r.Description = std::string("Boathouse ") + code + type;
    f.src.lines.push_back(r);
    return f.src.lines.back();
  };
  line("0101", "L", "4000", "900").CurrentUnitBudget = D("50");
  line("0101", "M", "2500", "300").CommittedCosts = D("120");
  auto row = [&](const char* code, const char* type, rt::Date date, const char* amount, const char* cd, int period,
                 const char* qty, std::uint32_t arInv = 0, std::int32_t codid = 0) {
    GLTRANS_Record g;
    g.RecordID = static_cast<std::uint32_t>(f.src.gl.size() + 1);
    g.JournalID = "P/R";
    g.TransDate = date;
    g.Posted = 1;
    g.SubsidiaryID = "J";
    g.SubsidiaryCode = rt::LOWER(calc::recordId("J10", code, type, "").str());
    g.JobID = "j10";
    g.CostCode = code;
    g.CostType = type;
    g.FiscalPeriod = period;
    g.CreditDebit = cd;
    g.Amount = D(amount);
    g.SubsidiaryQuantity = D(qty);
    g.ARInvoiceID = arInv;
    g.CODID = codid;
    f.src.gl.push_back(g);
  };
  row("0101", "L", day(2024, 2, 3), "600", "D", 2, "12");
  row("0101", "L", day(2024, 1, 9), "300", "D", 1, "6");
  row("0101", "M", day(2024, 2, 14), "250", "D", 2, "5", 0, 2001);
  // A cost row naming a receivables invoice outside the window: its
  // retention counts when the invoice is inside.
  row("0101", "M", day(2024, 3, 2), "50", "D", 3, "1", 711);
  // The job's billing, without a cost code, posted in March for an invoice
  // of February: a window of February dates counts it by its invoice.
  GLTRANS_Record b;
  b.RecordID = static_cast<std::uint32_t>(f.src.gl.size() + 1);
  b.JournalID = "S/J";
  b.TransDate = day(2024, 3, 1);
  b.Posted = 1;
  b.SubsidiaryID = "J";
  b.SubsidiaryCode = "j10       0000000000";
  b.JobID = "j10";
  b.CostCode = "0000000000";
  b.FiscalPeriod = 3;
  b.CreditDebit = "C";
  b.Amount = D("1200");
  b.ARInvoiceID = 711;
  f.src.gl.push_back(b);
  ARINV_Record a;
  a.InvoiceID = 711;
  a.InvoiceKind = 1;
  a.InvoiceDate = day(2024, 2, 20);
  a.FiscalPeriod = 2;
  a.JobID = "J10";
  a.Retention = D("120");
  a.RetentionReleased = D("20");
  f.src.ari.push_back(a);
  // An approved change order of the material line, costed by the row above.
  JCCOH_Record h;
  h.JobID = "J10";
  h.COID = 21;
  h.ChangeOrderID = "CO21";
  h.Status = "Approved";
  h.Description = "Larger slipway";
  h.OriginationDate = day(2024, 2, 1);
  f.src.coh.push_back(h);
  JCCOD_Record d;
  d.ChangeOrderID = "CO21";
  d.COID = 21;
  d.CODID = 2001;
  d.JobID = "J10";
  d.CostCode = "0101M";
  d.BudgetRevisionAmt = D("400");
  f.src.cod.push_back(d);
  // An open order of the material line, issued in February.
  POMASTER_Record m;
  m.POID = 9003;
  m.IssueDate = day(2024, 2, 8);
  m.JobID = "J10";
  f.src.pom.push_back(m);
  PODETAIL_Record p;
  p.POID = 9003;
  p.DetailID = static_cast<std::int32_t>(f.src.pod.size() + 1);
  p.JobID = "J10";
  p.CostCode = "0101M";
  p.Amount = D("330");
  f.src.pod.push_back(p);
  // Orders of the same line the open commitments weigh apart: one partly
  // invoiced (380 open), one closed, one issued before February.
  const struct {
    std::uint32_t id;
    rt::Date issued;
    int status;
    const char *amount, *invoiced;
  } more[] = {{9004, day(2024, 2, 20), 1, "500", "120"}, {9005, day(2024, 2, 9), 2, "1000", "0"},
              {9006, day(2024, 1, 10), 0, "70", "0"}};
  for (const auto& o : more) {
    m.POID = o.id;
    m.IssueDate = o.issued;
    f.src.pom.push_back(m);
    p.POID = o.id;
    p.DetailID = static_cast<std::int32_t>(f.src.pod.size() + 1);
    p.Status = static_cast<std::uint8_t>(o.status);
    p.Amount = D(o.amount);
    p.AmountInvoiced = D(o.invoiced);
    f.src.pod.push_back(p);
  }
}

struct Figures {
  int rc = 0;
  calc::CalcResults slots{};
  std::string line, format, changeOrders;
};

// A line's figures; `buffers` false: the slots and queue only (the line
// and format are then not read into the buffers, which are not compared).
Figures lineFigures(calc::CalcSource& src, const std::string& recordId, std::optional<std::uint32_t> limit,
                    bool buffers = true) {
  tlyjc::ChangeOrderDetailQueue.free();
  Figures out;
  JCCOST_Record line;
  JCLIMITS_Record format;
  calc::LineRequest req;
  req.recordId = recordId;
  req.limitId = limit;
  req.buffers = buffers;
  out.rc = calc::calculateBudgetLine(src, req, line, format, out.slots);
  if (buffers) {
    out.line = rowText(line);
    out.format = std::to_string(format.LimitID);
  }
  auto guard = tlyjc::ChangeOrderDetailQueue.lock();
  for (std::size_t i = 1; i <= tlyjc::ChangeOrderDetailQueue.records(); ++i)
    out.changeOrders += rowText(tlyjc::ChangeOrderDetailQueue.at(i)) + "\n";
  return out;
}

Figures jobFigures(calc::CalcSource& src, const std::string& jobId, std::optional<std::uint32_t> limit,
                   bool buffers = true) {
  Figures out;
  JCHEADER_Record job;
  JCLIMITS_Record format;
  out.rc = calc::calculateJob(src, jobId, limit, job, format, out.slots, buffers);
  if (buffers) out.line = job.JobName.clip();
  return out;
}

void expectSame(const Figures& kept, const Figures& single, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(kept.rc, single.rc);
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(calc::slot(kept.slots, n), calc::slot(single.slots, n)) << "slot " << n;
  EXPECT_EQ(kept.line, single.line);
  EXPECT_EQ(kept.format, single.format);
  EXPECT_EQ(kept.changeOrders, single.changeOrders);
}

// The figures alone (no buffers) against the single call's.
void expectSameFigures(Figures kept, Figures single, const std::string& what) {
  single.line.clear();
  single.format.clear();
  expectSame(kept, single, what + " (figures only)");
}

}  // namespace

// A report's run keeps each job's lines, ledger, billings, orders and change
// orders from one read per job; its figures must be those of lines and jobs
// read one call at a time, whatever the order of the calls, for every kind of
// window, with change orders apart or not.
TEST_P(DbSource, KeptJobReadsGiveTheSingleCallFigures) {
  constexpr std::uint32_t kChangeOrdersFeb = 20, kUnpostedFeb = 21, kFebDatesPeriod2 = 22;
  Company company;
  for (const bool separate : {false, true}) {
    SCOPED_TRACE(separate ? "change orders costed apart" : "change orders in the line");
    Fixture f;
    addPrefixJob(f);
    f.src.sys[0].SeparateChangeOrderCosts = separate ? 1 : 0;
    f.formatById(kNoWindow).ChangeOrderDetail = 1;
    auto& co = f.format(kChangeOrdersFeb);
    co.ChangeOrderDetail = 1;
    co.SelectedDates = 1;
    co.DateFrom = day(2024, 2, 1);
    co.DateTo = day(2024, 2, 29);
    auto& unposted = f.format(kUnpostedFeb);
    unposted.SelectedDates = 1;
    unposted.DateFrom = day(2024, 2, 1);
    unposted.DateTo = day(2024, 2, 29);
    unposted.UDJournal1 = 2;
    unposted.UDJournal2 = 2;
    auto& both = f.format(kFebDatesPeriod2);
    both.SelectedDates = 1;
    both.DateFrom = day(2024, 1, 1);
    both.DateTo = day(2024, 2, 29);
    both.SelectedFP = 1;
    both.FPFrom = 2;
    both.FPTo = 2;
    // A row of another ledger under the material line's code, inside every
    // window: no line counts it.
    f.ledger("0101", "M", day(2024, 2, 12), "4000", "D", 2, "40");
    f.src.gl.back().SubsidiaryID = "G";
    company.load(f);

    std::vector<std::pair<std::string, std::vector<std::string>>> jobs;  // in the order a report walks them
    for (const char* job : {"J10", "J100"}) {
      jobs.push_back({job, {}});
      for (const auto& l : f.src.lines)
        if (l.JobID.clip() == job) jobs.back().second.push_back(l.RecordID.str());
    }
    auto single = calc::makeDbCalcSource();  // not opened: every call reads for itself
    auto kept = calc::makeDbCalcSource();
    kept->open();
    const std::optional<std::uint32_t> limits[] = {std::nullopt, kNoWindow,  kFebDates,        kPeriod1,    kPaidMarch,
                                                   kPeriods12,   kSummary,   kChangeOrdersFeb, kUnpostedFeb,
                                                   kFebDatesPeriod2};
    for (const auto& limit : limits) {
      const std::string l = limit ? std::to_string(*limit) : "stored";
      // The job first, then its lines (a summary report's order) ...
      for (const auto& [job, lines] : jobs) {
        expectSame(jobFigures(*kept, job, limit), jobFigures(*single, job, limit), l + " job " + job);
        for (const std::string& id : lines)
          expectSame(lineFigures(*kept, id, limit), lineFigures(*single, id, limit), l + " line " + id);
      }
      // ... the lines first, then the job (read by its lines' window) ...
      for (const auto& [job, lines] : jobs) {
        for (const std::string& id : lines)
          expectSame(lineFigures(*kept, id, limit), lineFigures(*single, id, limit), l + " line " + id);
        expectSame(jobFigures(*kept, job, limit), jobFigures(*single, job, limit), l + " job " + job);
      }
      // ... and the two jobs' lines taken in turn.
      for (std::size_t i = 0; i < 6; ++i) {
        const std::string& id = jobs[i % 2].second[(i / 2) % jobs[i % 2].second.size()];
        expectSame(lineFigures(*kept, id, limit), lineFigures(*single, id, limit), l + " alternating " + id);
      }
      // A caller of the figures alone gets the same slots from rows kept
      // narrow; a caller's buffer asked for next gets the whole line.
      kept->refresh();
      for (const auto& [job, lines] : jobs) {
        expectSameFigures(jobFigures(*kept, job, limit, false), jobFigures(*single, job, limit), l + " job " + job);
        for (const std::string& id : lines) {
          expectSameFigures(lineFigures(*kept, id, limit, false), lineFigures(*single, id, limit), l + " line " + id);
          expectSame(lineFigures(*kept, id, limit), lineFigures(*single, id, limit), l + " then whole " + id);
          expectSameFigures(lineFigures(*kept, id, limit, false), lineFigures(*single, id, limit), l + " again " + id);
        }
      }
    }
    // The figures are the hand-worked ones (so the comparison is not of two
    // empty results): J10 in February bills 1200 with retention 120 and 20
    // released; its material line costs 250 (+ 330 and 380 open) and gets change
    // order 21 (+400) in February, on the line or apart.
    const Figures job = jobFigures(*kept, "J10", kFebDates);
    EXPECT_EQ(job.rc, 1);
    EXPECT_EQ(calc::slot(job.slots, 1), 1200);
    EXPECT_EQ(calc::slot(job.slots, 3), 120);
    EXPECT_EQ(calc::slot(job.slots, 4), 20);
    const Figures m = lineFigures(*kept, calc::recordId("J10", "0101", "M", "").str(), kChangeOrdersFeb);
    EXPECT_EQ(m.rc, 1);
    EXPECT_EQ(calc::slot(m.slots, 3), separate ? 0 : 250);
    EXPECT_EQ(calc::slot(m.slots, 9), 710);
    EXPECT_EQ(calc::slot(m.slots, 15), separate ? 2500 : 2900);
    EXPECT_NE(m.changeOrders.find("Larger slipway"), std::string::npos);
    const Figures j100 = jobFigures(*kept, "J100", kFebDates);
    EXPECT_EQ(calc::slot(j100.slots, 1), 2000);  // J10's billing is not J100's
    kept->close();
  }
}

// A labor line follows its material line's percent: the pass finds that
// line among the job's kept lines as the reader's own look-up by mask does
// (any case, the first in key order of two spelled alike, none at all).
TEST_P(DbSource, JobPassFindsEachLaborLinesMaterialLine) {
  Company company;
  Fixture f;
  auto units = [&](const char* code, const char* type, const char* mask, const char* done) -> JCCOST_Record& {
    JCCOST_Record& l = f.line(code, type);
    l.EntryMask = mask;
    l.OriginalBudget = D("1000");
    l.CurrentBudget = D("1000");
    l.CostToDate = D("400");
    l.CurrentUnitBudget = D("100");
    l.UnitsToDate = D(done);
    return l;
  };
  units("0707", "L", "0707L", "40");
  // Alike but for case: the first by key (rowid) is the lower-case one.
  units("0707", "M", "0707m", "45");
  // Its own id apart: ids are unique whatever their case.
  units("0707", "M", "0707M", "48").RecordID = calc::recordId("J100", "0717", "M", "");
  units("0808", "L", "0808L", "40");
  company.load(f);

  auto single = calc::makeDbCalcSource();
  auto kept = calc::makeDbCalcSource();
  calc::CalcTables tables(*kept);
  tables.open();
  for (const auto& limit : {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(kNoWindow),
                            std::optional<std::uint32_t>(kFebDates)}) {
    const std::string what = limit ? std::to_string(*limit) : "stored";
    std::map<std::string, double> percent;
    rt::FString<10> command;
    calc::jcJobFigures(tables, command, "0", "J100", limit,
                       [&](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                         Figures got;
                         got.rc = rc;
                         got.slots = r;
                         tlyjc::ChangeOrderDetailQueue.free();
                         percent[l.EntryMask.clip()] = calc::slot(r, 1);
                         const Figures want = lineFigures(*single, l.RecordID.clip(), limit);
                         tlyjc::ChangeOrderDetailQueue.free();
                         expectSameFigures(got, want, what + " " + l.RecordID.clip());
                       });
    if (!limit) {
      // 40 % by units, within the tolerance of 45 % and of 48 %.
      EXPECT_EQ(percent["0707L"], 45);
      EXPECT_EQ(percent["0808L"], 40);
    }
  }
  tables.close();
}

// A report's pass over a job's lines: each line's figures and change-order
// rows as one figures-only call per line gives them, for every kind of
// window and for a format that is gone (each line fails alike); a line
// whose id names another job is found by its id.
TEST_P(DbSource, JobPassGivesEachLinesSingleCallFigures) {
  constexpr std::uint32_t kChangeOrdersFeb = 20, kNoSuchFormat = 999;
  Company company;
  for (const bool separate : {false, true}) {
    SCOPED_TRACE(separate ? "change orders costed apart" : "change orders in the line");
    Fixture f;
    addPrefixJob(f);
    f.src.sys[0].SeparateChangeOrderCosts = separate ? 1 : 0;
    auto& co = f.format(kChangeOrdersFeb);
    co.ChangeOrderDetail = 1;
    co.SelectedDates = 1;
    co.DateFrom = day(2024, 2, 1);
    co.DateTo = day(2024, 2, 29);
    // J10's own line under an id of J100's: the reader keeps it under J100.
    JCCOST_Record odd = f.src.lines.front();
    for (const auto& l : f.src.lines)
      if (l.JobID.clip() == "J10") odd = l;
    odd.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    odd.CostCode = "0909";
    odd.RecordID = calc::recordId("J100", "0909", "G", "");
    odd.EntryMask = calc::entryMask("0909", "G", "");
    odd.CostType = "G";
    f.src.lines.push_back(odd);
    company.load(f);

    auto single = calc::makeDbCalcSource();
    auto kept = calc::makeDbCalcSource();
    calc::CalcTables tables(*kept);
    tables.open();
    const std::optional<std::uint32_t> limits[] = {std::nullopt, kNoWindow, kFebDates,        kPeriod1,
                                                   kPaidMarch,   kSummary,  kChangeOrdersFeb, kNoSuchFormat};
    for (const auto& limit : limits) {
      const std::string what = limit ? std::to_string(*limit) : "stored";
      for (const char* job : {"J100", "J10", "j100"}) {
        std::vector<std::string> ids;
        single->linesOfJob(job, [&](const JCCOST_Record& l) { ids.push_back(l.RecordID.clip()); });
        ASSERT_FALSE(ids.empty());
        std::vector<std::string> passed;
        tlyjc::ChangeOrderDetailQueue.free();
        rt::FString<10> command;
        calc::jcJobFigures(tables, command, "0", job, limit,
                           [&](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                             Figures got;
                             got.rc = rc;
                             got.slots = r;
                             if (limit == kNoSuchFormat) { EXPECT_EQ(rc, 0) << l.RecordID.clip(); }
                             {
                               auto guard = tlyjc::ChangeOrderDetailQueue.lock();
                               for (std::size_t i = 1; i <= tlyjc::ChangeOrderDetailQueue.records(); ++i)
                                 got.changeOrders += rowText(tlyjc::ChangeOrderDetailQueue.at(i)) + "\n";
                               tlyjc::ChangeOrderDetailQueue.free();
                             }
                             passed.push_back(l.RecordID.clip());
                             const Figures want = lineFigures(*single, l.RecordID.clip(), limit);
                             tlyjc::ChangeOrderDetailQueue.free();
                             expectSameFigures(got, want, what + " " + job + " " + l.RecordID.clip());
                           });
        EXPECT_EQ(passed, ids) << what << " " << job;
      }
    }
    // Not two empty results: J10's material line in February.
    bool seen = false;
    rt::FString<10> command;
    calc::jcJobFigures(tables, command, "0", "J10", kChangeOrdersFeb,
                       [&](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                         if (l.EntryMask.clip() != "0101M") return;
                         seen = true;
                         EXPECT_EQ(rc, 1);
                         EXPECT_EQ(calc::slot(r, 3), separate ? 0 : 250);
                         EXPECT_EQ(calc::slot(r, 15), separate ? 2500 : 2900);
                       });
    EXPECT_TRUE(seen);
    tables.close();
  }
}

// A windowed pass reads the job's lines without the stored figures its
// calculation passes over; a calculation of the same job that reads them
// next (no window, the hours of the prior-month option, a reported cost to
// complete) gets each line's single-call figures all the same.
TEST_P(DbSource, PassLinesLeftNarrowServeWiderFiguresAfter) {
  constexpr std::uint32_t kFebHours = 30;
  struct Case {
    const char* what;
    int method;  // the company's percent method
    std::uint32_t first, then;
  };
  const Case cases[] = {
      {"stored change orders and billings", 1, kFebDates, kNoWindow},
      {"hours worked", 1, kFebDates, kFebHours},
      {"reported cost to complete", 2, kFebDates, kFebDates},
      {"reported cost to complete, then stored", 2, kPeriod1, kNoWindow},
  };
  Company company;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.src.sys[0].PercentCompleteMethod = c.method;
    auto& hours = f.format(kFebHours);
    hours.SelectedDates = 1;
    hours.DateFrom = day(2024, 2, 1);
    hours.DateTo = day(2024, 2, 29);
    hours.UsePriorMonthBudgets = 1;
    company.load(f);
    auto single = calc::makeDbCalcSource();
    auto kept = calc::makeDbCalcSource();
    calc::CalcTables tables(*kept);
    tables.open();
    std::map<std::string, Figures> got;
    std::string keptHours, singleHours;
    auto hoursText = [] {
      auto guard = tlyjc::LaborHoursQueue.lock();
      std::string t;
      for (std::size_t i = 1; i <= tlyjc::LaborHoursQueue.records(); ++i) t += rowText(tlyjc::LaborHoursQueue.at(i));
      tlyjc::LaborHoursQueue.free();
      return t;
    };
    for (const std::uint32_t limit : {c.first, c.then}) {
      got.clear();
      hoursText();
      rt::FString<10> command;
      calc::jcJobFigures(tables, command, "0", "J100", limit,
                         [&](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                           Figures& g = got[l.RecordID.clip()];
                           g.rc = rc;
                           g.slots = r;
                         });
      keptHours = hoursText();
      for (const auto& [id, figures] : got) {
        Figures want = lineFigures(*single, id, limit);
        want.changeOrders.clear();
        expectSameFigures(figures, want, std::to_string(limit) + " " + id);
      }
      singleHours = hoursText();
      EXPECT_EQ(keptHours, singleHours) << limit;
      EXPECT_EQ(got.size(), 6u) << limit;
    }
    // Not two empty results: what the second calculation reads of the
    // stored line shows in its figures.
    const auto& m = got[std::string(rt::clipView(rid("0101", "M")))].slots;
    const auto& sub = got[std::string(rt::clipView(rid("0102", "S")))].slots;
    if (c.then == kNoWindow) { EXPECT_EQ(calc::slot(m, 10), 2500); }  // billing revenue as stored
    if (c.then == kFebHours) { EXPECT_NE(keptHours.find("30"), std::string::npos); }
    if (c.method == 2) { EXPECT_EQ(calc::slot(sub, 2), 25000); }  // projected: the reported cost to complete
    tables.close();
  }
}

namespace {
void addManyJobs(Fixture& f, int jobs = 15);

// The ledger and orders spell each job as its header does: the tests'
// memory source matches a job by its exact spelling, a company in any case.
void spellJobsAsTheirHeaders(Fixture& f) {
  for (GLTRANS_Record& g : f.src.gl)
    for (const JCHEADER_Record& h : f.src.jobs)
      if (rt::compareTextNoCase(g.JobID.view(), h.JobID.view()) == 0 && g.CostCode.clip() != "") {
        g.JobID = h.JobID;
        g.SubsidiaryCode = calc::recordId(h.JobID.clip(), g.CostCode.clip(), g.CostType.clip(), g.GroupCode.clip());
      }
  for (PODETAIL_Record& p : f.src.pod)
    for (const JCHEADER_Record& h : f.src.jobs)
      if (rt::compareTextNoCase(p.JobID.view(), h.JobID.view()) == 0) p.JobID = h.JobID;
  for (JCCOD_Record& d : f.src.cod)
    for (const JCHEADER_Record& h : f.src.jobs)
      if (rt::compareTextNoCase(d.JobID.view(), h.JobID.view()) == 0) d.JobID = h.JobID;
}

// Billing rows for each of the many jobs, spelled as their ledger spells
// them: sales and receipts naming invoices of their own, one named by two
// jobs, one missing, and job billings with a cost code.
void addManyBillings(Fixture& f) {
  std::vector<std::string> spelled;
  for (const GLTRANS_Record& g : f.src.gl)
    if (g.JobID.clip() != "J100" &&
        std::find(spelled.begin(), spelled.end(), g.JobID.clip()) == spelled.end())
      spelled.push_back(g.JobID.clip());
  std::uint32_t invoice = 8000;
  for (std::size_t n = 0; n < spelled.size(); ++n) {
    auto row = [&](const char* journal, rt::Date date, int period, std::uint32_t arInv, bool jobBilling) {
      f.billing(journal, date, std::to_string(100 + n).c_str(), "C", period, arInv);
      GLTRANS_Record& g = f.src.gl.back();
      g.JobID = spelled[n];
      g.SubsidiaryCode = calc::recordId(spelled[n], "0000000000", "", "");
      if (jobBilling) {
        g.CostCode = "2001";
        g.JobBilling = 1;
      }
    };
    const std::uint32_t own = ++invoice;
    ARINV_Record a;
    a.InvoiceID = own;
    a.InvoiceKind = static_cast<std::uint8_t>(n % 3 + 1);
    a.InvoiceDate = day(2024, 2, 1 + static_cast<int>(n % 27));
    a.FiscalPeriod = 2;
    a.JobID = spelled[n];
    a.Retention = rt::Decimal(static_cast<std::int64_t>(10 + n));
    f.src.ari.push_back(a);
    row("S/J", day(2024, 2, 14), 2, own, false);
    row("C/R", day(2024, 2, 21), 2, own, false);
    row("S/J", day(2024, 1, 9), 1, n % 7 == 3 ? 9999 : own, n % 5 == 1);  // 9999: no such invoice
    if (n % 10 == 4) row("S/J", day(2024, 2, 16), 2, 8001, false);       // the first job's invoice
  }
}
}  // namespace

// The lines a job pass hands over carry, beside the calculation's own
// columns, the ones the analysis reports print of them (a report takes
// each line from the pass instead of reading it again), through the kept
// rows and the reads that go ahead of a run alike.
TEST_P(DbSource, JobPassLinesCarryThePrintedColumns) {
  Fixture f;
  addManyJobs(f);
  int n = 0;
  for (JCCOST_Record& l : f.src.lines) {
    ++n;
    l.UnitName = "U" + std::to_string(n);
    l.ControlAccount = "5" + std::to_string(n) + "-00";
    l.ChangeOrders = rt::Decimal(100 + n);
    l.ChangeOrderUnits = rt::Decimal(n) / rt::Decimal(4);
    l.VendorNo = 700 + n;
  }
  Company company(f);
  tlyjc::ResetThreadCalcSource();
  std::map<std::string, const JCCOST_Record*> stored;
  std::vector<std::string> jobs;
  for (const JCCOST_Record& l : f.src.lines) {
    stored[l.RecordID.clip()] = &l;
    if (std::find(jobs.begin(), jobs.end(), l.JobID.clip()) == jobs.end()) jobs.push_back(l.JobID.clip());
  }
  ASSERT_GE(jobs.size(), 10u);
  // In key order, as a report walks them: the reads go ahead.
  std::sort(jobs.begin(), jobs.end(), [](const std::string& a, const std::string& b) { return rt::LOWER(a) < rt::LOWER(b); });
  std::size_t seen = 0;
  JOBFIELD = "OpenFiles";
  for (const std::string& job : jobs)
    tlyjc::JcCalcJobFigures("0", job, kNoWindow, [&](const JCCOST_Record& l, std::uint8_t, const calc::CalcResults&) {
      const auto it = stored.find(l.RecordID.clip());
      ASSERT_NE(it, stored.end()) << l.RecordID.clip();
      const JCCOST_Record& want = *it->second;
      EXPECT_EQ(l.UnitName.clip(), want.UnitName.clip());
      EXPECT_EQ(l.ControlAccount.clip(), want.ControlAccount.clip());
      EXPECT_EQ(l.ChangeOrders.value(), want.ChangeOrders.value());
      EXPECT_EQ(l.ChangeOrderUnits.value(), want.ChangeOrderUnits.value());
      EXPECT_EQ(l.VendorNo, want.VendorNo);
      ++seen;
    });
  EXPECT_EQ(seen, f.src.lines.size());
  calc::CalcResults r{};
  JOBFIELD = "CloseFiles";
  tlyjc::JCCALC("", "", r, "D", kNoWindow);
}

// A run announced with "OpenFiles" sees rows changed since the last run,
// although the tables stayed open in between (reports never close them).
TEST_P(DbSource, AnnouncedRunSeesChangedRows) {
  Fixture f;
  Company company(f);
  tlyjc::ResetThreadCalcSource();
  calc::CalcResults r{};
  JOBFIELD = "OpenFiles";
  ASSERT_EQ(tlyjc::JCCALC("0", M, r, "D", kNoWindow), 1);
  EXPECT_EQ(r[2], 2000);
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.RecordID = M;
  db::GET(JCCOST, JCC_KEYRECORDID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  JCC.CostToDate = D("2600");
  db::PUT(JCCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  db::CLOSE(JCCOST);
  JOBFIELD = "OpenFiles";
  ASSERT_EQ(tlyjc::JCCALC("0", M, r, "D", kNoWindow), 1);
  EXPECT_EQ(r[2], 2600);
  JOBFIELD = "CloseFiles";
  tlyjc::JCCALC("", "", r, "D", kNoWindow);
}

namespace {

// The fixture's lines in the order a run over every line takes them: job
// and entry mask without case, equal keys as written.
std::vector<JCCOST_Record> linesInKeyOrder(const Fixture& f) {
  std::vector<JCCOST_Record> lines = f.src.lines;
  std::stable_sort(lines.begin(), lines.end(), [](const JCCOST_Record& a, const JCCOST_Record& b) {
    const std::string x = rt::LOWER(a.JobID.clip()), y = rt::LOWER(b.JobID.clip());
    return x != y ? x < y : rt::LOWER(a.EntryMask.clip()) < rt::LOWER(b.EntryMask.clip());
  });
  return lines;
}

// Jobs enough for a run's reads to go ahead in more than one batch, one of
// them cut by the batch's size: ids of mixed case in lines, ledger and
// orders, a job without lines (but with ledger rows and an order) among
// them, ledger rows inside and outside the window, orders with and without
// their header, change orders on some jobs.
void addManyJobs(Fixture& f, int jobs) {
  // Each code's labor line has its material line (the labor line reads it).
  static const char* const kTypes[] = {"L", "M", "S", "E", "G"};
  auto id = [](int n) {
    std::string s = (n % 3 == 0 ? "m" : "M") + std::to_string(100 + n);
    if (n % 4 == 1) s += "X";  // ids of different lengths
    return s;
  };
  std::uint32_t gl = static_cast<std::uint32_t>(f.src.gl.size());
  std::int32_t detail = 5000, codid = 7000;
  for (int n = 0; n < jobs; ++n) {
    const std::string job = id(n);
    std::string other = job;  // the job as the ledger and orders spell it
    for (char& c : other) c = n % 2 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    JCHEADER_Record h;
    h.JobID = job;
    f.src.jobs.push_back(h);
    if (n != 6) {  // job 6 has no lines
      for (int l = 0; l < 25; ++l) {
        JCCOST_Record r;
        const std::string code = std::to_string(2000 + l / 5);
        const char* type = kTypes[l % 5];
        const std::string group;
        r.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
        r.JobID = job;
        r.CostCode = code;
        r.CostType = type;
        r.GroupCode = group;
        r.RecordID = calc::recordId(job, code, type, group);
        r.EntryMask = calc::entryMask(code, type, group);
        r.OriginalBudget = rt::Decimal(1000 + 10 * l + n);
        r.CurrentBudget = r.OriginalBudget;
        r.CostToDate = rt::Decimal(100 + l);
        f.src.lines.push_back(r);
      }
    }
    for (int l = 0; l < 25; l += 3) {
      const std::string code = std::to_string(2000 + l / 5);
      const char* type = kTypes[l % 5];
      const std::string group;
      for (const rt::Date date : {day(2024, 2, 10 + l % 7), day(2024, 4, 2)}) {
        GLTRANS_Record g;
        g.RecordID = ++gl;
        g.JournalID = "A/P";
        g.TransDate = date;
        g.FiscalPeriod = date < day(2024, 3, 1) ? 2 : 4;
        g.Posted = 1;
        g.SubsidiaryID = "J";
        g.SubsidiaryCode = calc::recordId(other, code, type, group);
        g.JobID = other;
        g.CostCode = code;
        g.CostType = type;
        g.GroupCode = group;
        g.CreditDebit = l % 6 ? "D" : "C";
        g.Amount = rt::Decimal::fromRaw(1234 + 17 * l + 101 * n, 2);
        g.SubsidiaryQuantity = rt::Decimal(l % 4);
        f.src.gl.push_back(g);
      }
    }
    PODETAIL_Record p;
    p.POID = static_cast<std::uint32_t>(9100 + n);
    p.DetailID = ++detail;
    p.JobID = other;
    p.CostCode = calc::entryMask("2001", "M", "");
    p.Amount = rt::Decimal(500 + n);
    f.src.pod.push_back(p);
    if (n % 5 != 2) {  // some orders' headers are missing
      POMASTER_Record m;
      m.POID = p.POID;
      m.IssueDate = day(2024, 2, 3 + n);
      m.JobID = job;
      f.src.pom.push_back(m);
    }
    if (n % 4 == 0) {
      JCCOH_Record co;
      co.JobID = job;
      co.COID = 300 + n;
      co.ChangeOrderID = "CO" + std::to_string(n);
      co.Status = "Approved";
      co.Description = "Change " + std::to_string(n);
      co.OriginationDate = day(2024, 2, 5);
      f.src.coh.push_back(co);
      JCCOD_Record d;
      d.ChangeOrderID = co.ChangeOrderID;
      d.COID = co.COID;
      d.CODID = ++codid;
      d.JobID = other;
      d.CostCode = calc::entryMask("2000", "L", "");
      d.BudgetRevisionAmt = rt::Decimal(40 + n);
      f.src.cod.push_back(d);
    }
  }
}

}  // namespace

// A run over many jobs in key order (a report over every line) reads jobs
// ahead in batches on a server; every line's figures, whole line and change
// orders must be those of single reads, in order, out of order and with the
// figures alone.
TEST_P(DbSource, JobsReadAheadGiveTheSingleCallFigures) {
  Fixture f;
  addManyJobs(f);
  f.formatById(kFebDates).ChangeOrderDetail = 1;
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  auto single = calc::makeDbCalcSource();
  auto kept = calc::makeDbCalcSource();
  kept->open();
  std::size_t withCost = 0;
  for (const bool buffers : {true, false}) {
    for (const std::uint32_t limit : {kFebDates, kNoWindow}) {
      const std::string what = std::string(buffers ? "whole" : "figures") + " format " + std::to_string(limit);
      kept->refresh();
      for (const auto& l : lines) {
        const std::string id = l.RecordID.str();
        const Figures k = lineFigures(*kept, id, limit, buffers), s = lineFigures(*single, id, limit);
        buffers ? expectSame(k, s, what + " " + id) : expectSameFigures(k, s, what + " " + id);
        if (limit == kFebDates && buffers && calc::slot(k.slots, 3) != 0) ++withCost;
      }
      // Backwards, then every third job forwards.
      for (std::size_t i = lines.size(); i > 0; i -= std::min<std::size_t>(i, 7)) {
        const std::string id = lines[i - 1].RecordID.str();
        expectSameFigures(lineFigures(*kept, id, limit, false), lineFigures(*single, id, limit),
                          what + " backwards " + id);
      }
      for (std::size_t i = 0; i < lines.size(); i += 75) {
        const std::string id = lines[i].RecordID.str();
        expectSame(lineFigures(*kept, id, limit), lineFigures(*single, id, limit), what + " skipping " + id);
      }
    }
  }
  EXPECT_GT(withCost, 100u);  // February's ledger rows were found
  kept->close();
}

// On a server the next batch is read while the calculation works through
// one. What the caller does meanwhile must not leave a line with figures
// other than a single read's: statements of its own, a row changed and the
// next run announced, the run closed or the company opened again, a run
// inside a transaction of its own with a changed row in it.
TEST_P(DbSource, JobsReadAheadMeanwhile) {
  Fixture f;
  addManyJobs(f);
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  // A line of the last job: read ahead in a later batch than the first.
  const std::string changed = lines[lines.size() - 3].RecordID.str();
  const rt::Decimal was = lines[lines.size() - 3].CostToDate.value();
  auto setCost = [&](const rt::Decimal& cost) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.RecordID = changed;
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    JCC.CostToDate = cost;
    db::PUT(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(JCCOST);
  };
  const std::string location = db::Company::path();
  // A line of the last job the first batch holds (from the second job on,
  // 256 lines, whole jobs of 25 lines): the next batch is being read
  // meanwhile and would serve the jobs after it.
  constexpr std::size_t kMidRun = 260;
  struct Case {
    const char* name;
    std::function<void(calc::CalcSource& kept, std::size_t line)> meanwhile;
    std::function<void()> after;
  };
  const Case cases[] = {
      {"statements of its own between lines",
       [&](calc::CalcSource& kept, std::size_t i) {
         JCHEADER_Record h;
         EXPECT_EQ(kept.job(lines[i].JobID.clip(), h), 0);
         JCLIMITS_Record l;
         EXPECT_EQ(kept.format(kNoWindow, l), 0);
       },
       nullptr},
      {"a row changed, then the run announced",
       [&](calc::CalcSource& kept, std::size_t i) {
         if (i != kMidRun) return;
         setCost(D("777.77"));
         kept.refresh();  // what "OpenFiles" does with the tables open
       },
       [&] { setCost(was); }},
      {"the run closed and opened again",
       [&](calc::CalcSource& kept, std::size_t i) {
         if (i != kMidRun) return;
         kept.close();
         kept.open();
       },
       nullptr},
      {"the company opened again",
       [&](calc::CalcSource&, std::size_t i) {
         if (i != kMidRun) return;
         ASSERT_TRUE(db::Company::open(location)) << db::Company::message();
       },
       nullptr},
      {"a run inside a transaction of its own with a changed row",
       [&](calc::CalcSource&, std::size_t i) {
         if (i != 0) return;
         db::LOGOUT(5, JCCOST);
         ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
         setCost(D("555.55"));
       },
       [&] {
         db::ROLLBACK();
         EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
       }},
  };
  auto single = calc::makeDbCalcSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto kept = calc::makeDbCalcSource();
    kept->open();
    for (const bool buffers : {true, false}) {
      kept->refresh();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (c.meanwhile) c.meanwhile(*kept, i);
        const std::string id = lines[i].RecordID.str();
        const Figures k = lineFigures(*kept, id, kFebDates, buffers), s = lineFigures(*single, id, kFebDates);
        buffers ? expectSame(k, s, id) : expectSameFigures(k, s, id);
      }
      if (c.after) c.after();
    }
    kept->close();
  }
}

// Batches read ahead by several threads, each from where the one before
// ended, are taken in order: a run over jobs enough for several batches
// gives every line the figures of single reads.
TEST_P(DbSource, JobsReadAheadInManyBatches) {
  Fixture f;
  addManyJobs(f, 90);
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  ASSERT_GT(lines.size(), 2000u);  // the first batch and three after it
  auto single = calc::makeDbCalcSource();
  auto kept = calc::makeDbCalcSource();
  kept->open();
  // Every line through the kept reads; a sample read alone (each is several
  // round trips).
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string id = lines[i].RecordID.str();
    const Figures k = lineFigures(*kept, id, kFebDates, false);
    if (i % 9 == 0 || i + 1 == lines.size()) expectSameFigures(k, lineFigures(*single, id, kFebDates), id);
  }
  kept->close();
}

// Where a batch read ahead ends is found before its lines are read (so the
// next one is read meanwhile): a job with more lines than several batches
// hold, and a job whose id goes beyond ASCII (which ends the reading ahead),
// must not lose, repeat or reorder a line; whole lines, as a caller's buffer
// takes them.
TEST_P(DbSource, JobsReadAheadAcrossUnevenJobs) {
  Fixture f;
  addManyJobs(f, 40);
  // 700 more lines for the 11th job, and a job id with a non-ASCII letter
  // between two others.
  const std::string big = f.src.jobs[10].JobID.clip();
  JCCOST_Record tmpl;
  for (const JCCOST_Record& l : f.src.lines)
    if (l.JobID.clip() == big) tmpl = l;
  static const char* const kTypes[] = {"L", "M", "S", "E", "G"};
  for (int l = 0; l < 700; ++l) {
    JCCOST_Record r = tmpl;
    const std::string code = std::to_string(3000 + l / 5);
    r.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    r.CostCode = code;
    r.CostType = kTypes[l % 5];
    r.RecordID = calc::recordId(big, code, kTypes[l % 5], "");
    r.EntryMask = calc::entryMask(code, kTypes[l % 5], "");
    r.OriginalBudget = rt::Decimal(3000 + l);
    r.CostToDate = rt::Decimal(7 * l);
    f.src.lines.push_back(r);
  }
  const std::string accented = f.src.jobs[20].JobID.clip() + "\xc3\xa9";
  JCHEADER_Record h;
  h.JobID = accented;
  f.src.jobs.push_back(h);
  for (int l = 0; l < 30; ++l) {
    JCCOST_Record r = tmpl;
    const std::string code = std::to_string(4000 + l);
    r.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    r.JobID = accented;
    r.CostCode = code;
    r.CostType = "S";
    r.RecordID = calc::recordId(accented, code, "S", "");
    r.EntryMask = calc::entryMask(code, "S", "");
    r.CostToDate = rt::Decimal(l);
    f.src.lines.push_back(r);
  }
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  auto single = calc::makeDbCalcSource();
  auto kept = calc::makeDbCalcSource();
  kept->open();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string id = lines[i].RecordID.str();
    const Figures k = lineFigures(*kept, id, kFebDates);
    JCCOST_Record read;
    ASSERT_EQ(kept->budgetLine(id, read), 0) << id;
    EXPECT_EQ(rowText(read), rowText(lines[i])) << id;
    if (i % 7 == 0 || i + 1 == lines.size()) expectSame(k, lineFigures(*single, id, kFebDates), id);
  }
  kept->close();
}

// A line's window figures come from its ledger rows whether a caller's
// buffers are filled or not: the kept reads (on a server a batch's sums read
// ahead) against rows walked one call at a time, for rows the sums tell
// apart (change-order costs, job billings on a cost line, labour, burden,
// unposted rows, another ledger's, on the window's edges, in another
// period), with change orders costed apart or not.
TEST_P(DbSource, WindowFiguresWithBuffersAreTheFiguresOnlyOnes) {
  constexpr std::uint32_t kFebPeriod2 = 30, kFebChangeOrderDetail = 31;
  Fixture f;
  addManyJobs(f, 40);
  auto& fp = f.format(kFebPeriod2);
  fp.SelectedDates = 1;
  fp.DateFrom = day(2024, 2, 1);
  fp.DateTo = day(2024, 2, 29);
  fp.SelectedFP = 1;
  fp.FPFrom = 2;
  fp.FPTo = 2;
  auto& cd = f.format(kFebChangeOrderDetail);
  cd = f.formatById(kFebDates);
  cd.LimitID = kFebChangeOrderDetail;
  cd.ChangeOrderDetail = 1;
  std::uint32_t gl = 100000;
  const std::vector<JCHEADER_Record> jobs = f.src.jobs;
  for (std::size_t n = 0; n < jobs.size(); ++n) {
    const std::string job = jobs[n].JobID.clip();
    const bool hasLines = std::any_of(f.src.lines.begin(), f.src.lines.end(),
                                      [&](const JCCOST_Record& l) { return l.JobID.clip() == job; });
    if (job == "J100" || !hasLines) continue;
    JCCOST_Record b;
    b.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    b.JobID = job;
    b.CostCode = "2002";
    b.CostType = "B";
    b.RecordID = calc::recordId(job, "2002", "B", "");
    b.EntryMask = calc::entryMask("2002", "B", "");
    b.OriginalBudget = rt::Decimal(900);
    b.CurrentBudget = b.OriginalBudget;
    f.src.lines.push_back(b);
    auto row = [&](const char* code, const char* type, rt::Date date, int period, const char* cdi,
                   std::int64_t cents, std::int64_t qtyHundredths) -> GLTRANS_Record& {
      GLTRANS_Record g;
      g.RecordID = ++gl;
      g.JournalID = "P/R";
      g.TransDate = date;
      g.FiscalPeriod = period;
      g.Posted = 1;
      g.SubsidiaryID = "J";
      g.SubsidiaryCode = calc::recordId(job, code, type, "");
      g.JobID = job;
      g.CostCode = code;
      g.CostType = type;
      g.CreditDebit = cdi;
      g.Amount = rt::Decimal::fromRaw(cents + static_cast<std::int64_t>(n) * 7, 2);
      g.SubsidiaryQuantity = rt::Decimal::fromRaw(qtyHundredths, 2);
      f.src.gl.push_back(g);
      return f.src.gl.back();
    };
    row("2000", "L", day(2024, 2, 12), 2, "D", 31050, 125).CODID = 9000 + static_cast<std::int32_t>(n);
    row("2001", "M", day(2024, 2, 29), 2, "C", 4020, 33).CODID = 9500 + static_cast<std::int32_t>(n);
    row("2001", "M", day(2024, 2, 1), 2, "D", 17001, 250);
    row("2001", "M", day(2024, 2, 15), 2, "C", 55500, 0).JobBilling = 1;
    row("2002", "B", day(2024, 2, 20), 2, "D", 8833, 0);
    row("2002", "B", day(2024, 2, 21), 3, "D", 1200, 0);  // February, period 3
    row("2002", "B", day(2024, 3, 1), 3, "D", 999, 0);
    row("2000", "L", day(2024, 1, 31), 1, "D", 777, 100);
    row("2000", "L", day(2024, 2, 14), 2, "D", 66600, 400).Posted = 0;
    row("2003", "E", day(2024, 2, 10), 2, "D", 4444, 0).SubsidiaryID = "G";
  }
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  ASSERT_GT(lines.size(), 1000u);  // batches read ahead, on a server
  auto single = calc::makeDbCalcSource();  // not opened: every line walks its rows
  for (const bool separate : {false, true}) {
    f.src.sys[0].SeparateChangeOrderCosts = separate ? 1 : 0;
    company.load(f);
    auto kept = calc::makeDbCalcSource();
    kept->open();
    for (const std::uint32_t limit : {kFebDates, kFebPeriod2, kFebChangeOrderDetail}) {
      const std::string what = std::string(separate ? "apart " : "in line ") + std::to_string(limit);
      int nonZero[16] = {};
      for (const bool buffers : {false, true}) {
        kept->refresh();
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string id = lines[i].RecordID.str();
          const Figures k = lineFigures(*kept, id, limit, buffers);
          // Each line read alone is several round trips on a server: a sample.
          if (i % 5 == 0 || lines[i].CostType == "B") {
            const Figures s = lineFigures(*single, id, limit);
            buffers ? expectSame(k, s, what + " " + id) : expectSameFigures(k, s, what + " " + id);
          }
          for (int slot = 10; slot <= 14; ++slot) nonZero[slot] += calc::slot(k.slots, slot) != 0;
        }
      }
      // Revenue, labour and burden are summed; change-order costs only apart.
      for (int slot = 10; slot <= 12; ++slot) EXPECT_GT(nonZero[slot], 60) << what << " slot " << slot;
      if (separate) {
        EXPECT_GT(nonZero[13], 60) << what;
      }
    }
    kept->close();
  }
}

// A whole line comes as it was written, every field of it, whether read
// alone, with its job's lines or with a batch of jobs read ahead: on a server
// blank columns come as nulls, which must load blank and nothing else.
TEST_P(DbSource, WholeLinesComeAsWritten) {
  Fixture f;
  addManyJobs(f, 20);
  const db::TableMeta& m = JCCOST_Decl.meta();
  // Every field of one line of each job set (texts as long as they go,
  // numbers negative or positive), its ids left as they are.
  for (JCCOST_Record& line : f.src.lines) {
    if (rt::clipView(line.EntryMask.view()) != "2002S") continue;
    for (int i = 0; i < static_cast<int>(m.fields().size()); ++i) {
      const db::FieldMeta& fm = m.fields()[static_cast<std::size_t>(i)];
      const std::string name = fm.name;
      if (name == "RecordID" || name == "JobID" || name == "EntryMask" || name == "CostCode" ||
          name == "CostType" || name == "GroupCode" || name == "PrimaryRecordID")
        continue;
      if (fm.isText()) m.set(&line, i, rt::Value(std::string(static_cast<std::size_t>(fm.size), 'a' + i % 26)));
      else if (fm.ops->affinity == 'R') m.set(&line, i, rt::Value(-12.5 - i));
      else m.set(&line, i, rt::Value(std::int64_t{i % 2 ? -(i + 1) : i + 1}));
    }
  }
  Company company(f);
  const std::vector<JCCOST_Record> lines = linesInKeyOrder(f);
  auto single = calc::makeDbCalcSource();
  auto kept = calc::makeDbCalcSource();
  kept->open();
  std::size_t full = 0;
  for (const JCCOST_Record& written : lines) {
    const std::string id = written.RecordID.str();
    SCOPED_TRACE(id);
    JCCOST_Record a, b;
    ASSERT_EQ(kept->budgetLine(id, a), 0);
    ASSERT_EQ(single->budgetLine(id, b), 0);
    EXPECT_EQ(rowText(a), rowText(written));
    EXPECT_EQ(rowText(b), rowText(written));
    if (!written.Memo.blank()) ++full;
  }
  EXPECT_EQ(full, 19u);  // one job has no lines
  kept->close();
}

// The view's pass reads every job's lines (on a server over many jobs
// through a cursor of a thread of its own, fetched in chunks that end inside
// a job). Every job and line must come once, as the read inside a
// transaction of the caller's gives them (one statement on its connection
// there): lines spelling their job in another case, lines of jobs without a
// header before the first job, between two and after the last; with and
// without a window, and with a filter that names a column of the lines.
TEST_P(DbSource, ViewReadsEveryLineOnce) {
  Fixture f;
  addManyJobs(f, 300);  // lines enough to fill the chunks fetched ahead
  for (JCCOST_Record& line : f.src.lines)
    if (line.PrimaryRecordID % 3 == 0) line.JobID = rt::LOWER(line.JobID.clip());
  const std::size_t withJob = f.src.lines.size();
  // Jobs sort as "m100", "M101X", "M102", "m103", "M104" ...
  for (const char* orphan : {"A000", "M103Z", "M1045", "ZZZ"}) {
    JCCOST_Record r;
    r.PrimaryRecordID = static_cast<std::int32_t>(f.src.lines.size() + 1);
    r.JobID = orphan;
    r.CostCode = "2000";
    r.CostType = "L";
    r.RecordID = calc::recordId(orphan, "2000", "L", "");
    r.EntryMask = calc::entryMask("2000", "L", "");
    r.CurrentBudget = D("10");
    f.src.lines.push_back(r);
  }
  Company company(f);
  auto queue = [&](std::uint32_t limit, const char* filter) {
    tlyjc::ResetThreadCalcSource();
    JCL = f.formatById(limit);
    calc::CalcResults unused{};
    EXPECT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", limit, filter), 1);
    std::vector<std::string> rows;
    auto guard = JCCALCQUEUE.lock();
    for (std::size_t i = 1; i <= JCCALCQUEUE.records(); ++i) rows.push_back(rowText(JCCALCQUEUE.at(i)));
    return rows;
  };
  struct Case {
    std::uint32_t limit;
    const char* filter;
  };
  for (const Case& c : {Case{kNoWindow, ""}, Case{kFebDates, ""}, Case{kNoWindow, "JCC:CostType='L'"}}) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + c.filter);
    const std::vector<std::string> apart = queue(c.limit, c.filter);
    db::OPEN(JCCOST);
    db::LOGOUT(5, JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    const std::vector<std::string> inside = queue(c.limit, c.filter);
    db::ROLLBACK();
    db::CLOSE(JCCOST);
    EXPECT_EQ(apart, inside);
    if (c.limit == kNoWindow && !*c.filter) {
      EXPECT_EQ(apart.size(), f.src.jobs.size() + withJob);
    }
  }
}

// The view's pass reads each job's ledger with one statement kept for the
// run; a server plans a kept statement without its job from its sixth run
// on. Every job's rows (ids of different lengths and cases, billing rows
// naming invoices) must give the figures of the pass over memory, for every
// kind of window, well past that. The ledger and orders spell each job as
// its header does: the tests' memory source matches a job by its exact
// spelling, a company in any case.
TEST_P(DbSource, ViewFiguresPastTheSixthJobRead) {
  Fixture f;
  addManyJobs(f, 15);
  spellJobsAsTheirHeaders(f);
  f.billing("S/J", day(2024, 2, 12), "75", "C", 2, 799);
  Company company(f);
  auto src = calc::makeDbCalcSource();
  src->open();
  for (const std::uint32_t limit : {kNoWindow, kFebDates, kPeriod1, kPeriods12, kPaidMarch}) {
    // Twice on one reader: the second time every statement is past its sixth run.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("window " + std::to_string(limit) + " round " + std::to_string(round));
      calc::ViewRequest req;
      std::vector<calc::CalcViewRow> fromCompany, fromMemory;
      ASSERT_TRUE(calc::calculateView(*src, req, f.formatById(limit), fromCompany));
      ASSERT_TRUE(calc::calculateView(f.src, req, f.formatById(limit), fromMemory));
      ASSERT_EQ(fromCompany.size(), fromMemory.size());
      ASSERT_GT(fromCompany.size(), 14u * 25u);  // job 6 has no lines
      for (std::size_t i = 0; i < fromCompany.size(); ++i)
        EXPECT_EQ(rowText(fromCompany[i]), rowText(fromMemory[i])) << "row " << i;
    }
  }
  src->close();
}

namespace {

// A job's ledger sums as the batch pass takes them, as text: its billing
// rows with their invoices, then each line's sums.
std::string ledgerSumsText(calc::CalcSource& src, const std::string& job, const calc::CalcSource::LedgerHint& hint,
                           const calc::CalcSource::Boundary& boundary) {
  std::string s;
  src.jobLedgerSums(
      job, hint, boundary,
      [&](const GLTRANS_Record& g, const ARINV_Record* inv) {
        s += "billing " + rowText(g) + " invoice " + (inv ? rowText(*inv) : "none") + "\n";
      },
      [&](const calc::CalcSource::LineSums& l) {
        s += "line " + rowText(l.first) + " " + std::to_string(l.inside) + " " + l.cost.toString() + " " +
             l.quantity.toString() + " " + l.labour.toString() + " " + l.burden.toString() + " " +
             l.throughBoundary.toString() + "\n";
      });
  return s;
}

// Begins a transaction of the caller's on `file` and changes the amount of
// the first row of `job` along `key` in it; true once the transaction is
// open (the caller rolls it back).
template <class F, class B, class K>
bool changeJobRowInTransaction(F& file, B& buffer, K& key, const std::string& job) {
  db::OPEN(file);
  db::LOGOUT(5, file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  if (rt::ERRORCODE() != 0) return false;
  db::CLEAR(file);
  buffer.JobID = job;
  db::SET(key, key);
  db::NEXT(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_EQ(rt::compareTextNoCase(buffer.JobID.view(), job), 0);
  buffer.Amount = D("4321.09");
  db::PUT(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  return true;
}

}  // namespace

// The view's pass names the jobs whose ledger sums it asks for next, and a
// server reads them ahead in batches. Asked for in that order or any other,
// with that window or another, inside a transaction of the caller's or not,
// each job gets the sums and billing rows of a read of its own: ids in
// either case, a job without lines, one beyond ASCII, one without rows, an
// invoice two jobs name and one missing.
TEST_P(DbSource, ViewSumsAnnouncedGiveTheJobsOwnReads) {
  Fixture f;
  addManyJobs(f, 90);
  addManyBillings(f);
  {
    JCHEADER_Record h;
    h.JobID = "M150\xc3\x84";  // after "M149", beyond ASCII
    f.src.jobs.push_back(h);
    GLTRANS_Record g = f.src.gl.back();
    g.RecordID = static_cast<std::uint32_t>(f.src.gl.size() + 1);
    g.JobID = "m150\xc3\x84";
    g.SubsidiaryCode = calc::recordId("m150\xc3\x84", "0000000000", "", "");
    f.src.gl.push_back(g);
    h.JobID = "M1000";  // no ledger rows
    f.src.jobs.push_back(h);
  }
  Company company(f);
  std::vector<std::string> jobs;
  for (const JCHEADER_Record& h : f.src.jobs) jobs.push_back(h.JobID.clip());
  std::sort(jobs.begin(), jobs.end());  // as the view's pass orders them
  using Hint = calc::CalcSource::LedgerHint;
  using Boundary = calc::CalcSource::Boundary;
  Hint feb;
  feb.dates = true;
  feb.from = day(2024, 2, 1);
  feb.to = day(2024, 2, 29);
  Hint periods;
  periods.periods = true;
  periods.fpFrom = 1;
  periods.fpTo = 2;
  const Boundary byDate{false, day(2024, 2, 15)}, byPeriod{true, 1};
  struct Ask {
    std::size_t job;
    bool other = false;  // the periods' window instead of February's
  };
  auto inOrder = [&] {
    std::vector<Ask> v;
    for (std::size_t i = 0; i < jobs.size(); ++i) v.push_back({i});
    return v;
  };
  struct Case {
    const char* name;
    std::vector<Ask> asks;
    std::function<void(calc::CalcSource&, std::size_t)> before;  // before the nth ask
  };
  std::vector<Ask> twice, skipping, backwards, otherWindow, again;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    twice.push_back({i});
    if (i == 40) twice.push_back({i});
    if (i % 3 == 0) skipping.push_back({i});
    backwards.push_back({jobs.size() - 1 - i});
    otherWindow.push_back({i, i >= 30});
    again.push_back({i});
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) again.push_back({i});
  std::unique_ptr<calc::CalcSource> kept;
  bool inTransaction = false;
  auto announce = [&](calc::CalcSource& src, std::size_t n, std::size_t at) {
    if (n == at) src.jobLedgerSumsAhead(jobs, feb, byDate);
  };
  const Case cases[] = {
      {"in order", inOrder(), nullptr},
      {"one asked twice", twice, nullptr},
      {"every third", skipping, nullptr},
      {"backwards", backwards, nullptr},
      {"another window from the 30th", otherWindow, nullptr},
      {"announced again after the last", again,
       [&](calc::CalcSource& src, std::size_t n) { announce(src, n, jobs.size()); }},
      {"announced again half way", inOrder(),
       [&](calc::CalcSource& src, std::size_t n) { announce(src, n, 45); }},
      {"the tables forgotten half way", inOrder(),
       [&](calc::CalcSource& src, std::size_t n) {
         if (n == 45) src.refresh();
       }},
      {"a transaction of the caller's from the 20th, with a changed row", inOrder(),
       [&](calc::CalcSource&, std::size_t n) {
         if (n == 20) inTransaction = changeJobRowInTransaction(GLTRANS, GLT, GLT_KEYJOBID, jobs[60]);
       }},
  };
  auto single = calc::makeDbCalcSource();
  std::size_t billings = 0, lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kept = calc::makeDbCalcSource();
    kept->open();
    kept->jobLedgerSumsAhead(jobs, feb, byDate);
    for (std::size_t n = 0; n < c.asks.size(); ++n) {
      if (c.before) c.before(*kept, n);
      const Ask& a = c.asks[n];
      const Hint& h = a.other ? periods : feb;
      const Boundary& b = a.other ? byPeriod : byDate;
      const std::string got = ledgerSumsText(*kept, jobs[a.job], h, b);
      EXPECT_EQ(got, ledgerSumsText(*single, jobs[a.job], h, b)) << jobs[a.job] << " asked " << n;
      for (std::size_t at = got.find("billing "); at != std::string::npos; at = got.find("billing ", at + 1)) ++billings;
      for (std::size_t at = got.find("line "); at != std::string::npos; at = got.find("line ", at + 1)) ++lines;
    }
    kept->close();
    if (inTransaction) {
      db::ROLLBACK();
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      db::CLOSE(GLTRANS);
      inTransaction = false;
    }
  }
  EXPECT_GT(billings, 300u);  // the billing rows were found
  EXPECT_GT(lines, 1000u);
}

namespace {

// A job's order lines of one mask as the view's pass takes them, each with
// the order it names, as text.
std::string orderLinesText(calc::CalcSource& src, const std::string& job, const char* mask) {
  std::string s;
  src.purchaseOrderLines(job, mask, [&](const PODETAIL_Record& p) {
    POMASTER_Record m;
    const bool found = src.purchaseOrder(p.POID, m) == 0;
    s += rowText(p) + " order " + (found ? rowText(m) : std::string("none")) + "\n";
  });
  return s;
}

}  // namespace

// The jobs the view's pass names for its ledger sums have their order lines
// read on a server a batch of jobs a statement. Asked for in key order or
// any other, past a batch's end, after the tables are forgotten, named
// again, or inside a transaction of the caller's, each job gets the rows
// and orders of a read of its own: ids in either case and named in any
// order, one beyond ASCII, jobs without order lines, lines whose order is
// missing.
TEST_P(DbSource, ViewOrdersAnnouncedGiveTheJobsOwnReads) {
  Fixture f;
  std::vector<std::string> jobs;
  const char* const masks[] = {"2001      M", "2002      L", "9999      E"};
  std::uint32_t poid = 20000;
  std::int32_t detail = 30000;
  auto addJob = [&](const std::string& job, const std::string& spelled, int n) {
    jobs.push_back(job);
    if (n % 7 == 3) return;  // no order lines
    for (int k = 0; k < (n % 3 == 0 ? 2 : 1); ++k) {
      PODETAIL_Record p;
      p.POID = ++poid;
      p.DetailID = ++detail;
      p.JobID = spelled;
      p.CostCode = masks[(n + k) % 2];
      p.Status = static_cast<std::uint8_t>(k);
      p.Amount = rt::Decimal(100 + n);
      p.AmountInvoiced = rt::Decimal(k * 10);
      f.src.pod.push_back(p);
      if (n % 5 == 2) continue;  // its order is missing
      POMASTER_Record m;
      m.POID = p.POID;
      m.IssueDate = day(2024, 2, 1 + n % 28);
      f.src.pom.push_back(m);
    }
  };
  for (int n = 0; n < 300; ++n) {  // more than one batch of jobs
    const std::string job = "P" + std::to_string(1000 + n);
    std::string spelled = job;
    if (n % 2) spelled[0] = 'p';
    addJob(job, spelled, n);
  }
  addJob("P1300\xc3\x84", "p1300\xc3\x84", 1);  // beyond ASCII: read alone
  std::sort(jobs.begin(), jobs.end());
  Company company(f);
  // Named as the pass names them, and in another order.
  calc::CalcSource::LedgerHint feb;
  feb.dates = true;
  feb.from = day(2024, 2, 1);
  feb.to = day(2024, 2, 29);
  std::vector<std::string> named(jobs.rbegin(), jobs.rend());
  auto name = [&](calc::CalcSource& src) { src.jobLedgerSumsAhead(named, feb, {false, feb.to}); };
  std::vector<std::size_t> inOrder, backwards, skipping, twice;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    inOrder.push_back(i);
    backwards.push_back(jobs.size() - 1 - i);
    if (i % 3 == 0) skipping.push_back(i);
    twice.push_back(i);
    if (i == 40 || i == 270) twice.push_back(i - 30);
  }
  bool inTransaction = false;
  struct Case {
    const char* name;
    std::vector<std::size_t> asks;
    std::function<void(calc::CalcSource&, std::size_t)> before;  // before the nth ask
  };
  const Case cases[] = {
      {"in order", inOrder, nullptr},
      {"backwards", backwards, nullptr},
      {"every third", skipping, nullptr},
      {"some asked again further on", twice, nullptr},
      {"the tables forgotten half way", inOrder,
       [&](calc::CalcSource& src, std::size_t n) {
         if (n == 150) src.refresh();
       }},
      {"named again half way", inOrder,
       [&](calc::CalcSource& src, std::size_t n) {
         if (n == 150) name(src);
       }},
      {"a transaction of the caller's from the 20th, with a changed line", inOrder,
       [&](calc::CalcSource&, std::size_t n) {
         if (n == 20) inTransaction = changeJobRowInTransaction(PODETAIL, POD, POD_KEYJOBID, jobs[60]);
       }},
  };
  std::size_t lines = 0, orders = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto kept = calc::makeDbCalcSource(), single = calc::makeDbCalcSource();
    kept->open();
    single->open();
    name(*kept);
    for (std::size_t n = 0; n < c.asks.size(); ++n) {
      if (c.before) c.before(*kept, n);
      const std::string& job = jobs[c.asks[n]];
      for (const char* mask : masks) {
        const std::string got = orderLinesText(*kept, job, mask);
        EXPECT_EQ(got, orderLinesText(*single, job, mask)) << job << " " << mask << " asked " << n;
        for (std::size_t at = got.find('\n'); at != std::string::npos; at = got.find('\n', at + 1)) ++lines;
        for (std::size_t at = got.find(" order "); at != std::string::npos; at = got.find(" order ", at + 1))
          orders += got.compare(at, 11, " order none") != 0;
      }
    }
    kept->close();
    single->close();
    if (inTransaction) {
      db::ROLLBACK();
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      db::CLOSE(PODETAIL);
      inTransaction = false;
    }
  }
  EXPECT_GT(lines, 1500u);  // the lines were found
  EXPECT_GT(orders, 1200u);  // and most of their orders
}

// The view over a few jobs (their ledger sums and orders read in one batch
// each) and over jobs enough for the sums to be read ahead by threads gives
// the figures of the pass over memory for every window the sums serve, and
// the same queue as inside a transaction of the caller's (every job read
// alone).
TEST_P(DbSource, ViewFiguresWithTheSumsReadAhead) {
  for (const int jobs : {40, 90}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    Fixture f;
    addManyJobs(f, jobs);
    addManyBillings(f);
    spellJobsAsTheirHeaders(f);
    Company company(f);
    auto src = calc::makeDbCalcSource();
    src->open();
    for (const std::uint32_t limit : {kFebDates, kPeriod1, kPeriods12}) {
      SCOPED_TRACE("window " + std::to_string(limit));
      calc::ViewRequest req;
      std::vector<calc::CalcViewRow> fromCompany, fromMemory, inside;
      ASSERT_TRUE(calc::calculateView(*src, req, f.formatById(limit), fromCompany));
      ASSERT_TRUE(calc::calculateView(f.src, req, f.formatById(limit), fromMemory));
      db::OPEN(GLTRANS);
      db::LOGOUT(5, GLTRANS);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      ASSERT_TRUE(calc::calculateView(*src, req, f.formatById(limit), inside));
      db::ROLLBACK();
      db::CLOSE(GLTRANS);
      ASSERT_EQ(fromCompany.size(), fromMemory.size());
      ASSERT_EQ(fromCompany.size(), inside.size());
      ASSERT_GT(fromCompany.size(), static_cast<std::size_t>(jobs - 1) * 25u);
      for (std::size_t i = 0; i < fromCompany.size(); ++i) {
        EXPECT_EQ(rowText(fromCompany[i]), rowText(fromMemory[i])) << "row " << i;
        EXPECT_EQ(rowText(fromCompany[i]), rowText(inside[i])) << "row " << i;
      }
    }
    src->close();
  }
}

// A read of the calculation that fails (a damaged page) fails the exported
// call, whichever table it read: 0, the table's number and the read's error
// (90, never "Record Not Found" 35) in slots 1 and 2, and no figure written
// (the slots keep what the caller left: a ledger that could not be read is
// no cost of 0). Nothing of the failed reads is kept: the next call, the
// tables still open, reads the ledger again and gives the line's figures.
TEST_P(DbSource, AFailedReadFailsTheCallAndNothingOfItIsKept) {
  Fixture f;
  Company company(f);
  tlyjc::ResetThreadCalcSource();
  struct Case {
    const char* table;
    const char* named;  // as messages name it
    double failedTable;  // slot 1 of the failed call
  } cases[] = {{"GLTRANS", "GLTrans", 10}, {"JCCOST", "JCCost", 2}, {"JCLIMITS", "JCLimits", 3}};
  const std::uint32_t window = kFebDates;
  double slots[15];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    JOBFIELD = "OpenFiles";
    std::fill(std::begin(slots), std::end(slots), -7.0);
    {
      tlytest::FailingReads damaged(c.table, {.stays = true});
      EXPECT_EQ(::JCCALC("0", M.c_str(), slots, "D", &window), 0);
    }
    const std::optional<db::ReadFailure> failed = tlyjc::JcCalcReadFailure();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->table, c.named);
    EXPECT_EQ(failed->error.code, 90);
    EXPECT_EQ(slots[0], c.failedTable);
    EXPECT_EQ(slots[1], 90);
    for (int i = 2; i < 15; ++i) EXPECT_EQ(slots[i], -7.0) << "slot " << i + 1;
    std::fill(std::begin(slots), std::end(slots), 0.0);
    ASSERT_EQ(::JCCALC("0", M.c_str(), slots, "D", &window), 1);
    EXPECT_FALSE(tlyjc::JcCalcReadFailure());
    // February's posted rows of the line: 900 debit less 100 credit (the
    // 700 credit is a job billing, the 999 debit unposted).
    EXPECT_EQ(slots[2], 800);
  }
  // The batch pass alike: no rows of a pass whose ledger could not be read.
  JCL = f.formatById(kFebDates);
  std::fill(std::begin(slots), std::end(slots), 0.0);
  {
    tlytest::FailingReads damaged("GLTRANS", {.stays = true});
    EXPECT_EQ(::JCCALCVIEW("", "", slots, "V", &window, ""), 0);
  }
  EXPECT_EQ(slots[0], 10);
  EXPECT_EQ(slots[1], 90);
  {
    auto guard = JCCALCQUEUE.lock();
    EXPECT_EQ(JCCALCQUEUE.records(), 0u);
  }
  std::fill(std::begin(slots), std::end(slots), 0.0);
  EXPECT_EQ(::JCCALCVIEW("", "", slots, "V", &window, ""), 1);
  EXPECT_EQ(slots[0], 0);
  {
    auto guard = JCCALCQUEUE.lock();
    double cost = -1;
    for (std::size_t i = 1; i <= JCCALCQUEUE.records(); ++i)
      if (rt::clipView(JCCALCQUEUE.at(i).RecordID.view()) == rt::clipView(M)) cost = JCCALCQUEUE.at(i).CostToDate.value().toDouble();
    EXPECT_EQ(cost, 800);
  }
  // A job's pass alike.
  JOBFIELD = "OpenFiles";
  {
    tlytest::FailingReads damaged("GLTRANS", {.stays = true});
    tlyjc::JcCalcJobFigures("0", "J100", kFebDates, [](const JCCOST_Record&, std::uint8_t, const calc::CalcResults&) {});
  }
  ASSERT_TRUE(tlyjc::JcCalcReadFailure());
  EXPECT_EQ(tlyjc::JcCalcReadFailure()->table, "GLTrans");
  double cost = -1;
  tlyjc::JcCalcJobFigures("0", "J100", kFebDates, [&](const JCCOST_Record& l, std::uint8_t, const calc::CalcResults& lr) {
    if (rt::clipView(l.RecordID.view()) == rt::clipView(M)) cost = lr[2];
  });
  EXPECT_FALSE(tlyjc::JcCalcReadFailure());
  EXPECT_EQ(cost, 800);
  JOBFIELD = "CloseFiles";
  calc::CalcResults r{};
  tlyjc::JCCALC("", "", r, "D", kNoWindow);
}
