#pragma once
// BROWSECLASS: a list over one table in key order, with ranges, filters,
// locators (LOCATORCLASS), edit in place (BROWSEEIPMANAGER), paged loading (a table of any size opens at once),
// per-cell colours and icons, green-bar stripes, record counts, select mode,
// and Insert/Change/Delete through the update procedure.
//
//   BROWSECLASS brw;
//   brw.Init(thisWindow, "?BROWSE:1", JCHEADER);
//   brw.AddSortOrder(JCH_KEYJOBID);
//   brw.SetFilter("JCH:Active=1 OR ShowInactive=1");
//   brw.BindLocal("ShowInactive", showInactive);
//   brw.AddLocator("?JOBLOCATOR");                  // or brw.AddLocator(myStepLocator)
//   brw.UpdateProcedure = [] { UPDATEJCHEADER(); };   // or thisWindow.Run(n, request)
//
// The list's columns come from the resource (`column use=JCH:JobID …`); a
// column's `use` is a record field or a local bound with BindLocal. Override
// SetQueueRecord for colours and icons, ValidateRecord to skip rows, and
// SetSort to choose the order.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/DataFields.h"
#include "classlib/WINDOWMANAGER.h"
#include "classlib/LOCATORCLASS.h"
#include "classlib/WindowComponent.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "rt/Expression.h"
#include "rt/Strings.h"
#include "ui/ListSource.h"

namespace db {
class PageQuery;
class ReadScope;
class Row;
struct FieldMeta;
}

namespace classlib {

class BROWSEEIPMANAGER;


class BROWSECLASS : public WindowComponent, public ui::ListSource {
 public:
  // A cell of a row: the text a row hook set, or else its column's value,
  // formatted by the column's picture the first time it is shown, so a list
  // of thousands of rows formats only what is on screen.
  class Cell {
   public:
    Cell() = default;
    // A value still to be formatted.
    explicit Cell(rt::Value v) : v_(std::move(v)), pending_(true) {}
    Cell& operator=(std::string text) {
      v_ = rt::Value(std::move(text));
      pending_ = false;
      return *this;
    }
    Cell& operator=(std::string_view text) { return *this = std::string(text); }
    Cell& operator=(const char* text) { return *this = std::string(text); }
    void setValue(rt::Value v) {
      v_ = std::move(v);
      pending_ = true;
    }
    // The text shown, blanks around it removed.
    const std::string& text(std::string_view picture) const;

   private:
    mutable rt::Value v_{std::string()};  // the text, or the value while pending_
    mutable bool pending_ = false;
  };
  struct Row {
    std::vector<Cell> cells;
    std::vector<ui::CellStyle> styles;
    std::string position;  // of the record in its key order (walks resume there)
    std::int64_t row = 0;  // the record's row in its file (0: a row being added in place)
    std::vector<rt::Value> keyValues;   // the order's key components
    std::vector<rt::Value> sortValues;  // the sort expression's values, when one is set
    rt::Value locate;                   // the value the order's locator searches
    std::vector<std::int64_t> joinRows;  // each joined table's row (0: none), when read in one statement
  };

  BROWSECLASS();
  ~BROWSECLASS() override;
  void Init(WINDOWMANAGER& wm, const char* listLabel, db::File& file);

  // --- sort orders (numbered from 1 in the order added); the range, filter
  // and locator calls apply to the order added last
  int AddSortOrder(const db::Key& key);
  // Rows whose `field` lies between low and high (equal to low when high is
  // left out); values are read when the list resets.
  void AddRange(std::string field, std::function<rt::Value()> low, std::function<rt::Value()> high = {});
  void AddRange(std::string field, rt::Value low);
  void SetFilter(std::string expression);
  // The order's locator: one the procedure owns (a step, entry, incremental
  // or filter locator), or an incremental locator fed by an entry.
  void AddLocator(LOCATORCLASS& locator);
  void AddLocator(const char* entryLabel);
  LOCATORCLASS* Locator() const;  // of the current order
  // The order to use; the base keeps the current one. Called at each reset.
  virtual int SetSort();
  int CurrentOrder() const { return order_; }
  // The key of the current order; null before AddSortOrder.
  const db::Key* CurrentKey() const { return order_ ? &order().key : nullptr; }
  void SetOrder(int n);
  // Orders the rows by sort expressions ("+UPPER(APV:VENDORNAME),-APV:VENDORID",
  // as the header sort hands them over) instead of the key; empty goes back to
  // the key. The rows are then read whole and sorted in memory. Takes effect
  // at the next reset.
  void SetSortExpression(std::string expression);
  const std::string& SortExpression() const { return sortText_; }
  // The next load highlights the row whose key equals the key values now in
  // the buffer, or else the nearest one after them (the last row when none
  // follows, the first when the values are blank): a lookup opens on the
  // caller's record.
  void StartAtBuffer();

  // A table joined to each row: the first row of `file` in `key` whose
  // leading components equal the `links` (names of fields of the browsed
  // table, an earlier join or bound locals), read into its buffer before the
  // row's range, filter, columns and sort are evaluated. An outer join
  // (default) blanks the buffer when no row matches; an inner join leaves
  // the row out; with `many` every matching row gives a list row. Columns,
  // filters and sort expressions then name the joined fields ("CUS:Name").
  void AddJoin(db::File& file, const db::Key& key, std::vector<std::string> links, bool inner = false,
               bool many = false);
  // The pages are read in one statement each (joins, ranges, the filter's
  // simple comparisons and the sort in SQL) and load into the record
  // buffers only the fields the list needs: its key, ranges, sort, the
  // filter's remaining parts, and its columns where row hooks may read them
  // (a browse without hooks shows them from the statement's row). A browse
  // whose own SetQueueRecord or
  // ValidateRecord reads other fields names them here; one that does not
  // gets whole records. The highlighted row is always read whole.
  void ReadsFields(std::vector<std::string> names);
  // Runs after every reset of the list (its first page read, the count
  // shown): where a window keeps its totals and counts. The virtual
  // AfterRefresh calls it.
  std::function<void()> OnRefresh;
  virtual void AfterRefresh() {
    if (OnRefresh) OnRefresh();
  }

  // Locals the filters and columns name ("ShowActive", "TagStr").
  template <typename T>
  void BindLocal(std::string name, T& ref) { locals_[rt::UPPER(name)] = ui::fieldRef(ref); }

  // --- rows
  virtual void SetQueueRecord(Row& row) {}
  // An override that skips rows must not call this base: the browse then
  // counts its rows by reading them (see RecordCount).
  virtual bool ValidateRecord() {
    validatedByBase_ = true;
    return true;
  }
  bool Stripes = true;
  int PageSize = 50;

  // --- buttons and the update procedure
  int InsertControl = 0, ChangeControl = 0, DeleteControl = 0, SelectControl = 0;
  int RecordCountControl = 0;  // shows "n Records" when GLO:RECORDCOUNTS is on
  bool ViewOnly = false;       // no Insert, Change or Delete
  std::function<void()> UpdateProcedure;  // runs the form; request in GLOBALREQUEST
  int AskProcedure = 0;                   // else wm.Run(AskProcedure, request)
  // Runs the update procedure with `request` for the highlighted row (none
  // for insert); answers its response.
  virtual int Ask(int request);
  // The highlighted row (1-based, 0 none); its record is in the buffer.
  int Selected() const;
  bool SelectMode() const;

  // --- resets
  void ResetSort(bool force = true);
  // Reloads and highlights the record now in the buffer.
  void ResetFromBuffer();
  // The rows the browse shows in its order. Counted by the database when
  // it alone can tell them (every range and filter part in SQL, no own row
  // checks or filter locator); else the rows past the loaded pages are read.
  std::int64_t RecordCount();
  // True once the rows have been read (the window has opened).
  bool Loaded() const { return loaded_; }
  // Highlights row n (1-based) and reads its record into the buffer.
  void SelectRow(int n);
  // Shows row n again from the record buffer (after an edit in place).
  void RefreshRow(int n);
  const Row* RowAt(int n) const;
  // A row being added in place, after row `after` (0: at the top); answers its number.
  int InsertBlankRow(int after);
  void RemoveRow(int n);

  // --- what locators and editors need
  // While a sort expression orders the rows: the direction of its first item.
  bool SortedByExpression() const { return !sorts_.empty(); }
  bool FirstSortDescending() const { return !sortDesc_.empty() && sortDesc_[0]; }
  // The fields the current order's ranges fix.
  std::vector<std::string> RangeFields() const;
  bool FieldGetter(const std::string& name, rt::Getter& out) const { return getter(name, out); }
  // The record field or bound local a column shows.
  bool ColumnField(int column, ui::FieldRef& out) const;
  // Puts the lowest values of the current order's ranges into the buffer.
  void PrimeRangeFields();
  BROWSEEIPMANAGER* Eip = nullptr;  // set by BROWSEEIPMANAGER::Init
  // --- WindowComponent
  bool TakeEvent() override;
  void Reset(bool force) override { ResetSort(force); }
  void SetAlerts() override;
  void Kill() override;

  // --- ListSource
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string cell(int row, int column) const override;
  ui::CellStyle style(int row, int column) const override;
  bool canFetchMore() const override;  // never while a row is edited in place
  void fetchMore() override;

  WINDOWMANAGER* Manager() const { return wm_; }
  // The window the list is on; null before Init and once the window is gone.
  ui::Window* ListWindow() const { return wm_ ? wm_->window.get() : nullptr; }
  db::File* File() const { return file_; }
  int ListControl() const { return list_; }

 private:
  struct Range {
    std::string field;
    std::function<rt::Value()> low, high;
  };
  struct Join {
    db::File* file;
    int key;
    std::vector<std::string> links;
    bool inner;
    bool many;
  };
  bool readJoins();
  struct Order {
    db::Key key;
    std::vector<Range> ranges;
    std::string filter;
    LOCATORCLASS* locator = nullptr;
  };
  class Binder;
  bool getter(const std::string& name, rt::Getter& out) const;
  void compile();
  void startWalk();
  bool nextRecord();  // the next row passing range and filter into the buffer
  const Order& order() const { return orders_[static_cast<std::size_t>(order_ - 1)]; }  // order_ >= 1
  std::vector<rt::Value> bufferKey() const;  // the current order's key values in the buffer
  bool inRange() const;
  bool rangeHolds(const Range& r) const;
  Row makeRow();
  // Cells, styles and locator value from the buffer; with `st` (a page's
  // statement row) the columns it holds from there.
  void fillRow(Row& r, db::Row* st = nullptr);
  void reselect();
  void updateButtons();
  void compileSort();
  void loadSorted();
  void readSorted();
  void readMore();
  // True when every read since `reads` began answered; otherwise empties
  // the list, ends it and tells the failure.
  bool keptWhole(const db::ReadScope& reads);
  bool told_ = false;  // this refresh told a failed read
  void stripe(int from, int to);
  int keyCompare(const std::vector<rt::Value>& a, const std::vector<rt::Value>& b) const;
  int findKeyRow(const std::vector<rt::Value>& target);

  WINDOWMANAGER* wm_ = nullptr;
  db::File* file_ = nullptr;
  bool openedFile_ = false;  // Init opened the table, Kill closes it
  int list_ = 0;
  std::vector<Order> orders_;
  int order_ = 0;
  std::map<std::string, ui::FieldRef> locals_;
  std::unique_ptr<rt::Expression> filter_;
  std::vector<Row> rows_;
  bool exhausted_ = true;
  std::string walkPos_;  // position of the last row read (walks resume after it)
  bool walking_ = false;
  std::vector<std::function<rt::Value()>> columnGetters_;
  // A column showing a record field reads it where it lies (at null: through its getter)
  std::vector<DataFieldPlace> columnPlaces_;
  std::vector<std::string> columnPictures_;
  bool loaded_ = false;
  std::string sortText_;
  std::vector<std::unique_ptr<rt::Expression>> sorts_;
  std::vector<bool> sortDesc_;
  std::vector<rt::Value> startKey_;
  bool startPending_ = false;
  int lastOrder_ = 0;
  std::vector<std::unique_ptr<LOCATORCLASS>> ownLocators_;
  std::vector<Join> joins_;
  bool validatedByBase_ = false, ownValidation_ = false;
  // --- pages read in one statement (null: the file is walked row by row)
  bool planPage();
  bool keepsRow();  // the in-memory checks of the row in the buffers
  // Reads rows after the last one; keeps up to `want` of them as list rows,
  // or only counts them into `counted`.
  void readPage(std::int64_t want, std::int64_t* counted);
  std::unique_ptr<db::PageQuery> page_;
  std::unique_ptr<rt::Expression> restFilter_;  // the filter's parts SQL does not decide
  std::vector<bool> rangeInSql_;
  bool sortInSql_ = false;
  std::vector<std::string> reads_;
  bool readsNamed_ = false;
  // Each column's field in the page's statement row (-1: from the buffer
  // or its getter) and that field.
  std::vector<int> columnAt_;
  std::vector<const db::FieldMeta*> columnMeta_;
};

}  // namespace classlib
