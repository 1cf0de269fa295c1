/*
 * Works out which series and sub-series the cost code in the JCCOST buffer falls in, and leaves
 * their codes and descriptions in globals. The digits in the SYSTEMS buffer decide how much of the
 * code is kept; the result is then described from JCCODE, directly or through a SeriesDescriptions
 * that remembers earlier answers.
 */
#include "reports/analysis/SeriesHeadings.h"

#include "data/tables/JCCODE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::FString<20> SeriesCode, SeriesDescription, SubSeriesCode, SubSeriesDescription, PriorSubSeriesCode;

// Turns the last level - 1 places into zeros: length 5 and level 4 keep two characters, so "12345"
// gives "12000". A level beyond the length keeps none and gives all zeros.
std::string SeriesHeadingCode(std::string_view costCode, int length, int level) {
  const int keep = length - level + 1;
  std::string code = rt::CLIP(costCode).substr(0, static_cast<std::size_t>(keep > 0 ? keep : 0)) + "000000000";
  code = code.substr(0, 20);
  if (length >= 1 && length <= 10) code = code.substr(0, static_cast<std::size_t>(length));
  return code;
}

namespace {

std::string lookUp(const std::string& c) {
  // The lookup reads into the shared JCD buffer, so the caller's record is kept here and put back
  // at the end.
  const JCCODE_Record kept = JCD;
  db::OPEN(JCCODE);
  db::CLEAR(JCCODE);
  JCD.CostCode = rt::SUB(c, 1, 10);
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  std::string description = rt::ERRORCODE() == 0 ? rt::SUB(JCD.Description.clip(), 1, 20) : rt::CLIP(c) + " Series";
  db::CLOSE(JCCODE);
  JCD = kept;
  return description;
}

void heading(int level, rt::FString<20>& code, rt::FString<20>& description, SeriesDescriptions* known) {
  const std::string c = SeriesHeadingCode(JCC.CostCode.str(), SYS.CostCodeLength, level);
  code = c;
  if (known) description = known->of(c);
  else description = lookUp(c);
}

int level1() { return static_cast<int>(SYS.SeriesHeaderLevel1.value().toInt()); }
int level2() { return static_cast<int>(SYS.SeriesHeaderLevel2.value().toInt()); }

}  // namespace

const std::string& SeriesDescriptions::of(const std::string& code) {
  auto it = known_.find(code);
  // A fallback such as "12000 Series" is remembered too.
  if (it == known_.end()) it = known_.emplace(code, lookUp(code)).first;
  return it->second;
}

void GetCostCodeSubSeries() { heading(level2(), SubSeriesCode, SubSeriesDescription, nullptr); }

void GetCostCodeSeries() {
  heading(level1(), SeriesCode, SeriesDescription, nullptr);
  GetCostCodeSubSeries();
}

void GetCostCodeSeries(SeriesDescriptions& known) {
  heading(level1(), SeriesCode, SeriesDescription, &known);
  heading(level2(), SubSeriesCode, SubSeriesDescription, &known);
}

}  // namespace tlyjc
