#include "reports/common/JobBillingFigures.h"

#include <algorithm>
#include <cstddef>

#include "calc/CalcTypes.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "reports/common/JobsAhead.h"
#include "rt/FString.h"

namespace tlyjc {

std::array<rt::Decimal, 4> JobBillingFigures(const JCLIMITS_Record& f) {
  calc::CalcResults r{};
  std::array<rt::Decimal, 4> out{};
  if (JcCalcFigures("", rt::FString<10>(JCH.JobID.clip()).str(), r, std::string_view("H"), f.LimitID) == 1) {
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = rt::Decimal::fromDouble(calc::slot(r, i + 1), 2);
  } else {
    JCERROR(calc::slot(r, 1), calc::slot(r, 2));
  }
  return out;
}

std::vector<std::array<rt::Decimal, 4>> JobsBillingFigures(const JCLIMITS_Record& f,
                                                           const std::vector<std::string>& jobIds) {
  // One shape of statement for every batch but the last.
  constexpr std::size_t kJobsAStatement = kJobsAhead;
  std::vector<std::array<rt::Decimal, 4>> out;
  std::vector<std::string> slice;
  std::vector<std::array<rt::Decimal, 4>> figures;
  for (std::size_t from = 0; from < jobIds.size(); from += kJobsAStatement) {
    const std::size_t to = std::min(jobIds.size(), from + kJobsAStatement);
    slice.assign(jobIds.begin() + static_cast<std::ptrdiff_t>(from), jobIds.begin() + static_cast<std::ptrdiff_t>(to));
    calc::CalcResults r{};
    if (JcCalcJobsBilling(slice, f.LimitID, figures, r) != 1) {
      // A failed read is the run's to tell, as any other read it meets.
      if (!JcCalcReadFailure()) JCERROR(calc::slot(r, 1), calc::slot(r, 2));
      out.assign(jobIds.size(), {});
      return out;
    }
    // No window in the format: no figures (the stored ones hold).
    if (figures.empty()) return {};
    out.insert(out.end(), figures.begin(), figures.end());
  }
  return out;
}

}  // namespace tlyjc
