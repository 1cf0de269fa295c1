// Report type U, the user-defined analysis: every selected budget line in
// the columns, order and widths its format lists (UserColumns.h), with the
// series, code-group, cost-type, job and grand totals in the same columns;
// each printed band is mirrored column for column in the export.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/Complete.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/analysis/UserColumns.h"
#include "reports/common/ReportRun.h"
#include "reports/common/WholeText.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size
// The blank a figure's column keeps at its right, before the next column.
constexpr report::Thou kGutter = 30;
// Percentages are whole numbers held wide: a level far over its projection
// shows its true figure.
using Percent = rt::Dec<9, 0>;

enum Figure { Original, Current, Remaining, Variance, CostToDate, Projected, Overrun, OvC, TOU, Committed, Total, kFigures };
const char* const kNames[kFigures] = {"ORIGINAL",  "CURRENT", "REMAINING", "VARIANCE", "COSTTODATE", "PROJECTED",
                                      "OVERRUN",   "OVC",     "TOU",       "COMMITTED", "TOTAL"};
// The figure each money column shows.
Figure figureOf(std::string_view code) {
  static const std::pair<std::string_view, Figure> codes[] = {
      {"OBud", Original}, {"CBud", Current},  {"RBud", Remaining}, {"Var", Variance},    {"Cost", CostToDate},
      {"Proj", Projected}, {"Over", Overrun}, {"OvC", OvC},        {"TOU", TOU},         {"CCost", Committed},
      {"TCost", Total}};
  for (const auto& [c, f] : codes)
    if (c == code) return f;
  return kFigures;
}

const rt::Picture& money() { return ExportMoneyPicture(); }
const rt::Picture& quantity() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}
const rt::Picture& percent() {
  static const rt::Picture picture("@n3");
  return picture;
}
rt::Decimal plus(const Money& a, const rt::Decimal& b) { return a.value() + b; }

// One level's sums: every level holds the same widths (the code group's
// and the sub-series' original budget among them).
struct Sums {
  HoursTotal estHours, toDateHours;
  std::array<Money, kFigures> v{};
  Percent percent;
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    for (int i = 0; i < kFigures; ++i) v[i] = plus(v[i], s.v[i].value());
    percent = PercentOf(v[CostToDate].value(), v[Projected].value()).rescaled(0);
  }
  PanelSums panel() const { return {v[Current].value(), v[CostToDate].value(), v[Projected].value()}; }
};

class UserDefined : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bindField("JCL:NameTo", run.format().NameTo);
    bindLineCode(run);
    r.bindField("JCC:CurrentUnitBudget", line_.CurrentUnitBudget);
    r.bindField("QTYTODATE", figures_.QuantityToDate);
    r.bindField("JCC:UnitName", line_.UnitName);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", figures_.CalcPercent);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("REMAININGBUDGET", lineSums_.v[Remaining]);
    r.bindField("CURRENTVARIANCE", figures_.CurrentVariance);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("PROJECTEDCOST", figures_.ProjectedCost);
    r.bindField("PROJECTEDOVERRUN", figures_.ProjectedOverrun);
    r.bindField("OVC", lineSums_.v[OvC]);
    r.bindField("TOU", lineSums_.v[TOU]);
    r.bindField("JCC:ControlAccount", line_.ControlAccount);
    r.bindField("LOC:VENDORINFO", vendorInfo_);
    r.bindField("COMMITTEDCOSTS", figures_.CommittedAmount);
    r.bindField("TOTALCOSTS", lineSums_.v[Total]);
    r.bindField("APV:VendorName", vendorName_);
    bindLevels(run, sums_, kNames);
    bindLevelHours(run, sums_);
    r.bindField("GROUPCALC2", sums_.series2.percent);
    // The series and code-group bands show the series percent as the last
    // line taken left it.
    r.bindField("GROUPCALC", seriesPercent_);
    r.bindField("TOTALCALC", sums_.job.percent);
    r.bindField("GRANDCALC", sums_.grand.percent);
    BindCostTypeRow(r, costType_);
  }

  // The format's columns placed and shown on every band. Landscape has
  // turned the page already: the columns grow by its factor as every other
  // control did (a width of 10 or less stays).
  void placeColumns(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    const bool marked = f.ECJournal || f.UDJournal1 || f.UDJournal2;
    columns_ = LayOutUserColumns(f.ColumnLayout.view(), marked);
    if (marked) r.setText(r.control("?COSTTODATEPROMPT:2"), "Cost to-Date*");
    const double factor = r.landscape() ? run.settings().landscapeFactor : 1.0;
    auto scaled = [factor](int v) { return static_cast<report::Thou>(static_cast<double>(v) * factor); };
    const report::Thou edge = r.reportAt().w;
    // The two-row grand totals stagger their figures over the rows; on its
    // row a figure reaches left to the one before it (the first row's first
    // to the caption's end), so a total too wide for its column prints whole.
    const int grandBand = r.band("?GRANDTOTALS");
    int grandRows = 0;
    std::vector<GrandFigure> grand;
    std::vector<int> placed;
    // The columns an over-paid line shows, left and right edge.
    std::vector<std::pair<report::Thou, report::Thou>> overLine;
    std::vector<std::string> leftOff;
    for (const PlacedColumn& p : columns_.columns) {
      const report::Thou x = scaled(p.x);
      const report::Thou width = p.width > 10 ? scaled(p.width) : p.width;
      if (!p.column) continue;
      // A column that does not fit on the page is left off it (the export
      // keeps it), and the page says so.
      if (x + width > edge) {
        leftOff.push_back(rt::CLIP(std::string(p.column->export1) + " " + p.column->export2));
        continue;
      }
      // Figures stand clear of the column to their right.
      const std::string_view code = p.column->code;
      const bool text = code == "Code" || code == "Desc" || code == "Unit" || code == "GLAcc" || code == "Vend";
      const report::Thou gutter = !text && width > 2 * kGutter ? kGutter : 0;
      auto place = [&](const std::string& name) {
        const int c = r.control(name);
        if (c < 0) return;
        report::Rect at = r.controlAt(c);
        at.x = x;
        at.w = width - gutter;
        if (grandBand >= 0 && r.bandOf(c) == grandBand) {
          const int row = grandRows++ % 2;
          at.y = row ? 250 : 156;
          grand.push_back({c, row, text});
        }
        r.setControlAt(c, at);
        r.unhide(c);
        placed.push_back(c);
      };
      for (const char* heading : {p.column->heading1, p.column->heading2}) {
        if (!heading) continue;
        place(heading);
        place(std::string(heading) + ":X");
      }
      for (int b = 0; b < kUserBands; ++b)
        if (const char* value = p.column->valueOn(static_cast<UserBand>(b))) place(value);
      if (p.column->valueOn(kOverLine)) overLine.push_back({x, x + width});
    }
    std::sort(placed.begin(), placed.end());
    for (const char* band : {"?GROUPTOTALS", "?GROUPTOTALS2", "?GROUPCODETOTALS", "?JOBTOTALS", "?GRANDTOTALS",
                             "?GRANDTOTALSFLAT"})
      clearCaptions(r, r.band(band), placed);
    // The two-row grand totals stagger their figures over the rows; on its
    // row a figure reaches left to the one before it or to the caption's
    // end, so a total too wide for its column prints whole.
    report::Thou rowEnd[2] = {0, 0};
    for (const GrandFigure& g : grand) {
      report::Rect at = r.controlAt(g.control);
      report::Thou from = rowEnd[g.row];
      for (const int c : captionsOf(r, grandBand, placed))
        if (const report::Rect cap = r.controlAt(c); sameRow(cap, at) && cap.x + cap.w <= at.x)
          from = std::max(from, cap.x + cap.w);
      const report::Thou right = at.x + at.w;
      if (!g.text && from + kGutter < at.x) at.x = from + kGutter;
      at.w = right - at.x;
      rowEnd[g.row] = right;
      r.setControlAt(g.control, at);
    }
    // The marked heading is wider than the column's own: it prints whole in
    // it, in a smaller size where it must (as the first column it has no
    // room to its left).
    if (const int prompt = r.control("?COSTTODATEPROMPT:2"); marked && prompt >= 0)
      FitWhole(r, prompt, r.font(prompt).size, r.text(prompt));
    placeOverPaidVendor(r, overLine, scaled(1615), scaled(1250), scaled(2 * kGutter));
    if (!leftOff.empty()) NoteColumnsLeftOff(leftOff);
  }

  struct GrandFigure {
    int control, row;
    bool text;
  };
  static bool sameRow(const report::Rect& a, const report::Rect& b) { return std::abs(a.y - b.y) < 40; }
  // The captions a total band prints of its own (the shown texts no column
  // placed), in layout order.
  static std::vector<int> captionsOf(const report::Report& r, int band, const std::vector<int>& placed) {
    std::vector<int> out;
    if (band < 0) return out;
    const auto& controls = r.layout().bands[static_cast<std::size_t>(band)].controls;
    std::size_t k = 0;
    for (int c = 0; c < r.controlCount(); ++c) {
      if (r.bandOf(c) != band) continue;
      const bool caption = k < controls.size() && controls[k].kind == report::ControlKind::String;
      ++k;
      if (caption && !r.hidden(c) && !std::binary_search(placed.begin(), placed.end(), c)) out.push_back(c);
    }
    return out;
  }
  // A total band's captions stand where they are laid out, at the left
  // where the default list puts the code and description, unless a figure
  // of the format's list prints there: then, together as laid out, in the
  // first room on their row between the band's figures that holds them,
  // else in the widest such room, narrowed to what it holds.
  static void clearCaptions(report::Report& r, int band, const std::vector<int>& placed) {
    const std::vector<int> captions = captionsOf(r, band, placed);
    if (captions.empty()) return;
    const report::Rect first = r.controlAt(captions.front());
    report::Thou from = first.x, to = first.x + first.w;
    for (const int c : captions) {
      const report::Rect at = r.controlAt(c);
      from = std::min(from, at.x);
      to = std::max(to, at.x + at.w);
    }
    std::vector<std::pair<report::Thou, report::Thou>> figures;
    bool over = false;
    for (const int c : placed) {
      if (r.bandOf(c) != band || r.hidden(c)) continue;
      const report::Rect at = r.controlAt(c);
      if (!sameRow(at, first)) continue;
      figures.push_back({at.x, at.x + at.w});
      over = over || (at.x < to && from < at.x + at.w);
    }
    if (!over) return;
    std::sort(figures.begin(), figures.end());
    std::vector<std::pair<report::Thou, report::Thou>> rooms;
    report::Thou at = 0;
    for (const auto& [start, end] : figures) {
      if (start - kGutter > at) rooms.push_back({at, start - kGutter});
      at = std::max(at, end + kGutter);
    }
    if (r.reportAt().w > at) rooms.push_back({at, r.reportAt().w});
    if (rooms.empty()) return;
    const report::Thou need = to - from;
    // A room nearly wide enough takes them a little narrowed: they stay at
    // the left of the page.
    auto room =
        std::find_if(rooms.begin(), rooms.end(), [&](const auto& x) { return 10 * (x.second - x.first) >= 9 * need; });
    if (room == rooms.end())
      room = std::max_element(rooms.begin(), rooms.end(),
                              [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
    const double scale = std::min(1.0, static_cast<double>(room->second - room->first) / static_cast<double>(need));
    for (const int c : captions) {
      report::Rect cap = r.controlAt(c);
      cap.x = room->first + static_cast<report::Thou>(static_cast<double>(cap.x - from) * scale);
      cap.w = static_cast<report::Thou>(static_cast<double>(cap.w) * scale);
      r.setControlAt(c, cap);
    }
  }

  // Limit lines name the columns the page has no room for, in the blank
  // printed ones after the format's (the last one when none is blank), each
  // short enough for its place in the footer.
  static void NoteColumnsLeftOff(const std::vector<std::string>& captions) {
    constexpr std::size_t kRoom = 55;
    std::vector<std::string> lines{"Too wide for the page, left off:"};
    for (const std::string& c : captions) {
      if (lines.back().size() + 2 + c.size() > kRoom) lines.emplace_back();
      if (!lines.back().empty() && lines.back().back() != ':') lines.back() += ",";
      lines.back() += (lines.back().empty() ? "" : " ") + c;
    }
    int n = 1;
    while (n < 12 && !LimitLine(n).clip().empty()) ++n;
    for (const std::string& l : lines) {
      LimitLine(n) = l;
      if (n < 12) ++n;
    }
  }

  // An over-paid line's vendor name stands at `x`, or just past a column
  // of the line it would cover, as wide as the room before the next one
  // (at most `width`); without room for it, not at all.
  static void placeOverPaidVendor(report::Report& r, std::vector<std::pair<report::Thou, report::Thou>> shown,
                                  report::Thou x, report::Thou width, report::Thou gap) {
    const int c = r.control("?APV:VENDORNAME");
    if (c < 0) return;
    std::sort(shown.begin(), shown.end());
    report::Thou from = x, to = x + width;
    for (const auto& [start, end] : shown) {
      if (end + gap <= from) continue;
      if (start <= from) from = end + gap;
      else to = std::min(to, start - gap);
    }
    to = std::min(to, r.reportAt().w);
    report::Rect at = r.controlAt(c);
    if (to - from < kGutter * 10) {
      r.hide(c);
      return;
    }
    at.x = from;
    at.w = to - from;
    r.setControlAt(c, at);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = run.limits().format();
    placeColumns(run);
    run.startExport(f.NameTo.view(), {});
    bodyOptions_.headingLines = {columns_.heading1, columns_.heading2};
    bodyOptions_.barOnJobSpacer = false;
    // The grand totals close every run that printed a job, whatever the
    // jobs the format names.
    bodyOptions_.grandForOneJob = true;
    printedJob_ = false;
    SelectionOptions options;
    options.jobTotal = false;
    options.calculateJobInOnePass = true;
    options.jobFields = HeadingJobFields();
    // "Cost to Date is Greater Than": stored and calculated alike.
    options.storedCostMustExceed = true;
    options.calculatedCostMustExceed = true;
    // A labour line left out by "Unfinished Only" still counts its hours.
    options.keepUnfinished = true;
    startSelection(run, options, sums_);
    detail_ = f.DetailSummary.clip() == "D";
  }

 private:
  // The cost-type summary's field of each money figure, in Figure order.
  static CostTypeSum CostTypeTotalsRow::* costTypeField(Figure f) {
    static CostTypeSum CostTypeTotalsRow::* const fields[kFigures] = {
        &CostTypeTotalsRow::CTQOriginalBudget, &CostTypeTotalsRow::CTQCurrentBudget,
        &CostTypeTotalsRow::CTQRemainingBudget, &CostTypeTotalsRow::CTQVariance,
        &CostTypeTotalsRow::CTQCostToDate,      &CostTypeTotalsRow::CTQProjected,
        &CostTypeTotalsRow::CTQOverrun,         &CostTypeTotalsRow::CTQOrigVsCurrent,
        &CostTypeTotalsRow::CTQOverUnder,       &CostTypeTotalsRow::CTQCommitted,
        &CostTypeTotalsRow::CTQTotalCost};
    return fields[f];
  }

  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run, [](ExportRow& row) {
      row.literal("\t\t\t\t\t\t\tContract:\t")
          .figure(JCH.OriginalContract.value(), money())
          .figure(JCH.CurrentContract.value(), money());
    });
    sums_.startJob();
    printedJob_ = true;
    firstLine_ = true;
    seriesPercent_ = rt::Decimal();
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      const bool group = level == BreakLevel::Group;
      const rt::Decimal pct = level == BreakLevel::SubSeries ? s.percent.value() : seriesPercent_.value();
      printSubtotal(run, "?LINE1:2", SubtotalBand(level), totalsLine(run, caption, s, pct), group || detail_);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) { take(run, a); });
    if (f.CostTypeSummary) {
      PrintCostTypeRows(run, costType_, [this](CostTypeTotalsRow& entry, ExportRow& row) {
        if (entry.CostType.clip() == "L")
          entry.CTQHourlyRate = HourlyRate(entry.CTQCostToDate.value(), entry.CTQQuantityToDate.value());
        costTypeLine(entry, row);
      }, true);
    }
    printJobTotals(run,
                   totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job, sums_.job.percent.value()),
                   sums_.job.panel());
  }

  void take(ReportRun& run, const AcceptedLine& a) {
    const JCLIMITS_Record& f = run.limits().format();
    const bool labor = line_.CostType.clip() == "L";
    // In group-code order a job's first line closes the blank group before
    // it, with no figures, unless its own group is blank too.
    if (firstLine_ && f.PrintOrder.clip() == "G" && !line_.GroupCode.clip().empty()) {
      groupTotalString_ = "Group  Total:";
      printSubtotal(run, "?LINE1:2", SubtotalBand(BreakLevel::Group),
                    totalsLine(run, groupTotalString_, Sums{}, seriesPercent_.value()), true);
    }
    firstLine_ = false;
    Sums s;
    countLineHours(a, s);
    if (a.unfinished) {
      sums_.add(s);
      return;
    }
    const rt::Decimal current = line_.CurrentBudget.value();
    const rt::Decimal cost = figures_.ActualCostToDate.value();
    s.v[Original] = line_.OriginalBudget.value();
    s.v[Current] = current;
    s.v[Remaining] = current - cost;
    s.v[Variance] = figures_.CurrentVariance.value();
    s.v[CostToDate] = cost;
    s.v[Projected] = figures_.ProjectedCost.value();
    s.v[Overrun] = figures_.ProjectedOverrun.value();
    s.v[OvC] = current - line_.OriginalBudget.value();
    s.v[TOU] = s.v[Variance].value() + s.v[OvC].value();
    s.v[Committed] = figures_.CommittedAmount.value();
    s.v[Total] = cost + figures_.CommittedAmount.value();
    lineSums_ = s;
    if (f.CostTypeSummary) addToCostType(labor);
    sums_.add(s);
    seriesPercent_ = sums_.series1.percent.value();
    if (!detail_) return;
    printLine(run);
    if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 7);
  }

  void addToCostType(bool labor) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue.buffer();
    if (labor) {
      q.CTQEstQuantity = q.CTQEstQuantity.value() + line_.CurrentUnitBudget.value();
      q.CTQQuantityToDate = q.CTQQuantityToDate.value() + figures_.QuantityToDate.value();
    }
    for (int i = 0; i < kFigures; ++i) {
      CostTypeSum& field = q.*costTypeField(static_cast<Figure>(i));
      field = field.value() + lineSums_.v[i].value();
    }
    CostTypeTotalsQueue.put();
  }

  enum class Line { Units, Vendor, Over };

  void printLine(ReportRun& run) {
    costCodeDisplay_ = rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
    vendorName_ = line_.VendorNo != 0 ? vendorName(line_.VendorNo) : std::string();
    vendorInfo_ = line_.VendorNo != 0 && vendorFound(line_.VendorNo)
                      ? rt::SUB("(" + std::to_string(line_.VendorNo) + ") " + vendorName_, 1, 60)
                      : std::string();
    Line kind = Line::Units;
    if (line_.CostType.clip() == "S")
      kind = figures_.CurrentVariance.value() > rt::Decimal() && figures_.CalcPercent.value() == rt::Decimal(100)
                 ? Line::Over
                 : Line::Vendor;
    else if (line_.VendorNo != 0)
      kind = Line::Vendor;
    const char* band = kind == Line::Over ? "?OVER" : kind == Line::Vendor ? "?VENDOR" : "?UNITS";
    run.bar(band);
    run.report().print(band);
    if (run.settings().exports) run.exportLine(detailLine(run, kind));
  }

  ExportRow& detailLine(ReportRun& run, Line kind) const {
    ExportRow& row = run.exportRow();
    UserColumnRow(columns_, row, [&](const UserColumn& c, ExportRow& out) {
      const std::string_view code = c.code;
      if (code == "Code") out.text(rt::clipView(costCodeDisplay_));
      else if (code == "Desc") out.text(line_.Description.clipped());
      else if (code == "EstQ" && kind == Line::Units) out.figure(line_.CurrentUnitBudget.value(), quantity());
      else if (code == "QTD" && kind == Line::Units) out.figure(figures_.QuantityToDate.value(), quantity());
      else if (code == "EstQ" || code == "QTD") out.text({});
      else if (code == "Unit") out.text(kind == Line::Vendor ? std::string_view() : line_.UnitName.clipped());
      else if (code == "Rpt%") out.figure(figures_.FieldReportPercent.value(), percent());
      else if (code == "Calc%") out.figure(figures_.CalcPercent.value(), percent());
      else if (code == "GLAcc") out.text(line_.ControlAccount.clipped());
      else if (code == "Vend") out.text(rt::clipView(vendorInfo_));
      else {
        const Figure f = figureOf(code);
        moneyText_[f].to(out, lineSums_.v[f].value());
      }
    });
    return row;
  }

  // A totals line: the caption under "Desc", hours under the quantities,
  // "Hours" under the unit, the level's percent, its amounts.
  ExportRow totalsLine(ReportRun& run, std::string_view caption, const Sums& s, const rt::Decimal& pct) const {
    ExportRow row = run.exportRow();
    UserColumnRow(columns_, row, [&](const UserColumn& c, ExportRow& out) {
      const std::string_view code = c.code;
      if (code == "Desc") out.text(caption);
      else if (code == "EstQ") out.figure(s.estHours.value(), quantity());
      else if (code == "QTD") out.figure(s.toDateHours.value(), quantity());
      else if (code == "Unit") out.text("Hours");
      else if (code == "Calc%") out.figure(pct, percent());
      else if (const Figure f = figureOf(code); f == kFigures) out.text({});
      else moneyText_[f].to(out, s.v[f].value());
    });
    return row;
  }

  void costTypeLine(const CostTypeTotalsRow& entry, ExportRow& row) const {
    UserColumnRow(columns_, row, [&](const UserColumn& c, ExportRow& out) {
      const std::string_view code = c.code;
      if (code == "Desc") out.text(entry.CTQDescription.clip());
      else if (code == "EstQ") out.figure(entry.CTQEstQuantity.value(), quantity());
      else if (code == "QTD") out.figure(entry.CTQQuantityToDate.value(), quantity());
      else if (code == "Unit") out.text(entry.CTQHourlyRate.clip());
      else if (const Figure f = figureOf(code); f == kFigures) out.text({});
      else out.figure((entry.*costTypeField(f)).value(), money());
    });
  }

  void finish(ReportRun& run) override {
    // A run that printed no job prints nothing: the run says so.
    if (!printedJob_) return;
    const Sums& g = sums_.grand;
    GrandFigures figures;
    figures.hoursToDate = g.toDateHours.value();
    figures.original = g.v[Original].value();
    figures.current = g.v[Current].value();
    figures.remaining = g.v[Remaining].value();
    figures.variance = g.v[Variance].value();
    figures.costToDate = g.v[CostToDate].value();
    figures.projected = g.v[Projected].value();
    figures.overrun = g.v[Overrun].value();
    // The columns are the format's, as narrow in landscape as in portrait:
    // wide totals take two rows in both.
    bool wide = TwoRowGrandTotals(true, figures);
    for (const Figure other : {OvC, TOU, Committed, Total})
      wide = wide || g.v[other].value().abs() > rt::Decimal(9999999);
    const char* band = wide ? "?GRANDTOTALS" : "?GRANDTOTALSFLAT";
    printGrandTotals(run, totalsLine(run, "Grand Totals this Report", g, g.percent.value()), g.panel(), band, false);
  }

  UserColumnLayout columns_;
  bool detail_ = false;
  bool printedJob_ = false, firstLine_ = false;
  Sums lineSums_;
  // Each money column's text, formatted again only when its figure changed
  // (a series of one line totals to the line's figures).
  mutable std::vector<ExportColumn> moneyText_ = std::vector<ExportColumn>(kFigures, ExportColumn("@n-15.2"));
  LevelSums<Sums> sums_;
  Percent seriesPercent_;
  CostTypeTotalsRow costType_{};
  std::string vendorName_, vendorInfo_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTUSERDEFINEDANALYSIS() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintUserDefinedAnalysis", "P343$REPORT", "P343$PROGRESSWINDOW");
  s.titleControls = {"?COMPANYNAME", "?JCL:NAMETO"};
  s.shadingBoxes = {"?HEADERSHADING", "?HEADERSHADING:2"};
  analysis::UserDefined body;
  ReportRun(std::move(s)).execute(body);
}
