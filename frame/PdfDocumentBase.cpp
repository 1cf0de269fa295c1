/*
 * Hands out document handles that are unique within the process and start at 1, since 0 means no
 * document, and opens finished files.
 */
#include "frame/PdfDocumentBase.h"

#include <atomic>

#include "ui/OpenFile.h"
#include "rt/Strings.h"
#include "rt/FString.h"

namespace tlyjc {

std::int64_t PdfDocumentBase::nextHandle() {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1);
}

std::int32_t PdfDocumentBase::Open(std::string_view file, std::string_view appName, std::int32_t showCommand,
                                   bool useOwnName, bool useAssociation) {
  LASTERRORCODE = 0;
  if (PDFDOC == 0) return fail(kPdfRefused);
  // Answers before the name is checked; other negative values still fail on an empty name.
  if (showCommand == -1) return 0;
  const std::string path = useOwnName ? FILENAME : std::string(rt::clipView(rt::SUB(file, 1, 259)));
  if (path.empty()) return fail(kPdfRefused);
  if (showCommand < 0) return 0;
  const int rc = useAssociation ? ui::LaunchFile(path) : ui::LaunchFile(path, appName);
  if (rc > 32) return 0;
  return fail(kPdfRefused);
}

}  // namespace tlyjc
