/*
 * Turns the figures of the contracts-in-progress report into tab-separated lines that carry live
 * formulas, in a short, a custom or a long layout. The formulas name rows, so each line after the
 * headings passes through one row counter, and the methods have to be called in the order their
 * lines reach the sheet. The first job after a totals line opens a section; the section totals
 * close it and keep its row range. Grand totals and the under and over billings are built from the
 * kept ranges, so they come after the last section and before a new pass clears them.
 */
#include "reports/bonding/BondingSheet.h"

#include <functional>

#include "reports/common/ExportColumns.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::bonding {

namespace {

// Column 0 is A. One letter is enough, since the widest layout ends at column 22, W.
std::string letter(int column) { return std::string(1, static_cast<char>('A' + column)); }

// A cell the sheet works out itself: a formula when it begins with "=", else
// a figure ("0" where a sum has no rows).
ExportCell worked(std::string s) {
  return !s.empty() && s[0] == '=' ? ExportCell::Formula(std::move(s)) : ExportCell::Text(std::move(s));
}

// The short modified layout's percent complete, worked from the estimated
// cost at completion its row does not hold: the figure as the page prints
// it, in whole units.
ExportCell percentComplete(const rt::Decimal& percent) {
  return ExportCell::Text(rt::CLIP(rt::LEFT(rt::FORMAT(percent, "@n-7"))));
}

}  // namespace

const rt::Picture& SheetMoneyPicture(const rt::Decimal& d) {
  // Built once and shared by all calls. Only a scale of 0 picks whole units: 1500 shows as 1,500,
  // while 1500.00 held at scale 2 keeps its cents.
  static const rt::Picture units("@n-18"), cents("@n-18.2");
  return d.scale() == 0 ? units : cents;
}

BondingSheet::BondingSheet(char layout, bool lossShare) : layout_(layout), lossShare_(lossShare) {}

std::vector<std::string> BondingSheet::headings(rt::Date effective) const {
  // The date fills column A, and the tabs put the letter A over sheet column C, or over D in the
  // custom layout, whose C is the completion date. These are the letters the legend explains. The
  // formulas use the sheet's own letters, so the long layout's legend column B is D in a formula.
  std::string letters = "Effective as of: " + rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(effective), "@d1b"))) + "\t";
  if (isShort())
    letters += "\tA\tB\tC\tD\t\tE\tF\tG\tH\tI\tJ\tK\tL";
  else if (isCustom())
    letters += "\t\tA\tB\tC\tD\tE\tF\tG\tH\tI\tJ\tK\tL";
  else
    for (char c = 'A'; c <= 'U'; ++c) letters += std::string("\t") + c;
  if (isShort())
    return {letters,
            "\t\tContract\tBudgeted\tEst Total\tFinal\t\tCosts\t%\tProfit\tEarned\tBilled\tExcess\tCost To\tContract",
            "Job #\tDescription\tAmount\tAmount\tCost\tProfit\t(%)\tTo Date\tComplete\tTo Date\tTo Date\tTo "
            "Date\tBillings\tComplete\tBalance"};
  if (isCustom())
    return {letters,
            "\t\tCompletion\tContract\tJob\tLabor\tLabor\tMat-Sub-Eq\tTotal\tCost At\tEstimated\tEarned\tPercent\tCost "
            "In\tBillings In",
            "Job #\tDescription\tDate\tPrice\tBillings\tCost\tOverhead\tGen "
            "Cost\tCost\tCompletion\tGross\tDate\tComplete\tExcess\tExcess"};
  return {letters,
          "\t\tContract\tCost\tPrior\tCurrent\tCost To\tEst Total\tEst Final\tGross Profit\tGross Profit\tGross "
          "Profit\tCost+Profit\tPrior Years\tCurrent Year\tBilled\tPrior Years\tCurrent Year\tCosts in\tBillings "
          "In\tContract\tPercent\tPercent",
          "Job #\tDescription\tAmount\tTo Date\tYears Cost\tYear Cost\tComplete\tCost\tProfit\tTo Date\tPrior "
          "Years\tCurrent Year\tto Date\tEarned To Date\tCost+Profit\tTo "
          "Date\tBillings\tBillings\tExcess\tExcess\tBalance\tComplete\tGross Margin"};
}

std::vector<report::ColumnKind> BondingSheet::columns() const {
  using report::ColumnKind;
  // The kinds follow the cells job() writes, so both must change together. They come to
  // 2+4+1+1+1+6 = 15 in the short layout, 2+1+9+1+2 = 15 in the custom one and 2+19+2 = 23 in the
  // long one.
  std::vector<ColumnKind> c{ColumnKind::Text, ColumnKind::Text};
  auto money = [&](int n) { c.insert(c.end(), static_cast<std::size_t>(n), ColumnKind::Money); };
  if (isShort()) {
    money(4);  // contract, budgeted, estimated total cost, final profit
    c.push_back(ColumnKind::Percent);
    money(1);  // costs to date
    c.push_back(ColumnKind::Percent);
    // Gross profit, earned, billed, excess, cost to complete and contract balance: J to O.
    money(6);
  } else if (isCustom()) {
    c.push_back(ColumnKind::Date);
    money(9);  // contract to gross: D to L
    c.push_back(ColumnKind::Percent);
    money(2);
  } else {
    money(19);  // contract to contract balance: C to U
    c.insert(c.end(), 2, ColumnKind::Percent);
  }
  return c;
}

std::string BondingSheet::add(std::string line) {
  // Exactly one step per line: a line left uncounted would make the later formulas point one row
  // above their cells.
  ++next_;
  return line;
}

std::string BondingSheet::sortHeading(const std::string& heading) { return add(JoinColumns({rt::CLIP(heading)})); }

std::string BondingSheet::customer(const std::string& text) {
  // Such a row may lie inside a section's range, where its empty amount cells add nothing to the
  // sums.
  return add(JoinColumns({std::string(), "     " + rt::CLIP(text)}));
}

void BondingSheet::job(ExportRow& row, const JobFigures& j, const DerivedFigures& d) {
  // Taken before add() moves the counter on, so this is the job's own row: with next_ at 9,
  // cell('C') gives C9.
  const std::string r = std::to_string(next_);
  static const rt::Picture percent("@n-7");
  auto f = [&](const std::string& s) { row.formula("=" + s); };
  auto cell = [&](char c) { return std::string(1, c) + r; };
  auto money = [&](const rt::Decimal& v) { row.figure(v, SheetMoneyPicture(v)); };
  row.texts({rt::clipView(j.jobId), rt::clipView(j.jobName)});
  if (isShort()) {
    for (const auto* v : {&j.contract, &j.budgeted, &j.estTotalCost, &d.estFinalProfit}) money(*v);
    // A loss or a break-even job shows 0 and no negative margin. Otherwise a profit of 20,000 on a
    // contract of 100,000 gives 20, and the IF avoids a division by a zero contract.
    if (d.estFinalProfit.sign() <= 0) row.text("0");
    else f("IF(" + cell('C') + "=0,0,ROUND(" + cell('F') + "/" + cell('C') + "*100,0))");
    money(j.costToDate);
    f("IF(" + cell('E') + "=0,0,ROUND(" + cell('H') + "/" + cell('E') + "*100,1))");
    for (const auto* v : {&d.grossProfit, &d.costPlusProfit, &j.billedToDate, &d.billingInExcessShort,
                          &d.costToComplete, &d.contractBalance})
      money(*v);
  } else if (isCustom()) {
    // The date takes column C, which moves the contract to D and the budget to J.
    row.text(rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(j.completionDate), "@d1b"))));
    for (const auto* v :
         {&j.contract, &j.billedToDate, &j.labor, &j.laborOverhead, &j.otherCost, &j.costToDate, &j.budgeted})
      money(*v);
    f(cell('D') + "-" + cell('J'));
    money(d.grossProfit);
    row.figure(d.percentComplete, percent);  // as percentComplete writes it
    money(d.costInExcess);
    money(d.billingInExcess);
  } else {
    for (const auto* v : {&j.contract, &j.costToDate, &j.priorCost}) money(*v);
    // Current years' cost in F: cost to date less prior years' cost.
    f(cell('D') + "-" + cell('E'));
    money(d.costToComplete);
    money(j.estTotalCost);
    f(cell('C') + "-" + cell('H'));
    // Without the loss share, a job heading for a loss takes the whole loss at once. With a
    // contract of 100,000, an estimated cost of 120,000 and 60,000 spent, the share gives
    // 60000/120000 * -20000 = -10,000, and the other branch -20,000.
    if (lossShare_ || d.estFinalProfit.sign() >= 0)
      f("IF(" + cell('H') + "=0,0,ROUND((" + cell('D') + "/" + cell('H') + ")*" + cell('I') + ",2))");
    else
      f(cell('I'));
    money(j.priorProfit);
    f(cell('J') + "-" + cell('K'));
    f(cell('D') + "+" + cell('J'));
    f(cell('E') + "+" + cell('K'));
    f(cell('M') + "-" + cell('N'));
    money(j.billedToDate);
    money(j.priorBillings);
    money(d.currentYrsBillings);
    // S and T are the two sides of one difference, each held at 0 or above, so a job fills at most
    // one. Earned 70,000 against billed 90,000 gives S = 0 and T = 20,000.
    f("IF(" + cell('M') + "-" + cell('P') + "<0,0," + cell('M') + "-" + cell('P') + ")");
    f("IF(" + cell('P') + "-" + cell('M') + "<0,0," + cell('P') + "-" + cell('M') + ")");
    f(cell('C') + "-" + cell('P'));
    f("IF(" + cell('H') + "=0,0,ROUND(" + cell('D') + "/" + cell('H') + "*100,1))");
    f("IF(" + cell('C') + "=0,0,ROUND(" + cell('I') + "/" + cell('C') + "*100,1))");
  }
  // Only the first job since the last section totals sets the start; 0 means no section is open.
  // The heading row above the job thus stays outside the range.
  if (start_ == 0) start_ = next_;
  // The line itself is kept in `row`; the empty string only counts its place.
  add({});
}

std::string BondingSheet::totalsLine(const std::string& label, const BondingTotals& sums,
                                     const std::function<std::string(int)>& sum) {
  const rt::Decimal& profit = sums.estFinalProfit;
  // Still this line's own row, since add() runs last. The percents point at cells of the same
  // line, so they are ratios of the sums and not sums of the jobs' percents.
  const std::string r = std::to_string(next_);
  auto cell = [&](char c) { return std::string(1, c) + r; };
  auto ratio = [&](char a, char b, int places) {
    return "=IF(" + cell(b) + "=0,0,ROUND(" + cell(a) + "/" + cell(b) + "*100," + std::to_string(places) + "))";
  };
  std::vector<ExportCell> c{ExportCell::Text(""), ExportCell::Text(label)};
  if (isShort()) {
    for (int i = 2; i <= 5; ++i) c.push_back(worked(sum(i)));
    // As in job(), a profit of 0 or less gives 0, but here the percent keeps one decimal where a
    // job's is rounded to whole points.
    c.push_back(worked(profit.sign() <= 0 ? "0" : ratio('F', 'C', 1)));
    c.push_back(worked(sum(7)));
    c.push_back(worked(ratio('H', 'E', 1)));
    for (int i = 9; i <= 14; ++i) c.push_back(worked(sum(i)));
  } else if (isCustom()) {
    c.push_back(ExportCell::Text(""));
    for (int i = 3; i <= 11; ++i) c.push_back(worked(sum(i)));
    c.push_back(percentComplete(sums.percentComplete));
    for (int i = 13; i <= 14; ++i) c.push_back(worked(sum(i)));
  } else {
    // C to U are summed, the cells job() works by formula included. S and T add up the jobs'
    // separate excesses, so both can be above 0 in a totals line.
    for (int i = 2; i <= 20; ++i) c.push_back(worked(sum(i)));
    c.push_back(worked(ratio('D', 'H', 1)));
    c.push_back(worked(ratio('I', 'C', 1)));
  }
  return add(JoinColumns(c));
}

std::vector<std::string> BondingSheet::sectionTotals(const std::string& label, const BondingTotals& sums) {
  // The range ends on the line before the totals, which keeps the totals out of the grand sums. A
  // job must have come since the last section totals, for until then start_ is 0 and names no row.
  const int end = next_ - 1;
  sections_.push_back({start_, end});
  const std::string s = std::to_string(start_), e = std::to_string(end);
  std::vector<std::string> out{totalsLine(rt::CLIP(label), sums, [&](int col) {
    return "=SUM(" + letter(col) + s + ":" + letter(col) + e + ")";
  })};
  start_ = 0;
  out.push_back(add(""));
  return out;
}

// For sections in rows 8 to 10 and 14 to 15, "SUM(" and ")" give =SUM(X8:X10)+SUM(X14:X15);
// without sections the result is empty. X holds the place of the column letter, so `open` and
// `close` must bring no X of their own.
std::string BondingSheet::template_(const char* open, const char* close) const {
  std::string t;
  for (const auto& [s, e] : sections_) {
    t += t.empty() ? "=" : "+";
    t += std::string(open) + "X" + std::to_string(s) + ":X" + std::to_string(e) + close;
  }
  return t;
}

std::vector<std::string> BondingSheet::grandTotals(const BondingTotals& sums) {
  const std::string tpl = template_("SUM(", ")");
  return {totalsLine("Grand Totals", sums, [&](int col) {
    if (tpl.empty()) return std::string("0");
    // A fresh copy for each column: col 3 turns X8:X10 into D8:D10.
    std::string out = tpl;
    for (char& ch : out)
      if (ch == 'X') ch = static_cast<char>('A' + col);
    return out;
  })};
}

std::vector<std::string> BondingSheet::underOver() {
  auto formula = [&](const char* sign) {
    std::string t;
    // M is the short layout's excess column, billed less earned. Cells below 0 are under billings
    // and add up to a negative figure; cells above 0 are over billings.
    for (const auto& [s, e] : sections_) {
      t += t.empty() ? "=" : "+";
      t += "SUMIF(M" + std::to_string(s) + ":M" + std::to_string(e) + ",\"" + sign + "\")";
    }
    return t.empty() ? std::string("0") : t;
  };
  // Nine empty cells fill A to I, which puts the labels in J and M and the sums in K and N.
  std::vector<ExportCell> c(9, ExportCell::Text(""));
  c.insert(c.end(), {ExportCell::Text("Under Billings"), worked(formula("<0")), ExportCell::Text(""),
                     ExportCell::Text("Over Billings:"), worked(formula(">0"))});
  return {add(JoinColumns(c)), add(""), add("")};
}

std::vector<std::string> BondingSheet::legend() {
  std::vector<std::string> lines;
  if (isShort()) {
    lines = {
        "\t\t\t\t\t\tLegend of Columns",
        "\t\tA  Revised Contract Price\t\t\t\tE  Costs to Date\t\t\t\tI  Amount Billed to Date",
        "\t\tB  Budgeted Cost\t\t\t\tF  Percent Complete (E/C)\t\t\t\tJ  Billings in Excess of Costs & Profit (I-H)",
        "\t\tC  Latest Cost Estimate\t\t\t\tG  Profit to Date (F x D or D if loss\t\t\t\tK  Estimated Cost to "
        "Complete (C-E)",
        "\t\tD  Estimated Profit (-Loss) at Completion (A-C)\t\t\t\tH  Amount Earned to Date (G+E)\t\t\t\tL  "
        "Contract Balance (A-I)",
        "\t\t\t* Billed to Date Exceeds Contract Amount\t\t\t\t\t~ Cost to Date Exceeds Latest Cost Estimate"};
  } else if (isCustom()) {
    lines = {
        "\t\t\t\t\t\tLegend of Columns",
        "\t\tA  Contract Price\t\t\tE  Material, Subcontract, Equipment & General Costs\t\t\t\t\tI  Earned to Date",
        "\t\tB  Job Billings\t\t\tF  Total Cost\t\t\t\t\tJ  Percent Complete",
        "\t\tC  Labor Cost\t\t\tG  Cost at Completion (Budget)\t\t\t\t\tK  Cost in Excess of Billings",
        "\t\tD  Labor Overhead\t\t\tH  Estimated Gross (A-G)\t\t\t\t\tL  Billings in Excess of Cost"};
  } else {
    lines = {"\t\t\t\t\t\t\tLegend of Columns",
             "\t\tA  Revised Contract Price\t\t\tF  Estimated Total Cost\t\t\tK  Cost+Profit to Date (B+H)\t\t\tP  "
             "Current Years Billings (N-O)",
             "\t\tB  Cost to Date\t\t\tG  Estimated Final Profit (A-F)\t\t\tL  Less Prior Years Earned to Date "
             "(C+I)\t\t\tQ  Cost in Excess of Billings (K-N)",
             "\t\tC  Less Prior Years Cost\t\t\tH  Gross Profit to Date (B/F)*G\t\t\tM  Current Cost+Profit "
             "(K-L)\t\t\tR  Billings in Excess of Cost (N-K)",
             "\t\tD  Current Years Cost (B-C)\t\t\tI  Gross Profit Prior Years\t\t\tN  Billed to Date\t\t\tS  "
             "Contract Balance (A-N)",
             "\t\tE  Estimated Cost to Complete (F-B)\t\t\tJ  Gross Profit Current Year (H-I)\t\t\tO  Less Prior "
             "Years Billings\t\t\tT  Percent Complete (B/F)",
             "\t\t\t* Billed to Date Exceeds Contract Amount\t\t\t\t~ Cost to Date Exceeds Latest Cost "
             "Estimate\t\t\t\tU  Percent Gross Margin (G/A)"};
  }
  std::vector<std::string> out{add(""), add("")};
  // The texts bring their own tabs, so they are added as they stand, without JoinColumns.
  for (auto& l : lines) out.push_back(add(l));
  return out;
}

}  // namespace tlyjc::bonding
