/*
 * Counts jobs and sums their contracts by category and classification for two fiscal years, then
 * prints and exports the result. The body's begin fixes the years and scans the job headers into a
 * sorted map; step then prints the whole report from that map in one call. The bound controls show
 * members of the body, so those are filled before the band that shows them prints. The count of
 * undated jobs becomes a parameter line, kept in a static list that the run settings read back.
 */
#include "reports/common/ExportColumns.h"
#include "reports/listings/TotalsByClass.h"

#include <map>
#include <memory>
#include <utility>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "db/File.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ReportTotal.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

constexpr const char* kTitle = "Job Contract Totals by Classification";

rt::Date monthEnd(int year, int month) { return rt::DATE(month, rt::daysInMonth(year, month), year); }

// Serves three levels alike: one map entry per category and classification, the running category
// subtotal and the grand total.
struct ClassTotals {
  std::uint32_t cyNumber = 0, pyNumber = 0;
  ReportTotal<2> cyVolume, pyVolume;  // a class's or the report's sums of contracts
};

// The lines of the parameter block, kept for the run's export.
std::vector<std::string>& parameterLines() {
  // Static because the settings' parameterBlock function captures nothing and has no way to the
  // body. The list outlives a run, so begin clears it before adding the line of the new one.
  static std::vector<std::string> lines;
  return lines;
}

class TotalsBody : public ReportBody {
 public:
  // The controls are tied to the members before a figure is known. step assigns new values into
  // the same members between prints.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("CATEGORYTITLE", categoryTitle_);
    r.bindField("CYTITLE", cyTitle_);
    r.bindField("PYTITLE", pyTitle_);
    r.bindField("QCLASSIFICATION", classification_);
    r.bindField("QCYNUMBER", row_.cyNumber);
    r.bindField("QCYVOLUME", row_.cyVolume);
    r.bindField("QPYNUMBER", row_.pyNumber);
    r.bindField("QPYVOLUME", row_.pyVolume);
    r.bindField("SUBTOTALCYNUMBER", sub_.cyNumber);
    r.bindField("SUBTOTALCYVOLUME", sub_.cyVolume);
    r.bindField("SUBTOTALPYNUMBER", sub_.pyNumber);
    r.bindField("SUBTOTALPYVOLUME", sub_.pyVolume);
    r.bindField("TOTALCYNUMBER", total_.cyNumber);
    r.bindField("TOTALCYVOLUME", total_.cyVolume);
    r.bindField("TOTALPYNUMBER", total_.pyNumber);
    r.bindField("TOTALPYVOLUME", total_.pyVolume);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    const JCLIMITS_Record& f = run.format();
    run.startExport(kTitle, {});
    const std::uint32_t forced = ApplyForcedManager();
    // A format without a year end takes the month of the run.
    const bool noDate = f.DateTo == 0;
    // The date is moved to the end of its month: a year end of 15 June 2023 counts jobs begun up
    // to 30 June 2023.
    years_ = FiscalYearsEnding(noDate ? run.runDate() : f.DateTo);
    cyTitle_ = "Fiscal Year Ending " + rt::CLIP(rt::FORMAT(static_cast<long long>(years_.current), "@d14b"));
    pyTitle_ = "Fiscal Year Ending " + rt::CLIP(rt::FORMAT(static_cast<long long>(years_.prior), "@d14b"));
    std::vector<std::string> limits = {"Job Costing > Reports > Job Totals by Classification",
                                       "Report Title: " + f.ReportTitle.clip(),
                                       f.Skip == 1 ? "Inactive Jobs Included" : "Inactive Jobs Excluded",
                                       f.Unfinished == 1 ? "Closed Jobs Included" : "Closed Jobs Excluded"};
    if (forced != 0) limits.push_back("Jobs managed by " + EmployeeNameOf(forced) + " only");
    if (noDate) limits.push_back("No year end given: the year ending this month");
    // Four fixed lines and up to two optional ones: the list is padded with blanks to six, the
    // parameterLines count in the settings.
    limits.resize(6);
    SetLimitLines(limits);
    scan(f, forced);
    parameterLines().clear();
    if (undated_ == 1)
      parameterLines().push_back("One job was found with no Construction Begin date, and was excluded.");
    else if (undated_ > 1)
      parameterLines().push_back("The system found " + std::to_string(undated_) +
                                 " jobs with no Construction Begin dates. These were excluded");
  }

  // The map is sorted by category first, so a category's classifications come together and a
  // change of key.first closes the group before. The return of false ends the run after this one
  // call.
  bool step(ReportRun& run) override {
    report::Report& r = run.report();
    std::string group;
    bool open = false;
    for (const auto& [key, totals] : rows_) {
      // The open flag is needed because the first category may be the empty text, which equals the
      // group's starting value and would otherwise get no heading.
      if (!open || key.first != group) {
        if (open) closeGroup(run);
        open = true;
        group = key.first;
        categoryTitle_ = CategoryTitle(group);
        r.print("?CATEGORYHEAD");
        run.exportLine(run.exportRow().texts({categoryTitle_.clipped(), {}, cyTitle_.clipped(), {}, pyTitle_.clipped()}));
        run.exportLine("\t\tNumber of Jobs\tDollar Volume\tNumber of Jobs\tDollar Volume");
      }
      classification_ = key.second.empty() ? std::string("No Classification Assigned") : key.second;
      row_ = totals;
      r.print("?DETAILBAND");
      totalsLine(run, classification_.clipped(), row_);
      add(sub_, row_);
      add(total_, row_);
    }
    // Without rows the category total and the grand total still print, as zeros under a blank
    // title.
    if (!open) categoryTitle_ = "";
    closeGroup(run);
    r.print("?GRANDTOTAL");
    totalsLine(run, "Grand Total", total_);
    return false;
  }

 private:
  static void add(ClassTotals& to, const ClassTotals& from) {
    to.cyNumber += from.cyNumber;
    to.pyNumber += from.pyNumber;
    to.cyVolume += from.cyVolume.value();
    to.pyVolume += from.pyVolume.value();
  }
  static void totalsLine(ReportRun& run, std::string_view caption, const ClassTotals& t) {
    run.exportLine(run.exportRow()
                       .texts({{}, caption})
                       .plain(rt::Decimal(t.cyNumber))
                       .plain(t.cyVolume.value())
                       .plain(rt::Decimal(t.pyNumber))
                       .plain(t.pyVolume.value()));
  }
  // The subtotal is cleared last, after both the band and the export line have taken it, so that
  // the next category starts from zero.
  void closeGroup(ReportRun& run) {
    run.report().print("?CATEGORYTOTAL");
    totalsLine(run, "Total " + categoryTitle_.clip(), sub_);
    run.exportLine("");
    sub_ = {};
  }

  // Every job once (the rows as stored: the totals take no order; a row
  // without a job id is none the job key holds): those without a begin
  // date counted, the others by status and manager into their category and
  // classification.
  void scan(const JCLIMITS_Record& f, std::uint32_t forced) {
    db::TableScope tables{JCHEADER};
    const ManagerLimit managers({forced});
    const bool read = db::eachStoredRow(
        JCHEADER_Decl, {"JobID", "Active", "Closed", "BeginConstDate", "CurrentContract", "Classification", "Category"},
        [&](const db::ColumnRow& j) { count(f, managers, j); }, db::StoredRowIds::Skip);
    if (!read) ReadFailed("JCHeader");
  }

  // The column numbers follow the list in scan: 0 JobID, 1 Active, 2 Closed, 3 BeginConstDate, 4
  // CurrentContract, 5 Classification, 6 Category. A change to that list must be made here too.
  void count(const JCLIMITS_Record& f, const ManagerLimit& managers, const db::ColumnRow& j) {
    if (j.text(0).empty()) return;
    // Another manager's job is not counted at all, dated or not.
    if (!managers.admits(j.text(0))) return;
    const rt::Date begun = static_cast<rt::Date>(j.integer(3));
    // Tested before the status, so an undated job is counted as excluded even if it is closed or
    // inactive and would have been left out anyway.
    if (begun == 0) {
      ++undated_;
      return;
    }
    // Closed goes before inactive: a closed job depends on Unfinished alone, whatever its Active
    // field holds.
    const bool closed = j.integer(2) == 1, active = j.integer(1) != 0;
    if (closed && f.Unfinished != 1) return;
    if (!closed && !active && f.Skip != 1) return;
    // The entry is made before the year is tested, so a classification whose jobs all began
    // outside the two years still prints a line of zeros.
    ClassTotals& t = rows_[{std::string(j.text(6)), std::string(j.text(5))}];
    switch (years_.yearOf(begun)) {
      case 1:
        ++t.cyNumber;
        t.cyVolume += j.decimal(4);
        break;
      case 2:
        ++t.pyNumber;
        t.pyVolume += j.decimal(4);
        break;
      default:
        break;
    }
  }

  FiscalYears years_;
  std::map<std::pair<std::string, std::string>, ClassTotals> rows_;
  std::int64_t undated_ = 0;
  rt::FString<30> categoryTitle_, cyTitle_, pyTitle_, classification_;
  ClassTotals row_, sub_, total_;
};

}  // namespace

// A year excludes its lower end and includes its upper one. With ends of 30 June 2023, 2022 and
// 2021, a job begun 1 July 2022 gives 1, one begun 30 June 2022 gives 2, and one begun 30 June
// 2021 gives 0.
int FiscalYears::yearOf(rt::Date begun) const {
  if (begun > prior && begun <= current) return 1;
  if (begun > beforePrior && begun <= prior) return 2;
  return 0;
}

// The last day is worked out for each year by itself: 10 February 2024 gives 29 February 2024, 28
// February 2023 and 28 February 2022.
FiscalYears FiscalYearsEnding(rt::Date yearEnd) {
  const int year = rt::YEAR(yearEnd), month = rt::MONTH(yearEnd);
  return {monthEnd(year, month), monthEnd(year - 1, month), monthEnd(year - 2, month)};
}

// Trailing blanks do not count, so a blank category finds the empty key. A letter outside the
// table is named as it stands: "X" gives "Category X Jobs".
std::string CategoryTitle(std::string_view category) {
  static const std::map<std::string, std::string> titles{
      {"C", "Commercial Jobs"},   {"R", "Residential Jobs"},  {"I", "Institutional Jobs"}, {"N", "Industrial Jobs"},
      {"G", "Governmental Jobs"}, {"M", "MSHA Jobs"},         {"", "Jobs Without a Category"}};
  const auto t = titles.find(std::string(rt::clipView(category)));
  return t != titles.end() ? t->second : "Category " + std::string(rt::clipView(category)) + " Jobs";
}

ReportRunSettings TotalsByClassRunSettings() {
  ReportRunSettings s;
  s.procedureName = "PrintJobTotalsByClass";
  s.resourceFile = "reports/listings/tlyjcrpt";
  s.reportLabel = "P465$REPORT";
  s.progressLabel = "P465$PROGRESSWINDOW";
  s.pdfRequest = &PDFME;
  s.viewPdf = &VIEWPDF;
  s.applyLandscape = false;
  s.bars = BarRhythm::None;
  s.parameterLines = 6;
  s.parameterBlock = [] { return parameterLines(); };
  s.exportCompanyWhole = true;
  s.honourUniversal = false;
  s.cancelAnswersCompleted = true;
  s.cancelMessage = false;
  s.emptyIcon = "Information";
  s.pdfFileName = "\\Job Contract Totals.pdf";
  return s;
}

int PrintJobTotalsByClass() {
  TotalsBody body;
  return ReportRun(TotalsByClassRunSettings()).execute(body);
}

}  // namespace tlyjc::listings

// The limits form gives this name as text for its launcher, so the two spellings must change
// together.
extern "C" void PRINTJOBTOTALSBYCLASS() { tlyjc::listings::PrintJobTotalsByClass(); }
