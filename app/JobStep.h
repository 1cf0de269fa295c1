#pragma once
// The host's job step: before a menu entry whose procedure works on one job,
// the program asks for the job through the job lookup ("Select a Job").
#include <functional>
#include <string>

namespace tallyra {

class Library;

// Runs `lookup` (the job lookup) with the select request. On a choice the
// job's record is in the JCHEADER buffer and its id in JOBFIELD, and the
// answer is true; on cancel nothing is set and the answer is false.
bool askForJob(const std::function<void()>& lookup);

enum class Started {
  Ran,          // the procedure ran (its own answer is in GLOBALRESPONSE)
  Cancelled,    // the job step was cancelled: nothing was called
  NotBuilt,     // the library does not export it yet
  NeedsCaller,  // it takes arguments: only its caller can start it
  Unknown,      // no such procedure
};

// Starts a procedure the way its menu entry does: the job step first where
// its row asks for it, then its row's priming, then the procedure.
Started startProcedure(const Library& lib, const std::string& name);

}  // namespace tallyra
