// Notes of one owner: the list, the note form and the printed notes.
#include <memory>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RecordBinder.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"

namespace siblings {

// A short id is filled with blanks to 24 characters so that the caption has a fixed place: "J1001"
// gets 19 blanks and the caption starts at offset 24. SplitNoteOwner relies on that offset, so
// both must use kNoteOwnerWidth.
std::string NoteOwnerFilter(std::string_view ownerId, std::string_view caption) {
  std::string id = rt::CLIP(ownerId);
  if (id.size() < kNoteOwnerWidth) id.resize(kNoteOwnerWidth, ' ');
  return id + std::string(caption);
}

// Trimming each part takes the padding off the id again. The length is tested first because substr
// throws when its start lies past the end; a text of 24 characters or fewer is all id and gives a
// blank caption.
void SplitNoteOwner(std::string_view filter, std::string& ownerId, std::string& caption) {
  ownerId = rt::CLIP(filter.substr(0, std::min(filter.size(), kNoteOwnerWidth)));
  caption = filter.size() > kNoteOwnerWidth ? rt::CLIP(filter.substr(kNoteOwnerWidth)) : std::string();
}

namespace {

// Decides which fields name the owner: the tag "Job", in any case, means NOTE:JobID alone, while
// any other tag means NOTE:FileName together with NOTE:EntityID. The list, prime and the printing
// must all branch on it alike.
bool byJob(std::string_view tag) { return rt::UPPER(rt::CLIP(tag)) == "JOB"; }

// The owner named by JOBFIELD and REPORTFILTER, as BROWSENOTE got it.
struct Owner {
  std::string tag, id, caption;
  static Owner fromGlobals() {
    Owner o;
    o.tag = rt::CLIP(JOBFIELD.view());
    SplitNoteOwner(REPORTFILTER.view(), o.id, o.caption);
    return o;
  }
  // Puts the owner into the key fields of the NOTES buffer, ready for a SET on the matching key.
  // It leaves the other fields as they are, so the caller clears the buffer first.
  void prime() const {
    if (byJob(tag)) {
      NOTE.JobID = id;
    } else {
      NOTE.FileName = tag;
      NOTE.EntityID = id;
    }
  }
};

// Holds its own copy of the owner, taken before the window runs, and limits the browse to that
// owner's notes; adding and editing go through UPDATENOTES.
class NoteList : public classlib::WINDOWMANAGER {
 public:
  explicit NoteList(Owner o) : WINDOWMANAGER("BROWSENOTE$WINDOW", "BrowseNote"), owner_(std::move(o)) {}
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    if (!owner_.caption.empty()) window->setTitle(owner_.caption);
    window->bind("RecordCountText", count_);
    db::OPEN(NOTES);
    brw_.Init(*this, "?BROWSE:1", NOTES);
    // The key and the ranges have to match: each range fixes a leading part of the chosen key.
    // FileName is fixed along with EntityID because the same id may occur under two table tags.
    if (byJob(owner_.tag)) {
      brw_.AddSortOrder(NOTE_KEYJOBID);
      brw_.AddRange("NOTE:JobID", rt::Value(owner_.id));
    } else {
      brw_.AddSortOrder(NOTE_KEYENTITYID);
      brw_.AddRange("NOTE:FileName", rt::Value(owner_.tag));
      brw_.AddRange("NOTE:EntityID", rt::Value(owner_.id));
    }
    brw_.RecordCountControl = feq("?RECORDCOUNT");
    brw_.UpdateProcedure = UPDATENOTES;
    Open();
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?PRINT")) {
      // The printing reads JOBFIELD and REPORTFILTER afresh instead of taking owner_, so both must
      // still name this owner when the button is pressed.
      LIMITPRINTNOTES();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // Closing the list counts as completed, not as cancelled.
    Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }
  int Kill() override {
    int rv = WINDOWMANAGER::Kill();
    db::CLOSE(NOTES);
    return rv;
  }

 private:
  Owner owner_;
  classlib::BROWSECLASS brw_;
  rt::FString<20> count_;
};

class NoteForm : public classlib::WINDOWMANAGER {
 public:
  NoteForm() : WINDOWMANAGER("UPDATENOTES$WINDOW", "UpdateNotes"), file_(Access_NOTES) {
    // These are the owner fields an insert keeps from the caller's buffer; a new owner field has
    // to be added here to be kept too.
    CallerPrimed = {"NOTE:FileName", "NOTE:EntityID", "NOTE:JobID", "NOTE:CustomerID", "NOTE:VendorID",
                    "NOTE:EmployeeID"};
  }
  int Init() override {
    db::OPEN(NOTES);
    // Remembered so that Kill closes NOTES only when Init opened it, and only once.
    opened_ = true;
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    switch (Request) {
      case classlib::InsertRecord: window->setTitle("Adding a Note"); break;
      case classlib::ChangeRecord: window->setTitle("Changing a Note"); break;
      default: break;
    }
    // The window edits a 0 or 1, while the record keeps the letter F among its flags.
    // TakeCompleted turns the answer back into the letter.
    flagged_ = rt::INSTRING("F", NOTE.Flags.clip()) ? 1 : 0;
    window->bind("Flagged", flagged_);
    Open();
    return rv;
  }
  void PrimeFields() override {
    NOTE.Date = rt::TODAY();
    NOTE.UserID = USERID;
  }
  int TakeCompleted() override {
    // Brings the screen's values into the variables first; otherwise flagged_ would still hold the
    // old answer. Only the F is then added or removed, so other letters survive: "AB" ticked
    // becomes "ABF", and "AFB" unticked becomes "AB". The result must be in NOTE.Flags before the
    // base class completes the request.
    window->update();
    std::string flags = rt::CLIP(NOTE.Flags.view());
    const auto at = flags.find('F');
    if (flagged_ && at == std::string::npos) flags += 'F';
    if (!flagged_ && at != std::string::npos) flags.erase(at, 1);
    NOTE.Flags = flags;
    return WINDOWMANAGER::TakeCompleted();
  }
  int Kill() override {
    int rv = WINDOWMANAGER::Kill();
    if (opened_) db::CLOSE(NOTES);
    opened_ = false;
    return rv;
  }

 private:
  classlib::FileManagerRecord file_;
  std::uint8_t flagged_ = 0;
  bool opened_ = false;
};

}  // namespace
}  // namespace siblings

extern "C" void BROWSENOTE() {
  siblings::NoteList w(siblings::Owner::fromGlobals());
  w.Run();
}

extern "C" void UPDATENOTES() {
  siblings::NoteForm w;
  w.Run();
}

extern "C" void LIMITPRINTNOTES() {
  using namespace siblings;
  const Owner owner = Owner::fromGlobals();
  report::ReportLayout layout;
  if (!report::loadReportLayout("LIMITPRINTNOTES$REPORT", layout)) return;
  report::Report r(layout);
  const std::string ownerText = owner.caption.empty() ? owner.tag + " " + owner.id : owner.caption;
  r.bind("OwnerText", [&] { return rt::Value(ownerText); });
  db::RecordBinder fields;
  r.bindAll(fields);
  db::OPEN(NOTES);
  // With the rest of the buffer cleared, the SET starts before the owner's first note instead of
  // at some left-over value of the key's later parts.
  db::CLEAR(NOTES);
  owner.prime();
  const bool job = byJob(owner.tag);
  db::SET(job ? NOTE_KEYJOBID : NOTE_KEYENTITYID, job ? NOTE_KEYJOBID : NOTE_KEYENTITYID);
  int printed = 0;
  for (;;) {
    db::NEXT(NOTES);
    if (rt::ERRORCODE()) break;
    // The key keeps an owner's notes together, so the first note of another owner ends the run.
    // Case is ignored in the comparison.
    if (job ? rt::UPPER(NOTE.JobID.clip()) != rt::UPPER(owner.id)
            : rt::UPPER(NOTE.FileName.clip()) != rt::UPPER(owner.tag) ||
                  rt::UPPER(NOTE.EntityID.clip()) != rt::UPPER(owner.id))
      break;
    r.print("?DETAIL");
    ++printed;
  }
  db::CLOSE(NOTES);
  if (!printed) {
    report::showNothingToPrint(true);
  } else {
    // Finishes the last, partly filled page so that the preview gets it too.
    r.endPage();
    report::PreviewRequest pr;
    pr.pages = &r.pages();
    pr.title = "Notes";
    pr.iniFile = "ZEZUZADE.INI";
    if (report::PRINTPREVIEW(pr) == 1) {
      report::HANDLECOPIES(r.pages(), r.copies());
      report::printPages(r.pages().files(), {});
    }
  }
  // Done last, since the preview and the printer both work from the page files.
  r.close();
  r.discardPages();
}
