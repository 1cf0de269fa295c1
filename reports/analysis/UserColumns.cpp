/*
 * Describes the columns a user can choose for a report and turns a chosen list into positions and
 * export headings. One fixed table ties each short column code to its heading texts and to the
 * report controls that show it. LayOutUserColumns reads the list through ReadColumnLayout, finds
 * each code in the table with FindUserColumn, and places the columns from left to right. The
 * layout points into the table and does not copy its rows.
 */
#include "reports/analysis/UserColumns.h"

#include "reports/analysis/ColumnDesigner.h"
#include "rt/Utf8.h"

namespace tlyjc::analysis {

// The table is built on the first call and never changes, so pointers to its rows stay valid for
// the rest of the run. Controls are matched to lines by their position in the braces, and the
// number at the end of a name is no guide: "?PROJECTEDCOST:3" stands first, for the VENDOR line,
// while "?COSTTODATE:3" stands last, for OVER. A nullptr marks a place where the column has no
// control; the quantities and the unit name, for instance, have a detail control on the UNITS line
// only.
const std::vector<UserColumn>& UserColumns() {
  // Detail controls: VENDOR, UNITS, OVER lines; totals: series, sub-series,
  // code group, cost type, job, two-row and one-row grand totals.
  static const std::vector<UserColumn> columns = {
      {"Code", "", "Cost Code", nullptr, "?COSTCODEPROMPT",
       {"?COSTCODEDISPLAY:3", "?COSTCODEDISPLAY:2", "?COSTCODEDISPLAY"},
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"Desc", "", "Description", nullptr, "?DESCRIPTIONPROMPT",
       {"?JCC:DESCRIPTION:3", "?JCC:DESCRIPTION:2", "?JCC:DESCRIPTION"},
       {nullptr, nullptr, nullptr, "?CTQDESCRIPTION", nullptr, nullptr, nullptr}},
      {"EstQ", "Est.", "Quantity", "?ESTIMATEDQUANTITYPROMPT", "?ESTIMATEDQUANTITYPROMPT:2",
       {nullptr, "?JCC:CURRENTUNITBUDGET", nullptr},
       {"?ESTHOURS:2", "?ESTHOURS2", "?CGESTHOURS", "?CTQESTQUANTITY",
        "?TOTALESTHOURS:2", "?GRANDESTHOURS", "?GRANDESTHOURS:2"}},
      {"QTD", "Quantity", "To-Date", "?QUANTITYTODATEPROMPT", "?QUANTITYTODATEPROMPT:2",
       {nullptr, "?QTYTODATE", nullptr},
       {"?TODATEHOURS:2", "?TODATEHOURS2", "?CGTODATEHOURS", "?CTQQUANTITYTODATE",
        "?TOTALTODATEHOURS:2", "?GRANDTODATHOURS", "?GRANDTODATHOURS:2"}},
      {"Unit", "Unit", "Name", "?UNITNAMEPROMPT", "?UNITNAMEPROMPT:2",
       {nullptr, "?JCC:UNITNAME:2", nullptr},
       {"?GROUPTOTALSHOURSPROMPT", "?GROUPTOTALS2HOURSPROMPT", "?GROUPCODETOTALSHOURSPROMPT", "?CTQHOURLYRATE",
        "?JOBTOTALSHOURSPROMPT", "?GRANDTOTALSHOURSPROMPT", "?GRANDTOTALSHOURSPROMPT:2"}},
      {"Rpt%", "Rep.", "% Comp.", "?REPORTEDPERCOMPPROMPT", "?REPORTEDPERCOMPPROMPT:2",
       {"?FRPT", "?FRPT:2", "?FRPT:3"},
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"Calc%", "Calc", "% Comp.", "?CALCULATEDPERCOMPPROMPT", "?CALCULATEDPERCOMPPROMPT:2",
       {"?CALCPERCENT:3", "?CALCPERCENT:2", "?CALCPERCENT"},
       {"?GROUPCALC:3", "?GROUPCALC2", "?GROUPCALC:2", nullptr, "?TOTALCALC:2", "?GRANDCALC", "?GRANDCALC:2"}},
      {"OBud", "Original", "Budget", "?ORIGINALBUDGETPROMPT", "?ORIGINALBUDGETPROMPT:2",
       {"?JCC:ORIGINALBUDGET:3", "?JCC:ORIGINALBUDGET:2", "?JCC:ORIGINALBUDGET"},
       {"?GROUPORIGINAL", "?GROUPORIGINAL2", "?CGORIGINAL", "?CTQORIGINALBUDGET",
        "?TOTALORIGINAL:2", "?GRANDORIGINAL", "?GRANDORIGINAL:2"}},
      {"CBud", "Current", "Budget", "?CURRENTBUDGETPROMPT", "?CURRENTBUDGETPROMPT:2",
       {"?JCC:CURRENTBUDGET:3", "?JCC:CURRENTBUDGET:2", "?JCC:CURRENTBUDGET"},
       {"?GROUPCURRENT", "?GROUPCURRENT2", "?CGCURRENT", "?CTQCURRENTBUDGET",
        "?TOTALCURRENT:2", "?GRANDCURRENT", "?GRANDCURRENT:2"}},
      {"RBud", "Remaining", "Budget", "?REMAININGBUDGETPROMPT", "?REMAININGBUDGETPROMPT:2",
       {"?REMAININGBUDGET:3", "?REMAININGBUDGET:2", "?REMAININGBUDGET"},
       {"?GROUPREMAINING", "?GROUPREMAINING2", "?CGREMAINING", "?CTQREMAININGBUDGET",
        "?TOTALREMAINING:2", "?GRANDREMAINING", "?GRANDREMAINING:2"}},
      {"Var", "Current", "Variance", "?CURRENTVARIANCEPROMPT", "?CURRENTVARIANCEPROMPT:2",
       {"?CURRENTVARIANCE:3", "?CURRENTVARIANCE:2", "?CURRENTVARIANCE"},
       {"?GROUPVARIANCE", "?GROUPVARIANCE2", "?CGVARIANCE", "?CTQVARIANCE",
        "?TOTALVARIANCE:2", "?GRANDVARIANCE", "?GRANDVARIANCE:2"}},
      {"Cost", "Actual Cost", "To-Date", "?COSTTODATEPROMPT", "?COSTTODATEPROMPT:2",
       {"?COSTTODATE", "?COSTTODATE:2", "?COSTTODATE:3"},
       {"?GROUPCOSTTODATE", "?GROUPCOSTTODATE2", "?CGCOSTTODATE", "?CTQCOSTTODATE",
        "?TOTALCOSTTODATE:2", "?GRANDCOSTTODATE", "?GRANDCOSTTODATE:2"}},
      {"Proj", "Projected", "Cost", "?PROJECTEDCOSTPROMPT", "?PROJECTEDCOSTPROMPT:2",
       {"?PROJECTEDCOST:3", "?PROJECTEDCOST:2", "?PROJECTEDCOST"},
       {"?GROUPPROJECTED", "?GROUPPROJECTED2", "?CGPROJECTED", "?CTQPROJECTED",
        "?TOTALPROJECTED:2", "?GRANDPROJECTED", "?GRANDPROJECTED:2"}},
      {"Over", "Projected", "Overrun", "?PROJECTEDOVERRUNPROMPT", "?PROJECTEDOVERRUNPROMPT:2",
       {"?PROJECTEDOVERRUN:3", "?PROJECTEDOVERRUN:2", "?OVERPAIDPROMPT"},
       {"?GROUPOVERRUN", "?GROUPOVERRUN2", "?CGOVERRUN", "?CTQOVERRUN",
        "?TOTALOVERRUN:2", "?GRANDOVERRUN", "?GRANDOVERRUN:2"}},
      {"OvC", "Original vs.", "Current", "?ORIGINALVSCURRENTPROMPT", "?ORIGINALVSCURRENTPROMPT:2",
       {"?OVC", "?OVC:2", "?OVC:3"},
       {"?GROUPOVC", "?GROUPOVC2", "?CGOVC", "?CTQORIGVSCURRENT", "?TOTALOVC", "?GRANDOVC", "?GRANDOVC:2"}},
      {"TOU", "Total", "Over/Under", "?TOTALOVERUNDERPROMPT", "?TOTALOVERUNDERPROMPT:2",
       {"?TOU", "?TOU:2", "?TOU:3"},
       {"?GROUPTOU", "?GROUPTOU2", "?CGTOU", "?CTQOVERUNDER", "?TOTALTOU", "?GRANDTOU", "?GRANDTOU:2"}},
      {"GLAcc", "Account", "Number", "?ACCOUNTNUMBERPROMPT", "?ACCOUNTNUMBERPROMPT:2",
       {"?JCC:CONTROLACCOUNT", "?JCC:CONTROLACCOUNT:2", "?JCC:CONTROLACCOUNT:3"},
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"Vend", "Vendor", "Information", "?VENDORPROMPT", "?VENDORPROMPT:2",
       {"?LOC:VENDORINFO", "?LOC:VENDORINFO:2", "?LOC:VENDORINFO:3"},
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"CCost", "Committed", "Costs", "?COMMITTEDCOSTSPROMPT", "?COMMITTEDCOSTSPROMPT:2",
       {"?COMMITTEDCOSTS", "?COMMITTEDCOSTS:2", "?COMMITTEDCOSTS:3"},
       {"?GROUPCOMMITTED", "?GROUPCOMMITTED2", "?CGCOMMITTED", "?CTQCOMMITTED",
        "?TOTALCOMMITTED", "?GRANDCOMMITTED", "?GRANDCOMMITTED:2"}},
      {"TCost", "Total", "Costs", "?TOTALCOSTSPROMPT", "?TOTALCOSTSPROMPT:2",
       {"?TOTALCOSTS", "?TOTALCOSTS:2", "?TOTALCOSTS:3"},
       {"?GROUPTOTAL", "?GROUPTOTAL2", "?CGTOTAL", "?CTQTOTALCOST", "?TOTALTOTAL", "?GRANDTOTAL", "?GRANDTOTAL:2"}},
  };
  return columns;
}

// Codes must match exactly, including case, and the first match wins, so a new row needs a code of
// its own. An unknown code gives nullptr, which callers have to check for.
const UserColumn* FindUserColumn(std::string_view code) {
  for (const UserColumn& c : UserColumns())
    if (code == c.code) return &c;
  return nullptr;
}

// Columns keep the order of the list. The two heading lines are built side by side, one tab-ended
// cell in each for a known column.
UserColumnLayout LayOutUserColumns(std::string_view columnList, bool costMarked) {
  constexpr std::size_t kHeadingLine = 256;
  UserColumnLayout out;
  int x = 0;
  auto append = [&](std::string& line, std::string_view text) {
    // The line is a 256-character text: what does not fit is lost.
    line.append(text).push_back('\t');
    // The limit counts characters but resize takes bytes, and a UTF-8 character may need several,
    // so the limit is converted first. The cut comes after the tab is added, so a full line can
    // lose its last tab as well.
    line.resize(rt::bytesOfChars(line, kHeadingLine));
  };
  for (const LayoutEntry& e : ReadColumnLayout(columnList)) {
    const int width = e.width * 20;
    const UserColumn* c = FindUserColumn(e.code);
    // An unknown code still gets an entry, with a null column, and still takes up its width. It
    // adds no heading cell, so the headings can have fewer cells than there are columns.
    out.columns.push_back({c, x, width});
    if (c) {
      // "Code" and "Desc" have an empty first heading, yet still add a tab here, which keeps both
      // heading lines in step.
      append(out.heading1, c->export1);
      // The test is on the column code because "QTD" is also headed "To-Date" and must not get the
      // asterisk.
      append(out.heading2, costMarked && e.code == "Cost" ? std::string_view("To-Date*") : c->export2);
    }
    // A gap of 20 follows each column. Entries of width 3 and 5 start at 0 and 80, with widths of
    // 60 and 100, and the next column would start at 200.
    x += width + 20;
  }
  return out;
}

}  // namespace tlyjc::analysis
