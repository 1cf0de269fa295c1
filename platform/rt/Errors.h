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
  kAccessDenied = 5,        // "Access Denied"
  kFileLocked = 32,         // "File Is Already Locked"
  kRecordNotAvailable = 33, // end or start of file reached
  kRecordNotFound = 35,     // "Record Not Found"
  kBadExpression = 36,      // expression could not be parsed / view open error
  kDuplicateKey = 40,       // "Creates Duplicate Key"
  kInvalidRecord = 46,      // "Invalid Record Declaration" / keys need rebuilding
  kInvalidData = 47,        // "Invalid Data File"
  kFileNotOpen = 37,        // "File Not Open"
  kFileAlreadyOpen = 52,    // "File Already Open"
  kRecordChanged = 89,      // "Record Changed By Another Station"
  kFileDriver = 90,         // file driver error: see FILEERRORCODE()
};

// Sets the thread's error; `fileCode`/`fileText` are the driver's own.
void setError(int code, std::string_view fileCode = {}, std::string_view fileText = {});
void clearError();

int ERRORCODE();
// The runtime's text for the current error ("Record Not Found" …).
std::string ERROR();
std::string FILEERRORCODE();
std::string FILEERROR();
// The text the runtime gives a code (empty for 0).
std::string errorText(int code);

}  // namespace rt
