/*
 * Turns values already read for a document into the wording and figures it shows. The functions
 * keep nothing between calls and work on their arguments alone, except that the cost-type captions
 * come from the user's global settings, so there is no order of calls to observe.
 * DetailDescription leans on CostTypeCaption; the rest stand apart from each other.
 */
#include "reports/documents/DocumentText.h"

#include "data/Globals.h"
#include "rt/Strings.h"

namespace tlyjc::documents {

std::string CityLine(std::string_view city, std::string_view state, std::string_view zip) {
  const std::string c = rt::CLIP(std::string(city));
  const std::string tail = rt::CLIP(std::string(state)) + "  " + rt::CLIP(std::string(zip));
  return c.empty() ? tail : c + ", " + tail;
}

std::string PersonName(std::string_view stored) {
  const std::string s = rt::CLIP(std::string(stored));
  const auto at = s.find(';');
  if (at == std::string::npos) return s;
  return rt::CLIP(rt::LEFT(s.substr(at + 1))) + " " + rt::CLIP(s.substr(0, at));
}

AddressBlock MakeAddressBlock(std::string name, std::string line1, std::string line2, std::string line3) {
  AddressBlock b{rt::CLIP(name), rt::CLIP(line1), rt::CLIP(line2), rt::CLIP(line3)};
  // A job without a second address line moves its city line up here, so the gap falls at the end
  // of the block. A blank first line is left as it is.
  if (b.line2.empty()) {
    b.line2 = b.line3;
    b.line3.clear();
  }
  return b;
}

LogoPlacement PlaceLogo(std::string_view code) {
  const std::string c = rt::UPPER(rt::CLIP(std::string(code)));
  LogoPlacement p;
  // Placement is worked out by exclusion, so a blank or unknown code prints both the logo and the
  // company text.
  p.image = c != "N" && c != "B";
  p.companyText = c != "L" && c != "B";
  p.beside = c == "C";
  return p;
}

LogoSize ScaleLogo(int width, int height, std::uint32_t percent) {
  LogoSize s{width, height};
  if (s.height > 850 && height > 0) {
    s.height = 850;
    // The width follows from the size passed in: 1700 by 1000 becomes 1445 by 850. The LL constant
    // makes the product 64 bits wide before the division.
    s.width = static_cast<int>(850LL * width / height);
  }
  const std::uint32_t p = percent > 250 || percent < 50 ? 100 : percent;
  // The percentage applies after the height limit, so 250 percent can print 2125 high. Fractions
  // are dropped: 1445 by 850 at 50 percent gives 722 by 425.
  s.width = static_cast<int>(static_cast<long long>(s.width) * p / 100);
  s.height = static_cast<int>(static_cast<long long>(s.height) * p / 100);
  return s;
}

std::string DelaySentence(int days) {
  if (days == 1) return "This Change Order will delay the project completion date by one day.";
  return "This Change Order will delay the project completion date by " + std::to_string(days) + " days.";
}

std::string CostTypeCaption(std::string_view costType) {
  const std::string t = rt::CLIP(std::string(costType));
  if (t == "L") return UDCOSTTYPEL.clip();
  if (t == "M") return UDCOSTTYPEM.clip();
  if (t == "S") return UDCOSTTYPES.clip();
  if (t == "E") return UDCOSTTYPEE.clip();
  if (t == "G") return UDCOSTTYPEG.clip();
  if (t == "B") return UDCOSTTYPE.clip();
  return {};
}

std::string DetailDescription(std::string_view description, std::string_view costType) {
  const std::string d = rt::CLIP(std::string(description));
  const std::string t = rt::CLIP(std::string(costType));
  // The letter must be a capital; an empty, longer or other type returns the description alone.
  if (t.size() != 1 || std::string_view("LMSEGB").find(t[0]) == std::string_view::npos) return d;
  return d + " (" + CostTypeCaption(t) + " cost)";
}

std::optional<rt::Decimal> ProfitLine(const rt::Decimal& approved, const rt::Decimal& total) {
  const rt::Decimal zero;
  if (approved == zero || total == zero || approved == total) return std::nullopt;
  // Negative when the details exceed the approved amount: 1000 approved against 1200 of details
  // gives -200.
  return approved - total;
}

rt::Decimal AmountWhenMade(rt::Decimal current, rt::Date madeOn, std::int32_t coid,
                           const std::vector<LineChangeOrder>& lineChangeOrders) {
  for (const LineChangeOrder& c : lineChangeOrders) {
    if (c.status == "Pending" || c.status == "Rejected") continue;
    // The printed change order itself stays in, having an equal date and number. With 10,000 now
    // and a change order of 500 made the same day under a higher number, the result is 9,500.
    if (c.origination < madeOn || (c.origination == madeOn && c.coid <= coid)) continue;
    current = current - c.amount;
  }
  return current;
}

G701Sum G701SumLine(const rt::Decimal& approved) {
  const rt::Decimal zero;
  if (approved > zero) return {"The Contract Sum will be increased by", approved};
  // The wording carries the direction, so -250 reads "decreased by" with 250.
  if (approved < zero) return {"The Contract Sum will be decreased by", zero - approved};
  return {"The Contract Sum will be unchanged", zero};
}

G701Time G701TimeLine(std::int64_t days) {
  if (days > 0) return {"The Contract Time will be increased by", "(" + std::to_string(days) + ") days", true};
  if (days < 0) return {"The Contract Time will be decreased by", "(" + std::to_string(-days) + ") days", true};
  return {"The Contract Time will be unchanged", "", false};
}

std::string BarsToLineBreaks(std::string_view memo) {
  std::string out;
  out.reserve(memo.size());
  for (const char c : memo) {
    if (c == '|') out += "\r\n";
    else out += c;
  }
  return out;
}

}  // namespace tlyjc::documents
