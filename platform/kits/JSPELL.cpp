/*
 * Checks a text word by word against a dictionary and lets the user settle each unknown word in a
 * window. TakeEvent passes F7 to CHECKCONTROL, which hands a copy of the field's contents to
 * CheckText and types the result back if it changed. load runs on first need and reads the
 * settings fields, so these must be filled in before the first check. Ignored words last until
 * Kill, "change all" choices last for one CheckText call, and added words also go to the personal
 * dictionary file. The program folder is shared by the process and has its own mutex.
 */
#include "kits/JSPELL.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "data/Globals.h"
#include "kits/HostFile.h"
#include "kits/PersonalDictionary.h"
#include "kits/SpellDictionary.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/SideFile.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"
#include "ui/RejectedEntry.h"
#include "ui/Window.h"

namespace kits {

namespace {
std::mutex exeMu;
std::string& exePath() {
  static std::string p;
  return p;
}

// A blank language is American English.
std::string languageOrDefault(std::string_view language) {
  std::string l = rt::CLIP(language);
  return l.empty() ? "en_US" : l;
}

// Bytes from 0x80 up count as letters, so an accented UTF-8 letter does not split its word. The
// parameter is unsigned because isalnum is undefined for negative values.
bool wordByte(unsigned char c) { return std::isalnum(c) || c == '\'' || c >= 0x80; }
}  // namespace

std::string JSPELL_SETEXEPATH(std::string_view path) {
  std::lock_guard lock(exeMu);
  exePath() = std::string(path);
  return exePath();
}

std::string JSPELL_GETEXEPATH() {
  std::lock_guard lock(exeMu);
  // Until a folder is set, the current directory stands in for it, looked up afresh at each call.
  return exePath().empty() ? rt::currentDirectory() : exePath();
}

std::string JSPELL_GETINIFILENAME(std::string_view name) { return rt::joinPath(hostFile(JSPELL_GETEXEPATH()), name); }

void SpellingCompleteMessage() {
  ui::MESSAGE("The spelling check is complete.", "Spelling", ui::Icon::Information, ui::Button::Ok);
}

void StandardSpellSetup(JSPELL& s, int procedureNumber, std::string_view language) {
  // The folder is copied here; a later JSPELL_SETEXEPATH does not reach an object that is already
  // set up.
  s._EXEPATH = s.LOCALDIR = JSPELL_GETEXEPATH();
  s.PROCEDURENUMBER = procedureNumber;
  s.TEMPDIR = APPDATAFOLDER.clip() + "\\Zentrova";
  s.PERSDCTDIR = s.DATADIR = s.DICTDIR = CONTROLPATH.clip() + "\\ZSpell";
  s.USEUNIQUEPERSDCT = 1;
  s.BINDIR.clear();
  s.SHOWERRORMESSAGES = 1;
  s.SUGGESTIONSSORTORDER = 0;
  s.ERRORMESSAGETITLETEXT = "Z-Adaru Error";
  s._PROJECTTARGET = "tlyjc.DLL";
  s.LNG = languageOrDefault(language);
  s.SPELLCHECKWINDOWSTYLE = 1;
  s.IGNOREUPPERCASEWORDS = s.IGNOREWORDSINBRACKETS = s.FLAGWORDSWHICHWECANTFIX = 0;
}

JSPELL::JSPELL() = default;
JSPELL::~JSPELL() = default;

void JSPELL::Init(ui::Window& window) { window_ = &window; }

void JSPELL::Kill() {
  window_ = nullptr;
  // Resetting the dictionary together with loaded_ makes the next check search again, so a changed
  // language or folder takes effect then.
  dict_.reset();
  loaded_ = false;
  ignored_.clear();
}

std::string JSPELL::Language() const { return languageOrDefault(LNG); }

std::string JSPELL::PersonalDictionaryFile() const {
  if (PERSDCTDIR.empty()) return {};
  std::string name = "personal";
  // A unique dictionary is named after the target without its extension, in lower case: "App.DLL"
  // gives "app.pdc". Otherwise the name is "personal.pdc".
  if (USEUNIQUEPERSDCT && !_PROJECTTARGET.empty()) {
    name = std::filesystem::path(_PROJECTTARGET).stem().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  return rt::joinPath(hostFile(PERSDCTDIR), name + ".pdc");
}

bool JSPELL::load() {
  if (loaded_) return dict_ != nullptr;
  // Set before the search, so a failed search is remembered too: the message appears once, and
  // later checks return false quietly until Kill.
  loaded_ = true;
  std::vector<std::string> folders;
  // The folders are handed over in this order, with blank settings left out.
  for (const auto* d : {&DICTDIR, &DATADIR, &PERSDCTDIR, &LOCALDIR})
    if (!d->empty()) folders.push_back(*d);
  dict_ = SpellDictionary::find(Language(), folders);
  if (!dict_) {
    if (SHOWERRORMESSAGES)
      ui::MESSAGE("No dictionary was found for the language " + Language() + ".",
                  ERRORMESSAGETITLETEXT.empty() ? std::string("Spelling") : ERRORMESSAGETITLETEXT,
                  ui::Icon::Exclamation);
    return false;
  }
  if (auto f = PersonalDictionaryFile(); !f.empty()) {
    // A regular file up to the limit (none yet is an empty dictionary).
    std::string text;
    if (rt::readRegularFile(f, rt::kMostTextFileBytes, text)) personal_ = PersonalWords(text);
  }
  return true;
}

std::string JSPELL::DictionaryFile() {
  if (!load()) return {};
  return dict_->affPath();
}

void JSPELL::addPersonal(const std::string& word) {
  // A word already in the set needs no write. A new one is accepted by this object from here on,
  // even if the file cannot be updated.
  if (!personal_.insert(word).second) return;
  auto f = PersonalDictionaryFile();
  if (f.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(f).parent_path(), ec);
  // Written whole through a side file: a crash leaves the old words or
  // the new ones, and a link planted under the name is never followed.
  std::string now;
  // Reading fails both when there is no file and when the file cannot be used, such as one over
  // the limit. The first case goes on to create it; the second must stop, or the existing words
  // would be replaced.
  if (!rt::readRegularFile(f, rt::kMostTextFileBytes, now) && std::filesystem::exists(f, ec)) return;
  const std::string with = PersonalDictionaryWith(now, word);
  if (!with.empty()) rt::replaceFile(f, with);
}

bool JSPELL::skip(const std::string& text, const Word& w) const {
  std::string word = text.substr(w.pos, w.len);
  // One digit anywhere is enough to pass a word unchecked, as in "3rd" or "A4".
  if (std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) return true;
  // Single letters are still checked, since a lone capital is not an upper-case word here.
  if (IGNOREUPPERCASEWORDS && word.size() > 1 &&
      std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::islower(c); }))
    return true;
  if (IGNOREWORDSINBRACKETS) {
    // Counts brackets open before the word, without matching their kinds. A stray closing one
    // cannot take the depth below zero, so in "a) (teh" the last word is still inside.
    int depth = 0;
    for (std::size_t i = 0; i < w.pos; ++i) {
      if (text[i] == '[' || text[i] == '(' || text[i] == '{') ++depth;
      if ((text[i] == ']' || text[i] == ')' || text[i] == '}') && depth > 0) --depth;
    }
    if (depth > 0) return true;
  }
  // Both sets match by exact letter case: ignoring "Foo" does not ignore "foo".
  return ignored_.count(word) || personal_.count(word);
}

std::vector<JSPELL::Word> JSPELL::Misspelt(const std::string& text) {
  std::vector<Word> out;
  if (!load()) return out;
  std::size_t i = 0;
  while (i < text.size()) {
    // An apostrophe may stand inside a word but not begin one. In "'don't'" the word starts at
    // offset 1, the run reaches 7, and the closing quote is trimmed, leaving offset 1 and length
    // 5.
    if (!wordByte(static_cast<unsigned char>(text[i])) || text[i] == '\'') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && wordByte(static_cast<unsigned char>(text[j]))) ++j;
    std::size_t end = j;
    while (end > i && text[end - 1] == '\'') --end;
    Word w{i, end - i};
    if (w.len > 0 && !skip(text, w) && !dict_->correct(text.substr(w.pos, w.len))) out.push_back(w);
    // Continues from the end of the whole run, past any trimmed apostrophes.
    i = j;
  }
  return out;
}

std::vector<std::string> JSPELL::Suggestions(const std::string& word) {
  if (!load()) return {};
  auto s = dict_->suggest(word);
  if (SUGGESTIONSSORTORDER == 1) std::sort(s.begin(), s.end());
  return s;
}

bool JSPELL::CheckText(std::string& text) {
  if (!load()) return false;
  std::map<std::string, std::string> changeAll;
  std::unique_ptr<ui::Window> w;
  std::string shownWord, changeTo;
  ui::StringListSource suggestions;
  std::vector<std::string> sugg;
  bool cancelled = false;
  // Words before this offset are settled. Without it an ignored word or an unknown replacement
  // would be asked about again.
  std::size_t from = 0;

  for (;;) {
    Word next{std::string::npos, 0};
    // The text is scanned anew each round because a replacement shifts the offsets behind it.
    // Changing "alot" at 0 to "a lot" sets from to 5, just past the new text.
    for (const auto& m : Misspelt(text))
      if (m.pos >= from) {
        next = m;
        break;
      }
    if (next.pos == std::string::npos) break;
    std::string word = text.substr(next.pos, next.len);
    auto replace = [&](const std::string& with) {
      text.replace(next.pos, next.len, with);
      from = next.pos + with.size();
    };
    // Looked up before the window is touched, so later occurrences change without a question.
    if (auto it = changeAll.find(word); it != changeAll.end()) {
      replace(it->second);
      continue;
    }
    // Created at the first word that needs an answer; a text without one opens no window. The same
    // window then serves the remaining words.
    if (!w) {
      w = std::make_unique<ui::Window>("JSPELL$WINDOW");
      w->bind("JspellWord", shownWord);
      w->bind("JspellChangeTo", changeTo);
      w->open();
      w->setList(w->feq("?JSPELL:SUGGESTIONS"), &suggestions);
    }
    shownWord = word;
    sugg = Suggestions(word);
    suggestions.rows.clear();
    for (const auto& s : sugg) suggestions.rows.push_back({s});
    // With no suggestion the word itself is put in the box, ready to be edited.
    changeTo = sugg.empty() ? word : sugg.front();
    w->setList(w->feq("?JSPELL:SUGGESTIONS"), &suggestions);
    if (!sugg.empty()) w->selectRow(w->feq("?JSPELL:SUGGESTIONS"), 1);
    w->display();

    enum class Act { None, Change, ChangeAll, Ignore, IgnoreAll, Add, Cancel } act = Act::None;
    while (act == Act::None && w->accept()) {
      const int f = w->field();
      const int list = w->feq("?JSPELL:SUGGESTIONS");
      if (ui::tellIfRejected(*w)) {
        continue;
      } else if (w->event() == ui::Event::CloseWindow) {
        act = Act::Cancel;
      } else if (w->event() == ui::Event::NewSelection && f == list) {
        const auto* c = w->control(list);
        // Rows count from 1, and the bounds test also covers no selection.
        if (c && c->selected >= 1 && c->selected <= static_cast<int>(sugg.size())) {
          changeTo = sugg[static_cast<std::size_t>(c->selected - 1)];
          w->display(w->feq("?JSPELL:CHANGETO"));
        }
      } else if (w->event() == ui::Event::Accepted) {
        if (f == list) {
          const auto* c = w->control(list);
          if (c && c->selected >= 1 && c->selected <= static_cast<int>(sugg.size())) {
            changeTo = sugg[static_cast<std::size_t>(c->selected - 1)];
            act = Act::Change;
          }
        } else if (f == w->feq("?JSPELL:CHANGE")) {
          act = Act::Change;
        } else if (f == w->feq("?JSPELL:CHANGEALL")) {
          act = Act::ChangeAll;
        } else if (f == w->feq("?JSPELL:IGNORE")) {
          act = Act::Ignore;
        } else if (f == w->feq("?JSPELL:IGNOREALL")) {
          act = Act::IgnoreAll;
        } else if (f == w->feq("?JSPELL:ADD")) {
          act = Act::Add;
        } else if (f == w->feq("?CANCEL")) {
          act = Act::Cancel;
        }
      }
    }
    // act is still None when accept ended the loop by itself, and that counts as cancelling.
    // Changes made so far stay in text, but CHECKCONTROL drops its copy when this returns false.
    if (act == Act::None || act == Act::Cancel) {
      cancelled = true;
      break;
    }
    switch (act) {
      case Act::Change:
        // changeTo is bound to the window, so it holds the chosen suggestion or what the user
        // typed over it.
        replace(changeTo);
        break;
      case Act::ChangeAll:
        changeAll[word] = changeTo;
        replace(changeTo);
        break;
      case Act::Ignore:
        from = next.pos + next.len;
        break;
      case Act::IgnoreAll:
        ignored_.insert(word);
        from = next.pos + next.len;
        break;
      case Act::Add:
        addPersonal(word);
        from = next.pos + next.len;
        break;
      default:
        break;
    }
  }
  if (w && w->isOpen()) {
    // The list source is a local declared after the window and so destroyed before it; the window
    // has to let go of it first.
    w->setList(w->feq("?JSPELL:SUGGESTIONS"), nullptr);
    if (w->event() != ui::Event::CloseWindow) w->close();
    // Runs the window's remaining events until accept reports the end.
    while (w->accept()) {
    }
  }
  return !cancelled;
}

bool JSPELL::CHECKCONTROL(int feq) {
  ui::Window* win = window_ ? window_ : ui::Window::top();
  if (!win) return false;
  if (feq == 0) feq = win->focus();
  ui::Control* c = win->control(feq);
  if (c && c->isField() && !c->readOnly && !c->disabled &&
      (c->kind == ui::Kind::Entry || c->kind == ui::Kind::Text || c->kind == ui::Kind::Combo)) {
    std::string text = win->contents(feq);
    // Kept for comparison, so a check that changes nothing does not count as typing in the field.
    const std::string before = text;
    if (!CheckText(text)) return false;
    if (text != before) win->userTyped(feq, text);
  } else if (!load()) {
    return false;
  }
  if (OnCompleted)
    OnCompleted();
  else
    SpellingCompleteMessage();
  return true;
}

bool JSPELL::TakeEvent() {
  ui::Window* win = window_ ? window_ : ui::Window::top();
  if (!win || win->event() != ui::Event::AlertKey || win->keyCode() != ui::Key::F7) return false;
  CHECKCONTROL(win->field() ? win->field() : win->focus());
  // F7 is used up even when the check was cancelled.
  return true;
}

}  // namespace kits
