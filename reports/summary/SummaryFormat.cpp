/*
 * Gives a summary format its starting values and turns twelve percentages into one text of
 * three-digit groups and back, where position alone tells the percentages apart.
 */
#include "reports/summary/SummaryFormat.h"

#include "data/Globals.h"
#include "reports/common/SummaryVariants.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

const char* const kSummaryReport = "Summary Report";

void DefaultSummaryFormat(JCLIMITS_Record& f, bool loadDefaults) {
  const std::uint32_t id = f.LimitID;
  const auto title = f.ReportTitle;
  const auto owner = f.UserID;
  // The clear wipes the whole record, so id, title and owner are set aside before it.
  JCLIMITS_Meta().clear(&f);
  f.LimitID = id;
  f.ReportTitle = title;
  f.UserID = loadDefaults ? USERID.clip() : owner.clip();
  f.Report = kSummaryReport;
  f.SummaryType = "A";
  f.UsePriorMonthBudgets = 1;
  f.Skip = 1;
  f.Orientation = loadDefaults ? "" : "P";
  f.BarColor = 14155735;
}

VantorPercents UnpackVantorPercents(std::string_view nameTo) {
  VantorPercents out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    int v = 0;
    // Only digits count, and text that ends early leaves 0: "005050" gives 5, 50 and ten zeros.
    for (std::size_t k = i * 3; k < i * 3 + 3 && k < nameTo.size(); ++k)
      if (nameTo[k] >= '0' && nameTo[k] <= '9') v = v * 10 + (nameTo[k] - '0');
    out[i] = v;
  }
  return out;
}

bool VantorPercentValid(std::int64_t v) { return v >= 0 && v <= 999; }

std::string PackVantorPercents(const VantorPercents& p) {
  std::string out;
  for (const int v : p) {
    // Clamping keeps each group three digits wide: 1200 packs as 999, -5 as 000.
    const int c = v < 0 ? 0 : v > 999 ? 999 : v;
    out += static_cast<char>('0' + c / 100);
    out += static_cast<char>('0' + c / 10 % 10);
    out += static_cast<char>('0' + c % 10);
  }
  return out;
}

std::string CustomerSummaryCaption() {
  return InstalledSummaryVariants().customerSummary == CustomerSummaryVariant::Vantor ? "Vantor" : "KLW Summary";
}

}  // namespace tlyjc::summary
