// PRINTJCBONDING end to end through the shipped library: the figures of a
// small company, the export's lines and formulas per layout, the PDF.
#include <optional>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cstdio>
#include <sstream>

#include "BondingFixture.h"
#include "ui/OpenFile.h"
#include "kits/WorkbookExport.h"
#include "report/ReportExport.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"
#include "report/PageFile.h"
#include "report/Report.h"
#include "report/qt/QtPagePainter.h"
#include "support/FailingReads.h"
#include "support/Files.h"
#include "support/ManagedUser.h"
#include "support/PageChecks.h"
#include "support/PageText.h"
#include "support/Workbook.h"

extern "C" void PRINTJCBONDING();

namespace bondingtest {
namespace {

using tlytest::columns;


// Three completed jobs and two in progress (worked by hand below).
const BondJob kJobs[] = {
    {"C1", "Completed one", "C", "10000.00", "8000.00", "8000.00", "8000.00", "10000.00"},
    {"C2", "Completed two", "C", "5000.00", "4000.00", "4000.00", "4000.00", "4500.00"},
    {"C3", "Completed three", "C", "3000.00", "2000.00", "2000.00", "2000.00", "3000.00"},
    {"I1", "In progress one", "E", "20000.00", "15000.00", "15000.00", "5000.00", "7000.00"},
    {"I2", "In progress two", "E", "12000.00", "10000.00", "10000.00", "2500.00", "2000.00"},
};

class BondingReport : public BondingTest {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    bondedJobsAtYearEnd(kJobs);
  }
  void saveFormat() { tlytest::storeFormat(format_); }
  // Each layout's pages (short, short modified, long letter, long legal)
  // handed to `check` as the run printed them, texts whole so a cut shows.
  template <class Check>
  void eachLayoutsPages(Check check) {
    report::Report::setTextsWhole(true);
    for (const char layout : {'S', 'C', 'L', '1'}) {
      SCOPED_TRACE(std::string("layout ") + layout);
      format_.BondingFormat = std::string(1, layout);
      format_.LimitID = format_.LimitID + 1;
      std::vector<report::PageData> pages;
      preview_->act = [&](report::PreviewSession& s) {
        for (int p = 1; p <= s.pageCount(); ++p) {
          pages.emplace_back();
          ASSERT_TRUE(report::readPage(s.pageFile(p), pages.back()));
        }
      };
      ui::Script s;
      if (layout == '1') s.answer(1, "This report prints on Legal size paper");
      print(s);
      check(layout, pages);
    }
    report::Report::setTextsWhole(false);
  }
  void print(ui::Script script = {}) {
    saveFormat();
    std::filesystem::remove(dir_.file("export.txt"));
    REPORTFILTER = std::to_string(format_.LimitID);
    script.allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...");
    ui::HeadlessDriver d(script);
    tlytest::reportFromMenu(PRINTJCBONDING);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }
  // The full layout exported to `target` as the format's export file; the
  // desktop's opener notes in "opened" what it was asked to open.
  void exportTo(const std::string& target) {
    DATAPATH = dir_.path();
    const std::string opener = dir_.file("opener.sh");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << dir_.file("opened") << "\"\n";
    ::chmod(opener.c_str(), 0700);
    ui::SetDesktopOpener(opener);
    format_.ECJournal = 1;
    format_.ColumnLayout = target;
    format_.BondingFormat = "1";
    preview_->act = [](report::PreviewSession&) {};
  }
  // C2's stored row with `change` made to it.
  template <class F>
  static void changeC2(F change) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "C2";
    db::GET(JCHEADER, JCH_KEYJOBID);
    change();
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
    db::CLOSE(JCHEADER);
  }
  // The format's layout exported as a workbook to `book`; its sheet's XML.
  // The report exported as a workbook to `book`.
  void exportWorkbook(const std::string& book) {
    exportToWorkbook(book, [&] { print(); });
  }
  std::string workbookSheet(const std::string& book) {
    exportWorkbook(book);
    return tlytest::commandOutput("unzip -p '" + book + "' xl/worksheets/sheet1.xml");
  }
  std::vector<std::string> exported(char layout) {
    format_.BondingFormat = std::string(1, layout);
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    return exportLines();
  }
  std::string pdf(char layout, const char* shot) {
    format_.BondingFormat = std::string(1, layout);
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string file = rt::pdfFolder() + "/Bonding Report.pdf";
    std::filesystem::remove(file);
    ui::Script s;
    if (layout == '1') s.answer(1, "This report prints on Legal size paper");
    s.file(file).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(std::filesystem::exists(file));
    picture(file, shot);
    return tlytest::pdfText(file);
  }
};

// Completed C1-C3 on rows 7-9, their totals on 10; in progress I1-I2 on 12-13.
TEST_F(BondingReport, ShortLayoutSumsEachSectionAndTheSections) {
  const auto lines = exported('S');
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  EXPECT_EQ(lines[1], "Contracts in Progress - Financial Status Report");
  EXPECT_EQ(lines[3], "Effective as of: 12/31/25\t\tA\tB\tC\tD\t\tE\tF\tG\tH\tI\tJ\tK\tL");
  EXPECT_EQ(lines[6].substr(0, 3), "C1\t");
  EXPECT_EQ(lines[11],
            // Amounts to the cent: profit to date 5,000 / 15,000 x 5,000 =
            // 1,666.67, earned 6,666.67; the excess in whole units, 7,000 -
            // 6,666.67 = 333.
            "I1\tIn progress one\t20,000.00\t15,000.00\t15,000.00\t5,000.00\t=IF(C12=0,0,ROUND(F12/C12*100,0))\t"
            "5,000.00\t=IF(E12=0,0,ROUND(H12/E12*100,1))\t1,666.67\t6,666.67\t7,000.00\t333\t10,000.00\t"
            "13,000.00");
  const auto completed = columns(lines[9]);
  EXPECT_EQ(completed[1], "Completed Totals:");
  EXPECT_EQ(completed[2], "=SUM(C7:C9)");
  EXPECT_EQ(completed[6], "=IF(C10=0,0,ROUND(F10/C10*100,1))");
  EXPECT_EQ(lines[10], "");
  const auto inProgress = columns(lines[13]);
  EXPECT_EQ(inProgress[1], "In Progress Totals:");
  EXPECT_EQ(inProgress[12], "=SUM(M12:M13)");
  const auto grand = columns(lines[15]);
  EXPECT_EQ(grand[1], "Grand Totals");
  EXPECT_EQ(grand[2], "=SUM(C7:C9)+SUM(C12:C13)");
  EXPECT_EQ(lines[16],
            "\t\t\t\t\t\t\t\t\tUnder Billings\t=SUMIF(M7:M9,\"<0\")+SUMIF(M12:M13,\"<0\")\t\tOver "
            "Billings:\t=SUMIF(M7:M9,\">0\")+SUMIF(M12:M13,\">0\")");
  EXPECT_EQ(lines[21], "\t\t\t\t\t\tLegend of Columns");
}

// The short modified layout's cost at completion (G) is the job's total
// budget and H the contract less it; earned to date, percent complete and
// the excesses (I to L) are the job's own, worked from its estimated cost
// at completion as the other layouts work them, so a projected loss shows.
// X1: contract 10,000, budget 8,000, stored estimate 9,000, cost 6,000,
// billings 5,000: G 8,000, H 10,000 - 8,000 = 2,000; 6,000 / 9,000 = 67 %
// complete; earned 6,000 x (10,000 - 9,000) / 9,000 = 666.67; cost in
// excess 6,000 + 666.67 - 5,000 = 1,666.67. X2: contract 100,000, budget
// 100,000, estimate 116,000, cost 90,000, billings 70,000: G 100,000, H 0;
// a loss, so earned is the whole loss, -16,000; 90,000 / 116,000 = 78 %;
// cost in excess 90,000 - 16,000 - 70,000 = 4,000. Their section's G
// 8,000 + 100,000 = 108,000 and H 2,000. The sheet's percent complete is
// the page's (its row holds no estimate to work it from): 67 and 78, the
// section's 96,000 / 125,000 = 77.
TEST_F(BondingReport, ShortModifiedRowComesFromItsCostAtCompletion) {
  struct Job {
    const char *id, *contract, *estimate, *budget, *cost, *billed;
  };
  for (const Job& j : {Job{"X1", "10000.00", "9000.00", "8000.00", "6000.00", "5000.00"},
                       Job{"X2", "100000.00", "116000.00", "100000.00", "90000.00", "70000.00"}}) {
    add(JCHEADER, [&] {
      JCH.JobID = j.id;
      JCH.JobName = "Estimate apart";
      JCH.Active = JCH.PrintBonding = 1;
      JCH.CurrentContract = dec(j.contract);
      JCH.EstimatedTotalCost = dec(j.estimate);
      JCH.Billed = dec(j.billed);
    });
    line(j.id, "0100L", j.budget, j.cost);
  }
  format_.SelectedJobs = 1;
  format_.JobFrom = "X1";
  format_.JobTo = "X2";
  const auto lines = exported('C');
  const auto rowOf = [&](const char* id) {
    for (const auto& l : lines)
      if (l.rfind(std::string(id) + "\t", 0) == 0) return columns(l);
    return std::vector<std::string>{};
  };
  const auto x1 = rowOf("X1"), x2 = rowOf("X2");
  ASSERT_EQ(x1.size(), 15u);
  ASSERT_EQ(x2.size(), 15u);
  EXPECT_EQ(x1[8], "6,000.00");   // I: total cost
  EXPECT_EQ(x1[9], "8,000.00");   // J: cost at completion, the budget
  EXPECT_EQ(x1[10], "=D7-J7");
  EXPECT_EQ(x1[11], "666.67");    // L: earned to date
  EXPECT_EQ(x1[12], "67");
  EXPECT_EQ(x1[13], "1,666.67");  // N: cost in excess
  EXPECT_EQ(x1[14], "0.00");
  EXPECT_EQ(x2[9], "100,000.00");
  EXPECT_EQ(x2[11], "-16,000.00");
  EXPECT_EQ(x2[12], "78");
  EXPECT_EQ(x2[13], "4,000.00");
  EXPECT_EQ(x2[14], "0.00");
  const std::string* section = nullptr;
  for (const auto& l : lines)
    if (l.find("=SUM(J") != std::string::npos) section = &l;
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(columns(*section)[12], "77");
  const std::string text = pdf('C', "bonding_custom_budget");
  for (const char* want : {"67%", "78%", "667", "1,667", "-16,000", "4,000", "108,000", "2,000",
                           "Cost at Completion (Total Budget)"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("75%"), std::string::npos) << "6,000 of the 8,000 budget";
  EXPECT_EQ(text.find("90%"), std::string::npos) << "90,000 of the 100,000 budget";
  EXPECT_EQ(text.find("125,000"), std::string::npos) << "the estimates are not G";
  EXPECT_EQ(text.find("Latest Cost Estimate"), std::string::npos);
  // The workbook shows the page's percents.
  const std::string book = dir_.file("custom.xlsx");
  format_.LimitID = format_.LimitID + 1;
  exportWorkbook(book);
  if (tlytest::sofficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not opened in it";
  const auto shown = tlytest::sofficeCsv({book}, dir_.file("lo"));
  ASSERT_EQ(shown.count(book), 1u);
  const auto& rows = shown.at(book);
  for (const auto& [cell, want] : {std::pair{"J7", "8,000.00"}, {"M7", "67%"}, {"M8", "78%"}})
    EXPECT_EQ(tlytest::csvCell(rows, cell), want) << cell;
}

// A long letter run writes nothing in Part I: its lines are Part 2's, all 23
// cells of each job.
TEST_F(BondingReport, LongLetterWritesItsLinesInPartTwoOnly) {
  const auto lines = exported('L');
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[6].substr(0, 3), "C1\t");
  std::size_t jobs = 0;
  for (const auto& l : lines)
    if (l.rfind("I1\t", 0) == 0) {
      ++jobs;
      const auto c = columns(l);
      ASSERT_EQ(c.size(), 23u);
      EXPECT_EQ(c[5], "=D12-E12");
      EXPECT_EQ(c[9], "=IF(H12=0,0,ROUND((D12/H12)*I12,2))") << "to the cent, as the report's gross profit";
    }
  EXPECT_EQ(jobs, 1u);
}

TEST_F(BondingReport, ShortLayoutFirstPage) {
  format_.JCJournal = 1;
  format_.APJournal = 1;
  format_.SelectedRef = 1;
  format_.RefColor = 0xF0E0D0;
  const std::string text = pdf('S', "bonding_short");
  EXPECT_NE(text.find("Contracts in Progress - Financial Status Report"), std::string::npos);
  EXPECT_NE(text.find("In Progress Totals:"), std::string::npos);
  EXPECT_NE(text.find("Completed Totals:"), std::string::npos);
  EXPECT_NE(text.find("Under Billings:"), std::string::npos);
  EXPECT_NE(text.find("1,500"), std::string::npos);
  EXPECT_NE(text.find("Legend of Columns"), std::string::npos);
  EXPECT_EQ(text.find("Billed to Date Exceeds Contract Amount"), std::string::npos);
  EXPECT_NE(text.find("Report Title: Year end"), std::string::npos);
}

TEST_F(BondingReport, OtherLayoutsFirstPages) {
  EXPECT_NE(pdf('C', "bonding_custom").find("Mat-Sub-Eq"), std::string::npos);
  const std::string letter = pdf('L', "bonding_long");
  EXPECT_NE(letter.find("Part I"), std::string::npos);
  EXPECT_NE(pdf('1', "bonding_legal").find("Percent Gross Margin (G/A)"), std::string::npos);
}

// The legal layout's job name follows the company's job id length: the id
// has 74 a character (a capital of its 9-point face) from 120 (five at
// least, for the heading "Job #"), the name starts 30 after it and ends at
// 1820, just before column A at 1830. The
// layout stands 250 in from the paper's edge; its page number is at 6600 in
// 8 points and its heading shading 13500 wide. Nothing on the page is cut
// or drawn over.
TEST_F(BondingReport, LegalJobNameFollowsTheJobIdLength) {
  struct Case {
    int idLength;
    report::Thou nameAt, nameWidth;  // on the page
  } const cases[] = {{4, 250 + 520, 1300}, {7, 250 + 668, 1152}, {10, 250 + 890, 930}};
  const auto idLength = JOBIDLEN;
  const auto shadingColour = REPORTSHADINGCOLOR;
  REPORTSHADINGCOLOR = 0xE0E0E0;
  report::Report::setTextsWhole(true);
  for (const Case& c : cases) {
    SCOPED_TRACE("job id length " + std::to_string(c.idLength));
    JOBIDLEN = static_cast<std::uint8_t>(c.idLength);
    format_.BondingFormat = "1";
    report::PageData page;
    preview_->act = [&](report::PreviewSession& s) {
      ASSERT_GE(s.pageCount(), 1);
      ASSERT_TRUE(report::readPage(s.pageFile(1), page));
      report::qt::renderPage(s.pageFile(1), 80).save(QString::fromStdString(
          std::string(TLY_SHOT_DIR) + "/bonding_legal_id" + std::to_string(c.idLength) + ".png"));
    };
    ui::Script s;
    s.answer(1, "This report prints on Legal size paper");
    print(s);
    std::map<std::string, const report::TextOp*> texts;
    report::Thou shading = 0;
    for (const report::PageOp& op : page.ops) {
      if (const auto* t = std::get_if<report::TextOp>(&op)) texts.emplace(rt::CLIP(page.resolvedText(*t)), t);
      if (const auto* b = std::get_if<report::BoxOp>(&op); b && b->fill != report::kNoColour) shading = std::max(shading, b->box.w);
    }
    for (const char* name : {"Description", "Completed one"}) {
      ASSERT_TRUE(texts.count(name)) << name;
      EXPECT_EQ(texts[name]->box.x, c.nameAt) << name;
      EXPECT_EQ(texts[name]->box.w, c.nameWidth) << name;
    }
    ASSERT_TRUE(texts.count("C1"));
    EXPECT_EQ(texts["C1"]->box.x, 250 + 120);
    ASSERT_TRUE(texts.count("Page:"));
    EXPECT_EQ(texts["Page:"]->box.x, 250 + 6600);
    EXPECT_EQ(page.fonts[texts["Page:"]->font].size, 8);
    EXPECT_EQ(shading, 13500);
    for (const auto& f : pagecheck::pageFaults(page, "legal")) ADD_FAILURE() << f.text();
  }
  report::Report::setTextsWhole(false);
  REPORTSHADINGCOLOR = shadingColour;
  JOBIDLEN = idLength;
}

// A job id prints whole in every layout: one of eight capitals and one of
// ten of the widest, in a company of ten-character ids, each within its
// column (smaller where its letters need it) and over nothing.
TEST_F(BondingReport, JobIdsPrintWholeInEveryLayout) {
  for (const char* id : {"B5CLOSED", "WWWWWWWWWW"})
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = "Wide id";
      JCH.Active = 1;
      JCH.PrintBonding = 1;
      JCH.CompletionStatus = "E";
      JCH.CurrentContract = dec("1000.00");
    });
  const auto idLength = JOBIDLEN;
  JOBIDLEN = 10;
  eachLayoutsPages([](char, const std::vector<report::PageData>& pages) {
    int seen = 0;
    for (const report::PageData& page : pages) {
      for (const report::PageOp& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) {
          const std::string text = rt::CLIP(page.resolvedText(*t));
          if (text == "B5CLOSED" || text == "WWWWWWWWWW") ++seen;
        }
      for (const auto& f : pagecheck::pageFaults(page, "bonding"))
        if (f.what.find("B5CLOSED") != std::string::npos || f.what.find("WWWWWWWWWW") != std::string::npos)
          ADD_FAILURE() << f.text();
    }
    EXPECT_GE(seen, 2) << "both ids printed whole";
  });
  JOBIDLEN = idLength;
}

// Signed on to a company of six-character job ids, as its users are, each
// layout's pages: a name too wide for its column is cut to it, a blank short
// of the next column (the short modified layout's completion date starts 20
// after the name's column), and nothing else is cut, drawn over or against
// another text, or beyond the paper.
TEST_F(BondingReport, SignedOnPagesCutOnlyNamesAndDrawNothingOver) {
  add(SYSTEMS, [] {
    SYS.CompanyName = "Zentrova Builders";
    SYS.JobIDLength = 6;
  });
  for (const BondJob& b : {BondJob{"100030", "Cedar Creek Water Treatment Plant", "C", "3000.00", "2000.00", "2000.00",
                                   "2000.00", "3000.00"},
                           BondJob{"100041", "Meadowbrook Medical Office Building", "E", "4000.00", "3000.00",
                                   "3000.00", "1000.00", "1500.00"}})
    bondedJob(b, rt::DATE(10, 31, 2025));
  const auto idLength = JOBIDLEN;
  const auto period = CURRENTFISCALPERIOD;
  tlytest::signOnToPreview("ADM");
  ASSERT_EQ(JOBIDLEN, 6);
  const std::vector<pagecheck::Allowed> cut = {{"*", "wide in its box at", "a job's name is cut to its column"}};
  eachLayoutsPages([&](char layout, const std::vector<report::PageData>& pages) {
    ASSERT_FALSE(pages.empty());
    int names = 0;
    for (const report::PageData& page : pages) {
      for (const report::PageOp& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op))
          names += rt::CLIP(page.resolvedText(*t)) == "Meadowbrook Medical Office Building";
      for (const auto& f : pagecheck::pageFaults(page, "signed on"))
        if (!pagecheck::allowed(f, cut)) ADD_FAILURE() << f.text();
    }
    EXPECT_EQ(names, layout == 'L' ? 2 : 1) << "the name on each pass's job line";
  });
  JOBIDLEN = idLength;
  CURRENTFISCALPERIOD = period;
}

// The export file of a long layout: one row per job with 23 plain values,
// copied to the format's name and handed to the desktop's opener, the work
// file gone.
TEST_F(BondingReport, ExportFileHoldsPlainValuesAndOpens) {
  const std::string target = dir_.file("bonding.txt");
  exportTo(target);
  ui::Script s;
  s.answer(1, "This report prints on Legal size paper");
  print(s);
  ui::SetDesktopOpener({});
  std::ifstream in(target);
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l.substr(0, l.find('\r')));
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(columns(rows[0])[0], "Zentrova Builders");
  EXPECT_EQ(columns(rows[3])[0], "Effective as of: 12/31/25");
  std::size_t jobs = 0;
  for (const auto& r : rows) {
    EXPECT_EQ(r.find('='), std::string::npos) << r;
    if (r.rfind("I1\t", 0) != 0) continue;
    ++jobs;
    const auto c = columns(r);
    ASSERT_EQ(c.size(), 23u);
    EXPECT_EQ(c[2], "20000.00");
    EXPECT_EQ(c[9], "1666.67");
    EXPECT_EQ(c[18], "333.33");
    EXPECT_EQ(c[19], "0.00");
    EXPECT_EQ(c[21], "33.3333");
  }
  EXPECT_EQ(jobs, 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("Export.txt")));
  EXPECT_EQ(tlytest::slurp(dir_.file("opened")), target);
}

// Export to File ticked on a format that names no file: the report says
// so once, and writes nothing.
TEST_F(BondingReport, AnExportFileWithoutANameIsTold) {
  exportTo("");
  ui::Script s;
  s.answer(1, "This report prints on Legal size paper")
      .answer(1, "Export to File is ticked on this format, but it names no file: no export file was written.");
  print(s);
  ui::SetDesktopOpener({});
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].title, "Export to File");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("opened")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("Export.txt")));
}

// An export file that cannot be written is told once, titled and naming the
// file with the reason, and is not opened.
TEST_F(BondingReport, AnExportFileThatCannotBeWrittenIsToldAndNotOpened) {
  const std::string target = dir_.file("gone/bonding.txt");
  exportTo(target);
  ui::Script s;
  s.answer(1, "This report prints on Legal size paper")
      .answer(1, "/gone/bonding.txt could not be written: No such file or directory.");
  print(s);
  ui::SetDesktopOpener({});
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].title, "Export to File");
  EXPECT_EQ(messages_[1].text.rfind("The export file ", 0), 0u) << messages_[1].text;
  EXPECT_FALSE(std::filesystem::exists(dir_.file("opened")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("Export.txt")));
}

// The export chosen as a workbook: its formulas are formulas with their text
// as written, its amounts numbers, each line on its own row; each formula
// carries the value it comes to, so a reader of stored results shows the
// report's figures (worked by hand from the five jobs): rows 7-9 completed,
// 10 their totals, 12-13 in progress, 14 theirs, 16 the grand totals, 17
// the under and over billings.
TEST_F(BondingReport, ExportAsAWorkbookKeepsItsFormulasWithTheirValues) {
  const std::string book = dir_.file("bonding.xlsx");
  format_.BondingFormat = "S";
  exportWorkbook(book);
  ASSERT_TRUE(std::filesystem::exists(book));
  const std::string sheet = tlytest::commandOutput("unzip -p '" + book + "' xl/worksheets/sheet1.xml");
  const std::string strings = tlytest::commandOutput("unzip -p '" + book + "' xl/sharedStrings.xml");
  auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
  EXPECT_TRUE(has(sheet, "<c r=\"C16\"")) << "the grand line on row 16";
  EXPECT_TRUE(has(sheet, "<f>SUM(C7:C9)+SUM(C12:C13)</f>")) << sheet.substr(0, 600);
  EXPECT_TRUE(has(sheet, "<f>IF(E12=0,0,ROUND(H12/E12*100,1))</f>"));
  EXPECT_TRUE(has(strings, "In Progress Totals:"));
  EXPECT_TRUE(has(strings, "Contracts in Progress - Financial Status Report"));
  auto cells = tlytest::workbookCells(book, true);
  auto value = [&](const char* cell) { return cells[std::string(cell) + ".value"]; };
  struct Case {
    const char* cell;
    const char* value;
  } cases[] = {
      {"C12", "20000"},      // I1's contract, a number
      {"J12", "1666.67"},    // 5,000 / 15,000 x 5,000, to the cent
      {"G9", "33"},          // C3: 1,000 / 3,000, whole percent
      {"I12", "33.3"},       // I1: 5,000 / 15,000, one place
      {"I13", "25"},         // I2: 2,500 / 10,000
      {"C10", "18000"},      // 10,000 + 5,000 + 3,000
      {"G10", "22.2"},       // 4,000 / 18,000
      {"I10", "100"},        // 14,000 / 14,000
      {"M10", "-500"},       // C2 billed 500 under
      {"J14", "2166.67"},    // 1,666.67 + 500: the cents added, not 1,667 + 500
      {"K14", "9666.67"},    // 6,666.67 + 3,000
      {"G14", "21.9"},       // 7,000 / 32,000 = 21.875
      {"I14", "30"},         // 7,500 / 25,000
      {"C16", "50000"},      // 18,000 + 32,000
      {"J16", "6166.67"},    // 4,000 + 2,166.67
      {"G16", "22"},         // 11,000 / 50,000
      {"I16", "55.1"},       // 21,500 / 39,000 = 55.128
      {"K17", "-1500"},      // under: -500 - 1,000
      {"N17", "333"},        // over: I1's 333
  };
  for (const Case& c : cases) {
    double got = 0;
    EXPECT_TRUE(std::sscanf(value(c.cell).c_str(), "%lf", &got) == 1) << c.cell << " " << value(c.cell);
    EXPECT_NEAR(got, std::stod(c.value), 1e-6) << c.cell;
  }
  // No formula is left without its value.
  int formulas = 0;
  for (const auto& [key, type] : tlytest::workbookCells(book)) {
    if (type != "'f'" && type != "f") continue;
    ++formulas;
    const std::string cell = key.substr(0, key.find('.'));
    EXPECT_TRUE(cells.count(cell + ".value")) << cell << " has no stored value";
  }
  EXPECT_GT(formulas, 30);
}

// The workbook opened as a user opens it: LibreOffice shows the report's
// totals (the same hand-worked figures as above) as the page prints them,
// with separators and never in scientific notation, the job names whole,
// the headings bold and kept in view.
TEST_F(BondingReport, TheWorkbookOpensInASpreadsheetAsTheReportPrints) {
  const std::string book = dir_.file("bonding.xlsx");
  format_.BondingFormat = "S";
  exportWorkbook(book);
  auto cells = tlytest::workbookCells(book, true);
  EXPECT_EQ(cells["C16.format"], "#,##0.00");
  // The percents are the sheet's own formulas in points (55.1 for 55.1%),
  // shown with a percent sign of their own.
  EXPECT_EQ(cells["I16.format"], "#,##0.0##\"%\"");
  EXPECT_EQ(cells["G9.format"], "#,##0.0##\"%\"");
  EXPECT_EQ(cells["A7.type"], "s") << "a job id stays a text";
  EXPECT_EQ(cells["B6.bold"], "1");
  EXPECT_EQ(cells["freeze"], "A7") << "the company, title and three heading rows stay in view";
  EXPECT_EQ(cells["fit"], "1x0");
  if (tlytest::sofficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not opened in it";
  const auto shown = tlytest::sofficeCsv({book}, dir_.file("lo"));
  ASSERT_EQ(shown.count(book), 1u);
  const auto& rows = shown.at(book);
  const std::pair<const char*, const char*> cases[] = {
      {"C16", "50,000.00"},  // 18,000 + 32,000
      {"J16", "6,166.67"},   // 4,000 + 2,166.67
      {"C12", "20,000.00"},  // I1's contract
      {"I16", "55.1%"},      // 21,500 / 39,000 = 55.128, in points with its sign
      {"G9", "33.0%"},       // C3: 1,000 / 3,000, whole percent
      {"K17", "-1,500.00"},  // under: -500 - 1,000
  };
  for (const auto& [cell, want] : cases) EXPECT_EQ(tlytest::csvCell(rows, cell), want) << cell;
  EXPECT_EQ(tlytest::scientificCell(rows), "");
}

// A job name holding a tab and a line break (pasted from a spreadsheet)
// stays one cell: its line keeps fifteen cells, the lines after it their
// rows, so the section's sums still take in its contract. The printed page
// shows it as the export does, each break a blank.
TEST_F(BondingReport, ANameWithATabAndALineBreakStaysOneCell) {
  changeC2([] { JCH.JobName = "Completed\ttwo\r\nsecond"; });
  format_.BondingFormat = "S";
  std::vector<std::string> printed;
  preview_->act = [&](report::PreviewSession& p) {
    tlytest::forEachText(p, [&](int, const report::PageData& d, const report::TextOp& t) {
      printed.push_back(d.resolvedText(t));
    });
    report::qt::renderPage(p.pageFile(1), 80).save(
        QString::fromStdString(std::string(TLY_SHOT_DIR) + "/bonding_name_with_breaks.png"));
  };
  print();
  EXPECT_NE(std::find(printed.begin(), printed.end(), "Completed two second"), printed.end());
  const auto lines = exported('S');
  ASSERT_GE(lines.size(), 16u);
  const auto c2 = columns(lines[7]);
  ASSERT_EQ(c2.size(), 15u) << lines[7];
  EXPECT_EQ(c2[0], "C2");
  EXPECT_EQ(c2[1], "Completed two second");
  EXPECT_EQ(c2[2], "5,000.00");
  EXPECT_EQ(columns(lines[9])[2], "=SUM(C7:C9)");

  const std::string sheet = workbookSheet(dir_.file("bonding.xlsx"));
  auto has = [&](const std::string& part) { return sheet.find(part) != std::string::npos; };
  const std::size_t c8 = sheet.find("<c r=\"C8\"");
  ASSERT_NE(c8, std::string::npos) << "C2's contract on row 8";
  EXPECT_EQ(sheet.substr(sheet.find('>', c8) + 1, 14), "<v>5000</v></c") << "C2's contract on row 8";
  EXPECT_TRUE(has("<f>SUM(C7:C9)</f>"));
  EXPECT_FALSE(has("<c r=\"P8\"")) << "nothing past the fifteenth cell";
}

// Forty sections (forty state codes, one in-progress job each): the grand
// line sums all forty ranges in every column and nothing is cut.
TEST_F(BondingReport, FortySectionsKeepEveryTermOfTheGrandFormulas) {
  db::OPEN(JCHEADER);
  for (int i = 0; i < 40; ++i) {
    db::CLEAR(JCHEADER);
    JCH.JobID = "S" + std::to_string(100 + i);
    JCH.JobName = "State job";
    JCH.Active = JCH.PrintBonding = 1;
    JCH.CompletionStatus = "I";
    JCH.State = std::string(1, static_cast<char>('A' + i / 10)) + static_cast<char>('0' + i % 10);
    JCH.CurrentContract = dec("100.00");
    db::ADD(JCHEADER);
  }
  db::CLOSE(JCHEADER);
  format_.BondingSort = "C";
  format_.SelectedJobs = 1;
  format_.JobFrom = "S100";
  format_.JobTo = "S139";
  const auto lines = exported('S');
  const std::string* grand = nullptr;
  for (const auto& l : lines)
    if (l.rfind("\tGrand Totals\t", 0) == 0) grand = &l;
  ASSERT_NE(grand, nullptr);
  const auto cells = columns(*grand);
  ASSERT_EQ(cells.size(), 15u);
  // Each section: heading row, job row, totals row, empty row.
  std::string want;
  for (int i = 0; i < 40; ++i) {
    const int job = 8 + 4 * i;
    want += (i ? "+SUM(C" : "=SUM(C") + std::to_string(job) + ":C" + std::to_string(job) + ")";
  }
  EXPECT_EQ(cells[2], want);
  EXPECT_GT(grand->size(), 2000u);
}

// A user tied to a project manager sees that manager's jobs only, whatever
// the role the manager holds on them; the limit line says so.
TEST_F(BondingReport, ForcedManagerKeepsTheManagersJobs) {
  tlytest::limitUserToManagerOf("ADM", 4, "I1", "Pat Lee");
  add(JCMANAGER, [] {
    JCM.JobID = "C2";
    JCM.EmployeeID = 4;
    JCM.Type = "Superintendent";
  });
  format_.JCJournal = 1;
  const auto lines = exported('S');
  std::vector<std::string> jobs;
  for (const auto& l : lines)
    for (const char* id : {"C1\t", "C2\t", "C3\t", "I1\t", "I2\t"})
      if (l.rfind(id, 0) == 0) jobs.push_back(l.substr(0, 2));
  EXPECT_EQ(jobs, (std::vector<std::string>{"C2", "I1"}));
  auto guard = RPTLIMITQ.lock();
  bool said = false;
  for (std::size_t i = 1; i <= RPTLIMITQ.records(); ++i)
    said |= RPTLIMITQ.at(i).Line.clip() == "Jobs managed by Pat Lee only";
  EXPECT_TRUE(said);
}

// Under the universal runner the pages go to the PDF without preview or
// message, and an empty result still answers completed.
TEST_F(BondingReport, UniversalRunWritesThePdf) {
  UNIVERSALREPORT = 1;
  format_.BondingFormat = "S";
  print();
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  const std::string pdf = rt::pdfFolder() + "/Bonding Report.pdf";
  EXPECT_TRUE(std::filesystem::exists(pdf));
  std::filesystem::remove(pdf);
  format_.SelectedJobs = 1;
  format_.JobFrom = "X1";
  format_.JobTo = "X9";
  print();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  UNIVERSALREPORT = 0;
}

// The user's job criteria select the jobs whether or not the report prints
// its limits: of the five jobs only C2 holds "North" in its third
// user-defined field.
TEST_F(BondingReport, UserDefinedCriteriaSelectWithOrWithoutLimitLines) {
  changeC2([] { JCH.UD3 = "North"; });
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 9;
    LL.LimitType = "JCHeaderUD";
    LL.StringValue = "North";
    LL.NumericValue = 3;
  });
  for (const std::uint8_t limits : {1, 0}) {
    format_.JCJournal = limits;
    std::vector<std::string> jobs;
    for (const std::string& l : exported('S'))
      for (const BondJob& b : kJobs)
        if (l.rfind(std::string(b.id) + "\t", 0) == 0) jobs.push_back(b.id);
    EXPECT_EQ(jobs, std::vector<std::string>{"C2"}) << "limit lines " << int(limits);
  }
}

// Pages of the company damaged in mid-run: the calculation's reads of the
// budget lines fail after the first rows, and every read of them after.
// The report stops with one "Record Retrieval Error" naming the table and
// the reason, and shows nothing; run again on the damaged company it says
// the same, never that the limits excluded every record. Before, the first
// run printed the jobs read before the damage as if they were all, and the
// next said "Nothing to Print...".
TEST_F(BondingReport, ADamagedReadStopsTheReportAndTheNextRunNamesItNotTheLimits) {
  format_.BondingFormat = "S";
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  tlytest::FailingReads damaged("JCCOST", {.after = 2, .stays = true});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    preview_->runs = 0;
    GLOBALRESPONSE = 0;
    ui::Script s;
    s.answer("&OK", "from the JCCost file");
    print(s);
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("export.txt")));
    ASSERT_EQ(messages_.size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
    EXPECT_EQ(messages_[0].text, "Error: (" + tlytest::kDamagedPage +
                                     " (11)) attempting to access a record from the JCCost file.  Returning to "
                                     "previous window.");
  }
}

TEST_F(BondingReport, NothingToPrintCountsTheBudgetLines) {
  format_.SelectedJobs = 1;
  format_.JobFrom = "X1";
  format_.JobTo = "X9";
  format_.BondingFormat = "S";
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 5 records!");
  print(s);
}

// A saved format whose layout letter is none of the four is told and prints
// nothing; before, it printed the short layout without a word. A format that
// cannot be read when the run chooses its layout is told as a read that
// failed; before, it chose the short layout and printed the long format's
// jobs in it.
TEST_F(BondingReport, AnUnknownOrUnreadLayoutLetterIsToldAndPrintsNothing) {
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  struct Case {
    const char* letter;
    bool damaged;
    const char* title;
    const char* says;
  };
  for (const Case& c : {Case{"X", false, "Bonding Report", "Report Format \"X\", which this report does not have"},
                        Case{"L", true, "Record Retrieval Error", "from the JCLimits file"}}) {
    SCOPED_TRACE(c.letter);
    format_.BondingFormat = c.letter;
    preview_->runs = 0;
    GLOBALRESPONSE = 0;
    saveFormat();
    REPORTFILTER = std::to_string(format_.LimitID);
    ui::Script s;
    s.answer("&OK", c.says).allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...");
    {
      ui::HeadlessDriver d(s);
      std::optional<tlytest::FailingReads> damaged;
      if (c.damaged) damaged.emplace("JCLIMITS");  // its next read only
      tlytest::reportFromMenu(PRINTJCBONDING);
      EXPECT_TRUE(d.ok()) << d.report();
      messages_ = d.messages();
    }
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, c.title);
  }
}


}  // namespace
}  // namespace bondingtest
