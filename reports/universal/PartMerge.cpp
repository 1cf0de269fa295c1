/*
 * Appends the parts one after another to a single target document in memory and writes that once
 * at the end. One source document is reused for all parts, and each problem becomes a line in the
 * result instead of an exception or an early return.
 */
#include "reports/universal/PartMerge.h"

#include <filesystem>

#include "frame/PdfDocumentTools.h"

namespace tlyjc::universal {

MergeResult MergeParts(const std::vector<PdfPart>& parts, const std::string& mergedFile) {
  MergeResult out;
  PdfDocumentTools target, source;
  if (const std::int32_t rc = target.Init(); rc != 0) {
    out.errors.push_back("PDF2.Init() error = " + std::to_string(rc));
  } else {
    int merged = 0;
    for (const PdfPart& p : parts) {
      auto failed = [&](const std::string& text) { out.errors.push_back(text + " (" + p.title + ")"); };
      if (const std::int32_t rc = source.Init(); rc != 0) {
        failed("PDF2.Init() error = " + std::to_string(rc));
        continue;
      }
      if (const std::int32_t rc = source.ReadDocument(p.file); rc != 0) {
        failed("PDF2.ReadDocument(" + p.file + ") error = " + std::to_string(rc));
      } else if (const std::int32_t rc2 = target.InsertPages(source, -1, 1, -1); rc2 != 0) {
        failed("PDF2.Merge(...) error = " + std::to_string(rc2));
      } else {
        ++merged;
      }
      // Released after a failed read or insert too, because the next turn initializes the same
      // object again.
      source.ReleaseDocument();
    }
    if (merged > 0) {
      out.pages = target.GetPageCount();
      const std::int32_t rc = target.WriteDocument(mergedFile, false, -1, 2, false);
      out.written = rc == 0;
      // What could not be written, and the system's reason (a full disk).
      if (!out.written) {
        std::string why = target.WriteFailure();
        // The message already names the file, so a leading name is cut: from "a.pdf: disk full"
        // the 5 + 2 characters go and "disk full" stays.
        if (why.rfind(mergedFile + ": ", 0) == 0) why.erase(0, mergedFile.size() + 2);
        out.errors.push_back("The file " + mergedFile + " could not be written: " +
                             (why.empty() ? "error " + std::to_string(rc) : why) + ".");
      }
    }
    target.ReleaseDocument();
  }
  std::error_code ec;
  // The error code overload keeps a part that was never created from throwing; the code itself is
  // ignored.
  for (const PdfPart& p : parts) std::filesystem::remove(p.file, ec);
  return out;
}

}  // namespace tlyjc::universal
