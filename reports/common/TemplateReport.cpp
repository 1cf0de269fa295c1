/*
 * Prints a report from a user's template by handing the kit a set of callbacks and overriding some
 * steps of its run. Run supplies the opening, binding, counting and closing of the tables; the
 * overrides check the row order, pass over rows of jobs outside the user's manager and send the
 * finished pages to the output step. The manager restriction set while the tables open is what
 * NEXTRECORD tests, and it ends before they close.
 */
#include "reports/common/TemplateReport.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "db/File.h"
#include "db/RelationManager.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReadFailure.h"
#include "frame/PdfReportGenerator.h"
#include "report/Report.h"
#include "report/FieldDictionary.h"
#include "report/ReportOutput.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "ui/Dialogs.h"

namespace tlyjc {

TemplateReport::TemplateReport(TemplateReportSettings settings) : s_(std::move(settings)) {
  PDFFILENAME = PDFPATH.clip() + s_.pdfName;
  // Cleared so that a PDF request left from an earlier run does not carry into this one.
  if (s_.pdfRequest) *s_.pdfRequest = 0;
  EMAILME = 0;
  // The manager test reads the row's job.
  ALSOREAD = {"JCH:JobID"};
}

void TemplateReport::SETIMAGE(int control, const report::TControl& object) {
  // An image named by an expression is the run's to set, row by row.
  if (!object.text.empty() && object.text[0] == '=') return;
  CRUNTIMEREPORT::SETIMAGE(control, object);
}

void TemplateReport::OPENVIEW() {
  std::vector<std::string> names;
  // Names are upper-cased on both sides, so the order may spell a field in any case.
  for (const auto& f : report::dictionaryFields(Dictionary())) names.push_back(rt::UPPER(f.name));
  for (const std::string& name : report::orderParts(ORDER.clip())) {
    if (std::find(names.begin(), names.end(), rt::UPPER(name)) == names.end()) {
      ui::MESSAGE("The order of the report names " + name + ", which is not a field of the report. The rows "
                  "print in " + s_.keyOrder + ".", "Report", ui::Icon::Exclamation);
      // One unknown name drops the whole order, not just that part. It has to be cleared before
      // the base OPENVIEW runs below.
      ORDER = "";
      break;
    }
  }
  CRUNTIMEREPORT::OPENVIEW();
}

void TemplateReport::READFAILED(const db::ReadFailure& f) {
  // The failed read's error is put in place while the message is made and shown; the state found
  // on entry then comes back, so the report's own error handling is not disturbed.
  const rt::ErrorState pending = rt::saveError();
  rt::restoreError(f.error);
  if (const std::optional<MessageRequest> m = ReadFailureMessage(f.table)) ShowMessage(*m);
  rt::restoreError(pending);
}

void TemplateReport::NEXTRECORD() {
  for (;;) {
    CRUNTIMEREPORT::NEXTRECORD();
    // The fetch error is tested first, so the job is looked at only when a row was read. With
    // forcedManager 0 the first row fetched is taken.
    if (FETCHERRORCODE != 0 || forcedManager == 0 || managedBy(JCH.JobID.clip())) return;
  }
}

std::int32_t TemplateReport::Run(std::string reportType, std::vector<const db::FileDecl*> tables,
                                 const db::FileDecl& counted, std::function<bool()> afterOpen) {
  kits::TemplateMember m;
  m.reportType = std::move(reportType);
  db::ManagerScope files;
  // The callbacks refer to locals and parameters of this call, so they may be used only until Run
  // returns.
  m.closeFiles = [&] {
    EndManagerRestriction();
    files.close();
  };
  m.openFiles = [&] {
    for (const db::FileDecl* t : tables) files.open(t->relate());
    RestrictToManager();
    if (!afterOpen || afterOpen()) return true;
    // Uses the same closing step as a normal end, so the restriction and the tables already opened
    // are released before the refusal is reported.
    m.closeFiles();
    return false;
  };
  m.bind = [this] { BindDictionaryFields(); };
  m.countRecords = [&counted] { return static_cast<std::uint32_t>(db::RECORDS(counted.file())); };
  return kits::RUNTEMPLATE(*this, m);
}

void TemplateReport::BindDictionaryFields() {
  for (const auto& f : report::dictionaryFields(Dictionary()))
    if (f.name.find(':') != std::string::npos) BINDFIELD(f.name);
  BIND("CompanyName", COMPANYNAME);
}

void TemplateReport::RestrictToManager() {
  forcedManager = ApplyForcedManager();
  managers_ = ManagerLimit({forcedManager});
}

void TemplateReport::EndManagerRestriction() { managers_ = ManagerLimit(); }

bool TemplateReport::managedBy(const std::string& job) { return managers_.admits(job); }

void TemplateReport::PREVIEWPAGES() {
  // Cleared first, so that a call without a report leaves an empty result rather than the one of
  // the previous output.
  output_ = {};
  report::setPrinterCopies(1);
  if (!REPORT) return;
  report::Report& r = *REPORT;
  // The copy count travels with the report, while the printer's own is set to 1 above; COPIES of 0
  // still gives one copy.
  r.setCopies(std::max<int>(1, COPIES));
  if (!REPORTNAME.clip().empty()) r.setTitle(REPORTNAME.clip());

  ReportRunSettings s;
  s.procedureName = REPORTTYPE.clip();
  // A module that passes no flags gets this object's own, so neither pointer is null.
  s.pdfRequest = s_.pdfRequest ? s_.pdfRequest : &noRequest_;
  s.viewPdf = s_.viewPdf ? s_.viewPdf : &noView_;
  s.exports = false;
  // The PDF options dialog names the file and says whether it opens.
  s.askPdf = [](bool& open) {
    // The dialog's answer decides only whether the file opens; the step answers true either way.
    open = tlymisc::PDFOPTIONS(PDFFILENAME) != 0;
    return true;
  };
  s.setUpPdf = [title = s_.pdfTitle](PdfReportGenerator& pdf, report::Report& rep) {
    pdf.SetPaper(static_cast<std::int16_t>(rep.paperCode()), 0, 0.0, 0.0, rep.landscape() ? 1 : 0);
    pdf.SetCompression(1, 1, 0, 65535, 75, 65535, 65535);
    pdf.SetTitle(title);
    pdf.SetCreator("Zentrova Tallyra");
    pdf.SetLinkAnalyzer(1);
    pdf.SetSpecVersion(21, 1);
    pdf.SetPageLayout(0);
    pdf.SetPageMode(0);
    pdf.SetViewerPreferences(32);
    pdf.SetFontEmbedding(1, 1, 1, 0, 0);
    for (const char* f : {"Arial Narrow", "Arial Narrow-Bold", "Arial Narrow-Italic", "Arial Narrow-Bold Italic"})
      pdf.AddEmbedFont(f, 2);
  };
  ReportRun run(std::move(s));
  run.output(r, true);
  output_ = run.result();
}

}  // namespace tlyjc
