#pragma once
// ERRORSTATUSCLASS: the error record an ERRORCLASS object reports from (one
// per thread in the library frame): the last error code and texts, the file
// in error and the message shown for it.
#include <string>

namespace db {

class ERRORSTATUSCLASS {
 public:
  // Takes the thread's current runtime error.
  void Capture(const std::string& fileName = {});
  void Clear();

  int ErrorCode = 0;
  std::string ErrorText;
  std::string FileErrorCode;
  std::string FileError;
  std::string FileName;
  std::string Message;  // the text last shown
};

}  // namespace db
