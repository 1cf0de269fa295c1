#include "tables/jobaux/ManagerFilter.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/RowUpdate.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"

namespace tlyjc {

namespace {

constexpr std::size_t kManagerOnly = 12;  // "0": only the tied manager's jobs
constexpr std::size_t kShowNotice = 13;   // "1": show the notice

char optionAt(std::size_t pos) { return USR.Options.view()[pos - 1]; }

class Notice : public AuxWindow {
 public:
  Notice() : AuxWindow("DISPLAYFORCEMANAGERMESSAGE$WINDOW", "DisplayForceManagerMessage") { Ini = nullptr; }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_PREMP, Relate_USERFILE});
    window->bind("LOC:HideMessage", hide_);
    Open();
    window->setText(feq("?MESSAGETEXT"), "This report will only include jobs managed by " + PRE.FullName.clip() + ".");
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == OkControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }
  int Kill() override {
    if (window) window->update();
    if (hide_) noticeOff();
    return AuxWindow::Kill();
  }

 private:
  // The option written into the signed-on user's row as it stands now,
  // whatever its caller read or left current, and only while the row is
  // still as read here. A failed read or write is reported by the file
  // manager's error object; the report goes on and the notice shows again
  // next time.
  static void noticeOff() {
    std::string options;
    std::int64_t version = -1;
    bool found = false;
    const bool read = db::eachKeyRow(USR_KEYUSERID, {"Options", db::kRowVersion}, {rt::Value(USERID.clip())},
                                     [&](const db::ColumnRow& r) {
                                       if (found) return;
                                       found = true;
                                       options = std::string(r.text(0));
                                       version = r.integer(1);
                                     });
    int written = 0;
    if (read && found) {
      if (options.size() < kShowNotice) options.resize(kShowNotice, ' ');
      options[kShowNotice - 1] = '0';
      db::FieldWriter w(USR_KEYUSERID, {"Options"}, 1, db::RowVersions::Checked);
      written = w.write({rt::Value(USERID.clip())}, {rt::Value(options)}, version);
    }
    if (written == 1) return;
    if (read && written == 0) rt::setError(rt::kRecordNotFound);  // the row is gone
    Access_USERFILE.Errors()->ThrowFile(read ? "Saving" : "Getting", Access_USERFILE.GetName());
  }

  std::uint8_t hide_ = 0;
};

}  // namespace

std::uint32_t ForcedManager() {
  std::uint32_t forced = 0;
  const db::ManagerScope files{Relate_USERFILE, Relate_PREMP};
  db::CLEAR(USERFILE);
  USR.UserID = USERID;
  if (Access_USERFILE.TryFetch(USR_KEYUSERID) == db::Level::Benign && USR.EmployeeID != 0 && optionAt(kManagerOnly) == '0') {
    db::CLEAR(PREMP);
    PRE.EmployeeID = USR.EmployeeID;
    if (Access_PREMP.TryFetch(PRE_KEYEMPLOYEEID) == db::Level::Benign && (PRE.ProjectManager || PRE.Superintendent))
      forced = USR.EmployeeID;
  }
  if (forced && optionAt(kShowNotice) == '1') DISPLAYFORCEMANAGERMESSAGE();
  return forced;
}

}  // namespace tlyjc

extern "C" void DISPLAYFORCEMANAGERMESSAGE() {
  tlyjc::Notice w;
  w.Run();
}
