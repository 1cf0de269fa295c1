/*
 * Checks reading and writing of Windows-style INI files and the mapping of Windows paths onto host
 * paths. The IniFileTest fixture points the runtime's folders at a scratch directory, so names
 * such as ".\tlyjc.INI" or a bare "ZEZUZADE.INI" resolve inside it. Tests write a file's bytes
 * directly, go through IniFile, GETINI or PUTINI, and then compare the answers or the raw bytes.
 * The last ones cover planted links, unreadable files and two processes writing at once.
 */
#include "rt/IniFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/TempDir.h"
#include "rt/Paths.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder standing in for the current directory and the INI path.
class IniFileTest : public ::testing::Test {
 protected:
  // setFolder changes settings shared by the whole process, so TearDown has to reset each folder
  // set here. The INI and Windows folders are the same "ini" subfolder, which is where both
  // iniPath() names and bare names end up.
  void SetUp() override {
    fs::create_directories(dir_ / "ini");
    rt::setFolder(rt::Folder::kCurrent, dir_.string());
    rt::setFolder(rt::Folder::kDriveRoot, dir_.string());
    rt::setFolder(rt::Folder::kIni, (dir_ / "ini").string());
    rt::setFolder(rt::Folder::kWindows, (dir_ / "ini").string());
  }
  void TearDown() override {
    for (auto f : {rt::Folder::kCurrent, rt::Folder::kDriveRoot, rt::Folder::kIni, rt::Folder::kWindows}) rt::setFolder(f, "");
  }
  // Binary mode keeps the \r\n in the test texts exactly as written; an existing file is emptied
  // first.
  void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  tlytest::TempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  fs::path dir_ = tmp_.path();
};

}  // namespace

TEST_F(IniFileTest, ReadsWithProfileRules) {
  // Line ends are mixed on purpose: the first line ends in \n and the rest in \r\n. The file also
  // holds a key before any section, a repeated key, a line with no equals sign, a line with no key
  // and a second [prefs].
  write(dir_ / "tlyjc.INI",
        "stray=before any section\n"
        "[Prefs]\r\n"
        "  Name =  Job Browse  \r\n"
        "; Name=comment\r\n"
        "Quoted=\"  padded \"\r\n"
        "name=second wins not\r\n"
        "garbage line without equals\r\n"
        "=no key\r\n"
        "Empty=\r\n"
        "[prefs]\r\n"
        "Other=from duplicate section\r\n");
  rt::IniFile ini(".\\tlyjc.INI");
  struct Case { const char* section; const char* key; const char* want; } cases[] = {
      {"Prefs", "Name", "Job Browse"},
      {"PREFS", "name", "Job Browse"},
      {"Prefs", "Quoted", "  padded "},
      {"Prefs", "Empty", ""},
      {"Prefs", "Missing", "dflt"},
      {"Prefs", "Other", "dflt"},  // only the first section of a name is read
      {"Nope", "Name", "dflt"},
      {"", "stray", "dflt"},
      {"Prefs", "garbage line without equals", "dflt"},
  };
  // Passing "dflt" tells a missing key from one that is there but empty: Empty answers "", while
  // Missing answers "dflt".
  for (const auto& c : cases) EXPECT_EQ(ini.get(c.section, c.key, "dflt"), c.want) << c.section << "/" << c.key;
  EXPECT_TRUE(ini.has("prefs", "EMPTY"));
  EXPECT_FALSE(ini.has("prefs", "missing"));
  // Listings give the first spelling found: the second [prefs] adds no section, and the second
  // "name" adds no key. The comment, the line without equals and the line without a key are left
  // out.
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Prefs"}));
  EXPECT_EQ(ini.keys("Prefs"), (std::vector<std::string>{"Name", "Quoted", "Empty"}));
}

// Many keys of a section read at once answer what reading each alone
// answers, defaults included, from the file as it is at the call.
TEST_F(IniFileTest, ManyKeysAtOnceAnswerAsOneByOne) {
  rt::IniFile ini("ZEZUZADE.INI");
  // Title and TITLE are one key asked for twice with different defaults, so with no file each must
  // answer its own default, and with a file both answer Preview.
  const std::vector<rt::IniFile::Wanted> wanted = {
      {"Title", "no title"}, {"TITLE", "twice"}, {"Quoted", ""}, {"Missing", "kept"}, {"Other", "first only"}};
  EXPECT_EQ(ini.get("Display", wanted),
            (std::vector<std::string>{"no title", "twice", "", "kept", "first only"}))
      << "no file: every default";
  write(dir_ / "ini" / "zezuzade.ini",
        "[Display]\nTitle = Preview \nQuoted=\"  a  \"\n[Elsewhere]\nMissing=not here\n[display]\nOther=later\n");
  const rt::IniFile made("ZEZUZADE.INI");
  const std::vector<std::string> got = made.get("DISPLAY", wanted);
  ASSERT_EQ(got.size(), wanted.size());
  // Missing stands only under [Elsewhere] and Other only in the second [display], so both fall
  // back to their defaults.
  EXPECT_EQ(got, (std::vector<std::string>{"Preview", "Preview", "  a  ", "kept", "first only"}));
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_EQ(got[i], made.get("DISPLAY", wanted[i].key, wanted[i].deflt)) << wanted[i].key;
  EXPECT_EQ(made.get("No such section", wanted)[0], "no title");
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine) {
  // The mix of a comment, a junk line, a blank line and a second section shows whether a write
  // disturbs anything besides its own line.
  const std::string before =
      "; settings\r\n"
      "[Zentrova Tallyra]\r\n"
      "JOBS=1\r\n"
      "junk without equals\r\n"
      "\r\n"
      "[Other]\r\n"
      "A=1\r\n";
  write(dir_ / "ini" / "Tallyra.ini", before);
  rt::IniFile ini(rt::iniPath() + "\\TALLYRA.INI");  // names match without case
  ASSERT_TRUE(ini.put("zentrova tallyra", "jobs", "2"));
  ASSERT_TRUE(ini.put("Zentrova Tallyra", "JobEntryWizard", "0"));
  ASSERT_TRUE(ini.put("New", "K", "v"));
  // The changed line keeps the file's spelling JOBS, though the call said jobs. A new key goes
  // after the last filled line of its section, ahead of the blank line that separates it from
  // [Other]. A new section goes to the end after a blank line, and added lines take the file's
  // \r\n.
  EXPECT_EQ(tlytest::slurp(dir_ / "ini" / "Tallyra.ini"),
            "; settings\r\n"
            "[Zentrova Tallyra]\r\n"
            "JOBS=2\r\n"
            "junk without equals\r\n"
            "JobEntryWizard=0\r\n"
            "\r\n"
            "[Other]\r\n"
            "A=1\r\n"
            "\r\n"
            "[New]\r\n"
            "K=v\r\n");
  EXPECT_EQ(ini.get("Zentrova Tallyra", "Jobs"), "2");

  ASSERT_TRUE(ini.remove("Other", "a"));
  // Removing a key that is no longer there answers false, so the result tells whether something
  // was removed.
  EXPECT_FALSE(ini.remove("Other", "a"));
  ASSERT_TRUE(ini.removeSection("new"));
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Zentrova Tallyra", "Other"}));
}

TEST_F(IniFileTest, PuttingTheValueAlreadyHeldLeavesTheFileAlone) {
  const fs::path file = dir_ / "ini" / "Tallyra.ini";
  // Written untidily, with spaces around the equals sign and after the value, so that a rewrite
  // which only tidied the line would also show up as a change.
  const std::string before = "[Zentrova Tallyra]\r\nJobs = 1|2|C \r\nQuoted=\"  x \"\r\n";
  struct Case {
    const char* key;
    const char* value;
    bool written;
  } cases[] = {
      {"jobs", "1|2|C", false},   // as read: key without case, spaces trimmed
      {"Quoted", "  x ", false},  // quotes kept
      {"Jobs", "1|2|c", true},    // a value differing in case is a change
      {"Jobs", "", true},
      {"Wizard", "1|2|C", true},  // another key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    write(file, before);
    // A time far in the past makes a rewrite visible even if it happens within the same second as
    // the setup.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    struct stat st0{};
    ASSERT_EQ(::stat(file.c_str(), &st0), 0);
    rt::IniFile ini(rt::iniPath() + "\\TALLYRA.INI");
    ASSERT_TRUE(ini.put("Zentrova Tallyra", c.key, c.value));
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // A rewrite may replace the file or write into it, so either a new inode or a new time counts
    // as written.
    EXPECT_EQ(st.st_mtim.tv_sec != 946684800 || st.st_ino != st0.st_ino, c.written);
    EXPECT_EQ(tlytest::slurp(file) != before, c.written);
    // Whether or not the file was touched, put() answers true and the value reads back as given.
    EXPECT_EQ(ini.get("Zentrova Tallyra", c.key), c.value);
  }
}

TEST_F(IniFileTest, CreatesFileAndSectionAndReportsUnwritableFolders) {
  rt::IniFile ini(".\\tlyjc.INI");
  EXPECT_EQ(ini.path(), (dir_ / "tlyjc.INI").string());
  EXPECT_EQ(ini.get("S", "K", "d"), "d");
  ASSERT_TRUE(ini.put("S", "K", "v"));
  // A file made from nothing gets plain \n line ends, unlike an existing \r\n file, which keeps
  // its own.
  EXPECT_EQ(tlytest::slurp(dir_ / "tlyjc.INI"), "[S]\nK=v\n");

  // Bare names live in the Windows directory; an empty name is WIN.INI.
  rt::PUTINI("DISPLAY STRINGS 2.0", "AskPrvwDialogTitle", "Preview", "ZEZUZADE.INI");
  EXPECT_TRUE(fs::exists(dir_ / "ini" / "ZEZUZADE.INI"));
  // Section, key and file name all differ in case from what was put, and the value is still found.
  EXPECT_EQ(rt::GETINI("display strings 2.0", "askprvwdialogtitle", "x", "zezuzade.ini"), "Preview");
  // With no file named, WIN.INI is read, which does not hold the key just put into ZEZUZADE.INI.
  EXPECT_EQ(rt::GETINI("DISPLAY STRINGS 2.0", "AskPrvwDialogTitle", "dflt"), "dflt");

  // The parent folder is missing and put() does not create it, so the write must answer false.
  rt::IniFile bad(".\\no such folder\\x.ini");
  EXPECT_FALSE(bad.put("S", "K", "v"));
}

TEST_F(IniFileTest, PathsMapWindowsNames) {
  fs::create_directories(dir_ / "Reports" / "Sub");
  write(dir_ / "Reports" / "Sub" / "Existing.TXT", "");
  const std::string d = dir_.string();
  // A drive letter or a leading backslash leads to the drive root, and a server name becomes a
  // plain folder below it. Parts that exist take their spelling from the disk, so reports\SUB
  // finds Reports/Sub; a part that does not exist, like New.pdf, keeps the spelling given. Blanks
  // at the end are dropped.
  struct Case { const char* in; std::string want; } cases[] = {
      {".\\tlyjc.INI", d + "/tlyjc.INI"},
      {"tlyjc.INI", d + "/tlyjc.INI"},
      {"\\Export.txt", d + "/Export.txt"},
      {"C:\\Export.txt", d + "/Export.txt"},
      {"\\\\server\\share\\f.pdf", d + "/server/share/f.pdf"},
      {"reports\\SUB\\existing.txt  ", d + "/Reports/Sub/Existing.TXT"},
      {".\\Reports\\New.pdf", d + "/Reports/New.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::hostPath(c.in), c.want) << c.in;
  EXPECT_EQ(rt::hostPath(d + "\\Reports\\sub"), d + "/Reports/Sub");  // a host path with a Windows tail
  EXPECT_EQ(rt::iniFilePath("ZEZUZADE.INI"), d + "/ini/ZEZUZADE.INI");
  // One slash is kept where the two parts meet.
  EXPECT_EQ(rt::joinPath("/a/", "/b"), "/a/b");
}

// The INI is replaced through a side file nobody can guess or plant: a link
// waiting where the side file used to go is not followed, the INI stays a
// plain file with its own mode, and no side file is left over.
TEST_F(IniFileTest, RewritesNeverFollowAPlantedLinkAndKeepTheMode) {
  const fs::path ini = dir_ / "tlyjc.INI";
  const fs::path victim = dir_ / "victim.txt";
  write(ini, "[S]\nOld=1\n");
  write(victim, "precious\n");
  ::chmod(ini.c_str(), 0640);
  // Both names lead to the victim, so writing through either link would overwrite its contents.
  // The checks below read the victim and make sure the INI itself has not become a link.
  fs::create_symlink(victim, ini.string() + ".tmp" + std::to_string(::getpid()));
  fs::create_symlink(victim, ini.string() + ".tmp");
  rt::IniFile f(".\\tlyjc.INI");
  ASSERT_TRUE(f.put("S", "New", "2"));
  EXPECT_EQ(tlytest::slurp(victim), "precious\n");
  EXPECT_FALSE(fs::is_symlink(ini));
  EXPECT_EQ(tlytest::slurp(ini), "[S]\nOld=1\nNew=2\n");
  struct stat st;
  ASSERT_EQ(::stat(ini.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 5) << "ini folder, INI, victim and the two planted links only";
}

// A settings file that is there but cannot be read is left alone rather
// than replaced by one holding the new key only.
TEST_F(IniFileTest, AnUnreadableFileIsNotReplaced) {
  // Root can read the file whatever its mode, so the condition under test could not be set up.
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop root from reading";
  const fs::path ini = dir_ / "tlyjc.INI";
  write(ini, "[S]\nA=1\nB=2\n");
  ::chmod(ini.c_str(), 0200);
  rt::IniFile f(".\\tlyjc.INI");
  // Mode 0200 allows writing but not reading. put() must fail, because without the old keys it
  // could only write a file that loses A and B.
  EXPECT_FALSE(f.put("S", "C", "3"));
  ::chmod(ini.c_str(), 0600);
  EXPECT_EQ(tlytest::slurp(ini), "[S]\nA=1\nB=2\n");
}

// Two programs writing one settings file keep each other's keys.
TEST_F(IniFileTest, TwoProcessesWritingOneFileLoseNoKey) {
  const std::string path = (dir_ / "shared.INI").string();
  // Each process makes many writes to one section, so their reads and writes have plenty of
  // chances to overlap. If one read the file, the other wrote, and the first then wrote its older
  // copy back, a key would vanish.
  constexpr int kKeys = 60;
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = ::fork();
    ASSERT_GE(kids[k], 0);
    // The child leaves by _exit, so it does not run the destructors and test reporting that belong
    // to the parent. Its exit status is 1 as soon as a put() fails.
    if (kids[k] == 0) {
      rt::IniFile f(path);
      for (int i = 0; i < kKeys; ++i)
        if (!f.put("S", "P" + std::to_string(k) + "K" + std::to_string(i), "v")) ::_exit(1);
      ::_exit(0);
    }
  }
  // Both children must have ended before the file is read, or keys still to come would count as
  // missing.
  for (pid_t kid : kids) {
    int status = 0;
    ::waitpid(kid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  rt::IniFile f(path);
  int missing = 0;
  // Looks up all 120 keys, 60 from each process, and counts the absent ones, so a failure shows
  // how many were lost.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < kKeys; ++i) missing += !f.has("S", "P" + std::to_string(k) + "K" + std::to_string(i));
  EXPECT_EQ(missing, 0);
}
