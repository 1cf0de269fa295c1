// PRINTJCDETAILBUILDVIEWS: the sorting pass through a view. The format's
// limits become one filter over the ledger with each line's budget line and
// job joined (BuildDetailViewFilter), so the view hands over only the lines
// that pass; the tests a filter cannot make (user-defined criteria and the
// managers) are made per job at the end, removing a rejected job's entries.
// The queues are those of the job-by-job pass, and so are the listings; in
// job order the pass sets each job's entries aside as that pass does.
#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/PODETAIL.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/ViewManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobTests.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/SavedFormat.h"
#include "reports/common/ReportRun.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailLine.h"
#include "reports/detail/DetailPass.h"
#include "reports/detail/DetailQueues.h"
#include "reports/detail/DetailViewFilter.h"
#include "reports/detail/DetailViewPass.h"
#include "reports/detail/GroupMatch.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::detail {
namespace {

std::string upper(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }

}  // namespace

DetailViewPass::DetailViewPass(DetailQueues& q) : q_(q) {}
DetailViewPass::~DetailViewPass() = default;

bool DetailViewPass::start(std::uint32_t formatId, rt::Date today) {
  q_.clearResults();
  if (!ReadStoredFormat(formatId, f_)) return false;
  hasLists_ = FormatHasListRows(f_.LimitID);
  CompleteDetailBounds(f_, today);
  // A manager's jobs that could not be read admit none, and the listing
  // stops on the failure the limit noted.
  managers_ = ManagerLimit(f_, forcedManager);
  budget_.clearResults();
  budgetLeft_.clear();
  aside_ = setAside && byJob() && q_.startSettingAside() && budget_.startSettingAside();
  current_.clear();
  builder_.setOptions(f_);
  in_ = DetailViewFilterInputs(f_);
  q_.groups = GroupPieces(f_.Groups.clip());
  q_.employees = in_.employees;
  q_.vendors = in_.vendors;
  // Every selected budget line gets its code entry first (set aside by job
  // until the view meets the job, when the pass sets entries aside).
  DetailQueues& codesInto = aside_ ? budget_ : q_;
  std::string budgetJob;
  const auto budgetAside = [this, &budgetJob] {
    if (budgetJob.empty()) return;
    budgetLeft_[budgetJob] = budget_.codes.size();
    budget_.job(budgetJob, "");
    budget_.setAsideJob(budgetJob);
  };
  std::vector<std::string> codes;
  if (f_.SelectedCostCodes == 2)
    for (const std::string& c : in_.costCodes) codes.push_back(upper(c));
  std::vector<std::string> jobs;
  for (const std::string& j : in_.jobs) jobs.push_back(upper(j));
  const std::string jobTo = upper(f_.JobTo.view());
  db::KeyCursor cursor(JCC_KEYJOBID,
                       {"JobID", "EntryMask", "CostCode", "CostType", "Description", "UnitName", "CostToDate"},
                       rt::Value(f_.JobFrom.clip()));
  while (cursor.next()) {
    const db::ColumnRow r = cursor.row();
    const std::string job(r.text(0)), code(r.text(2));
    if (f_.SelectedJobs == 1 && upper(job) > jobTo) break;
    if (f_.SelectedJobs == 2 && std::find(jobs.begin(), jobs.end(), upper(job)) == jobs.end()) continue;
    if (f_.SelectedCostCodes == 2 ? std::find(codes.begin(), codes.end(), upper(code)) == codes.end()
                                  : upper(code) < upper(f_.CostCodeFrom.view()) || upper(code) > upper(f_.CostCodeTo.view()))
      continue;
    const std::string_view type = r.text(3);
    const char t = type.empty() ? ' ' : type[0];
    const std::uint8_t on = t == 'L' ? f_.TypeL : t == 'M' ? f_.TypeM : t == 'S' ? f_.TypeS : t == 'E' ? f_.TypeE
                            : t == 'G' ? f_.TypeG : t == 'B' ? f_.TypeB : 1;
    if (!on) continue;
    if (aside_ && KeyText(job) != budgetJob) {
      budgetAside();
      budgetJob = KeyText(job);
    }
    CodeTotal& c = codesInto.code(job, r.text(1));
    c.description = rt::SUB(std::string(r.text(4)), 1, 60);
    c.noDetail = 1;
    c.unit = rt::clipView(r.text(5)).empty() ? std::string("Units") : std::string(r.text(5));
    c.costToDate = r.decimal(6);
  }
  if (cursor.failed()) ReadFailed("JCCost");
  budgetAside();
  return true;
}

bool DetailViewPass::byJob() const { return f_.SelectedJobs || (!f_.SelectedFP && !f_.SelectedDates); }

void DetailViewPass::enterJob(std::string_view jobId) {
  if (!aside_) return;
  std::string key = KeyText(jobId);
  if (key == current_) return;
  leaveJob();
  current_ = std::move(key);
  if (q_.takeBack(jobId)) return;
  const auto left = budgetLeft_.find(current_);
  if (left == budgetLeft_.end()) return;
  budgetLeft_.erase(left);
  // The codes from their scratch file, or held where it could not be written.
  DetailQueues back;
  const DetailQueues& from = budget_.bringBack(jobId, back) ? back : budget_;
  for (const CodeTotal& c : from.codes)
    if (KeyText(c.jobId.view()) == current_) q_.code(c.jobId.view(), c.codeTypeGroup.view()) = c;
}

void DetailViewPass::leaveJob() {
  if (!aside_ || current_.empty()) return;
  q_.setAsideJob(current_);
  current_.clear();
}

bool DetailViewPass::openView(bool incomePass) {
  incomePass_ = incomePass;
  const CustomFilter filter = BuildDetailViewFilter(f_, incomePass, in_);
  viewTables_.open({GLTRANS, JCCOST, JCHEADER});
  view_ = std::make_unique<QV::VIEWMANAGER>();
  view_->Init(GLTRANS);
  // Each row's budget line (by its subsidiary code; none found, a blank
  // one) is read with the rest of a slice's (readRows): the filter names
  // the ledger and the job alone. The line's own job: an income line has no
  // budget line to reach it by.
  view_->AddJoin(JCHEADER, JCH_KEYJOBID, {"GLT:JobID"});
  view_->SetOrder(byJob() ? GLT_KEYJOBID : f_.SelectedFP ? GLT_KEYFISCALPERIOD : GLT_KEYTRANSDATE);
  filter.bind(view_->Locals());
  const bool exclude = f_.ChangeOrderDetail == 1;
  view_->Locals().add("LOC:GroupPasses", [this, exclude] {
    return rt::Value(static_cast<std::int64_t>(GroupPasses(q_.groups, exclude, GLT.GroupCode.view())));
  });
  view_->SetFilter(filter.text);
  // The bar follows the rows read against the ledger's size.
  progress_.total = static_cast<std::int64_t>(db::RECORDS(GLTRANS));
  if (view_->Open() != db::Level::Benign) {
    closeView();
    return false;
  }
  return true;
}

bool DetailViewPass::readRows(int rows) {
  if (!view_) return false;
  // The rows are read first, then their budget lines and what they name
  // (invoices, payroll transactions) for all of them together, then each is
  // filed from its own buffers.
  struct Row {
    GLTRANS_Record ledger;
    JCHEADER_Record job;
    std::size_t line = 0;  // its budget line's place in `ids`
  };
  std::vector<Row> read;
  std::vector<LedgerLine> lines;
  std::vector<rt::Value> ids;
  std::unordered_map<std::string, std::size_t> idAt;  // by upper-cased record id
  bool more = true;
  for (int n = 0; n < rows; ++n) {
    // A row the view could not read (its own or its job's) ends it too; the
    // table layer noted that read, which the listing's frame takes over
    // from the pass and tells.
    if (view_->Next() != db::Level::Benign) {
      more = false;
      break;
    }
    // The subsidiary code as the budget line's record id holds it.
    db::CLEAR(JCCOST);
    JCC.RecordID = GLT.SubsidiaryCode.clip();
    const std::string id = JCC.RecordID.clip();
    const auto [at, made] = idAt.try_emplace(upper(id), ids.size());
    if (made) ids.emplace_back(id);
    read.push_back({GLT, JCH, at->second});
    lines.push_back(LedgerLineOfBuffer());
  }
  db::CLEAR(JCCOST);
  const JCCOST_Record blank = JCC;
  std::vector<JCCOST_Record> budget(ids.size(), blank);
  std::vector<bool> found(ids.size());
  db::KeyReads named;
  if (!ids.empty())
    named.add(JCC_KEYRECORDID, db::fieldNames(JCCOST_Decl), {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
      if (found[at]) return;
      found[at] = true;
      r.load(&budget[at]);
    });
  builder_.names.readAhead(lines, named);
  if (!RunReads(named)) {
    closeView();
    return false;
  }
  for (const Row& r : read) {
    GLT = r.ledger;
    JCC = found[r.line] ? budget[r.line] : blank;
    JCH = r.job;
    progress_.recordId = GLT.RecordID;
    progress_.period = GLT.FiscalPeriod.value().toInt();
    progress_.job = JCC.JobID.clip();
    progress_.code = JCC.EntryMask.clip();
    ++progress_.count;
    incomePass_ ? incomeLine() : costLine();
  }
  if (!more) closeView();
  return more;
}

void DetailViewPass::closeView() {
  leaveJob();
  if (!view_) return;
  view_->Close();
  view_.reset();
  viewTables_.close();
}

void DetailViewPass::jobEntry(const LedgerLine& l) {
  bool made = false;
  JobTotal& j = q_.job(l.jobId, JCH.JobName.clip(), &made);
  if (!made) return;
  j.billed = JCH.Billed.value();
  j.contract = JCH.CurrentContract.value();
}

void DetailViewPass::codeEntry(const LedgerLine& l, const std::string& ctg) {
  bool made = false;
  CodeTotal& c = q_.code(l.jobId, ctg, &made);
  if (!made) return;
  c.noDetail = 1;
  c.unit = "Units";
  if (ctg == kIncomeCode) c.description = "Income Cost Category";
  else if (JCC.PrimaryRecordID != 0) c.description = rt::SUB(JCC.Description.clip(), 1, 60);
  else if (const std::string& d = builder_.names.costCodeDescription(l.costCode); !d.empty()) c.description = d;
  else c.description = "Not Found";
}

void DetailViewPass::costLine() {
  LedgerLine l = LedgerLineOfBuffer();
  enterJob(l.jobId);
  const std::string ctg = IncomeOrCode(l.codeTypeGroup) == kIncomeCode && l.costType.empty()
                              ? std::string(kIncomeCode)
                              : std::string(rt::clipView(l.codeTypeGroup));
  if (q_.holdsLine(l.jobId, ctg, l.transDate, l.recordId)) return;
  // The view's entries: the transaction's own description, never the
  // "EMP(" form, and whole quantities.
  for (SortLine& s : builder_.costEntries(l, ctg, false)) q_.addLine(std::move(s));
  jobEntry(l);
  codeEntry(l, ctg);
}

void DetailViewPass::incomeLine() {
  LedgerLine l = LedgerLineOfBuffer();
  enterJob(l.jobId);
  if (upper(l.journalId) == "C/R") {
    if (f_.SuppressJobName != 1) return;
    const rt::Decimal amount = -DebitPositive(l, l.amount);
    const std::string ctg = IncomeOrCode(l.codeTypeGroup);
    q_.receiptJob(l.jobId).amount += amount;
    bool made = false;
    ReceiptCode& c = q_.receiptCode(l.jobId, ctg, &made);
    if (made) c.description = ctg == kIncomeCode ? std::string("Income Cost Category") : JCC.Description.clip();
    c.amount += amount;
    if (!q_.holdsReceipt(l.jobId, ctg, l.transDate, l.recordId))
      q_.addReceipt(builder_.receiptEntry(l, l.jobId, ctg, amount, false));
    return;
  }
  const std::string ctg = IncomeOrCode(l.codeTypeGroup);
  if (q_.holdsLine(l.jobId, ctg, l.transDate, l.recordId)) return;
  SortLine s = builder_.incomeEntry(l);
  s.codeTypeGroup = ctg;
  q_.addLine(std::move(s));
  jobEntry(l);
  codeEntry(l, ctg);
}

std::unique_ptr<UnpostedByJob> DetailViewPass::unpostedSources() const {
  const bool timesheets = f_.SelectManager == 1 || f_.SelectManager == 2;
  const bool invoices = f_.SelectSupervisor == 1 || f_.SelectSupervisor == 2;
  if (!timesheets && !invoices) return nullptr;
  return std::make_unique<UnpostedByJob>(timesheets ? f_.SelectManager : 0, invoices ? f_.SelectSupervisor : 0, 0, 0);
}

void DetailViewPass::unposted(const UnpostedByJob* sources, const std::vector<std::string>& jobs) {
  if (!sources) return;
  const UnpostedByJob& u = *sources;
  for (const std::string& job : jobs) {
    rt::Decimal& cost = unpostedCost_[KeyText(job)];
    for (const UnpostedTime& t : u.timesheets(job)) cost += t.amount;
    for (const UnpostedPayable& p : u.payables(job)) cost += p.amount;
    for (const UnpostedTime& t : u.timesheets(job)) {
      if (!q_.findCode(job, rt::clipView(t.code))) continue;
      for (SortLine& s : builder_.timesheetEntries(job, t)) {
        s.journalString = "P/R Unposted Timesheets";
        s.quantity = t.allHours;
        q_.addLine(std::move(s));
      }
    }
    for (const UnpostedPayable& p : u.payables(job)) {
      const CodeTotal* c = q_.findCode(job, rt::clipView(p.code));
      if (!c) continue;
      SortLine s = builder_.invoiceEntry(job, p, p.quantity, p.quantity.isZero() ? "" : c->unit.clip());
      s.journalString = "A/P Unposted Invoices";
      q_.addLine(std::move(s));
    }
  }
}

std::vector<JobTotal> DetailViewPass::keptJobs(std::vector<JobTotal> jobs) {
  std::vector<JobTotal> kept;
  for (JobTotal& j : jobs) {
    const std::string job = j.jobId.clip();
    {
      db::TableScope tables{JCHEADER};
      db::CLEAR(JCHEADER);
      JCH.JobID = job;
      db::GET(JCHEADER, JCH_KEYJOBID);
      if (rt::ERRORCODE()) db::CLEAR(JCHEADER);
    }
    ReadJobCustomer();
    bool rejected = hasLists_ && (!tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID) ||
                                  !tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f_.LimitID));
    if (!rejected && !managers_.admits(job)) rejected = true;
    if (!rejected) {
      const auto u = unpostedCost_.find(KeyText(job));
      SetCurrentJobFigures(j, JCH.CurrentContract.value(), JCH.TotalBudget.value(), JCH.Billed.value(),
                           JCH.TotalCostToDate.value(), u == unpostedCost_.end() ? rt::Decimal() : u->second);
    }
    if (rejected) {
      const std::string key = KeyText(job);
      q_.codes.erase(std::remove_if(q_.codes.begin(), q_.codes.end(),
                                    [&](const CodeTotal& c) { return KeyText(c.jobId.view()) == key; }),
                     q_.codes.end());
      q_.lines.erase(std::remove_if(q_.lines.begin(), q_.lines.end(),
                                    [&](const SortLine& l) { return KeyText(l.jobId.view()) == key; }),
                     q_.lines.end());
      continue;
    }
    kept.push_back(j);
  }
  return kept;
}

void DetailViewPass::totalJobs(std::vector<JobTotal>& kept) {
  // The totals, from the entries: each code's lines once.
  std::unordered_map<std::string, std::size_t> jobAt;
  for (std::size_t i = 0; i < kept.size(); ++i) jobAt[KeyText(kept[i].jobId.view())] = i;
  std::unordered_map<std::string, CodeTotal*> codeAt;
  for (CodeTotal& c : q_.codes) {
    codeAt[KeyText(c.jobId.view()) + '\x1f' + KeyText(c.codeTypeGroup.view())] = &c;
    if (const auto it = jobAt.find(KeyText(c.jobId.view())); it != jobAt.end()) kept[it->second].cost += c.costToDate.value();
  }
  for (const SortLine& l : q_.lines) {
    const auto jt = jobAt.find(KeyText(l.jobId.view()));
    if (jt == jobAt.end()) continue;
    JobTotal& j = kept[jt->second];
    j.amount += l.amount.value();
    j.quantity += l.quantity.value();
    const std::string journal = l.journalString.clip();
    if (journal.rfind("P/R", 0) == 0) {
      j.laborAmount += l.amount.value();
      j.laborQuantity += l.quantity.value();
    }
    if (const auto ct = codeAt.find(KeyText(l.jobId.view()) + '\x1f' + KeyText(l.codeTypeGroup.view()));
        ct != codeAt.end()) {
      CodeTotal& c = *ct->second;
      c.amount += l.amount.value();
      c.quantity += l.quantity.value();
      c.noDetail = 0;
      if (journal.rfind("E/C", 0) == 0) ++c.eqTotal;
    }
  }
  for (JobTotal& j : kept) {
    if (f_.SelectedDates) {
      db::TableScope tables{JCCOH};
      db::CLEAR(JCCOH);
      JCCOH.JobID = j.jobId;
      db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
      for (;;) {
        db::NEXT(JCCOH);
        if (ReadFailed("JCCOH") || rt::ERRORCODE() || KeyText(JCCOH.JobID.view()) != KeyText(j.jobId.view())) break;
        if (ContractAsOfLeavesOut(JCCOH.Status.view(), JCCOH.OriginationDate, f_.DateTo))
          j.contract -= JCCOH.ApprovedAmt.value();
      }
    }
    j.grossProfit = j.billed.value() - j.cost.value();
    j.grossProfitPercent = j.billed.isZero() ? 0 : j.grossProfit.toDouble() / j.billed.toDouble() * 100;
  }
}

void DetailViewPass::finish() {
  closeView();
  if (f_.TypeIncome == 1 || f_.SuppressJobName == 1) {
    if (openView(true))
      while (readRows(1000)) {
      }
  }
  closeView();
  const std::unique_ptr<UnpostedByJob> sources = unpostedSources();
  std::vector<std::string> ids;
  for (const JobTotal& j : q_.jobs) ids.push_back(j.jobId.clip());
  std::vector<JobTotal> kept;
  if (!aside_) {
    unposted(sources.get(), ids);
    openOrders(ids);
    kept = keptJobs(q_.jobs);
    totalJobs(kept);
  } else {
    // Job by job, each job's entries brought back, completed and set aside
    // again.
    for (const std::string& id : ids) {
      q_.takeBack(id);
      const std::vector<std::string> one{id};
      unposted(sources.get(), one);
      openOrders(one);
      std::vector<JobTotal> job = keptJobs({*q_.findJob(id)});
      totalJobs(job);
      if (!job.empty()) {
        kept.push_back(job.front());
        if (f_.SuppressJobName == 1) receipts_.gather(q_, builder_, id);
      }
      q_.setAsideJob(id);
    }
    // The budget lines of jobs the view never met: no listing prints them.
    for (const auto& [job, codes] : budgetLeft_) q_.countCodesLeftOut(codes);
    budgetLeft_.clear();
    budget_.clearResults();
  }
  q_.jobs = std::move(kept);
  q_.reindex();
  // The receipts of every job kept.
  if (!aside_ && f_.SuppressJobName == 1)
    for (const JobTotal& j : std::vector<JobTotal>(q_.jobs)) receipts_.gather(q_, builder_, j.jobId.clip());
}

void DetailViewPass::openOrders(const std::vector<std::string>& jobs) {
  if (f_.ActivityStatus != "1") return;
  db::TableScope tables{PODETAIL};
  for (const std::string& job : jobs) {
    std::vector<PODETAIL_Record> lines;
    db::CLEAR(PODETAIL);
    POD.JobID = job;
    db::SET(POD_KEYJOBID, POD_KEYJOBID);
    for (;;) {
      db::NEXT(PODETAIL);
      if (ReadFailed("PODetail") || rt::ERRORCODE() || KeyText(POD.JobID.view()) != KeyText(job)) break;
      lines.push_back(POD);
    }
    for (const PODETAIL_Record& d : lines) {
      if (d.Status > 1) continue;
      const CodeTotal* c = q_.findCode(job, d.CostCode.clip());
      if (!c) continue;
      const rt::Decimal openQty = d.QtyOrdered.value() - d.QtyInvoiced.value();
      const rt::Decimal openAmount = rt::Dec<15, 2>(openQty * rt::Decimal::fromDouble(d.UnitPrice, 6)).value();
      q_.addLine(builder_.orderEntry(job, d, builder_.names.order(d.POID), openAmount, openQty, c->unit.clip()));
    }
  }
}

}  // namespace tlyjc::detail

extern "C" void PRINTJCDETAILBUILDVIEWS() {
  using namespace tlyjc::detail;
  // Held from the start: a run on another thread sets the same values.
  DetailRunHold hold;
  // What the pass's reads meet is the listing's: it stops with it.
  tlyjc::ReadWatchForReport reads;
  PDFFILENAME = PDFPATH.clip() + kDetailPdfName;
  EMAILME = 0;
  tlyjc::PdfRequested = 0;
  DetailQueues& q = TheDetailQueues();
  DetailViewPass pass(q);
  pass.setAside = true;
  // The restriction without its message window.
  pass.forcedManager = tlyjc::ForcedManagerOfUser();
  TheDetailRunState().forcedManager = pass.forcedManager;
  const std::uint32_t formatId = static_cast<std::uint32_t>(rt::Value(REPORTFILTER.clip()).toInt());
  if (!RunViewPass(pass, formatId)) {
    GLOBALRESPONSE = RequestCancelled;
    return;
  }
  TheDetailRunState().format = pass.format();
  tlyjc::CallProcedure(HandsToEmployeeListing(pass.format()) ? "PRINTJCEMPLOYEE" : "PRINTJCDETAIL");
}
