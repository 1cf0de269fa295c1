#include "reports/common/FormatForm.h"

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "reports/common/SavedFormat.h"
#include "ui/Dialogs.h"

namespace tlyjc {

FormatForm::FormatForm(const char* window, const char* help) : WINDOWMANAGER(window, help), file_(Access_JCLIMITS) {
  AddUpdateFile(&file_);
  PrimeAtOnce = true;  // list rows need the format's id before it is saved
}

bool FormatForm::initDeleteRequest(int& rv) {
  db::OPEN(JCLIMITS);
  tableOpen_ = true;
  if (GLOBALREQUEST == ChangeRecord || GLOBALREQUEST == DeleteRecord || GLOBALREQUEST == ViewRecord)
    db::GET(JCLIMITS, JCL_KEYLIMITID);  // written back (or deleted) as read here
  if (GLOBALREQUEST != DeleteRecord) return false;
  const std::string owner = FormatLockOwner(JCL);
  if (!owner.empty()) {
    ui::MESSAGE("This report is locked and can only be modified or deleted by user " + owner + ".",
                "Report Cannot Be Deleted", ui::Icon::Exclamation);
    GLOBALREQUEST = 0;
    Response = RequestCancelled;
    rv = classlib::Level::Notify;
    return true;
  }
  const std::uint32_t id = JCL.LimitID;
  rv = WINDOWMANAGER::Init();
  if (Response == RequestCompleted) DeleteFormatListsAndFavourites(id);
  return true;
}

void FormatForm::keepLists() {
  keptLists_ = FormatListRows(JCL.LimitID);
  listsKept_ = true;
  owner_ = Request == InsertRecord ? std::string() : FormatLockOwner(JCL);
}

bool FormatForm::takeListButton(int f) {
  if (f == feq("?EDITJOBLIST") || f == feq("?EDITCUSTOMERLIST") || (feq("?EDITCODELIST") && f == feq("?EDITCODELIST"))) {
    window->update();
    JOBFIELD = "JCLimits";
    REPORTFILTER = f == feq("?EDITJOBLIST") ? "JobID" : f == feq("?EDITCUSTOMERLIST") ? "CustomerID" : "CostCode";
    CallProcedure("UPDATELIMLIST");
  } else if (f == feq("?USERDEFINEDJOBS") || f == feq("?USERDEFINEDCUSTOMERS")) {
    window->update();
    JOBFIELD = "JCLimits";
    DECIMALVARIABLE = rt::Decimal(JCL.LimitID);
    REPORTFILTER = f == feq("?USERDEFINEDJOBS") ? "JCHeaderUD" : "ARCustUD";
    CallProcedure("BROWSELIMLISTUD");
  } else if (f == feq("?BARCOLOR")) {
    window->update();
    DECIMALVARIABLE = rt::Decimal(JCL.BarColor);
    CallProcedure("READABILITYBARS");
    if (GLOBALRESPONSE == RequestCompleted) JCL.BarColor = static_cast<std::int32_t>(DECIMALVARIABLE.value().toInt());
    showBarColour();
  } else {
    return false;
  }
  return true;
}

void FormatForm::saveAndPrint() {
  window->update();
  takeControls();
  if (owner_.empty() && Request != ViewRecord) {
    finishFormat();
    const int rv = Request == InsertRecord ? file_.insert() : file_.update();
    if (rv != classlib::Level::Benign) return;
    keptLists_ = FormatListRows(JCL.LimitID);
    if (Request == InsertRecord) Request = ChangeRecord;
  }
  const JCLIMITS_Record f = JCL;
  printFormat(f);
  // The report may have read other rows into the buffer.
  JCL = f;
  window->display();
}

int FormatForm::Kill() {
  // A cancelled form leaves the lists as they were (a new format none).
  if (listsKept_ && Response != RequestCompleted && Request != ViewRecord &&
      (owner_.empty() || restoreListsWhenLocked_))
    RestoreListRows(JCL.LimitID, Request == InsertRecord ? std::vector<LIMLIST_Record>{} : keptLists_);
  const int rv = WINDOWMANAGER::Kill();
  if (tableOpen_) db::CLOSE(JCLIMITS);
  tableOpen_ = false;
  return rv;
}

}  // namespace tlyjc
