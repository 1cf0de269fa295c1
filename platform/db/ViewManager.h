#pragma once
// VIEWMANAGER: a primary table with joined tables, read row by row in key
// order or in the order of sort expressions, within range limits and
// filters. Filters and sort expressions go through the runtime's expression
// evaluator with bound names (`JCC:CostCode`), never into SQL, so a value
// with a quote in it is only ever a value.
//
//   db::VIEWMANAGER v;
//   v.Init(JCCOST);
//   v.AddJoin(JCHEADER, JCH_KEYJOBID, {"JCC:JobID"});        // outer join
//   v.SetOrder(JCC_KEYJOBCODE);
//   v.AddRange("JCC:JobID", rt::Value(job));
//   v.SetFilter("JCC:CostType = 'L'");
//   if (v.Open() == db::Level::Benign)
//     while (v.Next() == db::Level::Benign) use(JCC, JCH);
//   v.Close();
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "db/RecordBinder.h"
#include "rt/MapBinder.h"

namespace db {

class VIEWMANAGER {
 public:
  VIEWMANAGER() = default;
  virtual ~VIEWMANAGER();
  VIEWMANAGER(const VIEWMANAGER&) = delete;
  VIEWMANAGER& operator=(const VIEWMANAGER&) = delete;

  void Init(File& primary);
  // Joins `file` through `key`: its leading components take the values of
  // `links` (bound names of fields of the primary or an earlier join). Each
  // matching row gives a view row; an outer join gives one row with a blank
  // buffer when nothing matches, an inner join drops the row.
  void AddJoin(File& file, const Key& key, std::vector<std::string> links, bool inner = false);
  // Key order (default: file order).
  void SetOrder(const Key& key);
  // Sort expressions, comma separated, each optionally led by '+' or '-'
  // ("-JCC:CurrentBudget, JCC:CostCode"); empty returns to key order.
  void SetSort(const std::string& order);
  // Range limits on a primary field: equal to a value, or between two.
  void AddRange(const std::string& field, const rt::Value& value);
  void AddRange(const std::string& field, const rt::Value& low, const rt::Value& high);
  void ClearRanges();
  // Filters by id, all must hold ("" removes the one with that id).
  void SetFilter(const std::string& text, const std::string& id = "1");
  // Locals the filter and sort texts may name.
  rt::MapBinder& Locals() { return locals_; }
  // Rows are read through once: a join on a whole unique key reads each
  // distinct row once for the scan (as a sorted view collects its rows), so
  // a joined row the caller changes during the scan shows as first read.
  void SetQuickScan(bool on) { quickScan_ = on; }
  // For a caller that writes no row through the view: a sorted view keeps
  // the records it collects (up to kKeptBytes, past which it reads each row
  // again) and hands them back unread, the files left where the collection
  // ended; a row changed meanwhile shows as collected.
  void SetKeepRows(bool on) { keepRows_ = on; }
  static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
  // For a caller that writes no row through the view and reads no other
  // field of the buffer: `file` (the primary or a joined file) reads only
  // `fields` (plain or bound names) and what the view reads of it itself
  // (its ranges, links, filters and sorts), each row from a narrow
  // statement, the buffer's other fields blank. A joined file reads so
  // when it is joined on a whole unique key, the primary in key order or
  // sorted; one with an array field named is read whole. In key order the
  // view then reads forward only (Previous is refused).
  void SetReads(File& file, const std::vector<std::string>& fields);
  // The same for every file of the view, from bound names ("JCC:CostCode"):
  // each reads the names of its prefix (none for a file no name names).
  // The list replaces an earlier one.
  void SetReads(const std::vector<std::string>& names);

  // Opens the files and compiles the filters; a bad filter is error 36 and
  // Level::Notify (the caller shows warning 36) and the view runs without it.
  int Open();
  // Back to the first row.
  int Reset();
  // Level::Benign with the row in the buffers; Level::Notify at the end;
  // Level::Fatal on a file error (a joined table's read too).
  [[nodiscard]] int Next();
  [[nodiscard]] int Previous();
  void Close();
  std::string FilterError() const { return filterError_; }

 protected:
  // A copy of a record buffer.
  struct Record {
    std::string bytes;
    std::vector<std::string> held;
  };
  // Where a record's bytes are, the texts held elsewhere (memos and blobs)
  // aside.
  struct Layout {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<const FieldMeta*> held;
  };
  static Layout layoutOf(const TableMeta& m);
  static void keepRecord(const File& f, const Layout& l, Record& out);
  static void restoreRecord(File& f, const Layout& l, const Record& r);
  // A kept record as it differs from another of its table (the first kept,
  // whole): records are mostly the padding of their texts, alike in all.
  struct Packed {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // offset and length of the bytes that differ
    std::string bytes;
    std::vector<std::string> held;
  };
  static constexpr std::size_t kBlock = 32;
  static std::size_t pack(const File& f, const Layout& l, std::string& base, Packed& out);
  static void unpack(File& f, const Layout& l, const std::string& base, const Packed& p);
  // A file read field by field (SetReads): its fields, where they lie in
  // the record, and their names for the narrow statement.
  struct Narrow {
    bool on = false;
    std::vector<int> fields;
    std::vector<std::string> names;
    Layout layout;
  };
  // Where a link's value is read: the file and field its name resolves to.
  struct LinkField {
    File* file = nullptr;
    int field = -1, elem = 0;
  };
  static LinkField resolveLink(std::string_view name);
  struct Join {
    File* file;
    int key;
    std::vector<std::string> links;
    bool inner;
    std::vector<LinkField> linkFields;  // as the view opened
    Narrow narrow;
    // Read field by field: the distinct rows read (a row's place + 1 is its
    // id in a collected row; 0 none), by their link values, and the one in
    // the buffer.
    std::vector<Record> narrowRows;
    std::unordered_map<std::string, std::size_t> narrowSeen;
    std::string narrowLinks;
    std::size_t narrowAt = 0;
    Record narrowBlank;  // the fields read, blank
    bool started = false;
    bool blank = false;
    std::int64_t row = 0;  // the row joined (0: blank)
    // A join on a whole unique key reads each distinct row once while the
    // sorted rows are collected (by its link values; row 0 for none), and a
    // sorted row naming the row read last takes its record again unread.
    bool cacheable = false;
    Layout layout;
    std::unordered_map<std::string, std::pair<std::int64_t, Record>> seen;
    // The row last read into the buffer, its record and, in key order, the
    // link values it was read for: the next view row naming it again takes
    // the record unread while the file still stands on that row unchanged.
    std::int64_t loadedRow = 0, loadedVersion = -1;
    Record loaded;
    std::string loadedLinks;
    std::unordered_map<std::int64_t, Packed> kept;  // by row, while a sorted view keeps its rows
    std::string keptBase;
  };
  struct Range {
    std::string field;
    rt::Value low, high;
  };
  bool startPrimary(int dir);
  bool stepPrimary(int dir);
  bool inRange(bool& past);
  bool startJoin(std::size_t j);
  bool stepJoin(std::size_t j);
  bool single(std::size_t j) const;
  static rt::Value linkValue(const Join& jn, std::size_t i);
  std::string linkValues(const Join& jn) const;
  static void keepFields(const File& f, const Layout& l, Record& out);
  static void restoreFields(File& f, const Layout& l, const Record& r);
  bool narrowReads(File& f, const std::vector<std::string>& own, Narrow& out) const;
  bool startNarrowJoin(Join& jn);
  static void keep(const Join& jn, Record& out);
  static void restore(const Join& jn, const Record& r);
  void forget();
  bool passes();
  bool passesPrimary();
  void findWindow();
  bool pastWindow() const;
  int nextKeyOrder(int dir);
  int joinFailure();
  int collectSorted();
  // False (the first failure's error set) when a read of the row failed.
  bool loadSorted(std::size_t i);

  File* primary_ = nullptr;
  int order_ = -1;
  std::vector<Join> joins_;
  std::vector<Range> ranges_;
  std::vector<std::pair<std::string, std::string>> filterTexts_;
  std::vector<std::pair<std::string, bool>> sortTexts_;
  std::vector<std::unique_ptr<rt::Expression>> filters_;
  // Filters that name only the primary's fields: tried before any join is
  // read, so a row they drop costs no joined rows.
  std::vector<std::unique_ptr<rt::Expression>> primaryFilters_;
  std::vector<std::unique_ptr<rt::Expression>> sorts_;
  std::vector<bool> sortDescending_;  // one per compiled sort
  // A key of the primary whose leading text field the filters bound
  // ("JCC:JobID <= 'X'"): a sorted view in file order collects its rows by
  // that key between the bounds instead of trying the filters on every row.
  struct KeyWindow {
    int key = -1;  // none
    int field = -1;
    bool nocase = false;
    std::string start;               // the key's first value that can pass ("": from the first row)
    std::vector<std::string> stops;  // a value above one of these over its length cannot pass
  };
  KeyWindow window_;
  bool windowWalk_ = false;
  // SetReads: the names asked for, by file (nullptr: by their prefix), the
  // names the view's texts read, and the primary's narrow walk.
  std::vector<std::pair<const File*, std::string>> reads_;
  bool readsOfAll_ = false;
  std::vector<std::string> named_;
  Narrow primaryNarrow_;
  int narrowKey_ = -1;  // the key a sorted view in file order collects by
  std::unique_ptr<KeyCursor> narrowCursor_;
  std::int64_t narrowRow_ = 0;
  rt::MapBinder locals_;
  RecordBinder binder_{&locals_};
  std::string filterError_;
  bool open_ = false;
  bool joinFailed_ = false;  // a join's read failed (not its end)
  bool started_ = false;
  bool atEnd_ = false;
  bool quickScan_ = false;
  bool collecting_ = false;
  int lastDir_ = 0;
  // sorted mode
  struct SortedRow {
    std::vector<rt::Value> keys;
    std::vector<std::int64_t> rows;  // primary, then each join (0: blank)
    Packed record;                   // the primary's, when kept
    Record fields;                   // the primary's, read field by field
  };
  bool keepRows_ = false;
  bool kept_ = false;  // sorted_ holds the rows' records
  Layout primaryLayout_;
  std::string primaryBase_;
  void keepSorted(SortedRow& row, std::size_t& bytes);
  void dropKept();
  void dropNarrow();
  std::vector<SortedRow> sorted_;
  long cursor_ = -1;
  std::vector<File*> opened_;
};

}  // namespace db

namespace QV {
// The second view-manager class: the same view, read through once.
class VIEWMANAGER : public db::VIEWMANAGER {
 public:
  VIEWMANAGER() { SetQuickScan(true); }
};
}  // namespace QV
