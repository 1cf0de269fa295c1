#pragma once
// The texts reports show in their progress windows, questions, preview and
// buttons, read from section "DISPLAY STRINGS 2.0" of an INI file
// ("ZEZUZADE.INI" for every report) so that a site can reword them; every key
// has a built-in default. One process-wide set: the last report to start
// loads it, the progress window and the preview read it.
#include <string>
#include <string_view>

namespace report {

struct DisplayStrings {
  std::string ProgWinTitlePrvw = "Generating Report", ProgWinTitlePrnt = "Printing Report",
              ProgWinPctText = "% Completed", ProgWinRecText = "Records Read", ProgWinUsrText;
  std::string PrinterDlgTitle = "Report Destination", AskPrvwDialogTitle = "Preview",
              AskPrvwDialogText = "Do you wish to PREVIEW this Report?";
  std::string CancelAreYouSureTitle = "Question", CancelAreYouSureText = "Are you sure you want to CANCEL this Report?",
              CancelPrvwPartialTitle = "Question",
              CancelPrvwPartialText = "Report Cancellation Requested!||Preview Report generated so far?";
  std::string NoDfltPrtrTitle = "WARNING!",
              NoDfltPrtrText =
                  "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a "
                  "Default printer assigned.||Add a printer in the desktop's printer|settings and make it the "
                  "Default.||Continue with report anyway?";
  std::string NothingToPrvwTitle = "NOTE...", NothingToPrvwText = "Nothing to Preview.",
              NothingToPrntTitle = "NOTE...", NothingToPrntText = "Nothing to Print.";
  std::string AsciiOutTitle = "Save to what Filename?", AsciiOutMasks = "Text|*.TXT|All Files|*.*";
  std::string DynLblErrTitle = "Problem!", DynLblErrText1 = "Sorry!||",
              DynLblErrText2 = "||Does not support paper type:";
  std::string ButtonYesNoCancel = "&Yes|&No|&Cancel", ButtonYesNo = "&Yes|&No", ButtonYes = "&Yes",
              ButtonYesNoIgnore = "&Yes|&No|&Ignore", ButtonOk = "&Ok";
};

// Reads the 28 texts from `iniFile` (a bare name lives in the Windows folder,
// see rt::iniFilePath; blank: "WIN.INI"). A missing key or file gives the
// default; a key present with an empty value gives an empty text; each text
// is cut to its capacity (63 characters, 127 for CancelPrvwPartialText, 254
// for NoDfltPrtrText). The three arguments are the defaults of
// AskPrvwDialogText, AskPrvwDialogTitle and ProgWinUsrText.
DisplayStrings readDisplayStrings(std::string_view iniFile, std::string_view askText, std::string_view askTitle,
                                  std::string_view userText);

// The process-wide set (the built-in texts until one is set), and setting it.
DisplayStrings displayStrings();
void setDisplayStrings(DisplayStrings strings);

}  // namespace report
