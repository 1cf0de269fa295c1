#include "app/JobStep.h"

#include "app/Library.h"
#include "app/Procedures.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"

namespace tallyra {

bool askForJob(const std::function<void()>& lookup) {
  if (!lookup) return false;
  GLOBALREQUEST = SelectRecord;
  GLOBALRESPONSE = 0;
  lookup();
  const bool chosen = GLOBALRESPONSE == RequestCompleted;
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  if (!chosen) return false;
  // The lookup leaves its choice in the alias's buffer; the procedures read
  // the job's own buffer.
  const rt::FString<10> job = JCH1.JobID;
  {
    const db::ManagerScope files{Access_JCHEADER};
    CLEAR(JCH);
    JCH.JobID = job;
    // A procedure started on a job it could not read would work on a blank one.
    if (Access_JCHEADER.TryFetch(JCH_KEYJOBID) == db::Level::Fatal) {
      Access_JCHEADER.Errors()->ThrowFile("Getting", Access_JCHEADER.GetName());
      return false;
    }
  }
  JCH.JobID = job;
  JOBFIELD = job;
  return true;
}

Started startProcedure(const Library& lib, const std::string& name) {
  const Procedure* p = findProcedure(name);
  if (!p) return Started::Unknown;
  if (p->arguments) return Started::NeedsCaller;
  const std::string symbol = symbolOf(p->name);
  if (!lib.find(symbol.c_str())) return Started::NotBuilt;
  // A job handed to an earlier window is not handed to this one: only a job
  // step's own choice starts a window on a job.
  JOBFIELD = "";
  if (p->reach == Reach::JobFirst) {
    if (!lib.find("BROWSEJCHEADERALIAS")) return Started::NotBuilt;
    // Through the library's runner, as every procedure: what it lets escape
    // or a read it left untold is told there.
    if (!askForJob([&lib] { lib.run("BROWSEJCHEADERALIAS"); })) return Started::Cancelled;
  }
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  if (p->prime) p->prime(*p);
  if (p->choose && !p->choose()) return Started::Cancelled;
  lib.run(symbol.c_str());
  return Started::Ran;
}

}  // namespace tallyra
