/*
 * Turns an equipment usage format into an EquipmentSelection, the values a run needs before it
 * reads a charge. SelectEquipmentUsage drives the work: the manager restriction comes first
 * because the parameter lines name it, then the user-defined pass lists, the managers' jobs,
 * JOBLISTQ and last the filter, which needs those jobs. The lines come from the format as set,
 * everything after them from the completed limits. The table loops read into the global JCH and
 * EQH buffers, so each loop saves its buffer and puts it back.
 */
#include "reports/universal/EquipmentSelection.h"

#include "data/Globals.h"
#include "data/tables/EQHEADER.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "reports/common/RunLimits.h"
#include "reports/common/LimitText.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::universal {
namespace {

// Trailing blanks and case are dropped on both sides of a comparison, so "a10  " and "A10" count
// as the same id.
std::string Upper(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }
// A blank text and "All" in any case both mean no limit.
bool SetButNotAll(const std::string& s) { return !rt::CLIP(s).empty() && Upper(s) != "ALL"; }

// Values keep their case here; code that compares them applies Upper itself.
std::vector<std::string> ListValues(const JCLIMITS_Record& f, const char* type) {
  std::vector<std::string> out;
  for (const LIMLIST_Record& r : FormatListRows(f.LimitID, type)) out.push_back(r.StringValue.clip());
  return out;
}

// "Jobs:" and each value after a blank, at most 100 characters.
std::string ListLine(const char* head, const std::vector<std::string>& values) {
  // "Jobs:" with 100 and 200 gives "Jobs: 100 200"; an empty list leaves the heading alone.
  std::string s = head;
  for (const std::string& v : values) s += " " + v;
  return LimitCut100(s);
}

// " AND (UPPER(field)=v1 OR UPPER(field)=v2)" for a list, " AND UPPER(field)=v" for one.
void ListTerm(CustomFilter& cf, const char* field, const std::vector<std::string>& values) {
  // An empty list adds no term and so limits nothing. For managed jobs that would let every job
  // through, which is why mayGather() must be asked before charges are read.
  if (values.empty()) return;
  std::string s = values.size() > 1 ? " AND (" : " AND ";
  // The text receives only what cf.name returns for a value; its second argument is true for text
  // and false for numbers throughout this file. The brackets around several values are needed
  // because OR binds more loosely than the ANDs on either side.
  for (std::size_t i = 0; i < values.size(); ++i)
    s += std::string(i ? " OR " : "") + "UPPER(" + field + ")=" + cf.name(rt::Value(Upper(values[i])), true);
  cf.text += s + (values.size() > 1 ? ")" : "");
}

// Both ends are included and compare as text, so "9" sorts after "10". Bounds that differ only in
// case or trailing blanks become one equality. Two blank bounds would become an equality with
// blank, so a caller wanting no limit there must test first.
void RangeTerm(CustomFilter& cf, const char* field, const std::string& from, const std::string& to) {
  if (Upper(from) == Upper(to)) {
    cf.text += std::string(" AND UPPER(") + field + ")=" + cf.name(rt::Value(Upper(from)), true);
    return;
  }
  cf.text += std::string(" AND UPPER(") + field + ")>=" + cf.name(rt::Value(Upper(from)), true) + " AND UPPER(" +
             field + ")<=" + cf.name(rt::Value(Upper(to)), true);
}

}  // namespace

std::vector<std::string> EquipmentParameterLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  std::vector<std::string> lines;
  auto add = [&](std::string s) { lines.push_back(LimitCut100(std::move(s))); };
  add("Job Costing > Reports > Equipment Usage by Job");
  add("Report Title: " + f.ReportTitle.clip());
  const std::string jobFrom = f.JobFrom.clip(), jobTo = f.JobTo.clip();
  // For jobs, cost codes and equipment alike, 1 is a range and 2 a list; another value prints no
  // line.
  if (f.SelectedJobs == 1)
    add(jobFrom == jobTo ? "Job " + jobFrom + " only" : "Jobs " + jobFrom + " to " + jobTo);
  else if (f.SelectedJobs == 2)
    add(ListLine("Jobs:", ListValues(f, "JobID")));
  const std::string codeFrom = f.CostCodeFrom.clip(), codeTo = f.CostCodeTo.clip();
  if (f.SelectedCostCodes == 1)
    add(codeFrom == codeTo ? "Cost Codes " + codeFrom + " only" : "Cost Codes " + codeFrom + " to " + codeTo);
  else if (f.SelectedCostCodes == 2)
    add(ListLine("Cost Codes:", ListValues(f, "CostCode")));
  const std::string eqFrom = f.EQFrom.clip(), eqTo = f.EQTo.clip();
  if (f.SelectedEquipment == 1)
    add(eqFrom == eqTo ? "Equipment ID: " + eqFrom : "Equipment: " + eqFrom + " to " + eqTo);
  else if (f.SelectedEquipment == 2)
    add(ListLine("Equipment:", ListValues(f, "EquipmentID")));
  if (f.SelectedFP == 1) {
    const rt::Decimal from = f.FPFrom.value(), to = f.FPTo.value();
    const std::string fromText = LimitNumber(from), toText = LimitNumber(to);
    // A zero start with a different end reads as open: 0 to 6 prints "As of" period 6, 1 to 6
    // prints both ends, and 6 to 6 prints the single period.
    if (from != to && !from.isZero())
      add("Fiscal Periods from (" + fromText + ")" + FiscalPeriodLabel(from) + " to (" + toText + ")" +
          FiscalPeriodLabel(to));
    else if (from != to)
      add("As of Fiscal Period (" + toText + ")" + FiscalPeriodLabel(to));
    else
      add("Fiscal Period (" + fromText + ")" + FiscalPeriodLabel(from));
  }
  if (f.SelectedDates == 1)
    add(f.DateFrom == f.DateTo ? "Date: " + LimitDate(f.DateFrom)
                               : "Dates: " + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  // A forced manager's line stands in place of the format's own project manager and superintendent
  // lines.
  if (forcedManager != 0) {
    add("Jobs managed by " + EmployeeNameOf(forcedManager) + " only");
  } else {
    if (f.ProjectManagerID != 0) add(GLO.PROJECTMANAGERTITLE.clip() + ": " + EmployeeNameOf(f.ProjectManagerID));
    if (f.SuperintendentID != 0) add(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  if (SetButNotAll(f.Salesman.str())) add("Salesman: " + f.Salesman.clip());
  if (SetButNotAll(f.Foreman.str())) add("Foreman: " + f.Foreman.clip());
  if (SetButNotAll(f.Estimator.str())) add("Estimator: " + f.Estimator.clip());
  for (const auto& [type, head, file] : {std::tuple{"JCHeaderUD", "Job User Defined:", "JCHeader"},
                                         std::tuple{"EQHeaderUD", "Equipment User Defined:", "EQHeader"}})
    for (const LIMLIST_Record& r : FormatListRows(f.LimitID, type)) {
      const std::uint32_t n = r.NumericValue;
      // Only numbers 1 to 15 are looked up as user-defined labels; a row with 0 or 16 still prints
      // its heading.
      add(n >= 1 && n <= 15 ? std::string(head) + " " + UserDefinedLabel(file, n) + " = " + r.StringValue.clip()
                            : std::string(head));
    }
  return lines;
}

CustomFilter EquipmentChargeFilter(const JCLIMITS_Record& f, bool managersApply,
                                   const std::vector<std::string>& managedJobs) {
  // Each term is written with a leading " AND ", whatever comes before it, and the first one is
  // cut off at the end. New terms must keep that form.
  CustomFilter cf;
  auto jobs = [&] {
    // The managed jobs have already been held against the format's own range or list in
    // SelectEquipmentUsage, so they replace it here without losing it.
    if (managersApply) {
      ListTerm(cf, "GLT:JobID", managedJobs);
    } else if (f.SelectedJobs == 1) {
      RangeTerm(cf, "GLT:JobID", f.JobFrom.str(), f.JobTo.str());
    } else if (f.SelectedJobs == 2) {
      ListTerm(cf, "GLT:JobID", ListValues(f, "JobID"));
    }
  };
  auto periods = [&] {
    if (f.SelectedFP != 1) return;
    // Periods are compared as whole numbers, both ends included. A start of 0 and an end of 6
    // gives >=0 and <=6, matching the "As of" parameter line.
    const std::int64_t from = f.FPFrom.value().toInt(), to = f.FPTo.value().toInt();
    if (from == to)
      cf.text += " AND GLT:FiscalPeriod=" + cf.name(rt::Value(from), false);
    else
      cf.text += " AND GLT:FiscalPeriod>=" + cf.name(rt::Value(from), false) +
                 " AND GLT:FiscalPeriod<=" + cf.name(rt::Value(to), false);
  };
  auto dates = [&] {
    if (f.SelectedDates != 1) return;
    const std::int64_t from = f.DateFrom, to = f.DateTo;
    if (from == to)
      cf.text += " AND GLT:TransDate=" + cf.name(rt::Value(from), false);
    else
      cf.text += " AND GLT:TransDate>=" + cf.name(rt::Value(from), false) +
                 " AND GLT:TransDate<=" + cf.name(rt::Value(to), false);
  };
  auto equipment = [&] {
    if (f.SelectedEquipment == 1) RangeTerm(cf, "GLT:EquipmentID", f.EQFrom.str(), f.EQTo.str());
    else if (f.SelectedEquipment == 2) ListTerm(cf, "GLT:EquipmentID", ListValues(f, "EquipmentID"));
  };
  // The chosen limit comes first.
  if (f.SelectedJobs != 0) {
    // Every branch calls all four, since each one tests its own choice and adds nothing when it is
    // off. Only the order of the terms differs, not the charges they select.
    jobs(), periods(), dates(), equipment();
  } else if (f.SelectedFP != 0) {
    periods(), jobs(), dates(), equipment();
  } else if (f.SelectedDates != 0) {
    dates(), jobs(), periods(), equipment();
  } else if (f.SelectedEquipment != 0) {
    equipment(), periods(), jobs(), dates();
  } else {
    jobs(), periods(), dates(), equipment();
  }
  // These terms are added whatever the format holds, so the filter never ends up without a
  // condition.
  cf.text += " AND UPPER(GLT:JournalID)=" + cf.name(rt::Value("E/C"), true) + " AND UPPER(GLT:CostCategory)<>" +
             cf.name(rt::Value(".I"), true) + " AND UPPER(GLT:JobID)<>" + cf.name(rt::Value(""), true);
  // PrintNotes at 1 lets closed jobs in and Unfinished at 1 lets inactive ones in. The managers'
  // job loop in SelectEquipmentUsage makes the same two tests, so a change here belongs there too.
  if (f.PrintNotes != 1) cf.text += " AND JCH:Closed=0";
  if (f.Unfinished != 1) cf.text += " AND JCH:Active=1";
  // With both codes blank the range is skipped, as RangeTerm would otherwise ask for charges with
  // a blank code.
  if (f.SelectedCostCodes == 1 && !(f.CostCodeFrom.clip().empty() && f.CostCodeTo.clip().empty()))
    RangeTerm(cf, "GLT:CostCode", f.CostCodeFrom.str(), f.CostCodeTo.str());
  else if (f.SelectedCostCodes == 2)
    ListTerm(cf, "GLT:CostCode", ListValues(f, "CostCode"));
  // Unlike the terms above, the field is not wrapped in UPPER and the value keeps its case.
  for (const auto& [field, value] : {std::pair{"JCH:Salesman", f.Salesman.str()},
                                     std::pair{"JCH:Foreman", f.Foreman.str()},
                                     std::pair{"JCH:Estimator", f.Estimator.str()}})
    if (SetButNotAll(value)) cf.text += std::string(" AND ") + field + "=" + cf.name(rt::Value(rt::CLIP(value)), true);
  // The first term's " AND " goes.
  if (cf.text.rfind(" AND ", 0) == 0) cf.text.erase(0, 5);
  return cf;
}

EquipmentSelection SelectEquipmentUsage(const JCLIMITS_Record& format) {
  return SelectEquipmentUsage(format, RunLimits(format, rt::TODAY(), false));
}

EquipmentSelection SelectEquipmentUsage(const JCLIMITS_Record& format, const RunLimits& limits) {
  EquipmentSelection s;
  s.forcedManager = ApplyForcedManager();
  s.lines = EquipmentParameterLines(format, s.forcedManager);
  // The selection runs on the run's limits, their open ends completed.
  const JCLIMITS_Record& f = limits.format();
  // User-defined pass lists.
  if (!FormatListRows(f.LimitID, "JCHeaderUD").empty()) {
    // Set even when no job passes, so that an empty jobsPassing can be told from a format without
    // job tests.
    s.testsJobs = true;
    // NEXT overwrites the global JCH record, which the caller may still be using.
    const JCHEADER_Record kept = JCH;
    db::TableScope tables{JCHEADER};
    db::SET(JCHEADER);
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      // USERDEFTEST is handed no record, only names and the format's id, so it has to run while
      // the job just read is in JCH.
      if (tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f.LimitID)) s.jobsPassing.insert(Upper(JCH.JobID.str()));
    }
    JCH = kept;
  }
  if (!FormatListRows(f.LimitID, "EQHeaderUD").empty()) {
    s.testsEquipment = true;
    const EQHEADER_Record kept = EQH;
    db::TableScope tables{EQHEADER};
    db::SET(EQHEADER);
    for (;;) {
      db::NEXT(EQHEADER);
      if (rt::ERRORCODE()) break;
      if (tlymisc::USERDEFTEST("EQHeaderUD", "JCLimits", f.LimitID))
        s.equipmentPassing.insert(Upper(EQH.EquipmentID.str()));
    }
    EQH = kept;
  }
  // The job list: the format's, or the jobs of its managers.
  std::vector<std::string> listed;
  // Listed ids are cut to ten characters: "ABCDEFGHIJKL" becomes "ABCDEFGHIJ".
  if (f.SelectedJobs == 2)
    for (const std::string& j : ListValues(f, "JobID")) listed.push_back(rt::SUB(j, 1, 10));
  s.managersApply = s.forcedManager != 0 || f.ProjectManagerID != 0 || f.SuperintendentID != 0;
  if (s.managersApply) {
    std::set<std::string> inList;
    for (const std::string& j : listed) inList.insert(Upper(j));
    const JCHEADER_Record kept = JCH;
    db::TableScope tables{JCHEADER};
    const ManagerLimit& managers = limits.managers();
    // Reading by the job id key puts managedJobs, and from it JOBLISTQ, in job id order.
    db::SET(JCH_KEYJOBID);
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      const std::string id = JCH.JobID.clip();
      const std::string up = rt::UPPER(id);
      if (f.SelectedJobs == 1 && (up < Upper(f.JobFrom.str()) || up > Upper(f.JobTo.str()))) continue;
      // An empty list does not limit the jobs, the same rule ListTerm follows.
      if (f.SelectedJobs == 2 && !listed.empty() && !inList.count(up)) continue;
      if (f.PrintNotes != 1 && JCH.Closed != 0) continue;
      if (f.Unfinished != 1 && JCH.Active != 1) continue;
      if (!managers.admits(id)) continue;
      s.managedJobs.push_back(id);
    }
    JCH = kept;
  }
  {
    // The lock is held from the emptying to the last add, so another thread that takes it cannot
    // meet a half-filled list. Without managers and without a job list the queue is left empty.
    auto lock = JOBLISTQ.lock();
    JOBLISTQ.free();
    for (const std::string& j : s.managersApply ? s.managedJobs : listed) {
      JOBLISTQ.JobID = j;
      JOBLISTQ.add();
    }
  }
  s.filter = EquipmentChargeFilter(f, s.managersApply, s.managedJobs);
  return s;
}

}  // namespace tlyjc::universal
