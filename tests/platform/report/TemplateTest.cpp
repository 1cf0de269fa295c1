/*
 * Checks the template text format from parsing to saving, and then how the report engine sizes
 * bands and controls. The template tests feed text to the parser, compare the model, warnings and
 * errors that come back, and write the model out again to see that nothing is lost. The engine
 * tests go through a helper that prints a band followed by a marker band, reads the finished page
 * file back and hands what was drawn to a check. The marker's y position is how a test measures
 * the height of the band above it. The last test covers the loader that turns resource text into a
 * layout.
 */
#include "report/Template.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "SampleReport.h"
#include "report/Report.h"
#include "report/ReportLoader.h"
#include "ui/ResourceParser.h"
#include "ui/ResourceWriter.h"

namespace {

using namespace report;

// Every kind of band and control, attributes of a newer build and a node of
// a kind this build does not know.
const char* kJobs = R"TPL(report "Jobs by Manager" type=PrintJobListQX filter="=JCH:Active = 1" order="JCH:ProjectManager, JCH:JobID" copies=2 paper=legal orientation=landscape margins=400,400,400,600 font="Arial",9 ribbon=blue {
  header at=,,,0 height=700 {
    string "Job Listing" at=0,0,auto,250 font="Arial",14,1 align=center
    field ?COMPANY use=CompanyName picture=@s40 at=0,300,4000,180
    ellipse at=7000,0,500,500 color=0x0000FF fill=0xC0C0C0
  }
  header report { text "Every active job, by manager." at=0,0,6000,0 resize }
  break ?BYPM on=JCH:ProjectManager {
    header height=250 fill=0xEEEEEE { field use=JCH:ProjectManager picture=@s30 at=0,0,3000,200 }
    footer pagebefore { total "JCH:CurrentContract" function=sum reset=group picture=@n14.2 at=5000,0,1500,200 align=right glow=2 }
  }
  break on="SUB(JCH:JobID,1,2)" { footer { total function=count reset=group picture=@n5 at=0,0,500,200 } }
  detail {
    field use=JCH:JobID picture=@s10 at=0,0,1000,180
    expression "JCH:JobName & ' (' & JCH:CustomerID & ')'" at=1100,0,0,180
    image "=JCH:UD1" at=6000,0,300,300
    image file="logo.png" at=6400,0,300,300 hidden
    line at=0,190,7000,0 width=5
    box at=0,0,7000,200 color=0
    sparkline use=JCH:Billed at=7100,0,500,200
  }
  footer report { total "JCH:CurrentContract" function=average reset=report picture=@n14.2 at=5000,0,1500,200 }
  footer { string "Page" at=0,0,500,180; string pageno at=600,0,auto,180 }
  watermark "DRAFT"
}
)TPL";

// Works through the sample top to bottom. The ASSERT lines guard the indexing and pointer use
// after them, so a missing group or band ends the test instead of crashing it.
TEST(TemplateFile, ReadsEveryPartOfTheModel) {
  const TemplateLoad l = TemplateFile::parse(kJobs);
  ASSERT_TRUE(l.ok) << l.errorText("jobs");
  const Template& t = l.tpl;
  EXPECT_EQ(t.reportType, "PrintJobListQX");
  EXPECT_EQ(t.name, "Jobs by Manager");
  EXPECT_EQ(t.filter, "=JCH:Active = 1");
  EXPECT_EQ(t.copies, 2);
  EXPECT_EQ(t.paperCode, 5);
  EXPECT_TRUE(t.landscape);
  // The fourth number of margins=400,400,400,600; the first three are equal, so only this one
  // shows that the order is kept.
  EXPECT_EQ(t.margins[3], 600);
  // Groups keep the order of the break nodes in the file: the project manager break first, the
  // SUB(...) break second. The second has only a footer, hence no header below.
  ASSERT_EQ(t.groups.size(), 2u);
  EXPECT_EQ(t.groups[0].on, "JCH:ProjectManager");
  EXPECT_TRUE(t.groups[0].hasHeader && t.groups[0].hasFooter);
  EXPECT_TRUE(t.groups[0].footer.pageBefore);
  EXPECT_FALSE(t.groups[1].hasHeader);
  const TControl& sum = t.groups[0].footer.controls[0];
  EXPECT_EQ(sum.kind, TControlKind::Total);
  EXPECT_EQ(sum.text, "JCH:CurrentContract");
  EXPECT_EQ(sum.reset, TotalReset::Group);
  EXPECT_EQ(t.groups[1].footer.controls[0].total, TotalKind::Count);

  // "header" and "header report" are two different bands, looked up by kind. This one has an at=
  // ending in height 0 as well as height=700, and 700 is the height that must come out.
  const TBand* head = t.band(TBandKind::PageHeader);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->height, 700);
  // The word auto becomes the marker value kAutoWidth, while the expression further down has a
  // literal width of 0 that must stay 0. The two print differently, so they must not be merged.
  EXPECT_EQ(head->controls[0].at.w, kAutoWidth);
  EXPECT_EQ(head->controls[2].kind, TControlKind::Ellipse);
  const TBand* detail = t.band(TBandKind::Detail);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->controls[1].kind, TControlKind::Expression);
  EXPECT_EQ(detail->controls[1].at.w, 0);
  // Both image forms land in the same text field. The leading "=" is kept for the one given as an
  // expression, and file= gives the bare path.
  EXPECT_EQ(detail->controls[2].text, "=JCH:UD1");
  EXPECT_EQ(detail->controls[3].text, "logo.png");
  EXPECT_TRUE(detail->controls[3].hidden);
  // A node of an unknown kind is stored beside the band's controls, not among them, so code that
  // walks the controls never meets it.
  ASSERT_EQ(detail->unknown.size(), 1u);
  EXPECT_EQ(detail->unknown[0].kind, "sparkline");
  ASSERT_NE(t.band(TBandKind::ReportHeader), nullptr);
  ASSERT_NE(t.band(TBandKind::ReportFooter), nullptr);
  EXPECT_EQ(t.band(TBandKind::ReportFooter)->controls[0].total, TotalKind::Average);

  // The newer build's parts: reported with their lines, never dropped.
  ASSERT_EQ(l.warnings.size(), 2u);
  // Lines count from 1 at the line holding "report", which puts sparkline on 20 and watermark on
  // 24. Adding or removing a line in the sample above them changes these numbers. The unknown
  // attributes ribbon and glow bring no warning, which is why the total is two.
  EXPECT_EQ(l.warnings[0].line, 20);
  EXPECT_NE(l.warnings[0].text.find("sparkline"), std::string::npos);
  EXPECT_EQ(l.warnings[1].line, 24);
}

// Parses, writes, parses again and writes again. The second text must equal the first, so saving a
// file repeatedly does not change it.
TEST(TemplateFile, RoundTripKeepsTheTreeAndWhatThisBuildDoesNotKnow) {
  const TemplateLoad first = TemplateFile::parse(kJobs);
  ASSERT_TRUE(first.ok);
  const std::string saved = TemplateFile::write(first.tpl);
  const TemplateLoad second = TemplateFile::parse(saved);
  ASSERT_TRUE(second.ok) << second.errorText("saved") << "\n" << saved;
  EXPECT_TRUE(ui::sameTree(TemplateFile::toNode(first.tpl), TemplateFile::toNode(second.tpl))) << saved;
  EXPECT_EQ(TemplateFile::write(second.tpl), saved);
  // The tree comparison alone would also pass if both trees had lost the same part, so the saved
  // text itself is searched for the unknown pieces and for the auto width.
  for (const char* kept : {"ribbon=blue", "glow=2", "sparkline use=JCH:Billed", "watermark \"DRAFT\"", "at=0,0,auto,250"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << " lost:\n" << saved;
  // The unknown nodes are still in the saved text, so reading it warns about them again.
  EXPECT_EQ(second.warnings.size(), 2u);
}

TEST(TemplateFile, SaveReplacesTheFileWhole) {
  const auto dir = std::filesystem::temp_directory_path() / "tly_tpl_save";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "jobs.tpl").string();
  Template t;
  t.reportType = "PrintJobListQX";
  t.name = "Line one\nline two";  // a text ends on its line in the file
  TBand d;
  d.controls.push_back(TControl{});
  d.controls[0].text = "a \"quoted\" word";
  t.bands.push_back(d);
  std::string why;
  ASSERT_TRUE(TemplateFile::save(t, path, why)) << why;
  const TemplateLoad back = TemplateFile::load(path);
  ASSERT_TRUE(back.ok) << back.errorText(path);
  // The line break comes back as "|", because a text cannot run over the end of its line in the
  // file. Quotes inside a text survive unchanged.
  EXPECT_EQ(back.tpl.name, "Line one|line two");
  EXPECT_EQ(back.tpl.bands[0].controls[0].text, "a \"quoted\" word");
  // Saving does not create a missing folder; it reports failure.
  EXPECT_FALSE(TemplateFile::save(t, (dir / "missing" / "x.tpl").string(), why));
  EXPECT_TRUE(TemplateFile::load((dir / "none.tpl").string()).errors.size() == 1);
  // What is no file is refused with the reason, a pipe at once.
  const std::string pipe = (dir / "pipe.tpl").string();
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait for good
  // and hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const TemplateLoad fromPipe = TemplateFile::load(pipe);
  ASSERT_EQ(fromPipe.errors.size(), 1u);
  EXPECT_EQ(fromPipe.errors[0].text, "the file cannot be read: it is not a file (a pipe or a device)");
  std::filesystem::remove_all(dir);
}

TEST(TemplateFile, BadFilesAreRefusedWithTheirLine) {
  const std::string deep = [] {
    std::string s = "report type=X {\n detail {\n";
    for (int i = 0; i < 10; ++i) s += "  box {\n";
    for (int i = 0; i < 12; ++i) s += "}\n";
    return s;
  }();
  // Each row is a template text, the line its first error must name and a piece of the message.
  // Keep one fault per row, since only the first error's line is compared.
  const struct {
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"report type=X {\n detail {\n  string \"a\" at=0,0,wide,10\n }\n}\n", 3, "not a number"},
      {"report type=X {\n detail { string \"a\" at=0,0,-5,10 }\n}\n", 2, "negative width"},
      {"report type=X {\n detail { string \"a\" at=0,0,900000,10 }\n}\n", 2, "out of range"},
      {"report type=X {\n detail { string \"a\n }\n}\n", 2, "unterminated"},
      {"report type=X filter=\"" + std::string(1100, 'x') + "\"\n", 1, "1024"},
      {"report type=X paper=quarto\n", 1, "quarto"},
      {"report type=X copies=0\n", 1, "copies"},
      {"report type=X margins=5000,0,5000,0\n", 1, "margins"},
      {"report type=X {\n detail\n detail\n}\n", 3, "second detail"},
      {"report type=X {\n break { footer }\n}\n", 2, "without on="},
      {"report type=X {\n detail { total \"1\" function=median }\n}\n", 2, "median"},
      {"report type=X {\n detail { field at=0,0,10,10 }\n}\n", 2, "without a name"},
      {"report type=X {\n detail { string \"a\" align=middle }\n}\n", 2, "align"},
      {"report type=X {\n detail { box fill=0x1000000 }\n}\n", 2, "colour"},
      {"window ?W \"Not a report\"\n", 1, "no report"},
      {"report type=X\nreport type=Y\n", 2, "second report"},
      {"report type=X {\n detail {\n", 2, "never closed"},
      {deep, 1, "deeper"},
  };
  for (const auto& c : cases) {
    const TemplateLoad l = TemplateFile::parse(c.text);
    EXPECT_FALSE(l.ok) << c.text;
    ASSERT_FALSE(l.errors.empty()) << c.text;
    EXPECT_EQ(l.errors.front().line, c.line) << c.text;
    // The piece is looked for in the whole error text, so a row does not depend on the full
    // wording.
    EXPECT_NE(l.errorText("t.tpl").find(c.says), std::string::npos) << l.errorText("t.tpl");
  }
  EXPECT_FALSE(TemplateFile::parse(std::string(TemplateFile::kMaxSize + 1, ' ')).ok);
}

// An overlong name or type is cut to its size and the file still loads, unlike the 1100 character
// filter above, which is refused. The inputs, 80 and 40 characters, must stay longer than the two
// limits.
TEST(TemplateFile, ClipsTypeAndNameToTheirSizes) {
  const TemplateLoad l =
      TemplateFile::parse("report \"" + std::string(80, 'n') + "\" type=" + std::string(40, 'T') + "\n");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.tpl.reportType.size(), Template::kTypeSize);
  EXPECT_EQ(l.tpl.name.size(), Template::kNameSize);
}

// ---- the engine: band heights, widths 0 and automatic, images at run time

struct Drawn {
  // Copies taken from the page file, so they remain usable after the pages are discarded.
  std::vector<sample::Text> texts;
  std::vector<BoxOp> boxes;
  std::vector<std::string> images;
  int pages = 0;
};

// Prints the given band and then the marker band on one report and returns what the first page
// holds. The area starts at y 500, so the marker's text lies at 500 plus the height the first band
// took. The optional callback runs before the first print, in time to change controls.
Drawn printOnce(const Band& detail, const std::function<void(Report&)>& before = {}) {
  ReportLayout l;
  l.at = {500, 500, 7500, 10000};
  l.bands.push_back(detail);
  Band second;
  second.name = "?AFTER";
  Control marker = sample::fixed("after", {0, 0, 1000, 150});
  second.controls.push_back(marker);
  second.at.h = 150;
  l.bands.push_back(second);
  Report r(l);
  if (before) before(r);
  r.print(0);
  r.print(1);
  r.endPage();
  r.close();
  Drawn d;
  d.pages = static_cast<int>(r.pages().size());
  if (d.pages) {
    d.texts = sample::texts(r.pages()[0]);
    PageData p;
    readPage(r.pages()[0], p);
    for (const auto& op : p.ops) {
      if (const auto* b = std::get_if<BoxOp>(&op)) d.boxes.push_back(*b);
      if (const auto* i = std::get_if<ImageOp>(&op)) d.images.push_back(i->path);
    }
  }
  // Must come after the page has been read, because the drawing operations are read from the
  // page's file.
  r.discardPages();
  return d;
}

TEST(ReportEngineGaps, HeightsWidthsAndImages) {
  const std::string longText = "A value much wider than nothing at all";
  struct Case {
    const char* name;
    Band band;
    std::function<void(Report&)> before;
    std::function<void(const Drawn&)> check;
  };
  // Height defaults to 0, which leaves the engine to work the height out from the controls.
  auto band = [](std::vector<Control> cs, Thou h = 0) {
    Band b;
    b.name = "?DETAIL";
    b.at.h = h;
    b.controls = std::move(cs);
    return b;
  };
  auto boxAt = [](Rect at, bool autoW = false, bool ellipse = false) {
    Control c;
    c.kind = ControlKind::Box;
    c.at = at;
    c.border = 0;
    c.autoWidth = autoW;
    c.ellipse = ellipse;
    return c;
  };
  // The rectangles passed in have width 0, so only the autoWidth flag separates this text from one
  // that prints nothing.
  auto autoText = [&](Rect at) {
    Control c = sample::fixed(longText, at);
    c.autoWidth = true;
    return c;
  };
  // In the first case the text ends at 150 and the box at 300 + 400 = 700, so the band is 700 high
  // and the marker stands at 500 + 700 = 1200.
  const Case cases[] = {
      {"band without height takes its lowest control",
       band({sample::fixed("a", {0, 0, 1000, 150}), boxAt({0, 300, 500, 400})}), {},
       [](const Drawn& d) { EXPECT_EQ(sample::find(d.texts, "after")->y, 500 + 700); }},
      {"band without height and a text without height: one line",
       band({sample::fixed("a", {0, 100, 1000, 0})}), {},
       [](const Drawn& d) {
         // The height of a text line comes from the font, so the check allows a range: below the
         // text's own top at 600, and less than 250 further down.
         const int y = sample::find(d.texts, "after")->y;
         EXPECT_GT(y, 500 + 100);
         EXPECT_LT(y, 500 + 100 + 250);
       }},
      {"band with its own height keeps it", band({sample::fixed("a", {0, 0, 1000, 150})}, 1000), {},
       [](const Drawn& d) { EXPECT_EQ(sample::find(d.texts, "after")->y, 1500); }},
      {"hidden controls add no height",
       band({sample::fixed("a", {0, 0, 1000, 150}), [&] {
               // This control would end at 2150 and push the marker to 2650; being hidden it
               // leaves the band at 150 and the marker at 650.
               Control c = sample::fixed("h", {0, 2000, 1000, 150});
               c.hidden = true;
               return c;
             }()}),
       {}, [](const Drawn& d) { EXPECT_EQ(sample::find(d.texts, "after")->y, 650); }},
      {"width 0 prints no text", band({sample::fixed(longText, {0, 0, 0, 150})}), {},
       [&](const Drawn& d) {
         // The one remaining text is the marker's.
         EXPECT_EQ(d.texts.size(), 1u);
         EXPECT_EQ(sample::find(d.texts, longText), nullptr);
       }},
      {"width 0 prints no box", band({boxAt({0, 0, 0, 150})}, 200), {},
       [](const Drawn& d) { EXPECT_TRUE(d.boxes.empty()); }},
      {"automatic width prints the text whole", band({autoText({0, 0, 0, 150})}), {},
       [&](const Drawn& d) { EXPECT_NE(sample::find(d.texts, longText), nullptr); }},
      {"a narrow width cuts the text", band({sample::fixed(longText, {0, 0, 300, 150})}), {},
       [&](const Drawn& d) { EXPECT_EQ(sample::find(d.texts, longText), nullptr); }},
      {"an ellipse is a box that says so", band({boxAt({0, 0, 400, 150}, false, true)}), {},
       [](const Drawn& d) {
         ASSERT_EQ(d.boxes.size(), 1u);
         EXPECT_TRUE(d.boxes[0].ellipse);
       }},
      {"an image file set at run time",
       band({[] {
         // The test creates neither picture; it compares only the path recorded on the page.
         Control c;
         c.kind = ControlKind::Image;
         c.name = "?PIC";
         c.at = {0, 0, 300, 300};
         c.imagePath = "first.png";
         return c;
       }()}),
       [](Report& r) { r.setImage(r.control("?PIC"), "second.png"); },
       [](const Drawn& d) {
         ASSERT_EQ(d.images.size(), 1u);
         EXPECT_EQ(d.images[0], "second.png");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = printOnce(c.band, c.before);
    // Ends the test when no page was made, since several checks use the marker found on it without
    // testing for null.
    ASSERT_EQ(d.pages, 1);
    c.check(d);
  }
}

// An empty third number in at= and the word auto both mean automatic width, while a written 0
// stays a real 0. The ellipse is loaded as a control with its ellipse flag set.
TEST(ReportEngineGaps, LoaderGivesAnOmittedWidthTheAutomaticOne) {
  const ui::ResourceFile f = ui::ResourceParser::parse(
      "report ?R {\n detail ?D { string ?A \"x\" at=0,0,,100; string ?B \"x\" at=0,0,0,100; string ?C \"x\" "
      "at=0,0,auto,100; ellipse ?E at=0,0,10,10 }\n}\n",
      "t");
  ASSERT_TRUE(f.ok());
  ReportLayout l;
  ASSERT_TRUE(loadReportLayout(f.nodes[0], l));
  const auto& cs = l.bands[0].controls;
  EXPECT_TRUE(cs[0].autoWidth);
  EXPECT_FALSE(cs[1].autoWidth);
  EXPECT_TRUE(cs[2].autoWidth);
  EXPECT_TRUE(cs[3].ellipse);
}

}  // namespace
