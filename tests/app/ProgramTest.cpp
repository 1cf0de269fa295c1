#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/TempDir.h"
#include "support/Files.h"

extern char** environ;

namespace {

struct Result {
  int code = -1;
  std::string out;
};

// Runs the program with `args` and the environment changes `env` ("NAME=" unsets).
Result run(std::vector<std::string> args, std::vector<std::string> env) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = false;
    for (const auto& x : env)
      if (s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envs.push_back(s);
  }
  for (const auto& x : env)
    if (x.back() != '=') envs.push_back(x);
  tlytest::TempDir scratch;
  const std::string outFile = scratch.file("out");
  std::string program = TALLYRA_PROGRAM;
  std::vector<char*> argv{program.data()}, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  Result r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = tlytest::slurp(outFile);
  return r;
}

TEST(Program, HelpVersionAndNoDisplay) {
  auto help = run({"--help"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--company PATH"), std::string::npos);
  auto version = run({"--version"}, {});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("tallyra ", 0), 0u);
  auto noDisplay = run({}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(noDisplay.code, 3);
  EXPECT_NE(noDisplay.out.find("xvfb-run -a tallyra"), std::string::npos);
  auto bad = run({"--bogus"}, {});
  EXPECT_EQ(bad.code, 2);
}

// --run names a procedure by its exported name; one it cannot start ends
// the program with a reason and a status a script can test.
TEST(Program, RunAProcedureItCannotStartSaysWhyAndFails) {
  const struct {
    std::string name, says;
    int code;
  } cases[] = {
      {"NOSUCHPROCEDURE", "there is no procedure NOSUCHPROCEDURE", 2},
      {"JCCALC", "started by the windows that use it", 5},
      {"TLYJC:INIT", "started by the windows that use it", 5},
      // a report prints the format its browse hands it: alone it has none
      {"PRINTESTVSACTJCANAL", "started by the windows that use it", 5},
      {"PRINTJCBONDING", "started by the windows that use it", 5},
      // the suite's programs start it on a detail format
      {"PRINTJCDETAILBUILDVIEWS", "started by the windows that use it", 5},
  };
  for (const auto& c : cases) {
    tlytest::TempDir home;
    auto r = run({"--run", c.name}, {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + home.path()});
    EXPECT_EQ(r.code, c.code) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

TEST(Program, MainWindowOffscreenScreenshot) {
  tlytest::TempDir home;
  // kept in the build folder for people to look at
  std::filesystem::create_directories(TLY_SHOT_DIR);
  std::string shot = (std::filesystem::path(TLY_SHOT_DIR) / "main_window.png").string();
  std::filesystem::remove(shot);
  auto r = run({"--screenshot", shot}, {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + home.path()});
  EXPECT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(std::filesystem::exists(shot)) << r.out;
  EXPECT_GT(std::filesystem::file_size(shot), 2000u);
}

// A library that cannot be loaded, or a shared library that is not the
// job-costing library, ends the program with a message and status 4.
TEST(Program, LibraryMissingOrWithoutItsEntriesIsAnError) {
  struct Case {
    std::string library, says;
  } cases[] = {
      {"/nonexistent/libtlyjc.so", "could not be loaded"},
      {TLY_PLATFORM_LIBRARY, "has no entry TLYJC_INIT"},
  };
  for (const auto& c : cases) {
    tlytest::TempDir home;
    auto r = run({"--library", c.library, "--exit"}, {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + home.path()});
    EXPECT_EQ(r.code, 4) << c.library << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}


// A company name that cannot be a company ends the program with one line
// saying why and exit code 1: no crash, no hang.
TEST(Program, CompanyPathsThatAreNoCompanyGetAOneLineReason) {
  tlytest::TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  std::filesystem::create_symlink(dir.file("loop-b"), dir.file("loop-a"));
  std::filesystem::create_symlink(dir.file("loop-a"), dir.file("loop-b"));
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const struct {
    std::string path, says;
  } cases[] = {
      {dir.file("missing.tly"), "there is no company"},
      {dir.file("folder"), "is a folder"},
      {dir.file("loop-a"), "symbolic links"},
      {dir.file(std::string(5000, 'x')), "too long"},
      {dir.file("pipe"), "is not a company file"},
      {dir.file(std::string(300, 'y').append("/c.tly")), "too long"},
  };
  for (const auto& c : cases) {
    auto r = run({"--company", c.path, "--exit"}, {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + dir.path()});
    EXPECT_EQ(r.code, 1) << c.says << ": " << r.out.substr(0, 400);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("tallyra: "), r.out.rfind("tallyra: ")) << "one line: " << r.out.substr(0, 400);
    EXPECT_LT(r.out.size(), 1000u) << "the name is shortened";
  }
}

TEST(Program, AScreenshotThatCannotBeSavedSaysSo) {
  tlytest::TempDir home;
  auto r = run({"--screenshot", home.file("no/such/folder/x.png")},
               {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + home.path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("could not be saved"), std::string::npos) << r.out;
}

}  // namespace
