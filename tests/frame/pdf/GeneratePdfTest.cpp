#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>

#include "frame/MessageBox.h"
#include "frame/PdfReportGenerator.h"
#include "frame/PdfStatusDisplay.h"
#include "ui/HeadlessDriver.h"
#include "report/Report.h"
#include "report/qt/QtRenderers.h"
#include "tests/frame/PdfSamples.h"
#include "tests/frame/TempDir.h"
#include "tests/platform/report/SampleReport.h"

namespace tlyjc {
std::unique_ptr<PdfStatusDisplay> NewPdfStatusWindow();
}

namespace {

using namespace tlyjc;
using tlytest::runQpdf;

// A job listing of about `pages` pages through the report engine.
report::PageFileQueue makeReport(int pages, bool landscape = false) {
  report::Report r(sample::layout());
  r.setLandscape(landscape);
  int row = 0;
  r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Test Company"); });
  r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(row)); });
  r.bind("JCH:JobName", [&] { return rt::Value("Job number " + std::to_string(row)); });
  r.bind("AMOUNT", [&] { return rt::Value(row * 100.25); });
  r.open();
  while (static_cast<int>(r.pages().size()) < pages) {
    ++row;
    r.print("?DETAIL");
  }
  r.close();
  // The loop stops when a page is finished; the last one may be a started page.
  while (static_cast<int>(r.pages().size()) > pages) {
    std::filesystem::remove(r.pages().files().back());
    r.pages().files().pop_back();
  }
  return r.pages();
}

// The page sizes of a PDF, "WxH" per page.
std::vector<std::string> pageSizes(const std::string& pdf, const std::string& scratch) {
  std::string out;
  runQpdf("--qdf --object-streams=disable " + pdf + " " + scratch, &out);
  std::ifstream in(scratch, std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> sizes;
  for (std::size_t at = body.find("/MediaBox"); at != std::string::npos; at = body.find("/MediaBox", at + 1)) {
    const std::size_t open = body.find('[', at), close = body.find(']', at);
    std::istringstream nums(body.substr(open + 1, close - open - 1));
    double x0, y0, x1, y1;
    nums >> x0 >> y0 >> x1 >> y1;
    sizes.push_back(std::to_string(static_cast<int>(std::lround(x1 - x0))) + "x" +
                    std::to_string(static_cast<int>(std::lround(y1 - y0))));
  }
  return sizes;
}

int pageCount(const std::string& pdf) {
  std::string out;
  if (runQpdf("--show-npages " + pdf, &out) != 0) return -1;
  return std::atoi(out.c_str());
}

class GeneratePdfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { report::qt::installQtRenderers(false); }
  void TearDown() override { pages.deleteFiles(); }
  report::PageFileQueue pages;
  tlytest::TempDir dir;
};

TEST_F(GeneratePdfTest, ReportPagesBecomeOneCheckedPdf) {
  pages = makeReport(5);
  ASSERT_EQ(pages.size(), 5u);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Costs"), "", 0);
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
  // Nothing left behind in the private folder but the report's own pages.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(pages[0]).parent_path()))
    EXPECT_NE(e.path().extension(), ".pdf") << e.path();
  g.Reset();
}

TEST_F(GeneratePdfTest, ChunksPartsAndNumberedFiles) {
  pages = makeReport(25);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Costs.pdf"), "", 0);
  g.SetRun(1);  // switched off by the split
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
  EXPECT_FALSE(std::filesystem::exists(dir.file("Costs.pdf")));
}

TEST_F(GeneratePdfTest, TwoDigitNumbersForTenFiles) {
  pages = makeReport(20);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Run"), "", 0);
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 2), 1);
  ASSERT_EQ(g.GENFILENAMELIST->size(), 10u);
  EXPECT_EQ(g.GENFILENAMELIST->front(), dir.file("Run_01.pdf"));
  EXPECT_EQ(g.GENFILENAMELIST->back(), dir.file("Run_10.pdf"));
}

TEST_F(GeneratePdfTest, PaperSettingWithLandscape) {
  pages = makeReport(2);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Wide"), "", 0);
  g.SetPaper(1, 0, 0, 0, 1);
  ASSERT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 1);
  EXPECT_EQ(pageSizes(dir.file("Wide.pdf"), dir.file("q.pdf")), std::vector<std::string>(2, "792x612"));
}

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
  pages = makeReport(6);
  std::vector<MessageRequest> asked;
  int answer = kButtonYes;
  const MessageHandler oldHandler = SetMessageHandler([&](const MessageRequest& r) {
    asked.push_back(r);
    return answer;
  });
  const PdfStatusFactory oldFactory = SetPdfStatusFactory([] { return std::make_unique<CancellingStatus>(3); });
  {
    PdfReportGenerator g;
    g.SetupFromReport(0, dir.file("Stopped"), "", 0);
    EXPECT_EQ(g.GeneratePdf(pages.files(), true, 2, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Stopped.pdf")));
    EXPECT_TRUE(g.GENFILENAMELIST->empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you wish to Cancel the PDF Generation?");
    EXPECT_EQ(asked[0].title, "Cancel PDF?");
    EXPECT_EQ(asked[0].defaultButton, kButtonNo);
  }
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
  pages = makeReport(2);
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("missing-folder/Out"), "", 0);
  EXPECT_EQ(g.GeneratePdf(pages.files(), false, 0, 0), 0);
  EXPECT_TRUE(g.GENFILENAMELIST->empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing-folder")));
}

TEST_F(GeneratePdfTest, MarkersPlaceBookmarksAndVanishFromThePage) {
  report::PageWriter w;
  report::PageHeader h;
  h.width = 8500;
  h.height = 11000;
  w.begin(h);
  const auto f = w.font({"Arial", 10, 0});
  w.text({500, 500, 3000, 200}, f, -1, -1, report::Align::Left, 0, false, "@@BM1Section One");
  w.text({500, 800, 3000, 200}, f, -1, -1, report::Align::Left, 0, false, "Plain text");
  const std::string page = dir.file("marked.tpg");
  ASSERT_TRUE(w.save(page));
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Marked"), "", 0);
  g.BOOKMARKS->BOOKMARKSQ.push_back({});
  g.WPAR->WMFMARKQ.push_back({1, 1, "@@BM1"});
  ASSERT_EQ(g.GeneratePdf({page}, false, 0, 0), 1);
  std::string text;
  runQpdf("--json --json-key=outlines " + dir.file("Marked.pdf"), &text);
  EXPECT_NE(text.find("\"title\": \"Section One\""), std::string::npos) << text;
  report::PageData data;
  ASSERT_TRUE(report::readPage(page, data));
  EXPECT_EQ(std::get<report::TextOp>(data.ops[0]).text.find("@@BM1"), std::string::npos);
}

TEST_F(GeneratePdfTest, StatusWindowWithCancel) {
  pages = makeReport(150);
  ui::Script s;
  s.window("Please Wait...").press("?CANCEL").answer("&Yes", "Do you wish to Cancel the PDF Generation?");
  ui::HeadlessDriver d(s);
  const PdfStatusFactory old = SetPdfStatusFactory([] { return NewPdfStatusWindow(); });
  PdfReportGenerator g;
  g.SetupFromReport(0, dir.file("Cancelled"), "", 0);
  EXPECT_EQ(g.GeneratePdf(pages.files(), true, 0, 0), 0);
  SetPdfStatusFactory(old);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(std::filesystem::exists(dir.file("Cancelled.pdf")));
}

}  // namespace
