/*
 * Checks two separate things: how a set of report texts is put together from arguments, built-in
 * defaults and an ini section, and how preview page files are named and created. The loading tests
 * call LoadReportDisplayStrings and then read the set back through CurrentReportDisplayStrings;
 * the set outlives the call, so each test loads its own before looking. The naming tests call
 * ReportPreviewTempFileName, which leaves a file on disk for the name it returns.
 */
#include "frame/ReportDisplayStrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "rt/Paths.h"

namespace {

using namespace tlyjc;

TEST(ReportDisplayStrings, DefaultsWithoutTheFile) {
  tlytest::TempDir dir;
  LoadReportDisplayStrings("Do you wish to PREVIEW this Report?", "Preview", "", dir.file("ZEZUZADE.INI"));
  const ReportDisplayStrings s = CurrentReportDisplayStrings();
  EXPECT_EQ(s.AskPrvwDialogText, "Do you wish to PREVIEW this Report?");
  EXPECT_EQ(s.AskPrvwDialogTitle, "Preview");
  EXPECT_EQ(s.ProgWinUsrText, "");
  EXPECT_EQ(s.ProgWinTitlePrvw, "Generating Report");
  EXPECT_EQ(s.CancelPrvwPartialText, "Report Cancellation Requested!||Preview Report generated so far?");
  EXPECT_EQ(s.NoDfltPrtrText.substr(0, 42), "Warning:  No DEFAULT Printer Driver Found!");
  EXPECT_EQ(s.NothingToPrntText, "Nothing to Print.");
  EXPECT_EQ(s.AsciiOutMasks, "Text|*.TXT|All Files|*.*");
  EXPECT_EQ(s.ButtonYesNoIgnore, "&Yes|&No|&Ignore");
  EXPECT_EQ(s.ButtonOk, "&Ok");
}

TEST(ReportDisplayStrings, FileValuesReplaceDefaults) {
  tlytest::TempDir dir;
  // The same key under another section must not count. Section and key names match whatever their
  // case, and blanks around the equals sign are dropped.
  const std::string ini = dir.write("Z.INI",
                                    "[Other]\nButtonOk=wrong\n"
                                    "[display strings 2.0]\n"
                                    "ProgWinTitlePrvw = Building Report\n"
                                    "nothingtoprnttext=\n"
                                    "ProgWinRecText=" + std::string(100, 'x') + "\n"
                                    "CancelPrvwPartialText=" + std::string(200, 'y') + "\n");
  LoadReportDisplayStrings("ask", "title", "user", ini);
  const ReportDisplayStrings s = CurrentReportDisplayStrings();
  EXPECT_EQ(s.ProgWinTitlePrvw, "Building Report");
  EXPECT_EQ(s.NothingToPrntText, "");             // present but empty: no default
  EXPECT_EQ(s.ProgWinRecText, std::string(63, 'x'));  // cut to its capacity
  EXPECT_EQ(s.CancelPrvwPartialText, std::string(127, 'y'));
  EXPECT_EQ(s.ButtonOk, "&Ok");
  EXPECT_EQ(s.ProgWinUsrText, "user");
}

TEST(ReportDisplayStrings, BlankFileNameReadsWinIni) {
  tlytest::TempDir dir;
  dir.write("WIN.INI", "[DISPLAY STRINGS 2.0]\nButtonYes=Ja\n");
  // The Windows folder setting outlives the load, so it is put back to empty straight after it. A
  // file name of blanks is then looked for as WIN.INI in that folder.
  rt::setFolder(rt::Folder::kWindows, dir.path());
  LoadReportDisplayStrings("a", "b", "c", "   ");
  rt::setFolder(rt::Folder::kWindows, "");
  EXPECT_EQ(CurrentReportDisplayStrings().ButtonYes, "Ja");
}

TEST(PreviewPageNames, NamesArePrivateEmptyAndNumbered) {
  const std::string a = ReportPreviewTempFileName(12);
  const std::string b = ReportPreviewTempFileName(10000);
  ASSERT_FALSE(a.empty());
  const std::filesystem::path pa(a), pb(b);
  EXPECT_EQ(pa.parent_path(), std::filesystem::path(PreviewPageFolder()));
  EXPECT_EQ(pa.extension(), ".wmf");
  // Four characters come before the page number, which is padded to at least four digits: 12 gives
  // 0012, while 10000 keeps its five.
  EXPECT_EQ(pa.filename().string().substr(4, 4), "0012");
  EXPECT_EQ(pb.filename().string().substr(4, 5), "10000");
  EXPECT_TRUE(std::filesystem::exists(pa));
  EXPECT_EQ(std::filesystem::file_size(pa), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(PreviewPageFolder().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: the owner may do everything,
  // nobody else anything.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(PreviewPageNames, NoCollisionsBetweenThreads) {
  // Sized for the eight threads beforehand, and each thread appends to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<std::string>> names(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&names, t] {
      for (int i = 0; i < 200; ++i) names[t].push_back(ReportPreviewTempFileName(1));
    });
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  for (const auto& v : names)
    for (const auto& n : v) {
      EXPECT_FALSE(n.empty());
      all.insert(n);
    }
  // 8 threads times 200 calls for the same page 1; the set drops duplicates, so one collision
  // would make it smaller than 1600.
  EXPECT_EQ(all.size(), 1600u);
  // These files lie in the preview folder and not in a TempDir, so they are removed by hand.
  for (const auto& n : all) std::filesystem::remove(n);
}

}  // namespace
