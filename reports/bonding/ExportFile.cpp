/*
 * Builds the text export of the contracts-in-progress report in memory and writes it as a
 * tab-separated file. start() fixes the layout and its number of cells and lays down the heading
 * rows; section headings, jobs and totals then add rows in the order they are called, as plain
 * figures without formulas. lines() joins the cells into lines of limited length.
 * writeExportFile() sends them to a work file in the data folder and replaces the named file only
 * once that has gone through, and OpenExportFile() shows the result.
 */
#include "reports/bonding/ExportFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Globals.h"
#include "data/tables/EXPORT.h"
#include "db/File.h"
#include "db/TextFile.h"
#include "ui/OpenFile.h"
#include "report/ReportExport.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "rt/SideFile.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "ui/Dialogs.h"

namespace tlyjc::bonding {

namespace {

std::string plain(const rt::Decimal& d) { return d.toString(); }
std::string date(rt::Date d, const char* picture) { return rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(d), picture))); }
std::string underscores(int n) { return std::string(static_cast<std::size_t>(n), '_'); }

// The whole name as typed: a name cut short would write another file.
std::string exportName(const JCLIMITS_Record& f) { return f.ColumnLayout.clip(); }

}  // namespace

void ExportRows::start(char layout, rt::Date effective) {
  layout_ = layout;
  // S has two texts and 13 figures, C two texts and 12 figures, any other layout two texts and 21
  // figures. The headings, job() and sums() have to agree with these counts.
  cells_ = layout == 'S' ? 15 : layout == 'C' ? 14 : 23;
  // Starting again drops the rows of an earlier use.
  rows_.clear();
  Row r = row();
  r[0] = COMPANYNAME.clip();
  // The fifteenth cell takes the date, and the time on the next row. The C layout ends at the
  // fourteenth, so it carries neither, and r[14] would lie past its end.
  if (cells_ >= 15) r[14] = date(rt::TODAY(), "@d1");
  rows_.push_back(r);
  r = row();
  r[0] = "Contracts in Progress - Financial Status Report";
  if (cells_ >= 15) r[14] = rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(rt::CLOCK()), "@t3")));
  rows_.push_back(r);
  rows_.push_back(row());
  r = row();
  r[0] = "Effective as of: " + date(effective, "@d1");
  rows_.push_back(r);
  if (layout == 'S') {
    r = row();
    // A to D head cells 3 to 6, the margin in cell 7 goes without a letter, and E to L head cells
    // 8 to 15. The legend in grandTotals() speaks of these letters.
    const char* letters = "ABCD";
    for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(2 + i)] = std::string(1, letters[i]);
    for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(7 + i)] = std::string(1, static_cast<char>('E' + i));
    rows_.push_back(r);
    rows_.push_back({"", "", "Contract", "Budgeted", "Est Total", "Final", "", "Costs", "%", "Profit", "Earned",
                     "Billed", "Excess", "Cost To", "Contract"});
    rows_.push_back({"Job #", "Description", "Amount", "Amount", "Cost", "Profit", "%", "To Date", "Comp", "To Date",
                     "To Date", "To Date", "Billings", "Complete", "Balance"});
  } else if (layout == 'C') {
    // The short modified layout's own headings, in its fourteen cells.
    rows_.push_back({"", "", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
    rows_.push_back({"", "", "Contract", "Job", "Labor", "Labor", "Mat-Sub-Eq", "Total", "Cost At", "Estimated",
                     "Earned", "Percent", "Cost In", "Billings In"});
    rows_.push_back({"Job #", "Description", "Price", "Billings", "Cost", "Overhead", "Gen Cost", "Cost", "Completion",
                     "Gross", "To Date", "Complete", "Excess", "Excess"});
  } else {
    r = row();
    // A to U stand over cells 3 to 23, one letter for each figure.
    for (int i = 0; i < 21; ++i) r[static_cast<std::size_t>(2 + i)] = std::string(1, static_cast<char>('A' + i));
    rows_.push_back(r);
    // Billings in excess stand before costs in excess, the reverse of the order in BondingSheet.
    // job(), sums() and the legend's Q and R follow the order here.
    rows_.push_back(
        {"",          "",          "Contract",     "Cost",        "Prior",       "Current",     "Cost To",
         "Est Total", "Est Final", "Gross Profit", "Prior Years", "Current Yrs", "Cost+Profit", "Profit Earn",
         "Current",   "Billed",    "Prior",        "Current",     "Billings In", "Costs In",    "Contract",
         "Pct",       "Pct"});
    rows_.push_back({"Job #",    "Description", "Amount", "To Date", "Yrs Cost", "Yrs Cost", "Complete",    "Cost",
                     "Profit",   "To Date",     "Profit", "Profit",  "To Date",  "To Date",  "Cost+Profit", "To Date",
                     "Billings", "Billings",    "Excess", "Excess",  "Balance",  "Comp",     "G.M."});
  }
  r = row();
  // The rule below the headings. The short layout then gets a wider stroke under the description.
  underline(r);
  if (layout == 'S') r[1] = underscores(24);
  rows_.push_back(r);
}

void ExportRows::underline(Row& r) const {
  if (layout_ == 'S') {
    // Fills the whole row first, then shortens the two percent cells, the seventh and the ninth.
    for (int i = 0; i < 15; ++i) r[static_cast<std::size_t>(i)] = underscores(10);
    r[6] = underscores(5);
    r[8] = underscores(8);
  } else {
    // The first two cells stay as they are, so the job and its description get no stroke here.
    for (int i = 2; i < cells_; ++i) r[static_cast<std::size_t>(i)] = underscores(10);
  }
}

void ExportRows::sortHeading(const std::string& heading) {
  Row r = row();
  r[0] = heading;
  rows_.push_back(r);
}

void ExportRows::job(const JobFigures& j, const DerivedFigures& d) {
  // Starts with two cells and grows by one for each figure, so a figure's place in the list below
  // is its column. A figure moved here has to move in the headings and in sums() too.
  Row r{j.jobId, j.jobName};
  if (layout_ == 'S') {
    for (const auto* v : {&j.contract, &j.budgeted, &j.estTotalCost, &d.estFinalProfit, &d.percentGrossMargin,
                          &j.costToDate, &d.percentComplete, &d.grossProfit, &d.costPlusProfit, &j.billedToDate,
                          &d.billingInExcessShort, &d.costToComplete, &d.contractBalance})
      r.push_back(plain(*v));
  } else if (layout_ == 'C') {
    for (const auto* v :
         {&j.contract, &j.billedToDate, &j.labor, &j.laborOverhead, &j.otherCost, &j.costToDate, &j.budgeted,
          &j.contractLessBudget, &d.grossProfit, &d.percentComplete, &d.costInExcess, &d.billingInExcess})
      r.push_back(plain(*v));
  } else {
    for (const auto* v :
         {&j.contract,           &j.costToDate,       &j.priorCost,          &d.currentYrsCost,  &d.costToComplete,
          &j.estTotalCost,       &d.estFinalProfit,   &d.grossProfit,        &j.priorProfit,     &d.currentYrsProfit,
          &d.costPlusProfit,     &d.priorYrsEarnings, &d.currentYrsEarnings, &j.billedToDate,    &j.priorBillings,
          &d.currentYrsBillings, &d.billingInExcess,  &d.costInExcess,       &d.contractBalance, &d.percentComplete,
          &d.percentGrossMargin})
      r.push_back(plain(*v));
  }
  rows_.push_back(r);
}

void ExportRows::sums(Row& r, const BondingTotals& t) const {
  if (layout_ == 'S') {
    // The null entry leaves the gross margin's cell blank in a totals row, though a job's row
    // shows it. It also holds the place, so that v[5], the cost to date, still lands in r[7] as in
    // job().
    const rt::Decimal* v[] = {&t.contract,       &t.budgeted,     &t.estTotalCost,         &t.estFinalProfit,
                              nullptr,           &t.costToDate,   &t.percentComplete,      &t.grossProfit,
                              &t.costPlusProfit, &t.billedToDate, &t.billingInExcessShort, &t.costToComplete,
                              &t.contractBalance};
    for (int i = 0; i < 13; ++i)
      if (v[i]) r[static_cast<std::size_t>(2 + i)] = plain(*v[i]);
  } else if (layout_ == 'C') {
    const rt::Decimal* v[] = {&t.contract,    &t.billedToDate,    &t.labor,        &t.laborOverhead,
                              &t.otherCost,   &t.costToDate,      &t.budgeted,     &t.contractLessBudget,
                              &t.grossProfit, &t.percentComplete, &t.costInExcess, &t.billingInExcess};
    // The bound is the array's length and has to change with it: the last figure goes to 2 + 11 =
    // 13, the final cell of this layout.
    for (int i = 0; i < 12; ++i) r[static_cast<std::size_t>(2 + i)] = plain(*v[i]);
  } else {
    const rt::Decimal* v[] = {&t.contract,           &t.costToDate,       &t.priorCost,       &t.currentYrsCost,
                              &t.costToComplete,     &t.estTotalCost,     &t.estFinalProfit,  &t.grossProfit,
                              &t.priorProfit,        &t.currentYrsProfit, &t.costPlusProfit,  &t.priorYrsEarnings,
                              &t.currentYrsEarnings, &t.billedToDate,     &t.priorBillings,   &t.currentYrsBillings,
                              &t.billingInExcess,    &t.costInExcess,     &t.contractBalance, &t.percentComplete,
                              &t.percentGrossMargin};
    // The last figure goes to 2 + 20 = 22, the final one of the 23 cells.
    for (int i = 0; i < 21; ++i) r[static_cast<std::size_t>(2 + i)] = plain(*v[i]);
  }
}

void ExportRows::sectionTotals(const std::string& label, const BondingTotals& t) {
  Row u = row();
  underline(u);
  // underline() fills these two in the short layout, but a totals row has no sum under them.
  u[0] = u[1] = "";
  rows_.push_back(u);
  Row r = row();
  r[1] = label;
  sums(r, t);
  rows_.push_back(r);
  rows_.push_back(row());
}

void ExportRows::grandTotals(const BondingTotals& t, const rt::Decimal& under, const rt::Decimal& over) {
  Row u = row();
  underline(u);
  u[0] = u[1] = "";
  rows_.push_back(u);
  Row r = row();
  r[1] = "Grand Totals:";
  sums(r, t);
  rows_.push_back(r);
  rows_.push_back(row());
  // Cells are counted from 1 here, so {3, ...} fills l[2]. The highest numbers in use, 12 in the
  // short layout, 11 in C and 15 in the long one, lie within the rows' 15, 14 and 23 cells.
  auto legendRow = [&](std::initializer_list<std::pair<int, const char*>> cells) {
    Row l = row();
    for (const auto& [cell, text] : cells) l[static_cast<std::size_t>(cell - 1)] = text;
    rows_.push_back(l);
  };
  if (layout_ == 'S') {
    // Only the short layout writes the two billings sums. The sign is dropped, since the labels
    // tell the direction.
    Row b = row();
    b[8] = "Under Billings:";
    b[10] = plain(under.abs());
    b[12] = "Over Billings:";
    b[14] = plain(over.abs());
    rows_.push_back(b);
    for (int i = 0; i < 3; ++i) rows_.push_back(row());
    // The strokes begin in cells 3, 8 and 12, where the three legend columns begin. The same row
    // goes in twice, above and below the legend's title.
    Row rule = row();
    rule[2] = underscores(50);
    rule[7] = underscores(40);
    rule[11] = underscores(35);
    rows_.push_back(rule);
    legendRow({{8, "Legend of Columns"}});
    rows_.push_back(rule);
    rows_.push_back(row());
    legendRow({{3, "A  Revised Contract Price"}, {8, "E  Costs to Date"}, {12, "I  Amount Billed to Date"}});
    legendRow({{3, "B  Budgeted Cost"},
               {8, "F  Percent Complete (E/C)"},
               {12, "J  Billings in Excess of Costs & Profit (I-H)"}});
    legendRow({{3, "C  Latest Cost Estimate"},
               {8, "G  Profit to Date (FxD or D if loss)"},
               {12, "K  Estimated Cost to Complete (C-E)"}});
    legendRow({{3, "D  Estimated Profit (-Loss) at Completion (A-C)"},
               {8, "H  Amount Earned to Date (G+E)"},
               {12, "L  Contract Balance (A-I)"}});
    return;
  }
  rows_.push_back(row());
  Row rule = row();
  // Cells 3 to 17 in the long layout; the second bound stops the rule at cell 14 in C.
  for (int i = 2; i < 17 && i < cells_; ++i) rule[static_cast<std::size_t>(i)] = underscores(10);
  rows_.push_back(rule);
  if (layout_ == 'C') {
    legendRow({{8, "Legend of Columns"}});
    rows_.push_back(rule);
    legendRow({{3, "A  Contract Price"},
               {7, "E  Material, Subcontract, Equipment & General Costs"},
               {11, "I  Earned to Date"}});
    legendRow({{3, "B  Job Billings"}, {7, "F  Total Cost"}, {11, "J  Percent Complete"}});
    legendRow({{3, "C  Labor Cost"}, {7, "G  Cost at Completion (Budget)"}, {11, "K  Cost in Excess of Billings"}});
    legendRow({{3, "D  Labor Overhead"}, {7, "H  Estimated Gross (A-G)"}, {11, "L  Billings in Excess of Cost"}});
    return;
  }
  legendRow({{10, "Legend of Columns"}});
  rows_.push_back(rule);
  legendRow({{3, "A  Revised Contract Price"},
             {7, "F  Estimated Total Cost"},
             {11, "K  Cost+Profit to Date (B+H)"},
             {15, "P  Current Years Billings (N-O)"}});
  legendRow({{3, "B  Cost to Date"},
             {7, "G  Estimated Final Profit (A-F)"},
             {11, "L  Less Prior Years Earned to Date (C+I)"},
             {15, "Q  Billings in Excess of Cost (N-K)"}});
  legendRow({{3, "C  Less Prior Years Cost"},
             {7, "H  Gross Profit to Date (B/F)*G"},
             {11, "M  Current Cost+Profit (K-L)"},
             {15, "R  Cost in Excess of Billings (K-N)"}});
  legendRow({{3, "D  Current Years Cost (B-C)"},
             {7, "I  Prior Years Profit"},
             {11, "N  Billed to Date"},
             {15, "S  Contract Balance (A-N)"}});
  legendRow({{3, "E  Estimated Cost to Complete (F-B)"},
             {7, "J  Current Years Profit (H-I)"},
             {11, "O  Less Prior Years Billings"},
             {15, "T  Percent Complete (B/F)"}});
  // U stands alone: the four legend columns take five letters each, A to T, and the twenty-first
  // is left over.
  legendRow({{15, "U  Percent Gross Margin (G/A)"}});
}

std::vector<std::string> ExportRows::lines() const {
  std::vector<std::string> out;
  // The rule under the long headings has 21 strokes of 10 and 22 tabs, 232 characters, so it fits
  // the limit below. A row that runs over it loses its last cells.
  for (const Row& r : rows_) {
    std::string line;
    for (std::size_t i = 0; i < r.size() && i < static_cast<std::size_t>(cells_); ++i) {
      // A tab goes before each cell but the first, even when the cell is empty, so the cells after
      // a blank keep their columns.
      if (i) line += '\t';
      line += report::exportText(rt::CLIP(r[i]));  // a name with a tab or line break stays one cell
    }
    // The file's lines are 256 characters, never cut inside one.
    out.push_back(line.substr(0, rt::bytesOfChars(line, 256)));
  }
  return out;
}

// True means the file was written or the format names none; false comes after the message has been
// shown.
bool writeExportFile(const JCLIMITS_Record& f, const ExportRows& rows) {
  const std::string target = exportName(f);
  if (target.empty()) return true;
  ui::BusyCursor busy;
  const std::string work = rt::hostPath(rt::CLIP(std::string(DATAPATH.view())) + "\\Export.txt");
  // One message for the first step that fails, naming the file and why.
  auto failed = [&](const std::string& file, const std::string& why) {
    ui::MESSAGE("The export file " + file + " could not be written: " + why +
                    ".|A file that was there is left as it was.",
                "Export to File", ui::Icon::Exclamation);
    // Closed before it is removed, since Windows does not normally delete an open file. A failed
    // removal is passed over, the user having been told of the first error already.
    db::CLOSE(EXPORT);
    std::error_code ec;
    std::filesystem::remove(work, ec);
    return false;
  };
  // Set before the create and the open, so that both reach the work file.
  db::TextFile::setPath("EXPORT", work);
  // Clears away what an earlier run may have left, open or on disk, before the create. A missing
  // file is the usual case, so `ec` is not looked at.
  db::CLOSE(EXPORT);
  std::error_code ec;
  std::filesystem::remove(work, ec);
  db::CREATE(EXPORT);
  if (rt::ERRORCODE()) return failed(work, rt::ERROR());
  db::OPEN(EXPORT);
  if (rt::ERRORCODE()) return failed(work, rt::ERROR());
  for (const std::string& line : rows.lines()) {
    // Each line starts from an empty record.
    db::CLEAR(EXPORT);
    EXP.Line = line;
    db::ADD(EXPORT);
    // Checked line by line, as the disk can fill up midway. FILEERROR gives the reason where it
    // holds a text, ERROR otherwise.
    if (rt::ERRORCODE()) return failed(work, rt::FILEERROR().empty() ? rt::ERROR() : rt::FILEERROR());
  }
  // Closed before the read, so that records still buffered reach the file first. Binary mode then
  // takes the line ends over as they were written.
  db::CLOSE(EXPORT);
  std::ifstream in(work, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  in.close();
  // The first step that touches the named file, with the whole content in hand. The result is 0
  // for success, else an error number that strerror can put into words.
  if (const int err = rt::replaceFile(rt::hostPath(target), bytes.str()); err != 0)
    return failed(rt::hostPath(target), std::strerror(err));
  // The work file has served its purpose. One that cannot be removed does not turn the export into
  // a failure; the next run tries again before its create.
  std::filesystem::remove(work, ec);
  return true;
}

void OpenExportFile(const JCLIMITS_Record& f) {
  // Opens nothing unless the format's flag is set and a file is named. It does not look at the
  // outcome of writeExportFile(): called after a false, it would show whatever file an earlier run
  // left under that name.
  if (!f.ECJournal) return;
  const std::string target = exportName(f);
  if (target.empty()) return;
  ui::OpenFileWithAssociatedProgram(0, rt::hostPath(target));
}

}  // namespace tlyjc::bonding
