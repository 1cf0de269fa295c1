/*
 * Runs two update forms, one for a drop-list value and one for an attachment, each built by its
 * extern "C" entry and driven by the base window's Run. Init opens the tables and registers the
 * record before the base Init, TakeCompleted checks the input and refuses it by returning Notify,
 * and Kill closes what Init opened. Data travels in the shared record buffers and request globals,
 * so the caller sets those before the call. An attachment insert also writes the row and its
 * content in one transaction.
 */
#include "siblings/RowForms.h"

#include <optional>

#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/Attachments.h"
#include "siblings/SiblingEntries.h"
#include "ui/Dialogs.h"

namespace siblings {
namespace {

// Called once the base Init has returned Benign, as it needs wm.window. Requests other than insert
// and change keep the designed title.
void titleByRequest(classlib::WINDOWMANAGER& wm, const char* what) {
  switch (wm.Request) {
    case classlib::InsertRecord: wm.window->setTitle(std::string("Adding ") + what); break;
    case classlib::ChangeRecord: wm.window->setTitle(std::string("Changing ") + what); break;
    default: break;
  }
}

// --- drop-list values

// Whether another row of the list holds `value`; nullopt (the thread's error
// set) when the list could not be read.
std::optional<bool> listHolds(const std::string& list, const std::string& value, std::uint32_t except) {
  bool found = false;
  if (!db::eachKeyRow(DPL_KEYFIELDVALUE, {"StringVal", "RecordID"}, {rt::Value(list)}, [&](const db::ColumnRow& r) {
        // Case and trailing blanks do not count, so a stored "Red " matches a typed "RED". The row
        // numbered `except` is passed over, or an edited row would clash with itself.
        if (rt::UPPER(rt::CLIP(r.text(0))) == rt::UPPER(value) && static_cast<std::uint32_t>(r.integer(1)) != except)
          found = true;
      }))
    return std::nullopt;
  rt::clearError();
  return found;
}

class DropListForm : public classlib::WINDOWMANAGER {
 public:
  DropListForm() : WINDOWMANAGER("UPDATEDROPLIST$WINDOW", "UpdateDropList"), file_(Access_DROPLIST) {
    CallerPrimed = {"DPL:StringVal"};
  }
  int Init() override {
    // Copied now because PrimeFields needs the name later, when the shared filter may have
    // changed.
    list_ = rt::CLIP(REPORTFILTER.view());
    Access_DROPLIST.Open();
    opened_ = true;
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    // Only an insert needs the name from REPORTFILTER; the other requests take the list from the
    // row in the buffer. The request is zeroed here because this path returns before the base
    // Init.
    if (GLOBALREQUEST == classlib::InsertRecord && list_.empty()) {
      ui::MESSAGE("No drop list was named for the new value.", "Drop List", ui::Icon::Exclamation);
      GLOBALREQUEST = 0;
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    titleByRequest(*this, "a Drop List Value");
    Open();
    return rv;
  }
  // FieldName comes from the copy made in Init, and TakeCompleted reads it back as the list to
  // search for duplicates.
  void PrimeFields() override {
    DPL.FieldName = list_;
    DPL.UserID = USERID;
    DPL.DateAdded = rt::TODAY();
  }
  int TakeCompleted() override {
    window->update();
    const std::string value = rt::CLIP(DPL.StringVal.view());
    const std::string list = rt::CLIP(DPL.FieldName.view());
    std::string refusal;
    if (value.empty()) {
      refusal = "Please enter a value for the list.";
    } else {
      // A change leaves out its own row: turning record 7 from "red" into "Red" passes, but is
      // refused if record 9 of the same list holds "RED". An insert has no row of its own yet and
      // passes 0.
      const std::optional<bool> held = listHolds(list, value, Request == classlib::InsertRecord ? 0 : DPL.RecordID);
      if (!held) {
        // Without the list there is no telling whether the value is new.
        Access_DROPLIST.Errors()->ThrowFile("Reading", Access_DROPLIST.GetName());
        window->select(feq("?DPL:STRINGVAL"));
        return classlib::Level::Notify;
      }
      if (*held) refusal = "\"" + value + "\" is already in the list " + list + ".";
    }
    if (!refusal.empty()) {
      ui::MESSAGE(refusal, "Drop List", ui::Icon::Exclamation);
      window->select(feq("?DPL:STRINGVAL"));
      return classlib::Level::Notify;
    }
    return WINDOWMANAGER::TakeCompleted();
  }
  int Kill() override {
    const int rv = WINDOWMANAGER::Kill();
    // The flag keeps a Kill without an open, or a second Kill, from closing the table.
    if (opened_) Access_DROPLIST.Close();
    opened_ = false;
    return rv;
  }

 private:
  classlib::FileManagerRecord file_;
  std::string list_;
  bool opened_ = false;
};

// --- attachments

// The row and its content go together: a delete takes both in one
// transaction.
class AttachmentRecord : public classlib::FileManagerRecord {
 public:
  AttachmentRecord() : FileManagerRecord(Access_IMAGES) {}
  // Replaces the plain row delete for the form that registers this record; a false answer becomes
  // Notify so that the failure reaches the caller.
  int remove() override {
    return deleteAttachmentRow(IMG.RecordID) ? classlib::Level::Benign : classlib::Level::Notify;
  }
};

class AttachmentForm : public classlib::WINDOWMANAGER {
 public:
  AttachmentForm() : WINDOWMANAGER("UPDATEIMAGES$WINDOW", "UpdateImages") {
    CallerPrimed = {"IMG:Type", "IMG:NumericID", "IMG:StringID"};
  }
  int Init() override {
    Access_IMAGES.Open();
    // Opened along with IMAGES because the insert's transaction spans both tables.
    Access_IMAGEDATA.Open();
    opened_ = true;
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    titleByRequest(*this, "an Attachment");
    Open();
    // The stored content is the file's: only a new row takes a file.
    if (Request != classlib::InsertRecord) {
      window->setReadOnly(feq("?IMG:FILEPATH"), true);
      window->hide(feq("?LOOKUPFILE"));
    }
    window->display();
    return rv;
  }
  void PrimeFields() override {
    IMG.FileDate = rt::TODAY();
    IMG.FileTime = rt::CLOCK();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?LOOKUPFILE")) {
      window->update();
      std::string path = IMG.FilePath.clip();
      // The path is written back only when the dialog answers true, so backing out of it leaves
      // the earlier path and file details alone.
      if (ui::FILEDIALOG("Select a File to Attach", path, "All Files|*.*")) {
        IMG.FilePath = path;
        takeFile();
      }
      window->display();
      return classlib::Level::Benign;
    }
    // Left out during an accept-all pass, which visits the field without a new file having been
    // named.
    if (f == feq("?IMG:FILEPATH") && !InAcceptAll()) {
      window->update();
      takeFile();
      window->display();
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    if (Request != classlib::InsertRecord) return WINDOWMANAGER::TakeCompleted();
    const std::string path = IMG.FilePath.clip();
    // An empty answer means the file can be attached; otherwise the text is shown to the user as
    // it stands.
    const std::string problem = path.empty() ? std::string() : attachableProblem(path);
    if (path.empty() || !problem.empty()) {
      ui::MESSAGE(path.empty() ? std::string("Please choose the file to attach.") : problem, "Attachment",
                  ui::Icon::Exclamation);
      window->select(feq("?IMG:FILEPATH"));
      return classlib::Level::Notify;
    }
    // The new row and its content are one write.
    db::LOGOUT(5, {&IMAGES, &IMAGEDATA});
    if (rt::ERRORCODE()) {
      const std::string text = rt::ERROR() + " Starting a transaction";
      rt::clearError();
      ui::MESSAGE(text, "", ui::Icon::Exclamation);
      return classlib::Level::Notify;
    }
    // The row is saved first because its content is stored under IMG.RecordID. The transaction is
    // open by now, so each way out below must end it: a failed save or a failed store rolls back,
    // and only success of both reaches COMMIT.
    const int rv = WINDOWMANAGER::TakeCompleted();
    if (rv != classlib::Level::Benign) {
      db::ROLLBACK();
      rt::clearError();
      return rv;
    }
    std::string why;
    if (!storeAttachment(IMG.RecordID, path, &why)) {
      // The message is built before the error is cleared and the rollback runs, since either could
      // lose the cause.
      const std::string text = why.empty() ? rt::ERROR() + " Storing " + path : why;
      rt::clearError();
      db::ROLLBACK();
      rt::clearError();
      ui::MESSAGE(text, "", ui::Icon::Exclamation);
      // The base save had already succeeded, so the answer is set to cancelled to tell the caller
      // that no row was added.
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    db::COMMIT();
    if (rt::ERRORCODE()) {
      const std::string text = rt::ERROR() + " Committing";
      rt::clearError();
      ui::MESSAGE(text, "", ui::Icon::Exclamation);
      Response = classlib::RequestCancelled;
    }
    return rv;
  }
  int Kill() override {
    const int rv = WINDOWMANAGER::Kill();
    if (opened_) {
      Access_IMAGEDATA.Close();
      Access_IMAGES.Close();
    }
    opened_ = false;
    return rv;
  }

 private:
  // A file named: its kind, date and time, and its name as the caption
  // unless one was typed.
  void takeFile() {
    const std::string path = IMG.FilePath.clip();
    if (path.empty()) return;
    IMG.ImageType = attachmentKind(path);
    IMG.FileDate = GETFILEDATE(path);
    IMG.FileTime = GETFILETIME(path);
    // GETFILEDATE and GETFILETIME answer 0 for a file they cannot read; the present date and time
    // then stand in.
    if (IMG.FileDate == 0) IMG.FileDate = rt::TODAY();
    if (IMG.FileTime == 0) IMG.FileTime = rt::CLOCK();
    if (IMG.Caption.clip().empty()) {
      // Cuts at the last slash of either kind: "docs\plan.pdf" gives "plan.pdf", and a bare name
      // is used whole.
      const auto cut = path.find_last_of("\\/");
      IMG.Caption = cut == std::string::npos ? path : path.substr(cut + 1);
    }
  }

  AttachmentRecord file_;
  bool opened_ = false;
};

}  // namespace
}  // namespace siblings

extern "C" void UPDATEDROPLIST() {
  siblings::DropListForm w;
  w.Run();
}

extern "C" void UPDATEIMAGES() {
  siblings::AttachmentForm w;
  w.Run();
}
