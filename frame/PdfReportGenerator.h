#pragma once
// Turning a report's page files into PDF files: the settings of one run
// (output name, paper, document information, compression, fonts, viewer
// settings, what to open afterwards) and the run itself, which builds part
// PDFs from the pages, joins them per output file and finishes each file.
// Each report makes its own generator; generators are never shared.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/FileNameParts.h"
#include "frame/PageMarkerReader.h"
#include "frame/PdfMarkup.h"

namespace report {
class Report;
}

namespace tlyjc {

class PdfDocumentTools;
class PdfDocumentWriter;
class PdfPartList;

struct PdfSignatureRequest {
  std::int32_t SOURCE = 0;  // 0 none, 1 certificate, 2 PFX file
  std::int32_t PCERT = 0;
  std::string PFXFILE, PFXPASSWORD;
  std::int32_t PAGEINDEX = 0;
  double LEFT = 0, TOP = 0, RIGHT = 0, BOTTOM = 0;
  std::string REASON, LOCATION, CONTACTINFO, IMAGEFILE;
  std::int32_t DWFLAGS = 0;
};

struct PaperSize {
  int code;
  double width, height;  // points, portrait
  const char* name;
};
// The 41 paper codes the generator knows (and the never-searched 42nd row).
const std::vector<PaperSize>& PdfPaperTable();

class PdfReportGenerator {
 public:
  PdfReportGenerator();
  virtual ~PdfReportGenerator();
  PdfReportGenerator(const PdfReportGenerator&) = delete;
  PdfReportGenerator& operator=(const PdfReportGenerator&) = delete;

  // Prepares the object for a run; ignored while it is prepared. `landscape`
  // is the report's landscape property (1 = landscape). An empty folder
  // means the temporary folder.
  void SetupFromReport(int landscape, std::string_view fileName, std::string_view folder, std::int32_t pdfaLevel);
  void SetupFromReport(const report::Report& report, std::string_view fileName, std::string_view folder,
                       std::int32_t pdfaLevel);
  // Settings back to their defaults, owned lists gone; needs SetupFromReport
  // before the next run.
  void Reset();

  std::uint8_t SetFileName(std::string_view name);
  void SetPaper(std::int16_t paperCode, std::int32_t units, double width, double height, int orientation = 0);
  void SetRun(std::string_view appName, std::uint8_t doRun);
  void SetRun(std::uint8_t doRun) { SetRun({}, doRun); }
  void SetTitle(std::string_view t = {});
  void SetSubject(std::string_view t = {});
  void SetAuthor(std::string_view t = {});
  void SetCreator(std::string_view t = {});
  void SetKeywords(std::string_view t = {});
  void SetCompression(std::int32_t compress, std::int32_t text, std::int32_t ascii, std::int32_t colour,
                      std::int32_t jpegQuality, std::int32_t indexed, std::int32_t mono);
  void SetFontEmbedding(std::uint8_t embed, std::uint8_t allow, std::uint8_t force, std::uint8_t emptyList,
                        std::uint8_t unicode);
  void AddEmbedFont(std::string_view fontName, std::uint8_t embedType);
  void SetViewerPreferences(std::int32_t flags) { VVIEWERPREFS = flags; }
  void SetPageMode(std::int32_t mode) { VPAGEMODE = mode; }
  void SetPageLayout(std::int32_t layout) { VLAYOUT = layout; }
  void SetSpecVersion(std::int32_t version, std::int32_t compat) { VVERSION = version, VBCOMPAT = compat; }
  void SetLinkAnalyzer(std::int32_t on) { VBENABLELINK = on; }
  virtual std::int32_t SetAnnotationInfo(std::int32_t opacity, std::int32_t colour, std::int32_t flags,
                                         std::int32_t borderWidth, std::int32_t borderType, std::int32_t dashCount,
                                         std::int32_t dashArray);
  // Makes the PDF file(s) from the page files: 1 when the last part and the
  // last output file were written, 0 when there was nothing to do, the user
  // cancelled or a step failed (FAILURE says why, CANCELLED when the user
  // stopped it). A run that fails or is cancelled leaves no partial file
  // under an output name and no part files behind, and opens no viewer.
  virtual std::uint8_t GeneratePdf(const std::vector<std::string>& pageFiles, bool showStatus,
                                   std::int32_t pagesPerPart, std::int32_t pagesPerFile);

  std::uint8_t DONEINIT = 0;
  std::int32_t LASTERRORCODE = 0;
  std::int32_t PDFA_LEVEL = 0;
  std::uint32_t ORIENTATION = 0;
  std::uint32_t PAGEWIDTH = 0, PAGEHEIGHT = 0;
  // Every field is 0 after construction; SetupFromReport sets the defaults.
  std::int32_t VBCOMPRESS = 0, VBASCII = 0, VBTEXT = 0, VCOLOR = 0, VJPGQUAL = 0, VINDEXED = 0, VMONO = 0;
  std::int32_t VBENABLELINK = 0, VBENABLESECURITY = 0;
  std::string VSOWNERPW, VSUSERPW;
  std::int32_t VVERSION = 0, VBCOMPAT = 0, VLAYOUT = 0, VPAGEMODE = 0, VVIEWERPREFS = 0;
  std::string FILENAME, AUTHOR, CREATOR, SUBJECT, TITLE, KEYWORDS;
  std::uint8_t DOENCRYPT = 0;
  std::string OWNERPASSWORD, USERPASSWORD;
  std::int32_t PERMISSIONS = 0, KEYLENGTH = 0;
  std::uint8_t USEMEMORYFILES = 0;
  std::int16_t PAPERCODE = 0;
  std::int32_t PAPERUNITS = 0;
  double PAPERWIDTH = 0, PAPERHEIGHT = 0;
  std::uint8_t DORUN = 0;
  std::string RUNAPPNAME;
  std::string FOLDERNAME;
  std::uint8_t DOBOOKMARKS = 0;
  std::unique_ptr<PdfBookmarkList> BOOKMARKS;
  PdfBookmarkInfo BOOKMARKINFO;
  std::uint8_t DOWATERMARKS = 0;
  std::unique_ptr<PdfWatermarkList> WATERMARKS;
  std::uint8_t DOEMBEDDEDFONTS = 0, DOEMBEDALLOW = 0, DOEMBEDFORCE = 0, DOEMPTYEMBEDLIST = 0, DOEMBEDUNICODE = 0;
  struct EmbedFontRow {
    std::string FONTNAME;
    std::uint8_t EMBEDTYPE = 0;
  };
  std::unique_ptr<std::vector<EmbedFontRow>> EMBEDFONTQ;
  std::unique_ptr<PdfAnnotationList> ANNOTATIONS;
  PdfSignatureRequest DSG;
  std::uint8_t DOOVERLAY = 0;
  std::string PDFOLVERLAYFILE, PDFOLVERLAYPW;
  std::int32_t OVLPATTERN = 0, OVLALIGNMENT = 0;
  std::unique_ptr<std::vector<std::string>> OUTFILENAMELIST;
  std::unique_ptr<std::vector<std::string>> GENFILENAMELIST;
  std::unique_ptr<PageMarkerReader> WPAR;
  std::uint8_t EMBEDFILENAMES = 0;
  // Why the last GeneratePdf answered 0 ("No space left on device", "the
  // page files could not be read"); empty after a good run.
  std::string FAILURE;
  bool CANCELLED = false;

 private:
  struct Page {
    std::size_t at = 0;  // its place among the run's page files (its name made when it is written)
    double PWIDTH = 0, PHEIGHT = 0, MWIDTH = 0, MHEIGHT = 0;
    std::uint8_t ISLANDSCAPE = 0;
  };
  struct Run;
  void setDefaults();
  void buildNextChunk(Run& run);
  void addPageToPart(Run& run, int i);
  void finishOutputFile(Run& run);
  void applyFoundMarkers(Run& run);
  void applyMarkup(PdfDocumentTools& tools);
  bool finishingChangesNothing() const;
};

// A new temporary PDF name in the process's private folder (the file exists,
// empty); empty on failure.
std::string NewTemporaryPdfName();

}  // namespace tlyjc
