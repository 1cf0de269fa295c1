#pragma once
// What the PDF writer and the PDF tools share: the document they hold, the
// last result and opening a finished file. No operation shows a message; each
// answers 0 or -1 and leaves its result in LASTERRORCODE.
#include <cstdint>
#include <string>
#include <string_view>

namespace tlyjc {

// Result codes the PDF objects leave in LASTERRORCODE (0 = success).
enum PdfResult : std::int32_t {
  kPdfOk = 0,
  kPdfRefused = -1,        // the object refused the call itself
  kPdfReadFailed = -2,
  kPdfPasswordFailed = -3,
  kPdfWriteFailed = -4,
  kPdfBadArgument = -5,
  kPdfNotSupported = -6,
  kPdfProcessFailed = -7,
};

class PdfDocumentBase {
 public:
  PdfDocumentBase() = default;
  virtual ~PdfDocumentBase() = default;
  PdfDocumentBase(const PdfDocumentBase&) = delete;
  PdfDocumentBase& operator=(const PdfDocumentBase&) = delete;

  void Kill() { ReleaseDocument(); }
  virtual void ReleaseDocument() = 0;
  std::int32_t GetLastError() const { return LASTERRORCODE; }
  std::int32_t ImageCount() const { return PDFDOC ? IMAGECOUNT : -1; }
  // Opens `file` (or FILENAME with useOwnName) with `appName`, or with the
  // desktop's program for PDF files when useAssociation is set. showCommand
  // -1 (or any negative value) opens nothing and answers 0.
  std::int32_t Open(std::string_view file, std::string_view appName, std::int32_t showCommand, bool useOwnName,
                    bool useAssociation);

  // Texts are UTF-8 throughout; the flag is kept for callers that set it.
  std::uint8_t UNICODE = 0;
  std::int64_t PDFDOC = 0;  // 0 = no document
  std::int32_t LASTERRORCODE = 0;
  std::int32_t IMAGECOUNT = 0;
  std::string FILENAME;
  std::uint8_t WINCOMPATY = 1;  // vertical positions measured from the top of the page
  std::string BUFSTR;           // no operation fills it
  std::int32_t BUFLEN = 0;
  std::int32_t CODEPAGE = 0;

 protected:
  static std::int64_t nextHandle();
  // The common start of an operation: clears the result, refuses without a
  // document.
  bool begin() {
    LASTERRORCODE = 0;
    if (PDFDOC == 0) {
      LASTERRORCODE = kPdfRefused;
      return false;
    }
    return true;
  }
  std::int32_t fail(std::int32_t code) {
    LASTERRORCODE = code;
    return -1;
  }
};

}  // namespace tlyjc
