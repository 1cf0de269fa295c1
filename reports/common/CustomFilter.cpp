/*
 * Turns a format's limits into one filter expression whose values travel beside it.
 * BuildCustomFilter runs the term groups in turn over one Builder; a term first hands its value to
 * CustomFilter::name, which stores it and answers the LOC:V name to write, and then appends its
 * text ending in AND. The last AND is cut once the groups are done. Afterwards bind gives the same
 * names to the binder, and render writes the values back into the text for reading.
 */
#include "reports/common/CustomFilter.h"

#include "data/Globals.h"
#include "reports/common/LimitTerms.h"
#include "reports/common/SavedFormat.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

class Builder {
 public:
  CustomFilter f;
  // A value's name in the filter.
  std::string value(rt::Value v, bool quoted) { return f.name(std::move(v), quoted); }
  std::string text(const std::string& s) { return value(rt::Value(s), true); }
  std::string number(std::int64_t n) { return value(rt::Value(n), false); }
  // The text is clipped before each append, so a piece has to bring its own leading blank; the
  // blank after an earlier AND is gone.
  void add(const std::string& piece) { f.text = rt::CLIP(f.text) + piece; }
  // " (" a OR b ... ")" " AND", parentheses only around two or more.
  void alternatives(const std::vector<std::string>& items) {
    // An empty list adds no term, so it does not narrow the filter. Two jobs give " (
    // JCC:JobID=LOC:V1 OR JCC:JobID=LOC:V2) AND".
    if (items.empty()) return;
    std::string s = items.size() > 1 ? " (" : "";
    for (std::size_t i = 0; i < items.size(); ++i) s += items[i] + (i + 1 < items.size() ? " OR" : "");
    if (items.size() > 1) s += ")";
    add(s + " AND");
  }
};

}  // namespace

// Names count from 1 because the size is taken after the push; values and quoted must grow
// together, as render looks up both with one index.
std::string CustomFilter::name(rt::Value v, bool quotedText) {
  values.push_back(std::move(v));
  quoted.push_back(quotedText);
  return "LOC:V" + std::to_string(values.size());
}

std::string CustomFilter::render() const {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 5, "LOC:V") == 0) {
      std::size_t j = i + 5;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // The digits are read to their end, so LOC:V12 is value 12 and not value 1 followed by a 2.
      const std::size_t n = static_cast<std::size_t>(std::stoul(text.substr(i + 5, j - i - 5)));
      std::string v = values[n - 1].toText();
      if (quoted[n - 1]) {
        std::string q;
        // O'Neil is written as 'O''Neil'.
        for (char c : v) q += c == '\'' ? std::string("''") : std::string(1, c);
        v = "'" + q + "'";
      }
      out += v;
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

void CustomFilter::bind(rt::MapBinder& binder) const {
  // The names must be spelled as name() spells them, or the filter would not find its values.
  for (std::size_t i = 0; i < values.size(); ++i) binder.addValue("LOC:V" + std::to_string(i + 1), values[i]);
}

namespace {

// The jobs and their customers, by range or by list.
void addCustomJobTerms(Builder& b, const JCLIMITS_Record& f) {
  // 1. Jobs.
  if (f.SelectedJobs == 1) {
    b.add(" JCC:JobID>=" + b.text(f.JobFrom.clip()) + " AND ");
    if (!f.JobTo.clip().empty()) b.add(" JCC:JobID<=" + b.text(f.JobTo.clip()) + " AND ");
  } else if (f.SelectedJobs == 2) {
    std::vector<std::string> items;
    // The lock is held for the whole walk; the queue counts its records from 1.
    auto lock = JOBLISTQ.lock();
    for (std::size_t i = 1; i <= JOBLISTQ.records(); ++i) items.push_back(" JCC:JobID=" + b.text(JOBLISTQ.at(i).JobID.clip()));
    b.alternatives(items);
  }
  // 2. Customers: the first or the second customer of the job.
  if (f.SelectedCustomers == 1) {
    auto range = [&](const char* field) {
      std::string s = " (" + std::string(field) + ">=" + b.number(f.CustomerFrom);
      if (f.CustomerTo != 0) s += " AND " + std::string(field) + "<=" + b.number(f.CustomerTo);
      return s + ")";
    };
    // substr(1) drops the first range's leading blank. Bounds 10 and 20 render as "
    // ((JCH:CustomerID>=10 AND JCH:CustomerID<=20) OR (JCH:CustomerID2>=10 AND
    // JCH:CustomerID2<=20)) AND".
    b.add(" (" + range("JCH:CustomerID").substr(1) + " OR" + range("JCH:CustomerID2") + ") AND");
  } else if (f.SelectedCustomers == 2) {
    std::vector<std::string> items;
    for (const auto& r : FormatListRows(f.LimitID, "CustomerID")) {
      const std::string v = b.number(r.NumericValue);
      items.push_back(" JCH:CustomerID=" + v + " OR JCH:CustomerID2=" + v);
    }
    b.alternatives(items);
  }
}

// The cost codes and the groups, by range or by list.
void addCustomCodeTerms(Builder& b, const JCLIMITS_Record& f) {
  // 3. Cost codes.
  if (f.SelectedCostCodes == 1) {
    b.add(" JCC:CostCode>=" + b.text(f.CostCodeFrom.clip()) + " AND ");
    if (!f.CostCodeTo.clip().empty()) b.add(" JCC:CostCode<=" + b.text(f.CostCodeTo.clip()) + " AND ");
  } else if (f.SelectedCostCodes == 2) {
    std::vector<std::string> items;
    for (const auto& r : FormatListRows(f.LimitID, "CostCode")) items.push_back(" JCC:CostCode=" + b.text(r.StringValue.clip()));
    b.alternatives(items);
  }
  // 4. Groups.
  if (f.SelectedGroups.clip() == "1" && !f.Groups.clip().empty()) {
    std::vector<std::string> codes;
    {
      // The codes are copied out so that the lock is released before the terms are built.
      auto lock = GROUPQ.lock();
      for (std::size_t i = 1; i <= GROUPQ.records(); ++i) codes.push_back(GROUPQ.at(i).GroupCode.clip());
    }
    // GJournal 0 keeps the listed groups, joined with OR; otherwise each listed group is shut out
    // by its own AND term.
    if (f.GJournal == 0) {
      std::vector<std::string> items;
      for (const auto& c : codes) items.push_back(" JCC:GroupCode=" + b.text(c));
      b.alternatives(items);
    } else {
      for (const auto& c : codes) b.add(" JCC:GroupCode NOT= " + b.text(c) + " AND");
    }
  }
}

// The job's status and department, the cost types, the cost to date and
// the job date.
void addCustomJobAndCostLimits(Builder& b, const JCLIMITS_Record& f) {
  // 5. Job status.
  if (f.Skip == 0 && f.PrintAmounts == 0) b.add(" JCH:Active AND ~JCH:Closed AND ");
  if (f.Skip == 0 && f.PrintAmounts == 1) b.add(" (JCH:Active OR (~JCH:Active AND JCH:Closed)) AND ");
  // This does not depend on Skip: with Skip set and PrintAmounts 0, closed jobs are left out while
  // inactive ones stay.
  if (f.PrintAmounts == 0) b.add(" ~JCH:Closed AND ");
  // 6. Department.
  const std::string dept = f.Department.clip();
  if (!dept.empty() && rt::UPPER(dept) != "ALL") b.add(" JCH:DepartmentID=" + b.text(dept) + " AND ");
  // 7. Cost types.
  const struct {
    const char* letter;
    std::uint8_t on;
  } types[] = {{"L", f.TypeL}, {"M", f.TypeM}, {"S", f.TypeS}, {"E", f.TypeE}, {"G", f.TypeG}, {"B", f.TypeB}};
  // With no type switched on there is no cost type term at all. Otherwise the types switched off
  // are excluded one by one: L and M on gives four NOT= terms, and a type outside these six still
  // passes.
  bool any = false;
  for (const auto& t : types) any = any || t.on;
  if (any)
    for (const auto& t : types)
      if (!t.on) b.add(" JCC:CostType NOT=" + b.text(t.letter) + " AND ");
  // 8. Cost to date.
  if (f.CTDException.value() > rt::Decimal()) b.add(" JCC:CostToDate>" + b.value(rt::Value(f.CTDException.value()), false) + " AND ");
  // 9. Job date.
  if (const char* field = JobDateField(f.SelectedJournals)) {
    // A null field name means no date term; a JournalTo of 0 leaves the range open above.
    const std::string from = b.number(f.JournalFrom.value().toInt());
    std::string s = " " + std::string(field) + ">=" + from;
    if (f.JournalTo.value() != rt::Decimal()) s += " AND " + std::string(field) + "<=" + b.number(f.JournalTo.value().toInt());
    b.add(s + " AND ");
  }
}

}  // namespace

CustomFilter BuildCustomFilter(const JCLIMITS_Record& f) {
  Builder b;
  addCustomJobTerms(b, f);
  addCustomCodeTerms(b, f);
  addCustomJobAndCostLimits(b, f);
  // 10. No trailing AND.
  b.f.text = rt::CLIP(b.f.text);
  // Clipping comes first because pieces end in " AND" or " AND "; with no limits the text is empty
  // and stays so.
  if (b.f.text.size() >= 4 && b.f.text.compare(b.f.text.size() - 4, 4, " AND") == 0) b.f.text.resize(b.f.text.size() - 4);
  return b.f;
}

}  // namespace tlyjc
