/*
 * Works out the two nested series a cost code belongs to and leaves their codes and descriptions
 * in the shared heading variables. GetCostCodeSeries() takes the cost code from the JCC buffer and
 * the levels from SYS, so both must hold the right rows before the call. The overload with a
 * SeriesDescriptions does the same but reuses descriptions found earlier.
 */
#include "reports/common/SeriesHeadings.h"

#include <algorithm>

#include "data/tables/JCCODE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::FString<20> SeriesCode, SeriesDescription, SubSeriesCode, SubSeriesDescription, PriorSubSeriesCode;

namespace {

// SeriesHeadingCode() into `out` (room for 20), without allocating: a run
// works out two headings per line.
std::size_t headingCode(std::string_view costCode, int length, int level, char* out) {
  // With length 6 and level 3, keep is 4 and 123456 becomes 123400; level 1 keeps the whole code,
  // and level 7 keeps nothing, giving 000000.
  const int keep = length - level + 1;
  const std::string_view code = rt::clipView(costCode).substr(0, static_cast<std::size_t>(keep > 0 ? keep : 0));
  // A length outside 1 to 10 leaves nine zeros after the kept part; the cap of 20 is the size of
  // the caller's buffer.
  std::size_t n = std::min<std::size_t>(code.size() + 9, 20);
  if (length >= 1 && length <= 10) n = std::min<std::size_t>(n, static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < n; ++i) out[i] = i < code.size() ? code[i] : '0';
  return n;
}

std::string lookUp(std::string_view c) {
  // The read overwrites the shared JCD buffer, so the caller's row is saved and put back.
  const JCCODE_Record kept = JCD;
  db::TableScope tables{JCCODE};
  db::CLEAR(JCCODE);
  JCD.CostCode = rt::SUB(c, 1, 10);
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  std::string description = rt::ERRORCODE() == 0 ? rt::SUB(JCD.Description.clip(), 1, 20) : rt::CLIP(c) + " Series";
  JCD = kept;
  return description;
}

void heading(int level, rt::FString<20>& code, rt::FString<20>& description, SeriesDescriptions* known) {
  char buffer[20];
  const std::string_view c(buffer, headingCode(JCC.CostCode.view(), SYS.CostCodeLength, level, buffer));
  code = c;
  if (known) description = known->of(c);
  else description = lookUp(c);
}

// The first level is the wider series: a company that set the two levels the
// other way round (the second dropping more positions) gets the same nested
// series, so each series' subtotal holds all its sub-series.
int setting1() { return static_cast<int>(SYS.SeriesHeaderLevel1.value().toInt()); }
int setting2() { return static_cast<int>(SYS.SeriesHeaderLevel2.value().toInt()); }
// Levels 2 and 4 are swapped so that 4, which drops more positions, comes first; a zero in either
// leaves both as set.
bool reversed() { return setting1() != 0 && setting2() != 0 && setting2() > setting1(); }
int level1() { return reversed() ? setting2() : setting1(); }
int level2() { return reversed() ? setting1() : setting2(); }

}  // namespace

std::string SeriesHeadingCode(std::string_view costCode, int length, int level) {
  char code[20];
  return std::string(code, headingCode(costCode, length, level, code));
}

const std::string& SeriesDescriptions::of(std::string_view code) {
  // A code missing from the dictionary is kept with its fallback text too, so it is not searched
  // for again.
  auto it = known_.find(code);
  if (it == known_.end()) it = known_.emplace(std::string(code), lookUp(code)).first;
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
