#pragma once
// The budget-line filter of a format's limits (the custom job cost report,
// the detail view pass, the equipment selection). Values never become
// expression text: the filter names them (LOC:V1, LOC:V2 ...) and carries
// them beside it, so a job id holding a quote or the word OR stays a value.
// render() shows the filter with the values written in, as a user reads it.
#include <memory>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/MapBinder.h"
#include "rt/Value.h"

namespace tlyjc {

struct CustomFilter {
  std::string text;                 // names the values LOC:V1 ...
  std::vector<rt::Value> values;    // LOC:V1 is values[0]
  std::vector<bool> quoted;         // written between quotes when rendered

  // Carries `v` beside the filter and answers the name to write in its
  // place (LOC:V<n>); `quotedText` values are rendered between quotes.
  std::string name(rt::Value v, bool quotedText);
  // The filter with its values written in (quotes doubled).
  std::string render() const;
  // The values bound under their names, for compiling the filter.
  void bind(rt::MapBinder& binder) const;
};

// Built from `format`, JOBLISTQ, GROUPQ and the format's LIMLIST rows. A
// blank upper job or code bound and a customer upper bound of 0 are open.
CustomFilter BuildCustomFilter(const JCLIMITS_Record& format);

}  // namespace tlyjc
