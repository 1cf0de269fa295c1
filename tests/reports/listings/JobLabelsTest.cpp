// The job labels end to end: the address lines squeezed, the four sheets'
// pages, each label's first line where its sheet puts it, the same jobs as
// the listing of the same format.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

#include "reports/common/ReportRun.h"
#include "reports/listings/JobLabels.h"
#include "rt/Paths.h"
#include "support/Files.h"

namespace listingtest {
namespace {

using Lines = std::vector<std::string>;

// Blank parts close up instead of leaving a gap, and the result is padded with empty strings to
// five lines. City, state and zip share one line; province and country take a line each.
TEST(LabelAddress, SqueezedToTheTop) {
  using tlyjc::listings::LabelAddressLines;
  struct Case {
    const char *address, *address2, *city, *state, *zip, *province, *country;
    std::array<std::string, 5> lines;
  };
  // The comma goes with the city and a space with the zip: a city alone gives "Ames,", a zip alone
  // " 50010" with its leading blank, and a state alone plain "IA".
  const Case cases[] = {
      {"", "Pier 4", "Ames", "IA", "50010", "", "", {"Pier 4", "Ames, IA 50010", "", "", ""}},
      {"", "", "Ames", "", "", "", "", {"Ames,", "", "", "", ""}},
      {"1 Main", "", "", "IA", "", "", "", {"1 Main", "IA", "", "", ""}},
      {"", "", "", "", "50010", "", "USA", {" 50010", "USA", "", "", ""}},
      {"", "", "", "", "", "", "", {"", "", "", "", ""}},
      {"1 Main", "", "", "", "", "Ontario", "Canada", {"1 Main", "Ontario", "Canada", "", ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LabelAddressLines(c.address, c.address2, c.city, c.state, c.zip, c.province, c.country), c.lines)
        << c.address << "|" << c.address2 << "|" << c.city;
}

class JobLabels : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // GJournal picks the labels over the listing, which share one launcher. It is set after the
    // base SetUp because that fills format_ with its defaults.
    format_.GJournal = 1;
  }
  // The PDF of the labels as text with each word's box (points).
  struct Word {
    double x, y;
  };
  // Maps each word to the left and top edge of its first appearance, in thousandths of an inch: 72
  // points make an inch, so an xMin of 72 becomes 1000. Each page after the first adds 100000 to
  // y, which keeps words of different pages far apart.
  std::map<std::string, Word> words(const std::string& pdf) {
    const std::string html = dir_.file("bbox.html");
    EXPECT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
    std::ifstream in(html);
    std::map<std::string, Word> out;
    const std::regex w(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::string line;
    int page = 0;
    while (std::getline(in, line)) {
      if (line.find("<page") != std::string::npos) ++page;
      std::smatch m;
      // One match is taken per line, since pdftotext -bbox writes each word on its own line; a
      // word met again keeps its first place.
      if (std::regex_search(line, m, w) && !out.count(m[3]))
        out[m[3]] = {std::stod(m[1]) * 1000 / 72, std::stod(m[2]) * 1000 / 72 + (page - 1) * 100000};
    }
    return out;
  }
  // Prints the labels on the given sheet to a PDF and returns its path. The path is the same for
  // every sheet, so a caller has to read one file before asking for the next.
  std::string pdf(const char* sheet) {
    format_.EQFrom = sheet;
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string file = rt::pdfFolder() + "/Job Labels.pdf";
    ui::Script s;
    s.allow("P701$PROGRESSWINDOW").allow("P720$PROGRESSWINDOW").allow("P739$PROGRESSWINDOW").allow(
        "P758$PROGRESSWINDOW");
    s.file(file).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(std::filesystem::exists(file));
    return file;
  }
};

// Each sheet's first label of page 2: 31st, 21st, 31st, 7th.
TEST_F(JobLabels, SheetsStartTheirSecondPage) {
  const std::pair<const char*, int> sheets[] = {{"5160", 30}, {"5161", 20}, {"5366", 30}, {"5385", 6}};
  for (const auto& [sheet, perPage] : sheets) {
    // The table is emptied for each sheet: jobs() starts again at J0001, and the K0001 of the
    // round before would push a full page over.
    db::OPEN(JCHEADER);
    db::EMPTY(JCHEADER);
    db::CLOSE(JCHEADER);
    jobs(perPage);
    format_.EQFrom = sheet;
    print(ui::Script().allow("P701$PROGRESSWINDOW").allow("P720$PROGRESSWINDOW").allow("P739$PROGRESSWINDOW").allow(
        "P758$PROGRESSWINDOW"));
    EXPECT_EQ(preview_->pages, 1) << sheet;
    // On 5385, for example, J0001 to J0006 fill the first page and this seventh job starts the
    // second.
    add(JCHEADER, [] {
      JCH.JobID = "K0001";
      JCH.JobName = "One more";
    });
    print(ui::Script().allow("P701$PROGRESSWINDOW").allow("P720$PROGRESSWINDOW").allow("P739$PROGRESSWINDOW").allow(
        "P758$PROGRESSWINDOW"));
    EXPECT_EQ(preview_->pages, 2) << sheet;
  }
}

// The first line of each label at body + cell x (column, row) + offset.
TEST_F(JobLabels, FirstLinesWhereTheSheetPutsThem) {
  // Four jobs reach the second row even on 5160, which has three labels across.
  jobs(4);
  struct Sheet {
    const char* code;
    const char* label;
    int left, top, width, height, x, y;
    const char* picture;
  };
  const Sheet sheets[] = {{"5160", "(J0001)", 250, 500, 2750, 1000, 406, 240, "job-labels-5160"},
                          {"5161", "(J0001)", 250, 500, 3750, 1000, 615, 177, "job-labels-5161"},
                          {"5385", "J0001", 375, 1396, 3854, 2323, 156, 0, "job-labels-5385"}};
  for (const Sheet& s : sheets) {
    const std::string file = pdf(s.code);
    picture(file, s.picture);
    auto w = words(file);
    // J0001 holds a single 1, so replacing it gives J0002's label, with the brackets kept where
    // the sheet prints them.
    const std::string second = std::string(s.label).replace(std::string(s.label).find('1'), 1, "2");
    // operator[] would enter a missing word at 0,0, so both labels must be present before their
    // places are compared.
    ASSERT_TRUE(w.count(s.label) && w.count(second)) << s.code;
    // Within a hundredth of an inch: on 5160 the text starts at 250 + 406 = 656, and the next
    // label 2750 further right.
    EXPECT_NEAR(w[s.label].x, s.left + s.x, 10) << s.code;
    EXPECT_NEAR(w[second].x - w[s.label].x, s.width, 10) << s.code;
    const std::string below = std::string(s.label).replace(std::string(s.label).find('1'), 1, "3");
    // Labels fill a row before going down, so under J0001 comes J0004 where three stand across and
    // J0003 where two do.
    const std::string next = std::string(s.code) == "5160" ? std::string(s.label).replace(std::string(s.label).find('1'), 1, "4") : below;
    EXPECT_NEAR(w[next].y - w[s.label].y, s.height, 10) << s.code;
    EXPECT_NEAR(w[next].x, w[s.label].x, 10) << s.code;
  }
  const std::string file = pdf("5366");
  picture(file, "job-labels-5366");
  const std::string text = tlytest::pdfText(file);
  EXPECT_NE(text.find("(J0004) Job 4"), std::string::npos);
}

// No job passes: the count of the job table, and no page; a PDF asked for
// by an earlier report is not carried into the labels.
TEST_F(JobLabels, NothingToPrint) {
  // Both jobs are inactive and Skip leaves such jobs out; the message says "both" for the two rows
  // in the table.
  job("A1", "Walnut", 0, 0, 0);
  job("B1", "Aspen", 0, 0, 0);
  format_.Skip = 1;
  tlyjc::PDFME = 1;
  ui::Script s;
  s.allow("P701$PROGRESSWINDOW").answer(1, "Your Limits have excluded both records!");
  print(s);
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_EQ(tlyjc::PDFME, 0);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// One format: the listing's jobs are the labels' jobs, in the name order too.
TEST_F(JobLabels, TheListingsJobs) {
  // Customer 7 is A1's first and B1's second customer, so both pass; C1 belongs to 8 and D1 is
  // inactive. By name Aspen comes before Walnut, hence B1 before A1.
  customer(7, "Seven Oaks");
  job("A1", "Walnut", 7);
  job("B1", "Aspen", 0, 7);
  job("C1", "Birch", 8);
  job("D1", "Cedar", 7, 0, 0);
  format_.SelectedCustomers = 1;
  format_.CustomerFrom = 7;
  format_.CustomerTo = 7;
  format_.Skip = 1;
  format_.Orientation = "D";
  format_.GJournal = 0;
  Lines listed;
  for (const std::string& r : exported()) listed.push_back(columns(r)[0]);
  EXPECT_EQ(listed, (Lines{"B1", "A1"}));
  format_.GJournal = 1;
  const std::string text = tlytest::pdfText(pdf("5160"));
  const auto b = text.find("(B1) Aspen"), a = text.find("(A1) Walnut");
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(b, a) << "by name";
  EXPECT_EQ(text.find("(C1)"), std::string::npos);
  EXPECT_EQ(text.find("(D1)"), std::string::npos);
}

}  // namespace
}  // namespace listingtest
