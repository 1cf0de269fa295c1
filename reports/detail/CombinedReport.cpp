// PRINTJCDETAILCOMBINED, "Job Cost & Billing Detail": each job's ledger
// rows under its base contract and its change orders, code by code, spread
// over the six cost types and billings, with code, change-order, base or
// change-order and job totals, and (when the format asks) budget and
// remaining lines. The ledger is read in job order with each job read once,
// under the filter of CombinedFilter.h; the ledger's job ids are walked
// first, then each job is read and printed in printing order, so a run holds
// one job.
#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PRTRANS.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/RecordBinder.h"
#include "db/TableScope.h"
#include "rt/Expression.h"
#include "rt/MapBinder.h"
#include "frame/MessageBox.h"
#include "report/Report.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/RunLimits.h"
#include "reports/common/JobTests.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReportRun.h"
#include "reports/common/WholeText.h"
#include "reports/detail/CombinedFilter.h"
#include "reports/detail/CombinedGathering.h"
#include "reports/detail/CombinedReport.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailLimitLines.h"
#include "reports/detail/DetailListing.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::detail {
namespace {

constexpr const char* kTitle = "Job Cost & Billing Detail";
constexpr char T = '\t';

rt::Decimal sum(const TypeAmounts& a) {
  rt::Decimal s;
  for (const rt::Decimal& v : a) s += v;
  return s;
}

// One line of the totals band.
struct TotalsLine {
  std::string label, prompt = "Cost Totals:";
  rt::Decimal hours, total, billings;
  TypeAmounts type{};
  bool rules = true;
};

class CombinedBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("JobNameString", jobName_);
    static const char* const captions[] = {"LaborCaption",  "MaterialCaption", "SubcontractCaption",
                                           "EquipmentCaption", "GeneralCaption", "BurdenCaption"};
    for (std::size_t i = 0; i < 6; ++i) r.bindField(captions[i], captions_[i]);
    r.bindField("LOC:Heading", heading_);
    r.bind("DTQ:JournalString", [this] { return rt::Value(line_->journal); });
    r.bind("DTQ:DateDisplay", [this] { return rt::Value(line_->dateDisplay); });
    r.bind("DTQ:Document", [this] { return rt::Value(line_->document); });
    r.bind("DTQ:Description", [this] { return rt::Value(line_->description); });
    static const char* const columns[] = {"DTQ:Labor", "DTQ:Material", "DTQ:Subcontract",
                                          "DTQ:Equipment", "DTQ:General", "DTQ:Burden"};
    for (std::size_t i = 0; i < 6; ++i) r.bind(columns[i], [this, i] { return rt::Value(line_->type[i]); });
    r.bind("DTQ:Billings", [this] { return rt::Value(line_->billings); });
    r.bindField("PrintTotalCodeLabel", totals_.label);
    r.bindField("PrintTotalHours", totals_.hours);
    r.bindField("PrintTotalCosts", totals_.total);
    r.bindField("PrintTotalBillings", totals_.billings);
    static const char* const totals[] = {"PrintTotalLabor", "PrintTotalMaterial", "PrintTotalSubcontract",
                                         "PrintTotalEquipment", "PrintTotalGeneral", "PrintTotalBurden"};
    for (std::size_t i = 0; i < 6; ++i) r.bindField(totals[i], totals_.type[i]);
    hoursPrompt_ = r.control("?LABORHOURSPROMPT");
    costPrompt_ = r.control("?COSTTOTALSPROMPT");
    totalLabel_ = r.control("?PRINTTOTALCODELABEL");
    if (totalLabel_ >= 0) totalLabelSize_ = r.font(totalLabel_).size;
    rule_ = r.control("?TOTALLINE");
    rule2_ = r.control("?TOTALLINE:2");
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    run_ = &run;
    f_ = run.format();
    captions_ = CostTypeCaptions();
    std::string heads = "Journal\tDate\tDocument\t\tDescription\t";
    for (const std::string& c : captions_) heads += T + c;
    run.startExport(kTitle, {heads + "\tBillings"});
    // The manager the user is limited to, set by every run (never one an
    // earlier run left); an unattended run shows no window.
    forced_ = run.universal() ? ForcedManagerOfUser() : ApplyForcedManager();
    CombinedOptions o;
    o.payroll = PayrollRule([](std::string_view table) { ReadFailed(table); });
    o.payroll.readSignedOnUser();
    std::vector<std::string> lines = CombinedLimitLines(f_, LimitReader{o.payroll.rights().payroll, forced_});
    if (lines.size() > 12) lines.resize(12);
    SetLimitLines(lines);
    // The lines say the limits as set; the run reads them completed.
    f_ = limits.format();
    managers_ = &limits.managers();

    o.omitVoided = !f_.ProjectedOverrunAmount.value().isZero();
    o.paidDateMerge = f_.CostToDate == "1";
    o.budgets = f_.SelectedEquipment != 0;
    o.codesWithoutRows = f_.UsePriorMonthBudgets != 0;
    g_ = std::make_unique<CombinedGathering>(o);
    const CombinedFilterInputs in = CombinedFilterInputsOf(f_);
    listed_.assign(in.jobs.begin(), in.jobs.end());
    userDefined_ = !FormatList(f_.LimitID, "JCHeaderUD").empty();
    const CombinedFilter filter = BuildCombinedFilter(f_, in);
    openLedger(filter);
  }

  bool step(ReportRun& run) override {
    if (!ready_.empty()) {
      for (int n = 0; n < run.jobsPerSlice() && !ready_.empty(); ++n) {
        printJob(ready_.front());
        ready_.pop_front();
      }
      return true;
    }
    if (!reading_) return false;
    collect(run);
    return true;
  }

 private:
  // The ledger in job order (from the first job of a range), each row's job
  // read once per job into its buffer, the filter evaluated on the two; the
  // budget line of a code read once.
  void openLedger(const CombinedFilter& filter) {
    filter.filter.bind(locals_);
    std::string why;
    filter_ = rt::Expression::compile(filter.filter.text, binder_, why);
    filteredFields(filter.filter.text);
    if (!filter_) {
      // A filter that could not be used would print every row: nothing prints.
      run_->fail(MessageRequest{"The ledger could not be read for this report.|" + why, "Job Cost & Billing Detail",
                                MessageIcon::Exclamation});
      return;
    }
    ledgerTables_.open({GLTRANS, JCHEADER});
    reading_ = true;
    // The filter's ledger fields are set on a blank buffer row by row.
    db::CLEAR(GLTRANS);
    std::optional<rt::Value> from;
    if (f_.SelectedJobs == 1) {
      from = rt::Value(f_.JobFrom.clip());
      jobTo_ = rt::UPPER(f_.JobTo.clip());
    }
    jobs_ = std::make_unique<db::KeyCursor>(GLT_KEYJOBID, std::vector<std::string>{"JobID"}, from);
    rowsTotal_ = static_cast<std::int64_t>(db::RECORDS(GLTRANS));
  }

  void closeLedger() {
    if (!reading_) return;
    reading_ = false;
    jobs_.reset();
    ledgerTables_.close();
  }

  // A job to print: the id it prints with, and the ledger's id when it has
  // rows there.
  struct JobToRead {
    std::string id;
    std::optional<std::string> ledgerId;
    bool listed = false;
  };
  // Job ids a slice of the walk: Cancel is heard between slices.
  static constexpr int kIdsPerSlice = 20000;

  // First the ledger's job ids, from a walk of the job key's index alone
  // (the key keeps a job's rows together); then a job a slice, in printing
  // order, its rows read in one statement, the columns its lines and the
  // filter use, straight into its lines.
  void collect(ReportRun& run) {
    if (jobs_) {
      walkJobs();
      return;
    }
    if (nextJob_ == order_.size()) {
      closeLedger();
      return;
    }
    readJob(run, order_[nextJob_++]);
  }

  void walkJobs() {
    for (int n = 0; n < kIdsPerSlice; ++n) {
      if (!jobs_->next()) {
        if (jobs_->failed()) ReadFailed("GLTrans");
        orderJobs();
        return;
      }
      const std::string_view id = jobs_->row().text(0);
      const std::string folded = rt::UPPER(id);
      if (f_.SelectedJobs == 1 && folded > jobTo_) {
        orderJobs();
        return;
      }
      if (order_.empty() || folded != lastFolded_) {
        lastFolded_ = folded;
        order_.push_back({std::string(id), std::string(id), false});
      }
    }
  }

  // The jobs in printing order: their ids compared without case, a listed
  // job printing with its listed id (and its totals without rows).
  void orderJobs() {
    jobs_.reset();
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < order_.size(); ++i) at.emplace(CombinedGathering::key(order_[i].id), i);
    for (const std::string& j : listed_) {
      const auto [it, added] = at.emplace(CombinedGathering::key(j), order_.size());
      if (added) order_.push_back({j, std::nullopt, true});
      else if (!order_[it->second].listed) {
        order_[it->second].id = j;
        order_[it->second].listed = true;
      }
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [](const JobToRead& a, const JobToRead& b) { return rt::compareTextNoCase(a.id, b.id) < 0; });
  }

  void readJob(ReportRun& run, const JobToRead& j) {
    if (j.listed) g_->listJob(j.id);
    if (j.ledgerId) readLedgerRows(run, *j.ledgerId);
    finishJob();
  }

  void readLedgerRows(ReportRun& run, const std::string& job) {
    g_->nextJob();
    // The job's row (cleared where it has none), the ledger rows the filter
    // lets through with the budget lines and payroll transactions they name,
    // the job's budget lines and its invoices, in one batch; then what the
    // rows name that is not held yet (another job's invoices), read
    // together, and each row filed in its order.
    db::CLEAR(JCHEADER);
    std::vector<CombinedRow> rows;
    std::vector<BudgetName> budgets;  // each row's budget line
    db::KeyReads jobReads;
    jobReads.add(JCH_KEYJOBID, db::fieldNames(JCHEADER_Decl), {rt::Value(job)},
                 [](const db::ColumnRow& r) { r.load(&JCH); });
    jobReads.add(GLT_KEYJOBID, ledgerFields(), {rt::Value(job)}, ledgerJoins(), [&](const db::ColumnRow& r) {
      if (++rowsRead_ % 256 == 0) run.progress(rowsRead_, rowsTotal_);
      loadFiltered(r);
      if (!filter_->test()) return;
      const LedgerLine& l = rows.emplace_back().line = lineOf(r);
      g_->names.holdJoinedPayroll(l, r, kJoinedAt);
      if (l.prTransId)
        g_->holdPayroll(l.prTransId, static_cast<std::uint32_t>(r.integer(kJoinedAt + 3)),
                        static_cast<rt::Date>(r.integer(kJoinedAt + 4)));
      budgets.push_back(budgetNameOf(r, kJoinedAt + 5));
    });
    budgetLinesOf(job, jobReads);
    g_->names.apInvoicesOfJob(job, jobReads);
    g_->names.arInvoicesOfJob(job, jobReads);
    if (!RunReads(jobReads)) {
      budgetsAhead_ = {};
      closeLedger();
      return;
    }
    if (rows.empty()) return;
    db::KeyReads named;
    g_->readAhead(rows, named);
    if (!RunReads(named)) return;
    g_->lines.reserve(g_->lines.size() + rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      CombinedRow& row = rows[i];
      const BudgetName& b = budgets[i];
      row.budgetCode = b.code;
      row.budgetDescription = b.description;
      row.jobName = JCH.JobName.clip();
      row.currentContract = JCH.CurrentContract.value();
      g_->add(row);
    }
  }

  // The ledger columns read: those of a line the gathering files, the
  // account and period the filter may test besides, and the subsidiary and
  // its budget line.
  enum Column : int {
    kRecordId, kAccount, kPeriod, kJournalId, kJournalNo, kLineNo, kTransDate, kJobId, kCostCode, kCostType,
    kGroupCode, kChangeOrder, kCodId, kQuantity, kDescription, kCreditDebit, kAmount, kVendor, kEmployee,
    kCustomer, kApInvoice, kArInvoice, kJobBilling, kPrTrans, kSubsidiaryId, kSubsidiaryCode
  };
  static const std::vector<std::string>& ledgerFields() {
    static const std::vector<std::string> fields = {
        "RecordID",   "AccountNumber", "FiscalPeriod", "JournalID",  "JournalNo",   "LineNo",       "TransDate",
        "JobID",      "CostCode",      "CostType",     "GroupCode",  "ChangeOrderID", "CODID",      "SubsidiaryQuantity",
        "Description", "CreditDebit",  "Amount",       "VendorID",   "EmployeeID",  "CustomerID",   "APInvoiceID",
        "ARInvoiceID", "JobBilling",   "PRTransIID",   "SubsidiaryID", "SubsidiaryCode"};
    return fields;
  }
  // What a row names of tables too large to read a job's of, joined to the
  // ledger's read (their columns from kJoinedAt): the payroll transaction
  // (as NameCache holds it, then its employee and paid date) and the budget
  // line of its subsidiary code (a line of another job as well). The
  // invoices come a job's at a time in the same batch: a join of them leads
  // a server to hash the whole table for each job.
  static constexpr int kJoinedAt = kSubsidiaryCode + 1;
  static const std::vector<db::KeyJoin>& ledgerJoins() {
    static const std::vector<db::KeyJoin> joins = {
        {PRTR_KEYTRANSID, "PRTransIID", {"TransID", "CheckNo", "Voided", "EmployeeID", "PaymentDate"}},
        {JCC_KEYRECORDID, "SubsidiaryCode", {"PrimaryRecordID", "CostCode", "Description"}}};
    return joins;
  }
  // A row of ledgerFields() as a line, its other fields cleared.
  static LedgerLine lineOf(const db::ColumnRow& r) {
    LedgerLine l;
    l.recordId = static_cast<std::uint32_t>(r.integer(kRecordId));
    l.account = std::string(r.text(kAccount));
    l.fiscalPeriod = r.integer(kPeriod);
    l.journalId = std::string(r.text(kJournalId));
    l.journalNo = r.decimal(kJournalNo).toInt();
    l.lineNo = r.decimal(kLineNo).toInt();
    l.transDate = static_cast<rt::Date>(r.integer(kTransDate));
    l.jobId = std::string(r.text(kJobId));
    l.costCode = std::string(r.text(kCostCode));
    l.costType = std::string(r.text(kCostType));
    l.groupCode = std::string(r.text(kGroupCode));
    l.changeOrder = std::string(r.text(kChangeOrder));
    l.codId = static_cast<std::uint32_t>(r.integer(kCodId));
    l.quantity = r.decimal(kQuantity);
    l.description = std::string(r.text(kDescription));
    l.creditDebit = std::string(r.text(kCreditDebit));
    l.amount = r.decimal(kAmount);
    l.vendor = static_cast<std::uint32_t>(r.integer(kVendor));
    l.employee = static_cast<std::uint32_t>(r.integer(kEmployee));
    l.customer = static_cast<std::uint32_t>(r.integer(kCustomer));
    l.apInvoice = static_cast<std::uint32_t>(r.integer(kApInvoice));
    l.arInvoice = static_cast<std::uint32_t>(r.integer(kArInvoice));
    l.jobBilling = r.integer(kJobBilling) != 0;
    l.prTransId = static_cast<std::uint32_t>(r.integer(kPrTrans));
    return l;
  }
  // The ledger fields a filter may test (CombinedFilter.cpp), each set
  // into the buffer from its column of the row; only those the filter
  // names are set.
  using Load = void (*)(const db::ColumnRow&);
  static constexpr std::pair<const char*, Load> kFiltered[] = {
      {"GLT:AccountNumber", [](const db::ColumnRow& r) { GLT.AccountNumber = r.text(kAccount); }},
      {"GLT:FiscalPeriod", [](const db::ColumnRow& r) { GLT.FiscalPeriod = rt::Decimal(r.integer(kPeriod)); }},
      {"GLT:JournalID", [](const db::ColumnRow& r) { GLT.JournalID = r.text(kJournalId); }},
      {"GLT:JournalNo", [](const db::ColumnRow& r) { GLT.JournalNo = r.decimal(kJournalNo); }},
      {"GLT:TransDate", [](const db::ColumnRow& r) { GLT.TransDate = static_cast<rt::Date>(r.integer(kTransDate)); }},
      {"GLT:JobID", [](const db::ColumnRow& r) { GLT.JobID = r.text(kJobId); }},
      {"GLT:CostCode", [](const db::ColumnRow& r) { GLT.CostCode = r.text(kCostCode); }},
      {"GLT:CostType", [](const db::ColumnRow& r) { GLT.CostType = r.text(kCostType); }},
      {"GLT:GroupCode", [](const db::ColumnRow& r) { GLT.GroupCode = r.text(kGroupCode); }},
      {"GLT:Description", [](const db::ColumnRow& r) { GLT.Description = r.text(kDescription); }},
      {"GLT:VendorID", [](const db::ColumnRow& r) { GLT.VendorID = static_cast<std::uint32_t>(r.integer(kVendor)); }},
      {"GLT:EmployeeID", [](const db::ColumnRow& r) { GLT.EmployeeID = static_cast<std::uint32_t>(r.integer(kEmployee)); }},
      {"GLT:SubsidiaryID", [](const db::ColumnRow& r) { GLT.SubsidiaryID = r.text(kSubsidiaryId); }},
  };
  void filteredFields(const std::string& filter) {
    for (const auto& [name, load] : kFiltered)
      if (filter.find(name) != std::string::npos) loads_.push_back(load);
  }
  void loadFiltered(const db::ColumnRow& r) const {
    for (const Load load : loads_) load(r);
  }

  // The job read is complete: it is tested, takes its budgets and is ready
  // to print.
  void finishJob() {
    std::unordered_set<std::string> kept;
    for (const CombinedJob& j : g_->jobs)
      if (keepJob(j.job)) kept.insert(CombinedGathering::key(j.job));
    if (f_.SelectedEquipment != 0 || f_.UsePriorMonthBudgets != 0)
      for (const CombinedJob& j : std::vector<CombinedJob>(g_->jobs))
        if (kept.count(CombinedGathering::key(j.job))) readBudgets(j.job);
    for (CombinedJobEntries& e : g_->takeJobs())
      if (kept.count(CombinedGathering::key(e.job.job))) ready_.push_back(std::move(e));
  }

  struct BudgetName {
    std::string code, description;
  };
  // The budget line joined from column `at` (its PrimaryRecordID, CostCode
  // and Description): none found, no code.
  static BudgetName budgetNameOf(const db::ColumnRow& r, int at) {
    BudgetName b;
    if (r.integer(at) == 0) return b;
    b.code = std::string(r.text(at + 1));
    if (b.code.empty()) b.code = " ";
    b.description = rt::CLIP(r.text(at + 2));
    return b;
  }
  // Adds to a batch the read of a job's budget lines and the budgets the
  // job may print.
  void budgetLinesOf(const std::string& job, db::KeyReads& reads) {
    budgetsAhead_ = {CombinedGathering::key(job), {}};
    reads.add(JCC_KEYJOBID,
              {"CostCode", "Description", "CostType", "GroupCode", "EntryMask", "OriginalBudget"},
              {rt::Value(job)}, [this](const db::ColumnRow& r) {
                budgetsAhead_.second.push_back({std::string(r.text(0)), rt::CLIP(r.text(2)), rt::CLIP(r.text(3)),
                                                rt::CLIP(r.text(4)), rt::CLIP(r.text(1)), r.decimal(5)});
              });
  }
  // The tests a filter does not make: the user-defined job limits, the
  // user's manager and the jobs of the format's managers.
  bool keepJob(const std::string& job) {
    if (!managers_->admits(job)) return false;
    if (!userDefined_) return true;
    db::TableScope tables{JCHEADER};
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) db::CLEAR(JCHEADER);
    const bool pass = tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID) != 0;
    return pass;
  }

  // A job's budget lines (read with its ledger rows when it has any) and
  // change-order lines.
  void readBudgets(const std::string& job) {
    if (budgetsAhead_.first == CombinedGathering::key(job)) {
      g_->budgets(job, budgetsAhead_.second, changeOrders());
      return;
    }
    std::vector<CombinedGathering::BudgetLine> lines;
    if (!db::eachKeyRow(JCC_KEYJOBID, {"CostCode", "CostType", "GroupCode", "EntryMask", "Description", "OriginalBudget"},
                        {rt::Value(job)}, [&](const db::ColumnRow& r) {
                          lines.push_back({std::string(r.text(0)), rt::CLIP(r.text(1)), rt::CLIP(r.text(2)), rt::CLIP(r.text(3)),
                                           rt::CLIP(r.text(4)), r.decimal(5)});
                        }))
      ReadFailed("JCCost");
    g_->budgets(job, lines, changeOrders());
  }

  const ChangeOrdersByJob& changeOrders() {
    if (!changeOrders_) changeOrders_ = std::make_unique<ChangeOrdersByJob>(true);
    return *changeOrders_;
  }

  // ---- printing

  void band(const char* name) {
    run_->bar(name);
    run_->report().print(name);
  }
  void out(const std::string& line) { run_->exportLine(line); }
  void blank() {
    band("?BLANKLINE");
    out("");
  }
  void headingLine(std::string text) {
    heading_ = std::move(text);
    band("?HEADING");
    run_->exportLine(run_->exportRow().text(rt::clipView(heading_)));
  }

  void totalsLine(const TotalsLine& t) {
    totals_ = t;
    report::Report& r = run_->report();
    if (hoursPrompt_ >= 0) r.setHidden(hoursPrompt_, t.hours.isZero());
    if (costPrompt_ >= 0) r.setText(costPrompt_, t.prompt);
    if (rule_ >= 0) r.setHidden(rule_, !t.rules);
    if (rule2_ >= 0) r.setHidden(rule2_, !t.rules);
    // a long total's caption ("Totals for all Change Orders:") prints whole, smaller
    if (totalLabel_ >= 0) FitWhole(r, totalLabel_, totalLabelSize_, rt::CLIP(t.label));
    band("?TOTALS");
    static const rt::Picture blankZero("@n-15.2b"), money("@n-15.2");
    const std::string_view label = rt::clipView(t.label);
    ExportRow& row = run_->exportRow();
    row.texts({label, {}, t.hours.isZero() ? "" : "Labor Hours:"}).figure(t.hours, blankZero);
    row.text(label).figure(t.total, money);
    for (const rt::Decimal& v : t.type) row.figure(v, blankZero);
    run_->exportLine(row.figure(t.billings, blankZero));
  }

  // The actual line; then, with budget info, the budget line (the six
  // budgets, `contract` in the billings column) and the remaining line
  // (budget less actual; contract less billings). A code's block has no
  // contract: 0 stands in its billings column.
  void block(const std::string& label, const CombinedSums& s, bool income, std::optional<rt::Decimal> contract) {
    TotalsLine actual;
    actual.label = label;
    actual.type = s.type;
    actual.billings = s.billings;
    actual.hours = s.hours;
    actual.total = income ? rt::Decimal() : s.costs;
    if (income) actual.prompt = "Billings:";
    totalsLine(actual);
    if (f_.SelectedEquipment == 0) return;
    TotalsLine budget;
    budget.rules = false;
    budget.prompt = income ? "Contract:" : "Budget:";
    budget.type = s.budget;
    budget.billings = contract ? *contract : rt::Decimal();
    budget.total = income ? rt::Decimal() : sum(s.budget);
    totalsLine(budget);
    TotalsLine remaining;
    remaining.rules = false;
    remaining.prompt = "Remaining:";
    for (std::size_t i = 0; i < 6; ++i) remaining.type[i] = s.budget[i] - s.type[i];
    remaining.billings = contract ? *contract - s.billings : rt::Decimal();
    remaining.total = income ? rt::Decimal() : sum(remaining.type);
    totalsLine(remaining);
  }

  static void addBudgets(CombinedSums& to, const CombinedSums& from) {
    for (std::size_t i = 0; i < 6; ++i) to.budget[i] += from.budget[i];
  }

  // `inBudget` false: a change order the job's budget does not hold (pending
  // or rejected): its code prints what it would revise, the totals above it
  // leave it out.
  void codeBlock(const CombinedCode& c, const CombinedJob& j, CombinedSums* changeOrder, CombinedSums& kind,
                 CombinedSums& job, bool inBudget = true) {
    if (f_.SelectedEquipment != 0) {
      if (changeOrder) addBudgets(*changeOrder, c.sums);
      if (inBudget) {
        addBudgets(kind, c.sums);
        addBudgets(job, c.sums);
      }
    }
    headingLine(c.heading);
    // Lines and codes are in one order (job, change order, code, group):
    // a code's lines are the next ones of its key.
    const auto same = [&](const CombinedLine& l) {
      return rt::compareTextNoCase(l.job, c.job) == 0 && rt::compareTextNoCase(l.changeOrder, c.changeOrder) == 0 &&
             rt::compareTextNoCase(l.costCode, c.costCode) == 0 && rt::compareTextNoCase(l.group, c.group) == 0;
    };
    for (; nextLine_ < lines_->size() && same((*lines_)[nextLine_]); ++nextLine_) {
      const CombinedLine* it = &(*lines_)[nextLine_];
      line_ = it;
      band("?DETAILBAND");
      static const rt::Picture date("@d01b"), figure("@n-15.2b");
      ExportRow& row = run_->exportRow();
      if (row.kept()) {
        row.text(rt::clipView(it->journal))
            .figure(static_cast<long long>(it->date), date)
            .texts({rt::clipView(it->document), {}, rt::clipView(it->description), {}});
        for (const rt::Decimal& v : it->type) row.figure(v, figure);
        run_->exportLine(row.figure(it->billings, figure));
      }
    }
    if (c.costCode == kIncomeCode) {
      block("Job Income Totals:", c.sums, true, j.currentContract);
    } else {
      block("Code " + c.costCode + (c.group.empty() ? "" : " " + c.group) + " Totals:", c.sums, false, std::nullopt);
    }
    blank();
  }

  void printJob(CombinedJobEntries& e) {
    report::Report& r = run_->report();
    if (printedJobs_++ > 0) r.print("?PAGEBREAK");
    const CombinedJob& j = e.job;
    jobName_ = j.name;
    lines_ = &e.lines;
    nextLine_ = 0;
    CombinedJob job = j;
    job.sums.budget = {};
    for (CombinedKind& kind : e.kinds) {
      kind.sums.budget = {};
      if (!kind.changeOrders) {
        headingLine("Base Budget for Job " + j.job);
        for (const CombinedCode& c : e.codes)
          if (c.changeOrder.empty()) codeBlock(c, j, nullptr, kind.sums, job.sums);
        block("Base Budget Totals:", kind.sums, false, j.currentContract);
        blank();
        continue;
      }
      headingLine("Change Orders");
      rt::Decimal approvedAll;
      for (CombinedChangeOrder& co : e.changeOrders) {
        co.sums.budget = {};
        const ChangeOrderHeader* h = header(j.job, co.changeOrder);
        headingLine("Change Order " + co.changeOrder + " " + (h ? h->description : std::string()));
        // The job's budget is its original budget and the revisions of the
        // change orders its lines hold, approved and internal ones alone.
        const bool inBudget = h && BudgetHoldsChangeOrder(h->status);
        for (const CombinedCode& c : e.codes)
          if (rt::compareTextNoCase(c.changeOrder, co.changeOrder) == 0)
            codeBlock(c, j, &co.sums, kind.sums, job.sums, inBudget);
        // A change order's budget is what its lines revised; its contract
        // what was approved for it. The change orders' contract is what the
        // job's contract holds: the approved orders' amounts.
        const rt::Decimal approved = h ? h->approved : rt::Decimal();
        if (h && rt::clipView(h->status) == "Approved") approvedAll += approved;
        block("C/O " + co.changeOrder + " Totals:", co.sums, false, approved);
        blank();
      }
      block("Totals for all Change Orders:", kind.sums, false, approvedAll);
      blank();
    }
    block("Job " + j.job + " Totals:", job.sums, false, j.currentContract);
    blank();
  }

  const ChangeOrderHeader* header(const std::string& job, const std::string& co) {
    for (const ChangeOrderHeader& h : changeOrders().of(job))
      if (CombinedGathering::key(h.changeOrderId) == CombinedGathering::key(co)) return &h;
    return nullptr;
  }

  ReportRun* run_ = nullptr;
  JCLIMITS_Record f_{};
  std::uint32_t forced_ = 0;
  std::unique_ptr<CombinedGathering> g_;
  rt::MapBinder locals_;
  db::RecordBinder binder_{&locals_};
  std::unique_ptr<rt::Expression> filter_;
  bool reading_ = false;
  db::TableScope ledgerTables_;  // the ledger and its jobs while the rows are read
  std::string jobTo_;
  // The walk of the ledger's job ids, until the jobs are ordered.
  std::unique_ptr<db::KeyCursor> jobs_;
  std::string lastFolded_;
  std::vector<JobToRead> order_;
  std::size_t nextJob_ = 0;
  std::vector<Load> loads_;
  // The job last read with its ledger rows (its key) and its budget lines.
  std::pair<std::string, std::vector<CombinedGathering::BudgetLine>> budgetsAhead_;
  std::unique_ptr<ChangeOrdersByJob> changeOrders_;
  // The jobs the run's manager limit admits (the user's and the format's).
  const ManagerLimit* managers_ = nullptr;
  std::int64_t rowsRead_ = 0, rowsTotal_ = 0;
  bool userDefined_ = false;
  // The format's listed jobs, and the jobs read and ready to print.
  std::vector<std::string> listed_;
  std::deque<CombinedJobEntries> ready_;
  // The printing job's lines and the next of them.
  const std::vector<CombinedLine>* lines_ = nullptr;
  std::size_t nextLine_ = 0;
  int printedJobs_ = 0;
  std::array<std::string, 6> captions_;
  std::string jobName_, heading_;
  const CombinedLine* line_ = nullptr;
  TotalsLine totals_;
  int hoursPrompt_ = -1, costPrompt_ = -1, rule_ = -1, rule2_ = -1, totalLabel_ = -1;
  double totalLabelSize_ = 0;
};

}  // namespace

ReportRunSettings CombinedRunSettings() {
  ReportRunSettings s;
  s.procedureName = "PrintJCDetailCombined";
  s.resourceFile = "reports/detail/tlyjcdet";
  s.reportLabel = "P220$REPORT";
  s.progressLabel = "P220$PROGRESSWINDOW";
  s.pdfFileName = kDetailPdfName;
  s.formatOrder = FormatOrder::Stored;
  s.restoreStartFolder = false;
  s.landscapeFactor = 1.2;
  s.footerControls = {"?REPORTRUNDATE", "?REPORTRUNTIME"};
  s.footerLimitLines = false;
  s.barsRestartOnNewPage = false;
  s.clearLimitLinesAtEnd = true;
  s.parameterLines = 12;
  s.countedRows = CountRowsOf(GLTRANS_Decl);
  return s;
}

}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAILCOMBINED() {
  using namespace tlyjc::detail;
  tlyjc::detail::CombinedBody body;
  tlyjc::ReportRun(CombinedRunSettings()).execute(body);
}
