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

const std::vector<TextValue>& CategoryTexts() {
  static const std::vector<TextValue> t = {{"All Categories", ""}, {"Commercial", "C"},   {"Residential", "R"},
                                           {"Institutional", "I"}, {"Industrial", "N"},   {"Governmental", "G"},
                                           {"MSHA", "M"}};
  return t;
}

const std::vector<std::string>& BillingTypeTexts() {
  static const std::vector<std::string> t = {"All Billing Types", "Auto Job Billing", "Draw Request",
                                             "Unit Price Billing", "T&M Billing"};
  return t;
}

const std::vector<std::string>& JobDateKindTexts() {
  static const std::vector<std::string> t = {
      "No Job Date Limit",       "Job Entry Date",         "Construction Start Date", "Estimated Completion Date",
      "Substantial Completion Date", "Actual Completion Date", "Contract Date",        "Last Application Date",
      "Loan Date",               "Loan Due Date",          "Last Billing Date",       "Closing Date"};
  return t;
}

std::string CategoryText(std::string_view letter) {
  const std::string l = rt::CLIP(letter);
  for (const TextValue& t : CategoryTexts())
    if (!l.empty() && l == t.value) return t.text;
  return "All Categories";
}

std::string CategoryLetter(std::string_view text) {
  const std::string s = rt::CLIP(text);
  for (const TextValue& t : CategoryTexts())
    if (s == t.text) return t.value;
  return {};
}

int IndexOfText(const std::vector<std::string>& texts, std::string_view text) {
  const std::string s = rt::CLIP(text);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == s) return static_cast<int>(i);
  return -1;
}

}  // namespace tlyjc::summary
