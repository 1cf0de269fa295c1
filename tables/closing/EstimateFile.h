#pragma once
// Reading an estimating program's export file into candidate budget lines.
// Pure: the file's bytes come in, preview rows, error rows and codes for the
// dictionary come out; the dictionary and the vendor table are asked through
// EstimateCatalog. The import window does the file and table work around it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "tables/closing/LayoutCodec.h"

namespace tlyjc {

// The longest line taken; a longer one is an error row naming its line.
constexpr std::size_t kMaxEstimateLineLength = 1024;

// One accepted line (a row of the import preview).
struct EstimateLine {
  rt::FString<10> CostCode;
  rt::FString<1> CostType;
  rt::FString<3> GroupCode;
  rt::Dec<15, 2> Quantity;
  rt::FString<15> UnitName;
  rt::Dec<15, 2> Budget;
  std::uint32_t VendorNo = 0;
  double CostPerUnit = 0;
  rt::FString<60> Description;
  rt::FString<1> QtySource;
  rt::FString<15> ItemID;
  std::uint32_t LineNo = 0;  // the file line it was read from
};

struct EstimateError {
  std::uint32_t LineNo = 0;
  std::string Message;  // at most 61 characters
};

struct DictionaryCandidate {
  rt::FString<10> CostCode;
  rt::FString<60> Description;
};

// How a source reads its file (JCL:PrintOrder, JCL:TypeB, JCL:Skip,
// JCL:JobList).
struct EstimateSource {
  char format = 'C';  // 'C' comma, 'T' tab, 'F' fixed position
  bool header = false;
  int dictionaryRule = 0;  // 0 prompt, 1 add without prompt, 2 budget only
  std::vector<LayoutItem> layout;
  bool hasDescription() const;
};

class EstimateCatalog {
 public:
  virtual ~EstimateCatalog() = default;
  virtual bool HasCostCode(std::string_view code) const = 0;
  virtual bool HasVendor(std::uint32_t vendor) const = 0;
  // The company's cost-code length ($COSTCODELEN).
  virtual int CostCodeLength() const = 0;
};

struct EstimateResult {
  std::vector<EstimateLine> preview;
  std::vector<EstimateError> errors;
  std::vector<DictionaryCandidate> dictionary;
};

// The file's lines, whole, whatever their ending (CR LF, LF or CR alone); a
// last line without an ending counts too.
std::vector<std::string_view> SplitEstimateLines(std::string_view bytes);

// The fields of one line by the source's format and layout, one text per
// layout item (quotes handled as the format says).
std::vector<std::string> SplitEstimateFields(std::string line, char format, const std::vector<LayoutItem>& layout);

// A number field freed of currency signs, thousands separators and blanks;
// false when what is left is not a number.
bool CleanEstimateNumber(std::string_view text, rt::Decimal& out);

// Line check: 0 rejected, 1 accepted, 2 accepted with a warning (message
// set). May add the line's code to `dictionary`.
int CheckEstimateLine(EstimateLine& line, const EstimateSource& source, const EstimateCatalog& catalog,
                      std::string& message, std::vector<DictionaryCandidate>& dictionary);

// The whole file.
EstimateResult ReadEstimateBytes(std::string_view bytes, const EstimateSource& source, const EstimateCatalog& catalog);

}  // namespace tlyjc
