// The job-costing library as the host program loads it: through the host's
// own loader, with whatever the library brings along. The sibling entries
// are reached by name among the process's loaded libraries, where the
// library's own calls reach them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Library.h"
#include "classlib/INICLASS.h"
#include "classlib/Shared.h"
#include "db/ErrorClass.h"
#include "siblings/SiblingEntries.h"
#include "ui/HeadlessDriver.h"

namespace {

tallyra::Library& loadedLibrary() {
  static tallyra::Library lib;
  if (!lib.loaded()) {
    EXPECT_TRUE(lib.load(TLYJC_LIBRARY)) << lib.error();
  }
  return lib;
}

// A function of the process's loaded libraries by its (mangled) name.
template <class F>
F* loadedFunction(const char* name) {
  return reinterpret_cast<F*>(::dlsym(RTLD_DEFAULT, name));
}

}  // namespace

TEST(LoadedLibrary, InitAndKillStartAndStopTheNineSiblingsOnceInOrder) {
  tallyra::Library& lib = loadedLibrary();
  ASSERT_TRUE(lib.loaded());
  auto* init = reinterpret_cast<void (*)(db::ERRORCLASS*, classlib::INICLASS*)>(lib.find("TLYJC_INIT"));
  auto* kill = reinterpret_cast<void (*)()>(lib.find("TLYJC_KILL"));
  auto* called = loadedFunction<decltype(siblings::entriesCalled)>("_ZN8siblings13entriesCalledB5cxx11Eb");
  auto* startedWith = loadedFunction<decltype(siblings::startedWith)>(
      "_ZN8siblings11startedWithESt17basic_string_viewIcSt11char_traitsIcEE");
  ASSERT_TRUE(called && startedWith) << "the sibling libraries did not come with the job-costing library";

  db::ERRORCLASS suiteErrors;
  classlib::INICLASS suiteSettings("Tallyra.ini");
  init(&suiteErrors, &suiteSettings);
  EXPECT_EQ(called(true), (std::vector<std::string>{"TLYMISC_INIT", "TLYDATA_INIT", "TLYAP_INIT", "TLYM2_INIT",
                                                    "TLYAR_INIT", "TLYGL_INIT", "TLYIN_INIT", "TLYPR_INIT",
                                                    "TLYEQ_INIT"}));
  for (const char* sibling : {"TLYMISC", "TLYAP", "TLYEQ"}) {
    SCOPED_TRACE(sibling);
    EXPECT_EQ(startedWith(sibling).errors, &suiteErrors);
    EXPECT_EQ(startedWith(sibling).settings, &suiteSettings);
  }
  // A second start, with other objects, reaches no sibling.
  db::ERRORCLASS later;
  init(&later, nullptr);
  EXPECT_TRUE(called(true).empty());
  EXPECT_EQ(startedWith("TLYMISC").errors, &suiteErrors);

  kill();
  kill();
  EXPECT_EQ(called(true), (std::vector<std::string>{"TLYMISC_KILL", "TLYDATA_KILL", "TLYAP_KILL", "TLYM2_KILL",
                                                    "TLYAR_KILL", "TLYGL_KILL", "TLYIN_KILL", "TLYPR_KILL",
                                                    "TLYEQ_KILL"}));
}

// Warnings the class library raises show the library's standard texts once
// it is loaded; a number it has no text for keeps the class library's own.
TEST(LoadedLibrary, ClassLibraryWarningsUseTheLibrarysTexts) {
  ASSERT_TRUE(loadedLibrary().loaded());
  ui::Script s;
  s.answer(1, "attempting to open the current VIEW. Filter and Range Limits ignored.");
  s.answer(1, "Warning 99: Jobs");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(classlib::StandardWarning(36), 1);
  classlib::StandardWarning(99, "Jobs");
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 2u);
  EXPECT_EQ(d.messages()[0].title, "View Open Error");
  EXPECT_EQ(d.messages()[1].title, "");
}
