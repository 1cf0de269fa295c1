// The job lookup "Select a Job" over the second access path of the job table,
// so a caller's JCHEADER buffer stays as it was; and the open billings notice.
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "frame/HandOver.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Picture.h"
#include "tables/jobaux/ManagedJobs.h"
#include "tables/jobs/BrowseJCHeader.h"
#include "tables/jobs/JobListOutput.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

namespace {

using tlyjc::JobManager;
using tlyjc::SendToMenuItems;
using tlyjc::SignedOnJobManager;
using tlyjc::jobs::SendJobList;

// Init opens the files and builds the list. Events then go to the Send To item, the list helpers
// and Help, and reach the base window class when none of those takes them.
class JobLookup : public classlib::WINDOWMANAGER {
 public:
  JobLookup() : WINDOWMANAGER("P308$QUICKWINDOW", "BrowseJCHeaderAlias") {}
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // This comes after the base Init has succeeded, so a failed start returns with no file opened
    // here, and before the browse is tied to the table.
    files_.open(Access_JCHEADERALIAS);
    window->bind("JobLocator", locator_);
    brw_.Init(*this, "?BROWSE:1", JCHEADERALIAS);
    brw_.AddSortOrder(JCH1_KEYJOBID);
    // A manager's user held to his jobs picks among them, as in the job browse.
    if (const JobManager m = SignedOnJobManager(); m.limits()) {
      // The bound name LOC:EmpCode gives the filter text a value to refer to, so the binding comes
      // before SetFilter. A user without limits gets no filter and sees the whole table.
      empCode_ = m.empCode;
      brw_.BindLocal("LOC:EmpCode", empCode_);
      brw_.SetFilter(m.condition("JCH1"));
    }
    brw_.AddLocator("?JOBLOCATOR");
    brw_.ViewOnly = true;
    brw_.SelectControl = feq("?SELECT:2");
    // The Select button makes sense only when a caller asked for a record. Opened from elsewhere,
    // the list serves for looking.
    if (OriginalRequest != classlib::SelectRecord) window->hide(feq("?SELECT:2"));
    brw_.StartAtBuffer();
    Open();
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.clipboardPopup = true;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    window->disable(feq("?SENDTO"), brw_.rowCount() == 0);
    sendToItem_.Add(*window, feq("?BROWSE:1"), feq("?SENDTO"));
    // F1, and Help, which presses it
    window->alert(ui::Key::F1);
    help_.Init(HELPNAME.clip());
    help_.SetTopic(ProcedureName);
    return rv;
  }
  int TakeEvent() override {
    if (sendToItem_.TakeEvent(*window)) return classlib::Level::Benign;
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    if (help_.TakeEvent(window.get())) return classlib::Level::Benign;
    const int rv = WINDOWMANAGER::TakeEvent();
    // The base call may have closed the window, hence the null test. Send To is set again after
    // such an event because the row count may have changed; with no rows there is nothing to send.
    if (window) window->disable(feq("?SENDTO"), brw_.rowCount() == 0);
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?HELP")) window->post(ui::Event::AlertKey, 0, ui::Key::F1);
    if (window->field() == feq("?SENDTO")) {
      // The list goes out as this browse currently holds it. Returning here keeps the base class
      // from handling the same button again.
      SendJobList(*window, feq("?BROWSE:1"), brw_, sendTo_.get(), false);
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // Closing without a pick must not look like a choice: a caller waiting for a record gets
    // RequestCancelled, while a plain viewing ends as completed.
    if (Response != classlib::RequestCompleted)
      Response = OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
    return classlib::Level::Benign;
  }
  int Kill() override {
    // The helpers were given a pointer to the browse, so they are shut down and released before
    // the files close and the base class ends the window.
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

 private:
  classlib::BROWSECLASS brw_;
  std::unique_ptr<classlib::WindowComponent> helpers_;
  kits::tagHTMLHelp help_;
  SendToMenuItems sendToItem_;
  SendToGroup sendTo_;
  rt::FString<20> locator_;
  std::string empCode_;
  db::ManagerScope files_;
};

// The open invoices as list rows, odd rows striped.
class OpenBillingsSource : public ui::ListSource {
 public:
  // The queue is copied into text rows under its lock, so later painting reads the copy and needs
  // no lock. Changes to the queue after this point do not show.
  OpenBillingsSource() {
    auto lock = tlyjc::OpenBillingsQueue.lock();
    for (std::size_t i = 1; i <= tlyjc::OpenBillingsQueue.records(); ++i) {
      tlyjc::OpenBillingsQueue.get(i);
      rows_.push_back({tlyjc::OpenBillingsQueue.QInvNo.clip(), rt::FORMAT(static_cast<long long>(tlyjc::OpenBillingsQueue.QInvDate), "@d1"),
                       rt::FORMAT(tlyjc::OpenBillingsQueue.QOpenAmt, "@n-14.2"),
                       rt::FORMAT(tlyjc::OpenBillingsQueue.QOpenRet, "@n-14.2")});
    }
  }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int column) const override {
    // Rows and columns count from 1, the vectors from 0: row 1, column 4 reads rows_[0][3], the
    // open retainage text. A position outside the list gives empty text.
    if (row < 1 || row > rowCount() || column < 1 || column > 4) return {};
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

// The source is a member and reads the queue while this object is built, so the queue must be
// filled before BrowseOpenBillings is called.
class OpenBillings : public classlib::WINDOWMANAGER {
 public:
  OpenBillings() : WINDOWMANAGER("P457$WINDOW", "BrowseOpenBillings") {}
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    Open();
    window->setList(feq("?LIST1"), &source_);
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?OK")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  OpenBillingsSource source_;
};

}  // namespace

extern "C" void BROWSEJCHEADERALIAS() {
  JobLookup w;
  w.Run();
}

void BrowseOpenBillings() {
  OpenBillings w;
  w.Run();
}
