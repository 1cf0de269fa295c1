/*
 * Gives one report of a universal run a saved format row of its own family, built from the
 * universal APLIMITS row, and deletes it when the object ends. The constructor fills the family
 * table's buffer with the common fields, then the family's rules, and inserts it. Only then does
 * it copy the list rows, because they are stored under the new id. A zero id means there is no row
 * to use or remove.
 */
#include "reports/universal/TemporaryFormat.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/ARLIMITS.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/TableMeta.h"
#include "db/TableScope.h"
#include "reports/common/FormatTable.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::universal {

// Marks a computed source in a rule. ValueOf compares the text before it looks up a field, and the
// leading "=" keeps it apart from field names.
const char* const kAsOfDate = "=AsOf";
const char* const kOrientationByte = "=OrientationByte";

namespace {

// The receivables formats as the shared list functions reach them.
const FormatTable& ReceivablesFormats() {
  static const FormatTable t{[]() -> db::File& { return ARLIMITS; },
                             []() -> db::FILEMANAGER& { return Access_ARLIMITS; },
                             ARL_KEYLIMITID,
                             ARL_KEYLIMITID,
                             "ARL",
                             "ARLimits"};
  return t;
}

// Families other than payables and receivables share the job cost table.
const FormatTable& TableOf(Family f) {
  if (f == Family::Payables) return UniversalFormats();
  if (f == Family::Receivables) return ReceivablesFormats();
  return JobCostFormats();
}

// Field rules per family: the universal switches and the fixed choices each
// family's reports need. Payables and receivables rows are the sibling
// libraries' and keep their byte positions as field names.
const std::vector<FieldRule> kSummary{
    {"Orientation", "Orientation"},     {"FieldReportsCurrent", "OverPayments"}, {"CRJournal", "DuplicateNumber"},
    {"UDJournal2", "DuplicateAmount"}, {"TypeIncome", "PayStatusUnposted"},
};
// "Detail Level: Summary" gives the summary level and "Print Extended
// Headers/Footers" both the headers and the footers.
const std::vector<FieldRule> kAnalysis{
    {"Orientation", "Orientation"},       {"FieldReportsCurrent", "OverPayments"},
    {"ChangeOrderDetail", "DuplicateNumber"}, {"JCJournal", "SelectedInvoices"},
    {"CRJournal", "SelectedInvoices"},    {"UDJournal1", "SelectedRef"},
    {"UDJournal2", "DuplicateAmount"},    {"TypeL", nullptr, 1},
    {"TypeM", nullptr, 1},                {"TypeS", nullptr, 1},
    {"TypeE", nullptr, 1},                {"TypeG", nullptr, 1},
    {"TypeB", nullptr, 1},                {"PrintOrder", nullptr, 0, "N"},
    {"PaginateJobs", nullptr, 1},
};
// This report takes a single effective date, derived from the window, besides the window fields
// the constructor copies.
const std::vector<FieldRule> kBonding{
    {"FieldReportsCurrent", "OverPayments"},
    {"EffectiveDate", kAsOfDate},
};
const std::vector<FieldRule> kDetail{
    {"Orientation", "Orientation"}, {"SelectManager", "SelectedRef"}, {"SelectSupervisor", "DuplicateAmount"},
    {"TypeL", nullptr, 1},          {"TypeM", nullptr, 1},           {"TypeS", nullptr, 1},
    {"TypeE", nullptr, 1},          {"TypeG", nullptr, 1},           {"TypeB", nullptr, 1},
    {"TypeIncome", nullptr, 1},     {"PrintAmounts", nullptr, 1},    {"BondingSort", nullptr, 0, "T"},
};
// The date and period fields are listed here because the constructor copies them only for the job
// cost families.
const std::vector<FieldRule> kPostedInvoices{  // code 30
    {"Pos147", nullptr, 'B'},   {"Pos181", nullptr, 0, "A"}, {"Pos191", nullptr, 1},
    {"Pos192", nullptr, 1},     {"Pos193", nullptr, 1},      {"Pos195", nullptr, 'I'},
    {"SelectedDates", "SelectedDates"}, {"DateFrom", "DateFrom"}, {"DateTo", "DateTo"},
    {"SelectedFP", "SelectedFP"}, {"FPFrom", "FPFrom"},       {"FPTo", "FPTo"},
    {"Pos212", nullptr, 0, "St"}, {"Pos218", nullptr, 'P'},   {"Pos228", nullptr, 'J'},
    {"Pos249", nullptr, 'B'},   {"LabelFormat", nullptr, 0, "User"}, {"Orientation", "Orientation"},
};
// No date or period rule appears here, so the universal format's window does not reach this
// report's row.
const std::vector<FieldRule> kSubcontracts{  // code 31
    {"Pos147", nullptr, 'B'},     {"Pos191", nullptr, 1},  {"Pos192", nullptr, 1},
    {"Pos195", nullptr, 'I'},     {"Pos212", nullptr, 0, "D"}, {"Pos218", nullptr, 'I'},
    {"SelectedRef", nullptr, 1},  {"Pos249", nullptr, 'N'}, {"Pos311", nullptr, 0, "J"},
    {"Orientation", "Orientation"},
};
const std::vector<FieldRule> kReceivablesHistory{  // code 32
    {"Pos147", nullptr, 'A'},       {"Pos275", nullptr, 'I'},  {"SelectedDates", "SelectedDates"},
    {"DateFrom", "DateFrom"},       {"DateTo", "DateTo"},      {"SelectedFP", "SelectedFP"},
    {"FPFrom", "FPFrom"},           {"FPTo", "FPTo"},          {"Pos292", nullptr, 'D'},
    {"Pos293", nullptr, 'H'},       {"Pos308", nullptr, 1},    {"Pos327", nullptr, 'I'},
    {"Pos329", nullptr, 1},         {"Pos330", nullptr, 1},    {"Pos331", nullptr, 1},
    {"Pos332", nullptr, 1},         {"Pos334", nullptr, 1},    {"Pos337", nullptr, 1},
    {"Pos338", nullptr, 0, "User"}, {"Orientation", kOrientationByte},
};
// Only DateFrom is filled, with the computed as-of date; the window itself is not passed on.
const std::vector<FieldRule> kReceivablesJobStatus{  // code 33
    {"DateFrom", kAsOfDate}, {"Pos294", nullptr, 1}, {"Pos295", nullptr, 1}, {"Pos330", nullptr, 1},
    {"Pos331", nullptr, 1},  {"Pos333", nullptr, 1}, {"Pos334", nullptr, 1}, {"Pos335", nullptr, 1},
    {"Pos337", nullptr, 1},  {"Orientation", kOrientationByte},
};

// A rule without a source gives its text if it has one, otherwise its fixed number. {"Pos191",
// nullptr, 1} therefore writes 1 and {"Pos212", nullptr, 0, "St"} writes "St", the 0 merely
// filling the slot before the text. A source is either one of the two markers or the name of an
// APLIMITS field.
rt::Value ValueOf(const FieldRule& r, const APLIMITS_Record& u) {
  if (!r.from) return r.text ? rt::Value(r.text) : rt::Value(r.fixed);
  const std::string from = r.from;
  if (from == kAsOfDate) {
    // As of the window's end, an empty "To" the run's open end; without
    // dates, today.
    if (u.SelectedDates != 1) return rt::Value(static_cast<std::int64_t>(rt::TODAY()));
    // CompleteRunLimits works on a job cost row, so the dates pass through a scratch one;
    // SelectedDates is set to 1 to mark them as in use.
    JCLIMITS_Record window{};
    window.SelectedDates = 1;
    window.DateFrom = u.DateFrom;
    window.DateTo = u.DateTo;
    CompleteRunLimits(window);
    return rt::Value(static_cast<std::int64_t>(static_cast<std::int32_t>(window.DateTo)));
  }
  // This row takes the orientation as a number, the code of its first character: "L" becomes 76.
  // The unsigned step keeps codes above 127 from turning negative.
  if (from == kOrientationByte) return rt::Value(static_cast<int>(static_cast<unsigned char>(u.Orientation.str()[0])));
  return APLIMITS_Meta().get(&u, from);
}

// The universal format's list rows of `type` copied under the temporary
// row's tag and id (read first, then written).
void CopyListRows(std::uint32_t universalId, const char* type, const FormatTable& to, std::uint32_t id) {
  const std::vector<LIMLIST_Record> rows = FormatListRows(universalId, type, UniversalFormats());
  if (rows.empty()) return;
  // Only the header tests carry a number along; for other types, such as JobID, it is written as
  // 0.
  const bool tests = rt::UPPER(std::string(type)) == "JCHEADERUD";
  // The inserts go through the shared LL buffer, so the caller's row is kept and put back at the
  // end.
  const LIMLIST_Record kept = LL;
  db::ManagerScope files{Access_LIMLIST};
  for (const LIMLIST_Record& r : rows) {
    db::CLEAR(LIMLIST);
    LL.LimitFile = to.tag;
    LL.LimitID = id;
    LL.LimitType = r.LimitType;
    LL.StringValue = r.StringValue;
    LL.NumericValue = tests ? r.NumericValue : 0;
    Access_LIMLIST.Insert();
  }
  LL = kept;
}

}  // namespace

// Payables and receivables each serve two reports with different rules, so there the code decides
// as well as the family. The final return covers a family value outside the switch.
const std::vector<FieldRule>& FamilyRules(const ReportCode& report) {
  switch (report.family) {
    case Family::Summary: return kSummary;
    case Family::Analysis: return kAnalysis;
    case Family::Bonding: return kBonding;
    case Family::Detail: return kDetail;
    case Family::Payables: return std::string(report.code) == "30" ? kPostedInvoices : kSubcontracts;
    case Family::Receivables: return std::string(report.code) == "32" ? kReceivablesHistory : kReceivablesJobStatus;
  }
  return kSummary;
}

const char* TemporaryFormat::tag() const { return TableOf(report_.family).tag; }

// Builds and inserts the row in the family file's own buffer, replacing what that buffer held. If
// the insert fails the id stays unset, no list rows are copied, and the later remove() has nothing
// to do.
TemporaryFormat::TemporaryFormat(const APLIMITS_Record& u, const ReportCode& report, const RunJob& job)
    : report_(report) {
  const FormatTable& t = TableOf(report.family);
  db::File& file = t.file();
  const db::TableMeta& meta = file.meta();
  void* row = file.buffer();
  meta.clear(row);
  meta.set(row, "Report", rt::Value(report.kind));
  meta.set(row, "ReportTitle", rt::Value(u.ReportTitle.str()));
  meta.set(row, "ModifyDate", rt::Value(static_cast<std::int64_t>(static_cast<std::int32_t>(u.ModifyDate))));
  // A report without a letter leaves its family's letter field cleared.
  if (*report.letter) {
    const char* letterField = report.family == Family::Summary    ? "SummaryType"
                              : report.family == Family::Analysis ? "AnalysisType"
                              : report.family == Family::Bonding  ? "BondingFormat"
                                                                  : "DetailSummary";
    meta.set(row, letterField, rt::Value(report.letter));
  }
  // The analysis row's detail level: "Detail Level: Summary" of the form.
  if (report.family == Family::Analysis) meta.set(row, "DetailSummary", rt::Value(u.SeparateByJob == 1 ? "S" : "D"));
  // Jobs: the run's job, or the universal format's own selection.
  int selection = u.SelectedJobs;
  // A run for one job overrides the format's own choice: job 1203 gives selection 1 with both ends
  // of the range at 1203. Otherwise selection 1 copies the range, and selection 2 relies on the
  // list rows copied below.
  if (!job.allJobs) {
    selection = 1;
    meta.set(row, "JobFrom", rt::Value(job.id));
    meta.set(row, "JobTo", rt::Value(job.id));
  } else if (selection == 1) {
    meta.set(row, "JobFrom", rt::Value(u.JobFrom.str()));
    meta.set(row, "JobTo", rt::Value(u.JobTo.str()));
  }
  meta.set(row, "SelectedJobs", rt::Value(selection));
  if (report.family != Family::Payables && report.family != Family::Receivables)
    for (const char* f : {"SelectedFP", "FPFrom", "FPTo", "SelectedDates", "DateFrom", "DateTo"})
      meta.set(row, f, APLIMITS_Meta().get(&u, f));
  // Has to come before the insert, which stores the buffer as it stands.
  for (const FieldRule& r : FamilyRules(report)) meta.set(row, r.field, ValueOf(r, u));

  {
    db::ManagerScope files{t.access()};
    // The id is read back from the buffer, and only after a successful insert.
    if (t.access().Insert() == db::Level::Benign) id_ = static_cast<std::uint32_t>(meta.get(row, "LimitID").toInt());
  }
  if (!id_) return;
  // The launcher finds its list rows under the new id.
  const std::vector<unsigned char> saved(static_cast<const unsigned char*>(row),
                                         static_cast<const unsigned char*>(row) + meta.recordSize());
  // The job list matters only for selection 2; a run for a single job has set 1 above and skips
  // it.
  if (selection == 2) CopyListRows(u.LimitID, "JobID", t, id_);
  CopyListRows(u.LimitID, "JCHeaderUD", t, id_);
  std::copy(saved.begin(), saved.end(), static_cast<unsigned char*>(row));
}

TemporaryFormat::~TemporaryFormat() { remove(); }

// Can be called early or left to the destructor. It reuses the family file's buffer, so a row the
// caller still needs from there must be saved first.
void TemporaryFormat::remove() {
  if (!id_) return;
  const FormatTable& t = TableOf(report_.family);
  RestoreListRows(id_, {}, t);
  db::File& file = t.file();
  const db::TableMeta& meta = file.meta();
  {
    db::ManagerScope files{t.access()};
    meta.clear(file.buffer());
    // The fetch looks the row up by the id in the cleared buffer, and the delete runs only if that
    // row was found.
    meta.set(file.buffer(), "LimitID", rt::Value(static_cast<std::int64_t>(id_)));
    if (t.access().TryFetch(t.byId) == db::Level::Benign) t.access().Delete();
  }
  // Makes a second call return at once, such as the destructor's after an explicit remove().
  id_ = 0;
}

}  // namespace tlyjc::universal
