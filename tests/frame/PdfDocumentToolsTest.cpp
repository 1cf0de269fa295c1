#include "frame/PdfDocumentTools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "PdfSamples.h"
#include "support/FullDisk.h"
#include "TempDir.h"
#include "ui/OpenFile.h"
#include "frame/PdfPartList.h"

namespace {

using namespace tlyjc;
using tlytest::flattened;
using tlytest::occurrences;
using tlytest::qdfBody;
using tlytest::runQpdf;
using tlytest::writeSamplePdf;

class PdfToolsFixture : public ::testing::Test {
 protected:
  std::string sample(const std::string& name, int pages) {
    const std::string p = dir.file(name);
    writeSamplePdf(p, pages);
    return p;
  }
  tlytest::TempDir dir;
};

TEST_F(PdfToolsFixture, OneDocumentAtATime) {
  PdfDocumentTools t;
  EXPECT_EQ(t.GetPageCount(), -1);  // no document: refused without the library
  EXPECT_EQ(t.GetLastError(), kPdfRefused);
  ASSERT_EQ(t.Init(), 0);
  ASSERT_EQ(t.ReadDocument(sample("a.pdf", 2)), 0);
  EXPECT_EQ(t.Init(), -1);
  EXPECT_EQ(t.GetPageCount(), 2);  // the open document is kept
  t.ReleaseDocument();
  EXPECT_EQ(t.PDFDOC, 0);
  EXPECT_EQ(t.Init(), 0);
}

TEST_F(PdfToolsFixture, InsertPagesChecksItsRange) {
  PdfDocumentTools a, b;
  a.Init();
  a.ReadDocument(sample("a.pdf", 2));
  b.Init();
  b.ReadDocument(sample("b.pdf", 3));
  EXPECT_EQ(a.InsertPages(b, -1, 4, -1), -1);
  EXPECT_EQ(a.InsertPages(b, -1, 0, -1), -1);
  EXPECT_EQ(a.InsertPages(b, -1, 2, 4), -1);
  EXPECT_EQ(a.InsertPages(b, -1, 3, 2), -1);
  EXPECT_EQ(a.InsertPages(b, 3, 1, 1), -1);  // a has 2 pages
  EXPECT_EQ(a.GetPageCount(), 2);
  EXPECT_EQ(a.InsertPages(b, -1, 1, -1), 0);
  EXPECT_EQ(a.GetPageCount(), 5);
  EXPECT_EQ(a.InsertPages(b, 1, 2, 2), 0);  // in front of the first page
  b.ReleaseDocument();                     // the copy does not need b any more
  EXPECT_EQ(a.GetPageCount(), 6);
  const std::string out = dir.file("out.pdf");
  ASSERT_EQ(a.WriteDocument(out, false, -1, 2, true), 0);
  std::string text;
  EXPECT_EQ(runQpdf("--check " + out, &text), 0) << text;
  EXPECT_EQ(runQpdf("--show-npages " + out, &text), 0);
  EXPECT_EQ(text, "6\n");
}

TEST_F(PdfToolsFixture, FailedReadAndWriteLeaveNothing) {
  PdfDocumentTools t;
  t.Init();
  EXPECT_EQ(t.ReadDocument(dir.file("missing.pdf")), -1);
  EXPECT_EQ(t.GetLastError(), kPdfReadFailed);
  dir.write("junk.pdf", "not a pdf at all");
  EXPECT_EQ(t.ReadDocument(dir.file("junk.pdf")), -1);
  ASSERT_EQ(t.ReadDocument(sample("a.pdf", 1)), 0);
  const std::string bad = dir.file("no-such-folder/out.pdf");
  EXPECT_EQ(t.WriteDocument(bad, false, -1, 2, true), -1);
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no side files
}

// A full disk: qpdf does not report every failed write (on a full tmpfs it
// answers success with the file cut short), so the answer must still be
// -1, with the old file kept and no side file left.
TEST_F(PdfToolsFixture, FullDiskKeepsTheOldFileAndAnswersFailure) {
  PdfDocumentTools t;
  t.Init();
  // A manual a Debian package ships, where there is one; else many pages.
  std::string input;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/doc", ec);
       input.empty() && !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".pdf" && it->is_regular_file() && it->file_size() > 100000)
      input = it->path().string();
  ASSERT_EQ(t.ReadDocument(input.empty() ? sample("a.pdf", 300) : input), 0) << input;
  // With room the document is written whole ...
  const std::string roomy = dir.file("roomy.pdf");
  ASSERT_EQ(t.WriteDocument(roomy, false, -1, 2, true), 0);
  EXPECT_EQ(t.WriteFailure(), "");
  std::string text;
  EXPECT_EQ(runQpdf("--check " + roomy, &text), 0) << text;
  // ... on a disk with room for the old file and all of it but its last
  // bytes, which the writer's buffer keeps until the file is closed.
  const std::size_t size = std::filesystem::file_size(roomy), page = 4096;
  ASSERT_NE(size % page, 0u);
  tlytest::SmallDisk disk((size / page + 1) * page);
  const std::string folder = disk.mounted() ? disk.path() : dir.path();
  const std::string out = folder + "/out.pdf";
  std::ofstream(out) << "the old report";
  {
    std::optional<tlytest::FileSizeLimit> full;
    if (!disk.mounted()) full.emplace(size - 1);
    EXPECT_EQ(t.WriteDocument(out, false, -1, 2, true), -1);
  }
  EXPECT_EQ(t.GetLastError(), kPdfRefused);
  // and says why, in the system's words
  EXPECT_NE(t.WriteFailure().find(disk.mounted() ? "No space left on device" : "File too large"), std::string::npos)
      << t.WriteFailure();
  EXPECT_EQ(tlytest::slurp(out), "the old report");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), disk.mounted() ? 1 : 2) << "no side file";
}

// The page a bookmark of qpdf's JSON outlines goes to; -1 when the title
// is not there.
int bookmarkPage(const std::string& json, const std::string& title) {
  const std::size_t at = json.find("\"title\": \"" + title + "\"");
  if (at == std::string::npos) return -1;
  const std::string key = "\"destpageposfrom1\": ";
  const std::size_t d = json.rfind(key, at);
  return d == std::string::npos ? -1 : std::atoi(json.c_str() + d + key.size());
}

// The object number of page `page` in a QDF body.
std::string qdfPageObject(const std::string& qdf, int page) {
  const std::size_t at = qdf.find("%% Page " + std::to_string(page) + "\n");
  if (at == std::string::npos) return "?";
  const std::size_t obj = qdf.find(" 0 obj", at);
  const std::size_t line = qdf.rfind('\n', obj);
  return qdf.substr(line + 1, obj - line - 1);
}

// Merging drops the named destinations; every bookmark and link that
// reached its page by name reaches it directly afterwards, in the first
// document and in one whose pages are inserted.
TEST_F(PdfToolsFixture, MergeKeepsBookmarkAndLinkTargetsWithoutTheNames) {
  const std::string manual = dir.file("manual.pdf");
  tlytest::writeManualWithNamedDestinations(manual);
  struct Case {
    const char* name;
    bool manualFirst;
    int manualPage1;  // where the manual's first page lands
  } cases[] = {{"manual first", true, 1}, {"manual inserted", false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfPartList parts;
    parts.Init(false);
    const std::string other = sample("other.pdf", 2);
    ASSERT_EQ(parts.AddFile(c.manualFirst ? manual : other), 0);
    ASSERT_EQ(parts.AddFile(c.manualFirst ? other : manual), 0);
    const std::string out = dir.file("merged.pdf");
    ASSERT_EQ(parts.Merge(out), 0);
    std::string json;
    ASSERT_EQ(runQpdf("--json=2 --json-key=outlines " + out, &json), 0) << json;
    if (c.manualFirst) {
      EXPECT_EQ(bookmarkPage(json, "Chapter 2"), 2) << json;
      EXPECT_EQ(bookmarkPage(json, "Chapter 3"), 3) << json;
    }
    const std::string qdf = qdfBody(out, dir.file("qdf.pdf"));
    const std::string body = flattened(qdf);
    EXPECT_EQ(occurrences(body, "chap"), 0u) << "no name is left to resolve";
    // The link on the manual's first page goes to the manual's last page.
    const std::string last = qdfPageObject(qdf, c.manualPage1 + 2);
    EXPECT_NE(body.find("/A << /D [ " + last + " 0 R /XYZ 0 792 0 ] /S /GoTo >>"), std::string::npos) << body;
  }
}

// Whichever place an encrypted input has, the merged file is encrypted
// like it (with its passwords); none encrypted, none is.
TEST_F(PdfToolsFixture, MergeWithAnEncryptedInputIsEncrypted) {
  const std::string plain = sample("plain.pdf", 1);
  const std::string locked = dir.file("locked.pdf");
  ASSERT_EQ(runQpdf("--encrypt user owner 256 -- " + sample("open.pdf", 2) + " " + locked), 0);
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    int requiresPassword;  // qpdf --requires-password: 0 yes, 2 not encrypted
    const char* pages;
  } cases[] = {{"encrypted first", {locked, plain}, 0, "3\n"},
               {"encrypted second", {plain, locked}, 0, "3\n"},
               {"none encrypted", {plain, plain}, 2, "2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PdfPartList parts;
    parts.Init(false);
    const std::string password = "user";
    for (const std::string& in : c.inputs) ASSERT_EQ(parts.AddFile(in, &password), 0);
    const std::string out = dir.file("merged.pdf");
    ASSERT_EQ(parts.Merge(out), 0);
    EXPECT_EQ(runQpdf("--requires-password " + out), c.requiresPassword);
    std::string text;
    EXPECT_EQ(runQpdf("--password=user --show-npages " + out, &text), 0) << text;
    EXPECT_EQ(text, c.pages);
  }
}

TEST_F(PdfToolsFixture, PartListMergesInOrderAndDeletesParts) {
  PdfPartList parts;
  EXPECT_EQ(parts.AddFile(sample("p1.pdf", 3)), -1);  // before Init
  parts.Init(true);
  const std::string bookmark1 = "First", bookmark2 = "Second";
  ASSERT_EQ(parts.AddFile(sample("p1.pdf", 3), nullptr, &bookmark1), 0);
  ASSERT_EQ(parts.AddFile(sample("p2.pdf", 3), nullptr, &bookmark2), 0);
  ASSERT_EQ(parts.AddFile(sample("p3.pdf", 1)), 0);
  EXPECT_EQ(parts.AddFile(dir.file("missing.pdf")), -1);
  ASSERT_EQ(parts.FNQ.size(), 3u);
  EXPECT_EQ(parts.FNQ[0].PDFPAGECOUNT, 3);
  const std::string out = dir.file("merged.pdf");
  ASSERT_EQ(parts.Merge(out), 0);
  std::string text;
  EXPECT_EQ(runQpdf("--check " + out, &text), 0) << text;
  EXPECT_EQ(runQpdf("--show-npages " + out, &text), 0);
  EXPECT_EQ(text, "7\n");
  EXPECT_EQ(runQpdf("--json --json-key=outlines " + out, &text), 0);
  EXPECT_NE(text.find("\"title\": \"First\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"title\": \"Second\""), std::string::npos);
  parts.DeleteFiles(true);
  EXPECT_FALSE(std::filesystem::exists(dir.file("p1.pdf")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("p3.pdf")));
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(parts.DONEINIT, 0);
}

TEST_F(PdfToolsFixture, DocumentInformationAndViewerSettings) {
  PdfDocumentTools t;
  t.Init();
  t.ReadDocument(sample("a.pdf", 1));
  EXPECT_EQ(t.SetTitle("Job Cost Analysis  "), 0);
  EXPECT_EQ(t.SetCreator("Zentrova Tallyra"), 0);
  EXPECT_EQ(t.SetAuthor(""), 0);
  EXPECT_EQ(t.ApplyPageMode(1), 0);
  EXPECT_EQ(t.ApplyPageLayout(1), 0);
  EXPECT_EQ(t.ApplyViewerPreferences(32), 0);
  EXPECT_EQ(t.ApplyPageMode(9), -1);
  const std::string out = dir.file("info.pdf");
  ASSERT_EQ(t.WriteDocument(out, false, -1, 2, false), 0);
  EXPECT_EQ(t.PDFDOC, 0);  // not kept
  const std::string body = qdfBody(out, dir.file("q.pdf"));
  EXPECT_NE(body.find("(Job Cost Analysis)"), std::string::npos);
  EXPECT_NE(body.find("(Zentrova Tallyra)"), std::string::npos);
  EXPECT_EQ(body.find("/Author"), std::string::npos);
  EXPECT_NE(body.find("/PageMode /UseOutlines"), std::string::npos);
  EXPECT_NE(body.find("/DisplayDocTitle true"), std::string::npos);
}

TEST_F(PdfToolsFixture, EncryptionOverlayAndAnnotations) {
  PdfDocumentTools t;
  t.Init();
  t.ReadDocument(sample("doc.pdf", 5));
  const std::string overlay = sample("over.pdf", 1);
  EXPECT_EQ(t.OverlayPages(overlay, "", 1, 0), 0);
  PdfAnnotation note;
  note.ANNOTYPE = kAnnotText;
  note.PSZTITLE = "Reviewer";
  note.PSZANNOT = "Check totals";
  EXPECT_EQ(t.AddAnnotation(2, note, {100, 700, 120, 680}), 0);
  PdfAnnotation link;
  link.ANNOTYPE = kAnnotLink;
  link.LPSZURL = "https://example.invalid/";
  EXPECT_EQ(t.AddAnnotation(1, link, {0, 0, 50, 50}), 0);
  PdfAnnotation solid;
  solid.ANNOTYPE = kAnnot3D;
  solid.V3DFILENAME = dir.file("missing.u3d");
  EXPECT_EQ(t.AddAnnotation(1, solid, {0, 0, 50, 50}), -1);
  EXPECT_EQ(t.GetLastError(), kPdfReadFailed);
  // A folder, a pipe nobody writes or a device is no model: refused at once,
  // nothing thrown, nothing waited for, memory not filled.
  const std::string fifo = dir.file("pipe.u3d");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& notAFile : {dir.path(), fifo, std::string("/dev/zero")}) {
    solid.V3DFILENAME = notAFile;
    EXPECT_EQ(t.AddAnnotation(1, solid, {0, 0, 50, 50}), -1) << notAFile;
    EXPECT_EQ(t.GetLastError(), kPdfReadFailed) << notAFile;
  }
  // A 3D model goes in as its data stream with the opening view.
  dir.write("part.prc", "PRC model bytes");
  solid.V3DFILENAME = dir.file("part.prc");
  solid.V3DFOV = 30;
  solid.V3DBACKCOLOR = 0x0000FF;  // red
  for (int i = 0; i < 12; ++i) solid.V3DC2W[i] = i == 0 || i == 4 || i == 8 ? 1 : 0;
  EXPECT_EQ(t.AddAnnotation(3, solid, {100, 400, 300, 200}), 0);
  EXPECT_EQ(t.AddAnnotation(9, note, {0, 0, 1, 1}), -1);
  PdfWatermark w;
  w.NAMETEXT = "DRAFT (copy)";
  w.FONTNAME = "5";
  w.FONTSIZE = 60;
  w.OPACITY = 64;
  w.ANGLE = 45;
  EXPECT_EQ(t.AddTextWatermark(w, -1), 0);
  EXPECT_EQ(t.EnableSecurity(3, 0, 4 | 16, "owner", "user"), 0);
  const std::string out = dir.file("secure.pdf");
  ASSERT_EQ(t.WriteDocument(out, false, -1, 2, true), 0);
  std::string text;
  EXPECT_EQ(runQpdf("--check --password=user " + out, &text), 0) << text;
  EXPECT_NE(text.find("R = 6"), std::string::npos) << text;
  EXPECT_NE(runQpdf("--check --password=wrong " + out, &text), 0);
  // Every page of the five carries the one overlay page; page 2 the note.
  EXPECT_EQ(runQpdf("--password=user --decrypt --qdf --object-streams=disable " + out + " " + dir.file("q.pdf"),
                    &text),
            0)
      << text;
  const std::string body = tlytest::slurp(dir.file("q.pdf"));
  EXPECT_EQ(occurrences(body, "/FxTlyOv Do"), 5u);
  EXPECT_NE(body.find("/Subtype /Text"), std::string::npos);
  EXPECT_NE(body.find("(DRAFT \\(copy\\)) Tj"), std::string::npos);
  EXPECT_NE(body.find("/Subtype /3D"), std::string::npos);
  EXPECT_NE(body.find("/Subtype /PRC"), std::string::npos);
  EXPECT_NE(body.find("PRC model bytes"), std::string::npos);
  EXPECT_NE(body.find("/FOV 30"), std::string::npos);
  const std::string flat = flattened(body);
  EXPECT_NE(flat.find("/BG << /C [ 1 0 0 ]"), std::string::npos);
  EXPECT_NE(flat.find("/C2W [ 1 0 0 0 1 0 0 0 1 0 0 0 ]"), std::string::npos);
}

TEST_F(PdfToolsFixture, TwoWatermarksOnAPageKeepTheirOwnFontAndOpacity) {
  PdfDocumentTools t;
  t.Init();
  t.ReadDocument(sample("doc.pdf", 1));
  PdfWatermark a, b;
  a.NAMETEXT = "FIRST";
  a.FONTNAME = "9";  // Times bold
  a.OPACITY = 51;    // 0.2
  b.NAMETEXT = "SECOND";
  b.FONTNAME = "1";  // Courier bold
  b.OPACITY = 204;   // 0.8
  b.ORDERTYPE = 1;   // under the page
  ASSERT_EQ(t.AddTextWatermark(a, 1), 0);
  ASSERT_EQ(t.AddTextWatermark(b, 1), 0);
  const std::string out = dir.file("marks.pdf");
  ASSERT_EQ(t.WriteDocument(out, false, -1, 2, true), 0);
  std::string text;
  EXPECT_EQ(runQpdf("--check " + out, &text), 0) << text;
  const std::string body = qdfBody(out, dir.file("q.pdf"));
  EXPECT_NE(body.find("/BaseFont /Times-Bold"), std::string::npos);
  EXPECT_NE(body.find("/BaseFont /Courier-Bold"), std::string::npos);
  EXPECT_NE(body.find("/ca 0.2"), std::string::npos) << body;
  EXPECT_NE(body.find("/ca 0.8"), std::string::npos);
  // Under the page: before the page's own text; over it: after.
  const std::size_t second = body.find("(SECOND) Tj"), page = body.find("(Page 1) Tj"), first = body.find("(FIRST) Tj");
  ASSERT_NE(page, std::string::npos);
  EXPECT_LT(second, page);
  EXPECT_LT(page, first);
}

TEST_F(PdfToolsFixture, BookmarkTree) {
  PdfDocumentTools t;
  t.Init();
  t.ReadDocument(sample("doc.pdf", 4));
  PdfBookmarkList list;
  auto add = [&](const char* title, int level, int page) {
    PdfBookmark b;
    b.TITLE = title;
    b.TREELEVEL = level;
    b.DEST.PAGENUMBER = page;
    list.BOOKMARKSQ.push_back(b);
  };
  add("Jobs", 1, 1);
  add("1001", 2, 2);
  add("1002", -2, 3);
  add("Totals", 1, 4);
  ASSERT_EQ(t.SetBookmarks(list), 0);
  const std::string out = dir.file("marks.pdf");
  ASSERT_EQ(t.WriteDocument(out, false, -1, 2, true), 0);
  std::string text;
  EXPECT_EQ(runQpdf("--check " + out, &text), 0) << text;
  runQpdf("--json --json-key=outlines " + out, &text);
  // qpdf lists an item's kids before its title: the two job items sit inside
  // "Jobs", and "Totals" follows as its sibling with no kids.
  const std::size_t a = text.find("\"title\": \"1001\""), b = text.find("\"title\": \"1002\""),
                    jobs = text.find("\"title\": \"Jobs\""), totals = text.find("\"title\": \"Totals\"");
  ASSERT_NE(jobs, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, jobs);
  EXPECT_LT(jobs, totals);
}

TEST_F(PdfToolsFixture, OpeningAFileNeedsADocumentAndAShowCommand) {
  // A stand-in program that notes the file it is given.
  const std::string note = dir.file("opened");
  const std::string viewer = dir.write("viewer.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + note + "\"\n");
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  auto noted = [&] {
    std::string s = tlytest::slurp(note);
    std::filesystem::remove(note);
    return s;
  };
  const std::string pdf = sample("a.pdf", 1);
  PdfDocumentTools t;
  EXPECT_EQ(t.Open(pdf, viewer, 1, false, false), -1);  // no document
  t.Init();
  t.ReadDocument(pdf);
  EXPECT_EQ(t.Open(pdf, viewer, -1, false, false), 0);
  EXPECT_EQ(noted(), "");  // nothing started
  EXPECT_EQ(t.Open("", viewer, 1, false, false), -1);
  EXPECT_EQ(t.Open(dir.file("missing.pdf"), viewer, 1, false, false), -1);  // file not found
  EXPECT_EQ(t.GetLastError(), -1);
  EXPECT_EQ(t.Open(pdf, viewer, 1, false, false), 0);
  EXPECT_EQ(noted(), pdf);
  EXPECT_EQ(t.Open("ignored", viewer, 1, true, false), 0);  // its own name
  EXPECT_EQ(noted(), pdf);
  // A written file is opened with the desktop's program for it, also when
  // the document is not kept.
  ui::SetDesktopOpener(viewer);
  const std::string out = dir.file("out.pdf");
  EXPECT_EQ(t.WriteDocument(out, false, 1, 2, false), 0);
  ui::SetDesktopOpener("");
  EXPECT_EQ(noted(), out);
  EXPECT_EQ(t.PDFDOC, 0);
}

TEST_F(PdfToolsFixture, PasswordsOnReading) {
  PdfDocumentTools t;
  t.Init();
  t.ReadDocument(sample("a.pdf", 2));
  t.EnableSecurity(2, 0, 4, "owner", "user");
  const std::string secure = dir.file("secure.pdf");
  ASSERT_EQ(t.WriteDocument(secure, false, -1, 2, false), 0);
  struct Case {
    const char* password;  // nullptr: none passed
    int answer;
  } cases[] = {{nullptr, -1}, {"wrong", -1}, {"user", 0}, {"owner", 0}, {"user   ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password ? c.password : "(none)");
    PdfDocumentTools r;
    r.Init();
    const std::string pw = c.password ? c.password : "";
    EXPECT_EQ(r.ReadDocument(secure, c.password ? &pw : nullptr), c.answer);
    EXPECT_EQ(r.GetLastError(), c.answer == 0 ? 0 : kPdfPasswordFailed);
    if (c.answer == 0) {
      EXPECT_EQ(r.GetPageCount(), 2);
    }
  }
}

TEST_F(PdfToolsFixture, SecurityTypesAndKeyLengths) {
  struct Case {
    int type, keyLength;
    const char* revision;
  } cases[] = {{1, 40, "R = 2"}, {1, 128, "R = 3"}, {2, 40, "R = 4"}, {3, 0, "R = 6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    PdfDocumentTools t;
    t.Init();
    t.ReadDocument(sample("a.pdf", 1));
    ASSERT_EQ(t.EnableSecurity(c.type, c.keyLength, 4, "owner", "user"), 0);
    const std::string out = dir.file("secure.pdf");
    ASSERT_EQ(t.WriteDocument(out, false, -1, 2, false), 0);
    std::string text;
    EXPECT_EQ(runQpdf("--show-encryption --password=user " + out, &text), 0) << text;
    EXPECT_NE(text.find(c.revision), std::string::npos) << text;
  }
  PdfDocumentTools t;
  t.Init();
  EXPECT_EQ(t.EnableSecurity(4, 0, 0, "", ""), -1);
}

}  // namespace
