#pragma once
// The library's side of a report printed from a user's template (the
// report designer kit, kits/RuntimeReport.h): what every designer-laid
// procedure does the same way. Its report class derives from
// TemplateReport, whose pages go out through the report run frame's output
// step (ReportRun::output): the preview with the "Email Report (pdf)" and
// "Generate PDF File" choices, the PDF options, the PDF written and mailed,
// printing with the template's copies. An image object whose text is an
// expression is left to the kit's run.
//
//   TemplateReportSettings s{"\\Job Cost Summary Report.pdf", "Job Cost Summary Report", &PdfRequested, &ViewPdf};
//   MyReport r(s);            // PDFFILENAME, EMAILME and the preview flags of the start of a run
//   GLOBALRESPONSE = r.Run("PrintJobSummaryQX", {&JCHEADER_Decl, &JCCOST_Decl}, JCCOST_Decl);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "db/TableScope.h"

#include "kits/RuntimeReport.h"
#include "reports/common/ReportRun.h"
#include "reports/common/RunLimits.h"

namespace tlyjc {

struct TemplateReportSettings {
  std::string pdfName;                 // "\Job Cost Summary Report.pdf", after PDFPATH
  std::string pdfTitle;                // the PDF's document title
  std::uint8_t* pdfRequest = nullptr;  // the module's PDF request flag
  std::uint8_t* viewPdf = nullptr;     // the module's view-PDF flag
  // The order the view's rows come in without the template's ("job order"):
  // named when an order naming anything but the report's fields is dropped.
  std::string keyOrder = "job order";
};

class TemplateReport : public kits::CRUNTIMEREPORT {
 public:
  explicit TemplateReport(TemplateReportSettings settings);

  void SETIMAGE(int control, const report::TControl& object) override;
  void PREVIEWPAGES() override;
  // The order names fields of the report only: anything else is dropped
  // with a word to the user, and the rows come in the view's own order.
  void OPENVIEW() override;
  // Rows of jobs the user may not see (forcedManager) are passed over.
  void NEXTRECORD() override;
  // Standard warning 35 naming the table, as the report frame tells it.
  void READFAILED(const db::ReadFailure& f) override;

  // A print or design run of the template of `reportType`. The print run
  // opens `tables` in order, then the manager restriction and `afterOpen`,
  // and closes them in reverse; "Nothing to Print..." counts `counted`. An
  // `afterOpen` that answers false (having told why) ends the run before a
  // row is read, its tables closed again. Both bind the dictionary. Answers
  // the kit's response.
  std::int32_t Run(std::string reportType, std::vector<const db::FileDecl*> tables, const db::FileDecl& counted,
                   std::function<bool()> afterOpen = {});

  // Binds every table field the dictionary names, and "CompanyName".
  void BindDictionaryFields();
  // The signed-on user's manager restriction for a print run (JCMANAGER
  // opened when there is one), and its end.
  void RestrictToManager();
  void EndManagerRestriction();

  // The manager the signed-on user is limited to (ApplyForcedManager; 0
  // for none): only rows whose job (JCH:JobID) he manages print.
  std::uint32_t forcedManager = 0;

  // How the last output ended (pages, PDF written, mailed, printed).
  const ReportRunResult& Output() const { return output_; }

 private:
  bool managedBy(const std::string& job);

  TemplateReportSettings s_;
  std::uint8_t noRequest_ = 0, noView_ = 0;
  ManagerLimit managers_;  // the jobs of the user's manager, while it restricts the rows
  ReportRunResult output_;
};

}  // namespace tlyjc
