// The code string of a universal format: how the runner reads it and how
// the form's two lists turn it into reports and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/universal/ReportLists.h"
#include "reports/universal/UniversalCodes.h"

namespace {

using namespace tlyjc::universal;

std::string Listed(const std::vector<ListedReport>& reports) {
  std::string out;
  for (const ListedReport& r : reports)
    out += r.code + "@" + std::to_string(r.position) + (r.report ? "" : "?") + " ";
  return out;
}

TEST(UniversalCodes, TheStringIsReadInPairsAtOddPositions) {
  struct Case {
    const char* codes;
    const char* listed;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"0801", "08@1 01@3 "},
      {"08012", "08@1 01@3 "},        // a last single character is ignored
      {"0899", "08@1 99@3? "},        // an unknown code runs nothing
      {"080108", "08@1 01@3 08@5 "},  // the same code twice runs twice
      {"260130  ", "26@1 01@3 30@5 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(ReadReportCodes(c.codes)), c.listed) << c.codes;
}

TEST(UniversalCodes, TableNamesEveryFamilyLauncherAndPartFile) {
  ASSERT_EQ(ReportCodes().size(), 33u);
  struct Case {
    const char* code;
    const char* title;
    const char* kind;
    const char* letter;
    const char* launcher;
  } cases[] = {
      {"01", "Summary - Costs by Type", "Summary Report", "A", "PRINTJOBSUMMARYSERVER"},
      {"06", "Summary - WIP by Manager", "Summary Report", "G", "PRINTJOBSUMMARYSERVER"},
      {"09", "Analysis - Budget Only", "Analysis Report", "Q", "JCANALYSISSERVER"},
      {"22", "Analysis - Revised Estimates", "Analysis Report", "K", "JCANALYSISSERVER"},
      {"25", "Bonding - Short Modified", "Bonding Report", "C", "PRINTJCBONDING"},
      {"28", "Detail - Detail by Cost Code", "Job Detail Listing", "A", "PRINTJCDETAILBYDAY"},
      {"29", "Detail - Summary Listing", "Job Detail Listing", "S", "PRINTJCDETAILBUILD"},
      {"31", "A/P Subcontract Status", "Subcontract Report", "", "PRINTAPSUBSTATSERVER"},
      {"33", "A/R Job Status", "Job Status Report", "", "PRINTARJOBSTATUS"},
  };
  for (const Case& c : cases) {
    const ReportCode* r = FindReportCode(c.code);
    ASSERT_NE(r, nullptr) << c.code;
    EXPECT_STREQ(r->title, c.title);
    EXPECT_STREQ(r->kind, c.kind);
    EXPECT_STREQ(r->letter, c.letter);
    EXPECT_STREQ(r->launcher, c.launcher);
  }
  EXPECT_EQ(FindReportCode("34"), nullptr);
  EXPECT_EQ(PartFileName(1), "UniversalReport01.pdf");
  EXPECT_EQ(PartFileName(5), "UniversalReport05.pdf");
  EXPECT_EQ(MergedFileName("J100      ", false), "Universal Report for Job J100.pdf");
  EXPECT_EQ(MergedFileName("", true), "Universal Report for Multiple Jobs.pdf");
  EXPECT_EQ(MergedFileName("2026/01", false), "Universal Report for Job 2026-01.pdf");
  EXPECT_EQ(MergedFileName("A:B\\C*?", false), "Universal Report for Job A-B-C--.pdf");
}

std::string Titles(const std::vector<ListEntry>& rows) {
  std::string out;
  for (const ListEntry& e : rows) out += e.code + " ";
  return out;
}

// The form's lists: codes in order, moved both ways, and the string written
// back; a code stored twice is shown (and saved) once, at its first place.
TEST(UniversalCodes, ReportListsRoundTrip) {
  ReportLists l;
  l.load("");
  EXPECT_TRUE(l.included().empty());
  EXPECT_EQ(l.available().size(), 33u);
  EXPECT_EQ(l.codes(), "");

  // 26, 01 and 30 in that order.
  EXPECT_EQ(l.add(26), 1);
  EXPECT_EQ(l.add(1), 2);
  EXPECT_EQ(l.add(28), 3);  // 30 is the 28th available once 26 and 01 went
  EXPECT_EQ(l.codes(), "260130");
  ReportLists again;
  again.load(l.codes());
  EXPECT_EQ(Titles(again.included()), "26 01 30 ");
  EXPECT_EQ(again.available().size(), 30u);

  EXPECT_EQ(again.moveUp(1), 0);
  EXPECT_EQ(again.moveDown(3), 0);
  EXPECT_EQ(again.moveDown(1), 2);
  EXPECT_EQ(again.codes(), "012630");
  EXPECT_EQ(again.moveUp(3), 2);
  EXPECT_EQ(again.codes(), "013026");
  // Back among the available in code order (after 02-25 and 27-29),
  // highlighted there.
  EXPECT_EQ(again.remove(2), 28);
  EXPECT_EQ(again.available()[27].code, "30");
  EXPECT_EQ(again.codes(), "0126");
  EXPECT_EQ(again.removeAll(), 1);
  EXPECT_EQ(again.codes(), "");
  EXPECT_EQ(again.available().front().code, "01");
  EXPECT_EQ(again.available().back().code, "33");

  ReportLists odd;
  odd.load("1080125");  // "10", "80", "12", and "5" left over: 10 and 12 are included
  EXPECT_EQ(odd.codes(), "1012");
  odd.load("0808");
  EXPECT_EQ(odd.codes(), "08");
  odd.load("x0801");  // "x0", "80", "1": 08 and 01 stand at even places only
  EXPECT_EQ(odd.codes(), "");
}

}  // namespace
