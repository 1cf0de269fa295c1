/*
 * Drives the report engine over a sample layout and checks what it wrote to its pages. A typical
 * test builds a Report, binds use names to getters or fields, prints bands by name, closes, and
 * reads the pages back with texts, readPage or readPageHeader, so the stored page is judged and
 * not the engine's state. Values are fetched at each print, which is why tests change a variable
 * and print again. Positions are thousandths of an inch: the sample's detail area starts at
 * 500,1500 and is 8094 high, and a control's place is added to its band's. Pages stay on disk
 * until discardPages, called by the test or by SampleRun's destructor.
 */
#include "report/Report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "SampleReport.h"
#include "report/ReportOutput.h"

namespace {

using namespace report;
using sample::find;
using sample::texts;

// Runs the sample with `jobs` detail lines and a grand total.
struct SampleRun {
  // The report is bound to job and note below, so they must live as long as it prints, and a
  // SampleRun must stay where it was built: the note's getter holds its this pointer.
  Report r{sample::layout()};
  int job = 0;
  std::string note;
  SampleRun() {
    sample::bindJob(r, job);
    r.bind("GRANDAMOUNT", [] { return rt::Value(rt::Decimal::fromRaw(123456789, 2)); });
    r.bind("NOTE:Note", [this] { return rt::Value(note); });
  }
  // Pages are kept on disk, so they are removed here even when an ASSERT leaves the test early.
  ~SampleRun() { r.discardPages(); }
  void details(int n) {
    for (int i = 0; i < n; ++i) {
      // Raised before the print, so the first line shows J1 and job ends as the number of the last
      // line printed.
      ++job;
      r.print("?DETAIL");
    }
  }
  void finish() {
    // The footer is printed as the page ends. Tests read the pages only after this, and an endPage
    // with no page begun adds none.
    r.endPage();
    r.close();
  }
};

TEST(ReportEngine, OverflowPrintsFooterAndHeaderOnEveryPage) {
  SampleRun s;
  s.r.open();
  // 48 x 167 = 8016 fits in 8094 and a 49th line would need 8183, so 100 lines fall as 48, 48 and
  // 4, with the totals after the last four.
  s.details(100);  // 48 lines of 167 fit the 8094 detail area
  s.r.print("?TOTALS");
  s.finish();
  ASSERT_EQ(s.r.pages().size(), 3u);

  for (int p = 0; p < 3; ++p) {
    auto t = texts(s.r.pages()[p]);
    ASSERT_NE(find(t, "Zentrova Builders"), nullptr) << "header on page " << p + 1;
    EXPECT_EQ(find(t, "Zentrova Builders")->x, 500);
    EXPECT_EQ(find(t, "Zentrova Builders")->y, 520);
    // The page number's picture fills four places, so page 1 is looked up as three blanks and a 1.
    const auto* no = find(t, std::string("   ") + std::to_string(p + 1));
    ASSERT_NE(no, nullptr) << "page number on page " << p + 1;
    EXPECT_EQ(no->x, 500 + 3854);
    // The footer band stands at 9625 and the number 656 below its top. It stays there on page 3
    // too, although only a few lines precede it.
    EXPECT_EQ(no->y, 9625 + 656);
  }
  auto p1 = texts(s.r.pages()[0]);
  EXPECT_EQ(find(p1, "J1")->y, 1500);
  EXPECT_EQ(find(p1, "J48")->y, 1500 + 47 * 167);
  EXPECT_EQ(find(p1, "J49"), nullptr);
  auto p2 = texts(s.r.pages()[1]);
  EXPECT_EQ(find(p2, "J49")->y, 1500);
  EXPECT_EQ(find(p2, "J49")->x, 500);
  EXPECT_EQ(find(p2, "Job number 49")->x, 500 + 1100);
  auto p3 = texts(s.r.pages()[2]);
  EXPECT_EQ(find(p3, "J100")->y, 1500 + 3 * 167);
  ASSERT_NE(find(p3, "1,234,567.89"), nullptr);
  // Four lines stand above the totals on page 3, and the amount sits 50 below the top of its band:
  // 1500 + 668 + 50 = 2218.
  EXPECT_EQ(find(p3, "1,234,567.89")->y, 1500 + 4 * 167 + 50);
  EXPECT_NE(find(p1, "1.25"), nullptr);
  EXPECT_EQ(find(p3, "1.25"), nullptr) << "each amount prints once";
}

TEST(ReportEngine, TextsComeInPrintingOrder) {
  SampleRun s;
  s.details(3);
  s.finish();
  auto t = texts(s.r.pages()[0]);
  std::vector<std::string> got;
  for (const auto& x : t) got.push_back(x.text);
  // Operations are stored in the order of printing: the page header first, then each line's
  // controls from left to right, then the footer. The count in "Page 1 of ?" is open because the
  // number of pages is unknown while a page is being made.
  const std::vector<std::string> want{"Zentrova Builders", "Sample Job Listing", "Job ID", "Amount",
                                      "J1", "Job number 1", "1.25",
                                      "J2", "Job number 2", "2.25",
                                      "J3", "Job number 3", "3.25",
                                      "Page:", "   1", "Page 1 of ?"};
  EXPECT_EQ(got, want);
}

TEST(ReportEngine, HiddenControlsDoNotPrintUntilShownAgain) {
  SampleRun s;
  const int amount = s.r.control("?AMOUNT");
  ASSERT_GE(amount, 0);
  // Hiding stays in force from print to print until unhide. The job number goes on meanwhile, so
  // the hidden amount is 1.25 and the one shown afterwards 2.25.
  s.r.hide(amount);
  s.details(1);
  s.r.unhide(amount);
  s.details(1);
  s.finish();
  auto t = texts(s.r.pages()[0]);
  EXPECT_EQ(find(t, "1.25"), nullptr);
  EXPECT_NE(find(t, "2.25"), nullptr);
}

// The page header's column headings as a group, hidden as one while a band
// that carries its own copy prints.
TEST(ReportEngine, HidingAGroupHidesItsMembers) {
  ReportLayout l = sample::layout();
  Band& header = l.bands[0];
  Control group;
  group.kind = ControlKind::Group;
  group.name = "?HEADERGROUP";
  header.controls.push_back(group);
  // Members refer to their group by its index in the band's controls. An index stays good when a
  // later push_back moves the controls in memory, where a pointer would not.
  const int g = static_cast<int>(header.controls.size()) - 1;
  for (auto& c : header.controls)
    if (c.text == "Job ID" || c.text == "Amount") c.parent = g;
  Control own = sample::fixed("Own heading", {0, 800, 1000, 150});
  own.name = "?OWNHEADING";
  own.parent = g;
  // This member is hidden in its own right as well as through the group, so showing the group
  // again must not bring it up.
  own.hidden = true;
  header.controls.push_back(own);
  Report r(l);
  r.bind("JCH:JobID", [] { return rt::Value("J"); });
  // The header prints when the first band starts a page, so the group has to be hidden before that
  // print.
  r.hide(r.control("?HEADERGROUP"));
  r.print("?DETAIL");
  r.endPage();
  // The first page is finished here and the second has not begun, so the change reaches the second
  // header only.
  r.unhide(r.control("?HEADERGROUP"));
  r.print("?DETAIL");
  r.close();
  ASSERT_EQ(r.pages().size(), 2u);
  const auto first = texts(r.pages()[0]), second = texts(r.pages()[1]);
  EXPECT_EQ(find(first, "Job ID"), nullptr);
  EXPECT_EQ(find(first, "Amount"), nullptr);
  EXPECT_NE(find(first, "Sample Job Listing"), nullptr) << "only the group goes";
  EXPECT_NE(find(second, "Job ID"), nullptr);
  EXPECT_NE(find(second, "Amount"), nullptr);
  EXPECT_EQ(find(second, "Own heading"), nullptr) << "a member hidden itself stays hidden";
  r.discardPages();
}

TEST(ReportEngine, PageBreakBandStartsTheNextBandOnANewPageWithoutEmptyPages) {
  SampleRun s;
  s.details(2);
  // The break takes effect on the band that follows. The one before finish has no band after it,
  // so the run ends with two pages and not three.
  s.r.print("?PAGEBREAK");
  s.r.print("?PAGEBREAK");  // right after a break: no empty page
  s.details(1);
  s.r.print("?PAGEBREAK");
  s.finish();
  ASSERT_EQ(s.r.pages().size(), 2u);
  EXPECT_EQ(find(texts(s.r.pages()[1]), "J3")->y, 1500);
}

TEST(ReportEngine, TextBlockWrapsAndGrowsItsBand) {
  SampleRun s;
  s.note = "The owner asked for the east wall to be moved two feet before the slab is poured, "
           "which changes the footing schedule and the rebar order for the whole building.";
  s.r.print("?NOTE");
  s.details(1);
  s.finish();
  PageData p;
  ASSERT_TRUE(readPage(s.r.pages()[0], p));
  int noteLines = 0;
  Thou lastNoteY = 0;
  // The note's control begins 1000 from the left edge of the page, and that position picks out its
  // lines among the page's texts.
  for (const auto& op : p.ops)
    if (const auto* t = std::get_if<TextOp>(&op); t && t->box.x == 1000) ++noteLines, lastNoteY = t->box.y;
  EXPECT_GE(noteLines, 3);
  const auto first = texts(s.r.pages()[0]);  // kept: find() points into it
  const auto* j1 = find(first, "J1");
  ASSERT_NE(j1, nullptr);
  EXPECT_GT(j1->y, lastNoteY) << "the next band starts below the grown note";
  FontMetrics m("Arial Narrow", 8, 0);
  for (const auto& op : p.ops)
    if (const auto* t = std::get_if<TextOp>(&op); t && t->box.x == 1000) {
      EXPECT_LE(m.width(t->text), 2000.0) << t->text;
    }
}

// A note longer than a page goes on over the next pages, every line once,
// none below the detail area, each page with its header and footer.
TEST(ReportEngine, TextBlockTallerThanAPageGoesOnOverThePages) {
  SampleRun s;
  s.details(2);
  // Numbered words make a lost, doubled or misplaced line visible when the text is put together
  // again below.
  for (int w = 1; w <= 1000; ++w) s.note += "word" + std::to_string(w) + " ";
  s.r.print("?NOTE");
  s.details(1);
  s.finish();
  ASSERT_GE(s.r.pages().size(), 3u) << "the note alone fills more than a page";
  std::string all;
  Thou lastY = 0;
  for (std::size_t p = 0; p < s.r.pages().size(); ++p) {
    PageData d;
    ASSERT_TRUE(readPage(s.r.pages()[p], d));
    // The -1 means that no line of the note has been met on this page. If a page carried none, the
    // check for 1500 below would fail.
    Thou firstOnPage = -1;
    for (const auto& op : d.ops) {
      const auto* t = std::get_if<TextOp>(&op);
      if (!t || t->box.x != 1000) continue;  // the note's lines
      EXPECT_GE(t->box.y, 1500);
      // The detail area ends at 1500 + 8094 = 9594. A line must end by then and not merely start,
      // or it would run towards the footer.
      EXPECT_LE(t->box.y + t->box.h, 1500 + 8094) << "page " << p + 1 << ": " << t->text;
      if (firstOnPage < 0) firstOnPage = t->box.y;
      lastY = t->box.y;
      // Wrapping drops the blank at which a line is broken, so one blank is put back after each
      // line to match the expected text.
      all += t->text + " ";
    }
    if (p > 0) { EXPECT_EQ(firstOnPage, 1500) << "page " << p + 1 << " goes on at the top"; }
    EXPECT_NE(find(texts(s.r.pages()[p]), "Sample Job Listing"), nullptr) << "header on page " << p + 1;
    EXPECT_NE(find(texts(s.r.pages()[p]), "Page:"), nullptr) << "footer on page " << p + 1;
  }
  std::string want;
  for (int w = 1; w <= 1000; ++w) want += "word" + std::to_string(w) + " ";
  EXPECT_EQ(all, want) << "every word once, in order";
  // Held in a local because find returns a pointer into the list of texts it is given. The last
  // page is the one to look at, as the band after the note must land there.
  const auto last = texts(s.r.pages().files().back());
  const auto* j3 = find(last, "J3");
  ASSERT_NE(j3, nullptr) << "the band after the note follows it";
  EXPECT_GT(j3->y, lastY);
}

TEST(ReportEngine, StringsAreCutAtTheirControlWidth) {
  SampleRun s;
  const int name = s.r.control("?JOBNAME");
  // The place is relative to the band: 1100 from a band at 500 puts the text at 1600, the position
  // the loop below looks for.
  s.r.setControlAt(name, {1100, 0, 300, 167});
  s.details(1);
  s.finish();
  FontMetrics m("Arial Narrow", 8, 0);
  bool seen = false;
  for (const auto& t : texts(s.r.pages()[0])) {
    if (t.x != 1600) continue;
    seen = true;
    EXPECT_LE(m.width(t.text), 300.0);
    // One more character must no longer fit, so the text is the longest prefix that does. A name
    // printed whole would fail here, which proves that the control really is too narrow.
    EXPECT_GT(m.width(std::string("Job number 1").substr(0, t.text.size() + 1)), 300.0) << "as much as fits: " << t.text;
    EXPECT_EQ(std::string("Job number 1").rfind(t.text, 0), 0u) << t.text;
  }
  EXPECT_TRUE(seen);
}

// The grand total 1,234,567.89 (8 point Arial Narrow) in a control made
// narrower: whole in a smaller size down to 6 point, then a row of '#';
// never "234,567.89". The control's number picture decides, however the
// amount reaches it: bound as a decimal, set as text, or bound as a text.
TEST(ReportEngine, NumbersTooWideShrinkThenShowHashesNeverCut) {
  const FontMetrics at8("Arial Narrow", 8, 0), at6("Arial Narrow", 6, 0), at7("Arial Narrow", 7, 0);
  const std::string total = "1,234,567.89";
  // The cast drops the fraction, so wide8 + 1 is surely wide enough for the text at 8 point and
  // wide8 - 1 surely too narrow.
  const auto wide8 = static_cast<Thou>(at8.width(total));
  // Just enough for 7 point, so that the search has to go past 7.5 and stop at 7.
  const auto wide7 = static_cast<Thou>(at7.width(total)) + 1;
  const auto wide6 = static_cast<Thou>(at6.width(total));
  struct Case {
    const char* name;
    Thou width;
    const char* text;  // nullptr: the row of '#'
    double size;
  } cases[] = {
      {"fits", wide8 + 1, "1,234,567.89", 8},
      {"one step narrower", wide8 - 1, "1,234,567.89", 7.5},
      {"room for 7 point", wide7, "1,234,567.89", 7},
      {"below the floor", wide6 - 1, nullptr, 8},
  };
  // Bound by reference in the last way of giving the amount, so it is declared outside the loops
  // and outlives each report that reads it.
  std::string field = "1234567.89";
  const std::vector<std::pair<const char*, std::function<void(Report&)>>> givenAs = {
      {"bound decimal", [](Report&) {}},
      {"set as text", [](Report& r) { r.setText(r.control("?GRANDAMOUNT"), "1,234,567.89"); }},
      {"text getter", [](Report& r) { r.bind("GRANDAMOUNT", [] { return rt::Value(std::string("1234567.89")); }); }},
      {"text field", [&field](Report& r) { r.bindField("GRANDAMOUNT", field); }},
  };
  for (const auto& [how, give] : givenAs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(how) + ", " + c.name);
      SampleRun s;
      give(s.r);
      // The left edge moves with the width so that the right edge stays at 7500 in each case.
      s.r.setControlAt(s.r.control("?GRANDAMOUNT"), {7500 - c.width, 50, c.width, 167});
      s.details(1);
      s.r.print("?TOTALS");
      s.finish();
      PageData p;
      ASSERT_TRUE(readPage(s.r.pages()[0], p));
      const TextOp* shown = nullptr;
      for (const auto& op : p.ops)
        if (const auto* t = std::get_if<TextOp>(&op); t && t->box.y == 1500 + 167 + 50 && t->box.x > 4000) shown = t;
      ASSERT_NE(shown, nullptr);
      EXPECT_DOUBLE_EQ(p.fonts[shown->font].size, c.size);
      // Only a figure printed as '#' is one the run must tell of.
      ASSERT_EQ(s.r.unprintedFigures().size(), c.text ? 0u : 1u);
      if (c.text) {
        EXPECT_EQ(shown->text, c.text);
      } else {
        EXPECT_EQ(s.r.unprintedFigures()[0].text, "1,234,567.89");
        EXPECT_EQ(s.r.unprintedFigures()[0].use, "GRANDAMOUNT");
        EXPECT_EQ(shown->text.find_first_not_of('#'), std::string::npos) << shown->text;
        // As many '#' as the width holds: the row fits, and with one more it would not.
        EXPECT_LE(at8.width(shown->text), c.width);
        EXPECT_GT(at8.width(shown->text + "#"), c.width);
      }
    }
  }
}

// A text picture makes a text: the same figures, bound or set as text, are
// cut at the control's edge from the left (right-aligned) in the
// control's own size.
TEST(ReportEngine, AmountsInATextPictureAreCutAsText) {
  const FontMetrics at8("Arial Narrow", 8, 0);
  // Room for the last six characters and less than one unit more, so the comma before them has to
  // go. Text aligned right loses its left end, which leaves "567.89".
  const Thou width = static_cast<Thou>(at8.width("567.89")) + 1;
  const std::vector<std::pair<const char*, std::function<void(Report&)>>> givenAs = {
      {"text getter", [](Report&) {}},
      {"set as text", [](Report& r) { r.setText(r.control("?GRANDAMOUNT"), "1,234,567.89"); }},
  };
  for (const auto& [how, give] : givenAs) {
    SCOPED_TRACE(how);
    ReportLayout l = sample::layout();
    for (auto& b : l.bands)
      for (auto& k : b.controls)
        if (k.name == "?GRANDAMOUNT") k.picture = "@s14";
    Report r(l);
    int job = 0;
    sample::bindJob(r, job);
    r.bind("GRANDAMOUNT", [] { return rt::Value(std::string("1,234,567.89")); });
    give(r);
    r.setControlAt(r.control("?GRANDAMOUNT"), {7500 - width, 50, width, 167});
    r.open();
    r.print("?TOTALS");
    r.endPage();
    r.close();
    PageData p;
    ASSERT_TRUE(readPage(r.pages()[0], p));
    const TextOp* shown = nullptr;
    // No detail is printed in this run, so the totals start at 1500 and the amount is at 1550.
    for (const auto& op : p.ops)
      if (const auto* t = std::get_if<TextOp>(&op); t && t->box.y == 1500 + 50 && t->box.x > 4000) shown = t;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "567.89");
    EXPECT_DOUBLE_EQ(p.fonts[shown->font].size, 8);
    r.discardPages();
  }
}

TEST(ReportEngine, LandscapeRescaleStretchesPositionsAndWidths) {
  SampleRun s;
  // Called before the first print, so both pages come out turned. The page's height falls from
  // 11000 to 8500, and the 2500 lost come off the detail area, while the footer moves up by as
  // much.
  s.r.makeLandscape(1.3333);
  EXPECT_TRUE(s.r.landscape());
  EXPECT_EQ(s.r.pageWidth(), 11000);
  EXPECT_EQ(s.r.pageHeight(), 8500);
  EXPECT_EQ(s.r.reportAt().w, 10000);
  EXPECT_EQ(s.r.reportAt().h, 8094 - 2500);
  EXPECT_EQ(s.r.reportAt().y, 1500);
  EXPECT_EQ(s.r.bandAt(s.r.band("?FOOTER")).y, 9625 - 2500);
  // The product 7999.8 is cut to 7999 and not rounded, just as 1500 x 1.3333 = 1999.95 gives 1999
  // for the width.
  EXPECT_EQ(s.r.controlAt(s.r.control("?AMOUNT")).x, 7999);  // 6000 x 1.3333 in whole units
  EXPECT_EQ(s.r.controlAt(s.r.control("?AMOUNT")).w, 1999);
  EXPECT_EQ(s.r.controlAt(s.r.control("?TICK")).w, 10) << "rules keep their width";
  s.details(40);
  s.finish();
  PageHeader h;
  ASSERT_TRUE(readPageHeader(s.r.pages()[0], h));
  EXPECT_TRUE(h.landscape);
  EXPECT_EQ(h.width, 11000);
  EXPECT_EQ(h.height, 8500);
  // 8094 - 2500 = 5594, and 33 x 167 = 5511 fits where 34 lines would need 5678, so seven of the
  // 40 lines go to page 2.
  EXPECT_EQ(s.r.pages().size(), 2u) << "5594 high detail area holds 33 lines";
  auto t = texts(s.r.pages()[0]);
  // 1100 x 1.3333 = 1466.63, cut to 1466. The band's own left edge stays at 500.
  EXPECT_EQ(find(t, "Job number 1")->x, 500 + 1466);
  EXPECT_EQ(find(t, "Page:")->y, 9625 - 2500 + 656);
}

// Paper set at run time: the pages made afterwards carry it.
TEST(ReportEngine, PaperSetAtRunTime) {
  struct Case {
    int code;
    Thou w, h;  // given size (code 0)
    bool landscape;
    Thou pageW, pageH;
  };
  // A4 upright, legal paper turned so that its 8500 by 14000 is exchanged, and a size of its own.
  // The width and height passed to setPaper matter only with code 0; the other codes bring their
  // size along.
  for (const Case c : {Case{9, 0, 0, false, 8268, 11693}, Case{5, 0, 0, true, 14000, 8500},
                       Case{0, 4000, 6000, false, 4000, 6000}}) {
    SampleRun s;
    s.r.setPaper(c.code, c.w, c.h);
    // The paper is set first and turned afterwards. The page header then holds the turned size,
    // while the paper code stays the same.
    if (c.landscape) s.r.setLandscape(true);
    EXPECT_EQ(s.r.paperCode(), c.code);
    s.details(1);
    s.finish();
    PageHeader h;
    ASSERT_TRUE(readPageHeader(s.r.pages()[0], h));
    EXPECT_EQ(h.paperCode, c.code);
    EXPECT_EQ(h.width, c.pageW) << c.code;
    EXPECT_EQ(h.height, c.pageH) << c.code;
  }
}

TEST(ReportEngine, UserFontOverridesNameAndEightPointSizes) {
  struct Case {
    const char* name;
    double size;
    const char* wantName;
    double wantDetail;  // a control inheriting 8 points
    double wantTitle;   // the 12 point title
  } cases[] = {
      {"", 0, "Arial Narrow", 8, 12},
      {"Arial Narrow", 8, "Arial Narrow", 8, 12},
      {"", 10, "Arial Narrow", 10, 12},
      {"Arial Narrow", 10, "Arial Narrow", 10, 12},
      {"Times New Roman", 0, "Times New Roman", 8, 12},
      {"Courier New", 9, "Courier New", 9, 12},
      // The user's record holds the name blank-padded.
      {"Arial Narrow        ", 12, "Arial Narrow", 12, 12},
      {"Times New Roman     ", 0, "Times New Roman", 8, 12},
  };
  for (const auto& c : cases) {
    Report r(sample::layout());
    // The override comes after the layout's fonts are known, and font then answers with the
    // result, so nothing has to be printed for this test.
    r.applyUserFont(c.name, c.size);
    EXPECT_EQ(r.font(r.control("?JOBID")).name, c.wantName) << c.name << " " << c.size;
    EXPECT_EQ(r.font(r.control("?JOBID")).size, c.wantDetail) << c.name << " " << c.size;
    EXPECT_EQ(r.font(r.control("?REPORTTITLE")).size, c.wantTitle) << c.name << " " << c.size;
  }
}

// Fonts changed during a run: every text carries the font its control had
// when it printed, on the page it printed on, and each page lists a font once.
TEST(ReportEngine, FontsChangedDuringTheRunFollowTheirControlsOnEveryPage) {
  SampleRun s;
  s.r.open();
  const int jobId = s.r.control("?JOBID"), jobName = s.r.control("?JOBNAME");
  // Job number -> the JOBID style and JOBNAME size it printed with.
  std::map<std::string, std::pair<std::uint8_t, double>> want;
  auto print = [&](std::uint8_t style, double nameSize) {
    // Style and size remain set on the control until changed again, so both are given for each
    // line. A size left over from the previous line would otherwise spoil what the map records.
    s.r.setFontStyle(jobId, style);
    s.r.setFontSize(jobName, nameSize);
    s.details(1);
    // Read after details has raised the job number, so the key is the number of the line just
    // printed.
    want["J" + std::to_string(s.job)] = {style, nameSize};
  };
  print(0, 8);
  print(kBold, 8);
  print(kBold, 10);      // JOBNAME now shares no font with anything before
  s.r.endPage();
  print(kBold, 10);      // a new page: the same fonts, added to it afresh
  print(0, 8);
  s.r.endPage();
  print(kItalic, 8);
  s.finish();
  ASSERT_EQ(s.r.pages().size(), 3u);
  std::size_t seen = 0;
  for (std::size_t page = 0; page < 3; ++page) {
    PageData p;
    ASSERT_TRUE(readPage(s.r.pages()[page], p));
    // Each page has a font table of its own, and a text refers to it by index. Comparing each pair
    // shows that a font used again on a page reuses its entry.
    for (std::size_t a = 0; a < p.fonts.size(); ++a)
      for (std::size_t b = a + 1; b < p.fonts.size(); ++b) EXPECT_FALSE(p.fonts[a] == p.fonts[b]) << "page " << page + 1;
    std::string lastId;
    for (const auto& op : p.ops) {
      const auto* t = std::get_if<TextOp>(&op);
      if (!t) continue;
      ASSERT_LT(t->font, p.fonts.size());
      const FontDef& f = p.fonts[t->font];
      if (const auto it = want.find(t->text); it != want.end()) {
        EXPECT_EQ(f.style, it->second.first) << t->text << " on page " << page + 1;
        EXPECT_EQ(f.size, 8) << t->text;
        // The job number is printed before the name of the same line, so the last number seen
        // tells which size the name should have.
        lastId = t->text;
        ++seen;
      } else if (t->text.rfind("Job number ", 0) == 0) {
        ASSERT_FALSE(lastId.empty());
        EXPECT_EQ(f.size, want[lastId].second) << t->text << " on page " << page + 1;
        EXPECT_EQ(f.style, 0) << t->text;
      }
    }
  }
  // Guards against a loop that checks nothing: each of the six lines must have been met once.
  EXPECT_EQ(seen, want.size());
}

// A fixed text is cut to its control anew whenever its text, width or font
// changes between pages, and shown whole again when it fits.
TEST(ReportEngine, FixedTextsFollowTheirTextWidthAndFontWhenCut) {
  SampleRun s;
  s.r.open();
  const int title = s.r.control("?REPORTTITLE");
  const std::string longTitle =
      "Sample Job Listing of every job, its name and amount, over and over again, page by page, until the paper "
      "runs out and the title with it";
  std::vector<std::string> want;
  auto page = [&] {
    // The expected text is worked out from the control's font, text and width as they stand now,
    // before the page is printed. Each change must therefore be made before page is called.
    const Font f = s.r.font(title);
    const FontMetrics m(f.name, f.size, f.style);
    const std::string shown = s.r.text(title);
    want.push_back(shown.substr(0, m.fit(shown, s.r.controlAt(title).w)));
    s.details(1);
    // Ending the page makes the next detail begin a new one, and with it print the header and its
    // title again.
    s.r.endPage();
  };
  page();
  s.r.setText(title, longTitle);
  page();
  s.r.setControlAt(title, {0, 200, 2000, 200});
  page();
  s.r.setFontSize(title, 8);
  page();
  s.r.setText(title, "Short");
  page();
  s.finish();
  ASSERT_EQ(s.r.pages().size(), want.size());
  EXPECT_EQ(want[0], "Sample Job Listing");
  EXPECT_LT(want[1].size(), longTitle.size());
  // The narrower control shows less of the same text. Going down to 8 points in the same 2000 then
  // shows more, so a cut kept from an earlier page would be noticed.
  EXPECT_LT(want[2].size(), want[1].size());
  EXPECT_GT(want[3].size(), want[2].size());
  for (std::size_t p = 0; p < want.size(); ++p) {
    const auto t = texts(s.r.pages()[p]);
    EXPECT_NE(find(t, want[p]), nullptr) << "page " << p + 1 << " shows " << want[p];
  }
}

TEST(ReportEngine, ColoursFillsAndFontsPerControlAndBand) {
  SampleRun s;
  // 255 is the same value as 0x0000FF: red is in the low byte of a colour and green in the middle
  // one, as 0x00FF00 below.
  s.r.setTextColour(s.r.control("?COMPANYNAME"), 255);
  s.r.setFill(s.r.control("?HEADERSHADING"), 0x00FF00);
  s.r.setBandFill(s.r.band("?DETAIL"), 0xEEEEEE);
  s.r.setFontStyle(s.r.control("?JOBID"), kBold);
  s.details(1);
  s.finish();
  PageData p;
  ASSERT_TRUE(readPage(s.r.pages()[0], p));
  bool red = false, green = false, bar = false, bold = false;
  for (const auto& op : p.ops) {
    if (const auto* t = std::get_if<TextOp>(&op)) {
      if (t->text == "Zentrova Builders") red = t->colour == 255;
      if (t->text == "J1") bold = p.fonts[t->font].style == kBold;
    } else if (const auto* b = std::get_if<BoxOp>(&op)) {
      if (b->box.y == 500 && b->fill == 0x00FF00) green = true;
      // A band's fill is stored as a box of the band's full height, 167, at the place where the
      // band was printed.
      if (b->box.y == 1500 && b->fill == 0xEEEEEE && b->box.h == 167) bar = true;
    }
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(green);
  EXPECT_TRUE(bar);
  EXPECT_TRUE(bold);
}

// A designed layout may frame a field or a text block: the frame goes round
// the field's box (also when the field is empty) and round all the lines of a
// grown text block; unframed texts get none.
TEST(ReportEngine, FramedFieldsAndTextBlocksDrawTheirBorder) {
  ReportLayout l = sample::layout();
  for (auto& b : l.bands)
    for (auto& c : b.controls)
      if (c.name == "?JOBNAME" || c.name == "?NOTETEXT") {
        c.border = 0x0000FF;
        c.lineWidth = 10;
      }
  Report r{l};
  int job = 0;
  std::string note = "The owner asked for the east wall to be moved two feet before the slab is poured, "
                     "which changes the footing schedule and the rebar order for the whole building.";
  std::string name = "Harbor View Offices";
  // Bound first so that the next line can replace its getter for the job name with one that reads
  // the local string.
  sample::bindJob(r, job);
  r.bind("JCH:JobName", [&name] { return rt::Value(name); });
  r.bind("GRANDAMOUNT", [] { return rt::Value(rt::Decimal()); });
  r.bind("NOTE:Note", [&note] { return rt::Value(note); });
  r.print("?NOTE");
  ++job;
  r.print("?DETAIL");
  // The getter reads the string at the next print, so the second detail has an empty name while
  // its frame must still be drawn.
  name.clear();
  ++job;
  r.print("?DETAIL");
  r.endPage();
  r.close();
  PageData p;
  ASSERT_TRUE(readPage(r.pages()[0], p));
  std::vector<BoxOp> frames;
  for (const auto& op : p.ops)
    if (const auto* b = std::get_if<BoxOp>(&op); b && b->border == 0x0000FF) frames.push_back(*b);
  // One frame round the note and one for each of the two details, in the order printed. The note
  // may have many lines but gets a single frame.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].box.w, 2000);
  EXPECT_GE(frames[0].box.h, 3 * 167) << "round every line of the grown note";
  for (int i : {1, 2}) {
    EXPECT_EQ(frames[i].box.w, 3000) << "the job name's box, empty or not";
    EXPECT_EQ(frames[i].box.h, 167);
    EXPECT_EQ(frames[i].lineWidth, 10);
  }
  EXPECT_GT(frames[2].box.y, frames[1].box.y);
  r.discardPages();
}

TEST(ReportEngine, PageOfPagesShowsTheCountOnceAssigned) {
  SampleRun s;
  // 48 lines on the first page and 12 on the second.
  s.details(60);
  s.finish();
  ASSERT_EQ(s.r.pages().size(), 2u);
  EXPECT_NE(find(texts(s.r.pages()[0]), "Page 1 of ?"), nullptr);
  // The count is written into pages that are already stored, so it can be called only when the run
  // is closed and the number of pages is final. The texts are read anew afterwards.
  ASSGNPGOFPG(s.r.pages());
  EXPECT_NE(find(texts(s.r.pages()[0]), "Page 1 of 2"), nullptr);
  EXPECT_NE(find(texts(s.r.pages()[1]), "Page 2 of 2"), nullptr);
}

TEST(ReportEngine, LabelsFillRowsAcrossThenDown) {
  ReportLayout l;
  l.paperCode = 1;
  l.at = {250, 500, 8500, 10000};
  l.font = {"Arial", 10, 0, kNoColour};
  Band cell;
  cell.name = "?LABEL";
  // Three cells of 2750 take 8250 of the 8500 wide area, and a fourth would need 11000. Ten cells
  // of 1000 fill its height, which makes 30 labels to a sheet.
  cell.at = {0, 0, 2750, 1000};
  cell.controls.push_back(sample::str("?NAME", "NAME", "@s60", {406, 240, 2300, 170}));
  l.bands.push_back(cell);
  Report r(l);
  int n = 0;
  r.bind("NAME", [&n] { return rt::Value("Label " + std::to_string(n)); });
  // The getter refers to n, so the loop's counter is itself the value printed on each label.
  for (n = 1; n <= 31; ++n) r.print("?LABEL");
  r.close();
  ASSERT_EQ(r.pages().size(), 2u) << "3 across x 10 down per sheet";
  auto t = texts(r.pages()[0]);
  EXPECT_EQ(find(t, "Label 1")->x, 250 + 406);
  EXPECT_EQ(find(t, "Label 2")->x, 250 + 2750 + 406);
  EXPECT_EQ(find(t, "Label 3")->x, 250 + 5500 + 406);
  EXPECT_EQ(find(t, "Label 4")->x, 250 + 406);
  EXPECT_EQ(find(t, "Label 4")->y, 500 + 1000 + 240);
  // Label 30 is the last of the tenth row: nine rows of 1000 above it, then 240 down inside the
  // cell. Label 31 starts the next sheet.
  EXPECT_EQ(find(t, "Label 30")->y, 500 + 9000 + 240);
  EXPECT_EQ(find(texts(r.pages()[1]), "Label 31")->y, 500 + 240);
  r.discardPages();
}

// A clipped cell draws only what lies wholly inside it: a line that would
// run into the label below is left out, on every label.
TEST(ReportEngine, ClippedLabelCellsKeepToTheirHeight) {
  ReportLayout l;
  l.paperCode = 1;
  l.at = {250, 500, 8500, 10000};
  l.font = {"Arial", 10, 0, kNoColour};
  Band cell;
  cell.name = "?LABEL";
  cell.at = {0, 0, 2750, 1000};
  cell.clip = true;
  cell.controls.push_back(sample::str("?NAME", "NAME", "@s60", {406, 240, 2300, 170}));
  // 750 + 170 = 920 stays within the cell's height of 1000. The next control starts inside too, at
  // 930, but ends at 1100, so it is left out whole.
  cell.controls.push_back(sample::str("?INSIDE", "INSIDE", "@s60", {406, 750, 2300, 170}));
  cell.controls.push_back(sample::str("?ACROSS", "ACROSS", "@s60", {406, 930, 2300, 170}));
  l.bands.push_back(cell);
  Report r(l);
  r.bind("NAME", [] { return rt::Value("Name line"); });
  r.bind("INSIDE", [] { return rt::Value("Last whole line"); });
  r.bind("ACROSS", [] { return rt::Value("Cut line"); });
  // Two labels stand side by side, so the check covers a cell at the left edge and one further
  // along the row.
  r.print("?LABEL");
  r.print("?LABEL");
  r.close();
  ASSERT_EQ(r.pages().size(), 1u);
  auto t = texts(r.pages()[0]);
  EXPECT_NE(find(t, "Last whole line"), nullptr);
  EXPECT_EQ(find(t, "Cut line"), nullptr);
  r.discardPages();
}

TEST(ReportEngine, BindAllResolvesUseNamesThroughABinder) {
  struct Binder : rt::Binder {
    bool bind(std::string_view name, rt::Getter& out) const override {
      if (name == "JCH:JobID") {
        out = [] { return rt::Value("BOUND"); };
        return true;
      }
      return false;
    }
  };
  Report r(sample::layout());
  // The result is the number of use names for which the binder answered false. Printing goes on
  // without them: the bound name still appears on the page.
  EXPECT_EQ(r.bindAll(Binder{}), 5);  // COMPANYNAME, JobName, AMOUNT, Note, GRANDAMOUNT stay unbound
  r.print("?DETAIL");
  r.close();
  EXPECT_NE(find(texts(r.pages()[0]), "BOUND"), nullptr);
  r.discardPages();
}

// Fields bound in place (bindField, bindCall) must print exactly what the
// same values print through getters: every value type against pictures of
// every kind and without one, numbers too wide for their control (shrunk,
// never cut) and texts cut, each read anew at every print.
struct FieldRow {
  rt::Decimal decimal;
  rt::Dec<15, 2> amount;
  rt::FString<30> name;
  std::string text;
  int count = 0;
  std::int64_t day = 0;
  double real = 0;
  // Computed members stand for values that exist nowhere as a field. They are bound with bindCall,
  // and they read the row's fields at the time of the call.
  rt::Decimal over() const { return decimal - amount.value(); }
  std::string label() const { return text + "/" + name.clip(); }
};

TEST(ReportEngine, FieldsBoundInPlacePrintWhatGettersPrint) {
  struct Case {
    const char* use;
    const char* picture;
    Thou width;
    Align align;
  };
  const Case cases[] = {
      {"DECIMAL", "@n-14.2", 1000, Align::Right}, {"DECIMAL", "", 300, Align::Right},
      {"DECIMAL", "@s20", 1000, Align::Left},     {"DECIMAL", "@n_8b", 250, Align::Left},
      {"AMOUNT", "@n-14.2", 1000, Align::Right},  {"AMOUNT", "@n$(15.2)", 500, Align::Decimal},
      {"NAME", "@s30", 2000, Align::Left},        {"NAME", "", 400, Align::Right},
      {"TEXT", "@s10", 800, Align::Right},        {"TEXT", "@n12.2", 800, Align::Right},
      {"TEXT", "", 500, Align::Center},           {"COUNT", "", 400, Align::Left},
      {"COUNT", "@n3", 100, Align::Right},        {"DAY", "@d1", 700, Align::Right},
      {"DAY", "@d18", 600, Align::Left},          {"REAL", "@n10.3", 800, Align::Right},
      {"REAL", "", 600, Align::Left},             {"OVER", "@n-14.2", 700, Align::Right},
      {"LABEL", "@s40", 2200, Align::Left},
  };
  ReportLayout l = sample::layout();
  Band band;
  band.name = "?FIELDS";
  band.at = {0, 0, 7500, 200};
  Thou x = 0, y = 0;
  for (const auto& c : cases) {
    // Controls go from left to right with 50 between them and drop 180 to a new row when the next
    // would pass 7500. The first TEXT control, for example, would end at 7650 and so begins the
    // second row.
    if (x + c.width > 7500) x = 0, y += 180;
    band.controls.push_back(sample::str("", c.use, c.picture, {x, y, c.width, 167}, c.align));
    x += c.width + 50;
  }
  // The last row starts at 360, which makes the band 540 high. Four prints take 2160 of the 8094
  // available, so the run stays on one page.
  band.at.h = y + 180;
  l.bands.push_back(band);

  // Declared before the two reports because both read it through references, and locals are
  // destroyed in reverse order.
  FieldRow row;
  Report viaGetters(l), inPlace(l);
  viaGetters.bind("DECIMAL", [&] { return rt::Value(row.decimal); });
  viaGetters.bind("AMOUNT", [&] { return rt::Value(row.amount.value()); });
  viaGetters.bind("NAME", [&] { return rt::Value(row.name.clip()); });
  viaGetters.bind("TEXT", [&] { return rt::Value(row.text); });
  viaGetters.bind("COUNT", [&] { return rt::Value(row.count); });
  viaGetters.bind("DAY", [&] { return rt::Value(row.day); });
  viaGetters.bind("REAL", [&] { return rt::Value(row.real); });
  viaGetters.bind("OVER", [&] { return rt::Value(row.over()); });
  viaGetters.bind("LABEL", [&] { return rt::Value(row.label()); });
  // Written in small letters here and with a '?' and mixed case below: binding finds the use name
  // in either spelling, just as the lookup of bands and controls does.
  inPlace.bindField("decimal", row.decimal);
  inPlace.bindField("?Amount", row.amount);
  inPlace.bindField("NAME", row.name);
  inPlace.bindField("TEXT", row.text);
  inPlace.bindField("COUNT", row.count);
  inPlace.bindField("DAY", row.day);
  inPlace.bindField("REAL", row.real);
  inPlace.bindCall<&FieldRow::over>("OVER", row);
  inPlace.bindCall<&FieldRow::label>("LABEL", row);

  struct Values {
    const char* decimal;
    const char* amount;
    const char* name;
    const char* text;
    int count;
    std::int64_t day;
    double real;
  } values[] = {
      {"-1234.5678", "12.5", "Riverside school addition", "J1001", 7, 81234, 2.675},
      {"0", "0", "", "", 0, 0, 0},
      {"98765432109876.12", "-9876543210.99", "  padded name   ", "  -1,234.50", -12345, 95000, -1e9},
      {"0.004", "1", "\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage", "a very long text that cannot fit its control", 1000, 1, 1e21},
  };
  // Both reports go through the same rows in the same order, since the row is shared and its
  // values are read at each print.
  for (Report* r : {&viaGetters, &inPlace}) {
    r->open();
    for (const auto& v : values) {
      ASSERT_TRUE(rt::Decimal::parse(v.decimal, row.decimal));
      rt::Decimal a;
      ASSERT_TRUE(rt::Decimal::parse(v.amount, a));
      row.amount = a;
      row.name = v.name;
      row.text = v.text;
      row.count = v.count;
      row.day = v.day;
      row.real = v.real;
      ASSERT_TRUE(r->print("?FIELDS"));
    }
    r->close();
    // Only the first page is compared below, so a run that went over to a second page would leave
    // part of its output unchecked.
    ASSERT_EQ(r->pages().size(), 1u);
  }
  std::string want, got;
  ASSERT_TRUE(readPageBytes(viaGetters.pages()[0], want));
  ASSERT_TRUE(readPageBytes(inPlace.pages()[0], got));
  // Comparing the raw bytes covers positions, sizes, fonts and colours as well as the texts.
  EXPECT_EQ(got, want);
  // The comparison is only worth something if the page shows the values.
  auto t = texts(inPlace.pages()[0]);
  EXPECT_NE(find(t, "-1,234.57"), nullptr);
  EXPECT_NE(find(t, "Riverside school addition"), nullptr);
  EXPECT_NE(find(t, "J1001/Riverside school addition"), nullptr);
  // From the first row: -1234.5678 - 12.5 = -1247.0678, which the picture rounds to two places.
  EXPECT_NE(find(t, "-1,247.07"), nullptr) << "a call is made at each print";
  viaGetters.discardPages();
  inPlace.discardPages();
}

// A figure shown again through the same picture reuses its text: the texts
// must stay those of each control's own figure and picture, through figures
// equal in digits but not in scale (15 and 1.5), figures of other scales
// that round alike or just apart at the picture's places (2.5, 2.50, 2.4999
// at none), more distinct figures than are kept, and the same figure under
// other pictures.
TEST(ReportEngine, FiguresShownAgainKeepEachControlsOwnText) {
  const struct {
    const char* use;
    const char* picture;
  } cases[] = {{"A", "@n-14.2"}, {"B", "@n-14.2"}, {"A2", "@n-14.4"}, {"B2", "@n14"}, {"SUM", "@n-14.2"}, {"A3", "@n-14.2b"},
                 {"A4", "@N-14.2"},   {"B3", "@N~kr ~14.2"}, {"B4", "@n~KR ~14.2"}, {"A5", "@n-4.0"},
                 {"A6", "@n3"},       {"B5", "@n-4"}};
  ReportLayout l = sample::layout();
  Band band;
  band.name = "?FIGURES";
  band.at = {0, 0, 7500, 200};
  Thou x = 0;
  for (const auto& c : cases) {
    band.controls.push_back(sample::str("", c.use, c.picture, {x, 0, 600, 167}, Align::Right));
    // Twelve controls at steps of 620 end at 11 x 620 + 600 = 7420, inside the band's 7500.
    x += 620;
  }
  l.bands.push_back(band);

  struct Row {
    rt::Decimal a;
    rt::Dec<15, 2> b;
    rt::Decimal sum() const { return a + b.value(); }
  } row;
  Report viaGetters(l), inPlace(l);
  for (const char* use : {"A", "A2", "A3", "A4", "A5", "A6"}) viaGetters.bind(use, [&] { return rt::Value(row.a); });
  for (const char* use : {"B", "B2", "B3", "B4", "B5"}) viaGetters.bind(use, [&] { return rt::Value(row.b.value()); });
  viaGetters.bind("SUM", [&] { return rt::Value(row.sum()); });
  for (const char* use : {"A", "A2", "A3", "A4", "A5", "A6"}) inPlace.bindField(use, row.a);
  for (const char* use : {"B", "B2", "B3", "B4", "B5"}) inPlace.bindField(use, row.b);
  inPlace.bindCall<&Row::sum>("SUM", row);

  // Values come back after others have been shown, and some differ only in scale, as 1234.5 and
  // 1234.50 do. There are 40 figures at 200 each, 8000 of the 8094 high area, so a 41st would
  // start a second page and fail the page count below.
  const char* figures[] = {"15", "1.5", "0.15", "0", "-0.004", "1234.5", "15", "1.5", "99.995", "-99.995",
                           "7", "8", "9", "10", "11", "12", "13", "15", "0.00", "1234.50",
                           "2.5", "2.50", "2.4999999999", "2.49", "2.495", "-2.5", "-2.4999", "-0.5", "-0.49", "0.4",
                           "1.005", "1.00499", "1.0049", "1.01", "-1.005", "-0.005", "0.005", "99.5", "99.49", "100"};
  constexpr int n = sizeof figures / sizeof figures[0];
  for (Report* r : {&viaGetters, &inPlace}) {
    r->open();
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(rt::Decimal::parse(figures[i], row.a));
      rt::Decimal b;
      // 7 has no factor in common with 40, so this takes each position of the list once, in
      // another order than a does. The two columns therefore seldom show the same figure on a
      // line.
      ASSERT_TRUE(rt::Decimal::parse(figures[(i * 7) % n], b));
      row.b = b;
      ASSERT_TRUE(r->print("?FIGURES"));
    }
    r->close();
    ASSERT_EQ(r->pages().size(), 1u);
  }
  std::string want, got;
  ASSERT_TRUE(readPageBytes(viaGetters.pages()[0], want));
  ASSERT_TRUE(readPageBytes(inPlace.pages()[0], got));
  EXPECT_EQ(got, want);
  auto t = texts(inPlace.pages()[0]);
  EXPECT_NE(find(t, "15.00"), nullptr);
  EXPECT_NE(find(t, "1.50"), nullptr);
  EXPECT_NE(find(t, "1.5000"), nullptr);
  // -99.995 at two places: the half is rounded away from zero. In the same way -2.5 gives "-3" at
  // no places, while -2.4999 gives "-2".
  EXPECT_NE(find(t, "-100.00"), nullptr);
  // The letter case of the currency text in the picture is kept, so the two pictures that differ
  // only in kr and KR must not share a text.
  EXPECT_NE(find(t, "kr 15.00"), nullptr);
  EXPECT_NE(find(t, "KR 15.00"), nullptr);
  EXPECT_NE(find(t, "-3"), nullptr);
  EXPECT_NE(find(t, "-2"), nullptr);
  EXPECT_NE(find(t, "1.01"), nullptr);
  viaGetters.discardPages();
  inPlace.discardPages();
}

// Figures the engine cannot lay out in its own room (past 64 bits, more
// decimals than 19, wider than 200) take the long way into the same kept
// places as usual ones, in turn: each prints what a getter prints, shown
// for the first time and again.
TEST(ReportEngine, FiguresPastTheUsualLayoutPrintWhatGettersPrint) {
  const char* const pictures[] = {"@n-14.2", "@n-30.2", "@n-210.2", "@n-45.20", "@n-8.2b", "@n-30.2", "@n-14.2"};
  const Align aligns[] = {Align::Right, Align::Right, Align::Left, Align::Right, Align::Right, Align::Left, Align::Decimal};
  ReportLayout l = sample::layout();
  Band band;
  band.name = "?FIGURES";
  band.at = {0, 0, 7500, 200};
  Thou x = 0;
  for (std::size_t i = 0; i < std::size(pictures); ++i) {
    // The second control is wider than the rest, 2000, to leave room for the longest figures
    // through its picture. The step of 2020 keeps the same gap of 20 behind it.
    band.controls.push_back(sample::str("", "A", pictures[i], {x, 0, i == 1 ? 2000 : 900, 167}, aligns[i]));
    x += i == 1 ? 2020 : 920;
  }
  l.bands.push_back(band);

  rt::Decimal a;
  Report viaGetter(l), inPlace(l);
  viaGetter.bind("A", [&] { return rt::Value(a); });
  inPlace.bindField("A", a);
  // Ordinary figures stand between the extreme ones and come back after them. Without its point,
  // -46116860184273879.04 still fits in 64 bits, while 98765432109876543210.12 does not.
  const char* figures[] = {"1234.5", "98765432109876543210.12", "1234.5", "-46116860184273879.04", "0",
                           "0.49999999999999999999", "98765432109876543210.12", "-46116860184273879.04", "1234.50",
                           "-0.004", "0.004"};
  for (Report* r : {&viaGetter, &inPlace}) {
    r->open();
    for (const char* f : figures) {
      ASSERT_TRUE(rt::Decimal::parse(f, a)) << f;
      ASSERT_TRUE(r->print("?FIGURES"));
    }
    r->close();
    ASSERT_EQ(r->pages().size(), 1u);
  }
  std::string want, got;
  ASSERT_TRUE(readPageBytes(viaGetter.pages()[0], want));
  ASSERT_TRUE(readPageBytes(inPlace.pages()[0], got));
  EXPECT_EQ(got, want);
  const auto t = texts(inPlace.pages()[0]);
  EXPECT_NE(find(t, "98,765,432,109,876,543,210.12"), nullptr);
  EXPECT_NE(find(t, "-46,116,860,184,273,879.04"), nullptr);
  // All twenty places are shown by the picture with 20 decimals. The other pictures have two and
  // must round the same figure.
  EXPECT_NE(find(t, "0.49999999999999999999"), nullptr);
  viaGetter.discardPages();
  inPlace.discardPages();
}

// One figure through one picture in controls of the same width but other
// fonts and alignments: a kept text's width holds only for the font and
// alignment it was measured in (left-aligned keeps the picture's leading
// blanks), so each control must still fit, condense or show '#' on its own.
TEST(ReportEngine, FigureShownAgainIsMeasuredInEachControlsFont) {
  const FontMetrics at8("Arial Narrow", 8, 0);
  // Just wide enough for the figure at 8 point without leading blanks. The same text at 10 point
  // has to be condensed.
  const auto w = static_cast<Thou>(at8.width("1,234.50")) + 1;
  const struct {
    double size;
    Align align;
  } cases[] = {{8, Align::Right}, {10, Align::Right}, {8, Align::Left}, {8, Align::Right}, {10, Align::Decimal}};
  ReportLayout l = sample::layout();
  Band band;
  band.name = "?FIGURES";
  band.at = {0, 0, 7500, 200};
  Thou x = 0;
  for (const auto& c : cases) {
    Control k = sample::str("", "A", "@n-14.2", {x, 0, w, 167}, c.align);
    // Fonts are set on the controls themselves, so the same figure and picture meet different
    // sizes within one print of the band.
    k.font = {"Arial Narrow", c.size, 0, kNoColour};
    band.controls.push_back(k);
    x += 1200;
  }
  l.bands.push_back(band);

  rt::Decimal a;
  Report viaGetter(l), inPlace(l);
  viaGetter.bind("A", [&] { return rt::Value(a); });
  inPlace.bindField("A", a);
  const char* figures[] = {"1234.5", "1234.5", "-99.5", "1234.5", "1234.50"};
  for (Report* r : {&viaGetter, &inPlace}) {
    r->open();
    for (const char* f : figures) {
      ASSERT_TRUE(rt::Decimal::parse(f, a));
      ASSERT_TRUE(r->print("?FIGURES"));
    }
    r->close();
    ASSERT_EQ(r->pages().size(), 1u);
  }
  std::string want, got;
  ASSERT_TRUE(readPageBytes(viaGetter.pages()[0], want));
  ASSERT_TRUE(readPageBytes(inPlace.pages()[0], got));
  EXPECT_EQ(got, want);

  PageData p;
  ASSERT_TRUE(readPage(inPlace.pages()[0], p));
  int shown[std::size(cases)] = {};
  for (const auto& op : p.ops) {
    const auto* t = std::get_if<TextOp>(&op);
    // Five bands of 200 end at 2500, so anything lower is the footer. The width keeps out the
    // remaining texts, as only the controls under test are w wide.
    if (!t || t->box.y >= 1500 + 5 * 200 || t->box.w != w) continue;
    // The control's index comes back from its position: the band starts at 500 and the step is
    // 1200, so 500 / 1200 is 0, 1700 / 1200 is 1, and so on.
    const std::size_t i = static_cast<std::size_t>(t->box.x / 1200);
    ASSERT_LT(i, std::size(cases));
    ++shown[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " '" << t->text << "'");
    const FontDef& f = p.fonts[t->font];
    EXPECT_LE(FontMetrics(f.name, f.size, f.style).width(t->text), w) << "drawn wider than its control";
    // Among the figures only 1,234.50 contains a 1, and w was measured from it. The left-aligned
    // control is left out because its leading blanks take up room as well.
    if (t->text.find('1') != std::string::npos && cases[i].size == 8 && cases[i].align != Align::Left)
      EXPECT_DOUBLE_EQ(f.size, 8) << "fits without condensing";
    else if (t->text.find_first_not_of('#') != std::string::npos && t->text.find("1,234") != std::string::npos)
      { EXPECT_LT(f.size, cases[i].size) << "too wide in its own font"; }
  }
  // Five prints must give five texts in each control, or the checks in the loop could have passed
  // over some.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i], 5) << i;
  viaGetter.discardPages();
  inPlace.discardPages();
}

TEST(ReportEngine, BandsAndControlsAreFoundByNameInAnyCase) {
  Report r(sample::layout());
  const int detail = r.band("?DETAIL");
  ASSERT_GE(detail, 0);
  for (const char* name : {"DETAIL", "?detail", "Detail"}) EXPECT_EQ(r.band(name), detail) << name;
  // One leading '?' is ignored on the name asked for, not two, and a part of a name or a longer
  // one does not match. -1 means not found.
  for (const char* name : {"?DETAILS", "DETAI", "", "??DETAIL"}) EXPECT_EQ(r.band(name), -1) << name;
  const int amount = r.control("?AMOUNT");
  ASSERT_GE(amount, 0);
  EXPECT_EQ(r.bandOf(amount), detail);
  for (const char* name : {"amount", "?Amount"}) EXPECT_EQ(r.control(name), amount) << name;
  EXPECT_EQ(r.control("?AMOUNTS"), -1);
  EXPECT_EQ(r.control(""), -1) << "controls without a name are not found by an empty one";
}

// Names are looked up through an index made with the layout: in a layout
// of many names each is found, the first of a name answers for it, and a
// name's own second '?' is part of it.
TEST(ReportEngine, NamesAreFoundAmongManyTheFirstOfANameAnswering) {
  ReportLayout l = sample::layout();
  Band many;
  many.name = "?MANY";
  many.at = {0, 0, 7500, 200};
  for (int i = 0; i < 300; ++i)
    many.controls.push_back(sample::str("?C" + std::to_string(i), "", "", {i * 20, 0, 20, 167}));
  // Names are compared without regard to case, so this is a second ?C7 and must not take over from
  // the first.
  many.controls.push_back(sample::str("?c7", "", "", {0, 0, 20, 167}));  // a second ?C7
  many.controls.push_back(sample::str("??QUESTION", "", "", {0, 0, 20, 167}));
  l.bands.push_back(many);
  Band again = l.bands[2];  // a second ?DETAIL, with a second ?AMOUNT
  l.bands.push_back(again);
  Report r(l);
  const int detail = r.band("?DETAIL"), first = r.control("?C0");
  EXPECT_EQ(detail, 2);
  ASSERT_GE(first, 0);
  // Controls are numbered through the whole layout and not within their band, so bandOf is needed
  // to get from a control to its band. The sample has six bands, which makes ?MANY number 6.
  EXPECT_EQ(r.bandOf(first), 6);
  for (int i = 0; i < 300; ++i) {
    const std::string name = "c" + std::to_string(i);
    EXPECT_EQ(r.control(name), first + i) << name;
    EXPECT_EQ(r.control("?" + name), first + i) << name;
  }
  EXPECT_EQ(r.control("?C7"), first + 7) << "the first of two";
  EXPECT_EQ(r.bandOf(r.control("?AMOUNT")), detail) << "the first band's";
  EXPECT_EQ(r.band("?MANY"), 6);
  // After the 300 numbered controls comes the second ?C7 at 300 and this one at 301. Ignoring one
  // '?' leaves "?QUESTION" as its name, so asking for "?QUESTION", which leaves "QUESTION", finds
  // nothing.
  EXPECT_EQ(r.control("??QUESTION"), first + 301);
  EXPECT_EQ(r.control("??question"), first + 301);
  EXPECT_EQ(r.control("?QUESTION"), -1);
  EXPECT_EQ(r.control("QUESTION"), -1);
  EXPECT_EQ(r.control("?C300"), -1);
  EXPECT_EQ(r.control("?C-1"), -1);
}

// Each control is found once, with its band, for every print: what is
// changed after a band printed (hidden, moved, narrowed, a text or a colour
// set, a font) shows in its next print, and what is changed back shows as
// before.
TEST(ReportEngine, ChangesAfterAPrintShowInTheNextPrint) {
  SampleRun s;
  // Indexes are looked up once and stay valid for the whole run, across prints and changes.
  const int id = s.r.control("?JOBID"), name = s.r.control("?JOBNAME"), amount = s.r.control("?AMOUNT");
  ASSERT_GE(id, 0);
  ASSERT_GE(name, 0);
  ASSERT_GE(amount, 0);
  s.details(1);  // J1 at the top of the detail area
  s.r.setControlAt(id, {2000, 0, 1000, 167});
  s.r.hide(amount);
  // A text set by hand takes the place of the bound value from here on. Nothing resets it, so the
  // third line shows it too, cut to the new width.
  s.r.setText(name, "Set by hand");
  s.r.setTextColour(name, 0x0000FF);
  s.details(1);  // J2
  s.r.setControlAt(id, {0, 0, 1000, 167});
  s.r.unhide(amount);
  s.r.setControlAt(name, {1100, 0, 300, 167});
  s.r.setFontSize(name, 12);
  s.details(1);  // J3
  s.finish();
  PageData p;
  ASSERT_TRUE(readPage(s.r.pages()[0], p));
  const auto text = [&](std::string_view t) -> const TextOp* {
    for (const auto& op : p.ops)
      if (const auto* x = std::get_if<TextOp>(&op); x && x->text == t) return x;
    return nullptr;
  };
  const TextOp *j1 = text("J1"), *j2 = text("J2"), *j3 = text("J3");
  ASSERT_TRUE(j1 && j2 && j3);
  EXPECT_EQ(j1->box.x, 500);
  EXPECT_EQ(j2->box.x, 2500) << "moved after the first print";
  EXPECT_EQ(j3->box.x, 500) << "moved back";
  EXPECT_NE(text("1.25"), nullptr);
  EXPECT_EQ(text("2.25"), nullptr) << "hidden after the first print";
  EXPECT_NE(text("3.25"), nullptr);
  EXPECT_NE(text("Job number 1"), nullptr);
  std::vector<const TextOp*> names;  // the job name's control, print by print
  for (const auto& op : p.ops)
    if (const auto* x = std::get_if<TextOp>(&op); x && x->box.x == 1600) names.push_back(x);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0]->text, "Job number 1");
  EXPECT_EQ(names[0]->colour, kNoColour);
  EXPECT_EQ(names[1]->text, "Set by hand");
  EXPECT_EQ(names[1]->colour, 0x0000FF);
  EXPECT_EQ(p.fonts[names[1]->font].size, 8);
  EXPECT_EQ(names[2]->box.w, 300);
  EXPECT_EQ(p.fonts[names[2]->font].size, 12);
  EXPECT_LT(names[2]->text.size(), std::string("Set by hand").size()) << "cut to its new width";
  EXPECT_EQ(names[2]->text, std::string("Set by hand").substr(0, names[2]->text.size()));
}

TEST(ReportEngine, PageFilesArePrivateAndDiscardedOnRequest) {
  SampleRun s;
  s.details(60);
  s.finish();
  const std::string dir = pageFolder();
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask leaves the permission bits: the folder is open to its owner only, and the book below
  // may be read and written by the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The run's pages are in one book of the folder, readable by this user only.
  std::string book;
  std::uint64_t offset = 0, length = 0;
  ASSERT_TRUE(pageBookOf(s.r.pages()[0], book, offset, length));
  EXPECT_EQ(book.rfind(dir + "/", 0), 0u);
  ASSERT_EQ(::stat(book.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The pages share one book yet have names of their own, which is why a page is found there by an
  // offset and a length.
  EXPECT_NE(s.r.pages()[0], s.r.pages()[1]);
  // The names are copied first because discardPages empties the list. The destructor calls it once
  // more on the empty list, so a second call must do no harm.
  const auto files = s.r.pages().files();
  for (const auto& f : files) EXPECT_TRUE(isPageFile(f)) << f;
  s.r.discardPages();
  EXPECT_TRUE(s.r.pages().empty());
  for (const auto& f : files) EXPECT_FALSE(isPageFile(f));
  EXPECT_FALSE(std::filesystem::exists(book));
}

TEST(ReportEngine, PagesKeepTheImageAsItWasWhenFirstPrinted) {
  const std::string logo = pageFolder() + "/logo-under-test.png";
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next step runs.
  const auto writeLogo = [&](const std::string& bytes) { std::ofstream(logo, std::ios::binary) << bytes; };
  writeLogo("first logo");
  const ReportLayout l = sample::layoutWithImage(logo);
  const auto logoOf = [](const std::string& page) {
    PageData p;
    EXPECT_TRUE(readPage(page, p));
    for (const auto& op : p.ops)
      if (const auto* im = std::get_if<ImageOp>(&op)) return im->data;
    // Tells a page without any image from one whose image has no data, which gives an empty
    // string.
    return std::string("no image");
  };

  Report r(l);
  // 48 lines fill page 1, so the image has been printed on it, and the file changes while page 2
  // is still open.
  for (int i = 0; i < 50; ++i) r.print("?DETAIL");  // page 2 has begun
  writeLogo("second logo");
  r.close();
  ASSERT_EQ(r.pages().size(), 2u);
  std::remove(logo.c_str());
  // The file changed during the run and is gone now: both pages are as made.
  EXPECT_EQ(logoOf(r.pages()[0]), "first logo");
  EXPECT_EQ(logoOf(r.pages()[1]), "first logo");
  r.discardPages();

  // A later run reads the file again; without it the page keeps the path only.
  r.open();
  r.print("?DETAIL");
  r.close();
  EXPECT_EQ(logoOf(r.pages()[0]), "");
  r.discardPages();
}

TEST(ReportEngine, CustomPageNamerNamesEveryPage) {
  const std::string dir = pageFolder();
  SampleRun s;
  // Set before the first print so that it names page 1 as well. The argument counts from 1, as
  // custom2 for the second page shows.
  s.r.setPageNamer([&](int page) { return dir + "/custom" + std::to_string(page) + ".wmf"; });
  s.details(60);
  s.finish();
  ASSERT_EQ(s.r.pages().size(), 2u);
  EXPECT_EQ(s.r.pages()[1], dir + "/custom2.wmf");
  // A page file is recognised under a name and ending that the caller chose.
  EXPECT_TRUE(isPageFile(s.r.pages()[1]));
}

TEST(ReportEngine, UnwritablePageIsReportedNotQueued) {
  SampleRun s;
  // The folder does not exist, so the page cannot be written. The run still goes through to close,
  // and a caller learns of the failure from lastError and the empty list.
  s.r.setPageNamer([](int) { return std::string("/nonexistent-dir/x.tpg"); });
  s.details(1);
  s.finish();
  EXPECT_TRUE(s.r.pages().empty());
  EXPECT_NE(s.r.lastError(), 0);
}

TEST(ReportCopies, HandleCopiesRepeatsTheSetCollated) {
  PageFileQueue q;
  q.add("a");
  q.add("b");
  // One copy leaves the list as it is. The number is the total wanted and not the number to add,
  // so three copies of two pages make six entries.
  HANDLECOPIES(q, 1);
  EXPECT_EQ(q.size(), 2u);
  HANDLECOPIES(q, 3);
  // The whole set is repeated, a b a b a b, so that copies come out in reading order and need no
  // sorting.
  EXPECT_EQ(q.files(), (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  EXPECT_EQ(SUPPORTED(3), 0);
}

}  // namespace
