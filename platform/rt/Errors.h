#pragma once
// The calling thread's error state, as the runtime keeps it: the last error
// code and text, and the file driver's own code and text. Every table
// operation sets it (0 on success); callers test ERRORCODE() afterwards.
#include <string>
#include <string_view>

namespace rt {

// The runtime's error codes that the procedures test.
enum ErrorCode : int {
  kNoError = 0,
  kNoFile = 2,              // "File Not Found"
  kPathNotFound = 3,        // "Path Not Found"
  kTooManyFiles = 4,        // "Too Many Open Files"
  kAccessDenied = 5,        // "Access Denied"
  kInsufficientMemory = 8,  // "Insufficient Memory"
  kEntryNotFound = 30,      // "Entry Not Found" (queue GET by key or position)
  kFileLocked = 32,         // "File Is Already Locked"
  kRecordNotAvailable = 33, // end or start of file reached
  kRecordNotFound = 35,     // "Record Not Found"
  kBadExpression = 36,      // "Invalid Filter Expression"
  kFileNotOpen = 37,        // "File Not Open"
  kInvalidKeyLength = 38,   // "Invalid Key Length"
  kDuplicateKey = 40,       // "Creates Duplicate Key"
  kRecordHeld = 43,         // "Record Is Already Held"
  kInvalidFileName = 45,    // "Invalid File Name"
  kInvalidRecord = 46,      // "Key Files Must Be Rebuilt"
  kInvalidData = 47,        // "Invalid Record Declaration" (layout does not match the file)
  kTransactionFailed = 48,  // "Unable to Log Transaction"
  kFileAlreadyOpen = 52,    // "File Already Open"
  kNoCreate = 54,           // "No Create Attribute"
  kTransactionActive = 56,  // "LOGOUT Already Active"
  kExclusiveRequired = 63,  // "Exclusive Access Required"
  kSharingViolation = 64,   // "Sharing Violation"
  kInvalidFieldType = 75,   // "Invalid Field Type Descriptor"
  kNotSupported = 80,       // "Function Not Supported"
  kRecordChanged = 89,      // "Record Changed By Another Station"
  kFileDriver = 90,         // file driver error: see FILEERRORCODE()
  kNoTransaction = 91,      // "No Logout Active"
};

// Sets the thread's error; `fileCode`/`fileText` are the driver's own.
void setError(int code, std::string_view fileCode = {}, std::string_view fileText = {});
void clearError();

int ERRORCODE();
// The runtime's text for the current error ("Record Not Found" …).
std::string ERROR();
std::string FILEERRORCODE();
std::string FILEERROR();
// The text the runtime gives a code (empty for 0; "Unknown Error" for codes
// it has no text for).
std::string errorText(int code);

// Sets the error with a text of the caller's instead of the runtime's own
// (kept until the next setError/clearError).
void setErrorText(int code, std::string_view text);
// The same, keeping the driver's own code and text beside it.
void setErrorText(int code, std::string_view text, std::string_view fileCode, std::string_view fileText);

// The error as message boxes quote it: for code 90 the driver's message and
// code ("disk I/O error (10)"), otherwise the runtime's text and code
// ("Record Not Found (35)"); trailing blanks of each part removed, cut at 150
// characters.
std::string errorSummary();

// Saves and restores the thread's whole error state around code that must
// not disturb it (message boxes, logging).
struct ErrorState {
  int code = 0;
  std::string text, fileCode, fileText;
};
ErrorState saveError();
void restoreError(const ErrorState& s);

}  // namespace rt
