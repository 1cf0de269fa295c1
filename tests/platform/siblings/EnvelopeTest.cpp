// Envelopes from the job form's buttons: the address shown, then printed on
// one No. 10 or DL envelope page through the preview, copied, or nothing to
// print.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "rt/Errors.h"
#include "siblings/AddressTools.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"

namespace {

// The preview: keeps the first page's header and texts, then does what the
// test asks.
struct EnvelopePreview : report::PreviewHost {
  int runs = 0, pages = 0;
  report::PageData page;
  std::function<void(report::PreviewSession&)> act;
  void run(report::PreviewSession& s) override {
    ++runs;
    pages = s.pageCount();
    if (pages > 0) report::readPage(s.pageFile(1), page);
    if (act) act(s);
    if (!s.finished()) s.close();
  }
  const report::TextOp* text(const std::string& t) const {
    for (const auto& op : page.ops)
      if (const auto* x = std::get_if<report::TextOp>(&op); x && x->text == t) return x;
    return nullptr;
  }
};

class Envelopes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    db::OPEN(SYSTEMS);
    db::CLEAR(SYSTEMS);
    SYS.CompanyName = "Zentrova Builders";
    SYS.Address1 = "40 Quarry Road";
    SYS.City = "Dunmore";
    SYS.State = "PA";
    SYS.Zip = "18512";
    db::ADD(SYSTEMS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(SYSTEMS);
    db::CLEAR(SYSTEMS);
    // The job form's buffer, as its button leaves it.
    db::CLEAR(JCHEADER);
    JCH.JobID = "J100";
    JCH.JobName = "Bridge";
    JCH.Address = "1 Main St";
    JCH.City = "Springfield";
    JCH.State = "IL";
    JCH.Zip = "62701";
    REPORTFILTER = "JCHeader  J100";
    previous_ = report::previewHost();
    report::installPreviewHost(preview_);
  }
  void TearDown() override {
    report::installPreviewHost(previous_);
    db::Company::close();
  }
  tlytest::TempDir dir_;
  std::shared_ptr<EnvelopePreview> preview_ = std::make_shared<EnvelopePreview>();
  std::shared_ptr<report::PreviewHost> previous_;
};

// Page sizes from the paper table (points x 1000 / 72, turned landscape);
// the address 4 in (No. 10) or 90 mm (DL) from the left edge and 2 in or
// 50 mm from the top; the return address at the 1/4 in margins.
TEST_F(Envelopes, PrintedOnTheChosenEnvelopeWithTheReturnAddressTopLeft) {
  struct Case {
    const char* button;
    int paper, width, height, addressX, addressY;
  } cases[] = {
      {"No. &10 Envelope", 20, 9500, 4125, 4000, 2000},
      {"&DL Envelope", 27, 8661, 4331, 3543, 1969},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    *preview_ = EnvelopePreview();
    ui::Script s;
    s.answer(c.button, "Print an envelope to:");
    ui::HeadlessDriver d(s);
    BROWSEENVELOPE();
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, ui::messageText("Print an envelope to:||Bridge|1 Main St|Springfield, IL  62701"));
    ASSERT_EQ(preview_->runs, 1);
    ASSERT_EQ(preview_->pages, 1);
    const report::PageHeader& h = preview_->page.header;
    EXPECT_EQ(h.paperCode, c.paper);
    EXPECT_TRUE(h.landscape);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    // Return address: blank second line left out, the name in bold.
    const char* from[] = {"Zentrova Builders", "40 Quarry Road", "Dunmore, PA  18512"};
    for (int i = 0; i < 3; ++i) {
      const report::TextOp* t = preview_->text(from[i]);
      ASSERT_NE(t, nullptr) << from[i];
      EXPECT_EQ(t->box.x, 250);
      EXPECT_EQ(t->box.y, 250 + 155 * i);
      EXPECT_EQ(preview_->page.fonts[t->font].size, 9);
      EXPECT_EQ((preview_->page.fonts[t->font].style & report::kBold) != 0, i == 0) << from[i];
    }
    const char* to[] = {"Bridge", "1 Main St", "Springfield, IL  62701"};
    for (int i = 0; i < 3; ++i) {
      const report::TextOp* t = preview_->text(to[i]);
      ASSERT_NE(t, nullptr) << to[i];
      EXPECT_EQ(t->box.x, c.addressX);
      EXPECT_EQ(t->box.y, c.addressY + 190 * i);
      EXPECT_EQ(preview_->page.fonts[t->font].size, 11);
      EXPECT_LE(t->box.x + t->box.w, c.width - 250) << "inside the right margin";
    }
  }
}

// The settings buffer of the form is left as it was; the return address is
// the stored one.
TEST_F(Envelopes, ReturnAddressIsReadWithoutDisturbingTheSettingsBuffer) {
  SYS.CompanyName = "Typed on a form";
  EXPECT_EQ(siblings::ReturnAddressLines(),
            (std::vector<std::string>{"Zentrova Builders", "40 Quarry Road", "Dunmore, PA  18512"}));
  EXPECT_EQ(SYS.CompanyName.clip(), "Typed on a form");
}

// Printing and writing a PDF say why they failed (no page renderer here)
// and never claim success.
TEST_F(Envelopes, PrintAndPdfFailuresAreTold) {
  preview_->act = [](report::PreviewSession& s) { s.print(); };
  {
    ui::Script s;
    s.answer(ui::Button::Ok, "The envelope could not be printed: ");
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(siblings::PrintEnvelope(siblings::ReturnAddressLines(), {"Bridge"}, siblings::EnvelopeSize::Number10));
    EXPECT_TRUE(d.ok()) << d.report();
  }
  preview_->act = [](report::PreviewSession& s) { s.choose(0); };
  {
    const std::string pdf = dir_.file("envelope.pdf");
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file").answer(ui::Button::Ok, "could not be written");
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(siblings::PrintEnvelope({}, {"Bridge"}, siblings::EnvelopeSize::DL));
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 2u);
    EXPECT_NE(d.messages()[1].text.find(pdf), std::string::npos) << d.messages()[1].text;
  }
}

TEST_F(Envelopes, CopyPutsTheAddressOnTheClipboardAndNothingIsPrinted) {
  REPORTFILTER = "JCHeader  J100";
  ui::SETCLIPBOARD("");
  ui::Script s;
  s.answer("&Copy");
  ui::HeadlessDriver d(s);
  BROWSEENVELOPE();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ui::CLIPBOARD(), "Bridge\n1 Main St\nSpringfield, IL  62701\n");
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(Envelopes, AnAddressLeftBlankHasNothingToPrint) {
  REPORTFILTER = "JCBank    J100";
  ui::Script s;
  s.answer(ui::Button::Ok, "There is no address to print.");
  ui::HeadlessDriver d(s);
  BROWSEENVELOPE();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 0);
}

}  // namespace
