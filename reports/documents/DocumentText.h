#pragma once
// The texts and figures of the contract and change-order documents, worked
// out apart from any table: what the print, the G701 form and the workbook
// show for the values a document was read with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc::documents {

// "City, ST  Zip" (two blanks before the zip); without a city it starts
// with the state.
std::string CityLine(std::string_view city, std::string_view state, std::string_view zip);

// A name stored as "Last;First" reads "First Last"; any other name as stored.
std::string PersonName(std::string_view stored);

// A name and three address lines; a blank second line takes the third.
struct AddressBlock {
  std::string name, line1, line2, line3;
};
AddressBlock MakeAddressBlock(std::string name, std::string line1, std::string line2, std::string line3);

// Where the document's logo goes, by the logo row's placement code: "N" no
// logo, "B" neither logo nor company text, "L" the logo instead of the
// company text, "C" the logo beside it (any other code: the logo above).
struct LogoPlacement {
  bool image = false;         // the logo prints
  bool companyText = true;    // the company name and address print
  bool beside = false;        // the logo moves left, the company text right of it
};
LogoPlacement PlaceLogo(std::string_view code);

// The logo's printed size (thousandths of an inch): no higher than 850 (the
// width following), then scaled by the row's percentage (50 to 250; any
// other counts as 100).
struct LogoSize {
  int width = 0, height = 0;
};
LogoSize ScaleLogo(int width, int height, std::uint32_t percent);

// "This Change Order will delay the project completion date by ..." for a
// delay of `days` (not 0).
std::string DelaySentence(int days);

// A budget line's description with its cost type's caption: "Framing
// (Labor cost)"; a type without caption leaves the description bare.
// `caption` is the user's caption of the type (CostTypeCaption).
std::string CostTypeCaption(std::string_view costType);
std::string DetailDescription(std::string_view description, std::string_view costType);

// The "Profit" line of an itemised owner change order: the approved amount
// less the details, when both are not zero and they differ.
std::optional<rt::Decimal> ProfitLine(const rt::Decimal& approved, const rt::Decimal& detailTotal);

// A subcontract's amount as it stood when the printed change order was
// made: the change orders of the same budget line made later (a later
// origination date, or the same date and a higher change-order number) are
// taken back out; pending and rejected ones never entered it.
struct LineChangeOrder {
  std::string status;
  rt::Date origination = 0;
  std::int32_t coid = 0;
  rt::Decimal amount;
};
rt::Decimal AmountWhenMade(rt::Decimal current, rt::Date madeOn, std::int32_t coid,
                           const std::vector<LineChangeOrder>& lineChangeOrders);

// The G701 form's sum and time lines.
struct G701Sum {
  std::string prompt;
  rt::Decimal amount;  // without sign
};
G701Sum G701SumLine(const rt::Decimal& approved);
struct G701Time {
  std::string prompt;
  std::string days;  // "(3) days"; empty when unchanged
  bool shown = false;
};
G701Time G701TimeLine(std::int64_t days);

// "|" in a contract's memo breaks the line.
std::string BarsToLineBreaks(std::string_view memo);

}  // namespace tlyjc::documents
