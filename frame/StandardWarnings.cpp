/*
 * Turns a warning number from 1 to 38 into a message box and, for some numbers, into the end of
 * the program. DescribeStandardWarning only builds the box, from the caller's two texts and the
 * pending rt error; ShowStandardWarning shows it and halts when the warning carries an ending
 * text. ReadFailureWarning builds warning 35 for a stored failure by putting that failure's error
 * in place while the text is made. Because the texts read the pending error, a caller must ask for
 * the warning before doing anything that could change that error.
 */
#include "frame/StandardWarnings.h"

#include <algorithm>
#include <cctype>

#include "db/ConnectionLoss.h"
#include "db/ReadFailure.h"
#include "frame/Halt.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

constexpr MessageIcon kExcl = MessageIcon::Exclamation;
constexpr MessageIcon kQuest = MessageIcon::Question;
constexpr int kOk = kButtonOk;
constexpr int kYesNo = kButtonYes | kButtonNo;
constexpr int kOkCancel = kButtonOk | kButtonCancel;
constexpr int kYesNoCancel = kButtonYes | kButtonNo | kButtonCancel;
constexpr int kRetryCancel = kButtonRetry | kButtonCancel;

// `def` is one of the buttons in `buttons`. An empty `endsWith` lets the program go on after the
// box; any other text is what ShowStandardWarning passes to HaltProgram.
StandardWarning make(std::string title, std::string text, MessageIcon icon, int buttons, int def,
                     std::string endsWith = {}) {
  StandardWarning w;
  w.box.title = std::move(title);
  w.box.text = std::move(text);
  w.box.icon = icon;
  w.box.buttons = buttons;
  w.box.defaultButton = def;
  w.endsWith = std::move(endsWith);
  return w;
}

}  // namespace

// What t1 and t2 mean depends on the number: a file, a field, a key, a cause, or a word that
// selects the wording (29 and 31). A number without a case gives no value. Nothing is shown or
// halted here, so a caller can also use the box on its own.
std::optional<StandardWarning> DescribeStandardWarning(int number, std::string_view t1v, std::string_view t2v) {
  const std::string t1(rt::clipView(t1v));
  const std::string t2(rt::clipView(t2v));
  // Read once before the switch, so every text that quotes the error quotes the same one.
  const std::string e = rt::errorSummary();
  switch (number) {
    case 1:
      return make("Invalid File", "Error: (" + e + ") accessing " + t1 + ".  Press OK to end this application.", kExcl,
                  kOk, kOk, "Invalid File!");
    // The only ending warning that offers a choice: ShowStandardWarning lets the program go on
    // after Yes and ends it after No.
    case 2:
      return make("Invalid Key", t1 + " key file is invalid.  Do you want to rebuild the key?", kQuest, kYesNo,
                  kButtonYes, "Invalid Key!");
    case 3:
      return make("Key Rebuild Error",
                  "Error: (" + e + ") repairing key for " + t1 + ".  Press OK to end this application.", kExcl, kOk,
                  kOk, "Error Rebuilding Key!");
    case 4:
      return make("File Creation Error", "Error: (" + e + ") creating " + t1 + ".  Press OK to end this application.",
                  kExcl, kOk, kOk, "File Creation Error!");
    case 5:
      return make("File Creation Error",
                  "Error: (" + e + ") opening created file:" + t1 + ".  Press OK to end this application.", kExcl, kOk,
                  kOk, "File Creation Error!");
    case 6:
      return make("Procedure not defined", "The Procedure " + t1 + " has not been defined.", kExcl, kOk, kOk);
    case 7:
      return make("", "Unable to read keyed record.  Error: " + e + ".  Insert Aborted", kExcl, kOk, kOk);
    case 8:
      return make("Range Error", "The value of " + t1 + " must be lower than " + t2 + ".", kExcl, kOk, kOk);
    case 9:
      return make("Range Error", "The value of " + t1 + " must be higher than " + t2 + ".", kExcl, kOk, kOk);
    // t2 carries both limits as one text: "Quantity" and "1 and 10" give "The value of Quantity
    // must be between 1 and 10."
    case 10:
      return make("Range Error", "The value of " + t1 + " must be between " + t2 + ".", kExcl, kOk, kOk);
    case 11:
      return make("Field Contents Error", "The value for " + t1 + " must be found in the " + t2 + " file.", kExcl, kOk,
                  kOk);
    case 12:
      return make("Referential Integrity Update Error",
                  "This record is referenced from the file " + t1 +
                      ".  Linking field(s) have been restricted from change and have been reset to original values.",
                  kExcl, kOk, kOk);
    case 13:
      return make("Referential Integrity Delete Error",
                  "This record is referenced from the file " + t1 +
                      ".  This record cannot be deleted while these references exist.",
                  kExcl, kOk, kOk);
    case 14:
      return make("Record Insert Error", "An error was experienced during the update of record.  Error: " + e + ".",
                  kExcl, kOk, kOk);
    case 15: {
      // Without an error code, or with the one for a changed record, the update failed because the
      // record was changed elsewhere, and t1 is not used. For other codes t1 is the probable
      // cause, not a file name.
      const int code = rt::ERRORCODE();
      std::string text = (code == 0 || code == rt::kRecordChanged)
                             ? std::string("This record was changed by another station.")
                             : "An error (" + e +
                                   ") was experienced when attempting to update a record from the file.  Probable "
                                   "Cause: " +
                                   t1 + ".";
      return make("Update Operation Error", std::move(text), kExcl, kOk, kOk);
    }
    // Cancel is the default here and in 18, so pressing Enter by habit does not ask for another
    // try. The retry itself is up to the caller, who gets the answer.
    case 16:
      return make("Record Update Error",
                  "An error was experienced changing this record.  Do you want to try to save again?", kExcl,
                  kYesNoCancel, kButtonCancel);
    case 17:
      return make("Delete Operation Error",
                  "An error (" + e + ") was experienced when attempting to delete a record from the file " + t1 + ".",
                  kExcl, kOk, kOk);
    case 18:
      return make("Record Update Error",
                  "An error was experienced deleting this record.  Do you want to try to save again?", kExcl,
                  kYesNoCancel, kButtonCancel);
    case 19:
      return make("Invalid Request",
                  "This procedure was called to insert a record, however inserts are not allowed for this procedure.  "
                  "Press OK to return to the calling procedure",
                  kExcl, kOk, kOk);
    case 20:
      return make("Invalid Request",
                  "This procedure was called to change a record, however changes are not allowed for this procedure.  "
                  "Press OK to return to the calling procedure",
                  kExcl, kOk, kOk);
    case 21:
      return make("Invalid Request",
                  "This procedure was called to delete a record, however deletions are not allowed for this "
                  "procedure.  Press OK to return to the calling procedure",
                  kExcl, kOk, kOk);
    case 22:
      return make("File Creation Not Allowed",
                  "The File " + t1 +
                      " was not found, and creation of the file is not allowed.  Press OK to end this application.",
                  kExcl, kOk, kOk, "File Creation Error!");
    // No is the default, so a bare Enter does not confirm the cancelling.
    case 23:
      return make("Update Cancelled", "Are you sure you want to cancel?", kQuest, kYesNo, kButtonNo);
    case 24:
      return make("Duplicate Key Error", "Adding this record creates a duplicate entry for the key:" + t1, kExcl, kOk,
                  kOk);
    case 25:
      return make("Auto Increment Error",
                  "Attempts to automatically number this record have failed.  Error: " + e + ".", kExcl, kRetryCancel,
                  kButtonCancel);
    case 26:
      return make("File Load Error", t1 + " File Load Error.  Error: " + e + ".", kExcl, kOk, kOk);
    case 27:
      return make("Cancel Request", "Are you certain you want to stop loading " + t1 + "?", kQuest, kOkCancel,
                  kButtonCancel);
    case 28:
      return make("File Load Error", t1 + " File Load Error.  The file you've requested contains no text.", kExcl, kOk,
                  kOk);
    case 29:
      // t1 is the direction of the search. The match is exact, so "down" or an empty text gives
      // the wording for the beginning of the file.
      if (t1 == "Down")
        return make("End of File Error",
                    "The end of the viewed file was encountered.  Do you want to start again from the beginning?",
                    kQuest, kYesNo, kButtonYes);
      return make("Beginning of File Error",
                  "The beginning of the viewed file was encountered.  Do you want to start again from the end of the "
                  "file?",
                  kQuest, kYesNo, kButtonYes);
    case 30:
      return make("File Access Error", "File (" + t1 + ") could not be opened.  Error: " + e + ".", kExcl, kOk, kOk);
    case 31:
      // t1 selects the operation and t2 names the file. Anything other than exactly "Put" is
      // described as a delete.
      if (t1 == "Put")
        return make("Process PUT Error",
                    "An error was experienced when making changes to the " + t2 + " file.  Error: " + e, kExcl, kOk,
                    kOk);
      return make("Process DELETE Error",
                  "An error was experienced when deleting a record from the " + t2 + " file.  Error: " + e, kExcl, kOk,
                  kOk);
    case 32:
      return make("Confirm Delete",
                  "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
                  kQuest, kOkCancel, kButtonCancel);
    // Unlike 23, this asks whether to save, so No here means the changes are not to be kept.
    case 33:
      return make("Update Cancelled", "Do you want to save the changes to this record?", kQuest, kYesNoCancel,
                  kButtonNo);
    // t1 appears twice, in lower case within the sentence and as given at the start of the next:
    // "Update" and "Jobs" give "frame the update transaction on Jobs" and then "Update transaction
    // cancelled."
    case 34:
      return make("Transaction Framing Error",
                  "Error: (" + e + ") attempting to frame the " + rt::LOWER(t1) + " transaction on " + t2 +
                      ".  " + t1 + " transaction cancelled.",
                  kExcl, kOk, kOk);
    // Both branches must return a box, because ReadFailureWarning uses the result for 35 without
    // checking that there is one.
    case 35:
      // A server that went away is told as that, not as the file's fault.
      if (db::connectionLost())
        return make(db::kConnectionLostTitle,
                    db::connectionLostText("reading the " + t1 + " file", db::LostWork::Read), kExcl, kOk, kOk);
      return make("Record Retrieval Error",
                  "Error: (" + e + ") attempting to access a record from the " + t1 +
                      " file.  Returning to previous window.",
                  kExcl, kOk, kOk);
    case 36:
      return make("View Open Error",
                  "Error: (" + e + ") attempting to open the current VIEW. Filter and Range Limits ignored.", kExcl, kOk,
                  kOk);
    case 37:
      return make("Record Added", "This record has been added to the file. Do you want to add another record?", kQuest,
                  kYesNo, kButtonYes);
    case 38:
      return make("Record Was Not Updated",
                  "This record was changed by another station. Those changes will now be displayed. Use the Ditto "
                  "Button or Ctrl+' to recall your changes.",
                  kExcl, kOk, kOk);
    // 0, negative numbers and those above 38 end up here; ShowStandardWarning then shows nothing
    // and answers 0.
    default:
      return std::nullopt;
  }
}

int ShowStandardWarning(int number, std::string_view t1, std::string_view t2) {
  // The text is finished before the calls below, so an error they might raise cannot get into it.
  const std::optional<StandardWarning> w = DescribeStandardWarning(number, t1, t2);
  if (!w) return 0;
  // Warning 35 names its table in t1, clipped here as it is for the box, so both use the same
  // name.
  if (number == 35) db::takeOverReadFailuresOf(rt::clipView(t1));
  const int answer = ShowMessage(w->box);
  // The box comes first, so the user has read the reason before the program ends. Warning 1 halts
  // after its OK; warning 2 halts unless the answer was Yes; warnings without an ending text just
  // return the answer.
  if (!w->endsWith.empty() && (number != 2 || answer != kButtonYes)) HaltProgram(w->endsWith);
  return answer;
}

// Meant for warnings that use only the first text. With 8, for example, the limit after "must be
// lower than" would be blank.
int ShowStandardWarningText(int number, std::string_view text) { return ShowStandardWarning(number, text, {}); }

// The answer is dropped, so a warning that asks a question needs one of the other two calls.
void ShowStandardWarningNumber(int number) { ShowStandardWarning(number, {}, {}); }

MessageRequest ReadFailureWarning(const db::ReadFailure& failure) {
  // The text is built from the pending error, so the stored one takes its place for the call and
  // the caller's is put back afterwards. With error A pending and B in `failure`, the box tells of
  // B and A is pending again on return. Skipping the second restore would leave later error checks
  // looking at the old failure.
  const rt::ErrorState pending = rt::saveError();
  rt::restoreError(failure.error);
  MessageRequest box = DescribeStandardWarning(35, failure.table, {})->box;
  rt::restoreError(pending);
  return box;
}

}  // namespace tlyjc
