/*
 * Puts addresses on envelopes, the clipboard and a map search, and formats phone numbers and ZIP
 * codes. The addresses come from the shared record buffers JCH and SYS, so JCH must hold the
 * wanted record before an entry point is called. BROWSEENVELOPE takes a tag from REPORTFILTER, has
 * EnvelopeLines choose the fields, and passes the lines to PrintEnvelope or the clipboard.
 * DISPLAYMAP takes its kind from JOBFIELD and sends the result of MapQuery and MapUrl to the
 * opener set earlier through SetUrlOpener.
 */
#include "siblings/AddressTools.h"

#include <atomic>
#include <cctype>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "report/PaperTable.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "ui/Dialogs.h"
#include "ui/OpenFile.h"

namespace siblings {

namespace {
// Null until SetUrlOpener is called; DISPLAYMAP then does nothing.
std::atomic<UrlOpener> g_urlOpener{nullptr};

// Each separator is added only when something stands before it: "Austin", "TX", "78701" give
// "Austin, TX  78701", and a ZIP code alone gets no leading blanks.
std::string cityLine(const std::string& city, const std::string& state, const std::string& zip) {
  std::string line = rt::CLIP(city);
  const std::string s = rt::CLIP(state), z = rt::CLIP(zip);
  if (!s.empty()) line += (line.empty() ? "" : ", ") + s;
  if (!z.empty()) line += (line.empty() ? "" : "  ") + z;
  return line;
}
}  // namespace

void SetUrlOpener(UrlOpener opener) { g_urlOpener = opener; }

std::vector<std::string> ReturnAddressLines() {
  std::vector<std::string> lines;
  // The caller's settings buffer is left as it was.
  const SYSTEMS_Record kept = SYS;
  // If the file cannot be opened or read, the list stays empty and the envelope has no return
  // address. CLOSE belongs to a successful OPEN, while SYS is put back on either path.
  db::OPEN(SYSTEMS);
  if (rt::ERRORCODE() == 0) {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (rt::ERRORCODE() == 0) {
      for (const std::string& l : {SYS.CompanyName.clip(), SYS.Address1.clip(), SYS.Address2.clip(),
                                   cityLine(SYS.City.clip(), SYS.State.clip(), SYS.Zip.clip())})
        if (!l.empty()) lines.push_back(l);
    }
    db::CLOSE(SYSTEMS);
  }
  SYS = kept;
  return lines;
}

// True only when the envelope was printed or the PDF written; closing the preview or cancelling
// the file dialog gives false.
bool PrintEnvelope(const std::vector<std::string>& from, const std::vector<std::string>& to, EnvelopeSize size) {
  report::ReportLayout layout;
  if (!report::loadReportLayout(size == EnvelopeSize::DL ? "BROWSEENVELOPEDL$REPORT" : "BROWSEENVELOPE$REPORT", layout))
    return false;
  report::Report r(layout);
  // The four slots of each address are bound even when there are fewer lines, the rest as empty
  // text; a fifth line would not be printed. The closures hold copies, since ret and line end with
  // each round.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string ret = i < from.size() ? from[i] : std::string(), line = i < to.size() ? to[i] : std::string();
    r.bind("ReturnLine" + std::to_string(i + 1), [ret] { return rt::Value(ret); });
    r.bind("AddressLine" + std::to_string(i + 1), [line] { return rt::Value(line); });
  }
  r.open();
  r.print("?ENVELOPE");
  r.endPage();
  if (report::reportWriteFailed(r)) return false;
  // The preview request holds pointers to pdf and chosen, so both must live until PRINTPREVIEW
  // returns. A result of 1 means print; otherwise pdf tells whether the PDF was asked for.
  std::uint8_t pdf = 0;
  report::PrintOptions chosen;
  report::PreviewRequest pr;
  pr.pages = &r.pages();
  pr.title = r.title();
  pr.iniFile = "ZEZUZADE.INI";
  pr.choices = {{"pdf.ico", "Generate PDF File", &pdf}};
  pr.print = &chosen;
  bool done = false;
  if (report::PRINTPREVIEW(pr) == 1) {
    chosen.jobName = r.title();
    std::string why;
    done = report::printPages(r.pages().files(), chosen, &why) == 0;
    if (!done) ui::MESSAGE("The envelope could not be printed: " + why + ".", r.title(), ui::Icon::Exclamation);
  } else if (pdf == 1) {
    std::string name = PDFPATH.clip() + "\\Envelope.pdf";
    if (ui::FILEDIALOG("PDF File Name and Location", name, "PDF Files|*.pdf|All Files|*.*", true)) {
      // Asked before the file is written, but acted on only when writing succeeded.
      const bool view = ui::MESSAGE("Do you wish to view the PDF file when it is created?", "View PDF?",
                                    ui::Icon::Question, "&Yes|&No") == 1;
      std::string why;
      done = report::writePdf(r.pages().files(), name, {r.title()}, &why) == 0;
      if (!done)
        ui::MESSAGE("The PDF file " + name + " could not be written: " + why + ".", "PDF", ui::Icon::Exclamation);
      else if (view)
        ui::OpenFileWithAssociatedProgram(0, report::pdfHostPath(name));
    }
  }
  // Closing and discarding come last because both printing and the PDF read the page files.
  r.close();
  r.discardPages();
  return done;
}

// An unknown tag gives no lines, which BROWSEENVELOPE reports as no address to print.
std::vector<std::string> EnvelopeLines(std::string_view tag) {
  const std::string t = rt::CLIP(tag);
  std::vector<std::string> lines;
  // Blank fields are left out, so the address closes up: without a second address line, the city
  // line moves up.
  auto add = [&lines](const std::string& s) {
    if (!rt::CLIP(s).empty()) lines.push_back(rt::CLIP(s));
  };
  // The whole tag is compared, so "JCHeader", "JCHeaderG" and "JCHeaderC" stay three different
  // addresses.
  if (t == "JCHeader") {
    add(JCH.JobName.clip());
    add(JCH.Address.clip());
    add(JCH.Address2.clip());
    add(cityLine(JCH.City.clip(), JCH.State.clip(), JCH.Zip.clip()));
  } else if (t == "JobOwner") {
    add(JCH.OwnerName.clip());
    add(JCH.OwnerAddress.clip());
    add(cityLine(JCH.OwnerCity.clip(), JCH.OwnerState.clip(), JCH.OwnerZip.clip()));
  } else if (t == "JCArch") {
    add(JCH.ArchitectName.clip());
    add(JCH.ArchitectAddress.clip());
    add(JCH.ArchitectAddress2.clip());
    add(cityLine(JCH.ArchitectCity.clip(), JCH.ArchitectState.clip(), JCH.ArchitectZip.clip()));
  } else if (t == "JCBank") {
    add(JCH.BankName.clip());
    add(JCH.BankAddress.clip());
    add(JCH.BankAddress2.clip());
    add(cityLine(JCH.BankCity.clip(), JCH.BankState.clip(), JCH.BankZip.clip()));
  } else if (t == "JCHeaderG") {
    add(JCH.GeneralContractorName.clip());
    add(JCH.GeneralAddress.clip());
    add(cityLine(JCH.GeneralCity.clip(), JCH.GeneralState.clip(), JCH.GeneralZip.clip()));
  } else if (t == "JCHeaderC") {
    add(JCH.CertCompany.clip());
    add(JCH.CertAddress1.clip());
    add(JCH.CertAddress2.clip());
    add(cityLine(JCH.CertCity.clip(), JCH.CertState.clip(), JCH.CertZip.clip()));
  }
  return lines;
}

std::string MapQuery(std::string_view kind) {
  const std::string k = rt::CLIP(kind);
  std::string address, city, state, zip;
  if (k == "Job") {
    address = JCH.Address.clip(), city = JCH.City.clip(), state = JCH.State.clip(), zip = JCH.Zip.clip();
  } else if (k == "Architect") {
    address = JCH.ArchitectAddress.clip(), city = JCH.ArchitectCity.clip(), state = JCH.ArchitectState.clip(),
    zip = JCH.ArchitectZip.clip();
  } else if (k == "Bank") {
    address = JCH.BankAddress.clip(), city = JCH.BankCity.clip(), state = JCH.BankState.clip(), zip = JCH.BankZip.clip();
  }
  // Without a street address there is no query, even when the city is known; DISPLAYMAP then
  // returns without a message.
  if (address.empty()) return {};
  const std::string rest = cityLine(city, state, zip);
  return rest.empty() ? address : address + ", " + rest;
}

std::string MapUrl(std::string_view query) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "https://www.openstreetmap.org/search?query=";
  // Taken as unsigned because isalnum needs a non-negative value and hex is indexed by the upper
  // four bits. "1 Main St" becomes "1%20Main%20St", and a UTF-8 character gets one escape for each
  // of its bytes.
  for (unsigned char c : query) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace siblings

namespace {

std::string digitsOf(std::string_view text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// True for empty text as well; the callers then find no digits and return it unchanged.
bool onlyPhoneMarks(std::string_view text) {
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') return false;
  return true;
}

}  // namespace

std::string EDITPHONENUM(std::string_view text) {
  const std::string t = rt::CLIP(text);
  // Text with other marks, such as "+" or an extension's "x", is returned as typed apart from the
  // clipping.
  if (!onlyPhoneMarks(t)) return t;
  const std::string d = digitsOf(t);
  // SUB counts from 1 and substr from 0: "512.555.0100" becomes "(512) 555-0100". Digit counts
  // other than 10 and 7 leave the text alone.
  if (d.size() == 10) return "(" + rt::SUB(d, 1, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6);
  if (d.size() == 7) return rt::SUB(d, 1, 3) + "-" + d.substr(3);
  return t;
}

std::string EDITZIPCODE(std::string_view text) {
  std::string t(rt::trimView(text));
  if (onlyPhoneMarks(t)) {
    const std::string d = digitsOf(t);
    // "787011234" becomes "78701-1234"; five digits need no change.
    if (d.size() == 9) return rt::SUB(d, 1, 5) + "-" + d.substr(5);
    return t;
  }
  // For codes of alternating letters and digits, as in Canada: "k1a 0b1" is compacted to "K1A0B1"
  // and returned as "K1A 0B1". Text that does not match keeps its own case and blanks.
  std::string compact;
  for (char c : t)
    if (c != ' ') compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (compact.size() == 6 && letter(compact[0]) && digit(compact[1]) && letter(compact[2]) && digit(compact[3]) &&
      letter(compact[4]) && digit(compact[5]))
    return rt::SUB(compact, 1, 3) + " " + compact.substr(3);
  return t;
}

extern "C" void BROWSEENVELOPE() {
  const std::string filter = REPORTFILTER.str();
  // The tag is the first 10 characters of the filter; EnvelopeLines clips the blanks that pad it.
  const std::vector<std::string> lines = siblings::EnvelopeLines(rt::SUB(filter, 1, 10));
  if (lines.empty()) {
    ui::MESSAGE("There is no address to print.", "Envelope", ui::Icon::Information);
    return;
  }
  // The message takes "|" as a line break, while the clipboard copy needs real line feeds, so the
  // two texts are built side by side.
  std::string text = "Print an envelope to:|", plain;
  for (const auto& l : lines) {
    text += "|" + l;
    plain += l + "\n";
  }
  // DL is offered where the paper table knows it.
  const bool dl = report::findPaper(27) != nullptr;
  const int a = ui::MESSAGE(text, "Envelope", ui::Icon::Question,
                            dl ? "No. &10 Envelope|&DL Envelope|&Copy|&Close" : "No. &10 Envelope|&Copy|&Close", 1);
  // Button numbers shift when DL is missing: Copy is then 2, which is why the test for DL below
  // also asks for dl.
  const int copy = dl ? 3 : 2;
  if (a == 1 || (dl && a == 2)) {
    siblings::PrintEnvelope(siblings::ReturnAddressLines(), lines,
                            a == 1 ? siblings::EnvelopeSize::Number10 : siblings::EnvelopeSize::DL);
  } else if (a == copy) {
    ui::SETCLIPBOARD(plain);
  }
}

extern "C" void DISPLAYMAP() {
  const std::string query = siblings::MapQuery(JOBFIELD.clip());
  if (query.empty()) return;
  // Loaded once, so the pointer tested is the one called even if another thread sets a new opener.
  if (auto opener = siblings::g_urlOpener.load()) opener(siblings::MapUrl(query));
}

extern "C" void BROWSESIGNATURES() {
  siblings::SelectBrowse({"BROWSESIGNATURES$WINDOW", "IMAGES", "KEYRECORDID", "BrowseSignatures"});
}
