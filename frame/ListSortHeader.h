#pragma once
// Sorting a browse list by clicking its column headers: a plain click sorts
// by the column (again: the other way), Ctrl+click adds the column to a sort
// by several columns (or turns it there), Shift+click drops the sort. The
// sorted columns are marked in their headers ("[+]", "[-2]" ...) and the
// order goes to the window as a sort expression ("+UPPER(JCH:JOBID),-JCH:NAME")
// through ApplyOrder, which every window supplies.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Window.h"

namespace tlyjc {

// What the sort needs to know of a browse's view.
class ListSortView {
 public:
  virtual ~ListSortView() = default;
  // True when `label` (case ignored) is one of the view's fields.
  virtual bool HasField(std::string_view label) const = 0;
  // True when the view's first table is served by an SQL driver.
  virtual bool SqlDriver() const { return false; }
};

// A list's rows kept in memory, for lists without a view.
class ListSortRows {
 public:
  virtual ~ListSortRows() = default;
  virtual void SortBy(const std::string& expression) = 0;
};

// Sorts a list of plain texts by an expression over its columns' field names.
class StringListSortRows : public ListSortRows {
 public:
  StringListSortRows(ui::StringListSource& rows, const ui::Control& list) : rows_(rows), list_(list) {}
  void SortBy(const std::string& expression) override;

 private:
  ui::StringListSource& rows_;
  const ui::Control& list_;
};

struct ListSortKeyComponent {
  std::string label;  // "JCH:JobID"
  bool descending = false;
};

class ListSortHeader {
 public:
  struct HeaderEntry {
    std::string LISTHEADERTEXT;
    std::int32_t FIELDNO = 0;
  };
  struct SortEntry {
    std::int32_t LISTSORTCOLUMN = 0;
    std::int32_t PREVLISTSORTCOLUMN = 0;  // negative: descending
  };

  virtual ~ListSortHeader() = default;

  // Windows pass their browse's view, no key, 0 for both guards and empty
  // names (nothing saved or restored); `rows` only for lists without a view.
  void Init(ui::Window& window, int listControl, int guard1, const std::vector<ListSortKeyComponent>* primaryKey,
            const ListSortView* view, int guard2, std::string_view procedureName, std::string_view iniFileName,
            ListSortRows* rows = nullptr);
  // 1 when the event was a header click of this list and has been handled.
  std::uint8_t TakeEvent();
  void SetAlerts() {}
  void ClearSort();
  void RestoreFromText(std::string_view text);
  void Kill();
  // The sort as saved: "JCH:JOBID,-JCH:NAME".
  std::string SavedForm() const;
  // The expression last handed to ApplyOrder.
  const std::string& CurrentExpression() const { return expression_; }

  virtual std::string FieldSortExpression(std::string_view sign, std::string_view fieldName, std::string_view picture);
  virtual void ApplyOrder(const std::string& expression) {}
  virtual std::uint8_t IsSortable(std::string_view fieldName);
  virtual std::uint8_t AllowDescending(std::string_view fieldName) { return 1; }
  virtual void SetSortColors(int signedColumn);
  virtual void AfterInit() {}

  ui::Control* LISTQUEUE = nullptr;
  std::vector<HeaderEntry> QUEUELISTHEADER;
  std::vector<SortEntry> QUEUELISTSORT;
  std::int32_t LISTCONTROL = 0;
  std::uint8_t INITED = 0;
  std::string INIFILENAME, PROCEDURENAME;
  std::int16_t SORTORDER = 0, PREVSORTORDER = 0;
  std::uint8_t FORCECHANGESIGNORDER = 0, FORCEFINDRECORD = 0;
  std::int32_t LASTKEYCODE = 1;
  std::string FIRSTSORTFIELD;
  const ListSortView* VIEW = nullptr;
  const std::vector<ListSortKeyComponent>* PK = nullptr;
  std::uint8_t DISABLENONVIEWCOLUMNS = 0, NOCASE = 0, USEPICTUREFORCASE = 0, MULTIPLECOLUMNS = 0, USESORTCOLORS = 0;
  std::int32_t HDRSORTBACKCOLORASC = 0, COLSORTBACKCOLORASC = 0, HDRSORTBACKCOLORDEC = 0, COLSORTBACKCOLORDEC = 0;

 private:
  bool columnExists(int column) const;
  bool columnShown(int column) const;
  std::string fieldName(int column) const;
  void restoreHeaders();
  void applySort();
  void save();
  void restore();
  std::string cellValue(int column) const;
  ui::Window* window_ = nullptr;
  ListSortRows* rows_ = nullptr;
  std::string expression_;
};

}  // namespace tlyjc
