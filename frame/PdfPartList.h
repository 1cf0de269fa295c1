#pragma once
// The temporary part PDFs of one output file, joined in order by Merge.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/PdfMarkup.h"

namespace tlyjc {

class PdfDocumentTools;

struct PdfPart {
  std::string PDFFILENAME;
  std::int32_t PDFPAGECOUNT = 0;
  std::int32_t PDFPASSOMITTED = 1;
  std::string PDFPASSWORD;
  std::string PDFBOOKMARK;
};

class PdfPartList {
 public:
  void Init(bool addBookmarks);
  // Adds a part that exists and reads; answers 0 or the read's failure.
  std::int32_t AddFile(std::string_view file, const std::string* password = nullptr,
                       const std::string* bookmark = nullptr);
  // Joins the parts into `outputName`; 0 or an error code.
  std::int32_t Merge(std::string_view outputName);
  // Joins the parts into `a` (initialised, no document read yet) without
  // writing; the part bookmarks go to `bookmarks`. 0 or an error code.
  std::int32_t MergeInto(PdfDocumentTools& a, PdfBookmarkList& bookmarks);
  // Forgets the parts; with remove their files are deleted too.
  void DeleteFiles(bool remove);

  std::uint8_t DONEINIT = 0;
  std::uint8_t ADDBOOKMARKS = 0;
  std::vector<PdfPart> FNQ;
};

// The long form of a path that may not exist yet: absolute, with the parts
// that exist resolved.
std::string LongPathName(std::string_view path);

}  // namespace tlyjc
