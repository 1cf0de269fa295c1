/*
 * Checks how the PDF generator's settings are filled in and changed, reading the results from its
 * public fields without producing a PDF. A test starts from a fresh generator and normally calls
 * SetupFromReport first, since that call sets the defaults and creates the lists the later setters
 * and checks rely on. File names are completed from the folder held in the generator, while drive
 * and temporary folders come from the runtime's path settings, which outlive a single generator.
 */
#include "frame/PdfReportGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "rt/Paths.h"

namespace {

using namespace tlyjc;

TEST(PdfGeneratorSettings, PaperSizes) {
  PdfReportGenerator g;
  g.SetupFromReport(0, "", "/tmp/", 0);
  // Paper code 256 takes the size from the arguments and converts it to points. Unit 31772 works
  // as millimetres, 210 / 25.4 * 72 = 595.2756, hence the tolerance; unit 31773 works as
  // thousandths of an inch, 8500 * 72 / 1000 = 612 exactly.
  g.SetPaper(256, 31772, 210, 297);
  EXPECT_NEAR(g.PAPERWIDTH, 595.2756, 1e-4);
  EXPECT_NEAR(g.PAPERHEIGHT, 841.8898, 1e-4);
  g.SetPaper(256, 31773, 8500, 11000);
  EXPECT_DOUBLE_EQ(g.PAPERWIDTH, 612);
  EXPECT_DOUBLE_EQ(g.PAPERHEIGHT, 792);
  // Without a known unit the custom size is refused: the code falls back to 0 but the last good
  // size stays.
  g.SetPaper(256, 0, 1000, 1000);
  EXPECT_EQ(g.PAPERCODE, 0);
  EXPECT_DOUBLE_EQ(g.PAPERWIDTH, 612);  // unchanged
  // Other codes take their size from the paper table and ignore the size arguments, so the rounded
  // table values are compared exactly.
  g.SetPaper(9, 0, 0, 0, 1);
  EXPECT_DOUBLE_EQ(g.PAPERWIDTH, 595.276);
  EXPECT_DOUBLE_EQ(g.PAPERHEIGHT, 841.89);
  EXPECT_EQ(g.ORIENTATION, 1u);
  g.SetPaper(24, 0, 0, 0);
  EXPECT_DOUBLE_EQ(g.PAPERWIDTH, 720);
  EXPECT_DOUBLE_EQ(g.PAPERHEIGHT, 720);
  // A code with no table entry is still stored, while the size stays that of code 24.
  g.SetPaper(99, 0, 0, 0);
  EXPECT_EQ(g.PAPERCODE, 99);
  EXPECT_DOUBLE_EQ(g.PAPERWIDTH, 720);
  // Code 0 clears units, size and orientation, whatever else is passed.
  g.SetPaper(0, 31774, 100, 100, 1);
  EXPECT_EQ(g.PAPERUNITS, 0);
  EXPECT_EQ(g.PAPERWIDTH, 0);
  EXPECT_EQ(g.PAPERHEIGHT, 0);
  EXPECT_EQ(g.ORIENTATION, 0u);
  EXPECT_EQ(PdfPaperTable().size(), 42u);
}

TEST(PdfGeneratorSettings, FileNamesAreCompleted) {
  tlytest::TempDir dir;
  PdfReportGenerator g;
  g.SetupFromReport(0, "report", dir.path(), 0);
  EXPECT_EQ(g.FOLDERNAME, dir.path());
  EXPECT_EQ(g.FILENAME, std::filesystem::weakly_canonical(dir.file("report.pdf")).string());
  // Trailing blanks are cut, and an extension in capitals counts, so no second one is added.
  g.SetFileName("/srv/out/Costs.PDF  ");
  EXPECT_EQ(g.FILENAME, "/srv/out/Costs.PDF");
  // A name with a folder of its own keeps it (relative to the current
  // directory) and its extension.
  g.SetFileName("sub/x.txt");
  EXPECT_EQ(g.FILENAME, rt::currentDirectory() + "/sub/x.txt");
  // A folder beginning with a full stop stays relative: the folder is not
  // filled in, the extension is.
  g.SetFileName("./sub/y");
  EXPECT_EQ(g.FILENAME, rt::currentDirectory() + "/sub/y.pdf");
  EXPECT_EQ(g.SetFileName(""), 1);
  EXPECT_EQ(g.FILENAME, "");
}

// A name with a drive and no folder keeps the drive and takes the folder
// from FOLDERNAME; the runtime maps the drive, a host folder needs none.
TEST(PdfGeneratorSettings, DriveRelativeNameTakesTheFolderFromFolderName) {
  tlytest::TempDir root;
  rt::setFolder(rt::Folder::kDriveRoot, root.path());
  std::filesystem::create_directories(root.file("Temp"));
  struct Case {
    std::string folder, name, expected;
  } cases[] = {
      {"C:\\Temp\\", "D:report.pdf", std::filesystem::weakly_canonical(root.file("Temp/report.pdf")).string()},
      {root.path() + "/", "D:report", std::filesystem::weakly_canonical(root.file("report.pdf")).string()},
  };
  for (const auto& c : cases) {
    PdfReportGenerator g;
    g.SetupFromReport(0, "x", "", 0);
    // Set after setup and before SetFileName, which reads the folder when it is called. "C:\Temp\"
    // with "D:report.pdf" ends up as Temp/report.pdf under the drive root.
    g.FOLDERNAME = c.folder;
    g.SetFileName(c.name);
    EXPECT_EQ(g.FILENAME, c.expected) << c.folder << " " << c.name;
  }
  // The drive root is shared by the whole process and must not keep pointing at this test's
  // folder. The loop uses EXPECT, so a failed case still reaches this line.
  rt::setFolder(rt::Folder::kDriveRoot, "");
}

TEST(PdfGeneratorSettings, DefaultFolderIsTheTemporaryFolder) {
  PdfReportGenerator g;
  g.SetupFromReport(1, "Costs", "", 0);
  EXPECT_EQ(g.ORIENTATION, 1u);
  EXPECT_EQ(g.FOLDERNAME.back(), '/');
  EXPECT_EQ(std::filesystem::path(g.FILENAME).parent_path(), std::filesystem::weakly_canonical(rt::tempFolder()));
}

TEST(PdfGeneratorSettings, SetupOnceUntilReset) {
  PdfReportGenerator g;
  EXPECT_FALSE(g.BOOKMARKS);
  ASSERT_TRUE(g.WPAR);
  // Every field is 0 until SetupFromReport sets the defaults.
  EXPECT_EQ(g.VVERSION + g.VBCOMPAT + g.VCOLOR + g.VJPGQUAL + g.VINDEXED + g.VMONO, 0);
  g.SetupFromReport(0, "/a/one.pdf", "/tmp", 0);
  ASSERT_TRUE(g.BOOKMARKS && g.WATERMARKS && g.ANNOTATIONS && g.EMBEDFONTQ && g.GENFILENAMELIST);
  EXPECT_EQ(g.DONEINIT, 1);
  EXPECT_EQ(g.VVERSION, 20);
  EXPECT_EQ(g.VBCOMPAT, 1);
  EXPECT_EQ(g.VJPGQUAL, 50);
  EXPECT_EQ(g.VCOLOR, 65535);
  EXPECT_EQ(g.VINDEXED, 65535);
  EXPECT_EQ(g.VMONO, 65535);
  // A second setup is ignored as a whole: neither the name nor the orientation changes.
  g.SetupFromReport(1, "/a/two.pdf", "/tmp", 0);
  EXPECT_EQ(g.FILENAME, "/a/one.pdf");
  EXPECT_EQ(g.ORIENTATION, 0u);
  g.SetPaper(1, 0, 0, 0);
  g.SetTitle("  Cost Report  ");
  EXPECT_EQ(g.TITLE, "Cost Report");
  g.Reset();
  EXPECT_EQ(g.DONEINIT, 0);
  EXPECT_EQ(g.TITLE, "");
  EXPECT_EQ(g.FILENAME, "");
  EXPECT_FALSE(g.BOOKMARKS);
  EXPECT_FALSE(g.GENFILENAMELIST);
  EXPECT_EQ(g.PAPERCODE, 1);  // the paper survives
  g.SetupFromReport(1, "/a/two.pdf", "/tmp", 0);
  EXPECT_EQ(g.FILENAME, "/a/two.pdf");
}

TEST(PdfGeneratorSettings, RunAndEmbedding) {
  PdfReportGenerator g;
  g.SetupFromReport(0, "x", "/tmp", 0);
  g.SetRun("  okular  ", 0);
  EXPECT_EQ(g.RUNAPPNAME, "");
  EXPECT_EQ(g.DORUN, 0);
  g.SetRun("  okular  ", 1);
  EXPECT_EQ(g.RUNAPPNAME, "okular");
  // The form without a program name still switches running on, but clears the name set before.
  g.SetRun(1);
  EXPECT_EQ(g.RUNAPPNAME, "");
  EXPECT_EQ(g.DORUN, 1);
  // The first argument governs the rest: at 0 it forces every flag to 0, although the others are
  // passed as 1.
  g.SetFontEmbedding(0, 1, 1, 1, 1);
  EXPECT_EQ(g.DOEMBEDDEDFONTS + g.DOEMBEDALLOW + g.DOEMBEDFORCE + g.DOEMPTYEMBEDLIST + g.DOEMBEDUNICODE, 0);
  g.SetFontEmbedding(1, 1, 0, 1, 1);
  EXPECT_EQ(g.DOEMBEDALLOW, 1);
  EXPECT_EQ(g.DOEMPTYEMBEDLIST, 1);
  g.AddEmbedFont("Arial Narrow", 2);
  ASSERT_EQ(g.EMBEDFONTQ->size(), 1u);
  EXPECT_EQ((*g.EMBEDFONTQ)[0].FONTNAME, "Arial Narrow");
}

TEST(PdfGeneratorSettings, NothingToDo) {
  PdfReportGenerator g;
  g.SetupFromReport(0, "", "/tmp", 0);
  EXPECT_EQ(g.GeneratePdf({}, true, 0, 0), 0);
  // A page alone is not enough; the call answers 0 and adds nothing to the name list.
  EXPECT_EQ(g.GeneratePdf({"/tmp/page.x"}, true, 0, 0), 0);  // no file name and no name list
  EXPECT_TRUE(g.GENFILENAMELIST->empty());
}

}  // namespace
