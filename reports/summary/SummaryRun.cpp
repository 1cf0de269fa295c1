#include "reports/summary/SummaryRun.h"

#include <set>

#include "data/Globals.h"
#include "data/tables/ARBATCH.h"
#include "data/tables/ARBATCHR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINVB.h"
#include "data/tables/ARRCPTB.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERDEF.h"
#include "db/File.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::summary {
namespace {

std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }
bool setButNotAll(const std::string& s) { return !rt::CLIP(s).empty() && up(s) != "ALL"; }
std::string date(std::int64_t d) { return rt::FORMAT(rt::Decimal(d), "@d01"); }
std::string plain(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15"))); }

template <typename Record, typename File, typename Fill>
std::string lookUp(Record& buffer, File& file, const db::Key& key, Fill fill,
                   const std::function<std::string()>& read) {
  const Record kept = buffer;
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::GET(file, key);
  const std::string out = rt::ERRORCODE() == 0 ? read() : std::string();
  db::CLOSE(file);
  buffer = kept;
  return out;
}

std::string periodLabel(const rt::Decimal& period) {
  return lookUp(GLF, GLFISCAL, GLF_KEYFISCALPERIODDOWN,
                [&] { GLF.FiscalPeriod = static_cast<std::uint16_t>(period.toInt()); },
                [] { return GLF.PeriodLabel.clip(); });
}

std::string customerName(std::uint32_t id) {
  return lookUp(ARC, ARCUST, ARC_KEYCUSTOMERID, [&] { ARC.CustomerID = id; },
                [] { return rt::SUB(ARC.CustomerName.str(), 1, 50); });
}

std::string employeeName(std::uint32_t id) {
  return lookUp(PRE, PREMP, PRE_KEYEMPLOYEEID, [&] { PRE.EmployeeID = id; }, [] { return PRE.FullName.str(); });
}

std::string userDefinedLabel(const char* file, std::uint32_t n) {
  return lookUp(USD, USERDEF, USD_KEYFILE, [&] { USD.File = file; },
                [&] { return rt::CLIP(USERDEF_Meta().get(&USD, "U" + std::to_string(n)).toText()); });
}

rt::Date jobDate(int kind) {
  switch (kind) {
    case 1: return JCH.CreationDate;
    case 2: return JCH.BeginConstDate;
    case 3: return JCH.EstimatedCompletionDate;
    case 4: return JCH.SubstantialCompletionDate;
    case 5: return JCH.CompletionDate;
    case 6: return JCH.ArchitectContractDate;
    case 7: return JCH.LastAppDate;
    case 8: return JCH.LoanDate;
    case 9: return JCH.LoanDueDate;
    case 10: return JCH.LastBillingDate;
    case 11: return JCH.DateClosed;
    default: return 0;
  }
}

}  // namespace

ReportRunSettings SummaryReportSettings(const char* procedure, const char* report, const char* progress,
                                        SummaryReportOptions options) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/summary/tlyjcsum";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.pdfRequest = &ReportPdfRequested;
  s.viewPdf = &ReportViewPdf;
  s.exports = options.kind == SummaryKind::Exports;
  s.textExportFile = "~TLYJC.TXT";
  s.applyLandscape = options.landscape;
  s.applyColours = options.colours;
  s.bars = BarRhythm::Threes;
  s.countedRows = [] {
    db::OPEN(JCCOST);
    const std::int64_t n = db::RECORDS(JCCOST);
    db::CLOSE(JCCOST);
    return n;
  };
  return s;
}

namespace limits {

std::string Breadcrumb() { return "Job Costing > Reports > Summary Reports"; }
std::string Title(const JCLIMITS_Record& f) { return "Report Title: " + f.ReportTitle.clip(); }

std::string Jobs(const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& lists) {
  if (f.SelectedJobs == 1) return "Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip();
  if (f.SelectedJobs != 2) return {};
  std::string s = "Jobs:";
  for (const LIMLIST_Record& r : lists)
    if (up(r.LimitType.clip()) == "JOBID") s = rt::CLIP(s) + " " + r.StringValue.str();
  return s;
}

std::string Category(const JCLIMITS_Record& f) {
  static const std::pair<const char*, const char*> categories[] = {
      {"C", "Commercial Jobs Only"},   {"R", "Residential Jobs Only"}, {"I", "Institutional Jobs Only"},
      {"N", "Industrial Jobs Only"},   {"G", "Governmental Jobs Only"},
      {"M", "Mine Safety and Health Administration (MSHA) Jobs Only"}};
  for (const auto& [letter, text] : categories)
    if (f.CompleteInProcess.clip() == letter) return text;
  return {};
}

std::string Dates(const JCLIMITS_Record& f) {
  return f.SelectedDates == 1 ? "Dates: " + date(f.DateFrom) + " TO " + date(f.DateTo) : std::string();
}

std::string FiscalPeriods(const JCLIMITS_Record& f) {
  if (f.SelectedFP != 1) return {};
  const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
  if (from == to) return "Fiscal Period (" + plain(from) + ")" + periodLabel(from);
  if (from == rt::Decimal()) return "As of Fiscal Period (" + plain(to) + ")" + periodLabel(to);
  return "Fiscal Periods from (" + plain(from) + ")" + periodLabel(from) + " to (" + plain(to) + ")" +
         periodLabel(to);
}

std::string JobDates(const JCLIMITS_Record& f) {
  static const char* const texts[] = {"Jobs with Job Entry Dates from",
                                      "Jobs with Construction Start Dates from",
                                      "Jobs with Estimated Completion Dates from",
                                      "Jobs with Substantial Completion Dates from",
                                      "Jobs with Actual Completion Dates from",
                                      "Jobs with Contract Dates from",
                                      "Jobs with Last Application Dates from",
                                      "Jobs with Loan Dates from",
                                      "Jobs with Loan Due Dates from",
                                      "Jobs with Last Billing Dates from",
                                      "Jobs with Closing Dates from"};
  if (f.SelectedJournals < 1 || f.SelectedJournals > 11) return {};
  return std::string(texts[f.SelectedJournals - 1]) + " " + date(f.JournalFrom.value().toInt()) + " to " +
         date(f.JournalTo.value().toInt());
}

std::string Department(const JCLIMITS_Record& f) {
  return setButNotAll(f.Department.clip()) ? "Department " + f.Department.clip() : std::string();
}

std::vector<std::string> Personnel(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  if (forcedManager != 0) return {"Jobs managed by " + rt::CLIP(employeeName(forcedManager)) + " only"};
  std::vector<std::string> out;
  if (f.ProjectManagerID != 0) out.push_back(GLO.PROJECTMANAGERTITLE.clip() + ": " + employeeName(f.ProjectManagerID));
  if (f.SuperintendentID != 0) out.push_back(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  return out;
}

std::vector<std::string> SalesmanForemanEstimator(const JCLIMITS_Record& f) {
  std::vector<std::string> out;
  if (setButNotAll(f.Salesman.clip())) out.push_back("Salesman: " + f.Salesman.clip());
  if (setButNotAll(f.Foreman.clip())) out.push_back("Foreman: " + f.Foreman.clip());
  if (setButNotAll(f.Estimator.clip())) out.push_back("Estimator: " + f.Estimator.clip());
  return out;
}

std::string Timesheets(const JCLIMITS_Record& f) {
  if (f.UDJournal1 == 1) return "Costs Include Unposted Timesheets";
  if (f.UDJournal1 == 2) return "Costs Include Unposted Timesheets from non-repeating batches";
  return {};
}

std::string Payables(const JCLIMITS_Record& f) {
  if (f.UDJournal2 == 1) return "Costs Include Unposted A/P Invoices";
  if (f.UDJournal2 == 2) return "Costs Include Unposted A/P Invoices from non-repeating batches";
  return {};
}

std::string Committed(const JCLIMITS_Record& f, const char* wording) {
  return f.ECJournal ? std::string(wording) : std::string();
}

std::string Income(const JCLIMITS_Record& f) {
  if (f.TypeIncome == 1) return "Income Includes Unposted A/R Billings";
  if (f.TypeIncome == 2) return "Income Includes Unposted A/R Billings from non-repeating batches";
  return {};
}

std::string Customers(const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& lists) {
  if (f.SelectedCustomers == 1) {
    if (f.CustomerFrom == f.CustomerTo)
      return "Customer: (" + std::to_string(f.CustomerFrom) + ") " + customerName(f.CustomerFrom);
    return rt::CLIP("Customers: (" + std::to_string(f.CustomerFrom) + ") " + customerName(f.CustomerFrom)) +
           " to (" + std::to_string(f.CustomerTo) + ") " + customerName(f.CustomerTo);
  }
  if (f.SelectedCustomers != 2) return {};
  std::vector<std::uint32_t> ids;
  for (const LIMLIST_Record& r : lists)
    if (up(r.LimitType.clip()) == "CUSTOMERID") ids.push_back(r.NumericValue);
  if (ids.size() == 1) return "Customer: (" + std::to_string(ids[0]) + ") " + customerName(ids[0]);
  std::string s = "Customers:";
  for (const std::uint32_t id : ids) s += " " + std::to_string(id);
  return s;
}

std::string BillingType(const JCLIMITS_Record& f) {
  static const char* const texts[] = {"Auto Job Billing Jobs Only", "Draw Request Jobs Only",
                                      "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  return f.BillingType >= 1 && f.BillingType <= 4 ? texts[f.BillingType - 1] : std::string();
}

std::vector<std::string> UserDefined(const std::vector<LIMLIST_Record>& lists) {
  std::vector<std::string> out;
  for (const LIMLIST_Record& r : lists) {
    const std::string t = up(r.LimitType.clip());
    if (t != "JCHEADERUD" && t != "ARCUSTUD") continue;
    const bool job = t == "JCHEADERUD";
    std::string s = job ? "Job User Defined:" : "Customer User Defined:";
    if (r.NumericValue >= 1 && r.NumericValue <= 15)
      s += " " + userDefinedLabel(job ? "JCHeader" : "ARCust", r.NumericValue) + " = " + r.StringValue.clip();
    out.push_back(s);
  }
  return out;
}

std::string ColourCoding(const JCLIMITS_Record& f) {
  return f.ColorCoding == 1 ? "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red" : std::string();
}

}  // namespace limits

LimitLines& LimitLines::add(std::string line) {
  line = rt::CLIP(line);
  if (!line.empty()) lines_.push_back(line.size() > 100 ? line.substr(0, 100) : line);
  return *this;
}

LimitLines& LimitLines::add(const std::vector<std::string>& lines) {
  for (const auto& l : lines) add(l);
  return *this;
}

std::vector<std::string> StandardLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  using namespace limits;
  const std::vector<LIMLIST_Record> lists = FormatListRows(f.LimitID);
  LimitLines l;
  l.add(Breadcrumb()).add(Title(f)).add(Jobs(f, lists)).add(Category(f)).add(Dates(f)).add(FiscalPeriods(f));
  l.add(JobDates(f)).add(Department(f)).add(Personnel(f, forcedManager)).add(SalesmanForemanEstimator(f));
  l.add(Timesheets(f)).add(Payables(f)).add(Committed(f)).add(Customers(f, lists)).add(BillingType(f));
  l.add(UserDefined(lists)).add(ColourCoding(f));
  return l.lines();
}

void CompleteOpenBounds(JCLIMITS_Record& f) {
  if (f.SelectedJobs != 1) {
    f.JobFrom = "";
    f.JobTo = std::string(10, 'Z');
  } else if (f.JobTo.clip().empty()) {
    f.JobTo = std::string(10, 'Z');
  }
  if (f.SelectedCustomers == 1 && f.CustomerTo == 0) f.CustomerTo = 99999999;
  if (f.SelectedDates != 0 && f.DateTo == 0) f.DateTo = rt::TODAY() + 1000;
  if (f.SelectedFP == 1 && f.FPTo.value() == rt::Decimal()) f.FPTo = rt::Decimal(99999);
}

SummarySelection::SummarySelection(const JCLIMITS_Record& format, std::uint32_t forcedManager, ExtraTest afterStatus)
    : f_(format), forced_(forcedManager), extra_(std::move(afterStatus)) {
  for (const LIMLIST_Record& r : FormatListRows(f_.LimitID)) {
    const std::string t = up(r.LimitType.clip());
    jobUserDefined_ = jobUserDefined_ || t == "JCHEADERUD";
    customerUserDefined_ = customerUserDefined_ || t == "ARCUSTUD";
  }
  db::OPEN(JCHEADER);
  db::OPEN(ARCUST);
  db::OPEN(LIMLIST);
  db::OPEN(JCMANAGER);
  inAll_ = db::RECORDS(JCHEADER);
}

SummarySelection::~SummarySelection() {
  db::CLOSE(JCMANAGER);
  db::CLOSE(LIMLIST);
  db::CLOSE(ARCUST);
  db::CLOSE(JCHEADER);
}

bool SummarySelection::listed(const char* type, const std::string& text, std::uint32_t number) const {
  const LIMLIST_Record kept = LL;
  db::CLEAR(LIMLIST);
  LL.LimitFile = "JCLimits";
  LL.LimitID = f_.LimitID;
  LL.LimitType = type;
  if (text.empty()) {
    LL.NumericValue = number;
    db::GET(LIMLIST, LL_KEYNUMERIC);
  } else {
    LL.StringValue = text;
    db::GET(LIMLIST, LL_KEYSTRING);
  }
  const bool found = rt::ERRORCODE() == 0;
  LL = kept;
  return found;
}

bool SummarySelection::managedBy(std::uint32_t employee) const {
  db::CLEAR(JCMANAGER);
  JCM.JobID = JCH.JobID;
  JCM.EmployeeID = employee;
  db::GET(JCMANAGER, JCM_KEYJOBEMPLOYEE);
  return rt::ERRORCODE() == 0;
}

bool SummarySelection::passes() {
  if (f_.SelectedJobs == 2 && !listed("JobID", JCH.JobID.clip(), 0)) return false;
  if (f_.SelectedCustomers == 1) {
    auto in = [&](std::uint32_t c) { return c >= f_.CustomerFrom && c <= f_.CustomerTo; };
    if (!in(JCH.CustomerID) && !in(JCH.CustomerID2)) return false;
  } else if (f_.SelectedCustomers == 2) {
    if (!listed("CustomerID", "", JCH.CustomerID) && !listed("CustomerID", "", JCH.CustomerID2)) return false;
  }
  db::CLEAR(ARCUST);
  ARC.CustomerID = JCH.CustomerID;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  if (rt::ERRORCODE()) db::CLEAR(ARCUST);
  if (jobUserDefined_ && !tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID)) return false;
  if (customerUserDefined_ && !tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f_.LimitID)) return false;
  if (f_.BondingFormat.clip() == "1" && !JCH.PrintBonding) return false;
  if (f_.UsePriorMonthBudgets == 1 || f_.Skip == 1 || f_.PrintAmounts == 1) {
    if (JCH.Closed == 1) {
      if (f_.PrintAmounts != 1) return false;
    } else if (JCH.Active ? f_.UsePriorMonthBudgets != 1 : f_.Skip != 1) {
      return false;
    }
  }
  if (extra_ && !extra_(f_)) return false;
  if (setButNotAll(f_.Department.clip()) && up(f_.Department.clip()) != up(JCH.DepartmentID.clip())) return false;
  if (forced_ != 0 && !managedBy(forced_)) return false;
  if (f_.ProjectManagerID != 0 && !managedBy(f_.ProjectManagerID)) return false;
  if (f_.SuperintendentID != 0 && !managedBy(f_.SuperintendentID)) return false;
  if (setButNotAll(f_.Salesman.clip()) && f_.Salesman.clip() != JCH.Salesman.clip()) return false;
  if (setButNotAll(f_.Foreman.clip()) && f_.Foreman.clip() != JCH.Foreman.clip()) return false;
  if (setButNotAll(f_.Estimator.clip()) && f_.Estimator.clip() != JCH.Estimator.clip()) return false;
  if (!f_.CompleteInProcess.clip().empty() && f_.CompleteInProcess.clip() != JCH.Category.clip()) return false;
  if (f_.SelectedJournals >= 1 && f_.SelectedJournals <= 11) {
    const rt::Decimal d(jobDate(f_.SelectedJournals));
    if (d < f_.JournalFrom.value() || d > f_.JournalTo.value()) return false;
  }
  static const char billing[] = {'B', 'A', 'U', 'T'};
  if (f_.BillingType >= 1 && f_.BillingType <= 4 &&
      JCH.BillingType.clip() != std::string(1, billing[f_.BillingType - 1]))
    return false;
  return true;
}

bool SummarySelection::nextJob() {
  while (!ended_) {
    db::CLEAR(JCHEADER);
    JCH.JobID = started_ ? last_ : f_.JobFrom.clip();
    db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
    db::NEXT(JCHEADER);
    if (started_ && rt::ERRORCODE() == 0 && up(JCH.JobID.clip()) == up(last_)) db::NEXT(JCHEADER);
    started_ = true;
    if (rt::ERRORCODE() || up(JCH.JobID.clip()) > up(f_.JobTo.clip())) {
      ended_ = true;
      break;
    }
    ++read_;
    last_ = JCH.JobID.clip();
    if (passes()) return true;
  }
  return false;
}

UnpostedReceivables UnpostedReceivables::read(const JCLIMITS_Record& f) {
  UnpostedReceivables out;
  if (f.TypeIncome != 1 && f.TypeIncome != 2) return out;
  auto inWindow = [&](rt::Date d) { return f.SelectedDates == 0 || (d >= f.DateFrom && d <= f.DateTo); };
  std::set<long long> invoiceBatches;
  db::OPEN(ARBATCH);
  db::SET(ARBATCH);
  for (;;) {
    db::NEXT(ARBATCH);
    if (rt::ERRORCODE()) break;
    if (f.TypeIncome == 2 && ARB.Repeating) continue;
    invoiceBatches.insert(ARB.BatchID);
  }
  db::CLOSE(ARBATCH);
  db::OPEN(ARINVB);
  db::SET(ARIB_KEYBATCHNO);
  for (;;) {
    db::NEXT(ARINVB);
    if (rt::ERRORCODE()) break;
    // The line's batch number is kept as text.
    const std::string text = rt::CLIP(rt::LEFT(ARIB.BatchNo.str()));
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!invoiceBatches.count(std::stoll(text)) || !inWindow(ARIB.InvoiceDate)) continue;
    rt::Decimal& sum = out.billed[up(ARIB.JobID.clip())];
    sum = sum + ARIB.Amount.value();
  }
  db::CLOSE(ARINVB);
  std::set<long long> receiptBatches;
  db::OPEN(ARBATCHR);
  db::SET(ARBATCHR);
  for (;;) {
    db::NEXT(ARBATCHR);
    if (rt::ERRORCODE()) break;
    if (f.TypeIncome == 2 && ARBR.Repeating) continue;
    receiptBatches.insert(ARBR.BatchID);
  }
  db::CLOSE(ARBATCHR);
  db::OPEN(ARRCPTB);
  db::SET(ARRB_KEYBATCHID);
  for (;;) {
    db::NEXT(ARRCPTB);
    if (rt::ERRORCODE()) break;
    if (!receiptBatches.count(ARRB.BatchID) || !inWindow(ARRB.ReceiptDate)) continue;
    rt::Decimal& sum = out.received[up(ARRB.JobID.clip())];
    sum = sum + ARRB.Amount.value();
  }
  db::CLOSE(ARRCPTB);
  return out;
}

rt::Decimal UnpostedReceivables::billedFor(const std::string& job) const {
  const auto it = billed.find(up(job));
  return it == billed.end() ? rt::Decimal() : it->second;
}

rt::Decimal UnpostedReceivables::receivedFor(const std::string& job) const {
  const auto it = received.find(up(job));
  return it == received.end() ? rt::Decimal() : it->second;
}

rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : part * rt::Decimal(100) / whole;
}

std::string ExportAmount(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15.2"))); }

std::string ExportPercent(const rt::Decimal& d) {
  // Held wide: a percentage beyond the picture's width prints whole.
  return rt::CLIP(rt::LEFT(rt::FORMAT(d.rescaled(1), "@n-15.1"))) + "%";
}

}  // namespace tlyjc::summary
