#include "reports/common/TemplateReport.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "ui/Dialogs.h"

namespace tlyjc {

TemplateReport::TemplateReport(TemplateReportSettings settings) : s_(std::move(settings)) {
  PDFFILENAME = PDFPATH.clip() + s_.pdfName;
  if (s_.pdfRequest) *s_.pdfRequest = 0;
  EMAILME = 0;
  if (GLO.PREVIEWZOOM == 1) {
    previewFlags_ = 16;
  } else if (GLO.PREVIEWZOOM >= 2) {
    if (GLO.PREVIEWZOOM == 2) GLO.PREVIEWZOOM = 100;
    previewFlags_ = 8;
  }
}

void TemplateReport::SETIMAGE(int control, const report::TControl& object) {
  // An image named by an expression is the run's to set, row by row.
  if (!object.text.empty() && object.text[0] == '=') return;
  CRUNTIMEREPORT::SETIMAGE(control, object);
}

void TemplateReport::PREVIEWPAGES() {
  report::setPrinterCopies(1);
  pdfWritten_ = mailed_ = false;
  if (!PRINTPREVIEWQUEUE || PRINTPREVIEWQUEUE->empty()) {
    ui::MESSAGE("Nothing to Preview.", "NOTE...", ui::Icon::Information);
    return;
  }
  std::uint8_t none = 0;
  std::uint8_t& ask = s_.pdfRequest ? *s_.pdfRequest : none;
  report::PreviewRequest pr;
  pr.pages = PRINTPREVIEWQUEUE;
  pr.zoom = GLO.PREVIEWZOOM > 1 ? GLO.PREVIEWZOOM : 100;
  pr.title = REPORTNAME.clip();
  pr.zoomFlags = previewFlags_;
  pr.iniFile = "ZEZUZADE.INI";
  pr.copies = std::max<int>(1, COPIES);
  pr.choices = {{"eml.ico", "Email Report (pdf)", &EMAILME}, {"pdf.ico", "Generate PDF File", &ask}};
  pr.print = &PRINTER;
  GLOBALRESPONSE = static_cast<std::uint8_t>(report::PRINTPREVIEW(pr));

  if (ask || EMAILME) {
    if (EMAILME) {
      ask = 1;
      pdf_.SetRun(0);
    } else {
      const std::uint8_t view = tlymisc::PDFOPTIONS(PDFFILENAME);
      if (s_.viewPdf) *s_.viewPdf = view;
      pdf_.SetRun(view);
      pdf_.SetFileName(PDFFILENAME.clip());
    }
    if (ask) {
      pdfWritten_ = pdf_.GeneratePdf(PRINTPREVIEWQUEUE->files(), true, 0, 0) == 1;
      if (!pdfWritten_)
        ui::MESSAGE("The PDF file " + PDFFILENAME.clip() + " could not be written.", "PDF", ui::Icon::Exclamation);
      if (pdfWritten_ && EMAILME == 1) {
        db::CLEAR(USERFILE);
        USR.UserID = USERID.clip();
        db::GET(USERFILE, USR_KEYUSERID);
        const std::string text = rt::ERRORCODE() == 0 ? USR.EmailText.clip() : std::string();
        mailed_ = report::RIDIVEDIzurazi(2, PDFFILENAME.clip(), rt::CLIP(MM.TOADDRESS), rt::CLIP(MM.TONAME),
                                         rt::CLIP(MM.SUBJECT), text) == 1;
      }
    }
  }
  if (GLOBALRESPONSE == 1) {
    const int saved = report::printerCopies();
    const int copies = std::max<int>(1, COPIES);
    report::setPrinterCopies(copies);
    report::HANDLECOPIES(*PRINTPREVIEWQUEUE, copies);
    std::string why;
    if (report::printPages(PRINTPREVIEWQUEUE->files(), PRINTER, &why) != 0)
      ui::MESSAGE("The report could not be printed: " + why, "Report", ui::Icon::Exclamation);
    report::setPrinterCopies(saved);
  }
}

void TemplateReport::SETUPPDF() {
  if (!REPORT) return;
  pdf_.SetupFromReport(*REPORT, PDFFILENAME.clip(), "", 0);
  pdf_.SetPaper(static_cast<std::int16_t>(REPORT->paperCode()), 0, 0.0, 0.0, REPORT->landscape() ? 1 : 0);
  pdf_.SetCompression(1, 1, 0, 65535, 75, 65535, 65535);
  pdf_.SetAuthor();
  pdf_.SetTitle(s_.pdfTitle);
  pdf_.SetSubject();
  pdf_.SetCreator("Zentrova Tallyra");
  pdf_.SetKeywords();
  pdf_.SetLinkAnalyzer(1);
  pdf_.SetSpecVersion(21, 1);
  pdf_.SetPageLayout(0);
  pdf_.SetPageMode(0);
  pdf_.SetViewerPreferences(32);
  pdf_.SetFontEmbedding(1, 1, 1, 0, 0);
  for (const char* f : {"Arial Narrow", "Arial Narrow-Bold", "Arial Narrow-Italic", "Arial Narrow-Bold Italic"})
    pdf_.AddEmbedFont(f, 2);
  pdf_.SetRun(1);
}

void TemplateReport::RESETPDF() { pdf_.Reset(); }

}  // namespace tlyjc
