#pragma once
// The library's side of a report printed from a user's template (the
// report designer kit, kits/RuntimeReport.h): what every designer-laid
// procedure does the same way. Its report class derives from
// TemplateReport, which previews the pages with the "Email Report (pdf)"
// and "Generate PDF File" choices, writes and mails the PDF through the
// procedure's PdfReportGenerator, prints from the preview with the
// template's copies, and leaves the image of an object whose text is an
// expression to the kit's run.
//
//   TemplateReportSettings s{"\\Job Cost Summary Report.pdf", "Job Cost Summary Report", &PdfRequested, &ViewPdf};
//   MyReport r(s);            // PDFFILENAME, EMAILME and the preview flags of the start of a run
//   GLOBALRESPONSE = kits::RUNTEMPLATE(r, member);
#include <cstdint>
#include <string>

#include "frame/PdfReportGenerator.h"
#include "kits/RuntimeReport.h"

namespace tlyjc {

struct TemplateReportSettings {
  std::string pdfName;                 // "\Job Cost Summary Report.pdf", after PDFPATH
  std::string pdfTitle;                // the PDF's document title
  std::uint8_t* pdfRequest = nullptr;  // the module's PDF request flag
  std::uint8_t* viewPdf = nullptr;     // the module's view-PDF flag
};

class TemplateReport : public kits::CRUNTIMEREPORT {
 public:
  explicit TemplateReport(TemplateReportSettings settings);

  void SETIMAGE(int control, const report::TControl& object) override;
  void PREVIEWPAGES() override;
  void SETUPPDF() override;
  void RESETPDF() override;

  PdfReportGenerator& Pdf() { return pdf_; }
  // The preview's option word from GLO:PREVIEWZOOM (1: 16, 2 or more: 8).
  int PreviewFlags() const { return previewFlags_; }
  // Whether the last PDF was written, and mailed.
  bool PdfWritten() const { return pdfWritten_; }
  bool Mailed() const { return mailed_; }

 private:
  TemplateReportSettings s_;
  PdfReportGenerator pdf_;
  int previewFlags_ = 0;
  bool pdfWritten_ = false;
  bool mailed_ = false;
};

}  // namespace tlyjc
