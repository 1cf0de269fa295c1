#include "reports/common/SummaryLimitLines.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/LIMLIST.h"
#include "reports/common/LimitText.h"
#include "reports/common/SavedFormat.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

bool setButNotAll(const std::string& s) { return !s.empty() && rt::UPPER(s) != "ALL"; }

}  // namespace

std::string UnpostedIncomeLine(std::uint8_t typeIncome) {
  if (typeIncome == 1) return "Income Includes Unposted A/R Billings";
  if (typeIncome == 2) return "Income Includes Unposted A/R Billings from non-repeating batches";
  return {};
}

std::vector<RankedLine> SummaryLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                          const SummaryLimitStyle& style) {
  namespace r = limitrank;
  std::vector<RankedLine> out;
  auto add = [&](int rank, std::string s) { out.push_back({rank, LimitCut100(std::move(s))}); };
  add(r::Heading, style.heading);
  add(r::ReportTitle, "Report Title: " + f.ReportTitle.clip());
  const std::vector<LIMLIST_Record> list = FormatListRows(f.LimitID);
  auto listed = [&](const char* type) {
    std::vector<const LIMLIST_Record*> rows;
    for (const LIMLIST_Record& l : list)
      if (rt::UPPER(l.LimitType.clip()) == rt::UPPER(type)) rows.push_back(&l);
    return rows;
  };
  if (f.SelectedJobs == 1) add(r::Jobs, "Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) {
    std::string s = "Jobs:";
    for (const LIMLIST_Record* l : listed("JobID")) s = rt::CLIP(s) + " " + l->StringValue.str();
    add(r::Jobs, rt::CLIP(s));
  }
  if (const std::string text = CategoryLimitText(f.CompleteInProcess.clip());
      !text.empty() && (style.mshaLine || f.CompleteInProcess.clip() != "M"))
    add(r::Category, text);
  if (f.SelectedDates == 1) {
    if (style.dateAsOf && f.DateFrom == 0)
      add(r::Dates, "Date: As Of " + LimitDate(f.DateTo));
    else
      add(r::Dates, style.datesWording + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  }
  if (f.SelectedFP == 1) {
    const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
    if (from == to)
      add(r::FiscalPeriods, "Fiscal Period (" + LimitNumber(from) + ")" + FiscalPeriodLabel(from));
    else if (from == rt::Decimal())
      add(r::FiscalPeriods, "As of Fiscal Period (" + LimitNumber(to) + ")" + FiscalPeriodLabel(to));
    else
      add(r::FiscalPeriods, std::string(style.shortPeriodWording ? "FPs: (" : "Fiscal Periods from (") +
                                LimitNumber(from) + ")" + FiscalPeriodLabel(from) + " to (" + LimitNumber(to) + ")" +
                                FiscalPeriodLabel(to));
  }
  if (f.SelectedJournals >= 1 && f.SelectedJournals <= 11)
    add(r::JobDate, JobDateLimitLine(f.SelectedJournals, static_cast<std::int32_t>(f.JournalFrom.value().toInt()),
                                     static_cast<std::int32_t>(f.JournalTo.value().toInt())));
  if (setButNotAll(f.Department.clip())) add(r::Department, "Department " + f.Department.clip());
  if (forcedManager != 0) {
    add(r::Personnel, "Jobs managed by " + EmployeeNameOf(forcedManager) + " only");
  } else {
    if (f.ProjectManagerID != 0)
      add(r::Personnel, GLO.PROJECTMANAGERTITLE.clip() + ": " + EmployeeNameOf(f.ProjectManagerID));
    if (f.SuperintendentID != 0)
      add(r::Personnel, GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  if (setButNotAll(f.Salesman.clip())) add(r::Salesman, "Salesman: " + f.Salesman.clip());
  if (setButNotAll(f.Foreman.clip())) add(r::Foreman, "Foreman: " + f.Foreman.clip());
  if (setButNotAll(f.Estimator.clip())) add(r::Estimator, "Estimator: " + f.Estimator.clip());
  if (style.unpostedLines) {
    if (f.UDJournal1 == 1) add(r::Timesheets, "Costs Include Unposted Timesheets");
    if (f.UDJournal1 == 2) add(r::Timesheets, "Costs Include Unposted Timesheets from non-repeating batches");
    if (f.UDJournal2 == 1) add(r::Payables, "Costs Include Unposted A/P Invoices");
    if (f.UDJournal2 == 2) add(r::Payables, "Costs Include Unposted A/P Invoices from non-repeating batches");
  }
  if (style.committedLine && f.ECJournal != 0) add(r::Committed, "Cost to Date includes Committed Costs");
  if (f.SelectedCustomers == 1) {
    if (f.CustomerFrom == f.CustomerTo)
      add(r::Customers, "Customer: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom));
    else
      add(r::Customers, "Customers: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom) +
                            " to (" + std::to_string(f.CustomerTo) + ") " + CustomerNameOf(f.CustomerTo));
  }
  if (f.SelectedCustomers == 2) {
    const auto customers = listed("CustomerID");
    if (customers.size() == 1) {
      add(r::Customers, "Customer: (" + std::to_string(customers[0]->NumericValue) + ") " +
                            CustomerNameOf(customers[0]->NumericValue));
    } else {
      std::string s = "Customers:";
      for (const LIMLIST_Record* l : customers) s += " " + std::to_string(l->NumericValue);
      add(r::Customers, s);
    }
  }
  static const char* const billing[] = {"Auto Job Billing Jobs Only", "Draw Request Jobs Only",
                                        "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  if (f.BillingType >= 1 && f.BillingType <= 4) add(r::BillingType, billing[f.BillingType - 1]);
  for (const LIMLIST_Record& l : list) {
    const std::string type = rt::UPPER(l.LimitType.clip());
    const bool job = type == "JCHEADERUD";
    if (!job && type != "ARCUSTUD") continue;
    std::string s = job ? "Job User Defined:" : "Customer User Defined:";
    if (l.NumericValue >= 1 && l.NumericValue <= 15)
      s = s + " " + UserDefinedLabel(job ? "JCHeader" : "ARCust", l.NumericValue) + " = " + l.StringValue.clip();
    add(r::UserDefined, s);
  }
  if (style.colourLine && f.ColorCoding == 1)
    add(r::Colours, "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
  return out;
}

std::vector<std::string> OrderedLines(std::vector<RankedLine> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const RankedLine& a, const RankedLine& b) { return a.rank < b.rank; });
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (RankedLine& l : lines) out.push_back(LimitCut100(std::move(l.text)));
  return out;
}

}  // namespace tlyjc
