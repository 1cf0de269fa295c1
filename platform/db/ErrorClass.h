#pragma once
// ERRORCLASS: the error object through which procedures and file managers
// report. A file failure shows the runtime's error text (for a driver's
// error the database's reason and code, "database disk image is malformed
// (11)"), then the operation and the table (" Inserting JCLimits"), titled
// by the operation as the standard warnings title it ("Record Retrieval
// Error" for a read); a lost connection to the company's server is told in
// words, titled "Connection Lost" (db/ConnectionLoss.h).
//
// Showing goes through a replaceable sink: the window layer installs one that
// opens a message box; the default one records the message (see recorded())
// and prints it to stderr.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "db/ErrorStatus.h"

namespace db {

// Severity levels the class library's operations return.
namespace Level {
enum : int { Benign = 0, User = 1, Program = 2, Fatal = 3, Cancel = 4, Notify = 5 };
}

struct ErrorMessage {
  std::string title;  // empty: an untitled box
  std::string text;
  std::string procedure;
  int errorCode = 0;
  int icon = 0;     // 0 exclamation, 1 question, 2 information
  int buttons = 1;  // the runtime's button set (1 OK)
};

class ERRORCLASS {
 public:
  using Sink = std::function<int(const ErrorMessage&)>;

  ERRORCLASS() = default;
  void Init(ERRORSTATUSCLASS* status = nullptr) {
    status_ = status;
    threadStatus_ = nullptr;
  }
  // A status record per thread: `threadStatus` answers the calling thread's.
  void Init(ERRORSTATUSCLASS* (*threadStatus)()) {
    status_ = nullptr;
    threadStatus_ = threadStatus;
  }
  ERRORSTATUSCLASS* Status() const { return threadStatus_ ? threadStatus_() : status_; }

  // The procedure in charge (window and report procedures name themselves).
  void SetProcedureName(std::string_view name = {});
  std::string GetProcedureName() const;

  // A failed file operation: the runtime's error text (the database's
  // reason and code, rt::errorSummary, for a driver's error), a blank, `operation` ("Inserting", "Saving", "Deleting", "Getting",
  // "Reading"), a blank and the table's name, under fileFailureTitle.
  // Returns the button pressed.
  int ThrowFile(std::string_view operation, std::string_view fileName);
  // Any message; `title` empty gives an untitled box.
  int ThrowMessage(std::string_view text, std::string_view title = {}, int icon = 0, int buttons = 1);

  // Silent objects record but never show (batch passes, tests).
  void SetSilent(bool on) { silent_ = on; }
  bool Silent() const { return silent_; }

  // The process-wide sink; an empty function restores the default.
  static void setSink(Sink sink);
  // Messages the default sink has recorded, oldest first; `clear` empties it.
  static std::vector<ErrorMessage> recorded(bool clear = false);
  // Whether the default sink also prints to stderr (on by default).
  static void setPrint(bool on);

 private:
  int show(ErrorMessage m);
  ERRORSTATUSCLASS* status_ = nullptr;
  ERRORSTATUSCLASS* (*threadStatus_)() = nullptr;
  bool silent_ = false;
  mutable std::mutex mu_;
  std::string procedure_;
};

// The title of a failed file operation's box: "Record Retrieval Error"
// (Reading, Getting), "Record Insert Error", "Delete Operation Error",
// "Update Operation Error" (Saving and the rest).
std::string fileFailureTitle(std::string_view operation);

// The error object file managers report through until SETERRORS gives them
// another (the library's own, or the one handed to its INIT).
ERRORCLASS& defaultErrors();

}  // namespace db
