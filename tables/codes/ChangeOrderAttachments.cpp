/*
 * Runs the notes list and the attachments list of one change order. Init ties both lists to the
 * change order's id; TakeAccepted and TakeEvent then turn buttons, keys, clicks and dropped files
 * into actions on them, and Kill empties the tag queue. The methods work through shared record
 * buffers: NOTE and IMG hold the row being worked on, and JCCOH supplies the number and job for
 * captions. Init must come first, since the event methods reach the window through the pointer it
 * stores.
 */
#include "tables/codes/ChangeOrderAttachments.h"
#include "tables/codes/NoteTags.h"

#include <algorithm>
#include <filesystem>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/FileManager.h"
#include "frame/CallByName.h"
#include "frame/MessageBox.h"
#include "ui/OpenFile.h"
#include "frame/SendToWindow.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/Attachments.h"
#include "siblings/SiblingEntries.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

// A dot before the last separator belongs to a folder name, so "C:\jobs.old\plan" has no extension
// and gives "Other".
std::string AttachmentType(std::string_view path) {
  const std::string p(path);
  const auto dot = p.find_last_of('.');
  const auto slash = p.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "Other";
  const std::string ext = rt::UPPER(p.substr(dot + 1, 10));
  // Two letters cover the longer spellings too: "DOC" and "DOCX" both give "DO". The result is
  // stored in IMG.ImageType and looked up again by ShowAttachmentPreview, so a new type needs an
  // icon there; without one the file itself is shown as a picture.
  const std::string two = rt::SUB(ext, 1, 2);
  if (two == "PD") return "PDF";
  if (two == "TI" || two == "BM" || two == "JP" || two == "GI") return "Bitmap";
  if (two == "DO") return "DOC";
  if (two == "PP") return "PPT";
  if (two == "TX") return "TXT";
  if (two == "XL") return "XL";
  if (two == "HT") return "WebPage";
  return "Other";
}

std::string AttachmentCaption(std::string_view path, std::string_view setting, std::string_view number,
                              std::string_view job) {
  if (rt::CLIP(std::string(setting)) == "F") {
    const std::string p(path);
    const auto slash = p.find_last_of("\\/");
    return slash == std::string::npos ? p : p.substr(slash + 1);
  }
  return "Change Order " + rt::CLIP(std::string(number)) + " on Job " + rt::CLIP(std::string(job));
}

std::vector<std::string> DialogPaths(std::string_view answer) {
  const std::string a = rt::CLIP(std::string(answer));
  if (a.empty()) return {};
  // With bars the first part is the folder: "C:\docs|a.pdf|b.pdf" splits into three parts and
  // gives two paths.
  if (a.find('|') == std::string::npos) return {a};
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const auto bar = a.find('|', from);
    parts.push_back(a.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::vector<std::string> paths;
  const std::filesystem::path folder(parts[0]);
  // Starts at 1 to pass over the folder. An empty name, as after a trailing bar, is skipped
  // because joining it would give the folder itself as a path.
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!parts[i].empty()) paths.push_back((folder / parts[i]).string());
  return paths;
}

// Example: a 1000 x 500 picture, window height 600, margin 250, box 400 wide and 100 high. The
// height limit is 600 - 250 + 100 = 450, which makes the picture 900 x 450; the width limit then
// makes it 400 x 200. It fills the width, so x is the box's, and y moves down by 225 - 100 = 125.
PictureBox FitPicture(int pictureWidth, int pictureHeight, int windowHeight, const PictureBox& box, int margin) {
  PictureBox r{box.x, box.y, pictureWidth, pictureHeight};
  // Returns before the ratio is taken, since a height of 0 would be divided by.
  if (pictureWidth <= 0 || pictureHeight <= 0) return {box.x, box.y, 0, 0};
  const double ratio = static_cast<double>(pictureWidth) / pictureHeight;
  const int maxHeight = windowHeight - margin + box.h;
  if (r.h > maxHeight) {
    r.h = maxHeight;
    r.w = static_cast<int>(maxHeight * ratio);
  }
  // Checked after the height: narrowing the picture also lowers it, so the height limit met above
  // still holds.
  if (r.w > box.w) {
    r.w = box.w;
    r.h = static_cast<int>(box.w / ratio);
  }
  r.x = r.w < box.w ? box.x + box.w / 2 - r.w / 2 : box.x;
  r.y = r.h < maxHeight ? box.y + maxHeight / 2 - r.h / 2 : box.y;
  return r;
}

namespace {

class NotesList : public classlib::BROWSECLASS {
 public:
  // Expects the row's own note in the NOTE buffer. The mark is worked out each time the row is
  // built, which is why toggleTag and tagAll rebuild the list after changing tags.
  void SetQueueRecord(Row& row) override {
    const bool on = NoteTagged(NOTE.RecordID);
    if (row.cells.empty()) return;
    row.cells[0] = on ? "*" : "";
    if (!row.styles.empty()) row.styles[0].icon = on ? 1 : 2;
  }
};

// Notes are filed under the id as text (NOTE.EntityID), images under the number itself
// (IMG.NumericID), so only the notes side needs this.
std::string coidText(std::int32_t coid) { return std::to_string(coid); }

}  // namespace

// The lists' callbacks capture this object's address, so it must stay where it is for as long as
// the lists are in use.
void ChangeOrderAttachments::Init(classlib::WINDOWMANAGER& wm, std::int32_t coid) {
  wm_ = &wm;
  coid_ = coid;
  {
    // The queue is shared, so tags left in it from before are dropped. The block lets go of the
    // lock before the lists are set up.
    auto lock = TAGQUE2.lock();
    TAGQUE2.free();
  }
  auto& w = *wm.window;
  notesList_ = std::make_unique<NotesList>();
  auto& notes_ = *notesList_;
  notes_.Init(wm, "?NOTELIST", NOTES);
  notes_.AddSortOrder(NOTE_KEYENTITYID);
  notes_.AddRange("NOTE:FileName", rt::Value(std::string("JCCOH")));
  notes_.AddRange("NOTE:EntityID", rt::Value(coidText(coid)));
  notes_.BindLocal("NoteTag", tag_);
  notes_.InsertControl = wm.feq("?INSERT:2");
  notes_.ChangeControl = wm.feq("?CHANGE:2");
  notes_.DeleteControl = wm.feq("?DELETE:2");
  notes_.ViewOnly = wm.Request == classlib::ViewRecord;
  // A new note starts from a cleared buffer with both range fields filled in; without them it
  // would not fall within this list.
  notes_.UpdateProcedure = [this] {
    if (GLOBALREQUEST == classlib::InsertRecord) {
      db::CLEAR(NOTES);
      NOTE.FileName = "JCCOH";
      NOTE.EntityID = coidText(coid_);
    }
    CallProcedure("UPDATENOTES");
  };
  notes_.OnRefresh = [this] { EnableSendTo(*wm_->window, wm_->feq("?SENDTO"), *notesList_); };
  // No insert control is set here: new attachments come in through Attach, from the file dialog or
  // a drop.
  images_.Init(wm, "?IMAGELIST", IMAGES);
  images_.AddSortOrder(IMG_KEYTYPENUMERICID);
  images_.AddRange("IMG:Type", rt::Value(std::string("JCCOH")));
  images_.AddRange("IMG:NumericID", rt::Value(static_cast<std::int64_t>(coid)));
  images_.ChangeControl = wm.feq("?CHANGE:3");
  images_.DeleteControl = wm.feq("?DELETE:3");
  images_.ViewOnly = wm.Request == classlib::ViewRecord;
  images_.UpdateProcedure = [] { CallProcedure("UPDATEIMAGES"); };
  images_.OnRefresh = [this] { preview(); };
  // The laid-out box is kept because FitAttachmentPreview later moves and resizes the control
  // itself. A window without the control leaves preview_.picture at 0, which turns the preview
  // functions off.
  if (const ui::Control* c = w.control("?PREVIEW")) {
    preview_ = {wm.feq("?PREVIEW"), wm.feq("?PREVIEWREGION"), {c->at.x, c->at.y, c->at.w, c->at.h}, 250};
    GLO.IMAGEX = c->at.x;
    GLO.IMAGEY = c->at.y;
    GLO.IMAGEWIDTH = c->at.w;
    GLO.IMAGEHEIGHT = c->at.h;
  }
  // No files are accepted at first; TakeEvent allows them when the sheet changes to the
  // attachments.
  w.setDropId(0, "");
  // the notes list's pop-up menu offers Send To only while window positions are kept
  if (PRESERVEWINDOWLOCATIONS) sendToItem_.Add(w, wm.feq("?NOTELIST"), wm.feq("?SENDTO"));
}

bool ChangeOrderAttachments::TakeAccepted(int feq) {
  auto& w = *wm_->window;
  if (feq == wm_->feq("?TAG")) {
    toggleTag();
  } else if (feq == wm_->feq("?TAGALL")) {
    tagAll(true);
  } else if (feq == wm_->feq("?UNTAGALL")) {
    tagAll(false);
  } else if (feq == wm_->feq("?SENDTO")) {
    sendNotes();
  } else if (feq == wm_->feq("?PRINTNOTES")) {
    // CallProcedure is given only a name, so the filter travels in these two globals and must be
    // set before the call.
    JOBFIELD = "JCCOH";
    REPORTFILTER = coidText(coid_);
    CallProcedure("LIMITPRINTNOTES");
  } else if (feq == wm_->feq("?ADDIMAGE")) {
    std::string answer;
    const std::string kept = rt::CLIP(std::string(GLO.TEMPPATH.view()));
    std::string start = rt::CLIP(std::string(SYS.AttachmentFolder.view()));
    // The answer goes in holding the start folder and comes back holding the choice, in the form
    // DialogPaths splits.
    answer = start;
    if (ui::FILEDIALOG("Select one or more files to Attach", answer,
                       "All Files|*.*|Images|*.tif;*.bmp;*.jpg;*.gif|PDF Files|*.pdf|Document Files|*.doc|"
                       "Spreadsheets|*.xl*|Web Pages|*.htm*;*.php",
                       false, true))
      Attach(DialogPaths(answer));
    (void)kept;
  } else if (feq == wm_->feq("?OPENIMAGE") || feq == wm_->feq("?PREVIEWREGION")) {
    openSelected();
  } else {
    return false;
  }
  (void)w;
  return true;
}

void ChangeOrderAttachments::sendNotes() {
  // Made on first use and then kept between calls; only FORCECOLORFG is set anew each time.
  if (!notesSendTo_) notesSendTo_ = std::make_unique<SENDTOWINDOWPARAMETERSTYPE>();
  notesSendTo_->FORCECOLORFG = -1;
  SendListContents(*wm_->window, wm_->feq("?NOTELIST"), *notesList_, *notesSendTo_, "Change Order Notes",
                   "\\Zentrova\\Change Order Notes", "");
}

// True means the event is used up. A new attachment selection, a sheet change and a resize are
// acted on but still answer false.
bool ChangeOrderAttachments::TakeEvent() {
  auto& w = *wm_->window;
  const int ev = w.event();
  if (ev == ui::Event::Drop && !w.dropFiles().empty()) {
    // Only while the attachments are shown.
    if (!w.shown(w.feq("?IMAGELIST"))) return true;
    const auto files = w.dropFiles();
    const int answer = ui::MESSAGE(std::string("Would you like to attach ") + (files.size() > 1 ? "these files" : "this file") +
                                       "|to this Change Order?",
                                   "Attach?", ui::Icon::Exclamation, ui::Button::Yes + ui::Button::No, ui::Button::Yes);
    if (answer == ui::Button::Yes) Attach(files);
    return true;
  }
  if (sendToItem_.TakeEvent(w)) return true;
  if (ev == ui::Event::AlertKey && w.field() == w.feq("?NOTELIST") && w.keyCode() == ' ') {
    toggleTag();
    return true;
  }
  // a left click in the tag column toggles the note it lands on
  if (ev == ui::Event::NewSelection && w.field() == w.feq("?NOTELIST") && w.mouseColumn() == 1) {
    // toggleTag takes the note's id from the NOTE buffer, so the row under the click is selected
    // first.
    if (const int row = notesList_->Selected()) notesList_->SelectRow(row);
    toggleTag();
    return true;
  }
  if (ev == ui::Event::NewSelection && w.field() == w.feq("?IMAGELIST")) {
    preview();
    return false;
  }
  if (ev == ui::Event::NewSelection && w.field() == w.feq("?SHEET")) {
    // Files may be dropped only on the attachments.
    w.setDropId(0, w.shown(w.feq("?IMAGELIST")) ? "~FILE" : "");
  }
  if (ev == ui::Event::Sized) FitAttachmentPreview(w, preview_);
  return false;
}

void ChangeOrderAttachments::Kill() {
  // A second call, or one before Init, does nothing.
  if (killed_ || !wm_) return;
  killed_ = true;
  auto lock = TAGQUE2.lock();
  TAGQUE2.free();
}

// Number and job come from the JCCOH buffer, which must hold this change order. With no setting in
// the ini file the default "F" gives the file name.
std::string ChangeOrderAttachments::caption(const std::string& path) const {
  const std::string setting =
      rt::GETINI("Zentrova Tallyra", "AttachmentCaption", "F", rt::CLIP(std::string(INIPATH.view())) + "\\TYSetup.ini");
  return AttachmentCaption(path, setting, JCCOH.ChangeOrderID.view(), JCCOH.JobID.view());
}

// Each file gets a row of its own, so one that is refused does not stop the rest.
void ChangeOrderAttachments::Attach(const std::vector<std::string>& paths) {
  ui::BusyCursor busy;
  for (const auto& path : paths) {
    // A folder, pipe, device or file too large is told and left out.
    if (const std::string problem = siblings::attachableProblem(path); !problem.empty()) {
      ShowMessage({problem, "Attachment", MessageIcon::Exclamation});
      continue;
    }
    Access_IMAGES.PrimeRecord();
    IMG.Type = "JCCOH";
    IMG.NumericID = coid_;
    IMG.StringID = "";
    IMG.FilePath = path;
    IMG.Caption = caption(path);
    IMG.ImageType = AttachmentType(path);
    IMG.FileDate = GETFILEDATE(path);
    IMG.FileTime = GETFILETIME(path);
    // A date of 0 means none was found for the file; the current date and time stand in together,
    // so the two stay a pair.
    if (IMG.FileDate == 0) {
      IMG.FileDate = rt::TODAY();
      IMG.FileTime = rt::CLOCK();
    }
    if (Access_IMAGES.TryInsert() != db::Level::Benign)
      ShowMessage({"Error Inserting Images", "", MessageIcon::Exclamation});
    STOREIMAGEFILE();
  }
  // The list is rebuilt once, after the last file, and its last row is highlighted so that the
  // preview has a row to show.
  images_.ResetSort(true);
  if (images_.rowCount() > 0) images_.SelectRow(images_.rowCount());
  preview();
}

void ChangeOrderAttachments::toggleTag() {
  auto& notes_ = *notesList_;
  if (notes_.Selected() == 0) return;
  ToggleNoteTag(NOTE.RecordID);
  // The row number is noted before the rebuild so the highlight can return to the same place.
  const int row = notes_.Selected();
  ui::BusyCursor busy;
  notes_.ResetSort(true);
  notes_.SelectRow(row);
}

// Untagging passes an empty id list to TagOnlyNotes, so it needs no read of the notes.
void ChangeOrderAttachments::tagAll(bool on) {
  std::vector<std::uint32_t> ids;
  if (on) {
    // The walk below reads every note of the change order through NOTE, so the highlighted record
    // is copied first and put back after.
    const NOTES_Record kept = NOTE;
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCOH";
    NOTE.EntityID = coidText(coid_);
    db::SET(NOTE_KEYENTITYID, NOTE_KEYENTITYID);
    for (;;) {
      db::NEXT(NOTES);
      if (rt::ERRORCODE() || NOTE.FileName.clip() != "JCCOH" || NOTE.EntityID.clip() != coidText(coid_)) break;
      ids.push_back(NOTE.RecordID);
    }
    rt::clearError();
    NOTE = kept;
  }
  TagOnlyNotes(ids);
  auto& notes_ = *notesList_;
  const int row = notes_.Selected();
  ui::BusyCursor busy;
  notes_.ResetSort(true);
  // The rebuild can find fewer notes than before, so the old row number is capped at the new
  // count.
  if (row > 0) notes_.SelectRow(std::min(row, notes_.rowCount()));
}

void ShowAttachmentPreview(ui::Window& w, const AttachmentPreview& p, bool highlighted) {
  if (!p.picture) return;
  w.hide(p.picture);
  if (p.region) w.hide(p.region);
  if (!highlighted) return;
  const std::string type = IMG.ImageType.clip();
  static const std::pair<const char*, const char*> icons[] = {
      {"PDF", "~pdf.png"}, {"DOC", "~worddoc.png"}, {"XL", "~xldoc.png"},      {"PPT", "~ppdoc.png"},
      {"TXT", "~textfile.png"}, {"WebPage", "~web.png"}, {"Other", "~OtherFile.png"}};
  std::string file;
  // "Bitmap" has no entry, so a picture leaves `file` empty and goes on to the lookup of the file
  // itself.
  for (const auto& [t, icon] : icons)
    if (type == t) file = icon;
  if (file.empty()) {
    const std::string path = IMG.FilePath.clip();
    // With an error code passed in, a path that cannot be checked counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(rt::hostPath(path), ec)) {
      file = path;
    } else {
      // The extracted file's name comes back in the global PDFFILENAME; an empty one means there
      // is nothing to show but the placeholder.
      EXTRACTIMAGEFILE();
      file = PDFFILENAME.clip().empty() ? "~nophoto.gif" : PDFFILENAME.clip();
    }
  }
  w.setImage(p.picture, file);
  // Must come before the fit, which passes over a hidden control.
  w.unhide(p.picture);
  if (p.region) w.unhide(p.region);
  FitAttachmentPreview(w, p);
}

// Works from the picture's own size and the laid-out box, never from the control's present size,
// so repeated resizing does not shrink the picture step by step. The click region gets the same
// rectangle.
void FitAttachmentPreview(ui::Window& w, const AttachmentPreview& p) {
  if (!p.picture || w.control(p.picture)->hidden) return;
  int pw = 0, ph = 0;
  if (!w.imageSize(p.picture, pw, ph)) return;
  const PictureBox r = FitPicture(pw, ph, w.at.h, p.box, p.margin);
  w.setAt(p.picture, {r.x, r.y, r.w, r.h});
  if (p.region) w.setAt(p.region, {r.x, r.y, r.w, r.h});
}

void ChangeOrderAttachments::preview() {
  ShowAttachmentPreview(*wm_->window, preview_, images_.rowCount() > 0 && images_.Selected() != 0);
}

void ChangeOrderAttachments::openSelected() {
  if (images_.Selected() == 0) return;
  // What is opened is the extracted file, not the one at IMG.FilePath; an empty name opens
  // nothing.
  EXTRACTIMAGEFILE();
  const std::string name = PDFFILENAME.clip();
  if (!name.empty()) ui::OpenFileWithAssociatedProgram(0, name);
}

}  // namespace tlyjc
