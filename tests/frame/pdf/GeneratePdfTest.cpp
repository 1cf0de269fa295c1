/*
 * Runs the PDF generator from page files to finished documents and inspects what it wrote with
 * outside programs: qpdf for structure, page counts and encryption, pdftotext for words, pdftoppm
 * for colours. The usual path is to make sample pages, set up a PdfReportGenerator, call
 * GeneratePdf and then compare its answer, GENFILENAMELIST, FAILURE and the files on disk. The
 * fixture holds the page files and a temporary folder for the output. The status factory, message
 * handler, umask and PDF folder are shared by the whole process, so a test that changes one sets
 * it back at its end. One test drives PdfDocumentWriter directly, call by call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "frame/MessageBox.h"
#include "frame/PdfDocumentWriter.h"
#include "frame/PdfReportGenerator.h"
#include "frame/PdfStatusDisplay.h"
#include "ui/HeadlessDriver.h"
#include "report/Report.h"
#include "rt/Paths.h"
#include "report/qt/QtRenderers.h"
#include "tests/frame/PdfSamples.h"
#include "tests/frame/TempDir.h"
#include "tests/platform/report/SampleReport.h"
#include "support/Files.h"
#include "support/FullDisk.h"

namespace tlyjc {
// Declared by hand for StatusWindowWithCancel. Name, namespace and parameters must stay those of
// the definition, or the link fails.
std::unique_ptr<PdfStatusDisplay> NewPdfStatusWindow();
}

namespace {

using tlytest::flattened;
using tlytest::markedPage;
using tlytest::occurrences;
using tlytest::qdfBody;
using tlytest::slurp;

using namespace tlyjc;
using tlytest::runQpdf;

// The page sizes of a PDF, "WxH" per page.
std::vector<std::string> pageSizes(const std::string& pdf, const std::string& scratch) {
  // The rewritten, readable PDF stays at the scratch path after this call. Several tests read that
  // file again, so they must call this first.
  const std::string body = qdfBody(pdf, scratch);
  std::vector<std::string> sizes;
  // One entry is made for each /MediaBox found, in body order, so comparing the list with N equal
  // sizes checks the number of boxes too. Starting again at + 1 keeps the search from finding the
  // same key for ever.
  for (std::size_t at = body.find("/MediaBox"); at != std::string::npos; at = body.find("/MediaBox", at + 1)) {
    const std::size_t open = body.find('[', at), close = body.find(']', at);
    std::istringstream nums(body.substr(open + 1, close - open - 1));
    double x0, y0, x1, y1;
    nums >> x0 >> y0 >> x1 >> y1;
    // The box is given by its corners, so the size is their difference, rounded to whole points:
    // 595.28 by 841.89 becomes "595x842".
    sizes.push_back(std::to_string(static_cast<int>(std::lround(x1 - x0))) + "x" +
                    std::to_string(static_cast<int>(std::lround(y1 - y0))));
  }
  return sizes;
}

// A program that notes the file it is asked to open.
std::string noteTakingViewer(const tlytest::TempDir& dir) {
  // The script writes its first argument without a newline, so "opened" can be compared directly
  // with a path. When "opened" does not exist, the viewer was not started.
  const std::string script = dir.write("viewer.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.file("opened") + "\"\n");
  // The script needs its execute bit to be started as a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

// Gives -1 when qpdf fails, which matches no expected count. The path goes into the command as it
// is, so a caller whose path has spaces must bring the quotes along.
int pageCount(const std::string& pdf) {
  std::string out;
  if (runQpdf("--show-npages " + pdf, &out) != 0) return -1;
  return std::atoi(out.c_str());
}

// The renderers are installed once, before the first test of the suite. TearDown runs after each
// test, also when an ASSERT has left it early, so the page files are deleted then as well.
class GeneratePdfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { report::qt::installQtRenderers(false); }
  void TearDown() override { pages.deleteFiles(); }
  report::PageFileQueue pages;
  tlytest::TempDir dir;
};

// The first job id ("J" and a number) that pdftotext finds on a page; -1
// when there is none.
int firstJobOnPage(const std::string& pdf, int page) {
  // Equal -f and -l values limit the text to the one page, and "-" sends it to standard output,
  // where the pipe picks it up.
  const std::string cmd =
      "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " - 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  // A null pipe means the command could not be started at all. A pdftotext that starts and fails
  // gives no text, which ends in -1 further down.
  if (!p) return -1;
  std::string text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  ::pclose(p);
  std::istringstream words(text);
  // A word counts only when at least one digit and nothing else follows the J: "J1023" gives 1023,
  // while "J" and "Job" are passed over.
  for (std::string w; words >> w;)
    if (w.size() > 1 && w[0] == 'J' && std::all_of(w.begin() + 1, w.end(), ::isdigit)) return std::stoi(w.substr(1));
  return -1;
}

TEST_F(GeneratePdfTest, ReportPagesBecomeOneCheckedPdf) {
  pages = sample::jobListingPages(5);
  ASSERT_EQ(pages.size(), 5u);
  // The bytes of the page files before the run, compared again at the end, because a run with
  // markers does rewrite its page files.
  std::vector<std::string> before;
  for (const std::string& f : pages.files()) before.push_back(slurp(f));
  PdfReportGenerator g;
  // The name is given without an extension; the generator adds ".pdf", as the expected name below
  // shows.
  g.SetupFromReport(0, dir.file("Costs"), "", 0);
  // With code 0 and no sizes the page size is taken from the page files.
  g.SetPaper(0, 0, 0, 0);
  g.SetAuthor();
  g.SetTitle("Job Listing");
  g.SetRun(0);
  ASSERT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 1);
  ASSERT_EQ(g.GENFILENAMELIST->size(), 1u);
  const std::string pdf = dir.file("Costs.pdf");
  EXPECT_EQ((*g.GENFILENAMELIST)[0], pdf);
  std::string text;
  EXPECT_EQ(runQpdf("--check " + pdf, &text), 0) << text;
  EXPECT_EQ(pageCount(pdf), 5);
  // Letter portrait from the page files themselves.
  EXPECT_EQ(pageSizes(pdf, dir.file("q.pdf")), std::vector<std::string>(5, "612x792"));
  // No markup is asked for: none in the file, and the page files as they were.
  const std::string body = slurp(dir.file("q.pdf"));
  // These searches work because pageSizes has just left the readable form in q.pdf. The last two
  // keys are parts of the names given to watermark and overlay forms, such as "/FxTlyWm1".
  for (const char* key : {"/Outlines", "/Subtype /Text", "/Subtype /Link", "/Encrypt", "TlyWm", "TlyOv"})
    EXPECT_EQ(body.find(key), std::string::npos) << key;
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(slurp(pages[i]), before[i]) << i;
  // Nothing left behind in the private folder but the report's own pages.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(pages[0]).parent_path()))
    EXPECT_NE(e.path().extension(), ".pdf") << e.path();
  g.Reset();
}

// A page in a book reads the same by any name of its book's folder: through
// a linked folder, with "." and ".." in it, relative to the working folder,
// and with names through two folders taking turns.
TEST_F(GeneratePdfTest, PagesInABookReadTheSameByAnyNameOfTheirFolder) {
  namespace fs = std::filesystem;
  pages = sample::jobListingPages(4);
  const std::vector<std::string> plain = pages.files();
  // The test rests on the pages being kept in a book. With plain page files the comparisons below
  // would pass without touching that case.
  ASSERT_NE(plain[0].find(".tpb@"), std::string::npos) << plain[0];
  const fs::path folder = fs::path(plain[0]).parent_path();
  const std::string linked = dir.file("linked");
  fs::create_directory_symlink(folder, linked);
  // The working folder belongs to the whole process, so the destructor puts it back even when an
  // ASSERT returns early. The member "was" is initialised before the constructor body changes the
  // folder, so it holds the old one.
  struct InFolder {
    fs::path was = fs::current_path();
    explicit InFolder(const fs::path& to) { fs::current_path(to); }
    ~InFolder() { fs::current_path(was); }
  } inParent(folder.parent_path());
  // Makes a PDF from the given names and returns its bytes. It uses EXPECT because ASSERT returns
  // without a value, which a lambda returning a string does not allow.
  auto pdfOf = [&](const std::vector<std::string>& names, const std::string& out) {
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file(out), "", 0);
    g.SetPaper(0, 0, 0, 0);
    g.SetRun(0);
    EXPECT_EQ(g.GeneratePdf(names, false, 0, 0), 1) << out << ": " << g.FAILURE;
    g.Reset();
    // The print time masked: "/CreationDate (D:YYYYMMDDHHMMSS+HH'MM')".
    std::string body = slurp(dir.file(out + ".pdf"));
    // Two runs in different seconds differ in this one entry, so it is cut out up to its closing
    // bracket before the bytes are compared.
    const std::size_t at = body.find("/CreationDate (");
    if (at != std::string::npos) body.erase(at, body.find(')', at) - at);
    return body;
  };
  // The PDF made from the plain names is the reference. Its page count is checked too, so that the
  // cases cannot match a document that lacks pages.
  const std::string expected = pdfOf(plain, "Plain");
  ASSERT_EQ(pageCount(dir.file("Plain.pdf")), 4);
  const struct {
    const char* what;
    // Turns a page's file name and its index into the path for the case. Only "turns" makes use of
    // the index.
    std::function<std::string(const std::string& leaf, std::size_t i)> name;
  } cases[] = {
      {"linked", [&](const std::string& leaf, std::size_t) { return linked + "/" + leaf; }},
      {"dotted", [&](const std::string& leaf, std::size_t) {
         // For a folder "/t/book" this gives "/t/book/./../book/leaf", which leads to the same
         // file by a longer way.
         return (folder / "." / ".." / folder.filename() / leaf).string();
       }},
      {"relative", [&](const std::string& leaf, std::size_t) { return (folder.filename() / leaf).string(); }},
      {"turns", [&](const std::string& leaf, std::size_t i) {
         // Even pages come by the real folder and odd ones by the link, so neighbouring pages of
         // one book arrive under different folder names.
         return i % 2 ? linked + "/" + leaf : (folder / leaf).string();
       }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < plain.size(); ++i) names.push_back(c.name(fs::path(plain[i]).filename().string(), i));
    // The whole file is compared, not just its page count, so a wrong page or a changed order
    // shows up as well.
    EXPECT_EQ(pdfOf(names, c.what), expected) << c.what << ": " << names[0];
  }
}

TEST_F(GeneratePdfTest, ChunksPartsAndNumberedFiles) {
  pages = sample::jobListingPages(25);
  PdfReportGenerator g;
  // The name already ends in ".pdf"; the file number must go in front of the extension, giving
  // Costs_1.pdf and not Costs.pdf_1.
  g.SetupFromReport(0, dir.file("Costs.pdf"), "", 0);
  g.SetRun(1);  // switched off by the split
  // The third argument is the pages per part, the fourth the pages per file. 25 pages with 10 to a
  // file make files of 10, 10 and 5, the last one built from parts of 3 and 2.
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 3, 10), 1);
  EXPECT_EQ(g.DORUN, 0);
  ASSERT_EQ(g.GENFILENAMELIST->size(), 3u);
  const int expected[] = {10, 10, 5};
  for (int i = 0; i < 3; ++i) {
    const std::string name = dir.file("Costs_" + std::to_string(i + 1) + ".pdf");
    EXPECT_EQ((*g.GENFILENAMELIST)[static_cast<std::size_t>(i)], name);
    std::string text;
    EXPECT_EQ(runQpdf("--check " + name, &text), 0) << text;
    EXPECT_EQ(pageCount(name), expected[i]) << name;
  }
  // Once the output is split, nothing may be written under the name without a number.
  EXPECT_FALSE(std::filesystem::exists(dir.file("Costs.pdf")));
  // The parts (3, 3, 3 and 1 pages in a file of 10) are joined in order:
  // the report's pages follow one another across all three files.
  int previous = 0;
  // Each page's first job number must be greater than the one before. Swapped parts would make it
  // fall, a repeated page would make it equal, and a page without a job gives -1, so each of these
  // fails.
  for (int i = 0; i < 3; ++i)
    for (int page = 1; page <= expected[i]; ++page) {
      const int job = firstJobOnPage((*g.GENFILENAMELIST)[static_cast<std::size_t>(i)], page);
      EXPECT_GT(job, previous) << "file " << i + 1 << " page " << page;
      previous = job;
    }
}

// The width of the number follows the count of files: 20 pages at 2 to a file make 10 files, so
// the first is "01", where three files get a single digit.
TEST_F(GeneratePdfTest, TwoDigitNumbersForTenFiles) {
  pages = sample::jobListingPages(20);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Run"), "", 0);
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 2), 1);
  ASSERT_EQ(g.GENFILENAMELIST->size(), 10u);
  EXPECT_EQ(g.GENFILENAMELIST->front(), dir.file("Run_01.pdf"));
  EXPECT_EQ(g.GENFILENAMELIST->back(), dir.file("Run_10.pdf"));
}

TEST_F(GeneratePdfTest, PaperSettingWithLandscape) {
  // Code 256 takes its size from width and height in the given units: 148 mm is 148 * 72 / 25.4 =
  // 419.5 points, which rounds to 420, and 210 mm gives 595. Orientation 1 swaps the sides, so
  // 612x792 becomes 792x612.
  struct Case {
    bool landscapeReport;
    std::int16_t code;
    std::int32_t units;
    double width, height;
    int orientation;
    const char* size;
  } cases[] = {
      {false, 1, 0, 0, 0, 1, "792x612"},           // Letter turned
      {true, 0, 0, 0, 0, 0, "792x612"},            // the landscape page files' own size
      {false, 9, 0, 0, 0, 0, "595x842"},           // A4
      {false, 256, 31772, 148, 210, 0, "420x595"},  // A5 given in millimetres
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Deletes the page files of the previous case before the queue is filled again; on the first
    // pass it is still empty.
    pages.deleteFiles();
    pages = sample::jobListingPages(2, c.landscapeReport);
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Sized"), "", 0);
    g.SetPaper(c.code, c.units, c.width, c.height, c.orientation);
    ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 1);
    EXPECT_EQ(pageSizes(dir.file("Sized.pdf"), dir.file("q.pdf")), std::vector<std::string>(2, c.size));
  }
}

TEST_F(GeneratePdfTest, APageThatIsNoPageFileIsLeftOut) {
  pages = sample::jobListingPages(2);
  std::vector<std::string> files = pages.files();
  // The bad file goes between the two good ones, so the run has to carry on past it to reach the
  // second page.
  files.insert(files.begin() + 1, dir.write("junk.tpg", "not a page"));
  for (const std::int16_t paper : {0, 1}) {  // with a paper size or without
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Two"), "", 0);
    g.SetPaper(paper, 0, 0, 0);
    EXPECT_EQ(g.GeneratePdf(files, false, 0, 0), 1);
    EXPECT_EQ(pageCount(dir.file("Two.pdf")), 2) << paper;
  }
}

TEST_F(GeneratePdfTest, MarkupAskedOfTheGeneratorIsApplied) {
  pages = sample::jobListingPages(3);
  const std::string overlay = dir.file("letterhead.pdf");
  // An overlay with a single page shows whether the pattern repeats it, since the report has three
  // pages.
  tlytest::writeSamplePdf(overlay, 1);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Marked"), "", 0);
  g.DOOVERLAY = 1;
  g.PDFOLVERLAYFILE = overlay;
  g.OVLPATTERN = 1;  // the overlay's one page on every page
  g.VBENABLESECURITY = 2;
  // The asked length does not fit the security type, so the type must win. The "R = 4" check below
  // looks at the encryption that was really written.
  g.KEYLENGTH = 40;  // 128 for this type
  g.PERMISSIONS = 4;
  g.VSOWNERPW = "owner";
  g.VSUSERPW = "user";
  PdfBookmark start;
  start.TITLE = "Start";
  start.DEST.PAGENUMBER = 1;
  g.BOOKMARKS->BOOKMARKSQ.push_back(start);
  PdfWatermark copy;
  copy.NAMETEXT = "COPY";
  g.WATERMARKS->WMQ.push_back(copy);  // every page
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 1);
  const std::string pdf = dir.file("Marked.pdf");
  std::string text;
  EXPECT_EQ(runQpdf("--show-encryption --password=user " + pdf, &text), 0) << text;
  EXPECT_NE(text.find("R = 4"), std::string::npos) << text;
  EXPECT_NE(runQpdf("--check " + pdf, &text), 0);  // not without the password
  // Decrypting and unpacking makes the content searchable as text; in the encrypted file none of
  // the strings below could be found.
  ASSERT_EQ(runQpdf("--password=user --decrypt --qdf --object-streams=disable " + pdf + " " + dir.file("q.pdf"), &text),
            0)
      << text;
  const std::string body = slurp(dir.file("q.pdf"));
  auto count = [&](const std::string& what) { return occurrences(body, what); };
  // Three pages with one overlay and one watermark each give a count of three for both.
  EXPECT_EQ(count("/FxTlyOv Do"), 3u);
  EXPECT_EQ(count("(COPY) Tj"), 3u);
  EXPECT_NE(body.find("/Title (Start)"), std::string::npos);
}

// Acts as a user who presses Cancel after a given page. Each setProgress call counts one page, and
// cancelPressed is true only while the count equals at_. When the question is answered with No,
// the next page moves the count on and the press is over.
class CancellingStatus : public PdfStatusDisplay {
 public:
  explicit CancellingStatus(int at) : at_(at) {}
  void open(bool) override {}
  void setMessage(const std::string&) override {}
  void setProgress(int, const std::string&) override { ++pages_; }
  bool cancelPressed() override { return pages_ == at_; }
  void close() override {}

 private:
  int at_, pages_ = 0;
};

TEST_F(GeneratePdfTest, CancelYesLeavesNothingCancelNoGoesOn) {
  pages = sample::jobListingPages(6);
  std::vector<MessageRequest> asked;
  // The handler reads this variable by reference, so changing it further down changes the reply
  // without installing a new handler.
  int answer = kButtonYes;
  // The old handler is kept to be put back, because this lambda refers to locals of the test and
  // must not be called after they are gone.
  const MessageHandler oldHandler = SetMessageHandler([&](const MessageRequest& r) {
    asked.push_back(r);
    return answer;
  });
  // Each display made here starts counting at zero, so the press comes at page 3 in each of the
  // three runs.
  const PdfStatusFactory oldFactory = SetPdfStatusFactory([] { return std::make_unique<CancellingStatus>(3); });
  {
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Stopped"), "", 0);
    // With parts of two pages, page 3 belongs to the second part, so a finished first part may
    // already be on disk and has to be removed too.
    EXPECT_EQ(g.GeneratePdf(pages.files(), true, 2, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Stopped.pdf")));
    EXPECT_TRUE(g.GENFILENAMELIST->empty());
    // The list keeps growing over the later runs, so the count of one question is checked here,
    // after the first run.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you wish to Cancel the PDF Generation?");
    EXPECT_EQ(asked[0].title, "Cancel PDF?");
    EXPECT_EQ(asked[0].defaultButton, kButtonNo);
    EXPECT_EQ(asked[0].buttons, kButtonYes | kButtonNo);
    EXPECT_EQ(asked[0].icon, MessageIcon::Exclamation);
  }
  {
    // A file of an earlier run under the name stays as it was, and the
    // viewer asked for does not open it: it is not this run's.
    const std::string earlier = dir.write("Earlier.pdf", "an earlier run");
    PdfReportGenerator g;
    g.SetupFromReport(0, earlier, "", 0);
    // A viewer is asked for on purpose: the missing "opened" file then proves that the cancelled
    // run did not start it.
    g.SetRun(noteTakingViewer(dir), 1);
    EXPECT_EQ(g.GeneratePdf(pages.files(), true, 2, 0), 0);
    EXPECT_EQ(slurp(earlier), "an earlier run");
    EXPECT_FALSE(std::filesystem::exists(dir.file("opened")));
    EXPECT_TRUE(g.CANCELLED);
    EXPECT_EQ(g.FAILURE, "the PDF generation was cancelled");
  }
  // With No the same press at page 3 must not lose anything, so all six pages are expected.
  answer = kButtonNo;
  {
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Finished"), "", 0);
    EXPECT_EQ(g.GeneratePdf(pages.files(), true, 2, 0), 1);
    EXPECT_EQ(pageCount(dir.file("Finished.pdf")), 6);
  }
  // No part files are left in the private folder.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(pages[0]).parent_path()))
    EXPECT_NE(e.path().extension(), ".pdf") << e.path();
  SetPdfStatusFactory(oldFactory);
  SetMessageHandler(oldHandler);
}

TEST_F(GeneratePdfTest, FailedFinalWriteGivesNoFile) {
  pages = sample::jobListingPages(2);
  PdfReportGenerator g;
  // A missing folder is not made for an ordinary output name, unlike the PDF folder in the last
  // test, so the final write fails.
  g.SetupFromReport(0, dir.file("missing-folder/Out"), "", 0);
  g.SetRun(noteTakingViewer(dir), 1);
  EXPECT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 0);
  EXPECT_TRUE(g.GENFILENAMELIST->empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing-folder")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("opened"))) << "no viewer on a file not written";
  // FAILURE carries the system's own text for the error, and CANCELLED stays false, which is how a
  // caller tells a failed run from one the user stopped.
  EXPECT_EQ(g.FAILURE, "No such file or directory");
  EXPECT_FALSE(g.CANCELLED);
}

// A full disk during the run: the answer is 0, no name is listed, the old
// file stays as it was and no side file is left.
TEST_F(GeneratePdfTest, FullDiskKeepsTheOldFileAndListsNothing) {
  pages = sample::jobListingPages(2);
  // The old file already has the name the generator will derive from "Costs", so a careless write
  // would destroy it.
  const std::string pdf = dir.write("Costs.pdf", "the old report");
  for (const char* author : {"", "Costs office"}) {  // the part placed as it is, or finished
    SCOPED_TRACE(author);
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Costs"), "", 0);
    g.SetAuthor(author);
    g.SetRun(noteTakingViewer(dir), 1);
    {
      // The limit is lifted at the end of this block, so the checks after it run under normal
      // conditions.
      tlytest::FileSizeLimit full(4096);
      EXPECT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 0);
    }
    EXPECT_TRUE(g.GENFILENAMELIST->empty());
    EXPECT_EQ(slurp(pdf), "the old report");
    // This is the system's text for a write beyond the file size limit, which the test uses to act
    // as a full disk.
    EXPECT_EQ(g.FAILURE, "File too large");
    EXPECT_FALSE(std::filesystem::exists(dir.file("opened"))) << "the old file is not shown as the new one";
    // With the script gone only the old Costs.pdf may remain, so a count of 1 proves that no side
    // file was left. The loop writes the script again on its next pass.
    std::filesystem::remove(dir.file("viewer.sh"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    g.Reset();
  }
}

// One rule for every PDF written: a file replaced keeps its mode, a new one
// gets the user's umask.
TEST_F(GeneratePdfTest, WrittenFilesKeepTheModeTheyReplaceOrGetTheUmasks) {
  pages = sample::jobListingPages(1);
  // A new file asks for 0666, and a umask of 027 leaves 0640. The replaced files have 0644, so the
  // two rules give different modes and cannot be mistaken for each other.
  const mode_t umask = ::umask(027);
  struct Case {
    std::string name, author;
    bool exists;
    unsigned mode;
  } cases[] = {{"Kept", "", true, 0644},
               {"New", "", false, 0640},
               {"KeptFinished", "Costs office", true, 0644},
               {"NewFinished", "Costs office", false, 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = dir.file(c.name + ".pdf");
    // The old file is made under the umask set above, so its mode has to be set to 0644 by chmod,
    // which the umask does not affect.
    if (c.exists) {
      dir.write(c.name + ".pdf", "old");
      ::chmod(pdf.c_str(), 0644);
    }
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file(c.name), "", 0);
    g.SetAuthor(c.author);
    g.SetRun(0);
    ASSERT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 1);
    struct stat st {};
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    // The mask drops the file type bits and leaves only the permission bits.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    g.Reset();
  }
  ::umask(umask);
}

TEST_F(GeneratePdfTest, MarkersPlaceBookmarksAndVanishFromThePage) {
  report::PageWriter w;
  report::PageHeader h;
  // Positions and sizes on a page are in thousandths of an inch, so 8500 by 11000 is Letter.
  h.width = 8500;
  h.height = 11000;
  w.begin(h);
  const auto f = w.font({"Arial", 10, 0});
  // The marker stands at the start of the text and what follows it becomes the title:
  // "@@BM1Section One" without "@@BM1" is "Section One".
  w.text({500, 500, 3000, 200}, f, -1, -1, report::Align::Left, 0, false, "@@BM1Section One");
  w.text({500, 800, 3000, 200}, f, -1, -1, report::Align::Left, 0, false, "Plain text");
  const std::string page = dir.file("marked.tpg");
  ASSERT_TRUE(w.save(page));
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Marked"), "", 0);
  g.BOOKMARKS->BOOKMARKSQ.push_back({});
  // The first value says what the marker places: these tests use 1 with bookmarks, 2 with
  // annotations and 4 with file names. The second is the row it belongs to, here the empty
  // bookmark row just added.
  g.WPAR->WMFMARKQ.push_back({1, 1, "@@BM1"});
  ASSERT_EQ(g.GeneratePdf({page}, false, 0, 0), 1);
  std::string text;
  runQpdf("--json --json-key=outlines " + dir.file("Marked.pdf"), &text);
  EXPECT_NE(text.find("\"title\": \"Section One\""), std::string::npos) << text;
  report::PageData data;
  ASSERT_TRUE(report::readPage(page, data));
  // Reads the page file back from disk: the marker has to be gone from the page file itself, as
  // the PDF is drawn from it.
  EXPECT_EQ(std::get<report::TextOp>(data.ops[0]).text.find("@@BM1"), std::string::npos);
}

// The compression asked of the generator is what the file holds: packed
// object streams, or page content readable as it stands; both in one part
// and after the finishing steps of a file with bookmarks-free information.
TEST_F(GeneratePdfTest, CompressionSettingsShapeTheFile) {
  pages = sample::jobListingPages(3);
  // All four cases ask for compression; they differ in the text setting and in whether an author
  // sends the file through the finishing steps. The expected result depends on the text setting
  // alone.
  struct Case {
    const char* name;
    int compress, text;
    const char* author;  // set: the parts go through the finishing steps
    bool objectStreams, plainContent;
  } cases[] = {{"packed", 1, 1, "", true, false},
               {"plain", 1, 0, "", false, true},
               {"plain-finished", 1, 0, "Site office", false, true},
               {"packed-finished", 1, 1, "Site office", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file(c.name), "", 0);
    g.SetPaper(0, 0, 0, 0);
    g.SetCompression(c.compress, c.text, 0, 65535, 75, 65535, 65535);
    g.SetAuthor(c.author);
    g.SetTitle("Job Listing");
    g.SetRun(0);
    ASSERT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 1);
    const std::string pdf = dir.file(std::string(c.name) + ".pdf");
    std::string out;
    EXPECT_EQ(runQpdf("--check " + pdf, &out), 0) << out;
    EXPECT_EQ(pageCount(pdf), 3);
    // The raw bytes are searched here, not the qpdf rewrite, because that would unpack the very
    // streams being tested.
    const std::string bytes = slurp(pdf);
    EXPECT_EQ(bytes.find("/ObjStm") != std::string::npos, c.objectStreams);
    // A plain content stream shows its text operators and no filter.
    EXPECT_EQ(bytes.find(" Tj") != std::string::npos || bytes.find(" TJ") != std::string::npos, c.plainContent);
    EXPECT_EQ(bytes.find("/FlateDecode") == std::string::npos, c.plainContent);
    g.Reset();
  }
}

TEST_F(GeneratePdfTest, StatusWindowWithCancel) {
  pages = sample::jobListingPages(150);
  // The window looks for Cancel ten times a second: the run must last a
  // few tenths for the press to come while pages are still being made.
  std::vector<std::string> many;
  const std::vector<std::string> one = pages.files();
  // 40 rounds of the same 150 pages make a run of 6000 pages without having to make more page
  // files.
  for (int k = 0; k < 40; ++k) many.insert(many.end(), one.begin(), one.end());
  ui::Script s;
  s.window("Please Wait...").press("?CANCEL").answer("&Yes", "Do you wish to Cancel the PDF Generation?");
  // The driver is set up before the run, so that it is there to answer when the window opens.
  ui::HeadlessDriver d(s);
  const PdfStatusFactory old = SetPdfStatusFactory([] { return NewPdfStatusWindow(); });
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Cancelled"), "", 0);
  EXPECT_EQ(g.GeneratePdf(many, true, 0, 0), 0);
  SetPdfStatusFactory(old);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(std::filesystem::exists(dir.file("Cancelled.pdf")));
}

TEST_F(GeneratePdfTest, WriterChecksItsCalls) {
  pages = sample::jobListingPages(1);
  PdfDocumentWriter w;
  // The calls follow the order the writer demands: document, image, page, placing, end of page,
  // write. Calls out of turn must answer -1 and leave the state as it was.
  EXPECT_EQ(w.AddImages(pages[0]), -1);  // no document: refused
  EXPECT_EQ(w.GetLastError(), kPdfRefused);
  EXPECT_EQ(w.ImageCount(), -1);
  ASSERT_EQ(w.NewDocument("  part  "), 0);
  // Blanks around the name are cut off. The refused second NewDocument must not change it.
  EXPECT_EQ(w.FILENAME, "part");
  EXPECT_EQ(w.NewDocument("other"), -1);  // the open one is kept
  EXPECT_EQ(w.FILENAME, "part");
  // Types 1 and 2 are accepted, 0 and 3 are not. The name is judged after trimming, so one of
  // blanks alone is refused, and so is one of 128 characters.
  struct FontCase {
    std::string name;
    int type, answer;
  } fonts[] = {{"Arial", 1, 0},  {" Arial Narrow ", 2, 0}, {"Arial", 0, -1},
               {"Arial", 3, -1}, {"   ", 2, -1},            {std::string(128, 'x'), 2, -1}};
  for (const FontCase& f : fonts) EXPECT_EQ(w.EmbedFont(f.name, f.type), f.answer) << f.name << " " << f.type;
  EXPECT_EQ(w.SetEmbeddingOptions(1, 0, 1), 0);
  EXPECT_EQ(w.SetEmbeddingOptions(0, 2, 0), -1);
  // What cannot take effect says so.
  EXPECT_EQ(w.SetEmbeddingOptions(0, 1, 0), -1) << "fonts cannot be left out";
  EXPECT_EQ(w.GetLastError(), kPdfNotSupported);
  EXPECT_EQ(w.EnableLinkAnalyzer(1), -1);
  EXPECT_EQ(w.GetLastError(), kPdfNotSupported);
  EXPECT_EQ(w.EnableLinkAnalyzer(0), 0);
  EXPECT_EQ(w.ApplyCompression(1, 1, 1, 65535, 75, 65535, 65535), -1) << "no ASCII armour";
  EXPECT_EQ(w.GetLastError(), kPdfNotSupported);
  // The third value is now 0, so the refusal comes from the 101, and the error is a bad argument
  // and no longer something unsupported.
  EXPECT_EQ(w.ApplyCompression(1, 1, 0, 65535, 101, 65535, 65535), -1);
  EXPECT_EQ(w.GetLastError(), kPdfBadArgument);
  ASSERT_EQ(w.AddImages(pages[0]), 0);
  EXPECT_EQ(w.ImageCount(), 1);
  // Image ids count from 1, so with one image 2 is the first invalid id, and 0 is refused when
  // placing.
  EXPECT_EQ(w.ImageId(1), 1);
  EXPECT_EQ(w.ImageId(2), -1);
  double width = 0, height = 0;
  ASSERT_EQ(w.ImageSizePoints(1, width, height), 0);  // Letter: 8.5 by 11 inches
  EXPECT_DOUBLE_EQ(width, 612);
  EXPECT_DOUBLE_EQ(height, 792);
  EXPECT_EQ(w.ImageSizePoints(2, width, height), -1);
  EXPECT_EQ(w.PlaceImage(1, 0, 0, 612, 792), -1);  // no page yet
  // Each row spoils a single value: width, height, orientation, side margin and top margin in
  // turn.
  struct PageCase {
    int orientation, units;
    double width, height, lr, tb;
  } refused[] = {{0, 31774, 0, 792, 0, 0}, {0, 31774, 612, -1, 0, 0}, {2, 31774, 612, 792, 0, 0},
                 {0, 31774, 612, 792, -1, 0}, {0, 31774, 612, 792, 0, -1}};
  for (const PageCase& c : refused)
    EXPECT_EQ(w.AddPage(c.orientation, c.units, c.width, c.height, c.lr, c.tb), -1) << c.width << " " << c.height;
  // A refused AddPage must not leave a page half open, or the valid one below would meet it.
  EXPECT_EQ(w.PAGEINIT, 0);
  // 210 mm is 210 * 72 / 25.4 = 595.2756 points, and the margin of 10 mm is 28.3465.
  ASSERT_EQ(w.AddPage(0, 31772, 210, 297, 10, 10), 0);  // millimetres
  EXPECT_NEAR(w.PAGEWIDTH, 595.2756, 1e-4);
  EXPECT_NEAR(w.PAGELRMARGIN, 28.3465, 1e-4);
  ASSERT_EQ(w.PlaceImage(1, 0, 0, w.PAGEWIDTH, w.PAGEHEIGHT), 0);
  ASSERT_EQ(w.EndPage(), 0);
  // For a landscape page PAGEWIDTH and PAGEHEIGHT keep the upright 612 by 792. The turn shows in
  // the area for placing, 792 by 612, and in the size of the written page.
  ASSERT_EQ(w.AddPage(1, 31773, 8500, 11000, 0, 0), 0);  // thousandths of an inch, landscape
  EXPECT_DOUBLE_EQ(w.PAGEWIDTH, 612);
  EXPECT_DOUBLE_EQ(w.PAGEHEIGHT, 792);
  EXPECT_EQ(w.PlaceImage(0, 0, 0, 792, 612), -1);
  EXPECT_EQ(w.PlaceImage(2, 0, 0, 792, 612), -1);
  EXPECT_EQ(w.PlaceImage(1, -1, 0, 792, 612), -1);
  ASSERT_EQ(w.PlaceImage(1, 0, 0, 792, 612), 0);
  ASSERT_EQ(w.EndPage(), 0);
  // An empty name is refused without spoiling the document, since the next call writes it.
  EXPECT_EQ(w.WriteDocument("", false, 0, -1), -1);
  const std::string out = dir.file("part.pdf");
  ASSERT_EQ(w.WriteDocument(out, false, 0, -1), 0);
  EXPECT_EQ(pageSizes(out, dir.file("q.pdf")), (std::vector<std::string>{"595x842", "792x612"}));
  // Releasing clears the handle and the name; only then is NewDocument accepted again, after being
  // refused while "part" was open.
  w.ReleaseDocument();
  EXPECT_EQ(w.PDFDOC, 0);
  EXPECT_EQ(w.FILENAME, "");
  EXPECT_EQ(w.NewDocument(), 0);  // free for the next one
}

// The settings the designer-laid reports make before they generate.
TEST_F(GeneratePdfTest, DesignerReportSettingsGiveAFinishedDocument) {
  pages = sample::jobListingPages(3);
  PdfReportGenerator g;
  // This first name is replaced by SetFileName below. It must not matter that the name comes last,
  // as long as it is set before GeneratePdf.
  g.SetupFromReport(0, dir.file("unused"), "", 0);
  g.SetPaper(256, 31773, 8500, 11000, 0);
  g.SetCompression(1, 1, 0, 65535, 75, 65535, 65535);
  g.SetAuthor();
  g.SetTitle("Job Cost Detail");
  g.SetSubject();
  g.SetCreator("Zentrova Tallyra");
  g.SetKeywords();
  // The writer itself answers -1 to switching the link analyzer on, yet a report that asks for it
  // must still get its PDF.
  g.SetLinkAnalyzer(1);
  g.SetSpecVersion(21, 1);
  g.SetPageLayout(0);
  g.SetPageMode(0);
  g.SetViewerPreferences(32);
  g.SetFontEmbedding(1, 1, 1, 0, 0);
  for (const char* font : {"Arial Narrow", "Arial Narrow-Bold", "Arial Narrow-Italic", "Arial Narrow-Bold Italic"})
    g.AddEmbedFont(font, 2);
  g.SetRun(0);
  g.SetFileName(dir.file("Detail"));
  ASSERT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 1);
  const std::string pdf = dir.file("Detail.pdf");
  std::string text;
  ASSERT_EQ(runQpdf("--check " + pdf, &text), 0) << text;
  EXPECT_EQ(pageSizes(pdf, dir.file("q.pdf")), std::vector<std::string>(3, "612x792"));
  const std::string body = slurp(dir.file("q.pdf"));
  EXPECT_NE(body.find("/Title (Job Cost Detail)"), std::string::npos);
  EXPECT_NE(body.find("/Creator (Zentrova Tallyra)"), std::string::npos);
  EXPECT_NE(body.find("/DisplayDocTitle true"), std::string::npos);
  // SetAuthor without an argument must leave the entry out altogether, not write an empty one.
  EXPECT_EQ(body.find("/Author"), std::string::npos);
}

// A status display that keeps what the run showed.
class RecordingStatus : public PdfStatusDisplay {
 public:
  // Kept apart from the display, which is handed over as a unique_ptr and may be gone when the
  // test looks. The log has to outlive the display that refers to it.
  struct Log {
    std::vector<std::string> shown;
    // Stays -1 until open is called, then 0 for hidden or 1 for visible, so a run that never opens
    // the display can be told apart.
    int opened = -1;
    bool closed = false;
  };
  explicit RecordingStatus(Log& log) : log_(log) {}
  void open(bool visible) override { log_.opened = visible ? 1 : 0; }
  void setMessage(const std::string& text) override { log_.shown.push_back("message " + text); }
  void setProgress(int percent, const std::string& text) override {
    log_.shown.push_back(std::to_string(percent) + "% " + text);
  }
  bool cancelPressed() override { return false; }
  void close() override { log_.closed = true; }

 private:
  Log& log_;
};

TEST_F(GeneratePdfTest, StatusShowsTheOutputNameAndEachPage) {
  pages = sample::jobListingPages(3);
  for (const bool show : {true, false}) {
    RecordingStatus::Log log;
    // The factory refers to this pass's log, so the old one is put back before the log goes out of
    // scope.
    const PdfStatusFactory old = SetPdfStatusFactory([&] { return std::make_unique<RecordingStatus>(log); });
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Costs"), "", 0);
    EXPECT_EQ(g.GeneratePdf(pages.files(), show, 0, 2), 1);
    SetPdfStatusFactory(old);
    EXPECT_EQ(log.opened, show ? 1 : 0);  // opened hidden, it still drives the run
    EXPECT_TRUE(log.closed);
    // The percentage starts afresh with each file: three pages at two to a file give 1/2 = 50% and
    // 2/2 = 100%, then 1/1 = 100%. The name is shown without folder or extension.
    const std::vector<std::string> expected = {"message Generating PDF: Costs_1", "50% Page 1 of 2", "100% Page 2 of 2",
                                               "message Generating PDF: Costs_2", "100% Page 1 of 1"};
    EXPECT_EQ(log.shown, expected);
  }
}

TEST_F(GeneratePdfTest, FinishedFileIsOpenedWithTheChosenProgram) {
  pages = sample::jobListingPages(2);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Shown"), "", 0);
  g.SetRun(noteTakingViewer(dir), 1);
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 1);
  // The note is read as soon as GeneratePdf returns, so this check needs the viewer to have
  // finished by then.
  EXPECT_EQ(slurp(dir.file("opened")), dir.file("Shown.pdf"));
}

TEST_F(GeneratePdfTest, AMissingOutputFileFailsTheRunAndTheOthersAreStillMade) {
  pages = sample::jobListingPages(4);
  // With parts of one page the next file's first part write would make the
  // run look successful again.
  for (const int pagesPerPart : {0, 1}) {
    SCOPED_TRACE(pagesPerPart);
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("unused"), "", 0);
    // A name of its own for each pass, so that the second cannot pass on the file left by the
    // first.
    const std::string second = dir.file("B" + std::to_string(pagesPerPart) + ".pdf");
    // The listed names take the place of "unused". With two pages to a file, pages 1 and 2 go to
    // A, whose folder is missing, and pages 3 and 4 to B.
    g.OUTFILENAMELIST->push_back(dir.file("missing-folder/A.pdf"));
    g.OUTFILENAMELIST->push_back(second);
    // One failed file makes the answer 0 for the whole run, while the list still names the file
    // that was made.
    EXPECT_EQ(g.GeneratePdf(pages.files(), false, pagesPerPart, 2), 0);
    EXPECT_EQ(*g.GENFILENAMELIST, std::vector<std::string>{second});
    EXPECT_EQ(pageCount(second), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing-folder")));
  }
}

TEST_F(GeneratePdfTest, OutputNamesCarriedByThePagesWithTheirMarkers) {
  const std::string a = dir.file("A.pdf"), b = dir.file("B.pdf");
  const std::vector<std::string> files = {
      markedPage(dir, "p1.tpg", {"@@FNI1", "Page one"}),
      markedPage(dir, "p2.tpg", {"Page two"}),  // keeps the name of the page before
      markedPage(dir, "p3.tpg", {"@@FNF" + b, "@@BM1Second File", "Page three"}),
  };
  PdfReportGenerator g;
  g.SetupFromReport(0, "", "", 0);
  g.EMBEDFILENAMES = 1;
  g.SetRun(noteTakingViewer(dir), 1);  // switched off: the names come from the pages
  // The first page's "@@FNI1" leads to this first entry of the list, while "@@FNF" on the third
  // page is followed by the path itself.
  g.OUTFILENAMELIST->push_back(a);
  g.BOOKMARKS->BOOKMARKSQ.push_back({});
  g.WPAR->WMFMARKQ.push_back({4, 0, "@@FN"});
  g.WPAR->WMFMARKQ.push_back({1, 1, "@@BM"});
  // The names decide where a file ends, not the 5 pages allowed per file: A gets two pages and B
  // one.
  ASSERT_EQ(g.GeneratePdf(files, false, 0, 5), 1);
  EXPECT_EQ(*g.GENFILENAMELIST, (std::vector<std::string>{a, b}));
  EXPECT_EQ(pageCount(a), 2);
  EXPECT_EQ(pageCount(b), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("opened")));
  // The bookmark found on the page that starts B points at B's first page.
  std::string text;
  runQpdf("--json --json-key=outlines " + b, &text);
  // The marker set here is "@@BM" without the digit, so the "1" after it stays in the title.
  const std::size_t at = text.find("\"title\": \"1Second File\"");
  ASSERT_NE(at, std::string::npos) << text;
  // The page is the third of the run but the first of B, so the destination must be counted within
  // its own file.
  EXPECT_NE(text.find("\"destpageposfrom1\": 1"), std::string::npos) << text;
}

TEST_F(GeneratePdfTest, AnnotationsOnTheirOwnPageAndWhereMarkersPlaceThem) {
  const std::vector<std::string> files = {markedPage(dir, "p1.tpg", {"Page one"}),
                                          markedPage(dir, "p2.tpg", {"Page two", "@@AN1"})};
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Noted"), "", 0);
  // Row 1 only where its marker is: left and top from the marker, right and
  // bottom as width and height.
  ASSERT_EQ(g.ANNOTATIONS->AddTextAnnotation(0, {0, 0, 50, 20}, {}, "Placed", "by a marker", 0), 0);
  // Row 2 on page 1 with its own rectangle.
  ASSERT_EQ(g.ANNOTATIONS->AddTextAnnotation(1, {100, 700, 200, 650}, {}, "Fixed", "on page one", 0), 0);
  // Marker at 500, 800: left is 500 * 0.072 = 36 and top is 792 - 57.6 = 734.4. Row 1's 50 and 20
  // then serve as width and height, so right is 86 and bottom 714.4.
  g.WPAR->WMFMARKQ.push_back({2, 1, "@@AN"});
  ASSERT_EQ(g.GeneratePdf(files, false, 0, 0), 1);
  const std::string flat = flattened(qdfBody(dir.file("Noted.pdf"), dir.file("q.pdf")));
  // The rectangle was given as left, top, right, bottom; the file holds the lower left corner
  // first, so 700 and 650 change places.
  EXPECT_NE(flat.find("/Rect [ 100 650 200 700 ]"), std::string::npos) << flat;
  // The marker's text starts 500 in and 800 down on a Letter page.
  EXPECT_NE(flat.find("/Rect [ 36 714.4 86 734.4 ]"), std::string::npos);
  EXPECT_EQ(occurrences(flat, "/Subtype /Text"), 2u);  // the marker-only row nowhere else
}

// A BMP of 32 x 16 pixels: the top half red, the bottom half blue.
std::string writeBmp(const tlytest::TempDir& dir, const std::string& name) {
  std::string b = "BM";
  // BMP numbers are stored with the lowest byte first, whatever the machine's own order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  // A row is 96 bytes, already a multiple of four, so the padding that BMP rows otherwise need is
  // left out. A width that breaks this would need it.
  const std::uint32_t rowBytes = 32 * 3, dataBytes = rowBytes * 16;
  u32(54 + dataBytes), u32(0), u32(54);
  u32(40), u32(32), u32(16), u16(1), u16(24), u32(0), u32(dataBytes), u32(2835), u32(2835), u32(0), u32(0);
  // The first eight rows written are the lower half, hence blue. The count of 3 is needed because
  // the colour strings contain zero bytes, at which append would otherwise stop.
  for (int y = 0; y < 16; ++y)  // bottom row first, as blue, green, red
    for (int x = 0; x < 32; ++x) b.append(y < 8 ? "\xFF\x00\x00" : "\x00\x00\xFF", 3);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its name is returned.
  std::ofstream(dir.file(name), std::ios::binary) << b;
  return dir.file(name);
}

// The colour of a pixel of a page drawn by pdftoppm at 50 dots per inch.
struct Rgb {
  int r, g, b;
};
// Gives -1 for all three colours when the page cannot be drawn or the pixel lies beyond the data.
Rgb pixelAt(const std::string& pdf, int page, const std::string& scratch, double xPt, double yPtFromTop) {
  // With -singlefile the output is named scratch plus ".ppm", without a page number, which is the
  // name read below.
  const std::string cmd = "pdftoppm -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " -singlefile " + pdf + " " + scratch;
  if (std::system(cmd.c_str()) != 0) return {-1, -1, -1};
  const std::string d = slurp(scratch + ".ppm");
  std::istringstream head(d);
  std::string magic;
  int w = 0, h = 0, max = 0;
  head >> magic >> w >> h >> max;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // a pixel byte that happens to look like a blank.
  const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
  // Points become pixels at 50 per 72 points: x = 396 gives 275, and y = 346 gives 240.
  const int x = static_cast<int>(xPt * 50 / 72), y = static_cast<int>(yPtFromTop * 50 / 72);
  const std::size_t i = start + (static_cast<std::size_t>(y) * w + x) * 3;
  if (magic != "P6" || i + 2 >= d.size()) return {-1, -1, -1};
  return {static_cast<unsigned char>(d[i]), static_cast<unsigned char>(d[i + 1]), static_cast<unsigned char>(d[i + 2])};
}

TEST_F(GeneratePdfTest, ImageWatermarksAndThreeDimensionalAnnotations) {
  pages = sample::jobListingPages(3);
  const std::string logo = writeBmp(dir, "logo.bmp");
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Stamped"), "", 0);
  PdfWatermark stamp;
  stamp.WMKTYPE = 1;
  stamp.NAMETEXT = logo;
  stamp.IMAGEWIDTH = 400;
  stamp.IMAGEHEIGHT = 400;
  // The logo is twice as wide as high, so keeping its aspect within 400 by 400 gives 400 by 200.
  stamp.KEEPASPECT = 1;  // 400 x 200
  // 128 of 255 is 0.502, the opacity looked for as "/ca 0.502" below.
  stamp.OPACITY = 128;
  g.WATERMARKS->WMQ.push_back(stamp);
  PdfWatermark last = stamp;  // on the last page only, turned
  last.PLACETYPE = 5;
  last.PAGENO = -1;
  last.ANGLE = 90;
  last.KEEPASPECT = 0;
  last.IMAGEHEIGHT = 100;
  g.WATERMARKS->WMQ.push_back(last);
  // An image that does not exist must cost only its own stamp, so GeneratePdf is still expected to
  // answer 1.
  PdfWatermark missing = stamp;
  missing.NAMETEXT = dir.file("no-such.png");
  g.WATERMARKS->WMQ.push_back(missing);  // stamps nothing; the run goes on
  const std::string model = dir.write("part.u3d", "U3D model");
  double view[12] = {};
  ASSERT_EQ(g.ANNOTATIONS->Add3DAnnotation(2, {72, 720, 272, 570}, {}, "Model", "", 0, model, "", view, 0, 0,
                                           0xFFFFFF, logo),
            0);
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 1);
  const std::string pdf = dir.file("Stamped.pdf");
  std::string text;
  ASSERT_EQ(runQpdf("--check " + pdf, &text), 0) << text;
  const std::string body = qdfBody(pdf, dir.file("q.pdf"));
  // One placing per page for the first, one more on the last page; the
  // image (32 x 16 pixels) for each watermark and the annotation's appearance.
  auto count = [&](const std::string& what) { return occurrences(body, what); };
  EXPECT_EQ(count("/FxTlyWm1 Do"), 3u);
  EXPECT_EQ(count("/FxTlyWm3 Do"), 1u);
  EXPECT_NE(body.find("/ca 0.502"), std::string::npos);
  // 400 x 200 points centred on Letter: the form's 72 units scaled by 400/72 and 200/72.
  EXPECT_NE(body.find("5.55556 0.00000 -0.00000 2.77778 106.000 296.000 cm"), std::string::npos) << body;
  EXPECT_NE(body.find("/Subtype /3D"), std::string::npos);
  EXPECT_NE(body.find("/Subtype /U3D"), std::string::npos);
  EXPECT_NE(body.find("/Alt Do"), std::string::npos);
  EXPECT_GE(count("/Width 32"), 2u);
  // The first page as drawn, right of the centre where the listing has no
  // text: the upper half of the stamp half-transparent red, the lower blue.
  const Rgb upper = pixelAt(pdf, 1, dir.file("look"), 306 + 90, 396 - 50);
  const Rgb lower = pixelAt(pdf, 1, dir.file("look"), 306 + 90, 396 + 50);
  const Rgb outside = pixelAt(pdf, 1, dir.file("look"), 306 + 90, 396 - 150);
  // Red at about half opacity over white keeps red at full and brings green and blue to about 255
  // * 0.498 = 127; the tolerance allows for drawing differences.
  EXPECT_GT(upper.r, 230);
  EXPECT_NEAR(upper.g, 128, 40);
  EXPECT_NEAR(upper.b, 128, 40);
  EXPECT_NEAR(lower.r, 128, 40);
  EXPECT_GT(lower.b, 230);
  // Plain white adds up to 765. A failed drawing would give -3 and so cannot pass for it.
  EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
}

}  // namespace

// Reports name their PDF as the program does, PDFPATH & "\Name": the file
// lands in the PDF folder, made when it is missing, under that name.
TEST_F(GeneratePdfTest, ProgramFormNameInAMissingPdfFolder) {
  pages = sample::jobListingPages(2);
  const std::string folder = dir.file("pdf out");
  rt::setFolder(rt::Folder::kPdf, folder);
  PdfReportGenerator g;
  // On this platform a backslash is an ordinary character in a file name. Unless the generator
  // turns it into a separator, the result is one oddly named file beside the folder, which the
  // loop below looks for.
  g.SetupFromReport(0, rt::pdfFolder() + "\\Labor Unit Price Report.pdf", "", 0);
  g.SetPaper(0, 0, 0, 0);
  g.SetRun(0);
  EXPECT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 1);
  const std::string pdf = folder + "/Labor Unit Price Report.pdf";
  // The path has spaces, so it is quoted for the command line.
  EXPECT_EQ(pageCount("'" + pdf + "'"), 2);
  ASSERT_EQ(g.GENFILENAMELIST->size(), 1u);
  // Compared as paths, so that a doubled separator makes no difference.
  EXPECT_EQ(std::filesystem::path((*g.GENFILENAMELIST)[0]), std::filesystem::path(pdf));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find('\\'), std::string::npos) << e.path();
  // The folder setting outlives the test, so it is cleared before another test can pick up a path
  // in this temporary folder.
  rt::setFolder(rt::Folder::kPdf, "");
}
