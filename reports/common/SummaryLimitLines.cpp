/*
 * Puts into words the limits a stored format sets, as lines that carry a rank. SummaryLimitLines()
 * reads the format's list rows once and passes them, with the format, to helpers that append to
 * one vector; the style switches some lines off or changes their wording. A caller may add lines
 * of its own before OrderedLines() sorts them by rank and gives back the bare texts.
 */
#include "reports/common/SummaryLimitLines.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/LIMLIST.h"
#include "reports/common/LimitText.h"
#include "reports/common/SavedFormat.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

// A blank text and ALL in any case both mean no limit, so no line is made for them.
bool setButNotAll(const std::string& s) { return !s.empty() && rt::UPPER(s) != "ALL"; }

}  // namespace

// Any value but 1 and 2 gives an empty text, so a caller must check for it before adding a line.
std::string UnpostedIncomeLine(std::uint8_t typeIncome) {
  if (typeIncome == 1) return "Income Includes Unposted A/R Billings";
  if (typeIncome == 2) return "Income Includes Unposted A/R Billings from non-repeating batches";
  return {};
}

namespace {

void addSummaryLine(std::vector<RankedLine>& out, int rank, std::string s) {
  out.push_back({rank, LimitCut100(std::move(s))});
}

// The format's list rows of one limit type.
std::vector<const LIMLIST_Record*> listedOf(const std::vector<LIMLIST_Record>& list, const char* type) {
  // The pointers lead into `list`, so they hold only while the caller's vector lives unchanged;
  // the rows keep its order.
  std::vector<const LIMLIST_Record*> rows;
  for (const LIMLIST_Record& l : list)
    if (rt::UPPER(l.LimitType.clip()) == rt::UPPER(type)) rows.push_back(&l);
  return rows;
}

// The jobs, the category, the dates, the fiscal periods and the job date.
void addSummaryJobAndPeriodLines(std::vector<RankedLine>& out, const JCLIMITS_Record& f,
                                 const SummaryLimitStyle& style, const std::vector<LIMLIST_Record>& list) {
  namespace r = limitrank;
  if (f.SelectedJobs == 1) addSummaryLine(out, r::Jobs, "Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) {
    std::string s = "Jobs:";
    // Clipping before each append drops the blanks that end the previous value, so one blank parts
    // the ids; the last value is clipped after the loop. A format with no listed jobs still gets a
    // bare "Jobs:" line.
    for (const LIMLIST_Record* l : listedOf(list, "JobID")) s = rt::CLIP(s) + " " + l->StringValue.str();
    addSummaryLine(out, r::Jobs, rt::CLIP(s));
  }
  // Category M is the one a style can suppress; the others print whenever they have a text.
  if (const std::string text = CategoryLimitText(f.CompleteInProcess.clip());
      !text.empty() && (style.mshaLine || f.CompleteInProcess.clip() != "M"))
    addSummaryLine(out, r::Category, text);
  if (f.SelectedDates == 1) {
    // With dateAsOf, a window that starts at 0 is shown by its end date alone; without it both
    // ends are printed, even a start of 0.
    if (style.dateAsOf && f.DateFrom == 0)
      addSummaryLine(out, r::Dates, "Date: As Of " + LimitDate(f.DateTo));
    else
      addSummaryLine(out, r::Dates, style.datesWording + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  }
  if (f.SelectedFP == 1) {
    const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
    // Equal ends are tested first, so 0 to 0 prints as the single period 0 and not as an as-of
    // line. From 3 to 3 names period 3, from 0 to 6 gives as of 6, and from 3 to 6 names both
    // ends.
    if (from == to)
      addSummaryLine(out, r::FiscalPeriods, "Fiscal Period (" + LimitNumber(from) + ")" + FiscalPeriodLabel(from));
    else if (from == rt::Decimal())
      addSummaryLine(out, r::FiscalPeriods, "As of Fiscal Period (" + LimitNumber(to) + ")" + FiscalPeriodLabel(to));
    else
      addSummaryLine(out, r::FiscalPeriods, std::string(style.shortPeriodWording ? "FPs: (" : "Fiscal Periods from (") +
                                LimitNumber(from) + ")" + FiscalPeriodLabel(from) + " to (" + LimitNumber(to) + ")" +
                                FiscalPeriodLabel(to));
  }
  // SelectedJournals says which of the eleven job dates is limited, and JournalFrom and JournalTo
  // hold the ends of its window; 0 or a value above 11 prints nothing.
  if (f.SelectedJournals >= 1 && f.SelectedJournals <= 11)
    addSummaryLine(out, r::JobDate, JobDateLimitLine(f.SelectedJournals, static_cast<std::int32_t>(f.JournalFrom.value().toInt()),
                                     static_cast<std::int32_t>(f.JournalTo.value().toInt())));
}

// The department and the people the jobs are limited to.
void addSummaryPeopleLines(std::vector<RankedLine>& out, const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  namespace r = limitrank;
  if (setButNotAll(f.Department.clip())) addSummaryLine(out, r::Department, "Department " + f.Department.clip());
  // A forced manager replaces both the manager and the superintendent line of the format, so those
  // two are not printed beside it.
  if (forcedManager != 0) {
    addSummaryLine(out, r::Personnel, "Jobs managed by " + EmployeeNameOf(forcedManager) + " only");
  } else {
    if (f.ProjectManagerID != 0)
      addSummaryLine(out, r::Personnel, GLO.PROJECTMANAGERTITLE.clip() + ": " + EmployeeNameOf(f.ProjectManagerID));
    // The id decides whether there is a line, but the name is the text stored in the format, not
    // looked up by id as the manager's is.
    if (f.SuperintendentID != 0)
      addSummaryLine(out, r::Personnel, GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  if (setButNotAll(f.Salesman.clip())) addSummaryLine(out, r::Salesman, "Salesman: " + f.Salesman.clip());
  if (setButNotAll(f.Foreman.clip())) addSummaryLine(out, r::Foreman, "Foreman: " + f.Foreman.clip());
  if (setButNotAll(f.Estimator.clip())) addSummaryLine(out, r::Estimator, "Estimator: " + f.Estimator.clip());
}

// The customers, by range or by list, and the billing type.
void addSummaryCustomerLines(std::vector<RankedLine>& out, const JCLIMITS_Record& f,
                             const std::vector<LIMLIST_Record>& list) {
  namespace r = limitrank;
  if (f.SelectedCustomers == 1) {
    if (f.CustomerFrom == f.CustomerTo)
      addSummaryLine(out, r::Customers, "Customer: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom));
    else
      addSummaryLine(out, r::Customers, "Customers: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom) +
                            " to (" + std::to_string(f.CustomerTo) + ") " + CustomerNameOf(f.CustomerTo));
  }
  if (f.SelectedCustomers == 2) {
    const auto customers = listedOf(list, "CustomerID");
    // One listed customer is shown with its name; several are shown as numbers alone, so 12 and 15
    // give "Customers: 12 15". An empty list also takes the second branch and leaves the bare
    // word.
    if (customers.size() == 1) {
      addSummaryLine(out, r::Customers, "Customer: (" + std::to_string(customers[0]->NumericValue) + ") " +
                            CustomerNameOf(customers[0]->NumericValue));
    } else {
      std::string s = "Customers:";
      for (const LIMLIST_Record* l : customers) s += " " + std::to_string(l->NumericValue);
      addSummaryLine(out, r::Customers, s);
    }
  }
  static const char* const billing[] = {"Auto Job Billing Jobs Only", "Draw Request Jobs Only",
                                        "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  // Billing types count from 1, so 3 takes entry 2, the unit price text; 0 and values above 4
  // print nothing.
  if (f.BillingType >= 1 && f.BillingType <= 4) addSummaryLine(out, r::BillingType, billing[f.BillingType - 1]);
}

// The user-defined fields of the job and of the customer.
void addSummaryUserDefinedLines(std::vector<RankedLine>& out, const std::vector<LIMLIST_Record>& list) {
  namespace r = limitrank;
  // Each matching row makes its own line under one shared rank, so job and customer fields stay
  // mixed in the order of the list.
  for (const LIMLIST_Record& l : list) {
    const std::string type = rt::UPPER(l.LimitType.clip());
    const bool job = type == "JCHEADERUD";
    if (!job && type != "ARCUSTUD") continue;
    std::string s = job ? "Job User Defined:" : "Customer User Defined:";
    // Field numbers 1 to 15 get a label and value; a row with another number still gives a line,
    // holding the heading words alone.
    if (l.NumericValue >= 1 && l.NumericValue <= 15)
      s = s + " " + UserDefinedLabel(job ? "JCHeader" : "ARCust", l.NumericValue) + " = " + l.StringValue.clip();
    addSummaryLine(out, r::UserDefined, s);
  }
}

}  // namespace

std::vector<RankedLine> SummaryLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                          const SummaryLimitStyle& style) {
  namespace r = limitrank;
  std::vector<RankedLine> out;
  auto add = [&](int rank, std::string s) { out.push_back({rank, LimitCut100(std::move(s))}); };
  add(r::Heading, style.heading);
  add(r::ReportTitle, "Report Title: " + f.ReportTitle.clip());
  // Read once here because the job, customer and user-defined lines all draw on the same rows.
  const std::vector<LIMLIST_Record> list = FormatListRows(f.LimitID);
  addSummaryJobAndPeriodLines(out, f, style, list);
  addSummaryPeopleLines(out, f, forcedManager);
  if (style.unpostedLines) {
    // For both settings, 2 adds the non-repeating wording to the text of 1, and any other value
    // prints no line.
    if (f.UDJournal1 == 1) add(r::Timesheets, "Costs Include Unposted Timesheets");
    if (f.UDJournal1 == 2) add(r::Timesheets, "Costs Include Unposted Timesheets from non-repeating batches");
    if (f.UDJournal2 == 1) add(r::Payables, "Costs Include Unposted A/P Invoices");
    if (f.UDJournal2 == 2) add(r::Payables, "Costs Include Unposted A/P Invoices from non-repeating batches");
  }
  if (style.committedLine && f.ECJournal != 0) add(r::Committed, "Cost to Date includes Committed Costs");
  addSummaryCustomerLines(out, f, list);
  addSummaryUserDefinedLines(out, list);
  if (style.colourLine && f.ColorCoding == 1)
    add(r::Colours, "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
  return out;
}

std::vector<std::string> OrderedLines(std::vector<RankedLine> lines) {
  // The sort must be stable: manager and superintendent share rank 90 and the user-defined lines
  // share rank 160, and they have to stay in the order they were added.
  std::stable_sort(lines.begin(), lines.end(), [](const RankedLine& a, const RankedLine& b) { return a.rank < b.rank; });
  std::vector<std::string> out;
  out.reserve(lines.size());
  // Lines a report pushed itself may not have been through the cut yet, so it is applied to each
  // line here.
  for (RankedLine& l : lines) out.push_back(LimitCut100(std::move(l.text)));
  return out;
}

}  // namespace tlyjc
