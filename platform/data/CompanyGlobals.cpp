/*
 * Fills the shared globals from two tables in turn, the settings row first and then the user's
 * row. Each table is closed again before its outcome is reported, and a missing settings row ends
 * the load before the user is looked up.
 */
#include "data/CompanyGlobals.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "rt/Errors.h"
#include "rt/Paths.h"

namespace data {

namespace {

template <std::size_t N, std::size_t M>
void copyUnlessBlank(rt::FString<N>& to, const rt::FString<M>& from) {
  // A blank setting leaves the caption already in place, just as a length of 0 does below.
  if (!from.blank()) to = from;
}

}  // namespace

bool loadCompanyGlobals(std::string_view userId, std::string_view companyId) {
  USERID = userId;
  COMPANYID = companyId;
  // Reports write their PDF files as PDFPATH & "\<report name>.pdf".
  if (PDFPATH.blank()) PDFPATH = rt::pdfFolder();

  bool found = true;
  OPEN(SYSTEMS);
  if (rt::ERRORCODE()) return false;
  SET(SYSTEMS);
  NEXT(SYSTEMS);
  if (rt::ERRORCODE()) {
    found = false;
  } else {
    COMPANYNAME = SYS.CompanyName;
    if (SYS.JobIDLength) JOBIDLEN = SYS.JobIDLength;
    if (SYS.CostCodeLength) COSTCODELEN = SYS.CostCodeLength;
    copyUnlessBlank(UDCOSTTYPEL, SYS.UDCOSTTYPEL);
    copyUnlessBlank(UDCOSTTYPEM, SYS.UDCOSTTYPEM);
    copyUnlessBlank(UDCOSTTYPES, SYS.UDCOSTTYPES);
    copyUnlessBlank(UDCOSTTYPEE, SYS.UDCOSTTYPEE);
    copyUnlessBlank(UDCOSTTYPEG, SYS.UDCOSTTYPEG);
    copyUnlessBlank(UDCOSTTYPE, SYS.UDCOSTTYPE);
    copyUnlessBlank(GLO.PROJECTMANAGERTITLE, SYS.ProjectManagerTitle);
    copyUnlessBlank(GLO.SUPERINTENDENTTITLE, SYS.SuperintendentTitle);
    CURRENTFISCALPERIOD = static_cast<std::int32_t>(SYS.CurrentFP.raw());
  }
  CLOSE(SYSTEMS);
  if (!found) {
    // Set after CLOSE, so the caller finds this code and not one left by closing.
    rt::setError(rt::kRecordNotFound);
    return false;
  }

  OPEN(USERFILE);
  if (rt::ERRORCODE()) return false;
  CLEAR(USERFILE);
  USR.UserID = userId;
  GET(USERFILE, USR_KEYUSERID);
  found = rt::ERRORCODE() == 0;
  if (found) {
    // Replaces the id as typed with the one stored in the row.
    USERID = USR.UserID;
    EXECPR = USR.ExecutivePayrollRight;
  }
  CLOSE(USERFILE);
  if (!found) rt::setError(rt::kRecordNotFound);
  return found;
}

}  // namespace data
