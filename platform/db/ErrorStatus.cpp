/*
 * Copies the runtime's current error into plain fields, or resets them.
 */
#include "db/ErrorStatus.h"

#include "rt/Errors.h"

namespace db {

void ERRORSTATUSCLASS::Capture(const std::string& fileName) {
  ErrorCode = rt::ERRORCODE();
  ErrorText = rt::ERROR();
  FileErrorCode = rt::FILEERRORCODE();
  FileError = rt::FILEERROR();
  // Without an argument this blanks the previous name; Message keeps its old text.
  FileName = fileName;
}

void ERRORSTATUSCLASS::Clear() { *this = ERRORSTATUSCLASS(); }

}  // namespace db
