/*
 * Runs the reports of a saved universal format for each of its jobs and, for PDF output, joins
 * each job's reports into one file. The constructor loads the format and settles the jobs and
 * reports; after that each call of step handles one report, so a caller can show progress or
 * cancel between calls. A report gets its settings through a temporary row and shared globals, and
 * its PDF is gathered in a folder of the run's own. After a job's last report its parts are merged
 * and its problems told; finish then reports on the run and puts globals back.
 */
#include "reports/universal/UniversalRun.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/MessageBox.h"
#include "ui/OpenFile.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/FormatTable.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc {

// Set by the browse and the form just before they call the runner, as a call by name takes no
// argument.
std::atomic<std::uint32_t> UniversalReportLimitID{0};

namespace universal {
namespace {

std::string Upper(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

// The folder the run's parts go to: GLO:TEMPPATH, else the user's own
// temporary folder (which then becomes GLO:TEMPPATH).
std::string TempFolder() {
  if (rt::CLIP(GLO.TEMPPATH.str()).empty()) {
    const std::string dir = rt::userTempFolder();
    if (!dir.empty()) GLO.TEMPPATH = dir;
  }
  return rt::hostPath(rt::CLIP(GLO.TEMPPATH.str()));
}

}  // namespace

// With NonJob 1 each matching job becomes a run of its own; otherwise the selection is a single
// run. So a range J100 to J200 gives one entry for all jobs when NonJob is 0, and J100 to J100
// gives the job J100 itself. JCH is used for the scan and put back.
std::vector<RunJob> RunJobs(const APLIMITS_Record& u) {
  std::vector<RunJob> jobs;
  const std::string from = rt::CLIP(u.JobFrom.str()), to = rt::CLIP(u.JobTo.str());
  if (u.NonJob == 1) {
    std::set<std::string> listed;
    if (u.SelectedJobs == 2)
      for (const LIMLIST_Record& r : FormatListRows(u.LimitID, "JobID", UniversalFormats()))
        listed.insert(Upper(r.StringValue.str()));
    const bool userTests = !FormatListRows(u.LimitID, "JCHeaderUD", UniversalFormats()).empty();
    const JCHEADER_Record kept = JCH;
    db::TableScope tables{JCHEADER};
    db::SET(JCH_KEYJOBID);
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      // The ids compare as stored, ten characters each.
      const std::string id = JCH.JobID.str();
      // Ids compare as text, not as numbers: the range J1 to J2 also takes in J10 and J150.
      if (u.SelectedJobs == 1 && (id < u.JobFrom.str() || id > u.JobTo.str())) continue;
      if (u.SelectedJobs == 2 && !listed.count(Upper(id))) continue;
      if (userTests && tlymisc::USERDEFTEST("JCHeaderUD", "APLimits", u.LimitID) == 0) continue;
      jobs.push_back({rt::CLIP(id), false});
    }
    JCH = kept;
  }
  if (jobs.empty()) {
    // No job matched, or no scan was made. A one-job range still runs for its id; other separate
    // runs without a match leave the list empty, and step then has nothing to do.
    if (u.SelectedJobs == 1 && from == to)
      jobs.push_back({from, false});
    else if (u.NonJob != 1)
      jobs.push_back({"", true});
  }
  std::sort(jobs.begin(), jobs.end(), [](const RunJob& a, const RunJob& b) { return a.id < b.id; });
  return jobs;
}

UniversalRun::UniversalRun(std::uint32_t id) {
  {
    db::ManagerScope files{Access_APLIMITS};
    db::CLEAR(APLIMITS);
    APL.LimitID = id;
    found_ = Access_APLIMITS.TryFetch(APL_KEYLIMITID) == db::Level::Benign;
    if (found_ && APL.SelectedJobs <= 1 && !APL.JobFrom.clip().empty() && APL.JobTo.clip().empty()) {
      // A from-job alone, under "All" or "Range", is that one job (the form's
      // rule); stored back, so it runs so now and later.
      APL.SelectedJobs = 1;
      APL.JobTo = APL.JobFrom;
      Access_APLIMITS.TryUpdate();
    }
  }
  // Copied even when the format was not found, because finish writes it back to APL. It also
  // carries the range set above, whether or not the update could be stored.
  format_ = APL;
  if (!found_) return;
  jobs_ = RunJobs(format_);
  pdf_ = Upper(format_.LabelFormat.str()) == "PDF";
  if (pdf_) UNIVERSALREPORT = 1;
  reports_ = ReadReportCodes(format_.ReportCodes.str());
  // A launcher not built is found once, not once per job.
  for (const ListedReport& r : reports_) {
    if (!r.report) continue;
    // try_emplace adds a launcher only the first time it is met, so the seven summary codes, which
    // share one launcher, lead to one check.
    auto [at, added] = available_.try_emplace(r.report->launcher, false);
    if (added) at->second = ProcedureAvailable(r.report->launcher);
    if (!at->second && std::find(unavailable_.begin(), unavailable_.end(), r.title()) == unavailable_.end())
      unavailable_.push_back(r.title());
  }
}

UniversalRun::~UniversalRun() {
  // finish comes first, so that the messages and the globals are done with even if the caller did
  // not call it. The merged files go to the PDF folder and outlast the removal of the parts.
  finish();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

std::string UniversalRun::jobText() const {
  if (job_ >= jobs_.size()) return {};
  const RunJob& j = jobs_[job_];
  return j.allJobs ? std::string("All selected jobs") : "Job " + j.id;
}

std::string UniversalRun::reportText() const {
  if (job_ >= jobs_.size() || report_ >= reports_.size()) return {};
  return reports_[report_].title();
}

// Handles one report and tells whether more are to come. Two jobs with three reports each take six
// calls; the sixth returns false.
bool UniversalRun::step() {
  if (!found_ || finished_ || cancelled_ || stopped_ || job_ >= jobs_.size()) return false;
  if (reports_.empty()) {
    job_ = jobs_.size();
    return false;
  }
  runReport(jobs_[job_], reports_[report_]);
  if (stopped_) {
    job_ = jobs_.size();
    return false;
  }
  if (++report_ >= reports_.size()) {
    // endJob reads jobs_[job_], so it has to run before job_ moves on.
    endJob();
    report_ = 0;
    ++job_;
  }
  return job_ < jobs_.size();
}

void UniversalRun::cancel() {
  if (cancelled_ || finished_) return;
  cancelled_ = true;
  // report_ above 0 means the current job has reports behind it; they are merged now. The count
  // before tells whether that added a file, since finish may name merged_.back() only then.
  const std::size_t before = merged_.size();
  if (report_ > 0) endJob();
  cancelMerged_ = merged_.size() > before;
  job_ = jobs_.size();
}

std::string UniversalRun::runFolder() {
  if (folder_.empty()) {
    std::string base = TempFolder();
    if (base.empty()) base = rt::tempFolder();
    // mkdtemp replaces the six X in place and makes a new folder, so two runs do not share part
    // files. After a failure folder_ stays empty and the next report tries again.
    std::string pattern = rt::joinPath(base, "universal-XXXXXX");
    if (::mkdtemp(pattern.data()))
      folder_ = pattern;
    else
      folderFailure_ = "no folder for its PDF could be made in " + base + ": " + std::strerror(errno);
  }
  return folder_;
}

void UniversalRun::runReport(const RunJob& job, const ListedReport& r) {
  if (!r.report) return;  // a code the runner does not know runs nothing
  const ReportCode& code = *r.report;
  if (!available_[code.launcher]) return;
  {
    TemporaryFormat temp(format_, code, job);
    if (temp.written()) {
      // The launchers take no arguments: the row's id goes over as text here, and for the analysis
      // family also as a number, with the job in JCH and the job list in JOBLISTQ.
      REPORTFILTER = std::to_string(temp.id());
      if (code.family == Family::Analysis) {
        DECIMALVARIABLE = rt::Decimal(static_cast<std::int64_t>(temp.id()));
        const JCLIMITS_Record row = JCL;
        {
          // A job that cannot be read would print as a blank one: the read
          // is told once and the run ends here.
          db::TableScope tables{JCHEADER};
          const db::ReadScope reads;
          db::CLEAR(JCHEADER);
          JCH.JobID = job.allJobs ? std::string() : job.id;
          db::GET(JCHEADER, JCH_KEYJOBID);
          if (!reads.tellUnlessWhole(*Access_JCHEADER.Errors())) {
            stopped_ = true;
            JCL = row;
            // This return skips the last line of the method, so it puts APL back itself.
            APL = format_;
            return;
          }
        }
        {
          auto lock = JOBLISTQ.lock();
          JOBLISTQ.free();
          if (row.SelectedJobs == 2)
            for (const LIMLIST_Record& l : FormatListRows(temp.id(), "JobID")) {
              JOBLISTQ.JobID = rt::SUB(l.StringValue.clip(), 1, 10);
              JOBLISTQ.add();
            }
        }
        {
          auto lock = GROUPQ.lock();
          GROUPQ.free();
        }
        JCL = row;
      }
      // Emptied before each call, so that what it holds afterwards comes from this report alone.
      LastReportPdf = {};
      // The report writes its part in the run's folder, never over a file
      // of the report's name in the user's PDF folder: without that folder
      // it does not run.
      const std::string folder = pdf_ ? runFolder() : std::string();
      // The next job uses the same part names again, which works because endJob has merged this
      // job's parts by then.
      const std::string part = folder.empty() ? std::string() : rt::joinPath(folder, PartFileName(r.position));
      if (pdf_ && part.empty()) {
        unwritten_.push_back(r.title() + ": " + folderFailure_);
      } else {
        UniversalPartFile = part;
        // A manager's user hears of his jobs' filter once, before the first
        // report, not once from each.
        if (!managerTold_) {
          managerTold_ = true;
          ApplyForcedManager();
          HoldForcedManagerNotice(true);
        }
        CallProcedure(code.launcher);
        UniversalPartFile.clear();
      }
      // Only a file this launcher's run wrote is a part, never an older one.
      if (pdf_ && !part.empty()) {
        bool collected = false;
        if (LastReportPdf.written) {
          std::error_code ec;
          const std::string written = rt::hostPath(LastReportPdf.file);
          if (written != part)
            std::filesystem::copy_file(written, part, std::filesystem::copy_options::overwrite_existing, ec);
          if (!ec) {
            parts_.push_back({part, r.title()});
            collected = true;
          } else {
            unwritten_.push_back(r.title() + ": " + part + " could not be written (" + ec.message() + ")");
            // Counts as collected although the copy failed, or the report would also be listed as
            // having printed nothing.
            collected = true;
          }
        } else if (!LastReportPdf.failure.empty()) {
          // It printed; its PDF could not be written, which is not nothing.
          unwritten_.push_back(r.title() + ": " + rt::hostPath(LastReportPdf.file) + " could not be written (" +
                               LastReportPdf.failure + ")");
          collected = true;
        }
        if (!collected) printedNothing_.push_back(r.title());
      }
    } else if (pdf_) {
      printedNothing_.push_back(r.title());
    }
  }
  // The payables row was made in the universal format's buffer.
  APL = format_;
}

void UniversalRun::endJob() {
  if (pdf_ && !jobs_.empty()) {
    const RunJob& job = jobs_[std::min(job_, jobs_.size() - 1)];
    MergeResult m;
    std::string merged;
    if (!parts_.empty()) {
      // What the user asked for goes where the user's PDFs go.
      const std::string pdfs = rt::hostPath(PDFPATH.clip().empty() ? rt::pdfFolder() : PDFPATH.clip());
      std::error_code ec;
      std::filesystem::create_directories(pdfs, ec);
      // mergedNames_ lasts for the whole run, so a later job whose id gives the same name does not
      // write over an earlier job's file.
      merged = rt::joinPath(pdfs, RunMergedFileName(job.id, job.allJobs, mergedNames_));
      m = MergeParts(parts_, merged);
    }
    if (!m.errors.empty() || !printedNothing_.empty() || !unwritten_.empty()) {
      std::string text;
      // A | breaks the line in a message text: a job without payables gives "Printed nothing for
      // job J100:|A/P History".
      for (const std::string& e : m.errors) text += (text.empty() ? "" : "|") + e;
      if (!unwritten_.empty()) {
        text += std::string(text.empty() ? "" : "||") + "These reports of " +
                (job.allJobs ? std::string("the selected jobs") : "job " + job.id) +
                " printed, but their PDF files could not be written:";
        for (const std::string& t : unwritten_) text += "|" + t;
      }
      if (!printedNothing_.empty()) {
        text += std::string(text.empty() ? "" : "||") + "Printed nothing for " +
                (job.allJobs ? std::string("the selected jobs") : "job " + job.id) + ":";
        for (const std::string& t : printedNothing_) text += "|" + t;
      }
      MessageRequest box;
      box.text = text;
      box.title = "Combine Files Error";
      box.icon = MessageIcon::Information;
      ShowMessage(box);
    }
    if (m.written) {
      merged_.push_back(merged);
      PDFFILENAME = merged;
      ui::OpenFileWithAssociatedProgram(0, merged);
    }
  }
  parts_.clear();
  printedNothing_.clear();
  unwritten_.clear();
}

void UniversalRun::finish() {
  // The destructor calls this too, so a second call has to do nothing or the messages would show
  // twice.
  if (finished_) return;
  finished_ = true;
  if (found_ && cancelled_) {
    MessageRequest box;
    box.text = "The universal report was cancelled before all its reports were printed.";
    if (cancelMerged_) box.text += "||What was printed is in " + merged_.back() + ".";
    box.title = "Universal Job Report";
    box.icon = MessageIcon::Information;
    ShowMessage(box);
  } else if (found_ && !merged_.empty()) {
    MessageRequest box;
    box.text = merged_.size() == 1 ? "The universal report was saved as " + merged_.front() + "."
                                   : std::string("The universal reports were saved as:");
    if (merged_.size() > 1)
      for (const std::string& f : merged_) box.text += "|" + f;
    box.title = "Universal Job Report";
    box.icon = MessageIcon::Information;
    ShowMessage(box);
  }
  if (found_ && !unavailable_.empty()) {
    MessageRequest box;
    box.text = "These reports are not available yet and were not printed:";
    for (const std::string& t : unavailable_) box.text += "|" + t;
    box.title = "Not Available";
    box.icon = MessageIcon::Information;
    ShowMessage(box);
  }
  // Reached on each path but a repeated call, so the switches set for the run do not stay on after
  // it.
  UNIVERSALREPORT = 0;
  if (managerTold_) HoldForcedManagerNotice(false);
  if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
  APL = format_;
}

}  // namespace universal
}  // namespace tlyjc
