/*
 * Prepares and starts a job cost analysis report. JCANALYSISSERVER empties the shared queues and
 * totals, takes a copy of the format in JCL, and from that copy builds the lines that tell the
 * reader how the report was limited. When the format names an activity date, it also walks jobs,
 * their budget lines and the ledger to mark the codes with activity, and a failed read there
 * cancels the run. The analysis type's letter then picks the procedure, which is called by name.
 * JOBLISTQ and GROUPQ feed the limit text, so they must hold the format's jobs and groups before
 * the lines are built.
 */
#include "reports/analysis/AnalysisServer.h"

#include <algorithm>

#include "calc/CalcQueues.h"
#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERDEF.h"
#include "db/File.h"
#include "db/KeyText.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "reports/common/CustomFilter.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "ui/Dialogs.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc {

// One row per job and code, without regard to case. JCANALYSISSERVER empties it at the start of a
// run, and FillActivityCodeQueue adds to what is there without clearing it first.
rt::SharedQueue<ActivityCodeRow> ActivityCodeQueue;
rt::FString<30> LastJobDescription;
ReportTotal<2> MOD_GrandAmountRetained;
ReportTotal<2> MOD_GrandRetentionOutstanding;
ReportTotal<2> GrandChangeOrder;
std::int32_t ChangeOrderGrandCount = 0;
CustomFilter CustomReportFilter;

// Reads the global JCL, not a format passed in, so the caller must have the right format in that
// buffer first.
void BuildCustomReportFilter() { CustomReportFilter = BuildCustomFilter(JCL); }

namespace {

struct Dispatch {
  const char* letter;
  const char* procedure;
};
// The letters are compared with case: "D" is the committed cost report, while "d" is the purchase
// order quantity review.
const Dispatch kReports[] = {
    {"A", "PRINTCOMPLETE"},          {"B", "PRINTCOSTVSBUDGET"},
    {"C", "PRINTJOBMANAGER"},        {"D", "PRINTCOMMITTEDCOSTS"},
    {"d", "PRINTPURCHASEORDERREVIEWQUANTITIES"},
    {"E", "PRINTBUDGETREVISION"},    {"F", "PRINTJOBPOSITIONREPORT"},
    {"G", "PRINTCOMPARISONJCANAL"},  {"H", "PRINTESTVSACTJCANAL"},
    {"I", "PRINTPAIDVSUNPAIDINVOICES"}, {"J", "PRINTREVENUEANALYSIS"},
    {"K", "PRINTREVISEDEST"},        {"L", "PRINTJOBSTATUS"},
    {"M", "PRINTTRADEANALYSIS"},     {"N", "PRINTJOBCOSTSHEETAP"},
    {"O", "PRINTJOBCOSTSHEET"},      {"P", "PRINTCUSTOMJOBCOSTREPORT"},
    {"Q", "PRINTBUDGET"},            {"R", "PRINTCODESONLY"},
    {"S", "PRINTCOSTBYBILLINGPHASE"}, {"U", "PRINTUSERDEFINEDANALYSIS"},
    {"V", "PRINTSUBCONTRACTCOMMITMENTS"},
};

std::string cut100(std::string s) { return LimitCut100(std::move(s)); }
std::string date(std::int32_t d) { return LimitDate(d); }
std::string plain(const rt::Decimal& d) { return LimitNumber(d); }
std::string periodLabel(const rt::Decimal& period) { return FiscalPeriodLabel(period); }
std::string customerName(std::uint32_t id) { return CustomerNameOf(id); }
std::string employeeName(std::uint32_t id) { return EmployeeNameOf(id); }
std::string userDefinedLabel(const char* file, std::uint32_t n) { return UserDefinedLabel(file, n); }

// A blank field and the word ALL in any case both mean no restriction, so neither gets a limit
// line.
bool setButNotAll(const std::string& s) { return !s.empty() && rt::UPPER(s) != "ALL"; }

}  // namespace

// An unknown or blank letter gives an empty string, which the caller takes as nothing to run.
std::string AnalysisReportFor(std::string_view letter) {
  for (const Dispatch& d : kReports)
    if (letter == d.letter) return d.procedure;
  return {};
}

namespace {

// The limit lines as they are added, each cut to its 100 characters.
struct LimitLines {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(cut100(std::move(s))); }
};

// The pointers lead into `list`, so it must outlive the result and stay unchanged while they are
// used. The rows keep their order.
std::vector<const LIMLIST_Record*> listed(const std::vector<LIMLIST_Record>& list, const char* type) {
  std::vector<const LIMLIST_Record*> out;
  for (const LIMLIST_Record& r : list)
    if (rt::UPPER(r.LimitType.clip()) == rt::UPPER(type)) out.push_back(&r);
  return out;
}

// The periods and dates the format reads.
void addWindowLines(LimitLines& l, const JCLIMITS_Record& f) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  if (f.SelectedFP == 1) {
    const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
    // Equality is tested first, so a range from 0 to 0 prints as a single period. From 0 to 5
    // prints "As of Fiscal Period (5)", and from 3 to 5 prints both ends.
    if (from == to) add("Fiscal Period (" + plain(from) + ")" + periodLabel(from));
    else if (from == rt::Decimal()) add("As of Fiscal Period (" + plain(to) + ")" + periodLabel(to));
    else
      add("Fiscal Periods from (" + plain(from) + ")" + periodLabel(from) + " to (" + plain(to) + ")" +
          periodLabel(to));
  }
  if (f.SelectedDates == 1) add("Dates: " + date(f.DateFrom) + " TO " + date(f.DateTo));
  // Paid dates use the same two date fields as ordinary dates; SelectedDates alone tells them
  // apart.
  if (f.SelectedDates == 2) add("Paid Dates: " + date(f.DateFrom) + " TO " + date(f.DateTo));
}

// The jobs, cost codes and groups the format selects.
void addSelectionLines(LimitLines& l, const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& list) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  if (f.SelectedJobs == 1) add("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) {
    std::string s = "Jobs:";
    // The job names come from JOBLISTQ, unlike the cost codes below, which come from the format's
    // list rows. The lock is held while the rows are read by position, counted from 1, so the
    // count cannot change midway. A long list is cut to 100 characters when it is added.
    auto lock = JOBLISTQ.lock();
    for (std::size_t i = 1; i <= JOBLISTQ.records(); ++i) s = rt::CLIP(s) + " " + JOBLISTQ.at(i).JobID.clip();
    add(s);
  }
  // The category letter is stored in CompleteInProcess; a blank or any letter not in this table
  // adds no line.
  static const std::pair<const char*, const char*> categories[] = {
      {"C", "Commercial Jobs Only"},   {"R", "Residential Jobs Only"}, {"I", "Institutional Jobs Only"},
      {"N", "Industrial Jobs Only"},   {"G", "Governmental Jobs Only"},
      {"M", "Mine Safety and Health Administration (MSHA) Jobs Only"}};
  for (const auto& [letter, text] : categories)
    if (f.CompleteInProcess.clip() == letter) add(text);
  if (f.SelectedCostCodes == 1) add("Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip());
  if (f.SelectedCostCodes == 2) {
    std::string s = "Cost Codes:";
    for (const LIMLIST_Record* r : listed(list, "CostCode")) s = rt::CLIP(s) + " " + r->StringValue.clip();
    add(s);
  }
  if (f.SelectedGroups.clip() == "1" && !f.Groups.clip().empty()) {
    // The queue only decides between singular and plural; the codes themselves print from the
    // format's text. One row with GJournal 0 gives "Include Group:", two rows with GJournal 1 give
    // "Exclude Groups:".
    std::size_t groups;
    {
      auto lock = GROUPQ.lock();
      groups = GROUPQ.records();
    }
    const char* label = f.GJournal == 0 ? (groups == 1 ? "Include Group:" : "Include Groups:")
                                        : (groups == 1 ? "Exclude Group:" : "Exclude Groups:");
    add(std::string(label) + " " + f.Groups.clip());
  }
  // The journal fields carry the job-date window here: SelectedJournals says which date is tested,
  // and the two journal numbers are its ends, taken as whole date numbers. An empty answer means
  // there is no such window.
  if (const std::string jobDates =
          JobDateLimitLine(f.SelectedJournals, static_cast<std::int32_t>(f.JournalFrom.value().toInt()),
                           static_cast<std::int32_t>(f.JournalTo.value().toInt()));
      !jobDates.empty())
    add(jobDates);
}

// What the format prints and which lines it keeps.
void addOptionLines(LimitLines& l, const JCLIMITS_Record& f, const std::string& type) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  if (type != "O" && f.FieldReportsCurrent == 1) add("Field Reports are Current");
  if (f.PaginateJobs == 1) add("New Page for Each Job");
  if (type != "O" && f.PrintOrder.clip() == "G") add("Sorted by Group Code");
  // Types A and S tell three placements of the change order detail apart. For the other types,
  // except O, any non-zero setting means detail after each code.
  if (type == "A" || type == "S") {
    if (f.ChangeOrderDetail == 1) add("Print Change Order Detail after Each Code");
    // The comma joins both calls into one statement, so the `if` governs the two lines together.
    // Splitting them with a semicolon would need braces.
    if (f.ChangeOrderDetail == 2) add("Print Change Order Detail after Base Costs"), add("    Sorted by Change Order");
    if (f.ChangeOrderDetail == 3) add("Print Change Order Detail after Base Costs"), add("    Sorted by Cost Code");
    if (f.SelectedEquipment != 0) add("Internal Change Orders included in Base Costs");
  } else if (type != "O" && f.ChangeOrderDetail != 0) {
    add("Print Change Order Detail after Each Code");
  }
  if (f.Skip == 1) add("Includes Inactive Jobs");
  if (f.PrintAmounts == 1) add("Includes Closed Jobs");
  if (f.TypeIncome == 1) add("Excludes Inactive Cost Codes");
  if (f.SelectedJournalIDs == 1) add("Excludes Cost Codes with Zero Budget");
  if (f.SelectedJournalIDs == 2) add("Excludes Cost Codes with Zero Budget and Zero Cost");
  if (f.ActivityDate != 0) add("Codes where activity has occurred since " + date(f.ActivityDate));
  if (f.Unfinished == 1) add("Projected Cost is greater than Cost to Date");
  const rt::Decimal ctd = f.CTDException.value();
  if (ctd != rt::Decimal()) add("Cost to Date is greater than " + tlymisc::EDITCURRENCY(ctd.toDouble(), "Amount", ""));
}

// The department and the people the jobs are limited to.
void addPeopleLines(LimitLines& l, const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  if (setButNotAll(f.Department.clip())) add("Department " + f.Department.clip() + " only");
  // A forced manager replaces both the project manager and the superintendent line, whatever the
  // format holds in those fields.
  if (forcedManager != 0) {
    add("Jobs managed by " + employeeName(forcedManager) + " only");
  } else {
    if (f.ProjectManagerID != 0)
      add(GLO.PROJECTMANAGERTITLE.clip() + ": " + employeeName(f.ProjectManagerID));
    // The ID decides whether the line appears, but the name printed is the text kept in the
    // format, not one looked up by ID as for the project manager.
    if (f.SuperintendentID != 0) add(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  if (setButNotAll(f.Salesman.clip())) add("Salesman: " + f.Salesman.clip());
  if (setButNotAll(f.Foreman.clip())) add("Foreman: " + f.Foreman.clip());
  if (setButNotAll(f.Estimator.clip())) add("Estimator: " + f.Estimator.clip());
}

// The unposted and committed costs counted, and the customers selected.
void addCostAndCustomerLines(LimitLines& l, const JCLIMITS_Record& f, const std::string& type,
                             const std::vector<LIMLIST_Record>& list) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  if (f.UDJournal1 == 1) add("*Cost to Date includes Unposted Timesheets");
  if (f.UDJournal1 == 2) add("*Cost to Date includes Unposted Timesheets from non-repeating batches");
  if (f.UDJournal2 == 1) add("*Cost to Date includes Unposted A/P Invoices");
  if (f.UDJournal2 == 2) add("*Cost to Date includes Unposted A/P Invoices from non-repeating batches");
  // Types D and d print this line without the leading asterisk that the other types carry.
  if (f.ECJournal != 0)
    add(type == "D" || type == "d" ? "Cost to Date includes Committed Costs" : "*Cost to Date includes Committed Costs");
  if (f.SelectedCustomers == 1) {
    if (f.CustomerFrom == f.CustomerTo)
      add("Customer: (" + std::to_string(f.CustomerFrom) + ") " + customerName(f.CustomerFrom));
    else
      add("Customers: (" + std::to_string(f.CustomerFrom) + ") " + customerName(f.CustomerFrom) + " to (" +
          std::to_string(f.CustomerTo) + ") " + customerName(f.CustomerTo));
  }
  if (f.SelectedCustomers == 2) {
    const auto customers = listed(list, "CustomerID");
    // A single listed customer prints with its name. With several, only the numbers print, which
    // leaves room for more of them in the 100 characters.
    if (customers.size() == 1) {
      add("Customer: (" + std::to_string(customers[0]->NumericValue) + ") " + customerName(customers[0]->NumericValue));
    } else {
      std::string s = "Customers:";
      for (const LIMLIST_Record* r : customers) s = rt::CLIP(s) + " " + std::to_string(r->NumericValue);
      add(s);
    }
  }
}

// The billing type, the overrun and cost limits and the user-defined tests.
void addExceptionLines(LimitLines& l, const JCLIMITS_Record& f, const std::vector<LIMLIST_Record>& list) {
  auto add = [&](std::string s) { l.add(std::move(s)); };
  static const char* const billing[] = {"Auto Job Billing Jobs Only", "Contractor Draw Request Jobs Only",
                                        "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  // The type counts from 1 and the table from 0, so type 3 takes billing[2], the unit price text.
  // The range test keeps 0 and anything above 4 from indexing outside the table.
  if (f.BillingType >= 1 && f.BillingType <= 4) add(billing[f.BillingType - 1]);
  // The picture pads the amount to a fixed width; LEFT and CLIP take the blanks off so that it
  // sits directly after the words.
  auto money = [](const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n$21.2"))); };
  if (f.ProjectedOverrunAmount.value() != rt::Decimal())
    add("Codes where Projected Overrun is at least " + money(f.ProjectedOverrunAmount.value()));
  if (f.ProjectedOverrunPercent.value() != rt::Decimal())
    add("Codes where Projected Overrun is at least " +
        rt::CLIP(rt::LEFT(rt::FORMAT(f.ProjectedOverrunPercent.value(), "@n4~%~"))) + " over budget");
  const rt::Decimal ctd = f.CTDException.value();
  if (ctd != rt::Decimal()) add("Codes where the Cost to Date is at least " + money(ctd));
  for (const LIMLIST_Record& r : list) {
    const std::string t = rt::UPPER(r.LimitType.clip());
    // The format's list also holds jobs, cost codes and customers, so only the two user-defined
    // types go on from here.
    if (t != "JCHEADERUD" && t != "ARCUSTUD") continue;
    const bool job = t == "JCHEADERUD";
    std::string s = job ? "Job User Defined:" : "Customer User Defined:";
    // NumericValue is the number of the user-defined field, 1 to 15, and StringValue the value it
    // is tested for. Outside that range the line prints with its heading alone.
    if (r.NumericValue >= 1 && r.NumericValue <= 15)
      s += " " + userDefinedLabel(job ? "JCHeader" : "ARCust", r.NumericValue) + " = " + r.StringValue.clip();
    add(s);
  }
  if (f.ColorCoding == 1) add("Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
}

}  // namespace

// The order of the calls is the order of the printed lines. The format's list rows are read once
// and shared by the three helpers that need them. A non-zero `forcedManager` takes the place of
// the format's own people limits.
std::vector<std::string> AnalysisLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  LimitLines l;
  const std::string type = f.AnalysisType.clip();
  l.add("Job Costing > Reports > Analysis Reports");
  l.add("Report Title: " + f.ReportTitle.clip());
  addWindowLines(l, f);
  const std::vector<LIMLIST_Record> list = FormatListRows(f.LimitID);
  addSelectionLines(l, f, list);
  addOptionLines(l, f, type);
  addPeopleLines(l, f, forcedManager);
  addCostAndCustomerLines(l, f, type, list);
  addExceptionLines(l, f, list);
  return l.lines;
}

// Walks the selected jobs and their budget lines, and gives each code a row telling whether any of
// its lines has a ledger entry on or after the format's activity date. Returns false when a table
// could not be read; the queue is then only partly filled and must not be used for the activity
// test.
bool FillActivityCodeQueue(const JCLIMITS_Record& format) {
  JCLIMITS_Record f = format;
  // The open ends are completed on a copy, so the caller's format stays as it was.
  CompleteRunLimits(f);
  auto lock = ActivityCodeQueue.lock();
  // The walk moves through the shared JCHEADER and JCCOST buffers, so their contents are kept here
  // and put back at the end, also after a failed read.
  const JCHEADER_Record keptJob = JCH;
  const JCCOST_Record keptLine = JCC;
  db::TableScope tables{JCHEADER, JCCOST, GLTRANS};
  std::vector<std::string> listed;
  // Upper-cased here and again at the comparison, so the case of a listed job does not matter.
  if (f.SelectedJobs == 2)
    for (const auto& r : FormatListRows(f.LimitID, "JobID")) listed.push_back(rt::UPPER(r.StringValue.clip()));
  static const rt::QueueKey<ActivityCodeRow> key{rt::ascNoCase(&ActivityCodeRow::JobID),
                                                 rt::ascNoCase(&ActivityCodeRow::CodeKey)};
  db::CLEAR(JCHEADER);
  // For a range the walk starts at its first job; otherwise the cleared key starts it at the
  // beginning of the file.
  if (f.SelectedJobs == 1) JCH.JobID = f.JobFrom;
  db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
  const std::string jobTo = f.JobTo.clip();
  bool failed = false;
  while (!failed) {
    db::NEXT(JCHEADER);
    // ReadFailed tells a real read error from the normal end of the rows. Both leave the loop, but
    // only the error leaves `failed` set.
    if ((failed = ReadFailed("JCHeader")) || rt::ERRORCODE()) break;
    // Jobs come in key order, so the first one past the range's end finishes the walk. Listed jobs
    // can lie anywhere in that order, so the list test below skips a job instead of stopping.
    if (f.SelectedJobs == 1 && db::compareKeyText(JCH.JobID.clip(), jobTo) > 0) break;
    if (f.SelectedJobs == 2 &&
        std::find(listed.begin(), listed.end(), rt::UPPER(JCH.JobID.clip())) == listed.end())
      continue;
    db::CLEAR(JCCOST);
    JCC.JobID = JCH.JobID;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      // The lines are read in job order from this job's first one, so a line of another job means
      // that this job is done. A read error ends the outer loop too, through `failed`.
      if ((failed = ReadFailed("JCCost")) || rt::ERRORCODE() || rt::UPPER(JCC.JobID.clip()) != rt::UPPER(JCH.JobID.clip()))
        break;
      ActivityCodeQueue.JobID = JCC.JobID;
      // The code key is the first ten characters of the entry mask, so lines that agree in those
      // share one row.
      ActivityCodeQueue.CodeKey = rt::SUB(JCC.EntryMask.str(), 1, 10);
      // A row already there keeps its flag, so activity found on an earlier line is not lost when
      // a later line of the same code has none. A new row starts at 0 and is fetched again, so
      // that the put below updates that row.
      if (!ActivityCodeQueue.get(key)) {
        ActivityCodeQueue.HasActivity = 0;
        ActivityCodeQueue.add(key);
        ActivityCodeQueue.get(key);
      }
      // One read is enough for each line. The key is positioned at the line's record id and the
      // activity date, so the next row is the line's earliest entry on or after that date, if it
      // has one. If the row belongs to another record id, or the file has ended, the line has no
      // activity since then and the flag stays as it is.
      db::CLEAR(GLTRANS);
      GLT.SubsidiaryCode = JCC.RecordID;
      GLT.TransDate = f.ActivityDate;
      db::SET(GLT_KEYSUBSIDIARYDATE, GLT_KEYSUBSIDIARYDATE);
      db::NEXT(GLTRANS);
      if ((failed = ReadFailed("GLTrans"))) break;
      if (rt::ERRORCODE() == 0 && rt::UPPER(GLT.SubsidiaryCode.clip()) == rt::UPPER(JCC.RecordID.clip()) &&
          GLT.TransDate >= f.ActivityDate) {
        ActivityCodeQueue.HasActivity = 1;
        ActivityCodeQueue.put();
      }
    }
  }
  JCH = keptJob;
  JCC = keptLine;
  return !failed;
}

void FillJobListQueue(const JCLIMITS_Record& f) {
  auto lock = JOBLISTQ.lock();
  // Emptied before the test, so a format without a job list does not leave an earlier format's
  // jobs in the queue.
  JOBLISTQ.free();
  if (f.SelectedJobs != 2) return;
  for (const auto& r : FormatListRows(f.LimitID, "JobID")) {
    JOBLISTQ.JobID = rt::SUB(r.StringValue.clip(), 1, 10);
    JOBLISTQ.add();
  }
}

// Splits the comma-separated group codes into one queue row each, dropping the blanks before a
// code: "10, 20" gives "10" and "20". A blank text leaves the queue empty.
void FillGroupQueue(std::string_view groups) {
  auto lock = GROUPQ.lock();
  GROUPQ.free();
  const std::string all(groups);
  if (rt::CLIP(all).empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = all.find(',', start);
    std::string piece = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // A piece made only of blanks has no first other character, so its whole length is erased.
    piece.erase(0, piece.find_first_not_of(' ') == std::string::npos ? piece.size() : piece.find_first_not_of(' '));
    GROUPQ.GroupCode = piece;
    GROUPQ.add();
    // The last piece has no comma after it, so the loop ends only once that piece has been added.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

}  // namespace tlyjc

using namespace tlyjc;

// The entry point of the analysis reports. What one run leaves behind is cleared first, then the
// limits are worked out from the copied format, and the report procedure is called last, when the
// queues and shared variables it may read are set.
extern "C" void JCANALYSISSERVER() {
  PDFFILENAME = PDFPATH.clip() + "\\Job Cost Analysis Report.pdf";
  EMAILME = 0;
  PdfRequested = 0;
  {
    auto lock = ActivityCodeQueue.lock();
    ActivityCodeQueue.free();
  }
  {
    auto lock = LaborHoursQueue.lock();
    LaborHoursQueue.free();
  }
  // Cleared at once, so an earlier report's limit lines are gone before this run's are built.
  SetLimitLines({});
  MOD_GrandAmountRetained = rt::Decimal();
  MOD_GrandRetentionOutstanding = rt::Decimal();
  // The format as it stands now: a report run must not see another's buffer.
  const JCLIMITS_Record format = JCL;
  {
    ui::BusyCursor busy;
    // Must come before the limit lines, which name the forced manager in place of the format's own
    // people.
    ForcedManagerID = ApplyForcedManager();
    SetLimitLines(AnalysisLimitLines(format, ForcedManagerID));
    // Without an activity date the ledger walk is skipped and the queue stays empty.
    if (format.ActivityDate != 0 && !FillActivityCodeQueue(format)) {
      // Codes would pass or fail the activity test on a partial queue.
      if (auto failure = TakeReadFailure(); failure && failure->message) ShowMessage(*failure->message);
      // Marks the request as cancelled and leaves before any report procedure is called.
      GLOBALRESPONSE = RequestCancelled;
      return;
    }
    // Turns the format's setting into a plain 1 or 0; any value but 1 counts as 0.
    FIELDRPTPASSER = format.FieldReportsCurrent == 1 ? 1 : 0;
    LastJobDescription = "";
  }
  const std::string procedure = AnalysisReportFor(format.AnalysisType.clip());
  if (format.AnalysisType.clip() == "P") {
    // The filter is built from the global JCL, so the copy taken at the start is put back there
    // first, in case the buffer has changed since.
    JCL = format;
    BuildCustomReportFilter();
  }
  // An unknown analysis type has no procedure, so the run ends without printing a report.
  if (!procedure.empty()) CallProcedure(procedure);
  DECIMALVARIABLE = rt::Decimal();
}
