// Implements the PDF document engine with the qpdf library. Init or ReadDocument puts a document
// into d_; the markup calls then change its objects directly, while minimum version, compression
// and security are only noted and reach the writer in WriteDocument. Pages and forms copied from
// elsewhere still read their data from their source at writing time, so d_ keeps those sources and
// their bytes alive. Problems are answered through fail, or with -1 when begin refuses the call.
// The macro on the next line must stay ahead of the qpdf headers, which read it.
#define POINTERHOLDER_TRANSITION 4
#include "frame/PdfDocumentEngine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/QpdfSteps.h"
#include "rt/FString.h"
#include "rt/OutsideFiles.h"
#include "rt/FileReplace.h"
#include "rt/Strings.h"

namespace tlyjc {

// Everything one engine holds for its document. doc is null until Init or ReadDocument fills it,
// and again after ReleaseDocument.
struct QpdfDocument {
  std::shared_ptr<QPDF> doc;
  // Documents whose pages were copied in: their stream data is read when
  // this document is written, so they live as long as it does.
  std::vector<std::shared_ptr<QPDF>> sources;
  // The first encrypted document among those read or inserted.
  std::shared_ptr<QPDF> encryptedLike;
  // Asks for object streams at writing. The content streams are compressed whatever this says.
  bool compressStreams = false;
  std::string minVersion;
  // securityType 0 leaves encryption to encryptedLike; EnableSecurity sets 1 to 3. permissions is
  // a bit mask that WriteDocument takes apart.
  int securityType = 0, keyLength = 0, permissions = 0;
  std::string ownerPassword, userPassword;
  PdfAnnotationInfo annotInfo;
  // Bytes of documents read from memory (images drawn into PDFs); they live
  // as long as the documents that read them.
  std::vector<std::shared_ptr<std::string>> buffers;
  int names = 0;  // numbers the resource names the markup adds
  // One counter serves all prefixes: a text watermark that takes /FTlyWm1 and /GSTlyWm2 is
  // followed by an image watermark with /FxTlyWm3.
  std::string newName(const char* prefix) { return std::string("/") + prefix + std::to_string(++names); }
};

namespace {

// Red is in the lowest byte: 0x0000FF gives 1, 0, 0 and 0xFF0000 gives 0, 0, 1. Bits above the
// lowest 24 are ignored.
QPDFObjectHandle colourArray(std::int32_t c) {
  auto a = QPDFObjectHandle::newArray();
  a.appendItem(QPDFObjectHandle::newReal((c & 0xFF) / 255.0, 3));
  a.appendItem(QPDFObjectHandle::newReal(((c >> 8) & 0xFF) / 255.0, 3));
  a.appendItem(QPDFObjectHandle::newReal(((c >> 16) & 0xFF) / 255.0, 3));
  return a;
}

// Used for the numbers of a destination, where null tells the reader to keep its present value.
// Zero stands for "not given".
QPDFObjectHandle realOrNull(double v) { return v == 0 ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newReal(v, 3); }

QPDFObjectHandle rectArray(double l, double b, double r, double t) {
  return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(l, b, r, t));
}

// A sub-dictionary of `dict`, made when missing.
QPDFObjectHandle subDict(QPDFObjectHandle dict, const std::string& key) {
  // An entry that is not a dictionary is replaced too. The handle is passed by value but refers to
  // the same object, so the caller's dictionary receives the new entry.
  QPDFObjectHandle d = dict.getKey(key);
  if (!d.isDictionary()) {
    d = QPDFObjectHandle::newDictionary();
    dict.replaceKey(key, d);
  }
  return d;
}

// The page's resource dictionary, made when it has none (inherited ones are
// found).
QPDFObjectHandle pageResources(QPDFPageObjectHelper& page) {
  // With true, qpdf first gives the page a shallow copy of a dictionary that is inherited or held
  // as an indirect object. Replacing an entry in it then does not change the other pages using the
  // original.
  QPDFObjectHandle res = page.getAttribute("/Resources", true);
  if (!res.isDictionary()) {
    res = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", res);
  }
  return res;
}

// The pages a watermark goes on: page 0 stamps every page, as "all pages"
// placements do, -1 the last. False when they are outside the document.
bool watermarkPages(std::int32_t page, int count, int& first, int& last) {
  // With 5 pages, -1 gives 5 to 5, 0 gives 1 to 5, and 6 is refused. In a document without pages
  // -1 becomes 0, and the range 1 to 0 is accepted: the callers' loops then do nothing.
  if (page == -1) page = count;
  first = page == 0 ? 1 : page;
  last = page == 0 ? count : page;
  return first >= 1 && last <= count;
}

// A graphics state that draws at opacity 0..255, strokes and fills alike.
QPDFObjectHandle opacityState(std::int32_t opacity) {
  // PDF wants 0 to 1 here, so the value is clamped before dividing: 128 gives 0.502, and 300 gives
  // 1. The lower-case key is for fills, the upper-case one for strokes.
  QPDFObjectHandle gs = QPDFObjectHandle::newDictionary();
  gs.replaceKey("/ca", QPDFObjectHandle::newReal(std::clamp(opacity, 0, 255) / 255.0, 3));
  gs.replaceKey("/CA", QPDFObjectHandle::newReal(std::clamp(opacity, 0, 255) / 255.0, 3));
  return gs;
}

// Standard font by number, as the watermark records choose them.
std::string standardFont(const std::string& name) {
  // Only a name made up entirely of digits is a number. Any other name is matched by family, with
  // case, and its style is lost: "Times New Roman Bold" gives /Times-Roman. An empty name, or a
  // number outside 1 to 13, ends at /Helvetica. These are standard PDF fonts, so no font file has
  // to be embedded.
  bool numeric = !name.empty();
  for (char c : name) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
  if (!numeric) {
    if (name.find("Courier") != std::string::npos) return "/Courier";
    if (name.find("Times") != std::string::npos) return "/Times-Roman";
    if (name.find("Symbol") != std::string::npos) return "/Symbol";
    return "/Helvetica";
  }
  switch (std::atoi(name.c_str())) {
    case 1: return "/Courier-Bold";
    case 2: return "/Courier-Oblique";
    case 3: return "/Courier-BoldOblique";
    case 4: return "/Helvetica";
    case 5: return "/Helvetica-Bold";
    case 6: return "/Helvetica-Oblique";
    case 7: return "/Helvetica-BoldOblique";
    case 8: return "/Times-Roman";
    case 9: return "/Times-Bold";
    case 10: return "/Times-Italic";
    case 11: return "/Times-BoldItalic";
    case 12: return "/Symbol";
    case 13: return "/ZapfDingbats";
    default: return "/Helvetica";
  }
}

// A text for a standard font's string: Latin-1 where it can be, escaped.
std::string pdfLiteral(const std::string& utf8) {
  std::string out = "(";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // Lead bytes C0 to C3 cover the characters up to FF, which fit one byte: C3 A9 becomes E9. The
    // second byte is consumed by the ++i.
    if (c >= 0xC0 && c < 0xC4 && i + 1 < utf8.size()) {
      c = static_cast<unsigned char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else if (c >= 0x80) {
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      // The continuation bytes were skipped just before, so one character leaves one mark: E2 82
      // AC gives a single '?'.
      c = '?';
    }
    // Tested after decoding, on the byte really written. A bare bracket or backslash could end the
    // PDF string early or change what follows.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out + ")";
}

// A file a document names (an image, a 3D model) is read only when it is a
// regular file of a bounded size: a folder, pipe or device is a failed read.
constexpr std::size_t kMostModelBytes = std::size_t{256} << 20;

// The outcome of the read is not passed on. Callers look at the string alone and treat an empty
// one as a failure, which includes a file of no bytes.
std::string readWholeFile(const std::string& path, std::size_t limit) {
  std::string bytes;
  rt::readRegularFile(path, limit, bytes);
  return bytes;
}

// An image file as a form of 72 x 72 points that the image fills (stretched),
// with the image's size in pixels. The report layer's renderer draws it into
// a one-page PDF; the form and that PDF's bytes go to `impl` so they live as
// long as the document they are placed in.
struct ImageForm {
  QPDFObjectHandle form;
  double pixelsWide = 0, pixelsHigh = 0;
};

// Works through two scratch files: the image goes onto a page file, the renderer turns that into a
// PDF, and the first page of the PDF becomes the form. An image that cannot be read or decoded
// gives kPdfReadFailed, a missing renderer kPdfNotSupported, and a failure in between
// kPdfProcessFailed.
std::int32_t imageForm(QPDF& target, QpdfDocument& impl, const std::string& file, ImageForm& out) {
  const std::string bytes = readWholeFile(file, rt::kMostImageBytes);
  if (bytes.empty()) return kPdfReadFailed;
  report::PageRenderer* renderer = report::pageRenderer();
  if (!renderer) return kPdfNotSupported;
  report::PageWriter page;
  report::PageHeader header;
  header.width = header.height = 1000;
  page.begin(header);
  // The image gets the whole page whatever its shape. The distortion is undone later, when
  // placeMatrix scales the form to the wanted width and height.
  page.image(report::Rect{0, 0, 1000, 1000}, file, bytes);
  const std::string pageFile = page.saveNew(1);
  if (pageFile.empty()) return kPdfProcessFailed;
  std::unique_ptr<report::PdfPageWriter> pdf = renderer->newPdfWriter();
  std::string scratch = pageFile + ".pdf";
  const bool drawn = pdf && pdf->newDocument() == 0 && pdf->addPage(pageFile, 72, 72) == 0 &&
                     pdf->writeDocument(scratch) == 0;
  // The writer lets go of its document before the scratch files are removed. Both removals run
  // whether or not the drawing worked.
  if (pdf) pdf->releaseDocument();
  std::remove(pageFile.c_str());
  auto data = std::make_shared<std::string>(drawn ? readWholeFile(scratch, kMostModelBytes) : std::string());
  std::remove(scratch.c_str());
  if (data->empty()) return kPdfProcessFailed;
  try {
    auto q = report::newQuietPdf();
    // qpdf reads from these bytes as it needs them and makes no copy of its own, so the buffer
    // must neither move nor go away while q lives.
    q->processMemoryFile(file.c_str(), data->data(), data->size());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*q).getAllPages();
    if (pages.empty()) return kPdfProcessFailed;
    // The drawn image: a file the renderer could not decode gives a page
    // without one.
    bool found = false;
    // The first argument makes the search enter nested forms as well. The first image with a
    // positive width and height is taken; AddImageWatermark divides by the height, so zero must
    // not get through.
    pages[0].forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, std::string const&) {
      if (found) return;
      QPDFObjectHandle d = image.getDict();
      out.pixelsWide = d.getKey("/Width").getNumericValue();
      out.pixelsHigh = d.getKey("/Height").getNumericValue();
      found = out.pixelsWide > 0 && out.pixelsHigh > 0;
    });
    if (!found) return kPdfReadFailed;
    // A group of its own, so that the opacity it is drawn with applies to
    // it as a whole (the drawing inside sets its own).
    QPDFObjectHandle form = pages[0].getFormXObjectForPage();
    form.getDict().replaceKey("/Group", QPDFObjectHandle::parse("<< /S /Transparency >>"));
    out.form = target.copyForeignObject(form);
    // The copied form still fetches its stream data from q when target is written, and q fetches
    // it from data. Both are handed over together.
    impl.sources.push_back(q);
    impl.buffers.push_back(data);
  } catch (const std::exception&) {
    return kPdfProcessFailed;
  }
  return kPdfOk;
}

// Adds drawing over the page (or under it); over the page the page's own
// drawing is closed in its own graphics state first, so what it leaves set
// does not move the addition.
void addDrawing(QPDF& doc, QPDFPageObjectHelper& page, const std::string& content, bool under) {
  // The content must end with a newline, because the closing Q follows it directly.
  if (under) {
    page.addPageContents(QPDFObjectHandle::newStream(&doc, "q\n" + content + "Q\n"), true);
    return;
  }
  // The q goes before everything the page has so far and the Q after it, so a later addition also
  // encloses this one. The newline ahead of the Q keeps it apart from the page's last operator.
  page.addPageContents(QPDFObjectHandle::newStream(&doc, "q\n"), true);
  page.addPageContents(QPDFObjectHandle::newStream(&doc, "\nQ\n" + content), false);
}

// The matrix that draws a 72 x 72 form at w x h points, turned by `degrees`
// about its centre, with the centre at (cx, cy).
std::string placeMatrix(double w, double h, double degrees, double cx, double cy) {
  // Dividing by 72 turns the form's size into a scale factor. For 144 x 72 points, no turn and the
  // centre at (100, 100), the scales are 2 and 1 and the shift is (28, 64): the form's own centre
  // (36, 36) then lands at 2 * 36 + 28 = 100 and 36 + 64 = 100.
  const double rad = degrees * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  char m[256];
  std::snprintf(m, sizeof m, "%.5f %.5f %.5f %.5f %.3f %.3f cm", c * w / 72.0, s * w / 72.0, -s * h / 72.0,
                c * h / 72.0, cx - c * w / 2 + s * h / 2, cy - s * w / 2 - c * h / 2);
  return m;
}

// The keys every annotation has: where, its colour, opacity, flags, border,
// title and text.
QPDFObjectHandle annotationBase(const PdfAnnotation& a, const PdfRect& r) {
  QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
  annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  // The edges are sorted, so the caller may give left and right, or top and bottom, in either
  // order.
  annot.replaceKey("/Rect", rectArray(std::min(r.PLEFT, r.PRIGHT), std::min(r.PTOP, r.PBOTTOM),
                                      std::max(r.PLEFT, r.PRIGHT), std::max(r.PTOP, r.PBOTTOM)));
  annot.replaceKey("/C", colourArray(a.INFO_GRP.PICOLOR));
  annot.replaceKey("/CA", QPDFObjectHandle::newReal(a.INFO_GRP.PIOPACITY / 255.0, 3));
  annot.replaceKey("/F", QPDFObjectHandle::newInteger(a.INFO_GRP.PIFLAGS));
  auto border = QPDFObjectHandle::newArray();
  // The first two numbers are the corner radii, zero for square corners; the third is the line
  // width.
  border.appendItem(QPDFObjectHandle::newInteger(0));
  border.appendItem(QPDFObjectHandle::newInteger(0));
  border.appendItem(QPDFObjectHandle::newInteger(a.INFO_GRP.PBWIDTH));
  annot.replaceKey("/Border", border);
  if (!a.PSZTITLE.empty()) annot.replaceKey("/T", QPDFObjectHandle::newUnicodeString(a.PSZTITLE));
  if (!a.PSZANNOT.empty()) annot.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(a.PSZANNOT));
  return annot;
}

// The caller's numbers are positions in these three tables, so their order must not change. The
// code using them checks the range and falls back to entry 0.
const char* const kIcons[] = {"/Note", "/Comment", "/Help", "/Insert", "/Key", "/NewParagraph", "/Paragraph"};
const char* const kEnds[] = {"/None",        "/Square", "/Circle",     "/Diamond",      "/OpenArrow",
                             "/ClosedArrow", "/Butt",   "/ROpenArrow", "/RClosedArrow", "/Slash"};
const char* const kFits[] = {"/XYZ", "/Fit", "/FitH", "/FitV", "/FitR", "/FitB", "/FitBH", "/FitBV"};

void describeTextNote(QPDFObjectHandle& annot, const PdfAnnotation& a) {
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Text"));
  annot.replaceKey("/Name", QPDFObjectHandle::newName(kIcons[(a.TYPE >= 0 && a.TYPE <= 6) ? a.TYPE : 0]));
}

void describeWebLink(QPDFObjectHandle& annot, const PdfAnnotation& a) {
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  QPDFObjectHandle act = QPDFObjectHandle::parse("<< /S /URI >>");
  // A byte string rather than a Unicode text string, since PDF defines the address of a link
  // action as ASCII.
  act.replaceKey("/URI", QPDFObjectHandle::newString(a.LPSZURL));
  annot.replaceKey("/A", act);
}

void describeLine(QPDFObjectHandle& annot, const PdfAnnotation& a) {
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Line"));
  auto l = QPDFObjectHandle::newArray();
  // These are page coordinates, like those of the rectangle, not offsets within it.
  for (double v : {a.PSTARTX, a.PSTARTY, a.PENDX, a.PENDY}) l.appendItem(QPDFObjectHandle::newReal(v, 3));
  annot.replaceKey("/L", l);
  auto le = QPDFObjectHandle::newArray();
  for (int s : {a.SENDSTYLE, a.EENDSTYLE})
    le.appendItem(QPDFObjectHandle::newName(kEnds[(s >= 0 && s <= 9) ? s : 0]));
  annot.replaceKey("/LE", le);
  // -1 means no fill colour; 0 cannot serve for that because it is black.
  if (a.CINTERIOR != -1) annot.replaceKey("/IC", colourArray(a.CINTERIOR));
}

void describeLaunch(QPDFObjectHandle& annot, const PdfAnnotation& a) {
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  QPDFObjectHandle act = QPDFObjectHandle::parse("<< /S /Launch >>");
  act.replaceKey("/F", QPDFObjectHandle::newString(a.LPSZFILENAME));
  // The general launch action has no place for arguments, so they go into a Windows entry that
  // names the file again.
  if (!a.LPSZPARAMS.empty()) {
    QPDFObjectHandle win = QPDFObjectHandle::newDictionary();
    win.replaceKey("/F", QPDFObjectHandle::newString(a.LPSZFILENAME));
    win.replaceKey("/P", QPDFObjectHandle::newString(a.LPSZPARAMS));
    act.replaceKey("/Win", win);
  }
  annot.replaceKey("/A", act);
}

// A link to a page of the document and the view it opens with.
std::int32_t describePageLink(QPDFObjectHandle& annot, const PdfAnnotation& a,
                              const std::vector<QPDFObjectHandle>& pages) {
  // Pages count from 1, and the check must come before the vector is indexed below.
  if (a.PAGE < 1 || a.PAGE > static_cast<int>(pages.size())) return kPdfBadArgument;
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  auto dest = QPDFObjectHandle::newArray();
  dest.appendItem(pages[a.PAGE - 1]);
  const int mode = (a.MODE >= 0 && a.MODE <= 7) ? a.MODE : 0;
  dest.appendItem(QPDFObjectHandle::newName(kFits[mode]));
  // The numbers each view takes: three for /XYZ, four for /FitR, one for /FitH, /FitV, /FitBH and
  // /FitBV, none for /Fit and /FitB. They are taken from V1 onwards, and unused ones are left out
  // of the array.
  const int values = mode == 0 ? 3 : (mode == 4 ? 4 : (mode == 2 || mode == 3 || mode >= 6) ? 1 : 0);
  const double v[4] = {a.V1, a.V2, a.V3, a.V4};
  for (int i = 0; i < values; ++i) dest.appendItem(realOrNull(v[i]));
  annot.replaceKey("/Dest", dest);
  return kPdfOk;
}

// A 3D model embedded with its opening view and the picture shown until it
// is activated.
std::int32_t describeModel(QpdfDocument& d, QPDFObjectHandle& annot, const PdfAnnotation& a, const PdfRect& r) {
  // The size limit of readWholeFile applies to the model as well, and an empty file is refused
  // here before anything is added to the annotation.
  const std::string model = readWholeFile(std::string(rt::trimView(a.V3DFILENAME)), kMostModelBytes);
  if (model.empty()) return kPdfReadFailed;
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/3D"));
  // U3D unless the extension name or the file says PRC.
  std::string ext(rt::trimView(a.V3DEXTNAME));
  if (ext.empty()) ext = std::filesystem::path(rt::trimView(a.V3DFILENAME)).extension().string();
  // An extension taken from the file name carries its dot while a given one may not, hence the two
  // spellings below. The first bytes also count: a file that starts with PRC is stored as PRC
  // whatever its name says.
  ext = rt::UPPER(ext);
  const bool prc = ext == "PRC" || ext == ".PRC" || model.compare(0, 3, "PRC") == 0;
  QPDFObjectHandle data = QPDFObjectHandle::newStream(d.doc.get(), model);
  data.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/3D"));
  data.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName(prc ? "/PRC" : "/U3D"));
  annot.replaceKey("/3DD", data);
  // The opening view: camera matrix, distance to the centre of
  // orbit, field of view and background, each when given.
  QPDFObjectHandle view = QPDFObjectHandle::parse("<< /Type /3DView /XN (Default) /MS /M >>");
  // Twelve zeros cannot describe a camera, so an all-zero matrix is taken as not given and the key
  // is left out.
  if (std::any_of(std::begin(a.V3DC2W), std::end(a.V3DC2W), [](double v) { return v != 0; })) {
    auto c2w = QPDFObjectHandle::newArray();
    for (double v : a.V3DC2W) c2w.appendItem(QPDFObjectHandle::newReal(v, 5));
    view.replaceKey("/C2W", c2w);
  }
  if (a.V3DCO > 0) view.replaceKey("/CO", QPDFObjectHandle::newReal(a.V3DCO, 5));
  if (a.V3DFOV > 0) {
    QPDFObjectHandle projection = QPDFObjectHandle::parse("<< /Subtype /P /PS /Min >>");
    projection.replaceKey("/FOV", QPDFObjectHandle::newReal(a.V3DFOV, 3));
    view.replaceKey("/P", projection);
  }
  QPDFObjectHandle background = QPDFObjectHandle::parse("<< /Type /3DBG >>");
  background.replaceKey("/C", colourArray(a.V3DBACKCOLOR));
  view.replaceKey("/BG", background);
  annot.replaceKey("/3DV", d.doc->makeIndirectObject(view));
  // What shows until the model is activated: the alternative image
  // filling the rectangle, or nothing.
  const double w = std::fabs(r.PRIGHT - r.PLEFT), h = std::fabs(r.PTOP - r.PBOTTOM);
  std::string drawing;
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  if (!rt::trimView(a.ALTIMAGE).empty()) {
    ImageForm image;
    // A bad picture refuses the whole annotation, not just the picture. Nothing shows on the page,
    // because AddAnnotation attaches the annotation only after kPdfOk.
    if (const std::int32_t rc = imageForm(*d.doc, d, std::string(rt::trimView(a.ALTIMAGE)), image);
        rc != kPdfOk)
      return rc;
    subDict(resources, "/XObject").replaceKey("/Alt", image.form);
    // The appearance has coordinates of its own starting at 0, 0, so the picture is centred on
    // half its width and height and not on the annotation's place on the page.
    drawing = placeMatrix(w, h, 0, w / 2, h / 2) + " /Alt Do\n";
  }
  QPDFObjectHandle appearance = QPDFObjectHandle::newStream(d.doc.get(), drawing);
  appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  appearance.getDict().replaceKey("/BBox", rectArray(0, 0, w, h));
  appearance.getDict().replaceKey("/Resources", resources);
  QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
  ap.replaceKey("/N", appearance);
  annot.replaceKey("/AP", ap);
  return kPdfOk;
}

// The annotation joins its page's list of annotations.
void attachAnnotation(QPDF& doc, QPDFObjectHandle pageObj, const QPDFObjectHandle& annot) {
  // The only place where an annotation reaches its page. It runs after the type's keys are
  // complete, so a refused annotation leaves the page's list as it was.
  QPDFObjectHandle annots = pageObj.getKey("/Annots");
  if (!annots.isArray()) {
    annots = QPDFObjectHandle::newArray();
    pageObj.replaceKey("/Annots", annots);
  }
  annots.appendItem(doc.makeIndirectObject(annot));
}

}  // namespace

// The engine of one PdfDocumentTools: its document and what the calls set
// for its writing.
class QpdfEngine final : public PdfDocumentEngine {
 public:
  std::int32_t Init(PdfDocumentTools& t, std::string_view name, std::uint8_t unicode) override;
  std::int32_t ReadDocument(PdfDocumentTools& t, std::string_view name, const std::string* password,
                            bool useOwnName) override;
  std::int32_t WriteDocument(PdfDocumentTools& t, std::string_view name, bool useOwnName, std::int32_t showCommand,
                             std::int32_t flags, bool keep) override;
  std::int32_t GetPageCount(PdfDocumentTools& t) override;
  std::int32_t InsertPages(PdfDocumentTools& t, PdfDocumentTools& source, std::int32_t insertBefore,
                           std::int32_t firstPage, std::int32_t lastPage) override;
  std::int32_t Optimize(PdfDocumentTools& t, bool fonts, bool namedDests, bool streams) override;
  std::int32_t SetDocumentInfo(PdfDocumentTools& t, std::int32_t infoType, std::string_view text) override;
  std::int32_t ApplySpecVersion(PdfDocumentTools& t, std::int32_t version, std::int32_t compat) override;
  std::int32_t ApplyPageMode(PdfDocumentTools& t, std::int32_t mode) override;
  std::int32_t ApplyPageLayout(PdfDocumentTools& t, std::int32_t layout) override;
  std::int32_t ApplyViewerPreferences(PdfDocumentTools& t, std::int32_t flags) override;
  void ReleaseDocument(PdfDocumentTools& t) override;
  std::int32_t SetBookmarks(PdfDocumentTools& t, const PdfBookmarkList& list) override;
  std::int32_t SetAnnotsInfo(PdfDocumentTools& t, const PdfAnnotationInfo& info) override;
  std::int32_t AddAnnotation(PdfDocumentTools& t, std::int32_t page, const PdfAnnotation& a,
                             const PdfRect& rect) override;
  std::int32_t AddTextWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) override;
  std::int32_t AddImageWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) override;
  std::int32_t OverlayPages(PdfDocumentTools& t, std::string_view file, const std::string& password,
                            std::int32_t pattern, std::int32_t alignment) override;
  std::int32_t EnableSecurity(PdfDocumentTools& t, std::int32_t type, std::int32_t keyLength, std::int32_t permissions,
                              std::string_view ownerPassword, std::string_view userPassword) override;
  std::int32_t SignWithPfx(PdfDocumentTools& t) override;
  std::int32_t SignWithCertificate(PdfDocumentTools& t) override;

 private:
  // The document of other tools (their engines are this library's too).
  static QpdfDocument& of(PdfDocumentTools& other) { return static_cast<QpdfEngine&>(*engineOf(other)).d_; }
  // Another engine reaches this through of, whose cast is not checked: it relies on the other
  // tools having a QpdfEngine too.
  QpdfDocument d_;
};

std::int32_t QpdfEngine::Init(PdfDocumentTools& t, std::string_view name, std::uint8_t unicode) {
  t.LASTERRORCODE = 0;
  // An open document must be released first; PDFDOC is non-zero while one is held.
  if (t.PDFDOC != 0) return fail(t, kPdfRefused);
  // Assigning a new object drops what the previous document left behind: settings, passwords,
  // sources and the name counter.
  d_ = QpdfDocument{};
  d_.doc = report::newQuietPdf();
  d_.doc->emptyPDF();
  // The handle only marks that a document is open; the document itself is in d_.
  t.PDFDOC = nextHandle();
  t.UNICODE = unicode;
  t.FILENAME = std::string(rt::clipView(name));
  return 0;
}

std::int32_t QpdfEngine::ReadDocument(PdfDocumentTools& t, std::string_view name, const std::string* password,
                                      bool useOwnName) {
  if (!begin(t)) return -1;
  // The name is stored before the read, so it stays in FILENAME when the read fails.
  if (!useOwnName) t.FILENAME = rt::trimView(name);
  if (t.FILENAME.empty()) return fail(t, kPdfRefused);
  // Read into an object of its own and moved into d_ only on success, so a failed read leaves the
  // document held so far in place.
  auto q = report::newQuietPdf();
  try {
    const std::string pw = password ? std::string(rt::clipView(*password)) : std::string();
    q->processFile(t.FILENAME.c_str(), password ? pw.c_str() : nullptr);
  } catch (const QPDFExc& e) {
    // A wrong or missing password has its own code, so the caller can tell it from a damaged or
    // missing file.
    return fail(t, e.getErrorCode() == qpdf_e_password ? kPdfPasswordFailed : kPdfReadFailed);
  } catch (const std::exception&) {
    return fail(t, kPdfReadFailed);
  }
  d_.doc = std::move(q);
  d_.sources.clear();
  d_.encryptedLike = d_.doc->isEncrypted() ? d_.doc : nullptr;
  return 0;
}

// Builds the bytes, replaces the file, then hands the path to open. Once a path is chosen, keep
// decides on success and failure alike whether the document stays; an empty path returns earlier
// and releases nothing.
std::int32_t QpdfEngine::WriteDocument(PdfDocumentTools& t, std::string_view name, bool useOwnName,
                                       std::int32_t showCommand, std::int32_t /*flags*/, bool keep) {
  writeFailure(t).clear();
  if (!begin(t)) return -1;
  const std::string path = useOwnName ? t.FILENAME : std::string(rt::clipView(rt::SUB(name, 1, 521)));
  if (path.empty()) return fail(t, kPdfRefused);
  // Made in memory, then written through the runtime's checked replace:
  // qpdf does not report a failed final flush, so a full disk would
  // otherwise replace the old file with a truncated one and answer success.
  bool ok = false;
  try {
    QPDFWriter w(*d_.doc);
    w.setOutputMemory();
    w.setCompressStreams(true);
    // Object streams exist from PDF 1.5 on, so the writer raises the version to that by itself.
    if (d_.compressStreams) w.setObjectStreamMode(qpdf_o_generate);
    // A lower bound, not a fixed version: the writer goes higher when the input or a chosen
    // feature needs it.
    if (!d_.minVersion.empty()) w.setMinimumPDFVersion(d_.minVersion);
    const int p = d_.permissions;
    // The values are the permission bits of the PDF standard. 4 alone allows low-quality printing,
    // 4 + 2048 = 2052 full quality, and 2048 without 4 no printing, because printMode tests print
    // first.
    const bool print = p & 4, modify = p & 8, extract = p & 16, annotate = p & 32, fill = p & 256,
               access = p & 512, assemble = p & 1024, hqPrint = p & 2048;
    const qpdf_r3_print_e printMode = !print ? qpdf_r3p_none : (hqPrint ? qpdf_r3p_full : qpdf_r3p_low);
    const char* user = d_.userPassword.c_str();
    const char* owner = d_.ownerPassword.c_str();
    switch (d_.securityType) {
      case 0:
        // Needed only when the encryption comes from an inserted document. When the held document
        // is itself the encrypted one, the writer keeps its encryption without being told.
        if (d_.encryptedLike && d_.encryptedLike != d_.doc) w.copyEncryptionParameters(*d_.encryptedLike);
        break;
      case 1:
        // The R2 scheme for short keys knows only four rights, so form filling, accessibility,
        // assembly and print quality have no effect there. The R3 call takes no key length: any
        // keyLength above 40 gives the same result.
        if (d_.keyLength > 40)
          w.setR3EncryptionParametersInsecure(user, owner, access, extract, assemble, annotate, fill, modify,
                                              printMode);
        else
          w.setR2EncryptionParametersInsecure(user, owner, print, modify, extract, annotate);
        break;
      case 2:
        // The two flags at the end encrypt the metadata as well and choose AES.
        w.setR4EncryptionParametersInsecure(user, owner, access, extract, assemble, annotate, fill, modify, printMode,
                                            true, true);
        break;
      default:
        // Type 3, since EnableSecurity lets nothing else through: 256-bit AES, again with the
        // metadata encrypted.
        w.setR6EncryptionParameters(user, owner, access, extract, assemble, annotate, fill, modify, printMode, true);
        break;
    }
    w.write();
    const std::shared_ptr<Buffer> bytes = w.getBufferSharedPointer();
    ok = rt::replaceFile(
        path, {std::string_view(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize())},
        &writeFailure(t));
  } catch (const std::exception& e) {
    ok = false;
    // The library's own words are kept for the caller, beside the general code that fail gives.
    writeFailure(t) = e.what();
  }
  if (!ok) {
    // Comes before fail because ReleaseDocument sets LASTERRORCODE to 0; the other order would
    // lose a code stored there.
    if (!keep) ReleaseDocument(t);
    return fail(t, kPdfRefused);
  }
  // Opened while the document is still held (Open needs one).
  const std::int32_t opened = open(t, path, {}, showCommand, false, true);
  if (!keep) ReleaseDocument(t);
  // By now the file has been replaced, so an error answered here concerns opening it, not writing
  // it.
  return opened;
}

std::int32_t QpdfEngine::GetPageCount(PdfDocumentTools& t) {
  if (!begin(t)) return -1;
  try {
    // Walks the page tree, which can throw when the tree is damaged.
    return static_cast<std::int32_t>(d_.doc->getAllPages().size());
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
}

std::int32_t QpdfEngine::InsertPages(PdfDocumentTools& t, PdfDocumentTools& source, std::int32_t insertBefore,
                                           std::int32_t firstPage, std::int32_t lastPage) {
  t.LASTERRORCODE = 0;
  // Looks at both handles directly, since two documents are involved.
  if (t.PDFDOC == 0 || source.PDFDOC == 0 || firstPage < 1) return fail(t, kPdfRefused);
  // Copied pages read their streams from the source when this document is
  // written, so it lives as long as this one.
  if (of(source).doc != d_.doc) d_.sources.push_back(of(source).doc);
  // One rule for encryption: a result with an encrypted input is encrypted
  // like the first of them, whichever place it has, unless the caller sets
  // security of its own.
  if (!d_.encryptedLike && of(source).doc->isEncrypted()) d_.encryptedLike = of(source).doc;
  try {
    // The inserted pages' links name destinations of their own document,
    // whose names do not come along.
    report::resolveNamedDestinations(*of(source).doc);
    // Any answer but 0 is a refusal. insertBefore and lastPage are passed on as they came; only a
    // first page below 1 was refused above.
    if (report::copyPdfPages(*d_.doc, *of(source).doc, insertBefore, firstPage, lastPage)) return fail(t, kPdfRefused);
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

// The named destinations are dealt with at once, while the stream option only sets a flag for
// WriteDocument.
std::int32_t QpdfEngine::Optimize(PdfDocumentTools& t, bool /*fonts*/, bool namedDests, bool streams) {
  // Fonts stay as they are: the pages carry only the glyphs they use.
  if (!begin(t)) return -1;
  try {
    if (namedDests) {
      // Must come before the removals: a link that still used a name would have nothing left to
      // look it up in.
      report::resolveNamedDestinations(*d_.doc);
      QPDFObjectHandle root = d_.doc->getRoot();
      // Names can be kept in two places, a dictionary in the catalog and a tree under /Names, so
      // both are removed.
      root.removeKey("/Dests");
      QPDFObjectHandle names = root.getKey("/Names");
      if (names.isDictionary()) names.removeKey("/Dests");
    }
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  // Never switched off here: a later call with false leaves an earlier request standing until Init
  // starts a new document.
  if (streams) d_.compressStreams = true;
  return 0;
}

std::int32_t QpdfEngine::SetDocumentInfo(PdfDocumentTools& t, std::int32_t infoType, std::string_view text) {
  static const char* kKeys[] = {"/Title", "/Subject", "/Author", "/Keywords", "/Creator"};
  if (!begin(t)) return -1;
  // infoType is a position in kKeys, for example 3 for /Keywords, so the limits must follow the
  // table.
  if (infoType < 0 || infoType > 4) return fail(t, kPdfBadArgument);
  try {
    report::setPdfInfoEntry(*d_.doc, kKeys[infoType], rt::clipView(text));
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::ApplySpecVersion(PdfDocumentTools& t, std::int32_t version, std::int32_t /*compat*/) {
  if (!begin(t)) return -1;
  // 13 is PDF 1.3 ... 17 is PDF 1.7; other values leave the version to the
  // writer, which uses the lowest one the content needs.
  if (version >= 10 && version <= 17) d_.minVersion = "1." + std::to_string(version - 10);
  return 0;
}

std::int32_t QpdfEngine::ApplyPageMode(PdfDocumentTools& t, std::int32_t mode) {
  static const char* kModes[] = {"/UseNone", "/UseOutlines", "/UseThumbs", "/FullScreen", "/UseOC",
                                 "/UseAttachments"};
  if (!begin(t)) return -1;
  if (mode < 0 || mode > 5) return fail(t, kPdfBadArgument);
  // Nothing is written or removed, so a mode the document already has stays.
  if (mode == 0) return 0;  // the reader's default
  d_.doc->getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName(kModes[mode]));
  return 0;
}

std::int32_t QpdfEngine::ApplyPageLayout(PdfDocumentTools& t, std::int32_t layout) {
  static const char* kLayouts[] = {"/SinglePage",  "/OneColumn",   "/TwoColumnLeft",
                                   "/TwoColumnRight", "/TwoPageLeft", "/TwoPageRight"};
  if (!begin(t)) return -1;
  if (layout < 0 || layout > 5) return fail(t, kPdfBadArgument);
  // As with page mode 0, an existing entry is left alone.
  if (layout == 0) return 0;
  d_.doc->getRoot().replaceKey("/PageLayout", QPDFObjectHandle::newName(kLayouts[layout]));
  return 0;
}

std::int32_t QpdfEngine::ApplyViewerPreferences(PdfDocumentTools& t, std::int32_t flags) {
  static const char* kPrefs[] = {"/HideToolbar", "/HideMenubar", "/HideWindowUI", "/FitWindow", "/CenterWindow",
                                 "/DisplayDocTitle"};
  if (!begin(t)) return -1;
  if (flags == 0) return 0;
  QPDFObjectHandle prefs = subDict(d_.doc->getRoot(), "/ViewerPreferences");
  // Bit n stands for entry n: flags 9, that is 1 + 8, sets /HideToolbar and /FitWindow. Entries
  // are only set to true; a clear bit leaves the present value, and higher bits are ignored.
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1 << bit)) prefs.replaceKey(kPrefs[bit], QPDFObjectHandle::newBool(true));
  return 0;
}

void QpdfEngine::ReleaseDocument(PdfDocumentTools& t) {
  d_.doc.reset();
  d_.sources.clear();
  // Zero lets Init accept a new document. The noted version and security settings remain in d_
  // until then.
  t.PDFDOC = 0;
  t.FILENAME.clear();
  t.LASTERRORCODE = 0;
}

// ---------------------------------------------------------------------------
// Markup

std::int32_t QpdfEngine::SetBookmarks(PdfDocumentTools& t, const PdfBookmarkList& list) {
  if (!begin(t)) return -1;
  try {
    QPDFObjectHandle root = d_.doc->getRoot();
    // The list replaces the whole outline, and an empty list just removes it. The new tree is hung
    // into the catalog only at the end, so an exception on the way leaves the document with no
    // outline at all.
    root.removeKey("/Outlines");
    if (list.BOOKMARKSQ.empty()) return 0;
    const std::vector<QPDFObjectHandle>& pages = d_.doc->getAllPages();
    QPDFObjectHandle outlines = d_.doc->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    // stack[k] is the latest item at level k (stack[0] the outline root).
    std::vector<QPDFObjectHandle> stack{outlines};
    std::map<QPDFObjGen, int> children;
    std::map<QPDFObjGen, bool> open;
    for (const PdfBookmark& b : list.BOOKMARKSQ) {
      // The sign is dropped, 0 counts as 1, and a jump is pulled back to the deepest level
      // possible. After a first item at level 1 the stack has two entries, so an item at level 3
      // is placed at level 2, under it.
      std::size_t level = static_cast<std::size_t>(std::max(1, std::abs(b.TREELEVEL)));
      if (level > stack.size()) level = stack.size();
      QPDFObjectHandle parent = stack[level - 1];
      QPDFObjectHandle item = d_.doc->makeIndirectObject(QPDFObjectHandle::newDictionary());
      item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(b.TITLE));
      item.replaceKey("/Parent", parent);
      // An address wins over a page number. With neither an address nor a valid page the item is
      // still added, as a heading that leads nowhere.
      if (!b.DEST.URL.empty()) {
        item.replaceKey("/A", QPDFObjectHandle::parse("<< /S /URI >>"));
        item.getKey("/A").replaceKey("/URI", QPDFObjectHandle::newString(b.DEST.URL));
      } else if (b.DEST.PAGENUMBER >= 1 && b.DEST.PAGENUMBER <= static_cast<int>(pages.size())) {
        auto dest = QPDFObjectHandle::newArray();
        dest.appendItem(pages[b.DEST.PAGENUMBER - 1]);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        dest.appendItem(realOrNull(b.DEST.LEFT));
        dest.appendItem(realOrNull(b.DEST.TOP));
        dest.appendItem(realOrNull(b.DEST.ZOOM));
        item.replaceKey("/Dest", dest);
      }
      if (b.COLOR != 0) item.replaceKey("/C", colourArray(b.COLOR));
      // Only the two lowest bits have a meaning in PDF: 1 italic, 2 bold.
      if (b.STYLE != 0) item.replaceKey("/F", QPDFObjectHandle::newInteger(b.STYLE & 3));
      // The parent's /Last is the sibling before this item and must be read before it is
      // overwritten below. If there is none, this item is the first.
      QPDFObjectHandle last = parent.getKey("/Last");
      if (last.isDictionary()) {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
      } else {
        parent.replaceKey("/First", item);
      }
      parent.replaceKey("/Last", item);
      // Counted by object number, because the counts are written only after the whole list has
      // been read.
      ++children[parent.getObjGen()];
      open[item.getObjGen()] = b.BOPEN != 0;
      // Forgets the items at this level and deeper, so the new one lands at index `level`: a level
      // 1 item turns root, A, B into root, item.
      stack.resize(level);
      stack.push_back(item);
    }
    for (const auto& [og, n] : children) {
      QPDFObjectHandle h = d_.doc->getObject(og);
      const bool isRoot = og == outlines.getObjGen();
      // A negative count shows an item closed: three children under a closed item give -3. The
      // outline root stays positive, and an item without children is not in the map and gets no
      // count.
      h.replaceKey("/Count", QPDFObjectHandle::newInteger((isRoot || open[og]) ? n : -n));
    }
    root.replaceKey("/Outlines", outlines);
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::SetAnnotsInfo(PdfDocumentTools& t, const PdfAnnotationInfo& info) {
  if (!begin(t)) return -1;
  d_.annotInfo = info;
  return 0;
}

std::int32_t QpdfEngine::AddAnnotation(PdfDocumentTools& t, std::int32_t page, const PdfAnnotation& a,
                                       const PdfRect& r) {
  if (!begin(t)) return -1;
  try {
    const std::vector<QPDFObjectHandle>& pages = d_.doc->getAllPages();
    if (page < 1 || page > static_cast<int>(pages.size())) return fail(t, kPdfBadArgument);
    // Built apart from the page and attached only when its type accepted the values.
    QPDFObjectHandle annot = annotationBase(a, r);
    std::int32_t rc = kPdfOk;
    switch (a.ANNOTYPE) {
      case kAnnotText: describeTextNote(annot, a); break;
      case kAnnotLink: describeWebLink(annot, a); break;
      case kAnnotLine: describeLine(annot, a); break;
      case kAnnotLaunch: describeLaunch(annot, a); break;
      case kAnnotGoto: rc = describePageLink(annot, a, pages); break;
      case kAnnot3D: rc = describeModel(d_, annot, a, r); break;
      default: rc = kPdfBadArgument;
    }
    if (rc != kPdfOk) return fail(t, rc);
    attachAnnotation(*d_.doc, pages[page - 1], annot);
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::AddTextWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) {
  if (!begin(t)) return -1;
  try {
    const std::vector<QPDFObjectHandle>& pages = d_.doc->getAllPages();
    int first = 0, last = 0;
    if (!watermarkPages(page, static_cast<int>(pages.size()), first, last)) return fail(t, kPdfBadArgument);
    // 48 points when no size is given.
    const double size = w.FONTSIZE > 0 ? w.FONTSIZE : 48;
    // Names of their own, so that two watermarks on a page keep their fonts
    // and opacities.
    const std::string fontName = d_.newName("FTlyWm"), gsName = d_.newName("GSTlyWm");
    for (int p = first; p <= last; ++p) {
      QPDFPageObjectHelper ph(pages[p - 1]);
      QPDFObjectHandle res = pageResources(ph);
      QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /Encoding /WinAnsiEncoding >>");
      font.replaceKey("/BaseFont", QPDFObjectHandle::newName(standardFont(w.FONTNAME)));
      subDict(res, "/Font").replaceKey(fontName, d_.doc->makeIndirectObject(font));
      subDict(res, "/ExtGState").replaceKey(gsName, opacityState(w.OPACITY));

      const QPDFObjectHandle::Rectangle box = ph.getMediaBox().getArrayAsRectangle();
      // An estimate of half the font size for each byte, not a measured width: "DRAFT" at 48
      // points counts as 120.
      const double width = size * 0.5 * static_cast<double>(w.NAMETEXT.size());
      const double rad = w.ANGLE * M_PI / 180.0;
      const double cx = (box.llx + box.urx) / 2 + w.HOFFSET, cy = (box.lly + box.ury) / 2 + w.VOFFSET;
      // Steps back half the width along the turned baseline, so the middle of the text falls on
      // the centre. Without a turn the 120-point text starts 60 points to the left of it.
      const double x = cx - std::cos(rad) * width / 2, y = cy - std::sin(rad) * width / 2;
      char head[256];
      // The black stroke colour shows only in text modes that draw outlines. The mode is clamped
      // to the eight that PDF defines. The last six numbers turn the text and put its start at x,
      // y.
      std::snprintf(head, sizeof head,
                    "%s gs BT %s %.2f Tf %.3f %.3f %.3f rg 0 0 0 RG %.2f w %d Tr %.4f %.4f %.4f %.4f %.2f "
                    "%.2f Tm ",
                    gsName.c_str(), fontName.c_str(), size, (w.COLOR & 0xFF) / 255.0,
                    ((w.COLOR >> 8) & 0xFF) / 255.0, ((w.COLOR >> 16) & 0xFF) / 255.0,
                    w.LINEWIDTH > 0 ? w.LINEWIDTH : 1.0, std::clamp(w.TEXTMODE, 0, 7), std::cos(rad), std::sin(rad),
                    -std::sin(rad), std::cos(rad), x, y);
      const std::string content = std::string(head) + pdfLiteral(w.NAMETEXT) + " Tj ET\n";
      addDrawing(*d_.doc, ph, content, w.ORDERTYPE != 0);
    }
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::AddImageWatermark(PdfDocumentTools& t, const PdfWatermark& w, std::int32_t page) {
  if (!begin(t)) return -1;
  try {
    const std::vector<QPDFObjectHandle>& pages = d_.doc->getAllPages();
    int first = 0, last = 0;
    if (!watermarkPages(page, static_cast<int>(pages.size()), first, last)) return fail(t, kPdfBadArgument);
    ImageForm image;
    // Converted once, ahead of the loop; the pages then share the one form and the one graphics
    // state.
    if (const std::int32_t rc = imageForm(*d_.doc, d_, std::string(rt::trimView(w.NAMETEXT)), image); rc != kPdfOk)
      return fail(t, rc);
    const std::string formName = d_.newName("FxTlyWm"), gsName = d_.newName("GSTlyWm");
    const QPDFObjectHandle gs = opacityState(w.OPACITY);
    for (int p = first; p <= last; ++p) {
      QPDFPageObjectHelper ph(pages[p - 1]);
      const QPDFObjectHandle::Rectangle box = ph.getMediaBox().getArrayAsRectangle();
      const double pageW = box.urx - box.llx, pageH = box.ury - box.lly;
      // Size in points: as asked, the missing side from the image's shape,
      // or the image's own size (a pixel a point) kept within the page.
      const double aspect = image.pixelsWide / image.pixelsHigh;
      double width = w.IMAGEWIDTH, height = w.IMAGEHEIGHT;
      if (width <= 0 && height <= 0) {
        width = image.pixelsWide;
        height = image.pixelsHigh;
        // The 1.0 keeps a small image from being enlarged. An image of 1200 x 600 pixels on a page
        // of 600 x 800 points gives the smallest of 1, 0.5 and 1.33, so it is drawn at 600 x 300.
        const double fit = std::min({1.0, pageW / width, pageH / height});
        width *= fit;
        height *= fit;
      } else if (width <= 0) {
        // With a height of 100 and an image twice as wide as high, the width becomes 200.
        width = height * aspect;
      } else if (height <= 0) {
        height = width / aspect;
      } else if (w.KEEPASPECT) {
        // The asked size acts as a box that the image must fit. For 200 x 200 and an aspect of 2,
        // the box is not wider than the image's shape, so the height shrinks to 100. Without
        // KEEPASPECT the image is stretched to fill the box.
        if (width / height > aspect)
          width = height * aspect;
        else
          height = width / aspect;
      }
      QPDFObjectHandle res = pageResources(ph);
      subDict(res, "/XObject").replaceKey(formName, image.form);
      subDict(res, "/ExtGState").replaceKey(gsName, gs);
      const double cx = (box.llx + box.urx) / 2 + w.HOFFSET, cy = (box.lly + box.ury) / 2 + w.VOFFSET;
      const std::string content =
          gsName + " gs " + placeMatrix(width, height, w.ANGLE, cx, cy) + " " + formName + " Do\n";
      addDrawing(*d_.doc, ph, content, w.ORDERTYPE != 0);
    }
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::OverlayPages(PdfDocumentTools& t, std::string_view file, const std::string& password,
                                      std::int32_t pattern, std::int32_t alignment) {
  if (!begin(t)) return -1;
  auto overlay = report::newQuietPdf();
  try {
    const std::string pw(rt::clipView(password));
    overlay->processFile(std::string(rt::trimView(file)).c_str(), pw.empty() ? nullptr : pw.c_str());
  } catch (const QPDFExc& e) {
    return fail(t, e.getErrorCode() == qpdf_e_password ? kPdfPasswordFailed : kPdfReadFailed);
  } catch (const std::exception&) {
    return fail(t, kPdfReadFailed);
  }
  try {
    std::vector<QPDFPageObjectHelper> own = QPDFPageDocumentHelper(*d_.doc).getAllPages();
    std::vector<QPDFPageObjectHelper> over = QPDFPageDocumentHelper(*overlay).getAllPages();
    const int n = static_cast<int>(own.size()), m = static_cast<int>(over.size());
    if (n == 0 || m == 0) return 0;
    // With enough overlay pages the three patterns give the same result. This comes before the
    // range check, so an unknown pattern is refused only when the overlay is the shorter document.
    if (m >= n) pattern = 0;
    if (pattern < 0 || pattern > 2) return fail(t, kPdfBadArgument);
    // The forms copied below read their data from the overlay when this document is written.
    d_.sources.push_back(overlay);
    // Each overlay page is copied once, however many pages it is placed on.
    std::map<int, QPDFObjectHandle> forms;
    for (int i = 0; i < n; ++i) {
      // For 5 pages and a 2-page overlay, pattern 0 uses overlay pages 1, 2 and then stops,
      // pattern 1 uses 1, 2, 2, 2, 2, and pattern 2 uses 1, 2, 1, 2, 1.
      int j = pattern == 0 ? i : (pattern == 1 ? std::min(i, m - 1) : i % m);
      if (j >= m) break;
      auto it = forms.find(j);
      if (it == forms.end())
        it = forms.emplace(j, d_.doc->copyForeignObject(over[j].getFormXObjectForPage())).first;
      QPDFPageObjectHelper& page = own[i];
      QPDFObjectHandle res = pageResources(page);
      subDict(res, "/XObject").replaceKey("/FxTlyOv", it->second);
      // With alignment 0 qpdf centres the form in the trim box, shrinking it when it is too large.
      QPDFObjectHandle::Rectangle rect = page.getTrimBox().getArrayAsRectangle();
      if (alignment != 0) {
        // Bottom left at its own size.
        const QPDFObjectHandle::Rectangle ob = over[j].getMediaBox().getArrayAsRectangle();
        rect = QPDFObjectHandle::Rectangle(rect.llx, rect.lly, rect.llx + (ob.urx - ob.llx),
                                           rect.lly + (ob.ury - ob.lly));
      }
      addDrawing(*d_.doc, page, page.placeFormXObject(it->second, "/FxTlyOv", rect) + "\n", false);
    }
  } catch (const std::exception&) {
    return fail(t, kPdfProcessFailed);
  }
  return 0;
}

std::int32_t QpdfEngine::EnableSecurity(PdfDocumentTools& t, std::int32_t type, std::int32_t keyLength,
                                        std::int32_t permissions, std::string_view ownerPassword,
                                        std::string_view userPassword) {
  if (!begin(t)) return -1;
  if (type < 1 || type > 3) return fail(t, kPdfBadArgument);
  // Nothing is encrypted yet; the values wait for WriteDocument, where a type other than 0 takes
  // the place of any encryption from an input. Type 0 is refused above, so only Init goes back to
  // that state.
  d_.securityType = type;
  // Types 2 and 3 have a fixed length and ignore the caller's. Type 1 keeps it, and WriteDocument
  // compares it with 40.
  d_.keyLength = type == 2 ? 128 : (type == 3 ? 256 : keyLength);
  d_.permissions = permissions;
  d_.ownerPassword = std::string(rt::clipView(ownerPassword));
  d_.userPassword = std::string(rt::clipView(userPassword));
  return 0;
}

// Signing needs a certificate store and a signature handler that the PDF
// tools here do not have.
std::int32_t QpdfEngine::SignWithPfx(PdfDocumentTools& t) {
  // Checked first, so a call that begin refuses is answered the same way as in the other methods.
  if (!begin(t)) return -1;
  return fail(t, kPdfNotSupported);
}

std::int32_t QpdfEngine::SignWithCertificate(PdfDocumentTools& t) {
  if (!begin(t)) return -1;
  return fail(t, kPdfNotSupported);
}

}  // namespace tlyjc

// The engine is made with new and handed over as a plain pointer, so the caller owns it.
tlyjc::PdfDocumentEngine* tly_new_pdf_document_engine() { return new tlyjc::QpdfEngine(); }

