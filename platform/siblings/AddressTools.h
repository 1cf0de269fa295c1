#pragma once
// Address helpers of the suite's miscellaneous library: phone and zip
// formats, envelopes, maps and the signature lookup.
#include <string>
#include <string_view>
#include <vector>

// A phone number of 10 digits as "(999) 999-9999", of 7 as "999-9999"
// (blanks, dots, dashes and brackets between the digits ignored); anything
// else (extensions, foreign numbers) is kept as typed.
std::string EDITPHONENUM(std::string_view text);
// A zip of 9 digits as "99999-9999"; a Canadian postal code as "A1A 1A1";
// anything else kept as typed.
std::string EDITZIPCODE(std::string_view text);

// The envelope of an address of the job in the JCHEADER buffer: REPORTFILTER
// is a 10-character tag ("JCHeader  " job site, "JobOwner  ", "JCArch    ",
// "JCBank    ", "JCHeaderG " general contractor, "JCHeaderC " certification
// authority) and the job id. Shows the address and prints it on a No. 10 or
// DL envelope (preview, printer or PDF), or copies it.
extern "C" void BROWSEENVELOPE();
// The map of an address of the job in the JCHEADER buffer (JOBFIELD "Job",
// "Architect" or "Bank") in the desktop's browser.
extern "C" void DISPLAYMAP();
// Attachments to choose a signature from (GLOBALREQUEST select); the chosen
// row stays in the IMAGES buffer.
extern "C" void BROWSESIGNATURES();

namespace siblings {

// The lines of the address a tag names, from the JCHEADER buffer; empty
// lines left out.
std::vector<std::string> EnvelopeLines(std::string_view tag);
// The company's name and address from the settings record, empty lines
// left out.
std::vector<std::string> ReturnAddressLines();
enum class EnvelopeSize { Number10, DL };
// One window-less envelope, `from` in the top left corner and `to` where
// postal scanners read it, shown in the print preview: printed, or written
// to a PDF file the user names. True when it was printed or written.
bool PrintEnvelope(const std::vector<std::string>& from, const std::vector<std::string>& to, EnvelopeSize size);
// The map address for JOBFIELD's kind ("" when the address is blank) and the
// page showing it.
std::string MapQuery(std::string_view kind);
std::string MapUrl(std::string_view query);
// How a web page is handed to the desktop; the library installs the frame's
// opener at load. Without one nothing is opened.
using UrlOpener = void (*)(const std::string& url);
void SetUrlOpener(UrlOpener opener);

}  // namespace siblings
