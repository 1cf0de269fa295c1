#pragma once
// JSPELL: spell checking of a window's text controls. A window sets the
// settings below after it has opened, calls Init, and hands F7 to
// CHECKCONTROL (TakeEvent does that for an alerted F7):
//
//   kits::JSPELL spell;
//   kits::StandardSpellSetup(spell, 197, SpellLanguage);   // folders from the data library
//   spell.Init(*window);
//   …  if (spell.TakeEvent()) continue;
//
// Each word the dictionary does not know opens the "Check Spelling" window
// (JSPELL$WINDOW) with the dictionary's suggestions; the corrected text goes
// back into the control as if typed. A check that runs to its end calls
// OnCompleted, which by default shows "The spelling check is complete."
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rt/FString.h"

namespace ui {
class Window;
}

namespace kits {

class SpellDictionary;

// The kit's program folder (JSPELL_SETEXEPATH answers the folder now set).
std::string JSPELL_SETEXEPATH(std::string_view path);
std::string JSPELL_GETEXEPATH();
// The settings file of that name in the program folder.
std::string JSPELL_GETINIFILENAME(std::string_view name);

class JSPELL {
 public:
  JSPELL();
  ~JSPELL();
  JSPELL(const JSPELL&) = delete;
  JSPELL& operator=(const JSPELL&) = delete;

  // --- settings, before Init
  std::string _EXEPATH, LOCALDIR;
  int PROCEDURENUMBER = 0;
  std::string TEMPDIR;
  std::string PERSDCTDIR, DATADIR, DICTDIR;
  int USEUNIQUEPERSDCT = 0;
  std::string BINDIR;
  int SHOWERRORMESSAGES = 1;
  int SUGGESTIONSSORTORDER = 0;  // 0 as the dictionary ranks them, 1 alphabetical
  std::string ERRORMESSAGETITLETEXT;
  std::string _PROJECTTARGET;
  std::string LNG;  // blank: "en_US"
  int SPELLCHECKWINDOWSTYLE = 1;
  int IGNOREUPPERCASEWORDS = 0, IGNOREWORDSINBRACKETS = 0, FLAGWORDSWHICHWECANTFIX = 0;

  // Runs when a check reached its end (not when cancelled).
  std::function<void()> OnCompleted;

  void Init(ui::Window& window);
  void Kill();
  // Checks the control (0: the focused one). True when the check reached its
  // end, false when cancelled or no dictionary was found.
  bool CHECKCONTROL(int feq = 0);
  // Checks a text outside any control; false when cancelled.
  bool CheckText(std::string& text);
  // An alerted F7 on the window being handled: checks the focused control.
  bool TakeEvent();

  // The misspelt words of a text, in order, as byte offsets and lengths.
  struct Word {
    std::size_t pos = 0, len = 0;
  };
  std::vector<Word> Misspelt(const std::string& text);
  std::vector<std::string> Suggestions(const std::string& word);
  // The language in use and where its dictionary was found ("" when none).
  std::string Language() const;
  std::string DictionaryFile();
  std::string PersonalDictionaryFile() const;

 private:
  bool load();
  bool skip(const std::string& text, const Word& w) const;
  void addPersonal(const std::string& word);

  ui::Window* window_ = nullptr;
  std::shared_ptr<SpellDictionary> dict_;
  std::set<std::string> ignored_;
  std::set<std::string> personal_;
  bool loaded_ = false;
};

// The message a window shows when a check ends.
void SpellingCompleteMessage();

// Fills the settings every window of the library gives its spell checker:
// the kit's folder, APPDATAFOLDER & "\Zentrova", CONTROLPATH & "\ZSpell", the
// error title, the target, and `language` ("en_US" when blank).
void StandardSpellSetup(JSPELL& spell, int procedureNumber, std::string_view language);

}  // namespace kits
