// The job form: dates, certification, notes and attachments.
#include "tables/jobs/JobForm.h"

#include "db/ReadScope.h"

namespace tlyjc::jobs {

// Carries out the job form's actions outside its lists' own Add, Change and Delete: date picks,
// billing day, fringe type, notes, attachments, field prompts and help. takeOtherAction compares
// the control number with one button after another, does the work or passes it to a helper, and
// returns true; false means that no branch knew the control. The helpers work on the shared JCH,
// IMG and NOTE buffers, so fetchHighlighted has to load the highlighted row before its fields are
// used.
bool JobForm::takeOtherAction(int f) {
  for (const auto& c : calendars())
    if (is(f, c.button)) {
      window->update();
      // The calendar works on a copy, so leaving it without a pick keeps the job's date as it was.
      rt::Date d = *c.date;
      classlib::CALENDARCLASS calendar;
      if (calendar.Ask(d, "Select a Date")) {
        *c.date = d;
        window->display(feq(c.entry));
      }
      forcedRefresh();
      return true;
    }
  if (is(f, "?RECALCLASTDATEWORKED")) {
    recalcLastDateWorked();
    return true;
  }
  if (is(f, "?JCH:BILLINGDAY")) {
    // The entry has to reach JCH first, because the range test reads the buffer and not the
    // control.
    window->update(f);
    // The day of the month a job is billed: none (0) or 1 to 31.
    if (JCH.BillingDay > 31) {
      ShowMessage({"The billing day must be a day of the month (1 to 31), or 0 for none.", "Invalid Billing Day",
                   MessageIcon::Exclamation});
      StopAcceptAll();
      window->select(f);
    }
    return true;
  }
  if (is(f, "?TARGETFRINGETYPE")) {
    window->update(f);
    const std::string t = targetFringeType_.clip();
    // Any other text, a blank one too, gives 0, and okChecks then skips the check of the craft
    // codes' target rates.
    JCH.TargetFringes = t == "Use Target Fringe Rates" ? 1 : t == "Use Target Wage Plus Fringe Rates" ? 2 : 0;
    return true;
  }
  if (is(f, "?BUTTON34")) {
    window->update();
    // A view-only form opens the exceptions read-only.
    GLOBALREQUEST = viewOnly() ? classlib::ViewRecord : classlib::ChangeRecord;
    COMPLIANCEWINDOW();
    forcedRefresh();
    return true;
  }
  if (is(f, "?PRINTNOTES")) {
    window->update();
    JOBFIELD = "Job";
    REPORTFILTER = JCH.JobID;
    LIMITPRINTNOTES();
    return true;
  }
  if (is(f, "?INSERTIMAGE")) {
    addAttachments();
    return true;
  }
  if (is(f, "?DASTAG")) {
    toggleNoteTag();
    return true;
  }
  if (is(f, "?DASTAGALL") || is(f, "?DASUNTAGALL")) {
    tagAllNotes(is(f, "?DASTAGALL"));
    return true;
  }
  if (is(f, "?OPENIMAGE") || is(f, "?ATTACHMENTCLICKREGION")) {
    openAttachment();
    return true;
  }
  if (is(f, "?DELETEIMAGE")) {
    if (viewOnly() || !fetchHighlighted(Images)) return true;
    if (ask("Are you sure you want to delete the highlighted attachment?", "Confirm Delete") != 1) return true;
    if (DeleteAttachment(IMG.RecordID)) {
      reloadList(Images);
      window->post(ui::Event::NewSelection, feq("?IMAGELIST"));
    }
    return true;
  }
  if (is(f, "?CHECK1")) {
    // Exactly one control of each pair shows: with the box at 1, ?USD:U1 appears and ?USD:U1:2 is
    // hidden.
    const bool edit = window->contents(f) == "1";
    static const char* const entries[15] = {"?USD:U1",  "?USD:U2",  "?USD:U3",  "?USD:U4",  "?USD:U5",
                                            "?USD:U6",  "?USD:U7",  "?USD:U8",  "?USD:U9",  "?USD:U10",
                                            "?USD:U11", "?USD:U12", "?USD:U13", "?USD:U14", "?USD:U15"};
    static const char* const displays[15] = {"?USD:U1:2",  "?USD:U2:2",  "?USD:U3:2",  "?USD:U4:2",  "?USD:U5:2",
                                             "?USD:U6:2",  "?USD:U7:2",  "?USD:U8:2",  "?USD:U9:2",  "?USD:U10:2",
                                             "?USD:U11:2", "?USD:U12:2", "?USD:U13:2", "?USD:U14:2", "?USD:U15:2"};
    for (int i = 0; i < 15; ++i) {
      hideIf(entries[i], !edit);
      hideIf(displays[i], edit);
    }
    forcedRefresh();
    return true;
  }
  if (is(f, "?HELP")) {
    const std::string topic = JobFormHelpTopic(window->control(feq("?CURRENTTAB"))->selected);
    // A tab without a topic leaves help_ on the topic it had.
    if (!topic.empty()) help_.SetTopic(topic);
    help_.ShowTopic();
    return true;
  }
  return false;
}

// Asks twice, once before the search and once before the date is changed. A search that was not
// read whole, found nothing or found the date already held ends without touching the job;
// otherwise the new date goes into JCH only and is stored when the job is saved.
void JobForm::recalcLastDateWorked() {
  if (ask("This process will search the Payroll Detail|for the most recent date any employee worked|on this "
          "job.|Do you wish to proceed?",
          "Confirm Refreshing Last Date Worked") != 1)
    return;
  window->update();
  bool any = false;
  rt::Date latest = 0;
  {
    ui::BusyCursor busy;
    // The latest of the lines it could read is no last date worked.
    const db::ReadScope reads;
    latest = LatestDateWorked(jobId(), any);
    if (!reads.tellUnlessWhole(*Access_PRDETAIL.Errors())) return;
  }
  if (!any) {
    ShowMessage({"The system could not find any timesheets posted to|Job " + jobId() + ".", "No Timesheets Found",
                 MessageIcon::Information});
    return;
  }
  const std::string date = std::string(rt::trimView(rt::FORMAT(static_cast<long long>(latest), "d01")));
  if (latest == JCH.LastDateWorked) {
    ShowMessage({"The most recent date found for work performed on|this job is " + date +
                     ", which is the date currently|shown as the Last Date Worked.",
                 "No Date Change", MessageIcon::Information});
    return;
  }
  if (ask("The most recent date found for work performed on|this job is " + date +
              ".|Would you like to change the Last Date Worked field|value to " + date + "?",
          "Confirm Changing Date") != 1)
    return;
  JCH.LastDateWorked = latest;
  window->display();
  window->select(feq("?JCH:LASTDATEWORKED"));
}

// Files dropped on the form come first; without any, the file dialog opens in the attachment
// folder of the SYSTEMS row. Both ways end in one list of paths for AddJobAttachments.
void JobForm::addAttachments() {
  if (viewOnly()) return;
  window->update();
  std::vector<std::string> files;
  if (!droppedFiles_.empty()) {
    // The dropped files are taken off the form before the question, so a No forgets them and the
    // next click opens the file dialog.
    const std::vector<std::string> dropped = std::move(droppedFiles_);
    droppedFiles_.clear();
    if (ask(std::string("Would you like to attach ") + (dropped.size() > 1 ? "these files" : "this file") +
                "|to this job?",
            "Attach?") != 1)
      return;
    files = dropped;
  } else {
    CLEAR(SYS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    rt::clearError();
    std::string path = SYS.AttachmentFolder.clip();
    PDFFILENAME = "";
    if (!ui::FILEDIALOG("Select one or more files to Attach", path,
                        "All Files|*.*|Images|*.tif;*.bmp;*.jpg;*.gif|PDF Files|*.pdf|Document Files|*.doc|"
                        "Spreadsheets|*.xl*|Web Pages|*.htm*;*.php",
                        false, true))
      return;
    files = DialogPaths(path);
  }
  {
    ui::BusyCursor busy;
    AddJobAttachments(jobId(), files);
  }
  reloadList(Images);
  const auto rows = lists_[Images]->RecordCount();
  // Rows count from 1, so with five attachments this highlights row 5, the last one.
  if (rows > 0) lists_[Images]->SelectRow(static_cast<int>(rows));
  window->post(ui::Event::NewSelection, feq("?IMAGELIST"));
}

// EXTRACTIMAGEFILE hands its path back through PDFFILENAME, which is blanked first: a blank
// afterwards means there is nothing to open, not a path left from an earlier attachment. Both the
// extracted path and the stored one must pass the program test before the file is opened.
void JobForm::openAttachment() {
  if (!fetchHighlighted(Images)) return;
  PDFFILENAME = "";
  EXTRACTIMAGEFILE();
  const std::string path = PDFFILENAME.clip();
  if (path.empty()) return;
  // Attachments come from anyone: a program or launcher is never started.
  if (RunnableFile(path) || RunnableFile(IMG.FilePath.clip())) {
    ShowMessage({"This attachment is a program or script and will not be opened:|" + IMG.FilePath.clip(),
                 "Attachment Not Opened", MessageIcon::Exclamation});
    return;
  }
  ui::OpenFileWithAssociatedProgram(0, path);
}

void JobForm::toggleNoteTag() {
  if (!fetchHighlighted(Notes)) return;
  ui::BusyCursor busy;
  // ToggleNoteTag returns the state after the change, which gives the row its new mark; only this
  // row is redrawn.
  tagStr_ = ToggleNoteTag(NOTE.RecordID) ? "*" : "";
  const int row = lists_[Notes]->Selected();
  lists_[Notes]->RefreshRow(row);
  lists_[Notes]->SelectRow(row);
}

// Tagging and untagging share one path: TagOnlyNotes gets the full list of the job's note ids, or,
// for untagging, an empty list that leaves no note tagged.
void JobForm::tagAllNotes(bool on) {
  ui::BusyCursor busy;
  std::vector<std::uint32_t> ids;
  if (on && !db::eachKeyRow(NOTE_KEYJOBID, {"RecordID"}, {rt::Value(jobId())}, [&](const db::ColumnRow& r) {
        ids.push_back(static_cast<std::uint32_t>(r.integer(0)));
      })) {
    // Tagging some of the notes would pass for tagging all; the tags stay.
    Access_NOTES.Errors()->ThrowFile("Reading", Access_NOTES.GetName());
    return;
  }
  rt::clearError();
  TagOnlyNotes(ids);
  const int row = lists_[Notes]->Selected();
  lists_[Notes]->ResetSort(true);
  // The highlight stays on its row number but within the list: row 8 of a list that now has 5 rows
  // becomes row 5.
  if (row > 0) lists_[Notes]->SelectRow(std::min(row, lists_[Notes]->rowCount()));
}

}  // namespace tlyjc::jobs
