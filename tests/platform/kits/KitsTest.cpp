/*
 * Exercises the spell-check, auto-entry, help and window kits without a display. Most tests write
 * a script of keys, presses and expected answers, hand it to a headless driver, and then open a
 * window whose accept loop the driver feeds; the driver has to exist before that window opens, and
 * its ok() and messages() are read once the loop has ended. runForm supplies the common window,
 * with its fields bound to a Record, so a test can compare the stored text after the window
 * closes. The auto-entry store, the help launcher, the data folders and the close-down flags are
 * shared by the whole process, so tests that use them set them up themselves, and several put them
 * back for the tests that follow.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/Globals.h"
#include "frame/TempDir.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/JSPELL.h"
#include "kits/SpellDictionary.h"
#include "kits/WindowKit.h"
#include "kits/tagHTMLHelp.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace fs = std::filesystem;

namespace {

// The use= names are the keys that bind() matches to variables, and the title "Kit Test" is what
// scripts wait for. Keep the picture widths in step with Record: @s60 and @s10 match its string
// lengths.
const char* kForm = R"(
window KITTEST$FORM "Kit Test" {
  entry ?NOTE picture=@s60 use=Note
  entry ?CODE picture=@s10 use=Code
  entry ?AMOUNT picture=@n-12.2 use=Amount
  entry ?LOCKED picture=@s10 use=Locked readonly
  button ?OK "OK" default
  button ?CANCEL "Cancel" cancel
}
)";

// Holds what the form's entries edit. It is declared by the caller of runForm, so it outlives the
// window and still carries the final values when the assertions run.
struct Record {
  rt::FString<60> note;
  rt::FString<10> code;
  rt::Dec<11, 2> amount;
  rt::FString<10> locked;
};

// A window as the library's windows use the kits: F7 and auto-entry on ?CODE.
int runForm(Record& r, const std::string& dictDir = {}, int* completions = nullptr) {
  ui::Window w("KITTEST$FORM");
  w.bind("Note", r.note);
  w.bind("Code", r.code);
  w.bind("Amount", r.amount);
  w.bind("Locked", r.locked);
  w.open();
  kits::JSPELL spell;
  kits::StandardSpellSetup(spell, 197, "");
  // This has to follow StandardSpellSetup, which fills the dictionary folders from the data
  // globals; the assignment replaces those with the one folder the caller passed.
  spell.DICTDIR = spell.DATADIR = spell.PERSDCTDIR = dictDir;
  spell.Init(w);
  if (completions)
    spell.OnCompleted = [&] {
      // The handler counts and then shows the completion message itself, so a script needs the
      // same single answer whether or not the caller asked for a count.
      ++*completions;
      kits::SpellingCompleteMessage();
    };
  kits::EASYAUTOENTRYCLASS ae;
  // "KitTest" is the section the entries are filed under; the auto-entry tests look them up by
  // this name together with "?CODE".
  ae.INITSECTION("KitTest", &w);
  ae.REGCONTROL("?CODE");
  ae.SETFILTER("");
  kits::AlertStandardKeys(w, ui::Key::Ctrl | 'K');
  // 2 stands for any ending other than OK; pressing ?OK changes it to 1, while ?CANCEL closes the
  // window and leaves it.
  int response = 2;
  while (w.accept()) {
    // The kits see each event before the form does. An event that the spell checker takes reaches
    // neither auto-entry nor the button checks below, so F7 and similar keys are not handled
    // twice.
    if (spell.TakeEvent() || ae.TakeEvent()) continue;
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) {
      response = 1;
      w.close();
    }
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?CANCEL")) w.close();
  }
  spell.Kill();
  return response;
}

// Registers the form's text once for the suite. Windows are created by name, so this must have
// succeeded before a test constructs KITTEST$FORM.
class KitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/kits", kForm)); }
};

// Gives a row as a script's choose() counts it, from 1, with 0 for a text that is not in the list.
// In {"a", "b"}, "b" is row 2 and "c" is 0.
int rowOf(const std::vector<std::string>& list, const std::string& s) {
  auto it = std::find(list.begin(), list.end(), s);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

// --- spell check ------------------------------------------------------------

TEST_F(KitsTest, SpellCheckFindsMisspeltWordAndAppliesChosenSuggestion) {
  kits::JSPELL probe;
  probe.LNG = "en_US";
  ASSERT_FALSE(probe.DictionaryFile().empty()) << "en_US dictionary missing";
  // The row is looked up at run time because the order of suggestions depends on the installed
  // dictionary; a fixed number could choose another word.
  int row = rowOf(probe.Suggestions("borwn"), "brown");
  ASSERT_GT(row, 0);

  Record r;
  r.note = "The quick borwn fox";
  int completions = 0;
  ui::Script s;
  s.window("Kit Test")
      .key(ui::Key::F7, "?NOTE")
      .window("Check Spelling")
      .expect("?JSPELL:WORD", "borwn")
      .choose("?JSPELL:SUGGESTIONS", row)
      .expect("?JSPELL:CHANGETO", "brown")
      .press("?JSPELL:CHANGE")
      .answer(1, "The spelling check is complete.")
      .press("?OK");
  // Built before runForm opens its window, since the driver is what answers the accept loops of
  // both the form and the spelling dialog.
  ui::HeadlessDriver d(s);
  EXPECT_EQ(runForm(r, {}, &completions), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.note.clip(), "The quick brown fox");
  EXPECT_EQ(completions, 1);
  ASSERT_FALSE(d.messages().empty());
  EXPECT_EQ(d.messages().back().title, "Spelling");
  EXPECT_EQ(d.messages().back().icon, ui::Icon::Information);
}

TEST_F(KitsTest, SpellCheckChangeAllIgnoreAndTypedCorrection) {
  Record r;
  // The replacements change the text's length while the check is under way: "wrk" becoming "work"
  // moves "xyzzyq" from offset 16 to 17, so later words must be located in the changed text.
  r.note = "teh wrk and teh xyzzyq";
  ui::Script s;
  s.window("Kit Test")
      .key(ui::Key::F7, "?NOTE")
      .window("Check Spelling")
      .expect("?JSPELL:WORD", "teh")
      .type("?JSPELL:CHANGETO", "the")
      .press("?JSPELL:CHANGEALL")  // the second "teh" follows without asking
      .expect("?JSPELL:WORD", "wrk")
      .type("?JSPELL:CHANGETO", "work")
      .press("?JSPELL:CHANGE")
      .expect("?JSPELL:WORD", "xyzzyq")
      .press("?JSPELL:IGNORE")
      .answer(1, "The spelling check is complete.")
      .press("?OK");
  ui::HeadlessDriver d(s);
  runForm(r);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.note.clip(), "the work and the xyzzyq");
}

// A correction longer than its entry holds is told; the word is not changed
// to a cut one.
TEST_F(KitsTest, SpellCheckTellsACorrectionTooLongForItsEntry) {
  Record r;
  r.note = "teh end";
  // One character over the 60 that Record::note and its @s60 picture allow, the smallest length
  // that must be rejected. The dialog stays open afterwards, which lets the script type "the" into
  // the same entry.
  const std::string tooLong(61, 'e');  // the entry holds 60
  ui::Script s;
  s.window("Kit Test")
      .key(ui::Key::F7, "?NOTE")
      .window("Check Spelling")
      .type("?JSPELL:CHANGETO", tooLong)
      .answer(1, "\"" + tooLong + "\" is too long; the field keeps its value.")
      .type("?JSPELL:CHANGETO", "the")
      .press("?JSPELL:CHANGE")
      .answer(1, "The spelling check is complete.")
      .press("?OK");
  ui::HeadlessDriver d(s);
  runForm(r);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.note.clip(), "the end");
  ASSERT_FALSE(d.messages().empty());
  // The rejection is the first message; the completion message follows it, so index 0 is meant
  // here and not back().
  EXPECT_EQ(d.messages()[0].title, "Entry Rejected");
}

TEST_F(KitsTest, CancelledSpellCheckLeavesTextAndShowsNoCompletion) {
  Record r;
  r.note = "a mispeled note";
  ui::Script s;
  // ?CANCEL belongs to the spelling dialog and ?OK to the form, which is in front again once the
  // dialog has closed. No answer is scripted because a cancelled check shows no message.
  s.window("Kit Test").key(ui::Key::F7, "?NOTE").window("Check Spelling").press("?CANCEL").press("?OK");
  ui::HeadlessDriver d(s);
  runForm(r);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.note.clip(), "a mispeled note");
  EXPECT_TRUE(d.messages().empty());
}

TEST_F(KitsTest, MisspeltWordsSkipNumbersAndOptionallyCapitalsAndBrackets) {
  kits::JSPELL sp;
  sp.LNG = "";  // blank means en_US
  EXPECT_EQ(sp.Language(), "en_US");
  // Each row pairs a text and two switches with the words expected to be reported. "12ab" is
  // passed over for its digits, "XQZT" is reported unless capitals are ignored, and an apostrophe
  // stays part of "don't" while the quotes around 'quote' do not count as part of the word.
  struct Case {
    std::string text;
    bool upper, brackets;
    std::vector<std::string> words;
  } cases[] = {
      {"Hello wrold", false, false, {"wrold"}},
      {"Job 12ab is fine", false, false, {}},
      {"XQZT wrold", false, false, {"XQZT", "wrold"}},
      {"XQZT wrold", true, false, {"wrold"}},
      {"fine [wrold] wrold", false, true, {"wrold"}},
      {"don't 'quote' can't", false, false, {}},
  };
  for (const auto& c : cases) {
    // Both switches are set for every row, as one checker serves them all and would otherwise
    // carry a setting over from the row before.
    sp.IGNOREUPPERCASEWORDS = c.upper;
    sp.IGNOREWORDSINBRACKETS = c.brackets;
    std::vector<std::string> got;
    // Misspelt returns positions, not texts: for "Hello wrold" it gives pos 6 and len 5, which
    // cuts out "wrold".
    for (auto w : sp.Misspelt(c.text)) got.push_back(c.text.substr(w.pos, w.len));
    EXPECT_EQ(got, c.words) << c.text;
  }
}

TEST_F(KitsTest, DictionaryFolderOfTheWindowComesBeforeTheSystemOnes) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  {
    std::ofstream(dir / "xx_TEST.aff") << "SET UTF-8\n";
    // The first line of a .dic file is its word count, here 2, and the words follow one to a line.
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // checker reads it.
    std::ofstream(dir / "xx_TEST.dic") << "2\nfoo\nbar\n";
  }
  kits::JSPELL sp;
  sp.DICTDIR = dir.string();
  sp.LNG = "xx_TEST";
  EXPECT_EQ(sp.DictionaryFile(), (dir / "xx_TEST.aff").string());
  std::vector<std::string> got;
  std::string text = "foo baz bar";
  for (auto w : sp.Misspelt(text)) got.push_back(text.substr(w.pos, w.len));
  EXPECT_EQ(got, std::vector<std::string>{"baz"});

  // a language that names a path is refused
  EXPECT_EQ(kits::SpellDictionary::find("../xx_TEST", {dir.string()}), nullptr);
}

TEST_F(KitsTest, MissingDictionaryIsReportedWithTheErrorTitle) {
  Record r;
  r.note = "anything";
  ui::Script s;
  s.window("Kit Test").key(ui::Key::F7, "?NOTE").answer(1, "zz_NONE").press("?OK");
  ui::HeadlessDriver d(s);
  {
    // The loop is written out here because runForm sets the language itself, and this test needs
    // one without a dictionary. F7 is also alerted by hand, as the form's standard keys are not
    // set up.
    ui::Window w("KITTEST$FORM");
    w.bind("Note", r.note);
    w.open();
    kits::JSPELL sp;
    kits::StandardSpellSetup(sp, 1, "zz_NONE");
    sp.Init(w);
    w.alert(ui::Key::F7);
    while (w.accept()) {
      if (sp.TakeEvent()) continue;
      if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
    }
  }
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].title, "Z-Adaru Error");
}

TEST_F(KitsTest, AddedWordIsKeptInThePersonalDictionary) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  kits::JSPELL sp;
  sp.PERSDCTDIR = dir.string();
  sp.USEUNIQUEPERSDCT = 1;
  // With USEUNIQUEPERSDCT on, the personal dictionary takes its name from this target: the
  // extension is replaced, so "tlyjc.DLL" gives tlyjc.pdc in PERSDCTDIR.
  sp._PROJECTTARGET = "tlyjc.DLL";
  std::string text = "Zentrovax rules";
  ui::Script s;
  s.window("Check Spelling").press("?JSPELL:ADD");
  ui::HeadlessDriver d(s);
  EXPECT_TRUE(sp.CheckText(text));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(fs::exists(dir / "tlyjc.pdc"));

  // A second checker with the same three settings must accept the word, which shows that the
  // addition did not live only in the first object.
  kits::JSPELL again;
  again.PERSDCTDIR = dir.string();
  again.USEUNIQUEPERSDCT = 1;
  again._PROJECTTARGET = "tlyjc.DLL";
  EXPECT_TRUE(again.Misspelt(text).empty());
}

TEST_F(KitsTest, StandardSetupTakesTheDataLibraryFolders) {
  APPDATAFOLDER = "C:\\AppData";
  CONTROLPATH = "C:\\Control";
  kits::JSPELL sp;
  // The blank language has to come out as en_US, and the folders below are built from the two
  // globals set above, so those must be assigned before this call.
  kits::StandardSpellSetup(sp, 62, "   ");
  EXPECT_EQ(sp.PROCEDURENUMBER, 62);
  EXPECT_EQ(sp.TEMPDIR, "C:\\AppData\\Zentrova");
  EXPECT_EQ(sp.DICTDIR, "C:\\Control\\ZSpell");
  EXPECT_EQ(sp.PERSDCTDIR, sp.DICTDIR);
  EXPECT_EQ(sp.ERRORMESSAGETITLETEXT, "Z-Adaru Error");
  EXPECT_EQ(sp._PROJECTTARGET, "tlyjc.DLL");
  EXPECT_EQ(sp.LNG, "en_US");
  // The globals outlast the test, so they are cleared for the next one. The checks above are
  // EXPECTs, which do not return on failure, so these lines are still reached.
  APPDATAFOLDER = "";
  CONTROLPATH = "";
}

// --- auto-entry -------------------------------------------------------------

TEST_F(KitsTest, AutoEntryRemembersAcceptedEntriesAndOffersThem) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  const std::string file = (dir / "EasyAutoEntry.tps").string();
  kits::EASYAUTOENTRYCLASS lib;
  lib.SETSTATUS(1);
  // The store opened through lib is shared: runForm's own auto-entry object writes to it, and the
  // static Entries calls below read from it.
  lib.INITGLOBALS(file, "");

  for (const char* code : {"ALPHA", "BETA", "ALPHA2"}) {
    Record r;
    ui::Script s;
    s.window("Kit Test").type("?CODE", code).press("?OK");
    ui::HeadlessDriver d(s);
    runForm(r);
    ASSERT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::Entries("KitTest", "?CODE"),
            (std::vector<std::string>{"ALPHA2", "BETA", "ALPHA"}));
  // Section, control and beginning are all matched without regard to case; "BETA" drops out
  // because it does not begin with "al".
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::Entries("kittest", "?code", "al"),
            (std::vector<std::string>{"ALPHA2", "ALPHA"}));

  // offered: what begins with the contents, most recent first; the typed
  // beginning itself is not kept once an entry was chosen for it
  Record r;
  ui::Script s;
  // "AL" is offered ALPHA2 and then ALPHA, newest first, so popup(2) picks ALPHA.
  s.window("Kit Test").type("?CODE", "AL").key(ui::Key::Ctrl | ui::Key::Space, "?CODE").popup(2).press("?OK");
  ui::HeadlessDriver d(s);
  runForm(r);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.code.clip(), "ALPHA");

  // the store survives a restart
  lib.INITGLOBALS(file, "");
  // Still three after the fourth run: choosing ALPHA again adds no duplicate, and the typed "AL"
  // was not kept.
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::Entries("KitTest", "?CODE").size(), 3u);
}

TEST_F(KitsTest, AutoEntrySwitchedOffNeitherRemembersNorOffers) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  kits::EASYAUTOENTRYCLASS lib;
  lib.INITGLOBALS((dir / "EasyAutoEntry.tps").string());
  lib.SETSTATUS(0);
  kits::EASYAUTOENTRYCLASS::Remember("S", "?X", "value");
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Entries("S", "?X").empty());
  // Switched back on before asking again, so the empty result below covers two things: "value" was
  // dropped while off rather than merely hidden, and a blank entry is not remembered.
  lib.SETSTATUS(1);
  kits::EASYAUTOENTRYCLASS::Remember("S", "?X", "   ");
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Entries("S", "?X").empty());
}

TEST_F(KitsTest, AutoEntryClosedWithNothingRememberedLeavesNoFile) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  const auto file = dir / "EasyAutoEntry.tps";
  kits::EASYAUTOENTRYCLASS lib;
  lib.INITGLOBALS(file.string());
  lib.CLOSEWINDOW();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KitsTest, AutoEntryKeepsOnlyTheNewestEntriesAndOddTextsSurviveTheFile) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  const std::string file = (dir / "store.tps").string();
  kits::EASYAUTOENTRYCLASS lib;
  lib.SETSTATUS(1);
  lib.INITGLOBALS(file);
  // Remembers v0 up to v(MaxEntries+4), five more than fit, so v0 to v4 must fall out and the last
  // one written must come first.
  for (std::size_t i = 0; i < kits::EASYAUTOENTRYCLASS::MaxEntries + 5; ++i)
    kits::EASYAUTOENTRYCLASS::Remember("S", "?X", "v" + std::to_string(i));
  kits::EASYAUTOENTRYCLASS::Remember("S", "?Y", "tab\there\\back\nline");
  // Opening the same file again makes the checks read what was saved. The text under ?Y has a tab,
  // a backslash and a line break, and must come back unchanged.
  lib.INITGLOBALS(file);
  auto xs = kits::EASYAUTOENTRYCLASS::Entries("S", "?X");
  ASSERT_EQ(xs.size(), kits::EASYAUTOENTRYCLASS::MaxEntries);
  EXPECT_EQ(xs.front(), "v" + std::to_string(kits::EASYAUTOENTRYCLASS::MaxEntries + 4));
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::Entries("S", "?Y"), std::vector<std::string>{"tab\there\\back\nline"});

  // a file that is not a store starts empty
  std::ofstream(file) << "garbage\n";
  lib.INITGLOBALS(file);
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Entries("S", "?X").empty());
  // and so does a pipe under its name, never waited on
  const std::string pipe = (dir / "pipe.tps").string();
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // here does, so a plain open would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  lib.INITGLOBALS(pipe);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Entries("S", "?Y").empty());
}

// --- help -------------------------------------------------------------------

TEST_F(KitsTest, HelpOpensTheTopicsPageWhenTheHelpFilesExist) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  fs::create_directories(dir / "Tallyra" / "html");
  std::ofstream(dir / "Tallyra" / "html" / "JC_Job_Setup.htm") << "<html></html>";
  std::ofstream(dir / "Tallyra" / "BrowsePRWageRate.htm") << "<html></html>";
  std::vector<std::vector<std::string>> launched;
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  kits::tagHTMLHelp help;
  // The pages are looked for in a folder beside the .chm that has its name without the extension:
  // Tallyra.chm leads to Tallyra/. The .chm itself is not created here.
  help.Init((dir / "Tallyra.chm").string(), 123);
  help.SetTopic("html/JC_Job_Setup.htm#jc_js_general_tab");
  EXPECT_TRUE(help.ShowTopic());
  // A bare name gets ".htm" added and is looked up directly in the help folder, giving
  // Tallyra/BrowsePRWageRate.htm.
  help.SetTopic("BrowsePRWageRate");
  EXPECT_TRUE(help.ShowTopic());
  // The launcher is shared and refers to the local vector, so it is reset before an ASSERT can
  // leave the test. The next test also relies on the default launcher being back.
  kits::tagHTMLHelp::SetLauncher({});
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{
                             "xdg-open", "file://" + (dir / "Tallyra/html/JC_Job_Setup.htm").string() +
                                             "#jc_js_general_tab"}));
  EXPECT_EQ(launched[1][1], "file://" + (dir / "Tallyra/BrowsePRWageRate.htm").string());
}

// The page goes to the desktop's own opener (a stand-in on PATH): one that
// hands it on says nothing; one that finds no browser, as xdg-open does on
// a desktop without one, leaves the user told which page it was, the file it
// is and the address to open, anchor included.
TEST_F(KitsTest, HelpTheDesktopCannotShowNamesThePageAndWhereItIs) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  fs::create_directories(dir / "Tallyra" / "html");
  fs::create_directories(dir / "bin");
  const fs::path page = dir / "Tallyra" / "html" / "JC_Job_Setup.htm";
  std::ofstream(page) << "<html></html>";
  // Copied into a string because the setenv below may invalidate the pointer getenv returns; the
  // copy is what restores PATH at the end.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
  struct Case {
    int exit;      // the opener's status
    bool told;     // the user hears of it
  } cases[] = {{0, false}, {3, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    const fs::path opener = dir / "bin" / "xdg-open";
    // Writes a small shell script that exits with the case's status, printing an error first when
    // that is not 0. The stream must be closed before the script is run, and it is, at the end of
    // this statement.
    std::ofstream(opener) << "#!/bin/sh\n[ " << c.exit << " = 0 ] || echo 'xdg-open: no method available' >&2\nexit "
                          << c.exit << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    ui::Script s;
    // A message is scripted only for the failing statuses. With status 0 the script stays empty
    // and the message count below must be 0.
    if (c.told) s.answer(1, "The help page JC_Job_Setup.htm could not be opened");
    ui::HeadlessDriver d(s);
    kits::tagHTMLHelp help;
    help.Init((dir / "Tallyra.chm").string());
    help.SetTopic("html/JC_Job_Setup.htm#jc_js_general_tab");
    EXPECT_EQ(help.ShowTopic(), !c.told);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), c.told ? 1u : 0u);
    if (!c.told) continue;
    const std::string& text = d.messages()[0].text;
    EXPECT_NE(text.find("It is the file " + page.string() + ", at its part \"jc_js_general_tab\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("file://" + page.string() + "#jc_js_general_tab"), std::string::npos) << text;
    EXPECT_EQ(d.messages()[0].title, "Help");
  }
  ::setenv("PATH", oldPath.c_str(), 1);
}

// Without a page the user is told so, in users' words: never the topic (a
// file or procedure name) looked for.
TEST_F(KitsTest, HelpWithoutFilesSaysSoWithoutTheTopic) {
  tlytest::TempDir t;
  const fs::path dir = t.path();
  bool launched = false;
  // Assigns and returns true in one step, so a single call for any of the topics would be seen by
  // the last check.
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>&) { return launched = true; });
  // Three ways of having no page: a file that is absent, a path that climbs out of the help
  // folder, and a bare procedure name. Each ends in the same message.
  struct Case {
    std::string topic;
  } cases[] = {{"html/JC_Cost_Codes.htm"}, {"../../etc/passwd"}, {"BrowseJCCodeAlias"}};
  for (const auto& c : cases) {
    ui::Script s;
    s.answer(1, "No help is available for this window.");
    ui::HeadlessDriver d(s);
    kits::tagHTMLHelp help;
    help.Init((dir / "Tallyra.chm").string());
    help.SetTopic(c.topic);
    EXPECT_FALSE(help.ShowTopic());
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text.find(c.topic), std::string::npos) << c.topic;
  }
  kits::tagHTMLHelp::SetLauncher({});
  EXPECT_FALSE(launched);
}

// --- window kit -------------------------------------------------------------

TEST_F(KitsTest, CloseDownWaitsWhileTheKitCannotClose) {
  WE::CantCloseNow = 0;
  WE::MustClose = 0;
  // With CantCloseNow at 0 the call returns false and leaves MustClose alone. With 1 it returns
  // true and sets MustClose, which records that a close is still owed.
  EXPECT_FALSE(kits::WE_DeferCloseDown());
  EXPECT_EQ(WE::MustClose, 0);
  WE::CantCloseNow = 1;
  EXPECT_TRUE(kits::WE_DeferCloseDown());
  EXPECT_EQ(WE::MustClose, 1);
  WE::CantCloseNow = 0;
  WE::MustClose = 0;
}

TEST_F(KitsTest, WindowIsMovedOntoTheDesktopOnTheKitsEvent) {
  ui::Script s;
  s.window("Kit Test").press("?OK");
  ui::HeadlessDriver d(s);
  d.setDesktop({0, 0, 400, 300});
  ui::Window w("KITTEST$FORM");
  w.open();
  // On a 400 by 300 desktop this window reaches x = 450, starts 20 above the top and is 500 high.
  // It should end at x = 400 - 100 = 300, y = 0 and height 300.
  w.setRect({350, -20, 100, 500});
  kits::WindowKitOpened(w);
  bool seen = false;
  while (w.accept()) {
    // The move happens when the loop delivers the kit's event, not in WindowKitOpened, so the
    // position is checked only after the loop has run.
    if (kits::WindowKitTakeEvent(w)) {
      seen = true;
      continue;
    }
    if (w.event() == ui::Event::Accepted) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(seen);
  EXPECT_EQ(w.at.x, 300);
  EXPECT_EQ(w.at.y, 0);
  EXPECT_EQ(w.at.h, 300);
}

// A window never shrinks below the size its layout needs: it moves to the
// desktop's corner and keeps its minimum.
TEST_F(KitsTest, DesktopCheckKeepsTheWindowsMinimumSize) {
  ui::Script s;
  ui::HeadlessDriver d(s);
  d.setDesktop({0, 0, 400, 300});
  ui::Window w("KITTEST$FORM");
  w.open();
  w.setMinSize(500, 200);
  // Width 600 is cut to the minimum 500, not to the desktop's 400, while height 350 can drop to
  // 300 because the minimum there is 200.
  w.setRect({50, 40, 600, 350});
  EXPECT_TRUE(kits::ds_VisibleOnDesktop(w));
  EXPECT_EQ(w.at.x, 0);
  EXPECT_EQ(w.at.y, 0);
  EXPECT_EQ(w.at.w, 500);
  EXPECT_EQ(w.at.h, 300);
  // The second call reports no change although the window is still wider than the desktop; a
  // result of true means that it was adjusted.
  EXPECT_FALSE(kits::ds_VisibleOnDesktop(w));
}

TEST_F(KitsTest, DateKeysAreAlertedWithF2) {
  ui::Window w("KITTEST$FORM");
  int f = w.feq("?CODE");
  kits::AlertDateKeys(w, f);
  const ui::Control* c = w.control(f);
  EXPECT_TRUE(c->alerted(ui::Key::F2));
  for (int k : {int('T'), int('Y'), 186, 0x100 | 187, 107}) {
    EXPECT_TRUE(c->alerted(k)) << k;
    EXPECT_TRUE(kits::IsDateKey(k)) << k;
  }
  EXPECT_FALSE(kits::IsDateKey('A'));
  // F2 is alerted along with the date keys but is not one of them, so a caller has to handle it
  // apart from IsDateKey.
  EXPECT_FALSE(kits::IsDateKey(ui::Key::F2));
}

}  // namespace
