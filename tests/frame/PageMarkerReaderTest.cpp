/*
 * Checks reading a finished page file for texts that begin with a marker prefix. ReadPageFile
 * fills in page sizes passed as 0, lists what it found in WMFOBJQ and rewrites the page without
 * the markers. Two cases leave the file byte for byte as it was: a page with no markers, and
 * PARSEALL, which lists texts without treating any as a marker.
 */
#include "frame/PageMarkerReader.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "report/PageFile.h"
#include "support/Files.h"
#include "tests/frame/PdfSamples.h"

namespace {

using namespace tlyjc;

std::vector<std::string> textsOf(const std::string& path) {
  report::PageData data;
  std::vector<std::string> texts;
  if (!report::readPage(path, data)) return texts;
  for (const report::PageOp& op : data.ops)
    if (auto* t = std::get_if<report::TextOp>(&op)) texts.push_back(t->text);
  return texts;
}

TEST(PageMarkerReader, SizesComeFromThePageUnlessGiven) {
  tlytest::TempDir dir;
  const std::string page = tlytest::markedPage(dir, "page.tpg", {"Job 1001"});
  const std::string before = tlytest::slurp(page);
  PageMarkerReader r;
  // Top and left start at 5 to show that the call overwrites them with 0, whereas a width or
  // height other than 0 is kept.
  double w = 0, h = 0, top = 5, left = 5;
  EXPECT_EQ(r.ReadPageFile(page, 1, w, h, top, left), 0);
  EXPECT_DOUBLE_EQ(w, 612);
  EXPECT_DOUBLE_EQ(h, 792);
  EXPECT_EQ(top + left, 0);
  w = 842;  // a size passed in stays
  h = 0;
  EXPECT_EQ(r.ReadPageFile(page, 1, w, h, top, left), 0);
  EXPECT_DOUBLE_EQ(w, 842);
  EXPECT_DOUBLE_EQ(h, 792);
  EXPECT_TRUE(r.WMFOBJQ.empty());
  EXPECT_EQ(tlytest::slurp(page), before);  // without markers the page file is not touched
  // Not a page file: -1 and the sizes as they were.
  const std::string junk = dir.write("junk.tpg", "not a page");
  w = h = 0;
  EXPECT_EQ(r.ReadPageFile(junk, 1, w, h, top, left), -1);
  EXPECT_EQ(w + h, 0);
}

TEST(PageMarkerReader, MarkersAreFoundAndTakenOffThePage) {
  tlytest::TempDir dir;
  const std::string page =
      tlytest::markedPage(dir, "page.tpg", {"@@BMJobs", "@@ANnote", "@@WMDRAFT", "@@FNF/out/a.pdf", "Plain text"});
  PageMarkerReader r;
  // Each entry is a type, a user value and the prefix; the first two come back in OBJTYPE and
  // USER, except for type 4, whose text goes to LASTFILENAME.
  r.WMFMARKQ = {{1, 7, "@@BM"}, {2, 1, "@@AN"}, {3, 2, "@@WM"}, {4, 0, "@@FN"}};
  double w = 0, h = 0, top = 0, left = 0;
  ASSERT_EQ(r.ReadPageFile(page, 3, w, h, top, left), 0);
  ASSERT_EQ(r.WMFOBJQ.size(), 3u);  // the output name is kept apart
  // YPOS counts up from the bottom of the page: the first text is at 792 - 36 = 756 and each
  // further one 21.6 lower.
  struct Expected {
    int type, user;
    const char* text;
    double y;
  } expected[] = {{1, 7, "Jobs", 792 - 36}, {2, 1, "note", 792 - 57.6}, {3, 2, "DRAFT", 792 - 79.2}};
  for (std::size_t i = 0; i < 3; ++i) {
    const PageMarkerReader::Found& f = r.WMFOBJQ[i];
    EXPECT_EQ(f.OBJTYPE, expected[i].type);
    EXPECT_EQ(f.USER, expected[i].user);
    EXPECT_EQ(f.TEXTFIELD, expected[i].text);
    EXPECT_EQ(f.PAGENO, 3);
    EXPECT_DOUBLE_EQ(f.XPOS, 36);
    EXPECT_NEAR(f.YPOS, expected[i].y, 1e-9);
    EXPECT_DOUBLE_EQ(f.PAGEHEIGHT, 792);
  }
  EXPECT_EQ(r.LASTFILENAME, "F/out/a.pdf");
  // Markers never show: blanked, except that a watermark's text stays.
  const std::vector<std::string> texts = textsOf(page);
  ASSERT_EQ(texts.size(), 5u);
  // Blanks replace the text one for one: @@BMJobs has 8 characters and the file name with its
  // prefix 15. The watermark loses just its four-character prefix.
  EXPECT_EQ(texts[0], std::string(8, ' '));
  EXPECT_EQ(texts[1], std::string(8, ' '));
  EXPECT_EQ(texts[2], "DRAFT");
  EXPECT_EQ(texts[3], std::string(15, ' '));
  EXPECT_EQ(texts[4], "Plain text");
}

TEST(PageMarkerReader, ParseAllTakesEveryTextAndLeavesThePage) {
  tlytest::TempDir dir;
  const std::string page = tlytest::markedPage(dir, "page.tpg", {"@@BMJobs", "Plain text  "});
  const std::string before = tlytest::slurp(page);
  PageMarkerReader r;
  // Prefixes are not looked at in this mode: @@BMJobs comes back whole with type 0, and trailing
  // blanks are cut.
  r.PARSEALL = 1;
  r.WMFMARKQ = {{1, 1, "@@BM"}};
  double w = 0, h = 0, top = 0, left = 0;
  ASSERT_EQ(r.ReadPageFile(page, 1, w, h, top, left), 0);
  ASSERT_EQ(r.WMFOBJQ.size(), 2u);
  EXPECT_EQ(r.WMFOBJQ[0].OBJTYPE, 0);
  EXPECT_EQ(r.WMFOBJQ[0].TEXTFIELD, "@@BMJobs");
  EXPECT_EQ(r.WMFOBJQ[1].TEXTFIELD, "Plain text");
  EXPECT_EQ(tlytest::slurp(page), before);
}

}  // namespace
