/*
 * Shows the numbered standard warnings through replaced message and halt handlers, so that no box
 * opens and the program does not end. A warning combines its number, up to two texts and the
 * pending error into a title, a text, an icon and a set of buttons and passes them to the message
 * handler. The button that comes back is returned, and a warning that ends the program also sends
 * a closing text to the halt handler. The tests set the error, call the warning and then read what
 * the fixture recorded.
 */
#include "frame/StandardWarnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/Connection.h"
#include "frame/Halt.h"
#include "rt/Errors.h"

namespace {

using namespace tlyjc;

// Answers every box with a chosen button and records what was shown and
// whether the program was asked to end.
class WarningFixture : public ::testing::Test {
 protected:
  // Both setters hand back the handler they replace, which is kept for TearDown. The new handlers
  // hold this fixture's address, so they must not stay installed after the test.
  void SetUp() override {
    oldMessage_ = SetMessageHandler([this](const MessageRequest& r) {
      shown.push_back(r);
      // Zero is no button's code, so it stands for answering with the box's own default.
      return answer ? answer : r.defaultButton;
    });
    // The recorder returns instead of ending anything, so a warning that asks for the end still
    // comes back to the test with its result.
    oldHalt_ = SetHaltHandler([this](std::string_view t) { halted.emplace_back(t); });
  }
  // The handlers go back before the fixture is destroyed; a later warning would otherwise call
  // into a dead object. The pending error is shared as well and is cleared for the next test.
  void TearDown() override {
    SetMessageHandler(oldMessage_);
    SetHaltHandler(oldHalt_);
    rt::clearError();
  }
  // The button the boxes are answered with; it holds until a test changes it.
  int answer = 0;
  // Whole requests in the order they were shown, so that title, text, icon and buttons can be
  // compared afterwards.
  std::vector<MessageRequest> shown;
  // Closing texts passed to the halt handler; empty as long as no warning asked for the end.
  std::vector<std::string> halted;

 private:
  MessageHandler oldMessage_;
  HaltHandler oldHalt_;
};

// One row of expectations: the number and two texts go in, the rest is compared with the box. A
// number comes twice where the first text picks the wording, as 29 does with Down and Up and 31
// with Put and Delete.
struct Case {
  int number;
  // Some rows pad a text with blanks, such as "JCCOST  ", and expect it clipped in the message.
  const char *t1, *t2;
  const char *title, *text;
  MessageIcon icon;
  // buttons is a sum of button bits and def the one bit that is the default, which is also what
  // the fixture answers while its answer is 0.
  int buttons, def;
  // The closing text expected at the halt handler; a row without one expects the program to go on.
  const char* endsWith;
};

constexpr MessageIcon X = MessageIcon::Exclamation, Q = MessageIcon::Question;
// One bit for each button, so that they can be combined: YES | NO is 6, OK | CANCEL is 65, YES |
// NO | CANCEL is 70 and RETRY | CANCEL is 80.
constexpr int OK = 1, YES = 2, NO = 4, RETRY = 16, CANCEL = 64;

// The pending error is "Record Not Found (35)" in every case.
const Case kCases[] = {
    {1, "JCCOST  ", "", "Invalid File",
     "Error: (Record Not Found (35)) accessing JCCOST.  Press OK to end this application.", X, OK, OK, "Invalid File!"},
    {2, "jccost.db", "", "Invalid Key", "jccost.db key file is invalid.  Do you want to rebuild the key?", Q, YES | NO,
     YES, "Invalid Key!"},
    {3, "T", "", "Key Rebuild Error",
     "Error: (Record Not Found (35)) repairing key for T.  Press OK to end this application.", X, OK, OK,
     "Error Rebuilding Key!"},
    {4, "T", "", "File Creation Error",
     "Error: (Record Not Found (35)) creating T.  Press OK to end this application.", X, OK, OK,
     "File Creation Error!"},
    {5, "T", "", "File Creation Error",
     "Error: (Record Not Found (35)) opening created file:T.  Press OK to end this application.", X, OK, OK,
     "File Creation Error!"},
    {6, "PrintX", "", "Procedure not defined", "The Procedure PrintX has not been defined.", X, OK, OK, ""},
    {7, "", "", "", "Unable to read keyed record.  Error: Record Not Found (35).  Insert Aborted", X, OK, OK, ""},
    {8, "Qty", "10", "Range Error", "The value of Qty must be lower than 10.", X, OK, OK, ""},
    {9, "Qty", "0", "Range Error", "The value of Qty must be higher than 0.", X, OK, OK, ""},
    {10, "Qty", "1 and 9", "Range Error", "The value of Qty must be between 1 and 9.", X, OK, OK, ""},
    {11, "Job", "JCHeader", "Field Contents Error", "The value for Job must be found in the JCHeader file.", X, OK, OK,
     ""},
    {12, "JCCost", "", "Referential Integrity Update Error",
     "This record is referenced from the file JCCost.  Linking field(s) have been restricted from change and have "
     "been reset to original values.",
     X, OK, OK, ""},
    {13, "JCCost", "", "Referential Integrity Delete Error",
     "This record is referenced from the file JCCost.  This record cannot be deleted while these references exist.",
     X, OK, OK, ""},
    {14, "", "", "Record Insert Error",
     "An error was experienced during the update of record.  Error: Record Not Found (35).", X, OK, OK, ""},
    {16, "", "", "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", X, YES | NO | CANCEL,
     CANCEL, ""},
    {17, "JCCost", "", "Delete Operation Error",
     "An error (Record Not Found (35)) was experienced when attempting to delete a record from the file JCCost.", X,
     OK, OK, ""},
    {18, "", "", "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", X, YES | NO | CANCEL,
     CANCEL, ""},
    {19, "", "", "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     X, OK, OK, ""},
    {20, "", "", "Invalid Request",
     "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK "
     "to return to the calling procedure",
     X, OK, OK, ""},
    {21, "", "", "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press "
     "OK to return to the calling procedure",
     X, OK, OK, ""},
    {22, "T", "", "File Creation Not Allowed",
     "The File T was not found, and creation of the file is not allowed.  Press OK to end this application.", X, OK,
     OK, "File Creation Error!"},
    {23, "", "", "Update Cancelled", "Are you sure you want to cancel?", Q, YES | NO, NO, ""},
    {24, "KEYJOBID ", "", "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:KEYJOBID",
     X, OK, OK, ""},
    {25, "", "", "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: Record Not Found (35).", X, RETRY | CANCEL,
     CANCEL, ""},
    {26, "Notes", "", "File Load Error", "Notes File Load Error.  Error: Record Not Found (35).", X, OK, OK, ""},
    {28, "Notes", "", "File Load Error", "Notes File Load Error.  The file you've requested contains no text.", X, OK,
     OK, ""},
    {27, "Notes", "", "Cancel Request", "Are you certain you want to stop loading Notes?", Q, OK | CANCEL, CANCEL, ""},
    {29, "Down", "", "End of File Error",
     "The end of the viewed file was encountered.  Do you want to start again from the beginning?", Q, YES | NO, YES,
     ""},
    {29, "Up", "", "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", Q,
     YES | NO, YES, ""},
    {30, "/d/jc.db", "", "File Access Error", "File (/d/jc.db) could not be opened.  Error: Record Not Found (35).",
     X, OK, OK, ""},
    {31, "Put", "JCCost", "Process PUT Error",
     "An error was experienced when making changes to the JCCost file.  Error: Record Not Found (35)", X, OK, OK, ""},
    {31, "Delete", "JCCost", "Process DELETE Error",
     "An error was experienced when deleting a record from the JCCost file.  Error: Record Not Found (35)", X, OK, OK,
     ""},
    {32, "", "", "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.", Q,
     OK | CANCEL, CANCEL, ""},
    {33, "", "", "Update Cancelled", "Do you want to save the changes to this record?", Q, YES | NO | CANCEL, NO, ""},
    {34, "Update", "JCCost", "Transaction Framing Error",
     "Error: (Record Not Found (35)) attempting to frame the update transaction on JCCost.  Update transaction "
     "cancelled.",
     X, OK, OK, ""},
    {35, "JCLimits", "", "Record Retrieval Error",
     "Error: (Record Not Found (35)) attempting to access a record from the JCLimits file.  Returning to previous "
     "window.",
     X, OK, OK, ""},
    {36, "", "", "View Open Error",
     "Error: (Record Not Found (35)) attempting to open the current VIEW. Filter and Range Limits ignored.", X, OK, OK,
     ""},
    {37, "", "", "Record Added", "This record has been added to the file. Do you want to add another record?", Q,
     YES | NO, YES, ""},
    {38, "", "", "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+' to recall your changes.",
     X, OK, OK, ""},
};

TEST_F(WarningFixture, TextsIconsButtonsAndEndings) {
  for (const Case& c : kCases) {
    // Set anew for each row, because the texts that quote the error expect its name followed by
    // the number in parentheses.
    rt::setError(35);
    // Cleared so that index 0 below belongs to this row and not to an earlier one.
    shown.clear();
    halted.clear();
    const int result = ShowStandardWarning(c.number, c.t1, c.t2);
    // Ends the test if no box came, because the checks below read shown[0]. The row's number goes
    // with each failure, as the rows share these lines.
    ASSERT_EQ(shown.size(), 1u) << c.number;
    EXPECT_EQ(shown[0].title, c.title) << c.number;
    EXPECT_EQ(shown[0].text, c.text) << c.number;
    EXPECT_EQ(shown[0].icon, c.icon) << c.number;
    EXPECT_EQ(shown[0].buttons, c.buttons) << c.number;
    EXPECT_EQ(shown[0].defaultButton, c.def) << c.number;
    // Warning 2 answered with its default (Yes) goes on.
    const bool ends = *c.endsWith && c.number != 2;
    EXPECT_EQ(halted.size(), ends ? 1u : 0u) << c.number;
    if (ends) {
      EXPECT_EQ(halted[0], c.endsWith);
    } else {
      EXPECT_EQ(result, c.def) << c.number;  // the button that closed the box
    }
    // The box leaves the pending error for the caller.
    EXPECT_EQ(rt::ERRORCODE(), 35);
  }
}

TEST_F(WarningFixture, InvalidKeyAnsweredNoEndsTheProgram) {
  // The same warning is asked twice, first with No and then with Yes: the button decides about the
  // end, not the number.
  answer = NO;
  EXPECT_EQ(ShowStandardWarningText(2, "JCCOST"), NO);
  ASSERT_EQ(halted.size(), 1u);
  EXPECT_EQ(halted[0], "Invalid Key!");
  answer = YES;
  // Cleared so that the entry of the first round cannot be taken for one of the second.
  halted.clear();
  EXPECT_EQ(ShowStandardWarningText(2, "JCCOST"), YES);
  EXPECT_TRUE(halted.empty());
}

// Warning 15 has two wordings. With error 89 pending, or none at all, it says that another station
// changed the record and leaves out the text passed in. With a different error, here 5, it quotes
// that error and gives the passed text as the probable cause.
TEST_F(WarningFixture, ChangedByAnotherStationDependsOnTheError) {
  rt::setError(89);
  ShowStandardWarningText(15, "locked");
  rt::clearError();
  ShowStandardWarningText(15, "locked");
  rt::setError(5);
  ShowStandardWarningText(15, "locked");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "This record was changed by another station.");
  EXPECT_EQ(shown[1].text, "This record was changed by another station.");
  EXPECT_EQ(shown[2].text,
            "An error (Access Denied (5)) was experienced when attempting to update a record from the file.  Probable "
            "Cause: locked.");
}

TEST_F(WarningFixture, DriverErrorQuotesTheDriver) {
  // Error 90 comes with the driver's own code and text, and the message quotes these, giving
  // "database disk image is malformed (11)", in place of a name and number for 90. The trailing
  // blanks check that the driver's text is clipped.
  rt::setError(90, "11", "database disk image is malformed   ");
  ShowStandardWarningNumber(36);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "Error: (database disk image is malformed (11)) attempting to open the current VIEW. Filter and Range "
            "Limits ignored.");
}

// A record that could not be read because the company's server went away
// is told as that, not as the file's fault.
TEST_F(WarningFixture, ARecordLostWithTheServersConnectionSaysSo) {
  // A lost connection takes precedence over the usual title and text of warning 35, which the
  // table above expects for the same number. The file's name is still worked into the new text.
  db::setConnectionLost("server closed the connection unexpectedly");
  ShowStandardWarning(35, "JCCost", "");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Connection Lost");
  EXPECT_EQ(shown[0].text,
            "The connection to the company's server was lost while reading the JCCost file.  What was read is "
            "incomplete, so nothing was made from it.||The program connects to the server again at your next step; "
            "try again once the server is back.");
  EXPECT_EQ(shown[0].icon, X);
  // Losing the server does not end the program; the text tells the user to go on and try again.
  EXPECT_TRUE(halted.empty());
}

TEST_F(WarningFixture, NumbersOutsideTheTableShowNothing) {
  // 0 and -1 lie below the first number and 39 is one past the last, 38. The result 0 is no
  // button's code, so a caller can tell it from an answer.
  EXPECT_EQ(ShowStandardWarning(0, "a", "b"), 0);
  EXPECT_EQ(ShowStandardWarning(39, "a", "b"), 0);
  EXPECT_EQ(ShowStandardWarning(-1, "a", "b"), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(halted.empty());
}

}  // namespace
