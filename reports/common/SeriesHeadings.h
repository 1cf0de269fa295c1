#pragma once
// Cost-code series: a heading code is the cost code with its trailing
// positions replaced by zeros; two levels, set by the company.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "rt/FString.h"

namespace tlyjc {

extern rt::FString<20> SeriesCode, SeriesDescription, SubSeriesCode, SubSeriesDescription, PriorSubSeriesCode;

// The heading code of `costCode` for a level set to `level` with cost codes
// `length` long (a level above the length keeps nothing of the code).
std::string SeriesHeadingCode(std::string_view costCode, int length, int level);

// Both levels of the line in the JCCOST buffer, from the SYSTEMS buffer's
// settings; descriptions from the cost-code dictionary, else the code and
// " Series".
void GetCostCodeSeries();
void GetCostCodeSubSeries();

// The descriptions of heading codes already looked up, for a run that asks
// for the series of line after line: the dictionary is read once per code.
class SeriesDescriptions {
 public:
  const std::string& of(std::string_view code);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> known_;
};
// GetCostCodeSeries() through `known`.
void GetCostCodeSeries(SeriesDescriptions& known);

}  // namespace tlyjc
