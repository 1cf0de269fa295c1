// The subcontract windows opened from the budget-line and change-order
// detail forms: they edit the caller's record buffer in place.
#include "classlib/CALENDARCLASS.h"
#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "rt/Errors.h"
#include "siblings/SelectBrowse.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

// Started without the caller's record: say so and write nothing.
bool MissingBuffer(bool missing, const char* title, const char* what) {
  return RefuseWithoutCaller(missing, title, std::string("edits ") + what);
}

// Controls edit the JCCOST buffer directly, and closing here just leaves the changes in it for the
// caller to save. Printing is the exception: it writes the line first.
class SubcontractInfo : public AuxWindow {
 public:
  SubcontractInfo() : AuxWindow("EDITSUBCONTRACTINFO$WINDOW", "EditSubcontractInfo") {}
  int Init() override {
    const int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // F10 and cancel both lead to the Close button and there is no OK control, so no path here
    // undoes the edits.
    F10Control = feq("?CLOSE");
    CancelControl = feq("?CLOSE");
    OkControl = 0;
    files_.open({Relate_JCCOST, Relate_SYSTEMS});
    Frame.autoEntryControls = {"?JCC:ContractNumber", "?JCC:PaymentDescription"};
    Frame.caseRules = {{"?JCC:CONTRACTNUMBER", "JCC:ContractNumber"}};
    Frame.dateEntries = {{"?JCC:CONTRACTDATE", "?CALENDAR"}};
    Open();
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?CALENDAR")) {
      // Takes over what is typed in the other controls first; otherwise the display() below would
      // show the old buffer values again.
      window->update();
      rt::Date d = JCC.ContractDate;
      if (classlib::CALENDARCLASS().Ask(d, "Select a Date")) JCC.ContractDate = d;
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?PRINT")) {
      window->update();
      Print();
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?CLOSE")) {
      window->update();
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  // Writes the line as the buffer holds it, so the print reads what the
  // user sees; a line not stored yet, or a failed write, prints nothing.
  bool WriteLine() {
    siblings::BufferKeeper screen;
    // The GET below overwrites the buffer with the stored record, so the user's unsaved edits are
    // kept here and put back by Restore().
    screen.Keep(JCCOST);
    db::GET(JCCOST, JCC_KEYPRIMARYRECORDID);
    // Worked out before Restore(), while the error code and the buffer still come from the GET. A
    // primary id of 0 counts as not stored.
    const bool stored = JCC.PrimaryRecordID != 0 && rt::ERRORCODE() == 0;
    screen.Restore();
    if (!stored) {
      ui::MESSAGE("This budget line has not been saved yet.|Save it before printing its contract.", "Print Contract Form",
                  ui::Icon::Exclamation);
      return false;
    }
    // The buffer again holds the screen's values here, so these are written, not the ones the GET
    // fetched.
    db::PUT(JCCOST);
    if (rt::ERRORCODE()) {
      // The driver's reason, not only "File System Error".
      ui::MESSAGE((rt::ERRORCODE() == rt::kFileDriver ? rt::errorSummary() : rt::ERROR()) + " Saving JCCost", "",
                  ui::Icon::Exclamation);
      return false;
    }
    return true;
  }

  // The order matters: read the form setting, write the line, set the globals the print procedure
  // reads, call it, then bring the line back. Each early return comes before REPORTFILTER is set.
  void Print() {
    const LookupReads reads;
    const auto read = db::readColumns(SYS_KEYRECORDID, {"SubcontractFormat", "SubcontractFormFile"}, {});
    // Without the company's form setting there is no telling which form prints.
    if (!reads.allReadOrTold()) return;
    // Dereferenced only after the check above has ruled out a failed read.
    const db::ColumnRows& sys = *read;
    const std::string choice = sys.empty() ? std::string() : std::string(rt::clipView(sys[0][0].toText()));
    const std::string path = sys.empty() ? std::string() : sys[0][1].toText();
    // Any other setting, or no settings row at all, ends here without a message and before the
    // line is written.
    if (choice != "Quiverly" && choice != "Standard") return;
    // Copied because the buffer may hold another line by the time the id is needed again after the
    // print.
    const rt::FString<24> recordId = JCC.RecordID;
    DECIMALVARIABLE = 1;
    if (!WriteLine()) return;
    REPORTFILTER = recordId.view();
    if (choice == "Quiverly") {
      // The template path is handed over in two globals, file name and folder, so it is split
      // first.
      const kits::TemplatePathParts parts = kits::SplitTemplatePath(path);
      kits::FRB_REPORTFILENAME = parts.file;
      kits::FRB_REPORTSEARCHPATH = parts.folder;
      kits::FRB_REPORTEDITACTION = 0;
      CallProcedure("PRINTSUBCONTRACTQX");
    } else {
      JOBFIELD = "Contract";
      CallProcedure("PRINTCHANGEORDER");
    }
    // the print may leave another line in the buffer
    JCC.RecordID = recordId;
    // Reading by the saved id returns the buffer to the line being edited. Nothing typed is lost,
    // since WriteLine() stored those values before the print.
    db::GET(JCCOST, JCC_KEYRECORDID);
  }

};

// Edits the change-order detail in the JCCOD buffer. The job and vendor lines are texts put
// together once in Init() for display.
class SubcontractChange : public AuxWindow {
 public:
  SubcontractChange() : AuxWindow("EDITSUBCHANGE$WINDOW", "EditSubChange") {}
  int Init() override {
    const int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = feq("?CLOSE");
    CancelControl = feq("?CLOSE");
    OkControl = 0;
    files_.open(Relate_APVENDOR);
    jobCode_ = JCCOD.JobID.clip() + " - " + std::string(JCCOD.CostCode.view());
    // the budget line's vendor, not the detail's
    const LookupReads reads;
    // The detail's job and cost code together find the budget line, and its first match supplies
    // the vendor number.
    const auto lineRead = db::readColumns(JCC_KEYJOBCODETYPE, {"VendorNo"},
                                          {{"JobID", rt::Value(JCCOD.JobID.clip())}, {"EntryMask", rt::Value(JCCOD.CostCode.clip())}});
    const db::ColumnRows& line = RowsOrNone(lineRead);
    // A vendor number of 0 means none is set, so no vendor is looked up. Otherwise the line reads
    // like "42 - " followed by the vendor's name.
    if (!line.empty() && line[0][0].toInt() != 0) {
      const auto vendor = db::readColumns(APV_KEYVENDORID, {"VendorName"}, {{"VendorID", line[0][0]}});
      const db::ColumnRows& v = RowsOrNone(vendor);
      if (!v.empty()) vendor_ = std::to_string(line[0][0].toInt()) + " - " + std::string(rt::clipView(v[0][0].toText()));
    }
    // The vendor line stays blank, said why.
    (void)reads.allReadOrTold();
    window->bind("JobCostCode", jobCode_);
    window->bind("VendorLine", vendor_);
    Frame.autoEntryControls = {"?JCCOD:PaymentDescription"};
    // Pairs each date field with its calendar button by position. kDates, kCalendars and the dates
    // array in TakeAccepted() must keep the same order, or a button would fill the wrong date.
    for (int i = 0; i < 3; ++i) Frame.dateEntries.push_back({kDates[i], kCalendars[i]});
    Open();
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    rt::Date* dates[] = {&JCCOD.SubmitDate, &JCCOD.ResponseDate, &JCCOD.AcceptDate};
    for (int i = 0; i < 3; ++i)
      if (f == feq(kCalendars[i])) {
        window->update();
        // The calendar works on a copy, so cancelling it leaves the detail's date alone.
        rt::Date d = *dates[i];
        if (classlib::CALENDARCLASS().Ask(d, "Select a Date")) *dates[i] = d;
        window->display();
        return classlib::Level::Benign;
      }
    if (f == feq("?CLOSE")) {
      window->update();
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  static constexpr const char* kDates[3] = {"?JCCOD:SUBMITDATE", "?JCCOD:RESPONSEDATE", "?JCCOD:ACCEPTDATE"};
  static constexpr const char* kCalendars[3] = {"?CALENDAR:1", "?CALENDAR:2", "?CALENDAR:3"};
  // These two are bound to the window, so they are members that live as long as it does, not
  // locals of Init().
  rt::FString<30> jobCode_;
  rt::FString<60> vendor_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void EDITSUBCONTRACTINFO() {
  // Refused only when both ids are blank. A new line that has its job but no record id yet may be
  // edited; WriteLine() stops it from being printed until it is stored.
  if (tlyjc::MissingBuffer(JCC.RecordID.clip().empty() && JCC.JobID.clip().empty(), "Subcontract Information",
                           "the contract terms of the budget line"))
    return;
  tlyjc::SubcontractInfo w;
  w.Run();
}

extern "C" void EDITSUBCHANGE() {
  // Either the job or the cost code is enough to open the window; only a detail with both blank is
  // refused.
  if (tlyjc::MissingBuffer(JCCOD.JobID.clip().empty() && JCCOD.CostCode.clip().empty(), "Subcontract Change",
                           "the subcontract side of the change-order detail"))
    return;
  tlyjc::SubcontractChange w;
  w.Run();
}
