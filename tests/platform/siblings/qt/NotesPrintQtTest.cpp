// The notes print of an owner: its first page written to a PDF, the text
// checked and the page kept as a picture to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "rt/DateTime.h"
#include "siblings/MiscProcedures.h"
#include "support/QtTestSupport.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the preview window, so a printed report ends up as a PDF instead of waiting for a
// user. Set pdf before the report runs, because run() writes to that path. pages stays 0 until a
// session arrives, so the later check for one page also shows that the report reached this host.
struct PdfPreview : report::PreviewHost {
  std::string pdf;
  int pages = 0;
  void run(report::PreviewSession& s) override {
    pages = s.pageCount();
    std::vector<std::string> files;
    for (int p = 1; p <= s.pageCount(); ++p) files.push_back(s.pageFile(p));
    report::writePdf(files, pdf, {});
    if (!s.finished()) s.close();
  }
};

// Converts the PDF with the pdftotext command and reads the result back. A failed command or an
// unreadable text file gives an empty string, so a caller that searches for expected words fails
// there.
std::string pdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  if (std::system(("pdftotext -layout '" + pdf + "' '" + txt + "' >/dev/null 2>&1").c_str()) != 0) return {};
  std::FILE* f = std::fopen(txt.c_str(), "rb");
  std::string out;
  char buf[4096];
  // Testing f first in the condition lets a failed fopen skip the loop, leaving out empty.
  for (std::size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  if (f) std::fclose(f);
  return out;
}

TEST(NotesPrint, OwnersNotesPrintedInTheirOrderOnTheFirstPage) {
  qttest::app();
  tlytest::TempDir dir;
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  report::qt::installQtRenderers(false);
  // The preview host is shared by the whole program, so the earlier one is kept and put back after
  // the print.
  auto previous = report::previewHost();
  auto preview = std::make_shared<PdfPreview>();
  preview->pdf = dir.file("notes.pdf");
  report::installPreviewHost(preview);
  GLO.PRINTPREVIEW = 1;
  db::OPEN(NOTES);
  // Two notes belong to the owner being printed. The third has another owner id, which shows
  // whether the filter is applied.
  struct Row {
    const char* id;
    const char* heading;
    const char* text;
    int day;
  } rows[] = {{"J-1 100-200   L", "Delivery", "Crane booked for the morning of the pour.", 3},
              {"J-1 100-200   L", "Change", "Owner asked for a second coat on the east wall.", 9},
              {"J-1 100-300   M", "Other line", "Not this line's note.", 4}};
  for (const Row& r : rows) {
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCost";
    NOTE.EntityID = r.id;
    NOTE.Heading = r.heading;
    NOTE.Note = r.text;
    NOTE.UserID = "ADM";
    NOTE.Date = rt::dateFromParts(2026, 12, r.day);
    db::ADD(NOTES);
  }
  db::CLOSE(NOTES);
  JOBFIELD = "JCCost";
  // The owner id must match the EntityID of the wanted rows exactly, inner spaces included. The
  // second argument is the heading looked for on the page.
  REPORTFILTER = siblings::NoteOwnerFilter("J-1 100-200   L", "Notes for Cost Code 100-200   L on Job J-1");
  ui::Script s;
  s.allow("Notes");
  ui::HeadlessDriver d(s);
  LIMITPRINTNOTES();
  report::installPreviewHost(previous);
  db::Company::close();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(preview->pages, 1);
  const std::string text = pdfText(preview->pdf);
  // The heading is searched in two pieces that skip the run of spaces before the L, so the result
  // doesn't depend on how pdftotext spaces it.
  EXPECT_NE(text.find("Notes for Cost Code 100-200"), std::string::npos) << text;
  EXPECT_NE(text.find("on Job J-1"), std::string::npos) << text;
  const auto delivery = text.find("Delivery"), change = text.find("Change");
  // Both positions must be real before they are compared: npos is the largest value, so a missing
  // "Change" would otherwise pass the order check.
  ASSERT_NE(delivery, std::string::npos) << text;
  ASSERT_NE(change, std::string::npos) << text;
  EXPECT_LT(delivery, change);
  EXPECT_NE(text.find("12/03/2026"), std::string::npos) << text;
  EXPECT_NE(text.find("Crane booked for the morning of the pour."), std::string::npos);
  // Empty text would satisfy this too. It means something only because the asserts above have
  // already found both headings.
  EXPECT_EQ(text.find("Not this line's note."), std::string::npos);
  // pdftoppm doesn't create its output folder, so the folder is made first.
  fs::create_directories(TLY_SHOT_DIR);
  EXPECT_EQ(std::system(("pdftoppm -png -r 60 -f 1 -l 1 '" + preview->pdf + "' '" + std::string(TLY_SHOT_DIR) +
                         "/limit_print_notes' >/dev/null 2>&1")
                            .c_str()),
            0);
}

}  // namespace
