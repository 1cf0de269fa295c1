// The work-in-progress reports reached through the summary dispatcher (D, E
// by the installation, G), and the universal run: no preview, no message,
// the PDF where the caller named it.
#include "Fixture.h"

#include <fstream>

#include "report/PageFile.h"
#include "reports/common/SummaryVariants.h"
#include "reports/summary/SummaryServer.h"
#include "support/ReportFromMenu.h"

extern "C" void PRINTJCCOMPSUMMARY();
extern "C" void PRINTJCWORKINPROGRESS();
extern "C" void PRINTJCWORKINPROGRESS2();

namespace {

using namespace wiptest;
namespace fs = std::filesystem;

// Every text of the pages the preview was given.
struct PageTexts : ChoosingPreview {
  std::string text;
  void run(report::PreviewSession& s) override {
    text.clear();
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData page;
      if (!report::readPage(s.pageFile(p), page)) continue;
      for (const auto& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) text += t->text + "\n";
    }
    ChoosingPreview::run(s);
  }
};

class WipDispatchTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    pages_ = std::make_shared<PageTexts>();
    report::installPreviewHost(pages_);
    INIPATH = dir_.path();
    job("J1", "Harbor Tower", "10000", "6000", "5000");
    line("J1", "01-100", "L", "1500", "2000");
  }
  void TearDown() override {
    INIPATH = "";
    tlyjc::ReloadSummaryVariants();
    WipFixture::TearDown();
  }
  void installation(const char* listing) {
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nWIPListing=" << listing << "\n";
    tlyjc::ReloadSummaryVariants();
  }
  // Saves the format under `letter` and prints it through the dispatcher.
  void dispatch(const char* letter, ui::Script script = {}) {
    format_.SummaryType = letter;
    ++format_.LimitID;
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL = format_;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    JCL = format_;
    REPORTFILTER = std::to_string(format_.LimitID);
    for (const char* p : {"P179$PROGRESSWINDOW", "P211$PROGRESSWINDOW", "P257$PROGRESSWINDOW", "P77$PROGRESSWINDOW"})
      script.allow(p);
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu(PRINTJOBSUMMARYSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  std::shared_ptr<PageTexts> pages_;
};

TEST_F(WipDispatchTest, LettersStartTheirReports) {
  struct Case {
    const char* letter;
    const char* listing;
    const char* heading;  // a caption only that report prints
  };
  for (const Case& c : {Case{"D", "Standard", "Job Break Down"}, Case{"E", "Standard", "Hours"},
                        Case{"E", "Ostrel", "Subcontracts"}, Case{"G", "Standard", "(C / D)"}}) {
    installation(c.listing);
    dispatch(c.letter);
    EXPECT_NE(pages_->text.find(c.heading), std::string::npos) << c.letter << " " << c.listing << "\n" << pages_->text;
  }
  installation("Standard");
  dispatch("E");
  EXPECT_EQ(pages_->text.find("Subcontracts"), std::string::npos) << "the standard listing names its types";
}

// Universal runs write the PDF to PDFFILENAME without a preview or a dialog.
TEST_F(WipDispatchTest, UniversalRunWritesThePdf) {
  for (const char* letter : {"D", "E", "G"}) {
    installation("Standard");
    fs::create_directories(dir_.file("U"));
    const std::string pdf = dir_.file("U") + "/job " + letter + ".pdf";
    format_.SummaryType = letter;
    ++format_.LimitID;
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL = format_;
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    REPORTFILTER = std::to_string(format_.LimitID);
    UNIVERSALREPORT = 1;
    PDFFILENAME = pdf;
    pages_->runs = 0;
    ui::Script s;
    for (const char* p : {"P179$PROGRESSWINDOW", "P257$PROGRESSWINDOW", "P77$PROGRESSWINDOW"}) s.allow(p);
    {
      ui::HeadlessDriver d(s);
      // The report itself, as the universal report calls the dispatcher's letter.
      if (*letter == 'D') PRINTJCCOMPSUMMARY();
      if (*letter == 'E') PRINTJCWORKINPROGRESS();
      if (*letter == 'G') PRINTJCWORKINPROGRESS2();
      EXPECT_TRUE(d.ok()) << letter << d.report();
    }
    UNIVERSALREPORT = 0;
    EXPECT_EQ(pages_->runs, 0) << letter;
    EXPECT_TRUE(fs::exists(pdf)) << letter;
  }
}

}  // namespace
