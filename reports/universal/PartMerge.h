#pragma once
// The PDF parts of one job of a universal run and their merge into one
// file: every part that reads goes in, in the order the reports printed; a
// part that does not read is left out and named, never the end of the merge.
#include <string>
#include <vector>

namespace tlyjc::universal {

struct PdfPart {
  std::string file;   // the part file (UniversalReport03.pdf in the run's folder)
  std::string title;  // the report's title, for messages
};

struct MergeResult {
  bool written = false;             // the merged file holds at least one part
  int pages = 0;
  // "PDF2.ReadDocument(…) error = -1 (title)", "The file … could not be
  // written: No space left on device."
  std::vector<std::string> errors;
};

// Merges `parts` in order into `mergedFile` (written beside it and renamed
// over it when complete); deletes the part files. No part that reads:
// nothing is written and an older merged file is left as it was.
MergeResult MergeParts(const std::vector<PdfPart>& parts, const std::string& mergedFile);

}  // namespace tlyjc::universal
