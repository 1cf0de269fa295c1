/*
 * Keeps the lists that limit a report, stored as LIMLIST rows under a file, a format id and a
 * type, and tests record buffers against them. Two windows edit such lists through the shared
 * readList, addRow and deleteRow, and USERDEFTEST applies the user-defined ones to the record now
 * in the buffer. The windows take their input from global variables and answer through
 * GLOBALRESPONSE. The file also formats currency and asks for PDF options and a bar colour.
 */
#include "siblings/MiscLimits.h"

#include <map>
#include <memory>
#include <vector>

#include "data/Globals.h"
#include "data/tables/APLIMITS.h"
#include "data/tables/ARCUST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/USERDEF.h"
#include "db/File.h"
#include "db/RecordBinder.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Expression.h"
#include "rt/MapBinder.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"
#include "ui/RejectedEntry.h"
#include "ui/Window.h"

namespace tlymisc {
namespace {

// One LIMLIST row in memory. `recordId` finds it again for deletion; `number` is the id in a
// numeric list, the field number in a user-defined test, and 0 in a plain text list.
struct ListRow {
  std::int32_t recordId;
  std::string text;
  std::uint32_t number;
};

// The rows of one list of one format, in key order.
std::vector<ListRow> readList(std::string_view file, std::uint32_t id, std::string_view type) {
  std::vector<ListRow> out;
  // LL is the table's global buffer and may hold a row the caller is using, so it is saved here
  // and put back at the end; addRow and deleteRow do the same.
  const LIMLIST_Record kept = LL;
  db::OPEN(LIMLIST);
  db::CLEAR(LIMLIST);
  LL.LimitFile = std::string(file);
  LL.LimitID = id;
  LL.LimitType = std::string(type);
  // Starts at the first key at or after this file, id and type, with the value still blank, so
  // that the group is read from its beginning.
  db::SET(LL_KEYLIMIT, LL_KEYLIMIT);
  for (;;) {
    db::NEXT(LIMLIST);
    // The key order keeps a group together, so the first row outside it ends the list, as does the
    // end of the table.
    if (rt::ERRORCODE() || rt::UPPER(LL.LimitFile.clip()) != rt::UPPER(file) || LL.LimitID != id ||
        rt::UPPER(LL.LimitType.clip()) != rt::UPPER(type))
      break;
    out.push_back({LL.RecordID, LL.StringValue.clip(), LL.NumericValue});
  }
  db::CLOSE(LIMLIST);
  LL = kept;
  return out;
}

// These types hold record numbers, which go into NumericValue; the others are compared as text.
bool numericType(std::string_view type) {
  const std::string t = rt::UPPER(type);
  return t == "CUSTOMERID" || t == "EMPLOYEEID" || t == "VENDORID";
}

// Adds one row; false (with a message shown) when it cannot be added.
bool addRow(std::string_view file, std::uint32_t id, std::string_view type, const std::string& text,
            std::uint32_t number) {
  const LIMLIST_Record kept = LL;
  db::OPEN(LIMLIST);
  db::CLEAR(LIMLIST);
  LL.LimitFile = std::string(file);
  LL.LimitID = id;
  LL.LimitType = std::string(type);
  LL.StringValue = text;
  LL.NumericValue = number;
  db::ADD(LIMLIST);
  // Taken before the close, which could replace the error of the ADD.
  const int e = rt::ERRORCODE();
  const std::string why = rt::errorSummary();
  db::CLOSE(LIMLIST);
  LL = kept;
  if (e) ui::MESSAGE("The entry could not be added: " + why, "Edit List", ui::Icon::Exclamation);
  return e == 0;
}

bool deleteRow(std::int32_t recordId) {
  const LIMLIST_Record kept = LL;
  db::OPEN(LIMLIST);
  db::CLEAR(LIMLIST);
  LL.RecordID = recordId;
  // The row has to be fetched first, because DELETE removes the current one. A row that is already
  // gone gives false without a message.
  db::GET(LIMLIST, LL_KEYRECORDID);
  bool ok = rt::ERRORCODE() == 0;
  if (ok) {
    db::DELETE(LIMLIST);
    ok = rt::ERRORCODE() == 0;
  }
  db::CLOSE(LIMLIST);
  LL = kept;
  return ok;
}

// Captions of the user-defined fields of "JCHeader" or "ARCust" (U1..U15),
// "Field n" where the suite names none.
std::vector<std::string> captions(std::string_view tag, int fields) {
  std::vector<std::string> out;
  const USERDEF_Record kept = USD;
  db::OPEN(USERDEF);
  db::CLEAR(USERDEF);
  USD.File = rt::UPPER(tag) == "ARCUSTUD" ? "ARCust" : "JCHeader";
  db::GET(USERDEF, USD_KEYFILE);
  const bool found = rt::ERRORCODE() == 0;
  for (int i = 1; i <= fields; ++i) {
    rt::Value v;
    std::string name;
    // The caption fields are named U1, U2 and so on, which lets the record's metadata fetch them
    // by number.
    if (found) name = rt::CLIP(USERDEF_Meta().get(&USD, "U" + std::to_string(i)).toText());
    out.push_back(name.empty() ? "Field " + std::to_string(i) : name);
  }
  db::CLOSE(USERDEF);
  USD = kept;
  return out;
}

// The number of user-defined fields each table is given here; it bounds both the captions offered
// and the rows USERDEFTEST accepts.
int fieldsOf(std::string_view tag) { return rt::UPPER(tag) == "ARCUSTUD" ? 10 : 15; }
std::string prefixOf(std::string_view tag) { return rt::UPPER(tag) == "ARCUSTUD" ? "ARC" : "JCH"; }

}  // namespace

// Values for the same field are alternatives, while different fields must all match. With East and
// West for field 3 and Steel for field 5, a record passes when field 3 is East or West and field 5
// is Steel. An empty list passes everything.
std::uint8_t USERDEFTEST(std::string_view tableTag, std::string_view limitsFile, std::uint32_t limitId) {
  const std::vector<ListRow> rows = readList(limitsFile, limitId, tableTag);
  if (rows.empty()) return 1;
  // Rows whose field number the table does not have are left out and so do not affect the result.
  std::map<std::uint32_t, std::vector<std::string>> byField;
  for (const ListRow& r : rows)
    if (r.number >= 1 && static_cast<int>(r.number) <= fieldsOf(tableTag)) byField[r.number].push_back(r.text);
  // Each test compares the bound field of the buffer with a bound value:
  // nothing the user typed becomes expression text.
  std::string wanted;
  rt::MapBinder values;
  values.add("LOC:Wanted", wanted);
  // Resolves names such as JCH:UD3 to the record buffers and LOC:Wanted to the variable above.
  db::RecordBinder buffers(&values);
  for (const auto& [field, texts] : byField) {
    const std::string name = prefixOf(tableTag) + ":UD" + std::to_string(field);
    std::string error;
    const auto test = rt::Expression::compile("UPPER(CLIP(" + name + ")) = UPPER(CLIP(LOC:Wanted))", buffers, error);
    if (!test) return 0;  // a test that cannot be made selects nothing
    bool any = false;
    for (const std::string& t : texts) {
      // The compiled test reads `wanted` through its binding, so one compilation serves all values
      // of the field.
      wanted = t;
      if (test->test()) {
        any = true;
        break;
      }
    }
    // One field without a match is enough to reject the record.
    if (!any) return 0;
  }
  return 1;
}

// The amount is brought to two decimals before its sign is tested, so -0.001 gives "$0.00". The
// digits are formatted without a sign to put the minus before the dollar: -1234.5 becomes
// "-$1,234.50".
std::string EDITCURRENCY(double amount, std::string_view, std::string_view) {
  const rt::Decimal d = rt::Decimal::fromDouble(amount, 2);
  const bool negative = d < rt::Decimal();
  const std::string digits = rt::CLIP(rt::LEFT(rt::FORMAT(negative ? -d : d, "@n15.2")));
  return (negative ? "-$" : "$") + digits;
}

// The table is static, so the returned pointer stays valid after the call.
const BarColour* barColours(std::size_t& count) {
  static const BarColour colours[] = {{"Light Green", 0xDDFFDD}, {"Light Blue", 0xFFEEDD}, {"Light Grey", 0xE8E8E8},
                                      {"Light Yellow", 0xCCFFFF}, {"Light Rose", 0xEEDDFF},  {"Light Cyan", 0xFFFFDD}};
  count = sizeof colours / sizeof colours[0];
  return colours;
}

// `fileName` changes only on OK. The answer is 1 when OK was pressed with the open box set; both a
// cancel and an OK without it give 0.
std::uint8_t PDFOPTIONS(rt::FString<250>& fileName) {
  ui::Window w("PDFOPTIONS$WINDOW");
  if (!w.ok()) return 0;
  std::string file = fileName.clip();
  std::uint8_t open = 0;
  w.bind("LOC:File", file);
  w.bind("LOC:Open", open);
  w.open();
  bool done = false;
  while (w.accept()) {
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?BROWSE")) {
      // Brings the typed text into `file` before it is used; if an entry is rejected, the loop
      // goes on and the user can correct it.
      if (!w.update()) continue;
      if (ui::FILEDIALOG("PDF File Name and Location", file, "PDF Files|*.pdf|All Files|*.*", true)) w.display();
    } else if (w.field() == w.feq("?OK")) {
      if (!w.update()) continue;
      if (rt::CLIP(file).empty()) {
        ui::MESSAGE("Please enter the name of the PDF file.", "PDF Options", ui::Icon::Exclamation);
        continue;
      }
      done = true;
      w.close();
    } else if (w.field() == w.feq("?CANCEL")) {
      w.close();
    }
  }
  if (!done) return 0;
  fileName = rt::CLIP(file);
  return open ? 1 : 0;
}

}  // namespace tlymisc

using namespace tlymisc;

namespace {

// A list of LIMLIST rows shown in one or two columns.
struct RowsSource : ui::ListSource {
  std::vector<std::vector<std::string>> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    // Rows and columns count from 1, and anything outside the list is an empty cell.
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    return column >= 1 && column <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(column - 1)] : "";
  }
};

std::string listTitle(std::string_view type) {
  const std::string t = rt::UPPER(type);
  if (t == "JOBID") return "Job List";
  if (t == "CUSTOMERID") return "Customer List";
  if (t == "COSTCODE") return "Cost Code List";
  if (t == "EMPLOYEEID") return "Employee List";
  if (t == "VENDORID") return "Vendor List";
  return std::string(type) + " List";
}

}  // namespace

extern "C" void UPDATELIMLIST() {
  GLOBALREQUEST = 0;
  // Set before the window is loaded, so that a window that cannot be shown also answers as
  // cancelled.
  GLOBALRESPONSE = RequestCancelled;
  const std::string file = JOBFIELD.clip();
  const std::string type = REPORTFILTER.clip();
  // The format is in the buffer of the table the lists belong to.
  const std::uint32_t id = rt::UPPER(file) == "APLIMITS" ? APL.LimitID : JCL.LimitID;
  const bool numeric = numericType(type);
  ui::Window w("UPDATELIMLIST$WINDOW");
  if (!w.ok()) return;
  w.setTitle("Edit " + listTitle(type));
  rt::FString<30> value;
  w.bind("LOC:Value", value);
  RowsSource source;
  // Runs parallel to source.rows: a selected line's position leads to the record id needed to
  // delete it.
  std::vector<ListRow> rows;
  const int list = w.feq("?LIST");
  // Reads the list again from the table after each change, so the window shows what is really
  // stored.
  auto reload = [&] {
    rows = readList(file, id, type);
    source.rows.clear();
    for (const ListRow& r : rows) source.rows.push_back({numeric ? std::to_string(r.number) : r.text});
    w.setList(list, &source);
    w.changed(list);
  };
  w.open();
  reload();
  while (w.accept()) {
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?ADD")) {
      if (!w.update()) continue;
      const std::string text = value.clip();
      std::uint32_t number = 0;
      if (text.empty()) continue;
      if (numeric) {
        rt::Decimal d;
        // Digits only, so signs, blanks and decimals are refused before parsing. The upper bound
        // is the largest value a 32-bit id can hold, which makes the cast below exact.
        if (text.find_first_not_of("0123456789") != std::string::npos || !rt::Decimal::parse(text, d) ||
            d <= rt::Decimal() || d > rt::Decimal(4294967295LL)) {
          ui::MESSAGE("Please enter a number above 0.", w.title, ui::Icon::Exclamation);
          continue;
        }
        number = static_cast<std::uint32_t>(d.toInt());
      }
      bool dup = false;
      // Numbers are compared by value, so "0042" is a duplicate of 42; text is compared without
      // regard to case.
      for (const ListRow& r : rows)
        dup = dup || (numeric ? r.number == number : rt::UPPER(r.text) == rt::UPPER(text));
      if (dup) {
        ui::MESSAGE(text + " is already in the list.", w.title, ui::Icon::Exclamation);
        continue;
      }
      // A number is stored in its plain form, "42" for "0042". The entry field is emptied only
      // when the row was added, so a refused value can be corrected.
      if (addRow(file, id, type, numeric ? std::to_string(number) : text, number)) {
        value = "";
        w.display();
        reload();
      }
    } else if (w.field() == w.feq("?DELETE")) {
      const int row = w.control(list)->selected;
      if (row >= 1 && row <= static_cast<int>(rows.size())) {
        deleteRow(rows[static_cast<std::size_t>(row - 1)].recordId);
        reload();
      }
    } else if (w.field() == w.feq("?CLOSE")) {
      // Additions and deletions are already in the table by now; closing only reports completion.
      GLOBALRESPONSE = RequestCompleted;
      w.close();
    }
  }
}

// Edits the rows USERDEFTEST reads: NumericValue holds the field's number and StringValue the
// wanted text. The format id comes from DECIMALVARIABLE here, not from a table buffer.
extern "C" void BROWSELIMLISTUD() {
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = RequestCancelled;
  const std::string file = JOBFIELD.clip();
  const std::string tag = REPORTFILTER.clip();
  const auto id = static_cast<std::uint32_t>(DECIMALVARIABLE.value().toInt());
  ui::Window w("BROWSELIMLISTUD$WINDOW");
  if (!w.ok()) return;
  const std::vector<std::string> names = captions(tag, fieldsOf(tag));
  w.setTitle(rt::UPPER(tag) == "ARCUSTUD" ? "User Defined Customer Limits" : "User Defined Job Limits");
  rt::FString<40> field;
  rt::FString<30> value;
  w.bind("LOC:Field", field);
  w.bind("LOC:Value", value);
  w.setItems(w.feq("?FIELD"), names);
  RowsSource source;
  std::vector<ListRow> rows;
  const int list = w.feq("?LIST");
  auto reload = [&] {
    rows = readList(file, id, tag);
    // A row whose field number has no caption is shown with "?", so it can still be seen and
    // deleted.
    source.rows.clear();
    for (const ListRow& r : rows)
      source.rows.push_back({r.number >= 1 && r.number <= names.size() ? names[r.number - 1] : "?", r.text});
    w.setList(list, &source);
    w.changed(list);
  };
  // There is always a first caption, since fieldsOf answers 10 or 15 and captions fills every
  // place.
  field = names.front();
  w.open();
  reload();
  while (w.accept()) {
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?ADD")) {
      if (!w.update()) continue;
      std::uint32_t number = 0;
      // The window gives back the caption chosen, which is turned into its number, counted from 1;
      // 0 means it matched none.
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == field.clip()) number = static_cast<std::uint32_t>(i + 1);
      if (number == 0) {
        ui::MESSAGE("Please choose the field to test.", w.title, ui::Icon::Exclamation);
        continue;
      }
      // An empty value is accepted: it tests for a field that is blank.
      if (addRow(file, id, tag, value.clip(), number)) {
        value = "";
        w.display();
        reload();
      }
    } else if (w.field() == w.feq("?DELETE")) {
      const int row = w.control(list)->selected;
      if (row >= 1 && row <= static_cast<int>(rows.size())) {
        deleteRow(rows[static_cast<std::size_t>(row - 1)].recordId);
        reload();
      }
    } else if (w.field() == w.feq("?CLOSE")) {
      GLOBALRESPONSE = RequestCompleted;
      w.close();
    }
  }
}

// DECIMALVARIABLE brings in the current colour and takes back the chosen one. It is left alone on
// Cancel.
extern "C" void READABILITYBARS() {
  GLOBALRESPONSE = RequestCancelled;
  ui::Window w("READABILITYBARS$WINDOW");
  if (!w.ok()) return;
  std::size_t n = 0;
  const BarColour* colours = barColours(n);
  struct Swatches : RowsSource {
    const BarColour* c = nullptr;
    // Paints each line in the colour it names; rows count from 1, the array from 0.
    ui::CellStyle style(int row, int) const override {
      ui::CellStyle s;
      s.bg = c[row - 1].colour;
      return s;
    }
  } source;
  source.c = colours;
  for (std::size_t i = 0; i < n; ++i) source.rows.push_back({colours[i].name});
  const int list = w.feq("?COLOURS");
  w.setList(list, &source);
  const auto current = static_cast<std::int32_t>(DECIMALVARIABLE.value().toInt());
  w.open();
  // Marks the colour now in use; one that is not in the table selects nothing here.
  for (std::size_t i = 0; i < n; ++i)
    if (colours[i].colour == current) w.selectRow(list, static_cast<int>(i + 1));
  while (w.accept()) {
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    if (w.field() == w.feq("?OK")) {
      const int row = w.control(list)->selected;
      // OK with no line selected closes the window but leaves the response as cancelled.
      if (row >= 1 && row <= static_cast<int>(n)) {
        DECIMALVARIABLE = rt::Decimal(colours[row - 1].colour);
        GLOBALRESPONSE = RequestCompleted;
      }
      w.close();
    } else if (w.field() == w.feq("?NONE")) {
      // Choosing no colour is a completed answer with the value 0, which the caller can tell from
      // Cancel by GLOBALRESPONSE.
      DECIMALVARIABLE = rt::Decimal(0);
      GLOBALRESPONSE = RequestCompleted;
      w.close();
    } else if (w.field() == w.feq("?CANCEL")) {
      w.close();
    }
  }
}
