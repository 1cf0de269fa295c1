#pragma once
// The texts every report uses for its progress window, questions and buttons,
// read from section "DISPLAY STRINGS 2.0" of an INI file so a site can reword
// them; every key has a built-in default. One library-wide set, shared by all
// threads (the last report to start sets it).
#include <string>
#include <string_view>

#include "report/DisplayStrings.h"

namespace tlyjc {

// The report layer holds the texts and their defaults; the library's
// entries load and read that one set.
using ReportDisplayStrings = report::DisplayStrings;

// Reads the 28 texts from `iniFile` (blank: "WIN.INI"); a missing key takes
// its default, a key present with an empty value gives an empty text. The
// first three arguments are the defaults of AskPrvwDialogText,
// AskPrvwDialogTitle and ProgWinUsrText.
void LoadReportDisplayStrings(std::string_view askText, std::string_view askTitle, std::string_view userText,
                              std::string_view iniFile);

// A copy of the library-wide texts.
ReportDisplayStrings CurrentReportDisplayStrings();

// The name for page `page` of a report's preview, created empty. Names are
// unique across reports, threads and users: they live in a folder private to
// this process and user, and an existing name is never reused.
std::string ReportPreviewTempFileName(long page);

// The private folder of the page files (made on first use, removed when the
// process ends).
std::string PreviewPageFolder();

// Removes the private folder and whatever is left in it now.
void RemovePreviewPageFolder();

}  // namespace tlyjc
