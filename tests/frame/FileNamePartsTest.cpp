/*
 * Splits paths into drive, directory, name and extension, joins them again, and sets the parts one
 * at a time. Split returns a bit mask of the parts it found, while the setters return 0 or 255 and
 * keep FLAGS in step with what is held. Backslash and slash paths both go through the same class.
 */
#include "frame/FileNameParts.h"

#include <gtest/gtest.h>

namespace {

using tlyjc::FileNameParts;

struct SplitCase {
  const char* path;
  // When true, the last part is taken as a directory even without a closing separator, and one is
  // added in the path's own style.
  bool force;
  const char *drive, *dir, *name, *ext;
  int mask;
};

TEST(FileNameParts, SplitsPaths) {
  const SplitCase cases[] = {
      {"C:\\Reports\\Costs.pdf", false, "C:", "\\Reports\\", "Costs", ".pdf", 30},
      {"C:\\Reports", true, "C:", "\\Reports\\", "", "", 24},
      {"C:\\Reports", false, "C:", "\\", "Reports", "", 28},
      {"/home/u/out/costs.tar.gz", false, "", "/home/u/out/", "costs.tar", ".gz", 14},
      {"  report  ", false, "", "", "report", "", 4},
      {"/tmp/reports", true, "", "/tmp/reports/", "", "", 8},
      {"D:report.pdf", false, "D:", "", "report", ".pdf", 22},
      {"./rel/x", false, "", "./rel/", "x", "", 12},
      {"", true, "", "", "", "", 0},
      {"/tmp/*.pdf", false, "", "/tmp/", "*", ".pdf", 15},
  };
  for (const SplitCase& c : cases) {
    FileNameParts p;
    EXPECT_EQ(p.Split(c.path, c.force), c.mask) << c.path;
    EXPECT_EQ(p.GetDrive(), c.drive) << c.path;
    EXPECT_EQ(p.GetDirectory(), c.dir) << c.path;
    EXPECT_EQ(p.GetName(), c.name) << c.path;
    EXPECT_EQ(p.GetExtension(), c.ext) << c.path;
  }
}

TEST(FileNameParts, JoinGivesThePathBack) {
  FileNameParts p;
  p.Split("C:\\Reports\\Costs.pdf", false);
  EXPECT_EQ(p.GetPath(), "C:\\Reports\\Costs.pdf");
  p.Split("/srv/out/a.b.pdf", false);
  EXPECT_EQ(p.GetPath(), "/srv/out/a.b.pdf");
}

// The parts are texts of 255 characters (the path 260), however wide.
TEST(FileNameParts, PartsCountCharacters) {
  // Each letter here takes two bytes in UTF-8, so 255 characters are 510 bytes; a limit counted in
  // bytes would cut the name to half that length.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xc3\xa9";
  FileNameParts p;
  p.SetName(wide);
  EXPECT_EQ(p.GetName(), wide.substr(0, 2 * 255));
  p.Split("/tmp/" + wide.substr(0, 2 * 100) + ".pdf", false);
  EXPECT_EQ(p.GetName(), wide.substr(0, 2 * 100));
  EXPECT_EQ(p.GetExtension(), ".pdf");
}

TEST(FileNameParts, SettersCheckTheirParts) {
  FileNameParts p;
  // An extension needs its dot; the refused text leaves the part unset.
  EXPECT_EQ(p.SetExtension("pdf"), 255);
  EXPECT_FALSE(p.HasExtension());
  EXPECT_EQ(p.SetExtension(" .pdf "), 0);
  EXPECT_EQ(p.GetExtension(), ".pdf");
  EXPECT_EQ(p.FLAGS, FileNameParts::kExtension);

  // A directory has to end in a separator, and a bare folder name in front is refused too; a
  // leading dot is accepted.
  EXPECT_EQ(p.SetDirectory("Reports\\"), 255);
  EXPECT_EQ(p.SetDirectory("\\Reports\\"), 0);
  EXPECT_EQ(p.SetDirectory(".\\Reports\\"), 0);
  EXPECT_EQ(p.SetDirectory("/srv/reports"), 255);
  EXPECT_EQ(p.SetDirectory("/srv/reports/"), 0);
  EXPECT_TRUE(p.FLAGS & FileNameParts::kDirectory);
  // Empty text is accepted and clears the part together with its flag.
  EXPECT_EQ(p.SetDirectory(""), 0);
  EXPECT_FALSE(p.HasDirectory());
  EXPECT_FALSE(p.FLAGS & FileNameParts::kDirectory);

  EXPECT_EQ(p.SetDrive("1"), 255);
  EXPECT_EQ(p.SetDrive("D:"), 0);
  EXPECT_EQ(p.GetDrive(), "D:");
  EXPECT_TRUE(p.FLAGS & FileNameParts::kDrive);

  p.SetName("  Costs ");
  EXPECT_EQ(p.GetName(), "Costs");
  // The directory was cleared above, so the drive is followed directly by the name.
  EXPECT_EQ(p.GetPath(), "D:Costs.pdf");
}

}  // namespace
