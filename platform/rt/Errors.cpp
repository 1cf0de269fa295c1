/*
 * Keeps one error record per thread: a code, an optional text of the caller's, and the file
 * driver's own code and text. setError replaces the whole record, and both setErrorText overloads
 * run it first and then add their text, so such a text lasts until the next setError. The text is
 * resolved on reading: ERROR() falls back to errorText() when the record holds none, and
 * errorSummary() builds on the same state. saveError and restoreError copy the whole record out
 * and back.
 */
#include "rt/Errors.h"

#include <string>

#include "rt/Utf8.h"

namespace rt {

namespace {

struct State {
  int code = 0;
  std::string text;  // empty: the runtime's text for `code`
  std::string fileCode;
  std::string fileText;
};

// Each thread has its own record, so no lock is needed and an error set on one thread is not seen
// on another.
thread_local State tState;

// The result views the argument's own storage, so that text must outlive it. A text of blanks
// comes back empty.
std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string errorText(int code) {
  switch (code) {
    case 0: return {};
    case 2: return "File Not Found";
    case 3: return "Path Not Found";
    case 4: return "Too Many Open Files";
    case 5: return "Access Denied";
    case 7: return "Memory Corrupted";
    case 8: return "Insufficient Memory";
    case 15: return "Invalid Drive";
    case 30: return "Entry Not Found";
    case 32: return "File Is Already Locked";
    case 33: return "Record Not Available";
    case 35: return "Record Not Found";
    case 36: return "Invalid Filter Expression";
    case 37: return "File Not Open";
    case 38: return "Invalid Key Length";
    case 40: return "Creates Duplicate Key";
    case 43: return "Record Is Already Held";
    case 45: return "Invalid File Name";
    case 46: return "Key Files Must Be Rebuilt";
    case 47: return "Invalid Record Declaration";
    case 48: return "Unable to Log Transaction";
    case 52: return "File Already Open";
    case 54: return "No Create Attribute";
    case 56: return "LOGOUT Already Active";
    case 57: return "Invalid Memo File";
    case 63: return "Exclusive Access Required";
    case 64: return "Sharing Violation";
    case 65: return "Unable to ROLLBACK Transaction";
    case 75: return "Invalid Field Type Descriptor";
    case 76: return "Invalid Index String";
    case 77: return "Unable to Access Index";
    case 78: return "Invalid Number of Parameters";
    case 79: return "Unsupported Data Type";
    case 80: return "Function Not Supported";
    case 81: return "Unknown Error Posted";
    case 89: return "Record Changed By Another Station";
    case 90: return "File System Error";
    case 91: return "No Logout Active";
    default: return "Unknown Error";
  }
}

void setError(int code, std::string_view fileCode, std::string_view fileText) {
  tState.code = code;
  tState.text.clear();
  tState.fileCode.assign(fileCode);
  tState.fileText.assign(fileText);
}

void setErrorText(int code, std::string_view text) {
  // Runs before the text is stored because setError empties it; the default arguments also clear
  // the driver's code and text.
  setError(code);
  tState.text.assign(text);
}

void setErrorText(int code, std::string_view text, std::string_view fileCode, std::string_view fileText) {
  setError(code, fileCode, fileText);
  tState.text.assign(text);
}

void clearError() { setError(0); }

int ERRORCODE() { return tState.code; }

std::string ERROR() { return tState.text.empty() ? errorText(tState.code) : tState.text; }

std::string FILEERRORCODE() { return tState.fileCode; }

std::string FILEERROR() { return tState.fileText; }

// With no error set the text part is empty and the result is " (0)".
std::string errorSummary() {
  std::string e;
  if (tState.code == kFileDriver) {
    e.append(clipped(tState.fileText));
    e.append(" (");
    e.append(clipped(tState.fileCode));
    e.append(")");
  } else {
    const std::string text = ERROR();
    e.append(clipped(text));
    e.append(" (");
    e.append(std::to_string(tState.code));
    e.append(")");
  }
  e.resize(bytesOfChars(e, 150));  // 150 characters, never a character cut
  return e;
}

ErrorState saveError() { return {tState.code, tState.text, tState.fileCode, tState.fileText}; }

void restoreError(const ErrorState& s) {
  // An empty text is restored as empty, so ERROR() goes on deriving it from the code.
  tState.code = s.code;
  tState.text = s.text;
  tState.fileCode = s.fileCode;
  tState.fileText = s.fileText;
}

}  // namespace rt
