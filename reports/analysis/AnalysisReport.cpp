/*
 * Runs the part of an analysis report that does not depend on its type: jobs are taken one at a
 * time, their lines walked with subtotal breaks, and bands printed with matching rows for the
 * export. startSelection must come before step, which calls printJob for each job and finish after
 * the last. printJobTitle works out the job's contract figures and adds them to the grand totals;
 * endJob and the grand-total methods later show both in the panels. Most bands read members or the
 * global JCH row through bindings, so those are filled before the band is printed.
 */
#include "reports/analysis/AnalysisReport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/tables/APVENDOR.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "report/ReportExport.h"
#include "db/File.h"
#include "report/Report.h"
#include "report/ValueFormat.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/SeriesHeadings.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::analysis {

std::string ExportFigure(const rt::Decimal& value, const rt::Picture& picture) {
  std::string s;
  AppendFigure(s, value, picture);
  return s;
}

std::string ExportPercentFigure(const rt::Decimal& value, const rt::Picture& picture) {
  return report::exportPercent(ExportFigure(value, picture));
}

const rt::Picture& ExportMoneyPicture() {
  static const rt::Picture money("@n-15.2");
  return money;
}

void ExportColumn::to(ExportRow& row, const rt::Decimal& figure) const {
  // A row that is not kept needs no figure, so the rounding and formatting are skipped. Otherwise
  // the figure first goes through shownFigure with the picture's own number of decimal places.
  if (!row.kept()) return;
  const rt::Decimal d = report::shownFigure(figure, picture_.spec().places);
  if (percent_) row.percent(d, picture_);
  else row.figure(d, picture_);
}

// A whole of zero gives 0 instead of a division by zero. Multiplying before dividing keeps the
// precision: 25 of 200 is 2500 / 200, or 12.5.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : part * rt::Decimal(100) / whole;
}

// Adds one entry per cost line of the job, keyed by RecordID as text. Overtime and premium are
// merged: 40 regular, 5 overtime and 3 premium hours become 40 and 8. The numbers in the callback
// are positions in the column list, so the two must change together. On false the map may hold
// only part of the job.
bool ReadLineHourSplits(const std::string& job, std::unordered_map<std::string, LineHourSplit>& splits) {
  const bool read = db::eachKeyRow(JCC_KEYJOBID,
                                   {"RecordID", "RegularHoursToDate", "OvertimeHoursToDate", "PremiumHoursToDate",
                                    "RegularCostToDate", "OvertimeCostToDate", "PremiumCostToDate"},
                                   {rt::Value(job)}, [&](const db::ColumnRow& r) {
                                     splits[std::string(r.text(0))] = {r.decimal(1), r.decimal(2) + r.decimal(3),
                                                                       r.decimal(4), r.decimal(5) + r.decimal(6)};
                                   });
  if (!read) ReadFailed("JCCost");
  return read;
}

// Keeps one running row per job in LaborHoursQueue. Type "L" adds hours and dollars; any other
// type is taken as burden and adds dollars only, so the caller must pass just the lines that
// belong here. The lock is held from lookup to write because the queue's buffer is shared.
void AddLineHours(const std::string& job, std::string_view type, const rt::Decimal& unitsToDate,
                  const rt::Decimal& costToDate, const LineHourSplit& split) {
  static const rt::QueueKey<LaborHoursRow> key{rt::ascNoCase(&LaborHoursRow::JOBID)};
  auto lock = LaborHoursQueue.lock();
  LaborHoursQueue.JOBID = job;
  const bool found = LaborHoursQueue.get(key);
  if (!found) {
    // After a failed lookup the buffer may still hold other figures, so it is cleared before
    // anything is added. That clears the job id as well, which is why it is set again.
    LaborHoursQueue.clearBuffer();
    LaborHoursQueue.JOBID = job;
  }
  LaborHoursRow& q = LaborHoursQueue.buffer();
  if (type == "L") {
    q.TOTALHOURS += unitsToDate;
    q.REGHOURS += split.regularHours;
    q.OVTHOURS += split.overtimeHours;
    q.TOTALDOLLARS += costToDate;
    q.REGDOLLARS += split.regularCost;
    q.OVTDOLLARS += split.overtimeCost;
  } else {
    q.TOTALBURDEN += costToDate;
    q.REGBURDEN += split.regularCost;
    q.OVTBURDEN += split.overtimeCost;
  }
  if (found) LaborHoursQueue.put();
  else LaborHoursQueue.add();
}

void AnalysisReportBody::bindJob(ReportRun& run) {
  report::Report& r = run.report();
  // The closures read their values when they are called, not now, so one binding serves every job
  // as JCH and the members change. They capture this, so the body must outlive their use by the
  // report.
  r.bind("JOBIDSTRING", [this] { return rt::Value(jobIdString_); });
  r.bind("JCH:JobID", [] { return rt::Value(JCH.JobID.clip()); });
  r.bind("JCH:JobName", [] { return rt::Value(JCH.JobName.clip()); });
  r.bind("JCH:OriginalContract", [] { return rt::Value(JCH.OriginalContract.value()); });
  r.bind("JCH:CurrentContract", [] { return rt::Value(JCH.CurrentContract.value()); });
  r.bind("JCCOD:ChangeOrderID", [this] { return rt::Value(changeOrder_.ChangeOrderID.clip()); });
  r.bind("JCCOD:BudgetRevisionAmt", [this] { return rt::Value(changeOrder_.BudgetRevisionAmt.value()); });
  r.bind("JCCOH:Description", [this] { return rt::Value(changeOrderHeader_.Description.clip()); });
  r.bind("JCCOH:Status", [this] { return rt::Value(changeOrderHeader_.Status.clip()); });
  r.bind("JCH:Billed", [] { return rt::Value(JCH.Billed.value()); });
  r.bind("JCH:Received", [] { return rt::Value(JCH.Received.value()); });
  for (int i = 0; i < 3; ++i)
    r.bind("ADDRESS" + std::to_string(i + 1), [this, i] { return rt::Value(address_[i]); });
  // The heading has six caption and value slots; slots beyond the pairs the job has stay blank.
  for (std::size_t i = 0; i < 6; ++i) {
    r.bind("HEADERSTRING_" + std::to_string(i + 1),
           [this, i] { return rt::Value(i < pairs_.size() ? pairs_[i].first : std::string()); });
    r.bind("VALUESTRING_" + std::to_string(i + 1),
           [this, i] { return rt::Value(i < pairs_.size() ? pairs_[i].second : std::string()); });
  }
  r.bind("COSTRING", [this] { return rt::Value(costring_); });
  r.bind("CHANGEORDERTOTAL", [this] { return rt::Value(contract_.changeOrderTotal); });
  r.bind("UNBILLEDBACKLOG", [this] { return rt::Value(contract_.unbilled); });
  r.bind("MOD:UNPAIDBALANCE", [this] { return rt::Value(contract_.unpaid); });
  r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(note_.Date)); });
  r.bind("NOTE:Heading", [this] { return rt::Value(note_.Heading.clip()); });
  r.bind("NOTE:Note", [this] { return rt::Value(note_.Note.clip()); });
  bindHours(run);
  r.bind("PANEL:OriginalCaption", [this] { return rt::Value(panel_.originalCaption); });
  r.bind("PANEL:RevisedCaption", [this] { return rt::Value(panel_.revisedCaption); });
  const std::pair<const char*, rt::Decimal Panel::*> panel[] = {
      {"PANEL:Original", &Panel::original}, {"PANEL:ChangeOrders", &Panel::changeOrders},
      {"PANEL:Contract", &Panel::contract}, {"PANEL:Billed", &Panel::billed},
      {"PANEL:Unbilled", &Panel::unbilled}, {"PANEL:Retained", &Panel::retained},
      {"PANEL:Outstanding", &Panel::outstanding}};
  // The init capture copies the member pointer into the closure, as the table is gone by the time
  // the closure runs.
  for (const auto& [name, field] : panel) r.bind(name, [this, field = field] { return rt::Value(panel_.*field); });
  r.bind("PANEL:Budget", [this] { return rt::Value(panel_.sums.budget); });
  r.bind("PANEL:Cost", [this] { return rt::Value(panel_.sums.cost); });
  r.bind("PANEL:Projected", [this] { return rt::Value(panel_.sums.projected); });
  const std::pair<const char*, rt::Decimal ProfitFigures::*> profit[] = {
      {"GROSSPROFITEST", &ProfitFigures::grossEst},      {"GROSSPROFITACT", &ProfitFigures::grossAct},
      {"GROSSPROFITPROJ", &ProfitFigures::grossProj},    {"PROFITMARGINEST", &ProfitFigures::marginEst},
      {"PROFITMARGIN", &ProfitFigures::marginAct},       {"PROFITMARGINPROJ", &ProfitFigures::marginProj},
      {"PERCENTPROFITEST", &ProfitFigures::percentEst},  {"PERCENTPROFITACT", &ProfitFigures::percentAct},
      {"PERCENTPROFITPROJ", &ProfitFigures::percentProj}};
  for (const auto& [name, field] : profit)
    r.bind(name, [this, field = field] { return rt::Value(panel_.profit.*field); });
}

void AnalysisReportBody::bindHours(ReportRun& run) {
  const std::pair<const char*, rt::Dec<31, 4> LaborHoursRow::*> hours[] = {
      {"OTQ:REGHOURS", &LaborHoursRow::REGHOURS},
      {"OTQ:OVTHOURS", &LaborHoursRow::OVTHOURS},
      {"OTQ:TOTALHOURS", &LaborHoursRow::TOTALHOURS}};
  // These fields belong to hours_, which printHoursWorked fills just before its band. Hours have
  // four decimal places and rates two, so the member pointers differ in type and need separate
  // tables.
  for (const auto& [name, field] : hours)
    run.report().bindField(name, hours_.*field);
  const std::pair<const char*, rt::Dec<31, 2> LaborHoursRow::*> rates[] = {
      {"OTQ:AVGREGRATE", &LaborHoursRow::AVGREGRATE},
      {"OTQ:AVGOVTRATE", &LaborHoursRow::AVGOVTRATE},
      {"OTQ:AVGRATE", &LaborHoursRow::AVGRATE},
      {"OTQ:BURDENEDAVGREGRATE", &LaborHoursRow::BURDENEDAVGREGRATE},
      {"OTQ:BURDENEDAVGOVTRATE", &LaborHoursRow::BURDENEDAVGOVTRATE},
      {"OTQ:BURDENEDAVGRATE", &LaborHoursRow::BURDENEDAVGRATE}};
  for (const auto& [name, field] : rates)
    run.report().bindField(name, hours_.*field);
}

void AnalysisReportBody::bindLineCode(ReportRun& run) {
  run.report().bindField("COSTCODEDISPLAY", costCodeDisplay_);
  run.report().bindField("JCC:Description", line_.Description);
}

SelectionOptions AnalysisReportBody::LineTestsOnly() {
  SelectionOptions o;
  o.jobFields = HeadingJobFields();
  o.storedCostMustExceed = true;
  o.departmentAndInactive = false;
  o.exceptionFilters = false;
  return o;
}

// The totals by cost type are emptied so that the job starts from nothing. The inner block gives
// the lock back before the title is printed.
void AnalysisReportBody::startJobWithCostTypes(ReportRun& run, const TitleTail& exportTail) {
  {
    auto lock = CostTypeTotalsQueue.lock();
    CostTypeTotalsQueue.free();
  }
  printJobTitle(run, exportTail);
}

void AnalysisReportBody::bindLevelCaptions(ReportRun& run) {
  report::Report& r = run.report();
  r.bindField("LastJobDescription", LastJobDescription);
  r.bindField("GROUPTOTALSTRING", groupTotalString_);
  // walkLines keeps both descriptions at the last line taken, so a subtotal band names the series
  // it closes.
  r.bindField("LASTGROUPDESCRIPTION", lastDescription1_);
  r.bindField("LASTGROUPDESCRIPTION2", lastDescription2_);
}

void AnalysisReportBody::bindLevelField(ReportRun& run, const std::string& name, const ReportTotal<2>& field) {
  run.report().bindField(name, field.value());
}
void AnalysisReportBody::bindLevelField(ReportRun& run, const std::string& name, const HoursTotal& field) {
  run.report().bindField(name, field.value());
}

// A framed subtotal has a rule above, when one is named, and a space below; an unframed one is the
// band alone. The export always gets the row and a blank line, framed or not.
void AnalysisReportBody::printSubtotal(ReportRun& run, const char* rule, const char* band, const BandLine& line,
                                       bool framed) {
  report::Report& r = run.report();
  if (framed && rule) {
    run.bar(rule);
    r.print(rule);
  }
  run.bar(band);
  r.print(band);
  line.to(run);
  run.exportLine("");
  if (framed) {
    run.bar("?SPACE");
    r.print("?SPACE");
  }
}

// A series caption goes in the first column and any other level's in the second, with the other
// column blank. Figures therefore start in the same column at each level.
ExportRow AnalysisReportBody::LevelRow(ReportRun& run, BreakLevel level, std::string_view caption) {
  ExportRow row = run.exportRow();
  if (level == BreakLevel::Series) row.text(caption).text({});
  else row.text({}).text(caption);
  return row;
}

void AnalysisReportBody::printJobTotals(ReportRun& run, const BandLine& line, const PanelSums& job) {
  run.bar("?JOBTOTALS");
  run.report().print("?JOBTOTALS");
  line.to(run);
  run.exportLine("");
  endJob(run, job);
}

// Closes a job in a fixed order: hours, contract panel, page break or spacers. With
// hoursAfterPageBreak the hours move to the end and so land on the new page. The job's row must
// still be in JCH, and contract_ must be the one its title worked out.
void AnalysisReportBody::endJob(ReportRun& run, const PanelSums& job) {
  report::Report& r = run.report();
  const JCLIMITS_Record& f = run.limits().format();
  // selection_ is null for a report that walks its own lines; the hours then come first.
  const bool hoursLast = selection_ && selection_->options().hoursAfterPageBreak;
  const bool hours = f.UsePriorMonthBudgets && bodyOptions_.hoursWorked;
  if (hours && !hoursLast) printHoursWorked(run, JCH.JobID.clip(), true);
  if (f.CRJournal == 1 && bodyOptions_.jobPanel) {
    // The caption and the panel are filled before the band that shows them is printed. Three
    // change orders end the caption in "3):", so the option text has to supply the opening
    // bracket.
    costring_ = bodyOptions_.jobChangeOrders + std::to_string(contract_.changeOrders) + "):";
    fillPanel(job, false);
    r.print("?JOBTOTALSEXTENDED");
    exportPanel(run, false);
  }
  // A new page per job, except after the last job of a list.
  bool lastOfList = false;
  // A job list is known in full, so its last job can be told by comparing ids without regard to
  // case. An empty list counts as being at its end. Without this test a break would follow the
  // last listed job.
  if (f.SelectedJobs == 2) {
    auto lock = JOBLISTQ.lock();
    lastOfList = JOBLISTQ.records() == 0 ||
                 rt::UPPER(JOBLISTQ.at(JOBLISTQ.records()).JobID.clip()) == rt::UPPER(JCH.JobID.clip());
  }
  // A range from a job to itself holds just one job, so no next job needs a page.
  const bool oneJobRange = f.SelectedJobs == 1 && rt::UPPER(f.JobFrom.clip()) == rt::UPPER(f.JobTo.clip());
  if (f.PaginateJobs == 1 && !lastOfList && !oneJobRange) {
    r.print("?PAGEBREAK");
    // The striping starts afresh on the new page.
    run.restartBars();
  } else {
    for (int n = 0; n < bodyOptions_.spacersAfterJob; ++n) {
      if (bodyOptions_.barOnJobSpacer) run.bar("?SPACE");
      r.print("?SPACE");
    }
  }
  if (hours && hoursLast) printHoursWorked(run, JCH.JobID.clip(), true);
}

// Returns false, with nothing printed, when the format does not ask for the extended footer;
// printGrandTotals then goes on to the plain band.
bool AnalysisReportBody::printExtendedFooter(ReportRun& run, const char* band, const BandLine& line,
                                             const PanelSums& grand, bool spacer) {
  report::Report& r = run.report();
  const JCLIMITS_Record& f = run.limits().format();
  if (f.CRJournal != 1) return false;
  costring_ = bodyOptions_.grandChangeOrders + std::to_string(ChangeOrderGrandCount) + bodyOptions_.grandEnd;
  fillPanel(grand, true);
  printGrandBand(run, band, line, spacer);
  r.print("?EXTENDEDFOOTER");
  exportPanel(run, true);
  return true;
}

void AnalysisReportBody::printGrandTotals(ReportRun& run, const BandLine& line, const PanelSums& grand,
                                          const char* band, bool spacer) {
  if (printExtendedFooter(run, band, line, grand, spacer)) return;
  // For a single job the grand totals would only repeat the job's own, so they are left out unless
  // the report's options want them. The extended footer above is printed even for one job.
  if (SingleJobFormat(run.limits().format()) && !bodyOptions_.grandForOneJob) return;
  printGrandBand(run, band, line, spacer);
}

void AnalysisReportBody::printGrandBand(ReportRun& run, const char* band, const BandLine& line, bool spacer) {
  report::Report& r = run.report();
  // On a page of its own the band takes no spacer, whatever the caller passed. The pageOpen test
  // avoids a second break when no page has been started.
  if (run.limits().format().SJournal == 1 && bodyOptions_.grandOnPageOfItsOwn) {
    if (r.pageOpen()) r.print("?PAGEBREAK");
  } else if (spacer) {
    run.bar("?SPACE");
    r.print("?SPACE");
  }
  r.print(band);
  line.to(run);
  run.exportLine("");
}

void AnalysisReportBody::takeStoredJob(const JCHEADER_Record& stored) {
  // JCH is set before the balances are worked out, because the call is given contract_ alone and
  // has no other way to the job.
  JCH = stored;
  WorkOutJobBalances(contract_);
}

// Fills one panel from either of two sources, so bands and export need not know which. The grand
// figures are sums built up by printJobTitle, so every job's title must have run first. Grand
// unbilled is taken from those sums: contracts of 500,000 with 350,000 billed leave 150,000.
void AnalysisReportBody::fillPanel(const PanelSums& sums, bool grand) {
  Panel& p = panel_;
  p.sums = sums;
  if (grand) {
    p.originalCaption = "Original Contract Totals:";
    p.revisedCaption = "Revised Contract Totals:";
    p.original = grandContractOrig_;
    p.changeOrders = GrandChangeOrder.value();
    p.contract = grandContractCurrent_;
    p.billed = grandBilled_;
    p.unbilled = grandContractCurrent_ - grandBilled_;
    p.retained = MOD_GrandAmountRetained.value();
    p.outstanding = MOD_GrandRetentionOutstanding.value();
  } else {
    p.originalCaption = "Original Contract:";
    p.revisedCaption = "Revised Contract:";
    p.original = JCH.OriginalContract.value();
    p.changeOrders = contract_.changeOrderTotal;
    p.contract = JCH.CurrentContract.value();
    p.billed = JCH.Billed.value();
    p.unbilled = contract_.unbilled;
    p.retained = JCH.Retained.value();
    p.outstanding = contract_.retentionRemaining;
  }
  // Comes last because it uses the contract and billed amounts set in the branches above.
  p.profit = WorkOutProfit(p.contract, p.billed, sums.budget, sums.cost, sums.projected);
}

void AnalysisReportBody::exportPanel(ReportRun& run, bool grand) {
  static const rt::Picture percent("@n-10.2~%~");
  const rt::Picture& money = ExportMoneyPicture();
  const Panel& p = panel_;
  const ProfitFigures& g = p.profit;
  // Each row below is four cells of blank, caption and figure, so the figures fall in columns 2,
  // 5, 8 and 11 counted from 0. Five tabs put Estimate over column 5, and three more each put
  // Actual over 8 and Projected over 11. A change to the cells must change these tabs as well.
  run.exportLine("\t\t\t\t\tEstimate\t\t\tActual\t\t\tProjected");
  struct Cell {
    std::string_view caption;
    // A reference is enough here: the figures live in panel_, and a cell lasts only for the call
    // that writes its row.
    const rt::Decimal& v;
    bool percent;
  };
  auto line = [&](Cell c1, Cell c4, Cell c7, Cell c10) {
    ExportRow row = run.exportRow();
    for (const Cell& c : {c1, c4, c7, c10}) row.text({}).text(c.caption).figure(c.v, c.percent ? percent : money);
    run.exportLine(row);
  };
  line({grand ? "Original Contract Totals:" : "Original Contract:", p.original, false},
       {"Contract Amount:", p.contract, false}, {"Billed to Date:", p.billed, false},
       {"Contract Amount:", p.contract, false});
  line({costring_, p.changeOrders, false}, {"Budget:", p.sums.budget, false}, {"Total Costs:", p.sums.cost, false},
       {"Projected Costs:", p.sums.projected, false});
  line({grand ? "Revised Contract Totals:" : "Revised Contract:", p.contract, false},
       {"Gross Profit:", g.grossEst, false}, {"Gross Profit:", g.grossAct, false},
       {"Gross Profit:", g.grossProj, false});
  line({"Actual Billed to Date:", p.billed, false}, {"Profit % of Cost:", g.percentEst, true},
       {"Profit % of Cost:", g.percentAct, true}, {"Profit % of Cost:", g.percentProj, true});
  line({"Unbilled Balance:", p.unbilled, false}, {"Profit Margin:", g.marginEst, true},
       {"Profit Margin:", g.marginAct, true}, {"Profit Margin:", g.marginProj, true});
}

void AnalysisReportBody::printExtendedHeader(ReportRun& run) {
  report::Report& r = run.report();
  // The band shows these members through bindings, so they are worked out before it is printed;
  // the export rows further down use them again.
  address_ = JobAddressLines(JCH);
  pairs_ = JobHeadingPairs(JCH);
  costring_ = bodyOptions_.headingChangeOrders + std::to_string(contract_.changeOrders) + "):";
  // The band carries its own copy of the column headings.
  const int headings = r.control("?HEADERGROUP");
  if (headings >= 0) r.hide(headings);
  r.print("?EXTENDEDHEADER");
  if (headings >= 0) r.unhide(headings);
  auto pair = [this](std::size_t i, bool value) {
    return i < pairs_.size() ? (value ? pairs_[i].second : pairs_[i].first) : std::string();
  };
  const std::pair<std::string_view, rt::Decimal> right[7] = {{"Original Contract: ", JCH.OriginalContract.value()},
                                                             {costring_, contract_.changeOrderTotal},
                                                             {"Revised Contract:", JCH.CurrentContract.value()},
                                                             {"Billed to Date:", JCH.Billed.value()},
                                                             {"Unbilled Balance:", contract_.unbilled},
                                                             {"Received to Date:", JCH.Received.value()},
                                                             {"Unpaid Balance:", contract_.unpaid}};
  const std::string left[7][2] = {{"Job #:", JCH.JobID.clip()},
                                  {"Job Name:", JCH.JobName.clip()},
                                  {"", address_[0]},
                                  {"", address_[1]},
                                  {"", address_[2]},
                                  {"", ""},
                                  {"", ""}};
  // Each export row joins three blocks: job and address in columns 0 and 1, a heading pair in 7
  // and 8, and a contract caption with its amount in 12 and 13. The blank texts hold these places,
  // and a block with nothing for a row stays blank.
  for (std::size_t i = 0; i < 7; ++i) {
    ExportRow row = run.exportRow();
    row.texts({left[i][0], rt::CLIP(left[i][1]), {}, {}, {}, {}, {}, pair(i, false), pair(i, true), {}, {}, {},
               right[i].first})
        .figure(right[i].second, ExportMoneyPicture());
    run.exportLine(row);
  }
  run.exportLine("");
}

void AnalysisReportBody::printNotes(ReportRun& run) {
  report::Report& r = run.report();
  db::TableScope notes{NOTES};
  db::CLEAR(NOTES);
  NOTE.JobID = JCH.JobID;
  db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
  const std::string job = rt::UPPER(JCH.JobID.clip());
  bool any = false;
  for (;;) {
    db::NEXT(NOTES);
    // ReadFailed is asked first so that a real read error is reported; the plain error test then
    // catches the end of the table, and the id test the next job's notes.
    if (ReadFailed("Notes") || rt::ERRORCODE() || rt::UPPER(NOTE.JobID.clip()) != job) break;
    note_ = NOTE;
    // The heading waits for the first note, so a job without notes prints nothing at all.
    if (!any && bodyOptions_.notesHeading) {
      r.print("?NOTEHEADER");
      run.exportLine("Job Notes");
      run.exportLine("Date\tHeading\tText");
      any = true;
    }
    r.print("?NOTE");
    run.exportLine(run.exportRow().texts({rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(note_.Date), "@d1b"))),
                                          note_.Heading.clip(), note_.Note.clip()}));
  }
  // any is set only along with the heading, so the closing space appears just when a heading was
  // printed.
  if (!any || !bodyOptions_.notesHeading) return;
  r.print("?SPACE");
  run.exportLine("");
}

// Prints nothing for a job that AddLineHours never saw. The average rates are worked out only now,
// when the sums are complete, then stored in the queue and copied to hours_ for the bindings.
// burdenedRow decides the export's last row only; the printed band goes by the burden itself.
void AnalysisReportBody::printHoursWorked(ReportRun& run, const std::string& job, bool burdenedRow) {
  report::Report& r = run.report();
  static const rt::QueueKey<LaborHoursRow> key{rt::ascNoCase(&LaborHoursRow::JOBID)};
  {
    auto lock = LaborHoursQueue.lock();
    LaborHoursQueue.JOBID = job;
    if (!LaborHoursQueue.get(key)) return;
    WorkOutHourRates(LaborHoursQueue.buffer());
    LaborHoursQueue.put();
    hours_ = LaborHoursQueue.buffer();
  }
  // Set for each job, both ways, because the controls keep their state: a job with burden after
  // one without must show them again.
  const bool burdened = hours_.TOTALBURDEN.value() != rt::Decimal();
  for (const char* name : {"?BURDENEDCAPTION", "?OTQ:BURDENEDAVGREGRATE", "?OTQ:BURDENEDAVGOVTRATE",
                           "?OTQ:BURDENEDAVGRATE"})
    if (const int c = r.control(name); c >= 0) r.setHidden(c, !burdened);
  r.print("?HOURSWORKED");
  const rt::Picture& m = ExportMoneyPicture();
  run.exportLine("Summary of Hours Worked\t\tRegular\tOvertime\tTotal");
  const auto line = [&](std::string_view caption, const rt::Decimal& regular, const rt::Decimal& overtime,
                        const rt::Decimal& total) {
    run.exportLine(run.exportRow().text({}).text(caption).figure(regular, m).figure(overtime, m).figure(total, m));
  };
  line("Hours Worked", hours_.REGHOURS.value(), hours_.OVTHOURS.value(), hours_.TOTALHOURS.value());
  line("Average Rate", hours_.AVGREGRATE.value(), hours_.AVGOVTRATE.value(), hours_.AVGRATE.value());
  if (burdenedRow)
    line("Average Rate (Burdened)", hours_.BURDENEDAVGREGRATE.value(), hours_.BURDENEDAVGOVTRATE.value(),
         hours_.BURDENEDAVGRATE.value());
  run.exportLine("");
}

// Each vendor is looked up once and its name kept. A vendor that is not found is kept too, with an
// empty name, and noted in missingVendors_ so that it is not read again. APVENDOR has been opened
// by startSelection.
const std::string& AnalysisReportBody::vendorName(std::uint32_t vendor) {
  auto it = vendorNames_.find(vendor);
  if (it != vendorNames_.end()) return it->second;
  db::CLEAR(APVENDOR);
  APV.VendorID = vendor;
  db::GET(APVENDOR, APV_KEYVENDORID);
  const bool found = rt::ERRORCODE() == 0;
  if (!found) missingVendors_.insert(vendor);
  return vendorNames_.emplace(vendor, found ? APV.VendorName.clip() : std::string()).first->second;
}

bool AnalysisReportBody::vendorFound(std::uint32_t vendor) {
  // Called for its lookup, which fills missingVendors_. The name itself cannot answer the
  // question, since a vendor on file may have a blank name.
  vendorName(vendor);
  return missingVendors_.count(vendor) == 0;
}

void AnalysisReportBody::printChangeOrders(ReportRun& run, const JCCOST_Record& line) {
  printChangeOrders(run, line, 5);
}

namespace {

// The change-order details of the line's code (its first `codePrefix`
// characters when given), each with its header; when `window`, those made
// by the format's date window's end only: the orders the line's budget as
// of that end holds, those made before the window's start among them.
std::vector<std::pair<JCCOD_Record, JCCOH_Record>> ChangeOrdersOfLine(const JCLIMITS_Record& f,
                                                                     const JCCOST_Record& line,
                                                                     std::size_t codePrefix, bool window) {
  db::TableScope tables{JCCOD, JCCOH};
  std::vector<std::pair<JCCOD_Record, JCCOH_Record>> rows;
  // With a codePrefix of 3 a line coded "03-100" starts the search at "03-" and takes every code
  // that begins so; with 0 the whole code must match. SUB counts from 1. ownCode cuts the detail's
  // code the same way, or the two would never agree.
  const std::string start =
      codePrefix ? rt::CLIP(rt::SUB(line.EntryMask.str(), 1, static_cast<long>(codePrefix))) : line.EntryMask.clip();
  const std::string code = rt::UPPER(start);
  const auto ownCode = [&](const JCCOD_Record& d) {
    return rt::UPPER(codePrefix ? rt::CLIP(rt::SUB(d.CostCode.str(), 1, static_cast<long>(codePrefix)))
                                : d.CostCode.clip()) == code;
  };
  db::CLEAR(JCCOD);
  JCCOD.JobID = line.JobID;
  JCCOD.CostCode = start;
  db::SET(JCCOD_KEYJOBCOSTCODE, JCCOD_KEYJOBCOSTCODE);
  for (;;) {
    db::NEXT(JCCOD);
    // The key keeps a job's codes together, so the first row of another job or code ends the walk.
    if (ReadFailed("JCCOD") || rt::ERRORCODE() || rt::UPPER(JCCOD.JobID.clip()) != rt::UPPER(line.JobID.clip()) ||
        !ownCode(JCCOD))
      break;
    const JCCOD_Record detail = JCCOD;
    db::CLEAR(JCCOH);
    JCCOH.COID = detail.COID;
    db::GET(JCCOH, JCCOH_KEYCOID);
    // A read that fails outright ends the list; a header that is simply not there skips only its
    // own detail.
    if (GetFailed("JCCOH")) break;
    // A detail whose header is gone is not listed.
    if (rt::ERRORCODE()) continue;
    // Only the end of the window is tested: with an end of 30 June an order dated 1 July is
    // dropped and one from the year before stays.
    if (window && f.SelectedDates != 0 && JCCOH.OriginationDate > f.DateTo) continue;
    rows.emplace_back(detail, JCCOH);
  }
  return rows;
}

}  // namespace

void AnalysisReportBody::printChangeOrders(ReportRun& run, const JCCOST_Record& line, int amountColumn,
                                           std::size_t codePrefix, bool window, int textColumn,
                                           const std::function<void()>& beforeEach) {
  // The rows are gathered in full before the first is printed, so the tables' scope has ended and
  // beforeEach runs outside the read loop. It is not called at all for a line without change
  // orders.
  for (const auto& [detail, header] : ChangeOrdersOfLine(run.limits().format(), line, codePrefix, window)) {
    if (beforeEach) beforeEach();
    changeOrder_ = detail;
    changeOrderHeader_ = header;
    run.bar("?CHANGEORDERS");
    run.report().print("?CHANGEORDERS");
    ExportRow row = run.exportRow();
    // Blank texts pad the row up to the further of the two columns. Text in column 1 and amount in
    // column 5 give blank, text, three blanks, amount. If both name the same column, the amount
    // takes it.
    for (int i = 0; i <= std::max(textColumn, amountColumn); ++i) {
      if (i == amountColumn) row.figure(detail.BudgetRevisionAmt.value(), ExportMoneyPicture());
      else if (i == textColumn)
        row.text("C/O: " + detail.ChangeOrderID.clip() + " " + header.Description.clip() + "    " +
                 header.Status.clip());
      else row.text({});
    }
    run.exportLine(row);
  }
}

// Changes the heading once when any of the three choices is on, and returns whether it did so that
// the caller can act on the same answer.
bool AnalysisReportBody::MarkCostToDate(ReportRun& run, const char* marked) {
  const JCLIMITS_Record& f = run.limits().format();
  const bool mark = f.ECJournal || f.UDJournal1 || f.UDJournal2;
  if (mark) run.report().setText(run.report().control("?COSTTODATEHEADER"), marked);
  return mark;
}

// LineTestsOnly hands this list to the selection as its job fields, so a JCH column newly used in
// a title or panel should be added here too.
std::vector<std::string> AnalysisReportBody::HeadingJobFields() {
  // The contract figures of the title and panels (less what the window
  // leaves out), the status colours, the extended heading's address,
  // customers and user-defined fields.
  return {"JobID",   "JobName",  "OriginalContract", "CurrentContract", "Billed",      "Received", "Retained",
          "RetentionReconciled", "Closed", "Active", "Address",   "Address2", "City",   "State",
          "Zip",     "CustomerID", "CustomerID2", "UD1",        "UD2",         "UD3"};
}

void AnalysisReportBody::startSelection(ReportRun& run, SelectionOptions options) {
  selection_ = std::make_unique<AnalysisSelection>(run.limits(), options);
  firstJob_ = true;
  GrandChangeOrder = rt::Decimal();
  ChangeOrderGrandCount = 0;
  grandContractOrig_ = grandContractCurrent_ = grandBilled_ = rt::Decimal();
  // Held by a member and not a local scope, because vendorName reads this table throughout the
  // report; SYSTEMS below is needed only for one read.
  vendors_.open(APVENDOR);
  db::TableScope systems{SYSTEMS};
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  // A missing or unreadable row leaves blank settings, not the contents of some earlier read.
  if (ReadFailed("Systems") || rt::ERRORCODE()) db::CLEAR(SYSTEMS);
}

// Goes through the job's accepted lines in the selection's order. take gets each line after line_,
// JCC, figures_ and the descriptions are set; close gets each level that ends, with its caption
// ready. A caller adds to its totals in take and prints them in close.
void AnalysisReportBody::walkLines(ReportRun& run, const std::function<void(BreakLevel, const std::string&)>& close,
                                   const std::function<void(const AcceptedLine&)>& take) {
  SeriesBreaks breaks(
      selection_->byGroupCode(),
      [&](BreakLevel level, const std::string& text) {
        if (level == BreakLevel::Group) {
          // Text "03" gives "Group 03 Total:" here, and in the other branch "03 Subtotal:". The
          // strings are members so that bound bands can show them.
          groupTotalString_.assign("Group ").append(text).append(" Total:");
          close(level, groupTotalString_);
        } else {
          subtotalCaption_.assign(text).append(" Subtotal:");
          close(level, subtotalCaption_);
        }
      },
      &seriesDescriptions_);
  bool first = true;
  for (const AcceptedLine& a : selection_->lines()) {
    // A line is about 4.5 KB, nearly all of it columns the selection leaves
    // blank: after one whole copy per job, only its own columns change.
    if (first) {
      line_ = *a.line;
      JCC = line_;
      first = false;
    } else {
      CopyLineColumns(*a.line, line_);
      CopyLineColumns(*a.line, JCC);
    }
    figures_ = a.figures;
    // The order matters: the descriptions below are set after the break calls, so a level closed
    // there still finds those of the line before. line_, JCC and figures_ already belong to the
    // new line by then, so close must not take its totals from them.
    breaks.next();
    breaks.taken();
    lastDescription1_.assign(SeriesDescription.clipped());
    lastDescription2_.assign(SubSeriesDescription.clipped());
    take(a);
  }
  // No further line comes to trigger a break, so the levels still open after the last one are
  // closed here.
  breaks.end();
}

// The band names do not follow the level names: ?GROUPTOTALS belongs to a series, while a group
// code's total is ?GROUPCODETOTALS.
const char* AnalysisReportBody::SubtotalBand(BreakLevel level) {
  switch (level) {
    case BreakLevel::SubSeries:
      return "?GROUPTOTALS2";
    case BreakLevel::Series:
      return "?GROUPTOTALS";
    case BreakLevel::Group:
      break;
  }
  return "?GROUPCODETOTALS";
}

// Prints up to one slice of jobs and returns true to be called again, false when the report is
// over. The end is noticed only when nextJob has no more to give, so a slice that ends exactly on
// the last job still returns true, and the next call runs finish.
bool AnalysisReportBody::step(ReportRun& run) {
  for (int n = 0; n < run.jobsPerSlice(); ++n) {
    if (!selection_->nextJob()) {
      // A report with jobs missing ends here, without its totals.
      if (selection_->failed()) run.fail(selection_->failure());
      else finish(run);
      return false;
    }
    printJob(run);
    run.progress(selection_->linesSeen(), selection_->linesInAll());
  }
  return true;
}

// Must run once per job, since every call adds the job to the grand totals. The contract figures
// are worked out first because the heading, the notes' surroundings and later endJob all print
// after them and use what is set here.
void AnalysisReportBody::printJobTitle(ReportRun& run, const TitleTail& exportTail) {
  report::Report& r = run.report();
  const JCLIMITS_Record& f = run.limits().format();
  // A report walking its own lines has no selection: the job's change
  // orders are read for it.
  if (bodyOptions_.contractFigures) {
    contract_ = selection_ ? WorkOutJobContract(f, selection_->approvedChangeOrders(), selection_->receivablesOutside())
                           : WorkOutJobContract(f, ApprovedChangeOrdersOf(JCH.JobID.clip()));
    GrandChangeOrder = GrandChangeOrder.value() + contract_.changeOrderTotal;
    ChangeOrderGrandCount += contract_.changeOrders;
    grandBilled_ = grandBilled_ + JCH.Billed.value();
    grandContractCurrent_ = grandContractCurrent_ + JCH.CurrentContract.value();
    grandContractOrig_ = grandContractOrig_ + JCH.OriginalContract.value();
    MOD_GrandAmountRetained = MOD_GrandAmountRetained.value() + JCH.Retained.value();
    MOD_GrandRetentionOutstanding = MOD_GrandRetentionOutstanding.value() + contract_.retentionRemaining;
  }
  jobIdString_ = "Job " + JCH.JobID.clip();
  // A break or space goes between jobs, so the first job gets none; firstJob_ is cleared straight
  // after.
  if (bodyOptions_.separatorBeforeJob && !firstJob_) {
    if (f.PaginateJobs) {
      r.print("?PAGEBREAK");
      run.restartBars();
    } else {
      r.print("?SPACE");
    }
  }
  firstJob_ = false;
  // The colour is set for each job, as the controls are shared by all of them. Names the report
  // does not have return a negative number and are passed over.
  if (f.ColorCoding) {
    const std::int32_t c = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
    for (const char* name : {"?JCH:JOBID", "?JCH:JOBNAME", "?JCH:JOBID:X", "?JCH:JOBNAME:X", "?JOBSTRING"})
      if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
  }
  if (f.PrintNotes && bodyOptions_.notesBeforeTitle) printNotes(run);
  // The job's totals carry its name under either heading.
  LastJobDescription = rt::SUB(JCH.JobName.str(), 1, 30);
  if (f.JCJournal == 1 && bodyOptions_.extendedHeading) {
    printExtendedHeader(run);
  } else {
    run.bar("?JOBTITLE");
    r.print("?JOBTITLE");
    // A reference to the run's own row, so what exportTail and the contract figures append goes
    // into the same line before it is written.
    ExportRow& title = run.exportRow().literal(JCH.JobID.clip() + bodyOptions_.titleGap + JCH.JobName.clip());
    if (exportTail) exportTail(title);
    if (bodyOptions_.titleContract)
      title.join()
          .literal("\t\t\tContract:\t")
          .figure(JCH.OriginalContract.value(), ExportMoneyPicture())
          .figure(JCH.CurrentContract.value(), ExportMoneyPicture());
    run.exportLine(title);
  }
  for (const std::string& line : bodyOptions_.headingLines) run.exportLine(line);
  if (f.PrintNotes && !bodyOptions_.notesBeforeTitle) printNotes(run);
}

}  // namespace tlyjc::analysis
