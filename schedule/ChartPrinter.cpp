// The network diagram and bar chart of the scheduled job's critical path,
// printed from CPQ as the scheduling window left it.
#include "schedule/ChartPrinter.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/FontMetrics.h"
#include "report/Report.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "schedule/ChartLayout.h"
#include "schedule/CriticalPathQueue.h"

namespace tlyjc {

namespace {

using schedule::PrintedRow;

// The label of the k-th control of a numbered run (DS and 3 give ?DS3).
std::string numbered(const char* stem, int k) { return std::string("?") + stem + std::to_string(k); }

}  // namespace

// Holds all that a chart needs between calls. The bindings come first, then `begin` works out the
// whole plan and prints the heading, and `step` prints the rows in portions. Texts reach the
// report through the bound members, positions through its controls, so both have to be set before
// the band that shows them is printed.
class ChartPrinterImpl {
 public:
  // Each lambda reads its member when the report asks, so a later change shows without binding
  // again. They capture this object, which has to outlive their use. Names count from 1 and the
  // arrays from 0.
  void bind(report::Report& r) {
    r.bind("JobString", [this] { return rt::Value(jobString_); });
    r.bind("CPQ:QNumber", [this] { return rt::Value(current_.QNumber.clip()); });
    r.bind("CPQ:QDisplay", [this] { return rt::Value(current_.QDisplay.clip()); });
    r.bind("CPQ:QDescription", [this] { return rt::Value(current_.QDescription.clip()); });
    for (int i = 0; i < 4; ++i) r.bind("YEAR" + std::to_string(i + 1), [this, i] { return rt::Value(years_[i]); });
    for (int i = 0; i < 36; ++i) r.bind("MONTH" + std::to_string(i + 1), [this, i] { return rt::Value(months_[i]); });
    for (int i = 0; i < 31; ++i) r.bind("WEEK" + std::to_string(i + 1), [this, i] { return rt::Value(weeks_[i]); });
    for (int i = 0; i < 50; ++i) r.bind("DS" + std::to_string(i + 1), [this, i] { return rt::Value(days_[i]); });
  }

  // The order matters: the label column decides the chart width, the width and the job's
  // construction start decide the time scale, and that scale places everything else.
  void begin(report::Report& r, const JCLIMITS_Record& f) {
    // An empty type becomes a blank, which is neither 'N' nor 'L' and so prints bars at the early
    // start.
    type_ = f.AnalysisType.view().empty() ? ' ' : f.AnalysisType.view()[0];
    const int l = schedule::LabelColumn(type_);
    place(r, "?VL2", [&](report::Rect& a) { a.x = l; });
    place(r, "?DAYHEADBOX", [&](report::Rect& a) { a.w = l; });
    place(r, "?DAYHEAD", [&](report::Rect& a) { a.w = l; });
    place(r, "?DAYBOX", [&](report::Rect& a) { a.x = l; });
    // PaginateJobs carries the paper length here; 11 selects letter.
    const schedule::PageSetup page = schedule::ChoosePageSetup(f.PaginateJobs, f.Orientation.view()[0], l);
    setUpPage(r, page);
    const int w = page.chartWidth;

    // The job: a failed fetch prints with the id alone, never another job's.
    bool found = false;
    {
      const db::ManagerScope files{Access_JCHEADER};
      db::CLEAR(JCH);
      JCH.JobID = JOBFIELD.clip();
      db::GET(JCHEADER, JCH_KEYJOBID);
      found = rt::ERRORCODE() == 0;
    }
    if (!found) {
      db::CLEAR(JCH);
      JCH.JobID = JOBFIELD.clip();
    }
    // The title is held to 100 characters, however long the job's name is.
    jobString_ = rt::SUB(std::string(type_ == 'N' ? "Critical Path Network Diagram for Job "
                                                  : "Critical Path Bar Chart for Job ") +
                             JCH.JobID.clip() + " - " + JCH.JobName.clip(),
                         1, 100);
    {
      // The rows are copied under the lock, so the printing that follows neither holds the queue
      // nor sees it change. The queue counts from 1.
      auto lock = CPQ.lock();
      rows_.clear();
      for (std::size_t i = 1; i <= CPQ.records(); ++i) rows_.push_back(CPQ.at(i));
    }
    const schedule::TimeScale t =
        schedule::ComputeTimeScale(rows_, w, f.SelectedDates != 0, f.DateFrom, JCH.BeginConstDate);
    // These two are declared outside this class, which does not read them back.
    GridStartDate = static_cast<std::int32_t>(t.start);
    ScheduleSpanDays = t.span;
    // Needs the finished title text and the legend already moved by setUpPage, since the legend's
    // place sets the room for the title.
    fitTitle(r);
    heading(r, schedule::LayOutHeading(t, w, l), l);
    place(r, "?DAYBOX", [&](report::Rect& a) { a.w = w; });
    const auto scale = schedule::LayOutDayScale(t, w, l);
    // All fifty controls are visited, because the scale may hold fewer numbers; the ones left over
    // are emptied and hidden.
    for (int k = 0; k < 50; ++k) {
      const int ctl = r.control(numbered("DS", k + 1));
      if (ctl < 0) continue;
      if (k < static_cast<int>(scale.size())) {
        days_[k] = scale[static_cast<std::size_t>(k)].text;
        report::Rect a = r.controlAt(ctl);
        a.x = scale[static_cast<std::size_t>(k)].x;
        r.setControlAt(ctl, a);
        r.unhide(ctl);
      } else {
        days_[k].clear();
        r.hide(ctl);
      }
    }
    plan_ = schedule::PlanChart(rows_, type_, t, l);
    next_ = 0;
    // The gray bar starts just inside the line that closes the label column. The network diagram
    // has no stripes.
    if (type_ != 'N') place(r, "?GRAYBAR", [&](report::Rect& a) {
      a.x = l + 10;
      a.w = w;
    });
    // Printed last, once the heading's texts and boxes are all in place.
    r.print("?DAILY");
  }

  // Returns true while rows remain: 45 rows at 20 a call give true, true, false. An empty plan
  // returns false at once. `begin` must have run before, since it fills the plan.
  bool step(report::Report& r, std::size_t rows) {
    for (std::size_t n = 0; n < rows && next_ < plan_.size(); ++n) {
      const PrintedRow& p = plan_[next_++];
      // Set before printing, because the bound number, display and description texts are read from
      // it.
      current_ = p.row;
      if (type_ == 'N') printNetworkRow(r, p);
      else printBarRow(r, p);
    }
    return next_ < plan_.size();
  }

  // Progress counts against the plan, so rows that PlanChart left out are in neither figure.
  std::size_t printed() const { return next_; }
  std::size_t total() const { return plan_.size(); }

 private:
  template <typename F>
  static void place(report::Report& r, const std::string& name, F change) {
    // A control that the layout does not have is passed over. The change is made on a copy of the
    // rectangle and written back, so sides the caller does not touch keep their values.
    const int ctl = r.control(name);
    if (ctl < 0) return;
    report::Rect a = r.controlAt(ctl);
    change(a);
    r.setControlAt(ctl, a);
  }
  // A control keeps its state from one row to the next, so a shown line must be unhidden
  // explicitly after a row that hid it.
  static void line(report::Report& r, const std::string& name, const schedule::Line& l) {
    const int ctl = r.control(name);
    if (ctl < 0) return;
    if (!l.shown) {
      r.hide(ctl);
      return;
    }
    report::Rect a = r.controlAt(ctl);
    a.x = l.x;
    a.w = l.length;
    r.setControlAt(ctl, a);
    r.unhide(ctl);
  }

  // Run once for each report: the run date, legend and page number are moved by adding to their
  // present x, and a second call would move them again.
  void setUpPage(report::Report& r, const schedule::PageSetup& p) {
    // Paper code 0 leaves the layout's own paper, as a band width of 0 below leaves the designed
    // bands.
    if (p.paperCode == 5) r.setPaper(5);
    r.setLandscape(!p.portrait);
    report::Rect at = r.reportAt();
    at.w = p.detailWidth;
    at.h = p.detailHeight;
    r.setReportAt(at);
    if (p.bandWidth)
      for (const char* b : {"?DAILY", "?DETAILBAND"}) {
        const int band = r.band(b);
        if (band < 0) continue;
        report::Rect a = r.bandAt(band);
        a.w = p.bandWidth;
        r.setBandAt(band, a);
      }
    if (const int footer = r.band("?FOOTER"); footer >= 0) {
      report::Rect a = r.bandAt(footer);
      a.y = p.footerTop;
      r.setBandAt(footer, a);
    }
    for (const char* v : {"?VL1", "?VL2"}) place(r, v, [&](report::Rect& a) { a.h = p.formLineHeight; });
    // the legend keeps to the right edge with the run date
    for (const char* c : {"?REPORTRUNDATE", "?REPORTRUNTIME", "?LEGENDCRITICAL", "?LEGENDRED1", "?LEGENDRED2",
                          "?LEGENDDURATION", "?LEGENDBLUE1", "?LEGENDLAG", "?LEGENDBLUE2"})
      place(r, c, [&](report::Rect& a) { a.x += p.runDateShift; });
    for (const char* c : {"?PAGEPROMPT", "?REPORTPAGENO"}) place(r, c, [&](report::Rect& a) { a.x += p.pageNumberShift; });
  }

  // The title ends before the legend; a long job name prints it in a
  // smaller size rather than cut (down to half its designed size).
  void fitTitle(report::Report& r) {
    const int title = r.control("?JOBSTRING"), legend = r.control("?LEGENDRED1");
    if (title < 0 || legend < 0) return;
    report::Rect at = r.controlAt(title);
    // Leaves a gap of 60 before the legend, and no negative width when the legend stands left of
    // the title.
    at.w = std::max(0, r.controlAt(legend).x - 60 - at.x);
    r.setControlAt(title, at);
    // The size to start from is the one in the layout, found by going through the controls of each
    // band.
    const report::Font* font = nullptr;
    for (const auto& b : r.layout().bands)
      for (const auto& c : b.controls)
        if (c.name == "?JOBSTRING") font = &c.font;
    if (!font || font->size <= 0) return;
    // Goes down one size at a time. A title designed at 14 stops at 7 even if it is still too
    // wide.
    double size = font->size;
    while (size > font->size / 2 && report::FontMetrics(font->name, size, font->style).width(jobString_) > at.w) size -= 1;
    r.setFontSize(title, size);
  }

  void heading(report::Report& r, const schedule::Heading& h, int l) {
    // A box and its text share one name stem and the same x and width. Unused cells have width 0
    // and are hidden here, so LayOutHeading need not mark them.
    auto set = [&](const char* stem, int k, const schedule::ScaleCell& c, std::string& text) {
      text = c.text;
      for (const std::string& name : {numbered(stem, k) + "BOX", numbered(stem, k)}) {
        const int ctl = r.control(name);
        if (ctl < 0) continue;
        report::Rect a = r.controlAt(ctl);
        a.x = c.x;
        a.w = c.width;
        r.setControlAt(ctl, a);
        r.setHidden(ctl, c.hidden || c.width <= 0);
      }
    };
    for (const char* n : {"?YEARHEADBOX", "?YEARLABEL", "?MONTHHEADBOX", "?MONTHLABEL"})
      place(r, n, [&](report::Rect& a) { a.w = l; });
    for (int k = 0; k < 4; ++k) set("YEAR", k + 1, h.years[static_cast<std::size_t>(k)], years_[k]);
    for (int k = 0; k < 36; ++k) set("MONTH", k + 1, h.months[static_cast<std::size_t>(k)], months_[k]);
    if (h.weekRow) {
      for (const char* n : {"?WEEKHEADBOX", "?WEEKLABEL"}) place(r, n, [&](report::Rect& a) { a.w = l; });
      for (int k = 0; k < 31; ++k) set("WEEK", k + 1, h.weeks[static_cast<std::size_t>(k)], weeks_[k]);
    } else {
      if (const int label = r.control("?WEEKLABEL"); label >= 0) r.setText(label, "");
    }
  }

  void printNetworkRow(report::Report& r, const PrintedRow& p) {
    line(r, "?REDLINE1", p.lines.red);
    line(r, "?REDLINE2", p.lines.red);
    line(r, "?BLUETHICK", p.lines.thick);
    line(r, "?BLUETHIN", p.lines.thin);
    // Nine controls match the nine positions that ConnectorTrack gives at most. Those not needed
    // are hidden, or they would still show the connectors of an earlier row.
    for (int k = 1; k <= 9; ++k) {
      const int ctl = r.control(numbered("CFROM", k));
      if (ctl < 0) continue;
      if (k <= static_cast<int>(p.connectors.size())) {
        report::Rect a = r.controlAt(ctl);
        a.x = static_cast<report::Thou>(p.connectors[static_cast<std::size_t>(k - 1)]);
        r.setControlAt(ctl, a);
        r.unhide(ctl);
      } else {
        r.hide(ctl);
      }
    }
    place(r, "?DESC", [&](report::Rect& a) { a.x = p.descriptionX; });
    r.print("?DETAILBAND");
  }

  // The bar chart has a detail band of its own, whose line controls end in A. Stripes are switched
  // for each row, and the first one printed has none.
  void printBarRow(report::Report& r, const PrintedRow& p) {
    line(r, "?REDLINE1A", p.lines.red);
    line(r, "?REDLINE2A", p.lines.red);
    line(r, "?BLUETHICKA", p.lines.thick);
    line(r, "?BLUETHINA", p.lines.thin);
    for (const char* s : {"?GRAYBAR", "?GRAYBAR2"})
      if (const int ctl = r.control(s); ctl >= 0) r.setHidden(ctl, !p.stripe);
    r.print("?DETAILBAND2");
  }

  char type_ = 'N';
  std::string jobString_;
  // The rows as copied from the queue, with days still counted from the construction start; those
  // in `plan_` are already shifted.
  std::vector<CpqRow> rows_;
  std::vector<PrintedRow> plan_;
  std::size_t next_ = 0;
  CpqRow current_;
  std::array<std::string, 4> years_;
  std::array<std::string, 36> months_;
  std::array<std::string, 31> weeks_;
  std::array<std::string, 50> days_;
};


ChartPrinter::ChartPrinter() : impl_(std::make_unique<ChartPrinterImpl>()) {}
// Defined here because unique_ptr must see the complete ChartPrinterImpl to destroy it.
ChartPrinter::~ChartPrinter() = default;
void ChartPrinter::bind(report::Report& r) { impl_->bind(r); }
void ChartPrinter::begin(report::Report& r, const JCLIMITS_Record& format) { impl_->begin(r, format); }
bool ChartPrinter::step(report::Report& r, std::size_t rows) { return impl_->step(r, rows); }
std::size_t ChartPrinter::printed() const { return impl_->printed(); }
std::size_t ChartPrinter::total() const { return impl_->total(); }

}  // namespace tlyjc
