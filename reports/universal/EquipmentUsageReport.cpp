// "PrintEquipmentUsageByJob": the equipment charges posted to jobs, per job
// and per cost code or equipment, every charge or only the totals. The
// charges are read on a worker thread while the window thread shows the
// waiting message; printing happens on the window thread from plain rows.
#include <atomic>
#include <thread>

#include "data/Globals.h"
#include "frame/MessageBox.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/universal/EquipmentCharges.h"
#include "reports/universal/EquipmentSelection.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/DataMessage.h"

namespace tlyjc::universal {
namespace {

// Amounts in the export: "n-19.2", left-aligned and clipped.
const rt::Picture& money() {
  static const rt::Picture p("@n-19.2");
  return p;
}

// Turns the charge rows into printed bands and export lines with running totals. begin() lays out
// the bands and fills rows_ and texts_ once; step() then walks them in slices, closing a group or
// job when its key changes. The walk compares each row only with the previous one, so the rows
// must arrive with each job's charges together and, inside a job, each group's together.
class EquipmentUsageBody : public ReportBody {
 public:
  // Each lambda reads the members when a band asks for its value, not when it is bound. A total or
  // heading text therefore has to be assigned before its band is printed, and this object must
  // outlive the report's use of the bindings.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("LOC:JOBNAME", [this] { return rt::Value(jobName_); });
    r.bind("LOC:CODENAME", [this] { return rt::Value(codeName_); });
    r.bind("LOC:CODETOTALTEXT", [this] { return rt::Value(codeTotalText_); });
    r.bind("LOC:JOBTOTALTEXT", [this] { return rt::Value(jobTotalText_); });
    r.bind("CURRENTTOTAL", [this] { return rt::Value(currentTotal_); });
    r.bind("JOBTOTAL", [this] { return rt::Value(jobTotal_); });
    r.bind("GRANDTOTAL", [this] { return rt::Value(grandTotal_); });
    r.bind("RQDate", [this] { return rt::Value(static_cast<std::int64_t>(row().date)); });
    r.bind("RQDescription", [this] { return rt::Value(text(row().description)); });
    r.bind("RQQuantity", [this] { return rt::Value(row().quantityValue()); });
    r.bind("RQUnit", [this] { return rt::Value(text(row().unit)); });
    r.bind("RQRate", [this] { return rt::Value(row().rate()); });
    r.bind("RQAmount", [this] { return rt::Value(row().amountValue()); });
  }

  // Prepares the layout and the export header from the format, then reads all the charges before
  // any band prints. On a cancelled or failed read it reports through run.fail() and returns with
  // rows_ still empty.
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record f = run.format();
    report::Report& r = run.report();
    // In the PDF folder, with its extension (not a bare name in the
    // current folder).
    PDFFILENAME = PDFPATH.clip() + "\\Equipment Usage by Job.pdf";
    // Looks a control up by name, since the hide, move and text calls below take what r.control()
    // returns and not the name.
    auto ctl = [&](const char* name) { return r.control(name); };
    detail_ = f.BondingFormat.clip() == "D";
    if (f.BondingFormat.clip() == "S") {
      for (const char* c : {"?DATEPROMPT", "?DESCRIPTIONPROMPT", "?QUANTITYPROMPT", "?UNITPROMPT", "?RATEPROMPT",
                            "?LOC:CODETOTALTEXT", "?GROUPRULE", "?LOC:JOBTOTALTEXT", "?GRANDTOTALPROMPT"})
        r.hide(ctl(c));
      r.unhide(ctl("?LOC:JOBTOTALTEXTLEFT"));
      r.unhide(ctl("?GRANDTOTALPROMPTLEFT"));
      // The amounts move 3.5 inches to the left, under a shorter rule.
      for (const char* c : {"?AMOUNTPROMPT", "?CURRENTTOTAL", "?JOBTOTALAMOUNT", "?GRANDTOTALAMOUNT", "?JOBRULE",
                            "?GRANDRULE"}) {
        report::Rect at = r.controlAt(ctl(c));
        // Positions count in thousandths of an inch, so 3500 is the 3.5 inches; an amount at x
        // 7000 ends up at 3500.
        at.x -= 3500;
        r.setControlAt(ctl(c), at);
      }
      report::Rect rule = r.controlAt(ctl("?HEADERRULE"));
      rule.w -= 3500;
      r.setControlAt(ctl("?HEADERRULE"), rule);
    } else {
      r.hide(ctl("?LOC:CODENAME2"));
    }
    byCode_ = f.DetailSummary.clip() == "C";
    grouping_ = byCode_ ? "Cost Code" : "Equipment";
    // The description column shows whichever of the two the charges are not grouped by: grouped by
    // cost code it names the equipment, and the other way round.
    const std::string descriptionPrompt = byCode_ ? "Equipment" : "Cost Code";
    r.setText(ctl("?DESCRIPTIONPROMPT"), descriptionPrompt);
    run.startExport("Equipment Usage by Job",
                    {detail_ ? "\t\tDate\t" + descriptionPrompt + "\tQuantity\tUnit\tRate\tAmount" : "\t\tAmount"});

    const EquipmentSelection selection = SelectEquipmentUsage(f, limits);
    SetLimitLines(selection.lines);
    // With nothing to gather no worker starts; rows_ stays empty and step() finishes without
    // printing a band.
    if (!selection.mayGather()) {
      tlymisc::CLOSEDATAMESSAGE = 1;
      return;
    }
    // The worker has its own connection and buffers; the window thread
    // shows the message and hears Cancel meanwhile.
    std::atomic<bool> stop{false};
    // Written by the worker alone and looked at by the window thread only after the join, so it
    // needs no lock. The stop flag is shared while both run and is atomic for that reason.
    ChargeRead read;
    // Cleared before the worker starts. Done later, it could overwrite the 1 of a worker that
    // finished quickly, and the message would wait for a close request already lost.
    tlymisc::CLOSEDATAMESSAGE = 0;
    std::thread worker([&] {
      read = ReadEquipmentCharges(f, selection, stop);
      tlymisc::CLOSEDATAMESSAGE = 1;
    });
    // Cancel only raises the flag; the read ends when the worker notices it, and read.stopped then
    // tells the outcome.
    tlymisc::DISPLAYDATAMESSAGE([&] { stop = true; });
    // The worker uses read, stop, f and selection by reference, so it must end before they are
    // read here or go out of scope.
    worker.join();
    tlymisc::CLOSEDATAMESSAGE = 1;
    if (read.stopped) {
      MessageRequest m;
      m.text = "The report was cancelled.";
      m.title = "Equipment Usage by Job";
      m.icon = MessageIcon::Information;
      run.fail(m);
      return;
    }
    if (read.readFailure) {
      // The message is built while the worker's error is the current one, and the window thread's
      // own error state is put back afterwards.
      const rt::ErrorState pending = rt::saveError();
      rt::restoreError(read.readFailure->error);
      run.fail(ReadFailureMessage(read.readFailure->table));
      rt::restoreError(pending);
      return;
    }
    if (read.failed) {
      MessageRequest m;
      m.text = "The equipment charges could not be read.";
      m.title = "Equipment Usage by Job";
      m.icon = MessageIcon::Exclamation;
      run.fail(m);
      return;
    }
    // Rows hold indexes into the text table, so the two are moved together; a row read against
    // another table would show the wrong words.
    rows_ = std::move(read.rows);
    texts_ = std::move(read.texts);
  }

  // Handles up to 50 times jobsPerSlice() charges per call and answers true while rows remain. The
  // group, job and total members carry the state from one slice to the next, so a slice may end in
  // the middle of a group.
  bool step(ReportRun& run) override {
    const std::size_t slice = static_cast<std::size_t>(50 * run.jobsPerSlice());
    for (std::size_t n = 0; n < slice && next_ < rows_.size(); ++n, ++next_) {
      const ChargeRow& c = rows_[next_];
      const std::string& jobId = text(c.jobId);
      const std::string& groupKey = text(c.groupKey);
      const rt::Decimal amount = c.amountValue();
      if (jobId != job_) {
        // An empty job_ means no job has been headed yet, so the first heading has no totals
        // before it.
        if (!job_.empty()) {
          // The group closes before the job so that its total prints above the job's, and both run
          // before job_ changes because their texts still name the old job and group.
          closeGroup(run);
          closeJob(run);
          severalJobs_ = true;
        }
        jobName_ = "Job " + jobId + " - " + text(c.jobName);
        print(run, "?JOBHEADING", run.exportRow().text(jobName_));
        job_ = jobId;
      }
      // The inGroup_ test matters when the next job starts with the same key: closeJob() follows a
      // closed group, so equipment 12 in two successive jobs still gets a heading and total in
      // each.
      if (!inGroup_ || groupKey != group_) {
        if (inGroup_) closeGroup(run);
        codeName_ = grouping_ + " " + groupKey + " - " + text(c.groupName);
        if (detail_) print(run, "?GROUPHEADING", run.exportRow().texts({{}, codeName_}));
        group_ = groupKey;
        inGroup_ = true;
      }
      // All three levels add the same amount, but only the lower two are reset. Charges of 100.00
      // and 50.00 in one group and 25.00 in the next give group totals of 150.00 and 25.00 and a
      // job total of 175.00.
      currentTotal_ += amount;
      jobTotal_ += amount;
      grandTotal_ += amount;
      if (detail_) {
        static const rt::Picture date("@d01");
        print(run, "?DETAIL",
              run.exportRow()
                  .texts({{}, {}})
                  .padded(rt::Decimal(c.date), date)
                  .text(rt::clipView(text(c.description)))
                  .figure(c.quantityValue(), money())
                  .text(text(c.unit))
                  .figure(c.rate(), money())
                  .figure(amount, money()));
      }
    }
    run.progress(static_cast<std::int64_t>(next_), static_cast<std::int64_t>(rows_.size()));
    if (next_ < rows_.size()) return true;
    // The last group and job have no following row to close them, so they are closed here. The
    // grand total prints only after a second job, as for a single job it would repeat the job
    // total.
    if (!job_.empty()) {
      closeGroup(run);
      closeJob(run);
      if (severalJobs_)
        print(run, "?GRANDTOTAL", totalLine(run, "Grand Total:", grandTotal_));
    }
    return false;
  }

 private:
  // The totals after the last charge print with next_ past the end; a default row keeps the
  // bindings from indexing outside rows_.
  const ChargeRow& row() const {
    static const ChargeRow none;
    return next_ < rows_.size() ? rows_[next_] : none;
  }
  // The printed band and its export line go out together, which keeps the two outputs in the same
  // order.
  void print(ReportRun& run, const char* band, const ExportRow& line) {
    run.bar(band);
    run.report().print(band);
    run.exportLine(line);
  }
  // Fills the cells ahead of the amount so that it lands under its heading: the eighth column in
  // detail, with the text in the fifth, or the third column for totals only.
  ExportRow& totalLine(ReportRun& run, std::string_view text, const rt::Decimal& total) const {
    ExportRow& row = run.exportRow();
    if (detail_) row.texts({{}, {}, {}, {}, text, {}, {}});
    else row.texts({{}, text});
    return row.figure(total, money());
  }
  // Does nothing without an open group. The label uses group_, so call this before the new key is
  // stored.
  void closeGroup(ReportRun& run) {
    if (!inGroup_) return;
    codeTotalText_ = "Total for " + grouping_ + " " + group_ + ":";
    print(run, "?GROUPTOTAL", totalLine(run, codeTotalText_, currentTotal_));
    currentTotal_ = rt::Decimal::fromRaw(0, 2);
    inGroup_ = false;
  }
  void closeJob(ReportRun& run) {
    jobTotalText_ = "Total for Job " + job_ + ":";
    print(run, "?JOBTOTAL", totalLine(run, jobTotalText_, jobTotal_));
    jobTotal_ = rt::Decimal::fromRaw(0, 2);
  }

  const std::string& text(std::uint32_t n) const { return texts_[n]; }

  std::vector<ChargeRow> rows_;
  ChargeTexts texts_;
  std::size_t next_ = 0;
  bool detail_ = false, byCode_ = false, inGroup_ = false, severalJobs_ = false;
  std::string grouping_, job_, group_;
  std::string jobName_, codeName_, codeTotalText_, jobTotalText_;
  rt::Decimal currentTotal_ = rt::Decimal::fromRaw(0, 2), jobTotal_ = rt::Decimal::fromRaw(0, 2),
              grandTotal_ = rt::Decimal::fromRaw(0, 2);
};

ReportRunSettings Settings() {
  ReportRunSettings s;
  s.procedureName = "PrintEquipmentUsageByJob";
  s.resourceFile = "reports/universal/tlyjceq";
  s.reportLabel = "P640$REPORT";
  s.progressLabel = "P640$PROGRESSWINDOW";
  s.bodyProgress = false;  // the bar follows the saved formats read
  s.landscapeFactor = 1.2;
  s.barsRestartOnNewPage = false;
  s.clearLimitLinesAtEnd = true;
  // A PDF an earlier report asked for is not this one's.
  s.clearPdfRequestAtStart = true;
  s.titleControls = {"?COMPANYNAME", "?REPORTTITLE"};
  // The report names no recipient of its own.
  s.mailRecipient = [] { return MailRecipient{}; };
  return s;
}

}  // namespace
}  // namespace tlyjc::universal

// Setting the flag once more after the run lets a waiting message close whatever way begin()
// returned.
extern "C" void PRINTEQUIPMENTUSAGEBYJOB() {
  tlyjc::universal::EquipmentUsageBody body;
  tlyjc::ReportRun(tlyjc::universal::Settings()).execute(body);
  tlymisc::CLOSEDATAMESSAGE = 1;
}
