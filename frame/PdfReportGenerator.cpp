#include "frame/PdfReportGenerator.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/MessageBox.h"
#include "ui/OpenFile.h"
#include "frame/PdfDocumentTools.h"
#include "report/PdfFile.h"
#include "frame/PdfDocumentWriter.h"
#include "report/PageFileQueue.h"
#include "report/PaperTable.h"
#include "frame/PdfPartList.h"
#include "frame/PdfStatusDisplay.h"
#include "frame/ReportDisplayStrings.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "rt/Strings.h"
#include "rt/FString.h"
#include "rt/FileReplace.h"
#include "rt/Paths.h"

namespace tlyjc {
namespace {

std::string trimmed(std::string_view s, std::size_t max = std::string::npos) {
  return std::string(rt::trimView(s).substr(0, max));
}

// The temporary folder with its separator; none when the name is too long.
std::string temporaryFolder() {
  std::string t = rt::tempFolder();
  if (t.back() != '/') t += '/';
  return t.size() >= 262 ? std::string() : t;
}

// The system's reason for the step that just failed, else `otherwise`.
std::string failureReason(const char* otherwise) { return errno ? std::strerror(errno) : otherwise; }

// The folder of the last page in a book whose long name was looked up.
struct PageFolder {
  std::string given, full;  // given: never empty once looked up
  bool found = false;  // false: the lookup failed, the names stay as given
};

// The long name of a page (LongPathName). A page in a book is no file of its
// own (its reader opens the book), so only its folder is looked up, once for
// all the pages of a folder, and the page's own part goes after it as
// LongPathName puts a part that does not exist.
std::string pageLongName(const std::string& page, PageFolder& last) {
  std::string book;
  std::uint64_t offset = 0, length = 0;
  if (!report::pageBookOf(page, book, offset, length)) return LongPathName(page);
  const std::size_t slash = page.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : page.substr(0, slash);
  if (folder != last.given) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    last.given = folder;
    last.found = !ec;
    last.full = ec ? folder : full.string();
  }
  if (!last.found) return page;
  const std::string_view leaf = std::string_view(page).substr(slash == std::string::npos ? 0 : slash + 1);
  // The folder's long name is normal already, and the page's part is a plain name.
  std::string name = last.full;
  if (name.empty() || name.back() != '/') name += '/';
  return name.append(leaf);
}

}  // namespace

const std::vector<PaperSize>& PdfPaperTable() {
  // The report layer's paper table, plus the never-searched user-defined row.
  static const std::vector<PaperSize> table = [] {
    int count = 0;
    const report::PaperRow* rows = report::paperTable(count);
    std::vector<PaperSize> t;
    t.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) t.push_back({rows[i].code, rows[i].width, rows[i].height, rows[i].name});
    t.push_back({0, 0, 0, "User-Defined Paper Size"});
    return t;
  }();
  return table;
}

std::string NewTemporaryPdfName() {
  const std::string folder = PreviewPageFolder();
  if (folder.empty()) return {};
  std::string name = folder + "/pdfXXXXXX.pdf";
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

// ---------------------------------------------------------------------------
// Life and settings

PdfReportGenerator::PdfReportGenerator() : WPAR(std::make_unique<PageMarkerReader>()) {}

PdfReportGenerator::~PdfReportGenerator() {
  WPAR.reset();
  Reset();
  Reset();
}

void PdfReportGenerator::setDefaults() {
  VBCOMPRESS = VBASCII = VBTEXT = 0;
  VCOLOR = VINDEXED = VMONO = 65535;
  VJPGQUAL = 50;
  VBENABLELINK = VBENABLESECURITY = 0;
  VSOWNERPW.clear();
  VSUSERPW.clear();
  OWNERPASSWORD.clear();
  USERPASSWORD.clear();
  VVERSION = 20;
  VBCOMPAT = 1;
  VLAYOUT = VPAGEMODE = VVIEWERPREFS = 0;
  FILENAME.clear();
  AUTHOR.clear();
  CREATOR.clear();
  SUBJECT.clear();
  TITLE.clear();
  KEYWORDS.clear();
  RUNAPPNAME.clear();
  DORUN = DONEINIT = DOENCRYPT = 0;
  PERMISSIONS = KEYLENGTH = 0;
}

void PdfReportGenerator::Reset() {
  setDefaults();
  WATERMARKS.reset();
  BOOKMARKS.reset();
  EMBEDFONTQ.reset();
  ANNOTATIONS.reset();
  OUTFILENAMELIST.reset();
  GENFILENAMELIST.reset();
}

void PdfReportGenerator::SetupFromReport(int landscape, std::string_view fileName, std::string_view folder,
                                         std::int32_t pdfaLevel) {
  if (DONEINIT) return;
  ORIENTATION = landscape == 1 ? 1 : 0;
  setDefaults();
  WATERMARKS = std::make_unique<PdfWatermarkList>();
  BOOKMARKS = std::make_unique<PdfBookmarkList>();
  EMBEDFONTQ = std::make_unique<std::vector<EmbedFontRow>>();
  ANNOTATIONS = std::make_unique<PdfAnnotationList>();
  OUTFILENAMELIST = std::make_unique<std::vector<std::string>>();
  GENFILENAMELIST = std::make_unique<std::vector<std::string>>();
  FOLDERNAME = trimmed(folder, 261);
  if (FOLDERNAME.empty()) FOLDERNAME = temporaryFolder();
  PDFA_LEVEL = pdfaLevel;
  SetFileName(fileName);
  DOBOOKMARKS = 0;
  EMBEDFONTQ->clear();
  DOEMBEDDEDFONTS = DOEMBEDALLOW = DOEMBEDFORCE = 0;
  DONEINIT = 1;
  GENFILENAMELIST->clear();
  OUTFILENAMELIST->clear();
  EMBEDFILENAMES = 0;
}

void PdfReportGenerator::SetupFromReport(const report::Report& report, std::string_view fileName,
                                         std::string_view folder, std::int32_t pdfaLevel) {
  SetupFromReport(report.landscape() ? 1 : 0, fileName, folder, pdfaLevel);
}

std::uint8_t PdfReportGenerator::SetFileName(std::string_view nameIn) {
  std::string name = trimmed(nameIn);
  // reports name their file the program's way, PDFPATH & "\Name.pdf"
  if (name.find('\\') != std::string::npos) name = report::pdfHostPath(name);
  if (name.empty()) {
    FILENAME.clear();
    return 1;
  }
  FileNameParts parts;
  parts.Split(name, false);
  if ((parts.DIRECTORY.empty() || parts.DIRECTORY.front() != '.') && (!parts.HasDrive() || !parts.HasDirectory())) {
    FileNameParts folder, cwd;
    folder.Split(FOLDERNAME, true);
    cwd.Split(LongPathName(rt::currentDirectory()), true);
    if (!parts.HasDrive()) parts.SetDrive(folder.HasDrive() ? folder.DRIVE : cwd.DRIVE);
    if (!parts.HasDirectory()) parts.SetDirectory(folder.HasDirectory() ? folder.DIRECTORY : cwd.DIRECTORY);
  }
  if (!parts.HasExtension()) parts.SetExtension(".pdf");
  std::string path = parts.GetPath();
  // A drive ("D:report.pdf") is the program's way of naming a place: such a
  // name goes through the runtime's path mapping; a host folder taken from
  // FOLDERNAME has no drive to keep.
  if (parts.HasDrive())
    path = !parts.DIRECTORY.empty() && parts.DIRECTORY.front() == '/' ? path.substr(parts.DRIVE.size())
                                                                       : rt::hostPath(path);
  FILENAME = trimmed(LongPathName(path), 260);
  return 1;
}

void PdfReportGenerator::SetPaper(std::int16_t paperCode, std::int32_t units, double width, double height,
                                  int orientation) {
  PAPERCODE = paperCode;
  PAPERUNITS = units;
  ORIENTATION = static_cast<std::uint32_t>(orientation);
  if (paperCode == 256) {
    double f = 0;
    if (units == 31773) f = 72.0 / 1000.0;
    if (units == 31772) f = 72.0 / 25.4;
    if (units == 31774) f = 1;
    if (f == 0) {
      PAPERCODE = 0;
      return;
    }
    PAPERWIDTH = width * f;
    PAPERHEIGHT = height * f;
  } else if (paperCode == 0) {
    PAPERUNITS = 0;
    PAPERWIDTH = PAPERHEIGHT = 0;
    ORIENTATION = 0;
  } else {
    const auto& table = PdfPaperTable();
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
      if (table[i].code == paperCode) {
        if (table[i].width > 0) {
          PAPERWIDTH = table[i].width;
          PAPERHEIGHT = table[i].height;
        }
        break;
      }
  }
}

void PdfReportGenerator::SetRun(std::string_view appName, std::uint8_t doRun) {
  DORUN = doRun;
  RUNAPPNAME = (doRun == 1) ? trimmed(appName, 260) : std::string();
}

void PdfReportGenerator::SetTitle(std::string_view t) { TITLE = trimmed(t, 260); }
void PdfReportGenerator::SetSubject(std::string_view t) { SUBJECT = trimmed(t, 260); }
void PdfReportGenerator::SetAuthor(std::string_view t) { AUTHOR = trimmed(t, 260); }
void PdfReportGenerator::SetCreator(std::string_view t) { CREATOR = trimmed(t, 260); }
void PdfReportGenerator::SetKeywords(std::string_view t) { KEYWORDS = trimmed(t, 1023); }

void PdfReportGenerator::SetCompression(std::int32_t compress, std::int32_t text, std::int32_t ascii,
                                        std::int32_t colour, std::int32_t jpegQuality, std::int32_t indexed,
                                        std::int32_t mono) {
  VBCOMPRESS = compress;
  VBTEXT = text;
  VBASCII = ascii;
  VCOLOR = colour;
  VJPGQUAL = jpegQuality;
  VINDEXED = indexed;
  VMONO = mono;
}

void PdfReportGenerator::SetFontEmbedding(std::uint8_t embed, std::uint8_t allow, std::uint8_t force,
                                          std::uint8_t emptyList, std::uint8_t unicode) {
  DOEMBEDDEDFONTS = embed;
  if (embed) {
    DOEMBEDALLOW = allow;
    DOEMBEDFORCE = force;
    DOEMPTYEMBEDLIST = emptyList;
    DOEMBEDUNICODE = unicode;
  } else {
    DOEMBEDALLOW = DOEMBEDFORCE = DOEMPTYEMBEDLIST = DOEMBEDUNICODE = 0;
  }
}

void PdfReportGenerator::AddEmbedFont(std::string_view fontName, std::uint8_t embedType) {
  if (!EMBEDFONTQ) EMBEDFONTQ = std::make_unique<std::vector<EmbedFontRow>>();
  EMBEDFONTQ->push_back({std::string(rt::SUB(fontName, 1, 128)), embedType});
}

std::int32_t PdfReportGenerator::SetAnnotationInfo(std::int32_t opacity, std::int32_t colour, std::int32_t flags,
                                                   std::int32_t borderWidth, std::int32_t borderType,
                                                   std::int32_t dashCount, std::int32_t dashArray) {
  if (!ANNOTATIONS) return 0;
  PdfAnnotationInfo& i = ANNOTATIONS->PINFO;
  i.M_OPACITY = opacity / 255.0;
  i.M_COLOR = colour;
  i.M_FLAGS = flags;
  i.M_WIDTH = borderWidth;
  i.M_TYPE = borderType;
  i.M_DASHCOUNT = dashCount;
  i.M_DASHARRAY = dashArray;
  return 0;
}

// ---------------------------------------------------------------------------
// The run

struct PdfReportGenerator::Run {
  const std::vector<std::string>* pageFiles = nullptr;
  std::int32_t pagesPerPart = 0, pagesPerFile = 0;
  std::size_t chunkSize = 0;
  std::vector<Page> chunk;
  std::size_t taken = 0;  // pages taken from pageFiles
  int fileCounter = 0, digits = 1;
  std::string baseName;
  FileNameParts out;
  std::string pendingName;  // the output name carried by the pages
  std::string chunkName;
  std::vector<PageMarkerReader::Found> carriedMarkers;  // of the page that starts the next file
  PageFolder pageFolder;  // of the pages' long names
  bool success = true;     // false once a part could not be written or the user cancelled
  bool fileFailed = false;  // an output file could not be made; the run goes on with the next
  PdfDocumentWriter writer;
  PdfPartList parts;
  int partPages = 0;  // pages of the open part
};

std::uint8_t PdfReportGenerator::GeneratePdf(const std::vector<std::string>& pageFiles, bool showStatus,
                                             std::int32_t pagesPerPart, std::int32_t pagesPerFile) {
  FAILURE.clear();
  CANCELLED = false;
  if (pageFiles.empty() || !DONEINIT) {
    FAILURE = pageFiles.empty() ? "there are no pages" : "the PDF output was not set up";
    return 0;
  }
  Run run;
  run.pageFiles = &pageFiles;
  run.pagesPerPart = pagesPerPart < 0 ? 0 : pagesPerPart;
  if (EMBEDFILENAMES) {
    pagesPerFile = 0;
    DORUN = 0;
  } else {
    if (OUTFILENAMELIST->empty() && FILENAME.empty()) {
      FAILURE = "no file name was given";
      return 0;
    }
    if (OUTFILENAMELIST->empty()) {
      run.out.Split(LongPathName(FILENAME), false);
      run.baseName = run.out.NAME;
    }
  }
  if (pagesPerFile > 0) {
    const std::size_t files = (pageFiles.size() + pagesPerFile - 1) / pagesPerFile;
    run.digits = static_cast<int>(std::floor(std::log10(static_cast<double>(files)))) + 1;
    DORUN = 0;
  }
  run.pagesPerFile = pagesPerFile;
  run.chunkSize = pagesPerFile > 0 ? static_cast<std::size_t>(pagesPerFile) : pageFiles.size();

  std::unique_ptr<PdfStatusDisplay> status = NewPdfStatusDisplay();
  status->open(showStatus);
  bool stop = false;
  while (!stop) {
    run.parts.Init(false);
    buildNextChunk(run);
    if (run.chunk.empty()) break;
    status->setMessage("Generating PDF: " + run.out.NAME);
    const int n = static_cast<int>(run.chunk.size());
    for (int i = 1; i <= n; ++i) {
      // Cancel is looked at between pages, so a page is never half made.
      if (status->cancelPressed()) {
        MessageRequest ask;
        ask.text = "Do you wish to Cancel the PDF Generation?";
        ask.title = "Cancel PDF?";
        ask.icon = MessageIcon::Exclamation;
        ask.buttons = kButtonYes | kButtonNo;
        ask.defaultButton = kButtonNo;
        if (ShowMessage(ask) == kButtonYes) {
          run.success = false;
          CANCELLED = true;
          FAILURE = "the PDF generation was cancelled";
          stop = true;
          break;
        }
      }
      addPageToPart(run, i);
      if (!run.success) {
        stop = true;
        break;
      }
      status->setProgress(i * 100 / n, "Page " + std::to_string(i) + " of " + std::to_string(n));
    }
    if (stop) break;
    finishOutputFile(run);
    run.parts.DeleteFiles(true);
  }
  // A stopped run leaves nothing behind: its parts go with it.
  run.writer.ReleaseDocument();
  run.parts.DeleteFiles(true);
  status->close();

  // A missing output file fails the run even when later files were made;
  // the viewer opens only a file this run wrote.
  const bool written = run.success && !run.fileFailed;
  if (!written && FAILURE.empty()) FAILURE = "the file could not be written";
  if (written && DORUN == 1) ui::ShowLaunchFailure(ui::LaunchFile(FILENAME, RUNAPPNAME), FILENAME);
  return written ? 1 : 0;
}

void PdfReportGenerator::buildNextChunk(Run& run) {
  run.chunk.clear();
  WPAR->WMFOBJQ = std::move(run.carriedMarkers);
  run.carriedMarkers.clear();
  const std::vector<std::string>& files = *run.pageFiles;
  // Only markers, or output names carried by the pages, need this pass to
  // read them; otherwise each page is read once, when it is written, and
  // takes its own size then.
  const bool readPages = EMBEDFILENAMES || WPAR->PARSEALL != 0 || !WPAR->WMFMARKQ.empty();
  int pageNo = 0;
  run.chunkName.clear();
  // A chunk without names carried by its pages takes its whole size: one
  // block, not the doublings' of a long report's every page.
  if (!EMBEDFILENAMES) run.chunk.reserve(std::min(run.chunkSize, files.size() - std::min(files.size(), run.taken)));
  while (run.chunk.size() < run.chunkSize) {
    if (run.taken >= files.size()) break;
    Page page;
    if (PAPERCODE != 0) {
      page.PWIDTH = PAPERWIDTH;
      page.PHEIGHT = PAPERHEIGHT;
      page.ISLANDSCAPE = static_cast<std::uint8_t>(ORIENTATION);
    }
    ++pageNo;
    if (readPages)
      WPAR->ReadPageFile(rt::SUB(pageLongName(files[run.taken], run.pageFolder), 1, 260), pageNo, page.PWIDTH,
                         page.PHEIGHT, page.MHEIGHT, page.MWIDTH);
    if (EMBEDFILENAMES) {
      const std::string carried(rt::clipView(WPAR->LASTFILENAME));
      std::string name;
      if (!carried.empty() && carried[0] == 'I') {
        const long row = std::atol(carried.c_str() + 1);
        if (row >= 1 && row <= static_cast<long>(OUTFILENAMELIST->size())) name = (*OUTFILENAMELIST)[row - 1];
      } else if (!carried.empty() && carried[0] == 'F') {
        name = carried.substr(1);
      }
      if (run.chunk.empty()) {
        run.chunkName = name;
      } else if (name != run.chunkName) {
        // This page starts the next output file; it is read again then, but
        // its markers are gone from the page file by now, so what was found
        // on it moves over to that file's first page.
        auto& found = WPAR->WMFOBJQ;
        for (auto it = found.begin(); it != found.end();) {
          if (it->PAGENO != pageNo) {
            ++it;
            continue;
          }
          it->PAGENO = 1;
          run.carriedMarkers.push_back(*it);
          it = found.erase(it);
        }
        break;
      }
    }
    page.at = run.taken;
    run.chunk.push_back(page);
    ++run.taken;
  }
  if (EMBEDFILENAMES && !run.chunk.empty()) run.out.Split(run.chunkName, false);
  if (run.pagesPerPart > static_cast<std::int32_t>(run.chunk.size()))
    run.pagesPerPart = static_cast<std::int32_t>(run.chunk.size());
  if (run.pagesPerFile > 0 && !run.chunk.empty()) {
    ++run.fileCounter;
    if (OUTFILENAMELIST->empty()) {
      char num[32];
      std::snprintf(num, sizeof num, "%0*d", run.digits, run.fileCounter);
      run.out.Split(LongPathName(FILENAME), false);
      run.out.SetName(run.baseName + "_" + num);
    } else if (run.fileCounter <= static_cast<int>(OUTFILENAMELIST->size())) {
      run.out.Split((*OUTFILENAMELIST)[run.fileCounter - 1], false);
    } else {
      run.out.Clear();
    }
  }
}

void PdfReportGenerator::addPageToPart(Run& run, int i) {
  const int k = run.pagesPerPart;
  const int n = static_cast<int>(run.chunk.size());
  PdfDocumentWriter& w = run.writer;
  if (i == 1 || k == 1 || (k >= 1 && i % k == 1)) {
    w.ReleaseDocument();
    w.NewDocument();
    run.partPages = 0;
    w.SetAnnotsInfo(255, 0, 0, 0, 0, 0, 0);
    w.ApplyCompression(VBCOMPRESS, VBTEXT, VBASCII, VCOLOR, VJPGQUAL, VINDEXED, VMONO);
    w.EnableLinkAnalyzer(VBENABLELINK);
    w.SetDocumentTitle(TITLE);
    w.SetDocumentCreator(CREATOR);
    if (DOEMBEDDEDFONTS == 1) {
      w.SetEmbeddingOptions(DOEMBEDALLOW, DOEMBEDFORCE, 0);
      if (DOEMPTYEMBEDLIST == 1) w.ClearNoEmbedList();
      if (EMBEDFONTQ)
        for (const EmbedFontRow& f : *EMBEDFONTQ) w.EmbedFont(f.FONTNAME, f.EMBEDTYPE);
    }
  }
  Page& page = run.chunk[static_cast<std::size_t>(i - 1)];
  if (w.AddImages(rt::SUB(pageLongName((*run.pageFiles)[page.at], run.pageFolder), 1, 260)) == 0) {
    for (int j = 1; j <= w.ImageCount(); ++j) {
      if (page.PWIDTH == 0 || page.PHEIGHT == 0) {
        double width = 0, height = 0;
        w.ImageSizePoints(j, width, height);
        if (page.PWIDTH == 0) page.PWIDTH = width;
        if (page.PHEIGHT == 0) page.PHEIGHT = height;
      }
      if (w.AddPage(page.ISLANDSCAPE, 31774, page.PWIDTH, page.PHEIGHT, page.MWIDTH, page.MHEIGHT) != 0) continue;
      if (page.ISLANDSCAPE == 1)
        w.PlaceImage(j, 0, 0, page.PHEIGHT, page.PWIDTH);
      else
        w.PlaceImage(j, 0, 0, page.PWIDTH, page.PHEIGHT);
      if (w.EndPage() == 0) ++run.partPages;
    }
  }
  const bool complete = (k <= 0 && i == n) || (k > 0 && (i % k == 0 || i == n));
  if (!complete) return;
  const std::string part = NewTemporaryPdfName();
  errno = 0;
  run.success = !part.empty() && w.WriteDocument(part, false, 0, -1) == 0;
  if (run.success) {
    // The part was just written here, with the pages counted: it is not
    // read back to be checked and counted again.
    PdfPart written;
    written.PDFFILENAME = LongPathName(part);
    written.PDFPAGECOUNT = run.partPages;
    run.parts.FNQ.push_back(std::move(written));
  } else {
    FAILURE = failureReason("a part of the file could not be written");
    if (!part.empty()) std::remove(part.c_str());
  }
  w.ReleaseDocument();
}

// True when the finishing steps would leave a single part as it is: the
// renderer already wrote the title and creator and compressed its streams,
// and nothing else is asked for.
bool PdfReportGenerator::finishingChangesNothing() const {
  return AUTHOR.empty() && SUBJECT.empty() && KEYWORDS.empty() && VLAYOUT == 0 && VPAGEMODE == 0 &&
         VVIEWERPREFS == 0 && !(VVERSION >= 10 && VVERSION <= 17) && (!BOOKMARKS || BOOKMARKS->BOOKMARKSQ.empty()) &&
         (!WATERMARKS || (WATERMARKS->WMQ.empty() && WATERMARKS->OUTPUTQ.empty())) &&
         (!ANNOTATIONS || ANNOTATIONS->ANNOTQ.empty()) && DOOVERLAY == 0 && VBENABLESECURITY == 0 && DSG.SOURCE == 0;
}

namespace {

// Puts the finished part `from` under the name `to` with the mode any file
// the program writes there gets; across file systems through a checked
// copy, so the name never shows a partial file.
bool placeFile(const std::string& from, const std::string& to) {
  if (::chmod(from.c_str(), static_cast<mode_t>(rt::fileModeFor(to))) != 0) return false;
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (!in.good() && !in.eof()) return false;
  return rt::replaceFile(to, {bytes});
}

}  // namespace

void PdfReportGenerator::finishOutputFile(Run& run) {
  applyFoundMarkers(run);
  const std::string finalName = run.out.GetPath();
  if (!finalName.empty()) {
    // the PDF folder is made on first use; any other missing folder fails the run
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(finalName).parent_path();
    if (!rt::pdfFolder().empty() && parent == std::filesystem::path(rt::pdfFolder()))
      std::filesystem::create_directories(parent, ec);
  }
  errno = 0;
  if (run.parts.FNQ.size() == 1 && finishingChangesNothing()) {
    const bool ok = !finalName.empty() && placeFile(run.parts.FNQ.front().PDFFILENAME, finalName);
    if (ok) GENFILENAMELIST->push_back(finalName);
    if (!ok) {
      run.fileFailed = true;
      FAILURE = failureReason("the file could not be written");
    }
    return;
  }
  PdfDocumentTools tools;
  tools.Init();
  PdfBookmarkList partMarks;
  bool ok = run.parts.MergeInto(tools, partMarks) == 0;
  if (ok) {
    tools.SetAuthor(AUTHOR);
    tools.SetCreator(CREATOR);
    tools.SetSubject(SUBJECT);
    tools.SetTitle(TITLE);
    tools.SetKeywords(KEYWORDS);
    tools.ApplySpecVersion(VVERSION, VBCOMPAT);
    tools.ApplyPageLayout(VLAYOUT);
    tools.ApplyPageMode(VPAGEMODE);
    tools.ApplyViewerPreferences(VVIEWERPREFS);
    applyMarkup(tools);
    tools.Optimize(true, true, true);
    ok = !finalName.empty() && tools.WriteDocument(finalName, false, -1, 2, true) == 0;
    // Plain streams asked of the parts stay plain in the finished file
    // (an encrypted one keeps its streams encrypted).
    if (ok && VBCOMPRESS != 0 && VBTEXT == 0 && VBENABLESECURITY == 0)
      ok = report::repackPdfFile(finalName, report::PdfPacking::Uncompressed);
  }
  const std::string why = ok ? std::string() : failureReason("the file could not be written");
  tools.ReleaseDocument();
  if (ok) GENFILENAMELIST->push_back(finalName);
  if (!ok) {
    run.fileFailed = true;
    FAILURE = why;
  }
}

void PdfReportGenerator::applyFoundMarkers(Run& run) {
  for (const PageMarkerReader::Found& f : WPAR->WMFOBJQ) {
    switch (f.OBJTYPE) {
      case 1:
        if (BOOKMARKS && f.USER >= 1 && f.USER <= static_cast<int>(BOOKMARKS->BOOKMARKSQ.size())) {
          PdfBookmark& row = BOOKMARKS->BOOKMARKSQ[static_cast<std::size_t>(f.USER - 1)];
          if (row.DEST.PAGENUMBER != 0) {
            PdfBookmark copy = row;
            copy.TITLE = f.TEXTFIELD;
            copy.DEST.PAGENUMBER = f.PAGENO;
            BOOKMARKS->BOOKMARKSQ.push_back(copy);
          } else {
            row.TITLE = f.TEXTFIELD;
            row.DEST.PAGENUMBER = f.PAGENO;
          }
        }
        break;
      case 2:
        if (ANNOTATIONS && f.USER >= 1 && f.USER <= static_cast<int>(ANNOTATIONS->ANNOTQ.size()) && f.PAGENO > 0)
          ANNOTATIONS->OUTPUTQ.push_back({f.USER, f.PAGENO, f.XPOS > 0 ? f.XPOS : 0, f.YPOS > 0 ? f.YPOS : 0});
        break;
      case 3:
        if (WATERMARKS && f.USER >= 1 && f.USER <= static_cast<int>(WATERMARKS->WMQ.size())) {
          const PdfWatermark& row = WATERMARKS->WMQ[static_cast<std::size_t>(f.USER - 1)];
          if (row.PLACETYPE == 5) {
            PdfWatermark copy = row;
            copy.PAGENO = f.PAGENO;
            WATERMARKS->OUTPUTQ.push_back(copy);
          }
        }
        break;
      default:
        break;
    }
  }
  (void)run;
}

void PdfReportGenerator::applyMarkup(PdfDocumentTools& tools) {
  if (BOOKMARKS && !BOOKMARKS->BOOKMARKSQ.empty()) tools.SetBookmarks(*BOOKMARKS);
  if (WATERMARKS && !WATERMARKS->WMQ.empty()) {
    const int count = tools.GetPageCount();
    auto stamp = [&](const PdfWatermark& w, int page) {
      if (w.WMKTYPE == 0)
        tools.AddTextWatermark(w, page);
      else
        tools.AddImageWatermark(w, page);
    };
    for (const PdfWatermark& w : WATERMARKS->WMQ) {
      if (w.PLACETYPE == 5 && w.PAGENO == 0) continue;
      stamp(w, w.PLACETYPE == 5 ? (w.PAGENO == -1 ? count : w.PAGENO) : 0);
    }
    for (const PdfWatermark& w : WATERMARKS->OUTPUTQ) stamp(w, w.PAGENO == -1 ? count : w.PAGENO);
  }
  if (ANNOTATIONS && !ANNOTATIONS->ANNOTQ.empty()) {
    const int count = tools.GetPageCount();
    tools.SetAnnotsInfo(ANNOTATIONS->PINFO);
    for (const PdfAnnotation& a : ANNOTATIONS->ANNOTQ) {
      if (a.PAGENO == 0) continue;
      // A row with its own page has its own rectangle; one placed by a
      // marker takes right and bottom as width and height.
      tools.AddAnnotation(a.PAGENO == -1 ? count : a.PAGENO, a, a.RECT_GRP);
    }
    for (const PdfAnnotationPlacement& p : ANNOTATIONS->OUTPUTQ) {
      const PdfAnnotation& a = ANNOTATIONS->ANNOTQ[static_cast<std::size_t>(p.PINDEX - 1)];
      const double left = p.PLEFT != 0 ? p.PLEFT : a.RECT_GRP.PLEFT;
      const double top = p.PTOP != 0 ? p.PTOP : a.RECT_GRP.PTOP;
      tools.AddAnnotation(p.PAGENO == -1 ? count : p.PAGENO, a,
                          {left, top, left + a.RECT_GRP.PRIGHT, top - a.RECT_GRP.PBOTTOM});
    }
  }
  if (DOOVERLAY == 1) tools.OverlayPages(PDFOLVERLAYFILE, PDFOLVERLAYPW, OVLPATTERN, OVLALIGNMENT);
  if (VBENABLESECURITY != 0) {
    const int length = VBENABLESECURITY == 2 ? 128 : (VBENABLESECURITY == 3 ? 256 : KEYLENGTH);
    tools.EnableSecurity(VBENABLESECURITY, length, PERMISSIONS, VSOWNERPW, VSUSERPW);
  }
  if (DSG.SOURCE == 1) tools.SignWithCertificate();
  if (DSG.SOURCE == 2) tools.SignWithPfx();
}

}  // namespace tlyjc
