// The critical path chart of the scheduling window's queue, printed for the
// saved format named by REPORTFILTER in the one report run every family
// shares. The chart itself is ChartPrinter's; this file says how the
// scheduling reports differ from the others: their own PDF flags, no export,
// no readability bars, no limit lines, the page set up by the format rather
// than by its orientation flag, and "nothing printed" counted over the jobs.
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/common/ReportRun.h"
#include "schedule/ChartPrinter.h"
#include "schedule/ScheduleProcedures.h"

namespace tlyjc {
namespace {

class ChartBody : public ReportBody {
 public:
  void bind(ReportRun& run) override { chart_.bind(run.report()); }

  void begin(ReportRun& run, const RunLimits&) override {
    PDFFILENAME = PDFPATH.clip() + "\\Critical Path Chart.pdf";
    EMAILME = 0;
    MAKEPDF = 0;
    chart_.begin(run.report(), run.format());
  }

  // The chart prints its queue rows 25 a slice, as the frame reads formats.
  bool step(ReportRun& run) override { return chart_.step(run.report(), 25); }

 private:
  ChartPrinter chart_;
};

ReportRunSettings ChartSettings() {
  ReportRunSettings s;
  s.procedureName = "PrintNetworkDiagram";
  s.resourceFile = "schedule/tlyjccps";
  s.reportLabel = "P83$REPORT";
  s.progressLabel = "P83$PROGRESSWINDOW";
  s.pdfRequest = &MAKEPDF;
  s.viewPdf = &VIEWPDF;
  s.exports = false;
  s.parameterLines = 0;
  s.applyLandscape = false;  // the chart sets its page up from paper and orientation
  s.titleControls = {"?COMPANYNAME", "?JOBSTRING"};
  s.shadingBoxes = {};
  s.footerLimitLines = false;
  s.bars = BarRhythm::None;
  s.countedRows = [] {
    const db::TableScope tables{JCHEADER};
    return db::RECORDS(JCHEADER);
  };
  s.emptyWhenPrinting = EmptyWhenPrinting::Plain;
  return s;
}

}  // namespace
}  // namespace tlyjc

extern "C" void PRINTNETWORKDIAGRAM() {
  tlyjc::ChartBody body;
  tlyjc::ReportRun(tlyjc::ChartSettings()).execute(body);
}
