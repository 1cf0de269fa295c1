/*
 * Turns resource text into report layouts and checks the paper, bands, controls and positions that
 * come out, then prints from one to see that the result is usable. The text goes through
 * ResourceParser into a tree of nodes, and loadReportLayout makes a ReportLayout from one report
 * node. The second way in is a name of the form file::label, looked up in the ResourceLibrary,
 * whose single instance is shared by whatever runs in the process. Expected positions follow by
 * arithmetic from the margins and at values in the text.
 */
#include "report/ReportLoader.h"

#include <gtest/gtest.h>

#include "SampleReport.h"
#include "report/Report.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"

namespace {

using namespace report;

// Two tests read this listing, so a changed number here moves the expected values of both. Places
// left empty, as in at=,,,1000, are worked out by the loader from the margins and the neighbouring
// bands. The window at the end is there to be refused.
const char* const kListing = R"(
report P700$REPORT "Job Listing" paper=letter margins=500,500,500,250 font="Arial Narrow",8 {
  form ?FORM at=0,0,8500,11000 { box ?FRAME at=250,250,8000,10500 color=0 width=20 }
  header ?HEADER at=,,,1000 {
    box ?HEADERSHADING at=0,0,7500,400 fill=0xC0C0C0
    string ?COMPANYNAME picture=@s40 use=COMPANYNAME at=0,20,3000,170 font="Arial",10,700 color=0x0000FF
    string ?REPORTTITLE "Job Listing" at=0,200,7500,200 align=center
    line ?RULE at=0,950,7500,0 width=15
  }
  break ?BYJOB use=JCH:JobID {
    header ?JOBHEAD at=,,,250 pagebefore { string ?JOBTITLE picture=@s10 use=JCH:JobID at=0,0,1000,200 }
    detail ?DETAIL at=,,,167 fill=0xEEEEEE {
      string ?JCH:JOBNAME picture=@s30 use=JCH:JobName at=1100,0,3000,167 hidden
      string ?AMOUNT picture=@n-14.2 use=AMOUNT at=6000,0,1500,167 align=decimal offset=300
      text ?NOTE use=NOTE:Note at=500,0,2000,167 resize
    }
  }
  footer ?FOOTER at=,,,300 {
    prompt "Page:" at=3333,0,500,170
    string ?REPORTPAGENO picture=@n4 pageno at=3854,0,400,170
    group ?LIMITS { string ?LIMIT1 picture=@s100 use=LIMIT1 at=0,150,2400,150 }
  }
}
window W$1 "Not a report" { }
)";

// The reference leads to what find returned for f, so callers keep the ResourceFile in a local
// while they use the node. ASSERT_NE needs a function returning void, hence EXPECT_NE with the
// label as its message.
const ui::ResourceNode& node(const ui::ResourceFile& f, const char* label) {
  const ui::ResourceNode* n = f.find(label);
  EXPECT_NE(n, nullptr) << label;
  return *n;
}

TEST(ReportLoaderTest, ReadsPaperBandsControlsAndPlacement) {
  const ui::ResourceFile f = ui::ResourceParser::parse(kListing, "test/listing");
  ASSERT_TRUE(f.ok()) << f.errors.front().toString();
  ReportLayout l;
  std::string err;
  ASSERT_TRUE(loadReportLayout(node(f, "P700$REPORT"), l, &err)) << err;
  EXPECT_EQ(l.title, "Job Listing");
  EXPECT_EQ(l.paperCode, 1);
  EXPECT_EQ(l.font.name, "Arial Narrow");
  EXPECT_EQ(l.font.size, 8);
  // Header at the top margin, footer ending at the bottom margin, details between.
  EXPECT_EQ(l.at.x, 500);
  // The top margin of 500 plus the header's 1000 gives 1500, and the width is 8500 less 500 on
  // either side.
  EXPECT_EQ(l.at.y, 1500);
  EXPECT_EQ(l.at.w, 7500);
  // The footer begins at 11000 - 250 - 300 = 10450, which leaves 10450 - 1500 = 8950 for the
  // details.
  EXPECT_EQ(l.at.h, 11000 - 250 - 300 - 1500);
  // The break adds no band of its own: form, page header, the break's header, detail and footer
  // make five, in the order of the text.
  ASSERT_EQ(l.bands.size(), 5u);
  EXPECT_EQ(l.bands[0].kind, BandKind::Form);
  EXPECT_EQ(l.bands[0].at.w, 8500);
  EXPECT_EQ(l.bands[0].controls[0].lineWidth, 20);
  const Band& h = l.bands[1];
  EXPECT_EQ(h.kind, BandKind::Header);
  EXPECT_EQ(h.at.x, 500);
  EXPECT_EQ(h.at.y, 500);
  EXPECT_EQ(h.controls[0].kind, ControlKind::Box);
  EXPECT_EQ(h.controls[0].fill, 0xC0C0C0);
  EXPECT_EQ(h.controls[1].font.name, "Arial");
  EXPECT_EQ(h.controls[1].font.style, kBold);
  EXPECT_EQ(h.controls[1].font.colour, 0x0000FF);
  EXPECT_EQ(h.controls[2].text, "Job Listing");
  EXPECT_EQ(h.controls[2].align, Align::Center);
  EXPECT_EQ(h.controls[3].kind, ControlKind::Line);
  EXPECT_EQ(h.controls[3].lineWidth, 15);
  const Band& jh = l.bands[2];
  EXPECT_EQ(jh.kind, BandKind::Detail) << "a break's header is printed by name";
  EXPECT_TRUE(jh.pageBefore);
  const Band& d = l.bands[3];
  EXPECT_EQ(d.name, "?DETAIL");
  EXPECT_EQ(d.at.h, 167);
  EXPECT_EQ(d.fill, 0xEEEEEE);
  EXPECT_TRUE(d.controls[0].hidden);
  EXPECT_EQ(d.controls[1].align, Align::Decimal);
  EXPECT_EQ(d.controls[1].decimalOffset, 300);
  EXPECT_EQ(d.controls[2].kind, ControlKind::Text);
  EXPECT_TRUE(d.controls[2].resize);
  const Band& ft = l.bands[4];
  EXPECT_EQ(ft.at.y, 11000 - 250 - 300);
  EXPECT_TRUE(ft.controls[1].pageNo);
  // A group is a control of its own, followed by its members.
  EXPECT_EQ(ft.controls[2].kind, ControlKind::Group);
  EXPECT_EQ(ft.controls[2].name, "?LIMITS");
  EXPECT_EQ(ft.controls[3].name, "?LIMIT1") << "group members belong to the band";
  // The parent is an index into the same band's controls: prompt 0, page number 1, group 2, so
  // ?LIMIT1 at index 3 refers to 2. Outside a group it is -1.
  EXPECT_EQ(ft.controls[3].parent, 2);
  EXPECT_EQ(ft.controls[1].parent, -1);

  EXPECT_FALSE(loadReportLayout(node(f, "W$1"), l, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(loadReportLayout("P999$NOWHERE", l, &err));
}

// A report of the resource library is laid out once while its resource
// stands: each load hands a copy of its own (a run changing its bands leaves
// the next run's alone), and a resource file replaced is laid out anew.
TEST(ReportLoaderTest, TheLibrarysReportIsLaidOutOnceForItsResource) {
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/kept", R"(
report P701$REPORT "Kept" paper=letter { detail ?DETAIL at=,,,167 { string ?A picture=@s10 use=A at=0,0,1000,167 } }
)"));
  ReportLayout first, second;
  ASSERT_TRUE(loadReportLayout("test/kept::P701$REPORT", first));
  ASSERT_EQ(first.bands.size(), 1u);
  EXPECT_EQ(first.title, "Kept");
  first.bands.clear();
  first.title = "changed by a run";
  ASSERT_TRUE(loadReportLayout("test/kept::P701$REPORT", second));
  EXPECT_EQ(second.title, "Kept");
  ASSERT_EQ(second.bands.size(), 1u);
  EXPECT_EQ(second.bands[0].at.h, 167);

  // The label stays the same while the height goes from 167 to 250, so a layout kept by name alone
  // would still answer 167 here.
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/kept", R"(
report P701$REPORT "Kept again" paper=letter { detail ?DETAIL at=,,,250 { string ?A picture=@s10 use=A at=0,0,1000,250 } }
)"));
  ReportLayout third;
  ASSERT_TRUE(loadReportLayout("test/kept::P701$REPORT", third));
  EXPECT_EQ(third.title, "Kept again");
  ASSERT_EQ(third.bands.size(), 1u);
  EXPECT_EQ(third.bands[0].at.h, 250);
}

TEST(ReportLoaderTest, LandscapeAndGivenAreas) {
  const ui::ResourceFile f = ui::ResourceParser::parse(
      "report P1$REPORT paper=8500,14000 orientation=landscape at=250,750,13500,7000 {\n"
      "  header at=250,250,13500,400 { string ?T \"T\" at=0,0,1000,200 }\n"
      "  detail ?D at=,,2750,1000 { string ?N use=N at=0,0,2000,200 }\n}\n",
      "test/wide");
  ASSERT_TRUE(f.ok());
  ReportLayout l;
  ASSERT_TRUE(loadReportLayout(node(f, "P1$REPORT"), l));
  // Paper given as two numbers has code 0 and keeps its upright size. Landscape is a separate
  // flag, which Report applies when asked for the page size, so 8500 by 14000 is reported as 14000
  // by 8500.
  EXPECT_EQ(l.paperCode, 0);
  EXPECT_EQ(l.paperWidth, 8500);
  EXPECT_EQ(l.paperHeight, 14000);
  EXPECT_TRUE(l.landscape);
  EXPECT_EQ(l.at.x, 250);
  EXPECT_EQ(l.at.w, 13500);
  EXPECT_EQ(l.bands[0].at.y, 250);
  Report r(l);
  EXPECT_EQ(r.pageWidth(), 14000);
  EXPECT_EQ(r.pageHeight(), 8500);
}

TEST(ReportLoaderTest, LoadedLayoutPrints) {
  const ui::ResourceFile f = ui::ResourceParser::parse(kListing, "test/listing");
  ReportLayout l;
  ASSERT_TRUE(loadReportLayout(node(f, "P700$REPORT"), l));
  Report r(l);
  r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Builders"); });
  r.bind("AMOUNT", [] { return rt::Value(rt::Decimal::fromRaw(1050, 2)); });
  // No open comes before this: print begins the page itself, and close alone finishes it, as the
  // page number found in the footer shows.
  r.print("?DETAIL");
  r.close();
  ASSERT_EQ(r.pages().size(), 1u);
  const auto t = sample::texts(r.pages()[0]);
  ASSERT_NE(sample::find(t, "Zentrova Builders"), nullptr);
  // The header band stands at 500 and the control 20 below its top, hence 520. The first detail
  // starts at 1500.
  EXPECT_EQ(sample::find(t, "Zentrova Builders")->y, 520);
  ASSERT_NE(sample::find(t, "10.50"), nullptr);
  EXPECT_EQ(sample::find(t, "10.50")->y, 1500);
  EXPECT_NE(sample::find(t, "   1"), nullptr);
  r.discardPages();
}

}  // namespace
