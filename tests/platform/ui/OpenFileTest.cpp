/*
 * Tests handing a file to the desktop's program, with a small shell script in the place of the
 * real opener. The script writes down how many arguments it got and the first of them, then exits
 * with a code the test chose. The tests thus see both what was passed on and which message box an
 * exit code leads to; the headless driver answers and records the boxes. Some tests change the
 * current folder, which belongs to the whole process, and put it back before they check anything.
 */
#include "ui/OpenFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/TempDir.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace ui;

class OpenFileFixture : public ::testing::Test {
 protected:
  // Clears the opener so that the next test does not start with this one's script.
  void TearDown() override { SetDesktopOpener({}); }
  // A stand-in opener that records its arguments and exits with `code`.
  std::string opener(int code) {
    // The count goes on the first line and the name on the second, so a name that was split at its
    // blanks would show as a count above 1.
    const std::string script = dir.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" +
                                                          dir.file("args") + "\"\nexit " + std::to_string(code) + "\n");
    ::chmod(script.c_str(), 0700);
    return script;
  }
  // Gives an empty string when the opener never ran and so left no file.
  std::string recordedArgs() {
    std::ifstream in(dir.file("args"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  tlytest::TempDir dir;
};

TEST_F(OpenFileFixture, HandsTheNameOverAsOneArgument) {
  SetDesktopOpener(opener(0));
  // Put into a shell command without quotes, this name would be split at its blanks, end the
  // command at the semicolon and run id.
  const std::string tricky = dir.write("a b; touch pwned $(id).pdf", "x");
  HeadlessDriver d;
  // The blanks added at the end must not reach the opener: the recorded name is expected without
  // them.
  OpenFileWithAssociatedProgram(0, tricky + "   ");
  EXPECT_TRUE(d.messages().empty());
  EXPECT_EQ(recordedArgs(), "1\n" + tricky + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST_F(OpenFileFixture, NameLikeAnOptionStaysAFileName) {
  SetDesktopOpener(opener(0));
  dir.write("--help.pdf", "x");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HeadlessDriver d;
  OpenFileWithAssociatedProgram(0, "--help.pdf");
  std::filesystem::current_path(was);
  EXPECT_TRUE(d.messages().empty());
  // The "./" in front keeps the opener from taking the leading dashes for an option.
  EXPECT_EQ(recordedArgs(), "1\n./--help.pdf\n");
}

TEST_F(OpenFileFixture, FailuresShowTheirTextAndTheFileName) {
  const std::string present = dir.write("x.pdf", "x");
  struct Case {
    std::string file;
    int openerExit;
    bool openerMissing;
    std::string message;  // empty: no box
  };
  // Exit codes 3 and 4 and an opener that is not there share one text, while code 1 brings no box
  // at all.
  const Case cases[] = {
      {dir.file("missing.pdf"), 0, false, "File not found"},
      {dir.file("nodir/missing.pdf"), 0, false, "Path not found"},
      {present, 3, false, "No program associated with this file"},
      {present, 4, false, "No program associated with this file"},
      {present, 0, true, "No program associated with this file"},
      {present, 1, false, ""},
  };
  for (const Case& c : cases) {
    SetDesktopOpener(c.openerMissing ? dir.file("no-such-opener") : opener(c.openerExit));
    Script s;
    if (!c.message.empty()) s.answer(Button::Ok, c.message);
    HeadlessDriver d(s);
    OpenFileWithAssociatedProgram(0, c.file);
    EXPECT_TRUE(d.ok()) << c.file << ": " << d.report();
    if (c.message.empty()) {
      EXPECT_TRUE(d.messages().empty()) << c.file;
      continue;
    }
    // Stops the test here if there is no box, since the lines below index the first one.
    ASSERT_EQ(d.messages().size(), 1u) << c.file;
    EXPECT_EQ(d.messages()[0].text, c.message + "\r\n" + c.file);
    EXPECT_EQ(d.messages()[0].title, "File Not Opened");
    EXPECT_EQ(d.messages()[0].icon, Icon::Exclamation);
  }
}

// A file named from the current folder is told by its whole path, so the
// user can find it.
TEST_F(OpenFileFixture, AFailureNamesTheFileByItsWholePath) {
  dir.write("sheet.xlsx", "x");
  SetDesktopOpener(opener(3));
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Script s;
  s.answer(Button::Ok);
  HeadlessDriver d(s);
  OpenFileWithAssociatedProgram(0, "sheet.xlsx");
  std::filesystem::current_path(was);
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].text, "No program associated with this file\r\n" + dir.file("sheet.xlsx"));
}

TEST_F(OpenFileFixture, NamedProgramGetsTheFile) {
  const std::string present = dir.write("y.pdf", "x");
  // A start that worked answers with a number above 32, so small numbers are left for failures:
  // the opener's exit code 2 comes back as 2.
  EXPECT_GT(LaunchFile(present, opener(0)), 32);
  EXPECT_EQ(recordedArgs(), "1\n" + present + "\n");
  EXPECT_EQ(LaunchFile(present, opener(2)), 2);
}

}  // namespace
