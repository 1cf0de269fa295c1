// Every sibling lookup from its resource window: it opens on the caller's
// preset key (or the nearest row after it), Select leaves the highlighted
// row and answers 1, Close answers 2 and gives the caller's record back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/FileDecl.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

extern "C" {
// The lookups take no arguments and return nothing: the request, the answer and the record pass
// through the classlib globals and the table's buffer.
void BROWSEAPVENDOR();
void BROWSEARCUST();
void BROWSEGLMASTER();
void BROWSEGLDEP();
void BROWSEGLFISCAL();
void BROWSEPRCERT();
void BROWSEPRUNTABL();
void BROWSEPRSTATE();
void BROWSEPRLOCAL();
void BROWSEPREMP();
void BROWSEPRCTABLE();
void BROWSEINMASTER();
void BROWSEPOMASTER();
void BROWSEAPBATCH();
void BROWSETAXCODES();
void BROWSEPRDED();
void BROWSEPRFRINGE();
void BROWSEPRLIAB();
void BROWSEPRWC();
void BROWSEEQHEADER();
}

namespace {

// One lookup with the table it lists and the key that orders it. The name also serves as the end
// of the test's name and, with $WINDOW added, finds the window's resource.
struct LookupCase {
  const char* name;
  void (*run)();
  const char* table;
  const char* key;
};

// GoogleTest finds this by its name and argument type and prints the procedure's name instead of
// the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// A new lookup needs only a row here and its declaration above. Names may hold only letters,
// digits and underscores, as GoogleTest builds test names from them. The table can be named unlike
// the procedure: BROWSETAXCODES lists ARTCODE.
const LookupCase kLookups[] = {
    {"BROWSEAPVENDOR", BROWSEAPVENDOR, "APVENDOR", "KEYVENDORID"},
    {"BROWSEARCUST", BROWSEARCUST, "ARCUST", "KEYCUSTOMERID"},
    {"BROWSEGLMASTER", BROWSEGLMASTER, "GLMASTER", "KEYACCOUNT"},
    {"BROWSEGLDEP", BROWSEGLDEP, "GLDEP", "KEYDEPARTMENTID"},
    {"BROWSEGLFISCAL", BROWSEGLFISCAL, "GLFISCAL", "KEYFISCALPERIODUP"},
    {"BROWSEPRCERT", BROWSEPRCERT, "PRCERT", "KEYCERTIFIEDID"},
    {"BROWSEPRUNTABL", BROWSEPRUNTABL, "PRUNTABL", "KEYTABLEID"},
    {"BROWSEPRSTATE", BROWSEPRSTATE, "PRSTATE", "KEYSTATEID"},
    {"BROWSEPRLOCAL", BROWSEPRLOCAL, "PRLOCAL", "KEYLOCALID"},
    {"BROWSEPREMP", BROWSEPREMP, "PREMP", "KEYEMPLOYEEID"},
    {"BROWSEPRCTABLE", BROWSEPRCTABLE, "PRCTABLE", "KEYTABLEID"},
    {"BROWSEINMASTER", BROWSEINMASTER, "INMASTER", "KEYITEMID"},
    {"BROWSEPOMASTER", BROWSEPOMASTER, "POMASTER", "KEYPOID"},
    {"BROWSEAPBATCH", BROWSEAPBATCH, "APBATCH", "KEYBATCHID"},
    {"BROWSETAXCODES", BROWSETAXCODES, "ARTCODE", "KEYTAXCODE"},
    {"BROWSEPRDED", BROWSEPRDED, "PRDED", "KEYDEDNUMBER"},
    {"BROWSEPRFRINGE", BROWSEPRFRINGE, "PRFRINGE", "KEYFRINGEID"},
    {"BROWSEPRLIAB", BROWSEPRLIAB, "PRLIAB", "KEYLBID"},
    {"BROWSEPRWC", BROWSEPRWC, "PRWC", "KEYWCID"},
    {"BROWSEEQHEADER", BROWSEEQHEADER, "EQHEADER", "KEYEQUIPMENTID"},
};

// Key values of the three rows (text keys, number keys) and the presets.
const char* kTextRows[] = {"B", "D", "F"};
// Runs parallel to kTextRows: index i is list row i + 1 in both. The gaps leave room for presets
// that fall between two rows.
const int kNumberRows[] = {20, 40, 60};

// One starting position, given both as text and as number, since the type of the key is known only
// at run time.
struct Preset {
  const char* what;
  const char* text;
  int number;
  int row;  // highlighted when the list opens
};

// A key without a row of its own opens on the next one, so C or 30 gives row 2 (D or 40). Past the
// end there is no next row and the last is taken: G or 70 gives row 3.
const Preset kPresets[] = {
    {"exact", "D", 40, 2},
    {"exact in another case", "d", 40, 2},
    {"between rows", "C", 30, 2},
    {"before the first", "A", 5, 1},
    {"beyond the last", "G", 70, 3},
    {"blank", "", 0, 1},
};

// Works on any table through its field descriptions, so the same two tests serve lookups with text
// and number keys. One field besides the key is filled as a marker that tells whose record is in
// the buffer.
class EveryLookup : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    decl_ = db::findFileByName(GetParam().table);
    ASSERT_NE(decl_, nullptr);
    const auto& meta = decl_->meta();
    const int k = meta.findKey(GetParam().key);
    ASSERT_GE(k, 0);
    // Only the first component of the key is set and compared, and its type picks between
    // kTextRows and kNumberRows.
    keyField_ = meta.keys()[static_cast<std::size_t>(k)].comps.at(0).field;
    textKey_ = meta.fields()[static_cast<std::size_t>(keyField_)].isText();
    // Takes the first field that is not the key; the loop stops as soon as otherField_ is no
    // longer -1.
    for (std::size_t i = 0; i < meta.fields().size() && otherField_ < 0; ++i)
      if (static_cast<int>(i) != keyField_) otherField_ = static_cast<int>(i);
    db::SHARE(decl_->file());
    // Added out of order: the list shows them in key order all the same.
    for (int i : {2, 0, 1}) {
      meta.clear(buffer());
      meta.set(buffer(), keyField_, keyValue(i));
      meta.set(buffer(), otherField_, otherValue("row", i));
      db::ADD(decl_->file());
      ASSERT_EQ(rt::ERRORCODE(), 0) << GetParam().table;
    }
  }
  void TearDown() override {
    db::CLOSE(decl_->file());
    db::Company::close();
  }
  void* buffer() { return decl_->file().buffer(); }
  rt::Value keyValue(int i) const {
    return textKey_ ? rt::Value(std::string(kTextRows[i])) : rt::Value(static_cast<std::int64_t>(kNumberRows[i]));
  }
  // Stored rows get r0, r1, r2 or 1, 2, 3, and the caller gets c0 or 9, so the caller's marker
  // never equals that of a row.
  rt::Value otherValue(const char* who, int i) const {
    const auto& f = decl_->meta().fields()[static_cast<std::size_t>(otherField_)];
    // two characters: the shortest such field holds them
    if (f.isText()) return rt::Value(std::string(1, who[0]) + std::to_string(i));
    return rt::Value(static_cast<std::int64_t>(std::string(who) == "row" ? i + 1 : 9));
  }
  // Fills the buffer only and stores nothing, like a form whose record is still being typed.
  void preset(const Preset& p) {
    decl_->meta().clear(buffer());
    decl_->meta().set(buffer(), keyField_, textKey_ ? rt::Value(std::string(p.text)) : rt::Value(std::int64_t{p.number}));
    decl_->meta().set(buffer(), otherField_, otherValue("caller", 0));
  }
  // Runs the lookup: checks the highlighted row, then presses `button`.
  void run(int expectRow, const char* button) {
    // The title comes from the resource itself, so the script finds the window without the test
    // repeating its text.
    const ui::ResourceNode* def = ui::ResourceLibrary::instance().find(std::string(GetParam().name) + "$WINDOW");
    ASSERT_NE(def, nullptr);
    ui::Script s;
    s.window(def->text)
        .call([expectRow](ui::Window& w) {
          const ui::Control* list = w.control("?BROWSE:1");
          ASSERT_NE(list, nullptr);
          ASSERT_NE(list->source, nullptr);
          EXPECT_EQ(list->source->rowCount(), 3);
          EXPECT_EQ(list->selected, expectRow);
          EXPECT_NE(w.feq("?LOCATOR"), 0);
        })
        .press(button);
    ui::HeadlessDriver d(s);
    // Must be set before the call, which takes no argument to say that a record is to be selected.
    classlib::RequestGlobal() = classlib::SelectRecord;
    GetParam().run();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  tlytest::TempDir dir_;
  const db::FileDecl* decl_ = nullptr;
  int keyField_ = -1, otherField_ = -1;
  bool textKey_ = false;
};

TEST_P(EveryLookup, OpensOnThePresetRowAndSelectLeavesIt) {
  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.what);
    preset(p);
    run(p.row, "?SELECT");
    EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
    // p.row counts from 1 and keyValue from 0. compareValues ignores trailing blanks, which a text
    // field of fixed length may add.
    EXPECT_EQ(rt::compareValues(decl_->meta().get(buffer(), keyField_), keyValue(p.row - 1)), 0);
    // The key alone would prove little for the exact preset, where it was right before the call;
    // the marker shows that the stored row was loaded.
    EXPECT_EQ(rt::compareValues(decl_->meta().get(buffer(), otherField_), otherValue("row", p.row - 1)), 0);
  }
}

TEST_P(EveryLookup, CloseAnswersTwoAndGivesTheCallersRecordBack) {
  // An exact, an in-between and a past-the-end key: in the last two the highlighted row has
  // another key than the caller, so a buffer left on that row would be noticed.
  for (const Preset& p : {kPresets[0], kPresets[2], kPresets[4]}) {
    SCOPED_TRACE(p.what);
    preset(p);
    // Kept as the field gives it back, not as preset, so that any change made by storing it in the
    // field does not count as a difference.
    const rt::Value key = decl_->meta().get(buffer(), keyField_);
    run(p.row, "?CLOSE");
    EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
    EXPECT_EQ(rt::compareValues(decl_->meta().get(buffer(), keyField_), key), 0);
    EXPECT_EQ(rt::compareValues(decl_->meta().get(buffer(), otherField_), otherValue("caller", 0)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Siblings, EveryLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
