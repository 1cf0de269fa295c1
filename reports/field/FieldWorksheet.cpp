/*
 * Prints job cost lines as a worksheet with blanks to fill in by hand, and writes the same rows to
 * an export. The body reads the system settings and the format, opens one cursor each over jobs,
 * cost lines and managers, and then handles a slice of jobs per step. Each job that passes the
 * filters gets its heading, its admitted lines with series headings between them, and optional
 * totals. Rows are loaded into the global table records, which the report's fields are bound to,
 * so values must be in place before a band is printed.
 */
#include "reports/common/ExportColumns.h"
#include "reports/field/FieldWorksheet.h"

#include <memory>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/KeyText.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/SeriesHeadings.h"
#include "reports/common/FamilyRunSettings.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::field {

// Looks for a code in a list parted by commas or spaces. A three-character code counts wherever it
// is found; other lengths need a separator or an end of the list on both sides. With groups
// "A10,10" and code "10", the hit at position 1 fails because "A" stands before it, the search
// resumes after the comma at 4, and that hit reaches the end of the list and is accepted.
bool GroupListed(std::string_view groups, std::string_view code) {
  groups = rt::clipView(groups);
  code = rt::clipView(code);
  // find() would report an empty code at the start of any list, so a line without a group is
  // turned away here.
  if (code.empty()) return false;
  auto separator = [](char c) { return c == ' ' || c == ','; };
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = groups.find(code, pos);
    if (at == std::string_view::npos) return false;
    const std::size_t end = at + code.size();
    const bool before = at == pos || separator(groups[at - 1]);
    const bool after = end == groups.size() || separator(groups[end]);
    if (code.size() == 3 || (before && after)) return true;
    const std::size_t comma = groups.find(',', at);
    if (comma == std::string_view::npos) return false;
    pos = comma + 1;
  }
}

// A blank bound is open, and bounds given in reverse are exchanged, though only in the local
// views. From "500" to "100" thus admits "300"; from "500" with a blank end admits "600" but not
// "300". The comparison is by characters, not by numeric value.
bool CodeInRange(std::string_view code, std::string_view from, std::string_view to) {
  code = rt::clipView(code);
  from = rt::clipView(from);
  to = rt::clipView(to);
  if (!from.empty() && !to.empty() && from > to) std::swap(from, to);
  return (from.empty() || code >= from) && (to.empty() || code <= to);
}

// Puts the format's choices into words for the printed limits. A line appears only where a choice
// narrows or changes the report, apart from the first two, which are always there.
std::vector<std::string> WorksheetLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  std::vector<std::string> out = {"Job Costing > Field Reports", "Report Title: " + f.ReportTitle.clip()};
  if (f.SelectedJobs == 1) {
    out.push_back("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
    if (!f.CostCodeFrom.clip().empty() && !f.CostCodeTo.clip().empty())
      out.push_back("Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip());
  }
  if (std::string c = CategoryLimitText(f.CompleteInProcess.clip()); !c.empty()) out.push_back(c);
  std::string letters;
  for (const auto& [on, letter] : {std::pair{f.TypeL, 'L'}, std::pair{f.TypeM, 'M'}, std::pair{f.TypeS, 'S'},
                                   std::pair{f.TypeE, 'E'}, std::pair{f.TypeG, 'G'}, std::pair{f.TypeB, 'B'}})
    if (on) letters += letter;
  // All six letters mean no limit, so nothing is printed for them. With only L and S on, the line
  // reads "Cost Types: LS".
  if (!letters.empty() && letters.size() < 6) out.push_back("Cost Types: " + letters);
  if (f.ActivityStatus.clip() == "A") out.push_back("Active Jobs Only");
  if (f.ActivityStatus.clip() == "I") out.push_back("Inactive Jobs Only");
  if (f.PaginateJobs == 1) out.push_back("New Page for Each Job");
  if (f.UsePriorMonthBudgets == 1) out.push_back("Print Budget Information");
  // A forced manager replaces the format's own project manager and superintendent lines; the other
  // three people are listed in either case.
  if (forcedManager != 0) {
    out.push_back("Jobs managed by " + EmployeeNameOf(forcedManager) + " only");
  } else {
    if (f.ProjectManagerID != 0)
      out.push_back(GLO.PROJECTMANAGERTITLE.clip() + ": " + EmployeeNameOf(f.ProjectManagerID));
    if (f.SuperintendentID != 0) out.push_back(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  for (const auto& [caption, value] : {std::pair{"Salesman: ", &f.Salesman}, std::pair{"Foreman: ", &f.Foreman},
                                       std::pair{"Estimator: ", &f.Estimator}})
    if (!value->clip().empty() && value->clip() != "All") out.push_back(caption + value->clip());
  if (f.Skip == 1) out.push_back("Codes marked 100% complete have been skipped");
  // The cut comes last, so that captions count towards the length as well as values.
  for (std::string& l : out) l = LimitCut100(std::move(l));
  return out;
}

namespace {

// A number as the export and the totals write it: through its picture,
// left-justified and clipped.
std::string Cell(const rt::Decimal& v, const rt::Picture& p) { return rt::CLIP(rt::LEFT(p.format(v))); }

const rt::Picture& AmountPicture() {
  static const rt::Picture p("@n-15.2");
  return p;
}

// What each completion method prints: the headings over the value columns
// and its detail band (none for a method other than 1 to 4).
struct MethodHeadings {
  const char *oldNew, *neu, *band;
};

// The two headings and the band are chosen together so that the column titles fit the figure that
// printLine() exports for the same method.
MethodHeadings HeadingsOf(int method) {
  switch (method) {
    case 1: return {"% Complete", "New %", "?COSTCODEDTLEST1"};
    case 2: return {"Completion Cost", "New Total", "?COSTCODEDTLEST2"};
    case 3: return {"Cost-to-Complete", "Additional", "?COSTCODEDTLEST3"};
    case 4: return {"Extra Cost", "Extra", "?COSTCODEDTLEST4"};
    // The null band is tested in printLine(), which then prints series headings but no detail
    // line.
    default: return {"", "", nullptr};
  }
}

// lines_ loads just these fields into JCC. A field newly used by linePasses(), printLine() or a
// report band must be added here, otherwise it keeps the blank from the single clear in
// printJob().
const std::vector<std::string> kLineFields = {
    "CostCode",      "CostType",       "GroupCode",          "EntryMask",
    "Description",   "CurrentBudget",  "CostToDate",         "CurrentUnitBudget",
    "UnitName",      "UnitsToDate",    "VendorNo",           "PercentComplete",
    "CostToCompleteReported",          "AddlCostToCompleteReported", "ExtraCostReported"};

// The same holds for JCH, which is cleared once before the first job: whatever the job filters,
// the headings and the totals read has to be listed.
const std::vector<std::string> kJobFields = {
    "JobID",    "JobName",          "Active",          "Salesman",      "Foreman",        "Estimator",
    "Category", "OriginalContract", "CurrentContract", "TotalBudget",   "TotalCostToDate", "EstimatedTotalCost"};

// One object serves one run. The name caches, the last series keys and the cleared flags carry
// over from job to job and are not reset.
class WorksheetBody : public ReportBody {
 public:
  // Binding happens before the members have their values, so later code only assigns to them and
  // prints. The JCC fields are bound straight to the global record, which means that loading the
  // next cost line is what changes the detail band.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("DeadlineString", deadline_);
    r.bindField("OldNewTitle", oldNew_);
    r.bindField("NewHeading", newHeading_);
    r.bindField("EstimateHeader", estimateHeader_);
    r.bindField("JobString", jobString_);
    r.bindField("JobString2", jobString2_);
    r.bindField("ManagerString", managerString_);
    r.bindField("CostCodeHeading", heading_);
    r.bindField("LOC:Prompt1", prompt1_);
    r.bindField("LOC:Value1", value1_);
    r.bindField("LOC:Prompt2", prompt2_);
    r.bindField("LOC:Value2", value2_);
    r.bindField("APV:VendorName", vendorName_);
    r.bindField("JCC:EntryMask", JCC.EntryMask);
    r.bindField("JCC:Description", JCC.Description);
    r.bindField("JCC:CurrentBudget", JCC.CurrentBudget);
    r.bindField("JCC:CostToDate", JCC.CostToDate);
    r.bindField("JCC:PercentComplete", JCC.PercentComplete);
    r.bindField("JCC:CostToCompleteReported", JCC.CostToCompleteReported);
    r.bindField("JCC:AddlCostToCompleteReported", JCC.AddlCostToCompleteReported);
    r.bindField("JCC:ExtraCostReported", JCC.ExtraCostReported);
    r.bindField("JCC:UnitName", JCC.UnitName);
    r.bindField("JCC:UnitsToDate", JCC.UnitsToDate);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    f_ = run.format();
    // The settings supply method_, so they must be read before the headings and the band are
    // chosen.
    readSettings();
    const MethodHeadings h = HeadingsOf(method_);
    oldNew_ = h.oldNew;
    newHeading_ = h.neu;
    band_ = h.band;
    // The deadline is shown only from today onwards; a zero or past date leaves the text blank.
    if (f_.EffectiveDate != 0 && f_.EffectiveDate >= rt::TODAY())
      deadline_ = "(to be completed by " + LimitDate(f_.EffectiveDate) + ")";
    estimateHeader_ = f_.UsePriorMonthBudgets == 1 ? "Budget" : "";
    // The column headings are built from the strings set just above, so this call has to follow
    // them. The nine columns of the last heading line match the nine cells that printLine()
    // writes.
    run.startExport("Field Report Worksheet " + deadline_.clip(),
                    {"\t\tDate: _____/_____/_____\t\t\tBy: _____________________",
                     "\t\t\t\tQuantity\t\t\t" + oldNew_.clip(),
                     "Code\tDescription\tSubcontractor / Default Vendor\t" + estimateHeader_.clip() +
                         "\tTo-Date\tThis Report\tUnit Name\tLast Report\t" + newHeading_.clip()});
    forced_ = ApplyForcedManager();
    SetLimitLines(WorksheetLimitLines(f_, forced_));
    // Only the address is kept, so the run's limits must outlive the body's steps.
    managerLimit_ = &limits.managers();
    tables_.open({JCHEADER, JCCOST, JCMANAGER, PREMP, APVENDOR, JCCODE});
    // Ranges: blank bounds are open; another choice than 0 or 1 selects no job.
    selecting_ = f_.SelectedJobs == 0 || f_.SelectedJobs == 1;
    ranged_ = f_.SelectedJobs == 1;
    jobTo_ = ranged_ ? f_.JobTo.clip() : "";
    // Without a lower bound this stays empty and the cursors start at the beginning. All three are
    // given the same start, so that the line and manager cursors can follow the job cursor.
    std::optional<rt::Value> from;
    if (ranged_ && !f_.JobFrom.clip().empty()) from = rt::Value(f_.JobFrom.clip());
    total_ = db::RECORDS(JCHEADER);
    jobs_ = std::make_unique<db::KeyCursor>(JCH_KEYJOBID, kJobFields, from);
    // GJournal picks the order of lines within a job. In group order the series can alternate, and
    // since only the last key is remembered, a series heading is then printed again at each
    // change.
    lines_ = std::make_unique<db::KeyCursor>(f_.GJournal == 1 ? JCC_KEYGROUPCODE : JCC_KEYJOBCODETYPE, kLineFields,
                                             from);
    managers_ = std::make_unique<db::KeyCursor>(JCM_KEYJOBID, std::vector<std::string>{"EmployeeID", "Type"}, from);
  }

  // Returns true while jobs remain and false when the run is over. A slice counts jobs read, not
  // jobs printed, so a long stretch of filtered jobs still gives way to the progress display.
  bool step(ReportRun& run) override {
    if (!selecting_) return finish();
    for (int n = run.jobsPerSlice(); n > 0; --n) {
      // next() also returns false on a read error, so failed() tells a broken read from the normal
      // end.
      if (!jobs_->next()) {
        if (jobs_->failed()) ReadFailed("JCHeader");
        return finish();
      }
      if (!jobsCleared_) db::CLEAR(JCHEADER);
      jobsCleared_ = true;
      jobs_->load(JCHEADER);
      ++read_;
      // Jobs come in key order, so the first one past the upper bound ends the run instead of
      // merely being skipped.
      if (!jobTo_.empty() && db::compareKeyText(JCH.JobID.clip(), jobTo_) > 0) return finish();
      if (passes()) printJob(run);
      if (run.failing()) return finish();
    }
    run.progress(read_, total_);
    return true;
  }

 private:
  // If the settings row cannot be read, the member defaults stand: method 1 and both heading
  // levels 0, which means no series headings. The table scope is local and ends with this method.
  void readSettings() {
    db::TableScope tables{SYSTEMS};
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() == 0) {
      method_ = static_cast<int>(SYS.PercentCompleteMethod.value().toInt());
      codeLength_ = SYS.CostCodeLength;
      level1_ = static_cast<int>(SYS.SeriesHeaderLevel1.value().toInt());
      level2_ = static_cast<int>(SYS.SeriesHeaderLevel2.value().toInt());
    }
    // Clears the error so that it cannot be taken for the result of a later read.
    rt::clearError();
  }

  bool finish() {
    tables_.close();
    return false;
  }

  // Every test must hold for the job to be printed. The lower bound is compared in the same way as
  // step() compares the upper one.
  bool passes() {
    const std::string job = JCH.JobID.clip();
    if (ranged_ && !f_.JobFrom.clip().empty() && db::compareKeyText(job, f_.JobFrom.clip()) < 0) return false;
    if (!managerLimit_->admits(job)) return false;
    if (!JobPeoplePass(f_)) return false;
    if (!f_.CompleteInProcess.clip().empty() && f_.CompleteInProcess.clip() != JCH.Category.clip()) return false;
    // Only "A" and "I" restrict; a blank or any other status admits active and inactive jobs
    // alike.
    const std::string status = f_.ActivityStatus.clip();
    if (status == "A" && JCH.Active != 1) return false;
    if (status == "I" && JCH.Active != 0) return false;
    return true;
  }

  // "Project Manager: Ann Lee, Superintendent: Bo Ray" of the job's people.
  std::string personnel(const std::string& job) {
    std::string out;
    // The column numbers in the callback follow the field list given to managers_ in begin(): 0 is
    // EmployeeID and 1 is Type.
    const bool read = managers_->rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
      const std::string type(r.text(1));
      const char* title = type == "Project Manager"  ? "p"
                          : type == "Superintendent" ? "s"
                                                     : nullptr;
      if (!title) return;
      const std::uint32_t id = static_cast<std::uint32_t>(r.integer(0));
      auto known = names_.find(id);
      if (known == names_.end()) {
        db::CLEAR(PREMP);
        PRE.EmployeeID = id;
        db::GET(PREMP, PRE_KEYEMPLOYEEID);
        // A failed lookup is stored too, as an empty optional, so the same unknown employee is not
        // read again and is left out of the text each time.
        known = names_.emplace(id, rt::ERRORCODE() == 0 ? std::optional<std::string>(PRE.FullName.clip())
                                                        : std::nullopt).first;
        rt::clearError();
      }
      if (!known->second) return;
      out += ", " + (*title == 'p' ? GLO.PROJECTMANAGERTITLE.clip() : GLO.SUPERINTENDENTTITLE.clip()) + ": " +
             *known->second;
    });
    if (!read) ReadFailed("JCManager");
    // Every entry was added with a leading comma and space, which substr(2) removes. The empty
    // case is kept apart because substr(2) on an empty string throws.
    return out.empty() ? out : out.substr(2);
  }

  void printJob(ReportRun& run) {
    report::Report& r = run.report();
    const std::string job = JCH.JobID.clip();
    // totals() runs after the line loop, so it works from this copy and not from whatever the
    // global record holds by then.
    const JCHEADER_Record jobRow = JCH;
    managerString_ = personnel(job);
    const std::string text = "Job #: " + job + " " + JCH.JobName.clip();
    // With pagination the job's name goes to the page heading and a break parts the jobs;
    // otherwise a spacer and a job band are printed in the running page. The first job needs
    // neither break nor spacer.
    if (f_.PaginateJobs == 1) {
      // Set before the break: the next page's heading names this job.
      jobString_ = text;
      if (printedJobs_ > 0) r.print("?PAGEBREAK");
    } else {
      jobString2_ = text;
      if (printedJobs_ > 0) {
        run.bar("?SPACE");
        r.print("?SPACE");
        run.exportLine("");
      }
      run.bar("?JOBHEADER");
      r.print("?JOBHEADER");
    }
    ++printedJobs_;
    run.exportLine(OneCell(text));
    run.exportLine(OneCell(managerString_.clip()));
    // Each row loads every field read, so the others stay blank from the
    // first clear (a clear per line of a wide record costs more than the load).
    if (!linesCleared_) db::CLEAR(JCCOST);
    linesCleared_ = true;
    // The callback moves each row into JCC before the filter and the print read it. A false result
    // means that the read failed, not that the job has no lines.
    if (!lines_->rowsOf(rt::Value(job), [&](const db::ColumnRow&) {
          lines_->load(JCCOST);
          if (linePasses()) printLine(run, job);
        }))
      ReadFailed("JCCost");
    // The totals do not depend on the lines: a job whose lines were all filtered out still gets
    // them.
    if (f_.TypeIncome == 1) totals(run, jobRow);
  }

  bool linePasses() const {
    if (f_.SelectedGroups.clip() == "1" && !GroupListed(f_.Groups.view(), JCC.GroupCode.view())) return false;
    if (ranged_ && !CodeInRange(JCC.CostCode.view(), f_.CostCodeFrom.view(), f_.CostCodeTo.view())) return false;
    // The blank stands in for an empty cost type, which has no first character to read. It matches
    // none of the six letters, so such a line is dropped, as is one with an unknown letter.
    const char t = JCC.CostType.view().empty() ? ' ' : JCC.CostType.view()[0];
    const std::uint8_t on = t == 'L' ? f_.TypeL : t == 'M' ? f_.TypeM : t == 'S' ? f_.TypeS
                            : t == 'E' ? f_.TypeE : t == 'G' ? f_.TypeG : t == 'B' ? f_.TypeB : 0;
    if (!on) return false;
    // With Skip at 1, a line at 99.99 percent stays and one at 100 or above is dropped; otherwise
    // the percentage is not looked at.
    return f_.Skip != 1 || JCC.PercentComplete < 100;
  }

  void printLine(ReportRun& run, const std::string& job) {
    report::Report& r = run.report();
    // Series headings come before the line that opens the series, so they are decided first. The
    // second level counts only when it is smaller than the first: levels 3 and 2 use both, levels
    // 3 and 3 only the first.
    seriesHeading(run, job, 1, level1_);
    if (level2_ != 0 && level2_ < level1_) seriesHeading(run, job, 2, level2_);
    if (!band_) return;
    // The vendor band field is bound to this member, so it has to be filled before the print call.
    vendorName_ = vendor(JCC.VendorNo);
    run.bar(band_);
    r.print(band_);
    ExportRow row = run.exportRow();
    // When the export does not keep the row, the formatting of its cells is skipped; the printed
    // band is already out.
    if (!row.kept()) return;
    row.texts({rt::clipView(JCC.EntryMask.view()), rt::clipView(JCC.Description.view()), vendorName_});
    // The empty cell holds the budget column's place, so the following figures stay under their
    // headings.
    if (f_.UsePriorMonthBudgets == 1) row.figure(rt::Decimal(JCC.CurrentUnitBudget), BudgetPicture());
    else row.text({});
    row.figure(rt::Decimal(JCC.UnitsToDate), AmountPicture()).text("________").text(rt::clipView(JCC.UnitName.view()));
    switch (method_) {
      case 1: row.figure(JCC.PercentComplete, PercentPicture()); break;
      case 2: row.figure(rt::Decimal(JCC.CostToCompleteReported), AmountPicture()); break;
      case 3: row.figure(rt::Decimal(JCC.AddlCostToCompleteReported), AmountPicture()); break;
      // This is method 4: methods outside 1 to 4 have no band and returned earlier.
      default: row.figure(rt::Decimal(JCC.ExtraCostReported), AmountPicture()); break;
    }
    row.text("________");
    run.exportLine(row);
  }

  static const rt::Picture& BudgetPicture() {
    static const rt::Picture p("@n18.2");
    return p;
  }
  static const rt::Picture& PercentPicture() {
    static const rt::Picture p("@n8.2~%~");
    return p;
  }

  // Prints a heading only when job and series differ from the last one at that level. The job is
  // part of the key, so series "01" gets a new heading in job "101" even if job "100" ended in the
  // same series.
  void seriesHeading(ReportRun& run, const std::string& job, int level, int h) {
    if (h == 0) return;
    const std::string code = SeriesHeadingCode(JCC.CostCode.view(), codeLength_, h);
    std::string& last = level == 1 ? lastKey1_ : lastKey2_;
    const std::string key = job + " " + code;
    if (key == last) return;
    last = key;
    heading_ = description(code);
    const char* band = level == 1 ? "?COSTCODEHDRLV1" : "?COSTCODEHDRLV2";
    run.bar(band);
    run.report().print(band);
    run.exportLine(OneCell((level == 2 ? "        " : "") + heading_.clip()));
    // Blanked after use, so the text does not linger in the bound field.
    heading_ = "";
  }

  // The dictionary's description of a series code (the code itself only),
  // else the code and " Series".
  const std::string& description(const std::string& code) {
    // Each series code is read from the table once per run, and the made-up " Series" text is
    // remembered as well. The returned reference stays valid as the map grows, because an
    // unordered_map does not move its elements when it rehashes.
    auto known = descriptions_.find(code);
    if (known != descriptions_.end()) return known->second;
    db::CLEAR(JCCODE);
    JCD.CostCode = code;
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    std::string d = rt::ERRORCODE() == 0 && JCD.CostCode.clip() == rt::CLIP(code) ? JCD.Description.clip()
                                                                                   : rt::CLIP(code) + " Series";
    rt::clearError();
    return descriptions_.emplace(code, std::move(d)).first->second;
  }

  // A zero id means no vendor and causes no read. A vendor that cannot be found is stored as an
  // empty name, so it is looked up just once.
  const std::string& vendor(std::int32_t id) {
    static const std::string none;
    if (id == 0) return none;
    auto known = vendors_.find(id);
    if (known != vendors_.end()) return known->second;
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(id);
    db::GET(APVENDOR, APV_KEYVENDORID);
    std::string name = rt::ERRORCODE() == 0 ? APV.VendorName.clip() : "";
    rt::clearError();
    return vendors_.emplace(id, std::move(name)).first->second;
  }

  // Borrows the first-level series band for its title, then sends five rows through the same four
  // bound fields.
  void totals(ReportRun& run, const JCHEADER_Record& job) {
    heading_ = "Contract and Cost Totals";
    run.bar("?COSTCODEHDRLV1");
    run.report().print("?COSTCODEHDRLV1");
    run.exportLine(OneCell(heading_.clip()));
    heading_ = "";
    static const rt::Picture money("@n-14.2");
    auto amount = [](const rt::Decimal& d) { return Cell(d, money); };
    const char* blank = "____________";
    const rt::Decimal original = job.OriginalContract, current = job.CurrentContract;
    const std::string rows[5][4] = {
        {"Original Contract:", amount(original), "Current Budget:", amount(job.TotalBudget)},
        {"Change Orders:", amount(current - original), "Cost to Date:", amount(job.TotalCostToDate)},
        {"Current Contract:", amount(current), "Latest Cost Estimate:", amount(job.EstimatedTotalCost)},
        {"New Contract Estimate:", blank, "New Cost Estimate:", blank},
        {"", "", "New Gross Profit:", blank}};
    // The fields must be refilled before each print, since every row uses the same band. The empty
    // export cell keeps the contract and cost halves apart.
    for (const auto& row : rows) {
      prompt1_ = row[0];
      value1_ = row[1];
      prompt2_ = row[2];
      value2_ = row[3];
      run.bar("?CONTRACTINFO");
      run.report().print("?CONTRACTINFO");
      run.exportLine(JoinColumns({prompt1_.clip(), value1_.clip(), "", prompt2_.clip(), value2_.clip()}));
    }
  }

  JCLIMITS_Record f_{};
  // These values hold when the settings row cannot be read.
  int method_ = 1, codeLength_ = 0, level1_ = 0, level2_ = 0;
  const char* band_ = nullptr;
  std::uint32_t forced_ = 0;
  // The jobs the run's manager limit admits (the user's and the format's).
  const ManagerLimit* managerLimit_ = nullptr;
  bool selecting_ = false, ranged_ = false, linesCleared_ = false, jobsCleared_ = false;
  db::TableScope tables_;  // the jobs, lines and names the worksheet reads
  std::string jobTo_;
  std::int64_t read_ = 0, total_ = 0;
  int printedJobs_ = 0;
  std::unique_ptr<db::KeyCursor> jobs_, lines_, managers_;
  // One key per heading level, made of job and series code; both start empty, so the first series
  // prints its heading.
  std::string lastKey1_, lastKey2_;
  std::unordered_map<std::string, std::string> descriptions_;
  std::unordered_map<std::int32_t, std::string> vendors_;
  std::unordered_map<std::uint32_t, std::optional<std::string>> names_;

  rt::FString<30> deadline_, heading_;
  rt::FString<16> oldNew_;
  rt::FString<10> newHeading_, estimateHeader_;
  rt::FString<47> jobString_, jobString2_;
  rt::FString<80> managerString_;
  rt::FString<25> prompt1_, prompt2_;
  rt::FString<15> value1_, value2_;
  std::string vendorName_;
};

}  // namespace

// Starts from the settings shared by the report family and changes only the shading and the
// progress display.
ReportRunSettings WorksheetRunSettings() {
  ReportRunSettings s =
      FamilyRunSettings("PrintFieldReports", "reports/field/tlyjcfld", "P68$REPORT", "P68$PROGRESSWINDOW", "Field Report");
  // The shading runs on across jobs and pages; the thermometer shows the
  // formats read.
  s.bars = BarRhythm::Threes;
  s.barsRestartOnNewPage = false;
  s.bodyProgress = false;
  return s;
}

}  // namespace tlyjc::field

// The form names this function as its print procedure. The body is created first because execute()
// works on it by reference.
extern "C" void PRINTFIELDREPORTS() {
  tlyjc::field::WorksheetBody body;
  tlyjc::ReportRun(tlyjc::field::WorksheetRunSettings()).execute(body);
}
