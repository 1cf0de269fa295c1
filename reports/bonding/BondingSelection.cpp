/*
 * Turns the saved limits of a bonding report into a job filter with numbered bound values, a
 * section heading for a job, and text lines that tell the reader which limits apply.
 * BuildJobFilter and JobFilter::bind work as a pair, since the filter text refers to its values by
 * the names that bind registers. BondingLimitLines makes the kind of list that PublishLimitLines
 * sends to the limit queue and the page footer. The table lookups coded here go through shared
 * global records, so they save the record first and put it back afterwards.
 */
#include "reports/bonding/BondingSelection.h"

#include <algorithm>
#include <utility>

#include "data/Globals.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/PREMP.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/common/LimitTerms.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc::bonding {

// Stores the value first and then numbers it by the new size, so the first value becomes LOC:V1.
// bind rebuilds the same names from index plus one; change the numbering in both places or the
// filter text will refer to names that were not bound.
std::string JobFilter::name(rt::Value v) {
  values.push_back(std::move(v));
  return "LOC:V" + std::to_string(values.size());
}

void JobFilter::bind(rt::MapBinder& binder) const {
  for (std::size_t i = 0; i < values.size(); ++i) binder.addValue("LOC:V" + std::to_string(i + 1), values[i]);
}

namespace {

// An empty field and the exact word "All" both mean no limit; the comparison is case sensitive.
bool chosen(const std::string& s) { return !s.empty() && s != "All"; }

rt::Value number(const rt::Decimal& d) { return rt::Value(static_cast<std::int64_t>(d.toInt())); }

}  // namespace

// Appends conditions to the text while name collects their values. ProjectManager, Superintendent,
// CompleteInProcess and the JCHeaderUD criteria get no condition here. If no limit applies, the
// text stays empty.
JobFilter BuildJobFilter(const JCLIMITS_Record& f) {
  JobFilter out;
  std::string& t = out.text;
  if (f.SelectedJobs == 1) {
    const std::string from = f.JobFrom.clip(), to = f.JobTo.clip();
    if (from != to) {
      // The two name calls may run in either order, because each returned name carries the number
      // of its own value.
      t += "UPPER(JCH:JobID) >= UPPER(" + out.name(rt::Value(from)) + ") and UPPER(JCH:JobID) <= UPPER(" +
           out.name(rt::Value(to)) + ")";
    } else {
      t += "UPPER(JCH:JobID) = UPPER(" + out.name(rt::Value(from)) + ")";
    }
  } else if (f.SelectedJobs == 2) {
    // The alternatives are joined with OR and need the outer brackets, or the "and" conditions
    // added later would bind to the last job alone. An empty list adds no job condition, which
    // also avoids writing "()".
    std::string alternatives;
    for (const LIMLIST_Record& r : FormatListRows(f.LimitID, "JobID")) {
      if (!alternatives.empty()) alternatives += " OR ";
      alternatives += "UPPER(JCH:JobID)=UPPER(" + out.name(rt::Value(r.StringValue.clip())) + ")";
    }
    if (!alternatives.empty()) t += "(" + alternatives + ")";
  }
  // From here on each condition starts with " and ", whether or not a job condition comes before
  // it; the end of the method removes a leading one. PaginateJobs set means that non-bonding jobs
  // are included.
  if (!f.PaginateJobs) t += " and JCH:PrintBonding <> 0";
  if (f.ActivityStatus.clip() == "A") t += " and JCH:Active=1";
  if (f.ActivityStatus.clip() == "I") t += " and JCH:Active=0";
  if (!f.SJournal) t += " and JCH:Closed=0";
  if (chosen(f.Department.clip())) t += " and JCH:DepartmentID=" + out.name(rt::Value(f.Department.clip()));
  for (const auto& [value, field] :
       {std::pair{f.Salesman.clip(), "JCH:Salesman"}, std::pair{f.Foreman.clip(), "JCH:Foreman"},
        std::pair{f.Estimator.clip(), "JCH:Estimator"}})
    if (chosen(value)) t += std::string(" and ") + field + "=" + out.name(rt::Value(value));
  // The journal fields hold a department range in this report, matching the "Departments from"
  // line in BondingLimitLines.
  if (f.SelectedJournals) {
    if (f.JournalFrom.value() != f.JournalTo.value())
      t += " and (JCH:DepartmentID>=" + out.name(number(f.JournalFrom.value())) +
           " and JCH:DepartmentID<=" + out.name(number(f.JournalTo.value())) + ")";
    else
      t += " and JCH:DepartmentID=" + out.name(number(f.JournalFrom.value()));
  }
  if (f.SelectedDates && f.TypeIncome) t += " and JCH:CreationDate<=" + std::to_string(f.DateTo);
  if (!f.UDJournal2Text.clip().empty()) t += " and JCH:Category=" + out.name(rt::Value(f.UDJournal2Text.clip()));
  // SelectedAmounts picks a job date field, and AmountFrom and AmountTo hold its bounds. These are
  // whole numbers from toInt, so they are written straight into the text instead of being bound. A
  // null field name means no date condition.
  if (const char* jobDate = JobDateField(f.SelectedAmounts)) {
    const std::string field = jobDate;
    const std::string from = std::to_string(f.AmountFrom.value().toInt());
    const std::string to = std::to_string(f.AmountTo.value().toInt());
    if (from != to)
      t += " and (" + field + ">=" + from + " and " + field + "<=" + to + ")";
    else
      t += " and " + field + "=" + from;
  }
  if (const char* type = BillingTypeCode(f.BillingType)) t += std::string(" and JCH:BillingType='") + type + "'";
  // The calculation takes the conditions without the first joining word.
  if (t.rfind(" and ", 0) == 0) t = t.substr(5);
  return out;
}

namespace {

// Walks the JCMANAGER rows of the job until one has the wanted role. The row decides just whether
// the role counts as assigned; the printed name is the holder passed in from the job header. The
// title is display text and plays no part in the match.
std::string roleHeading(const JCHEADER_Record& job, const char* role, const std::string& title,
                        const std::string& holder) {
  const JCMANAGER_Record kept = JCM;
  db::TableScope tables{JCMANAGER};
  db::CLEAR(JCMANAGER);
  JCM.JobID = job.JobID;
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  bool found = false;
  for (;;) {
    db::NEXT(JCMANAGER);
    // Rows are read in job order, so the first row of another job ends the search, as does an
    // error such as running out of rows.
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCM.JobID.clipped(), job.JobID.clipped())) break;
    if (JCM.Type.clip() == role) {
      found = true;
      break;
    }
  }
  // The loop may have ended on a read error, which must not be left for a later ERRORCODE check to
  // find.
  rt::clearError();
  JCM = kept;
  return title + (found ? ": " + holder : std::string(": Not Assigned"));
}

// Codes must match exactly, including case. "TX" gives "State: Texas", while a province such as
// "ON" gives plain "Ontario" without the prefix.
std::string stateHeading(const std::string& code) {
  static const std::pair<const char*, const char*> states[] = {
      {"AL", "Alabama"},        {"AK", "Alaska"},        {"AZ", "Arizona"},
      {"AR", "Arkansas"},       {"CA", "California"},    {"CO", "Colorado"},
      {"CT", "Connecticut"},    {"DE", "Delaware"},      {"DC", "District of Columbia"},
      {"FL", "Florida"},        {"GA", "Georgia"},       {"HI", "Hawaii"},
      {"ID", "Idaho"},          {"IL", "Illinois"},      {"IN", "Indiana"},
      {"IA", "Iowa"},           {"KS", "Kansas"},        {"KY", "Kentucky"},
      {"LA", "Louisiana"},      {"ME", "Maine"},         {"MD", "Maryland"},
      {"MA", "Massachusetts"},  {"MI", "Michigan"},      {"MN", "Minnesota"},
      {"MS", "Mississippi"},    {"MO", "Missouri"},      {"MT", "Montana"},
      {"NE", "Nebraska"},       {"NV", "Nevada"},        {"NH", "New Hampshire"},
      {"NJ", "New Jersey"},     {"NM", "New Mexico"},    {"NY", "New York"},
      {"NC", "North Carolina"}, {"ND", "North Dakota"},  {"OH", "Ohio"},
      {"OK", "Oklahoma"},       {"OR", "Oregon"},        {"PA", "Pennsylvania"},
      {"PR", "Puerto Rico"},    {"RI", "Rhode Island"},  {"SC", "South Carolina"},
      {"SD", "South Dakota"},   {"TN", "Tennessee"},     {"TX", "Texas"},
      {"UT", "Utah"},           {"VT", "Vermont"},       {"VA", "Virginia"},
      {"WA", "Washington"},     {"WV", "West Virginia"}, {"WI", "Wisconsin"},
      {"WY", "Wyoming"},        {"OS", "Overseas"}};
  static const std::pair<const char*, const char*> provinces[] = {
      {"AB", "Alberta"},      {"BC", "British Columbia"},     {"MB", "Manitoba"},    {"NB", "New Brunswick"},
      {"NL", "Newfoundland"}, {"NT", "Northwest Terr."},      {"NS", "Nova Scotia"}, {"NU", "Nunavut"},
      {"ON", "Ontario"},      {"PE", "Prince Edward Island"}, {"QC", "Quebec"},      {"SK", "Saskatchewan"},
      {"YT", "Yukon"}};
  if (code.empty()) return "No State";
  for (const auto& [c, name] : states)
    if (code == c) return std::string("State: ") + name;
  for (const auto& [c, name] : provinces)
    if (code == c) return name;
  // A code the list does not know heads its own section.
  return "State: " + code;
}

}  // namespace

// BondingSort picks the heading: M and S look up a role, C uses the state, and any other value
// gives the fixed text "Job". The role names passed on must equal the Type text stored in
// JCMANAGER, whereas the titles come from GLO and can differ from them.
std::string SectionHeading(const JCLIMITS_Record& f, const JCHEADER_Record& job) {
  const std::string sort = f.BondingSort.clip();
  if (sort == "M")
    return roleHeading(job, "Project Manager", GLO.PROJECTMANAGERTITLE.clip(), job.ProjectManager.clip());
  if (sort == "S") return roleHeading(job, "Superintendent", GLO.SUPERINTENDENTTITLE.clip(), job.Superintendent.clip());
  if (sort == "C") return stateHeading(job.State.clip());
  return "Job";
}

// Builds the lines in print order. userDefined is set before the early return, so the caller gets
// it even when JCJournal is off and the list is empty. A nonzero forcedManager replaces both the
// project manager and the superintendent lines.
std::vector<std::string> BondingLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager, bool& userDefined) {
  // The criteria select jobs whether or not the lines print.
  const std::vector<LIMLIST_Record> criteria = FormatListRows(f.LimitID, "JCHeaderUD");
  userDefined = !criteria.empty();
  std::vector<std::string> lines;
  if (!f.JCJournal) return lines;
  // Every line passes through here and is cut to 150 characters.
  auto add = [&](const std::string& s) { lines.push_back(rt::SUB(s, 1, 150)); };
  add("Job Costing > Reports > Financial Status / Bonding Reports");
  add("Report Title: " + f.ReportTitle.clip());
  if (f.SelectedJobs == 1) {
    add("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  } else if (f.SelectedJobs == 2) {
    std::string line = "Jobs:";
    // The lock covers the emptying and the refilling, so code that takes the same lock does not
    // see a half-built list. The queue receives every ID, while the printed line is cut: with full
    // 10-character IDs, "Jobs:" plus 13 of them takes 5 + 13 * 11 = 148 characters, and the 14th
    // is broken off.
    auto guard = JOBLISTQ.lock();
    JOBLISTQ.free();
    for (const LIMLIST_Record& r : FormatListRows(f.LimitID, "JobID")) {
      const std::string id = rt::SUB(r.StringValue.str(), 1, 10);
      JOBLISTQ.buffer().JobID = id;
      JOBLISTQ.add();
      line += " " + rt::CLIP(id);
    }
    add(line);
  }
  if (f.PaginateJobs) add("Includes Non Bonding Jobs");
  // Category M gets no line, even if CategoryLimitText returns text for it.
  if (const std::string c = CategoryLimitText(f.UDJournal2Text.clip()); !c.empty() && f.UDJournal2Text.clip() != "M")
    add(c);
  if (forcedManager != 0) {
    add("Jobs managed by " + EmployeeNameOf(forcedManager) + " only");
  } else {
    if (chosen(f.ProjectManager.clip())) add(GLO.PROJECTMANAGERTITLE.clip() + ": " + f.ProjectManager.clip());
    if (chosen(f.Superintendent.clip())) add(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  if (chosen(f.Salesman.clip())) add("Salesman: " + f.Salesman.clip());
  if (chosen(f.Foreman.clip())) add("Foreman: " + f.Foreman.clip());
  if (chosen(f.Estimator.clip())) add("Estimator: " + f.Estimator.clip());
  if (f.ActivityStatus.clip() == "A") add("Active Jobs Only");
  if (f.ActivityStatus.clip() == "I") add("Inactive Jobs Only");
  if (f.SJournal == 1) add("Closed Jobs Included");
  if (f.CompleteInProcess.clip() == "C") add("Completed Jobs Only");
  if (f.CompleteInProcess.clip() == "I") add("Incomplete Jobs Only");
  if (f.SelectedAmounts >= 1 && f.SelectedAmounts <= 11)
    add(JobDateLimitLine(f.SelectedAmounts, static_cast<std::int32_t>(f.AmountFrom.value().toInt()),
                         static_cast<std::int32_t>(f.AmountTo.value().toInt())));
  // Equal dates are tested first, so the "As of" form appears when DateFrom is zero and DateTo is
  // not.
  if (f.SelectedDates == 1) {
    if (f.DateFrom == f.DateTo)
      add("Date: " + LimitDate(f.DateTo));
    else if (f.DateFrom != 0)
      add("Dates: " + LimitDate(f.DateFrom) + " to " + LimitDate(f.DateTo));
    else
      add("As of " + LimitDate(f.DateTo));
    if (f.TypeIncome == 1) add("Jobs entered since cutoff date have been omitted.");
  }
  if (f.SelectedFP == 1) {
    const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
    // Looks up the period's label through the shared GLF record and restores it on both return
    // paths. A period that is not found gives an empty label, so the line still prints with its
    // number.
    auto label = [](const rt::Decimal& p) {
      const GLFISCAL_Record kept = GLF;
      db::TableScope tables{GLFISCAL};
      if (rt::ERRORCODE()) {
        ui::MESSAGE(rt::ERROR());
        GLF = kept;
        return std::string();
      }
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(p.toInt());
      db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
      const std::string l = rt::ERRORCODE() == 0 ? GLF.PeriodLabel.clip() : std::string();
      GLF = kept;
      return l;
    };
    if (from == to)
      add("Fiscal Period (" + LimitNumber(to) + ")" + label(to));
    else if (!from.isZero())
      add("Fiscal Periods from (" + LimitNumber(from) + ")" + label(from) + " to (" + LimitNumber(to) + ")" +
          label(to));
    else
      add("As of Fiscal Period (" + LimitNumber(to) + ")" + label(to));
  }
  if (f.SelectedJournals == 1) {
    // Same save, look up and restore pattern as for the period label, on GLD. The key is the text
    // that LimitNumber makes of the number, the same text that the line shows in brackets.
    auto name = [](const rt::Decimal& d) {
      const GLDEP_Record kept = GLD;
      db::TableScope tables{GLDEP};
      db::CLEAR(GLDEP);
      GLD.DepartmentID = LimitNumber(d);
      db::GET(GLDEP, GLD_KEYDEPARTMENTID);
      const std::string n = rt::ERRORCODE() == 0 ? GLD.Description.clip() : std::string();
      GLD = kept;
      return n;
    };
    const rt::Decimal from = f.JournalFrom.value(), to = f.JournalTo.value();
    if (from == to)
      add("Department (" + LimitNumber(from) + ")" + name(from));
    else
      add("Departments from (" + LimitNumber(from) + ")" + name(from) + " to (" + LimitNumber(to) + ")" + name(to));
  }
  if (f.FieldReportsCurrent == 1) add("Field Reports are Current");
  static const char* const billing[] = {"Auto Job Billing Jobs Only", "AIA Draw Request Jobs Only",
                                        "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  // Types count from 1 and the array from 0, so type 2 prints "AIA Draw Request Jobs Only". The
  // range check keeps other values from indexing outside the four entries.
  if (f.BillingType >= 1 && f.BillingType <= 4) add(billing[f.BillingType - 1]);
  if (f.SelectedJournalIDs) add("Billing and Retention Figures Include Unposted A/R Billings");
  // Here UDJournal1 stands for unposted timesheets and UDJournal2 for unposted A/P invoices; when
  // both are set they share one line.
  if (f.UDJournal1 && f.UDJournal2)
    add("Cost Figures Include Unposted Timesheets and A/P Invoices");
  else if (f.UDJournal1)
    add("Cost Figures Include Unposted Timesheets");
  else if (f.UDJournal2)
    add("Cost Figures Include Unposted A/P Invoices");
  for (const LIMLIST_Record& r : criteria)
    add("Job User Defined: " + UserDefinedLabel("JCHeader", r.NumericValue) + " = " + r.StringValue.clip());
  if (f.ColorCoding == 1) add("Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
  return lines;
}

// Replaces the queue's contents with all the lines, then hands the footer a shortened copy. With
// 15 lines the queue holds 15 and the footer the first 12, each passed through LimitCut100. An
// empty list empties the queue and passes an empty footer. The inner block releases the queue lock
// before SetLimitLines is called.
void PublishLimitLines(const std::vector<std::string>& lines) {
  {
    auto guard = RPTLIMITQ.lock();
    RPTLIMITQ.free();
    for (const std::string& l : lines) {
      RPTLIMITQ.buffer().Line = l;
      RPTLIMITQ.add();
    }
  }
  std::vector<std::string> footer;
  for (std::size_t i = 0; i < lines.size() && i < 12; ++i) footer.push_back(LimitCut100(lines[i]));
  SetLimitLines(footer);
}

}  // namespace tlyjc::bonding
