// A sorting pass over many jobs sets each job's entries aside once gathered
// and the listings bring them back job by job: the queues hold one job's
// entries at a time, and what prints is what prints from entries held in
// memory.
#include <functional>
#include <string>
#include <vector>

#include "DetailFixture.h"

extern "C" void PRINTJCDETAIL();
extern "C" void PRINTJCDETAILBUILDVIEWS();
extern "C" void PRINTJCEMPLOYEE();

namespace detailtest {
namespace {

using tlyjc::detail::DetailQueues;

// The queues find a job or a code by any spelling of its key (case and
// trailing blanks aside) and the jobs sort as their upper-cased ids do,
// without making a text for either.
TEST(DetailQueuesKeys, EverySpellingFindsOneEntryAndJobsSortAsTheirKeys) {
  const std::vector<std::string> ids = {"a1", "A1 ", "A1", "a10", "A_1", "A[1", "a`1", "AB", "ab ", "", " ", "Z", "z9",
                                        std::string(70, 'q')};
  for (const std::string& a : ids)
    for (const std::string& b : ids)
      EXPECT_EQ(tlyjc::detail::KeyTextLess(a, b), tlyjc::detail::KeyText(a) < tlyjc::detail::KeyText(b))
          << "'" << a << "' before '" << b << "'";

  DetailQueues q;
  q.clearResults();
  bool made = false;
  q.job("ab1", "Job", &made).amount = rt::Decimal(5);
  EXPECT_TRUE(made);
  q.job("AB1  ", "Job", &made);
  EXPECT_FALSE(made);
  ASSERT_NE(q.findJob("Ab1"), nullptr);
  EXPECT_EQ(q.findJob("Ab1")->amount.value(), rt::Decimal(5));
  EXPECT_EQ(q.findJob("ab"), nullptr);
  const std::string longCode(60, 'c');  // job and code past the key's room on the stack
  q.code("ab1", longCode, &made).amount = rt::Decimal(7);
  EXPECT_TRUE(made);
  q.code("AB1", std::string(60, 'C') + "   ", &made);
  EXPECT_FALSE(made);
  ASSERT_NE(q.findCode("aB1 ", longCode), nullptr);
  EXPECT_EQ(q.findCode("aB1 ", longCode)->amount.value(), rt::Decimal(7));
  EXPECT_EQ(q.findCode("ab1", longCode + "c"), nullptr);
  // A job and a code do not run together: "a" + "b1" is not "ab" + "1".
  q.code("a", "b1", &made);
  EXPECT_TRUE(made);
  q.code("ab", "1", &made);
  EXPECT_TRUE(made);
  EXPECT_EQ(q.codes.size(), 3u);
}

TEST(DetailQueuesSetAside, EntriesComeBackAsFiled) {
  DetailQueues q;
  q.clearResults();
  ASSERT_TRUE(q.startSettingAside());
  q.job("J1", "First job").amount = rt::Decimal(75);
  tlyjc::detail::SortLine full;
  full.recordId = 11;
  full.description = std::string(200, 'x');
  full.amount = rt::Decimal(50);
  full.jobId = "J1";
  full.codeTypeGroup = "1000L";
  full.employee = 7;
  tlyjc::detail::SortLine bare = full;
  bare.recordId = 12;
  bare.description = "";
  bare.amount = rt::Decimal(25);
  q.addLine(full);
  q.addLine(bare);
  q.code("J1", "1000L").amount = rt::Decimal(75);
  q.receiptJob("J1").amount = rt::Decimal(9);
  q.receiptCode("J1", "0000000000").amount = rt::Decimal(9);
  tlyjc::detail::ReceiptLine receipt;
  receipt.recordId = 40;
  receipt.jobId = "J1";
  receipt.description = "Payment";
  q.addReceipt(receipt);
  q.setAsideJob("J1");
  EXPECT_TRUE(q.holdsAside());
  EXPECT_TRUE(q.lines.empty());
  EXPECT_TRUE(q.codes.empty());
  EXPECT_TRUE(q.receiptLines.empty());
  ASSERT_EQ(q.jobs.size(), 1u);

  // A job without a job total prints nowhere: its entries are counted only.
  tlyjc::detail::SortLine other = bare;
  other.jobId = "J2";
  q.addLine(other);
  q.code("J2", "1000L");
  q.setAsideJob("J2");
  EXPECT_TRUE(q.lines.empty());
  EXPECT_EQ(q.lineCount(), 3u);
  EXPECT_EQ(q.codeCount(), 2u);
  EXPECT_EQ(q.receiptLineCount(), 1u);
  EXPECT_EQ(q.receiptCodeCount(), 1u);

  DetailQueues back;
  ASSERT_TRUE(q.bringBack("j1", back));  // ids compare as their key does
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(back.lines[0].recordId, 11u);
  EXPECT_EQ(back.lines[0].description.view(), std::string(200, 'x'));
  EXPECT_EQ(back.lines[0].amount.value(), rt::Decimal(50));
  EXPECT_EQ(back.lines[0].jobId, "J1");
  EXPECT_EQ(back.lines[0].codeTypeGroup, "1000L");
  EXPECT_EQ(back.lines[1].recordId, 12u);
  EXPECT_EQ(back.lines[1].description.view(), std::string(200, ' '));
  EXPECT_EQ(back.lines[1].amount.value(), rt::Decimal(25));
  EXPECT_EQ(back.lines[1].employee, 7u);
  ASSERT_EQ(back.codes.size(), 1u);
  EXPECT_EQ(back.codes[0].amount.value(), rt::Decimal(75));
  ASSERT_EQ(back.receiptJobs.size(), 1u);
  ASSERT_EQ(back.receiptLines.size(), 1u);
  EXPECT_EQ(back.receiptLines[0].description, "Payment");
  EXPECT_TRUE(back.holdsLine("J1", "1000L", 0, 12));
  EXPECT_FALSE(q.bringBack("J2", back));

  q.clearResults();
  EXPECT_FALSE(q.holdsAside());
  EXPECT_EQ(q.lineCount(), 0u);
  EXPECT_FALSE(q.bringBack("J1", back));
}

class DetailSetAsideTest : public DetailTest {
 protected:
  // J200, a second job of two lines, and J300, inactive, left out by the
  // job tests with its one budget line.
  static void twoMoreJobs() {
    add(JCHEADER, [] {
      JCH.JobID = "J200";
      JCH.JobName = "Oak Avenue";
      JCH.Active = 1;
      JCH.Billed = rt::Decimal(800);
    });
    budget("J200", "3000", "L", "Oak labor", "Hours", 10);
    add(JCHEADER, [] {
      JCH.JobID = "J300";
      JCH.JobName = "Idle lot";
    });
    budget("J300", "1000", "L", "Idle labor", "Hours", 0);
    Gl oak;
    oak.id = 31;
    oak.job = "J200";
    oak.code = "3000";
    oak.amount = "90.00";
    oak.quantity = "3";
    oak.description = "Oak week 1";
    oak.employee = 7;
    gl(oak);
    Gl oak2 = oak;
    oak2.id = 32;
    oak2.amount = "35.50";
    oak2.quantity = "1";
    oak2.description = "Oak week 2";
    oak2.employee = 0;
    gl(oak2);
  }

  // The listing as the menu's entry of the pass (or, `views`, the suite's
  // entry) prints it, each job's entries set aside; its export lines.
  std::vector<std::string> listingSettingAside(bool views) {
    if (!views) return exported();
    saveFormat();
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    REPORTFILTER = std::to_string(format_.LimitID);
    ui::Script script;
    script.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW").allow("P90$PROGRESSWINDOW");
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu(PRINTJCDETAILBUILDVIEWS);
    EXPECT_TRUE(d.ok()) << d.report();
    return exportLines();
  }
  // The listing the format's letter asks for, printed from the queues as
  // they are, its export lines.
  std::vector<std::string> listingOfQueues() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    REPORTFILTER = std::to_string(format_.LimitID);
    ui::Script script;
    script.allow("P44$PROGRESSWINDOW").allow("P90$PROGRESSWINDOW");
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu(tlyjc::detail::HandsToEmployeeListing(format_) ? PRINTJCEMPLOYEE : PRINTJCDETAIL);
    EXPECT_TRUE(d.ok()) << d.report();
    return exportLines();
  }
};

TEST_F(DetailSetAsideTest, ThePassHoldsOneJobsEntriesAtATime) {
  usualLedger();
  twoMoreJobs();
  saveFormat();
  DetailQueues& q = tlyjc::detail::TheDetailQueues();
  tlyjc::detail::DetailPass pass(q);
  pass.setAside = true;
  ASSERT_TRUE(pass.start(format_.LimitID, 80100));
  std::vector<std::string> walked;
  while (pass.nextJob()) {
    while (pass.nextCode()) {
    }
    walked.push_back(pass.progress().job);
    for (const auto& l : q.lines) EXPECT_EQ(l.jobId.clip(), walked.back());
    for (const auto& c : q.codes) EXPECT_EQ(c.jobId.clip(), walked.back());
  }
  pass.finish();
  EXPECT_EQ(walked, (std::vector<std::string>{"J100", "J200"}));
  EXPECT_TRUE(q.lines.empty());
  EXPECT_TRUE(q.codes.empty());
  // J100: labor, boards, their return, subcontract and income; J200: its
  // two lines.
  EXPECT_EQ(q.lineCount(), 7u);
  // J100: 1000L, 1000M, 2000S and income; J200: 3000L; J300's 1000L made by
  // its budget line though the job is left out.
  EXPECT_EQ(q.codeCount(), 6u);
  ASSERT_EQ(q.jobs.size(), 2u);
  EXPECT_EQ(q.jobs[1].amount.value(), dec("125.50"));
}

// The same counts from a pass holding everything: the listings' progress
// totals do not depend on setting aside.
TEST_F(DetailSetAsideTest, APassHoldingEverythingCountsAlike) {
  usualLedger();
  twoMoreJobs();
  const DetailQueues& q = gather();
  EXPECT_EQ(q.lines.size(), 7u);
  EXPECT_EQ(q.lineCount(), 7u);
  EXPECT_EQ(q.codes.size(), 5u);
  EXPECT_EQ(q.codeCount(), 6u);
}

TEST_F(DetailSetAsideTest, ListingsPrintAsFromEntriesHeld) {
  usualLedger();
  twoMoreJobs();
  for (const bool views : {false, true}) {
    for (const char* letter : {"D", "L", "S", "E", "e"}) {
      SCOPED_TRACE(views ? "the suite's entry" : "the menu's entry");
      format_.DetailSummary = letter;
      format_.Skip = 1;  // the billing block
      format_.SuppressJobName = 1;
      const std::vector<std::string> setAside = listingSettingAside(views);
      gather();
      const std::vector<std::string> held = listingOfQueues();
      EXPECT_EQ(setAside, held) << letter;
      // J200's cost, 90.00 + 35.50, in its code's or its job's total.
      const std::string text = [&] {
        std::string all;
        for (const std::string& l : setAside) all += l + '\n';
        return all;
      }();
      EXPECT_NE(text.find("J200"), std::string::npos) << letter;
      EXPECT_NE(text.find("125.50"), std::string::npos) << letter;
      EXPECT_EQ(text.find("J300"), std::string::npos) << letter;
    }
  }
}

}  // namespace
}  // namespace detailtest
