#pragma once
// The saved format one report of a universal run prints from: a row of its
// family's table (JCLIMITS, APLIMITS or ARLIMITS) made from the universal
// format's settings, with copies of the universal format's job list and
// user-defined job tests. It lives only while its launcher runs: the object
// removes the row and its list copies however the report ended.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/APLIMITS.h"
#include "reports/universal/UniversalCodes.h"

namespace tlyjc::universal {

// The job a report runs for: one job, or one run over the universal
// format's own job selection.
struct RunJob {
  std::string id;
  bool allJobs = false;
};

// The field a rule sets in the temporary row and where its value comes from.
struct FieldRule {
  const char* field;     // of the family's table
  const char* from;      // a field of the universal format, or a computed value (below); null: `fixed`
  int fixed = 0;         // a number, or a letter for a BYTE ('B')
  const char* text = nullptr;  // a text instead of `fixed`
};
// Computed sources: the "as of" date (the universal To date when its dates
// are selected, else today) and the orientation letter as a BYTE.
extern const char* const kAsOfDate;
extern const char* const kOrientationByte;

// The rules of a code beyond the kind, title, date, letter, job selection
// and list copies every temporary row gets.
const std::vector<FieldRule>& FamilyRules(const ReportCode& report);

class TemporaryFormat {
 public:
  // Writes the row of `report` for `job` from the universal format `u`; it
  // stays in its table's buffer for the launcher. A failed insert is told by
  // the table's file manager and leaves no row (written() false).
  TemporaryFormat(const APLIMITS_Record& u, const ReportCode& report, const RunJob& job);
  ~TemporaryFormat();
  TemporaryFormat(const TemporaryFormat&) = delete;
  TemporaryFormat& operator=(const TemporaryFormat&) = delete;

  bool written() const { return id_ != 0; }
  std::uint32_t id() const { return id_; }
  // "JCLimits", "APLimits" or "ARLimits": the tag of its list rows.
  const char* tag() const;

 private:
  void remove();
  const ReportCode& report_;
  std::uint32_t id_ = 0;
};

}  // namespace tlyjc::universal
