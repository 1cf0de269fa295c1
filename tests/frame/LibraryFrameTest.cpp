/*
 * Exercises the library's global objects through their load, start, stop and unload.
 * LibraryGlobalsInit builds them from the current folder and the command line, TLYJC_INIT swaps in
 * the caller's error and settings objects or keeps the library's own, and TLYJC_KILL and
 * LibraryGlobalsKill end the two stages. All of this is process-wide state, so a test that changes
 * the folder, arguments, sink or hook puts it back, and the fixture resets the once-only flags and
 * the current-object pointers.
 */
#include "frame/LibraryFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data/tables/JCHEADER.h"
#include "data/tables/JCHEADERALIAS.h"
#include "data/tables/USERLOG.h"
#include "TempDir.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/JSPELL.h"
#include "frame/Halt.h"
#include "rt/Paths.h"

// The sibling libraries' start and stop, as the host loads the library:
// tests/app/LoadedLibraryTest.cpp.
namespace {

using namespace tlyjc;

class LibraryFrameTest : public ::testing::Test {
 protected:
  // Without clearing the flags, TLYJC_INIT would do nothing in every test after the first to call
  // it.
  void SetUp() override {
    ResetLibraryOnceFlags();
    CurrentErrors = &LibraryErrors;
    CurrentSettings = &LibrarySettings;
  }
  // Same steps as before the test, so the pointers do not stay on error or settings objects that
  // lived in the test's body.
  void TearDown() override { SetUp(); }
};

// Calls no init itself: it reads what loading the library, or the reload at the end of an earlier
// test, has left in place.
TEST_F(LibraryFrameTest, LoadMadeTheLibraryObjects) {
  EXPECT_EQ(SpellLanguage, "en_US");
  EXPECT_EQ(LibrarySettings.FileName(), ".\\tlyjc.INI");
  EXPECT_EQ(LibraryErrors.Status(), &LibraryErrorStatus);
  EXPECT_EQ(LibraryFuzzyMatcher.Option(classlib::FUZZYCLASS::kIgnoreCase), 1);
  EXPECT_EQ(LibraryFuzzyMatcher.Option(classlib::FUZZYCLASS::kWholeWords), 0);
  EXPECT_EQ(LibraryFuzzyMatcher.Match("12 Smith Road", "smith ROAD"), 100);
  EXPECT_EQ(AutoEntryStore, AutoEntryFolder + "EasyAutoEntry.tps");
  // The kits were told where they work.
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::StoreFile(), AutoEntryStore);
  EXPECT_EQ(kits::JSPELL_GETEXEPATH(), rt::currentDirectory());
  EXPECT_EQ(SpellIniFile.clip(), kits::JSPELL_GETINIFILENAME("sol.ini"));
}

// The folder has to be set before each LibraryGlobalsInit, which works out the store's path from
// it; changing the folder alone would leave the kit on the old store.
TEST_F(LibraryFrameTest, AutoEntriesAreKeptInTheStoreOfTheCurrentFolder) {
  tlytest::TempDir dir;
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  LibraryGlobalsInit();
  kits::EASYAUTOENTRYCLASS::Remember("UpdateJCHeader", "?JCH:NAME", "Main Street Bridge");
  LibraryGlobalsKill();
  rt::setFolder(rt::Folder::kCurrent, "");
  LibraryGlobalsInit();
  // This load uses a different folder, so the empty answer shows that entries belong to the store
  // and are not carried over in memory.
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Entries("UpdateJCHeader", "?JCH:NAME").empty());
  // A later load in the same folder finds the entry again.
  rt::setFolder(rt::Folder::kCurrent, dir.path());
  LibraryGlobalsInit();
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::Entries("UpdateJCHeader", "?JCH:NAME"),
            std::vector<std::string>{"Main Street Bridge"});
  rt::setFolder(rt::Folder::kCurrent, "");
  LibraryGlobalsInit();
}

// LibraryErrorStatus names a separate object in each thread. The message is therefore copied
// inside the new thread, and the join makes both results ready to read; the pointer is afterwards
// only compared, not followed.
TEST_F(LibraryFrameTest, EachThreadReportsIntoItsOwnErrorStatus) {
  db::ERRORCLASS::setSink([](const db::ErrorMessage&) { return 1; });
  LibraryErrorStatus.Clear();
  db::ERRORSTATUSCLASS* seen = nullptr;
  std::string message;
  std::thread([&] {
    seen = LibraryErrors.Status();
    LibraryErrors.ThrowMessage("Job Cost Calculation failed");
    message = LibraryErrorStatus.Message;
  }).join();
  db::ERRORCLASS::setSink({});
  EXPECT_NE(seen, &LibraryErrorStatus);
  EXPECT_EQ(message, "Job Cost Calculation failed");
  EXPECT_EQ(LibraryErrorStatus.Message, "");  // the loading thread's record is untouched
}

TEST_F(LibraryFrameTest, InitWithNothingKeepsTheLibrarysObjects) {
  db::ERRORCLASS other;
  // Puts a foreign object in first, so the checks below show that a start with null arguments sets
  // the file managers' error object rather than just leaving it.
  Access_JCHEADER.SETERRORS(&other);
  TLYJC_INIT(nullptr, nullptr);
  EXPECT_TRUE(LibraryInitialised());
  EXPECT_EQ(CurrentErrors, &LibraryErrors);
  EXPECT_EQ(CurrentSettings, &LibrarySettings);
  EXPECT_EQ(Access_JCHEADER.Errors(), &LibraryErrors);
  EXPECT_EQ(Access_JCHEADERALIAS.Errors(), &LibraryErrors);
  EXPECT_EQ(Access_USERLOG.Errors(), &LibraryErrors);
}

TEST_F(LibraryFrameTest, CallersObjectsAreUsedAndPassedOnOnce) {
  db::ERRORCLASS suiteErrors;
  classlib::INICLASS suiteSettings("Tallyra.ini");
  TLYJC_INIT(&suiteErrors, &suiteSettings);
  EXPECT_EQ(CurrentErrors, &suiteErrors);
  EXPECT_EQ(CurrentSettings, &suiteSettings);
  EXPECT_EQ(Access_JCHEADER.Errors(), &suiteErrors);
  // A second call, with other objects, changes nothing.
  db::ERRORCLASS later;
  // The first call has already used up the once-only flag, so both arguments are ignored, the null
  // one included.
  TLYJC_INIT(&later, nullptr);
  EXPECT_EQ(CurrentErrors, &suiteErrors);
  EXPECT_EQ(Access_JCHEADER.Errors(), &suiteErrors);
}

// Each argument is judged by itself: a null error object falls back to the library's own while the
// given settings are used.
TEST_F(LibraryFrameTest, OnlySettingsGiven) {
  classlib::INICLASS suiteSettings("Tallyra.ini");
  TLYJC_INIT(nullptr, &suiteSettings);
  EXPECT_EQ(CurrentSettings, &suiteSettings);
  EXPECT_EQ(CurrentErrors, &LibraryErrors);
}

// Stops before it starts: the two steps have separate flags, so an earlier stop does not block the
// start, and the start does not clear the mark of the stop.
TEST_F(LibraryFrameTest, KillActsOnceAndDoesNotUndoInit) {
  TLYJC_KILL();
  TLYJC_KILL();
  TLYJC_INIT(nullptr, nullptr);
  EXPECT_TRUE(LibraryShutDown());
  EXPECT_TRUE(LibraryInitialised());
  EXPECT_EQ(CurrentSettings, &LibrarySettings);  // the objects live on until unload
}

// Loading writes four trace lines or none, depending on the switches; "/netnolog" silences
// "/netall".
TEST_F(LibraryFrameTest, NetworkTraceFollowsTheSwitches) {
  std::vector<std::string> lines;
  const TraceSink old = SetNetTraceSink([&](std::string_view l) { lines.emplace_back(l); });
  struct Case {
    std::vector<std::string> args;
    std::size_t loadLines;
  };
  const Case cases[] = {
      {{"tallyra"}, 0},
      {{"tallyra", "/netall", "/netnolog"}, 0},
      {{"tallyra", "/NETERRORS"}, 4},
      {{"tallyra", "/nettalklog"}, 4},
  };
  for (const Case& c : cases) {
    lines.clear();
    // The arguments come first because LibraryGlobalsInit reads the switches as it runs.
    SetCommandLineArguments(c.args);
    LibraryGlobalsInit();
    EXPECT_EQ(lines.size(), c.loadLines) << c.args.back();
    if (c.loadLines) {
      EXPECT_EQ(lines[0], "[Nettalk Template] NetTalk Template version 12.50");
      EXPECT_EQ(lines[1].rfind("[Nettalk Template] NetTalk Template using ", 0), 0u);
      EXPECT_EQ(lines[2], "[Nettalk Template] NetTalk Object version 12.50");
      EXPECT_EQ(lines[3].rfind("[Nettalk Template] ", 0), 0u);
    }
  }
  lines.clear();
  // The last case's "/nettalklog" is still in force, which is why unloading writes its three
  // lines.
  LibraryGlobalsKill();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "[Nettalk Template] Closing Down NetTalk (Object) version 12.50");
  EXPECT_EQ(CurrentErrors, nullptr);
  // Load again so the other tests find the objects.
  SetCommandLineArguments({"tallyra"});
  LibraryGlobalsInit();
  // The sink holds a reference to the local list of lines, so it must be replaced before the test
  // returns.
  SetNetTraceSink(old);
}

// The hook is a plain function pointer and cannot capture, so the texts it receives are kept here.
std::vector<std::string> hostHalts;
void recordHostHalt(const char* text) { hostHalts.emplace_back(text); }

TEST_F(LibraryFrameTest, EndingTheProgramGoesThroughTheHostsHook) {
  hostHalts.clear();
  TLYJC_SETHALT(&recordHostHalt);
  HaltProgram("Disk Error");
  // The hook is removed before the exit check below, which would otherwise call it and carry on
  // instead of ending. That check runs in a child process, so the test program itself survives.
  TLYJC_SETHALT(nullptr);
  EXPECT_EQ(hostHalts, std::vector<std::string>{"Disk Error"});
  // Without a hook the library closes the database and exits with code 0.
  EXPECT_EXIT(HaltProgram("Invalid File!"), ::testing::ExitedWithCode(0), "Invalid File!");
}

// A root folder already ends in its separator and gets no second one, while "/tmp" gains one. The
// store's path is the folder and file name simply joined, so it relies on this.
TEST_F(LibraryFrameTest, AutoEntryFolderEndsWithOneSeparator) {
  rt::setFolder(rt::Folder::kCurrent, "/");
  LibraryGlobalsInit();
  EXPECT_EQ(AutoEntryFolder, "/");
  rt::setFolder(rt::Folder::kCurrent, "/tmp");
  LibraryGlobalsInit();
  EXPECT_EQ(AutoEntryFolder, "/tmp/");
  rt::setFolder(rt::Folder::kCurrent, "");
  LibraryGlobalsInit();
}

}  // namespace
