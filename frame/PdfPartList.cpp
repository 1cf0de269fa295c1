/*
 * Collects part PDFs and joins them in list order into one document, giving each named part a
 * bookmark at the page where it starts. Init opens the list; before it, AddFile and both merges
 * answer -1 and DeleteFiles does nothing. Merge runs MergeInto on its own document, then
 * optimizes, sets the bookmarks and writes, while a caller with its own finishing steps uses
 * MergeInto directly. Neither empties the list; DeleteFiles does.
 */
#include "frame/PdfPartList.h"

#include <cstdio>
#include <filesystem>

#include "frame/PdfDocumentTools.h"
#include "rt/FString.h"

namespace tlyjc {

std::string LongPathName(std::string_view path) {
  const std::string p(rt::clipView(path));
  if (p.empty()) return p;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
  // A path that cannot be resolved comes back as given, only clipped, so callers get no error.
  return ec ? p : full.string();
}

void PdfPartList::Init(bool addBookmarks) {
  FNQ.clear();
  DONEINIT = 1;
  ADDBOOKMARKS = addBookmarks ? 1 : 0;
}

std::int32_t PdfPartList::AddFile(std::string_view file, const std::string* password, const std::string* bookmark) {
  if (!DONEINIT) return -1;
  std::error_code ec;
  if (!std::filesystem::exists(std::string(rt::clipView(file)), ec)) return -1;
  PdfPart part;
  part.PDFFILENAME = LongPathName(file);
  // Keeps "no password" apart from an empty one, so MergeInto can pass null again.
  part.PDFPASSOMITTED = password ? 0 : 1;
  if (password) part.PDFPASSWORD = *password;
  if (bookmark) part.PDFBOOKMARK = *bookmark;
  PdfDocumentTools tools;
  tools.Init();
  // The trial read proves the part opens and gives its page count; a part that fails is not
  // listed.
  const std::int32_t rc = tools.ReadDocument(part.PDFFILENAME, password);
  if (rc == 0) {
    part.PDFPAGECOUNT = tools.GetPageCount();
    FNQ.push_back(std::move(part));
  }
  tools.ReleaseDocument();
  return rc;
}

std::int32_t PdfPartList::MergeInto(PdfDocumentTools& a, PdfBookmarkList& bookmarks) {
  if (!DONEINIT || FNQ.empty()) return -1;
  bookmarks = PdfBookmarkList{};
  bookmarks.BOOKMARKINFO.FITTYPE = 2;
  auto addBookmark = [&](const PdfPart& part, std::int32_t firstPage) {
    if (!ADDBOOKMARKS || part.PDFBOOKMARK.empty()) return;
    PdfBookmark b;
    b.TITLE = part.PDFBOOKMARK;
    b.TREELEVEL = 1;
    b.DEST.DESTTYPE = bookmarks.BOOKMARKINFO.FITTYPE;
    b.DEST.MASK = 62;
    b.DEST.PAGENUMBER = firstPage;
    bookmarks.BOOKMARKSQ.push_back(b);
  };
  // The rows stay in the list so that DeleteFiles can still remove every
  // part file afterwards.
  const PdfPart& first = FNQ.front();
  if (a.ReadDocument(first.PDFFILENAME, first.PDFPASSOMITTED ? nullptr : &first.PDFPASSWORD) != 0)
    return a.GetLastError();
  addBookmark(first, 1);
  std::int32_t total = first.PDFPAGECOUNT;
  for (std::size_t i = 1; i < FNQ.size(); ++i) {
    const PdfPart& part = FNQ[i];
    PdfDocumentTools b;
    b.Init();
    if (b.ReadDocument(part.PDFFILENAME, part.PDFPASSOMITTED ? nullptr : &part.PDFPASSWORD) != 0)
      return b.GetLastError();
    if (a.InsertPages(b, -1, 1, -1) != 0) return a.GetLastError();
    b.ReleaseDocument();
    // Page numbers start at 1 and total counts the pages before this part: after parts of 3 and 2
    // pages, the third starts at 6.
    addBookmark(part, total + 1);
    total += part.PDFPAGECOUNT;
  }
  return 0;
}

std::int32_t PdfPartList::Merge(std::string_view outputName) {
  if (!DONEINIT || FNQ.empty()) return -1;
  const std::string output = LongPathName(outputName);
  PdfDocumentTools a;
  a.Init();
  PdfBookmarkList bookmarks;
  if (const std::int32_t rc = MergeInto(a, bookmarks); rc != 0) return rc;
  if (a.Optimize(true, true, true) != 0) return a.GetLastError();
  if (ADDBOOKMARKS && !bookmarks.BOOKMARKSQ.empty()) a.SetBookmarks(bookmarks);
  const std::int32_t rc = a.WriteDocument(output, false, -1, 2, true) == 0 ? 0 : a.GetLastError();
  a.ReleaseDocument();
  return rc;
}

void PdfPartList::DeleteFiles(bool remove) {
  if (!DONEINIT) return;
  if (remove)
    for (const PdfPart& p : FNQ) std::remove(p.PDFFILENAME.c_str());
  FNQ.clear();
  // Adding or merging again needs a new Init.
  DONEINIT = 0;
}

}  // namespace tlyjc
