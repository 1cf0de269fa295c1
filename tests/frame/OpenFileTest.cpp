/*
 * Checks how a file is handed to the desktop's opener program and which message box a failure
 * brings up. The fixture swaps in a message handler that collects requests and builds small shell
 * scripts that stand in for the opener; a script writes its arguments to a file and ends with a
 * chosen exit code. The tests then compare the collected boxes and the written arguments.
 */
#include "frame/OpenFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "TempDir.h"
#include "frame/MessageBox.h"

namespace {

using namespace tlyjc;

class OpenFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetMessageHandler([this](const MessageRequest& r) {
      shown.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    SetMessageHandler(old_);
    SetDesktopOpener({});
  }
  // A stand-in opener that records its arguments and exits with `code`.
  std::string opener(int code) {
    // The script writes the argument count and then the first argument, each on its own line, so 1
    // followed by the name proves that the name arrived whole.
    const std::string script = dir.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" +
                                                          dir.file("args") + "\"\nexit " + std::to_string(code) + "\n");
    ::chmod(script.c_str(), 0700);
    return script;
  }
  std::string recordedArgs() {
    std::ifstream in(dir.file("args"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  tlytest::TempDir dir;
  std::vector<MessageRequest> shown;

 private:
  MessageHandler old_;
};

TEST_F(OpenFileFixture, HandsTheNameOverAsOneArgument) {
  SetDesktopOpener(opener(0));
  // A shell would split this name at the blanks and the semicolon and run what stands in $(...).
  // The blanks appended below are trimmed before the file is opened.
  const std::string tricky = dir.write("a b; touch pwned $(id).pdf", "x");
  OpenFileWithAssociatedProgram(0, tricky + "   ");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(recordedArgs(), "1\n" + tricky + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST_F(OpenFileFixture, NameLikeAnOptionStaysAFileName) {
  SetDesktopOpener(opener(0));
  dir.write("--help.pdf", "x");
  const std::filesystem::path was = std::filesystem::current_path();
  // The name must be relative to start with dashes, so the test moves into the folder; ./ is then
  // put in front and the opener cannot take it for an option.
  std::filesystem::current_path(dir.path());
  OpenFileWithAssociatedProgram(0, "--help.pdf");
  std::filesystem::current_path(was);
  EXPECT_TRUE(shown.empty());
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
  // Exit codes 3 and 4, and an opener that cannot be started, tell of a missing program; exit code
  // 1 shows nothing.
  const Case cases[] = {
      {dir.file("missing.pdf"), 0, false, "File not found"},
      {dir.file("nodir/missing.pdf"), 0, false, "Path not found"},
      {present, 3, false, "No program associated with this file"},
      {present, 4, false, "No program associated with this file"},
      {present, 0, true, "No program associated with this file"},
      {present, 1, false, ""},
  };
  for (const Case& c : cases) {
    shown.clear();
    SetDesktopOpener(c.openerMissing ? dir.file("no-such-opener") : opener(c.openerExit));
    OpenFileWithAssociatedProgram(0, c.file);
    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty()) << c.file;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.file;
    EXPECT_EQ(shown[0].text, c.message + "\r\n" + c.file);
    EXPECT_EQ(shown[0].title, "File Not Opened");
    EXPECT_EQ(shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(shown[0].buttons, kButtonOk);
  }
}

// A file named from the current folder is told by its whole path, so the
// user can find it.
TEST_F(OpenFileFixture, AFailureNamesTheFileByItsWholePath) {
  dir.write("sheet.xlsx", "x");
  SetDesktopOpener(opener(3));
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  OpenFileWithAssociatedProgram(0, "sheet.xlsx");
  std::filesystem::current_path(was);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "No program associated with this file\r\n" + dir.file("sheet.xlsx"));
}

TEST_F(OpenFileFixture, NamedProgramGetsTheFile) {
  const std::string present = dir.write("y.pdf", "x");
  // Above 32 means launched; the program's exit code of 2 comes back as 2.
  EXPECT_GT(LaunchFile(present, opener(0)), 32);
  EXPECT_EQ(recordedArgs(), "1\n" + present + "\n");
  EXPECT_EQ(LaunchFile(present, opener(2)), 2);
}

}  // namespace
