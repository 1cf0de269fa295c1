#pragma once
// Procedures of the suite's miscellaneous library that the job-costing
// procedures call: case rules, the date editor, training videos and notes.
#include <cstddef>
#include <string>
#include <string_view>

#include "rt/DateTime.h"

// The case rule of a text field, kept suite-wide under the field's name.
// "000" & name answers the stored rule ("UPR", "CAP", "DEF") or blank when
// none is stored; "UPR", "CAP" or "DEF" & name stores that rule and answers
// it. Any other prefix, or a blank name, stores nothing and answers blank.
std::string GETCASE(std::string_view key);

// The date a date-editing key makes of `date` in a date entry (0 = none
// starts from today):
//   + = and the pad's +   next day        - _ and the pad's -   day before
//   ]  next month          [  month before  '  next week   ;  week before
//   T D today   M first of the month   H last of the month
//   W first of the week (Sunday)   K last of the week   Y first of the year
// Another key, or a result outside the runtime's dates, gives `date` back.
rt::Date EDITDATE(int keyCode, rt::Date date);

// The cost code as it is kept: leading blanks dropped, letters upper-cased,
// cut to 10 characters. Nothing else of the code is changed.
std::string EDITCOSTCODE(std::string_view code);

// Plays the training video of `topic` ("JCCodEnt") with the desktop's
// player when the file exists (Training\<topic>.mp4, .wmv or .avi under the
// current folder); otherwise says that there is none for that topic.
// Answers the video's file name, blank when none was played.
std::string PLAYTRAINING(std::string_view topic);

namespace siblings {

// Where the case rules live ("Tallyra.ini" in the INI path, section
// "Case Rules").
constexpr const char* kCaseRuleFile = "Tallyra.ini";
constexpr const char* kCaseRuleSection = "Case Rules";

// How PLAYTRAINING hands a video to the desktop: the library installs the
// frame's file opener at load. Without one nothing is played.
using VideoOpener = void (*)(const std::string& hostPath);
void SetVideoOpener(VideoOpener opener);

}  // namespace siblings

// --- notes
// The notes of one owner. The caller names it in the shared JOBFIELD (the
// owner's table tag: "JCCost", "JCCOH", or "Job" for a job's own notes by
// NOTE:JobID) and REPORTFILTER, built by NoteOwnerFilter: the owner id in
// the width of NOTE:EntityID, then the list's caption.
extern "C" void BROWSENOTE();
// The note form over the NOTES buffer, by GLOBALREQUEST. An insert keeps the
// owner fields the caller put in the buffer (FileName, EntityID, JobID and
// the customer, vendor and employee ids) and dates the note today under the
// signed-on user.
extern "C" void UPDATENOTES();
// Prints the notes of the owner named as for BROWSENOTE (the caption is not
// needed), oldest first, through the print preview.
extern "C" void LIMITPRINTNOTES();

namespace siblings {
// Width of a note owner id (NOTE:EntityID).
constexpr std::size_t kNoteOwnerWidth = 24;
// The REPORTFILTER text naming a note owner: the id, never cut, padded to
// kNoteOwnerWidth, then the caption.
std::string NoteOwnerFilter(std::string_view ownerId, std::string_view caption = {});
// The owner id and caption of such a text.
void SplitNoteOwner(std::string_view filter, std::string& ownerId, std::string& caption);
}  // namespace siblings
