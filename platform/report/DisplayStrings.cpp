/*
 * Loads the report texts from an INI file and keeps one set of them for the whole process.
 * readDisplayStrings only builds and returns a set; it becomes the shared one when a caller passes
 * it to setDisplayStrings. Readers get copies through displayStrings, and a mutex covers both
 * directions.
 */
#include "report/DisplayStrings.h"

#include <iterator>
#include <mutex>
#include <vector>

#include "rt/IniFile.h"
#include "rt/FString.h"

namespace report {

namespace {

// A function-local static is built on first use, so the mutex and the store work even when called
// during the start-up of other static objects.
std::mutex& storeMutex() {
  static std::mutex m;
  return m;
}

DisplayStrings& store() {
  static DisplayStrings s;
  return s;
}

}  // namespace

DisplayStrings readDisplayStrings(std::string_view iniFile, std::string_view askText, std::string_view askTitle,
                                  std::string_view userText) {
  // At most 62 characters of the name count, and the cut comes before the clipping, so a blank
  // left at the end by the cut goes too.
  std::string file(rt::clipView(iniFile.substr(0, 62)));
  if (file.empty()) file = "WIN.INI";
  const rt::IniFile ini(file);
  static const std::string section = "DISPLAY STRINGS 2.0";
  DisplayStrings s;
  // These must be set before the wanted list is built, because that list takes its defaults from
  // the current fields of s.
  s.AskPrvwDialogText = askText;
  s.AskPrvwDialogTitle = askTitle;
  s.ProgWinUsrText = userText;
  struct Entry {
    std::string DisplayStrings::*field;
    const char* key;
    std::size_t capacity;  // of the text the value is kept in, with its terminator
  };
  // One row ties a field to its key and size. The row order is also the order of the request and
  // of the values coming back, so a new text needs just one row here.
  static const Entry entries[] = {
      {&DisplayStrings::ProgWinTitlePrvw, "ProgWinTitlePrvw", 64},
      {&DisplayStrings::ProgWinTitlePrnt, "ProgWinTitlePrnt", 64},
      {&DisplayStrings::ProgWinPctText, "ProgWinPctText", 64},
      {&DisplayStrings::ProgWinRecText, "ProgWinRecText", 64},
      {&DisplayStrings::ProgWinUsrText, "ProgWinUsrText", 64},
      {&DisplayStrings::PrinterDlgTitle, "PrinterDlgTitle", 64},
      {&DisplayStrings::AskPrvwDialogTitle, "AskPrvwDialogTitle", 64},
      {&DisplayStrings::AskPrvwDialogText, "AskPrvwDialogText", 64},
      {&DisplayStrings::CancelAreYouSureTitle, "CancelAreYouSureTitle", 64},
      {&DisplayStrings::CancelAreYouSureText, "CancelAreYouSureText", 64},
      {&DisplayStrings::CancelPrvwPartialTitle, "CancelPrvwPartialTitle", 64},
      {&DisplayStrings::CancelPrvwPartialText, "CancelPrvwPartialText", 128},
      {&DisplayStrings::NoDfltPrtrTitle, "NoDfltPrtrTitle", 64},
      {&DisplayStrings::NoDfltPrtrText, "NoDfltPrtrText", 255},
      {&DisplayStrings::NothingToPrvwTitle, "NothingToPrvwTitle", 64},
      {&DisplayStrings::NothingToPrvwText, "NothingToPrvwText", 64},
      {&DisplayStrings::NothingToPrntTitle, "NothingToPrntTitle", 64},
      {&DisplayStrings::NothingToPrntText, "NothingToPrntText", 64},
      {&DisplayStrings::AsciiOutTitle, "AsciiOutTitle", 64},
      {&DisplayStrings::AsciiOutMasks, "AsciiOutMasks", 64},
      {&DisplayStrings::DynLblErrTitle, "DynLblErrTitle", 64},
      {&DisplayStrings::DynLblErrText1, "DynLblErrText1", 64},
      {&DisplayStrings::DynLblErrText2, "DynLblErrText2", 64},
      {&DisplayStrings::ButtonYesNoCancel, "ButtonYesNoCancel", 64},
      {&DisplayStrings::ButtonYesNo, "ButtonYesNo", 64},
      {&DisplayStrings::ButtonYes, "ButtonYes", 64},
      {&DisplayStrings::ButtonYesNoIgnore, "ButtonYesNoIgnore", 64},
      {&DisplayStrings::ButtonOk, "ButtonOk", 64},
  };
  std::vector<rt::IniFile::Wanted> wanted;
  wanted.reserve(std::size(entries));
  // The field's present text goes along as the default for its key.
  for (const Entry& e : entries) wanted.push_back({e.key, s.*(e.field)});
  std::vector<std::string> values = ini.get(section, wanted);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string& text = s.*(entries[i].field);
    text = std::move(values[i]);
    // One place is kept for the terminator: capacity 64 leaves 63 characters. The cut applies to
    // defaults as well, so a long askText is shortened even when the file has no such key.
    if (text.size() > entries[i].capacity - 1) text.resize(entries[i].capacity - 1);
  }
  return s;
}

// Returns a copy made under the lock, so a set in use does not change when another report installs
// its own.
DisplayStrings displayStrings() {
  std::lock_guard lock(storeMutex());
  return store();
}

void setDisplayStrings(DisplayStrings strings) {
  std::lock_guard lock(storeMutex());
  store() = std::move(strings);
}

}  // namespace report
