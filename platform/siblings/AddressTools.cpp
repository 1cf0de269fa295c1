#include "siblings/AddressTools.h"

#include <atomic>
#include <cctype>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "ui/Dialogs.h"

namespace siblings {

namespace {
std::atomic<UrlOpener> g_urlOpener{nullptr};

std::string cityLine(const std::string& city, const std::string& state, const std::string& zip) {
  std::string line = rt::CLIP(city);
  const std::string s = rt::CLIP(state), z = rt::CLIP(zip);
  if (!s.empty()) line += (line.empty() ? "" : ", ") + s;
  if (!z.empty()) line += (line.empty() ? "" : "  ") + z;
  return line;
}
}  // namespace

void SetUrlOpener(UrlOpener opener) { g_urlOpener = opener; }

std::vector<std::string> EnvelopeLines(std::string_view tag) {
  const std::string t = rt::CLIP(tag);
  std::vector<std::string> lines;
  auto add = [&lines](const std::string& s) {
    if (!rt::CLIP(s).empty()) lines.push_back(rt::CLIP(s));
  };
  if (t == "JCHeader") {
    add(JCH.JobName.clip());
    add(JCH.Address.clip());
    add(JCH.Address2.clip());
    add(cityLine(JCH.City.clip(), JCH.State.clip(), JCH.Zip.clip()));
  } else if (t == "JobOwner") {
    add(JCH.OwnerName.clip());
    add(JCH.OwnerAddress.clip());
    add(cityLine(JCH.OwnerCity.clip(), JCH.OwnerState.clip(), JCH.OwnerZip.clip()));
  } else if (t == "JCArch") {
    add(JCH.ArchitectName.clip());
    add(JCH.ArchitectAddress.clip());
    add(JCH.ArchitectAddress2.clip());
    add(cityLine(JCH.ArchitectCity.clip(), JCH.ArchitectState.clip(), JCH.ArchitectZip.clip()));
  } else if (t == "JCBank") {
    add(JCH.BankName.clip());
    add(JCH.BankAddress.clip());
    add(JCH.BankAddress2.clip());
    add(cityLine(JCH.BankCity.clip(), JCH.BankState.clip(), JCH.BankZip.clip()));
  } else if (t == "JCHeaderG") {
    add(JCH.GeneralContractorName.clip());
    add(JCH.GeneralAddress.clip());
    add(cityLine(JCH.GeneralCity.clip(), JCH.GeneralState.clip(), JCH.GeneralZip.clip()));
  } else if (t == "JCHeaderC") {
    add(JCH.CertCompany.clip());
    add(JCH.CertAddress1.clip());
    add(JCH.CertAddress2.clip());
    add(cityLine(JCH.CertCity.clip(), JCH.CertState.clip(), JCH.CertZip.clip()));
  }
  return lines;
}

std::string MapQuery(std::string_view kind) {
  const std::string k = rt::CLIP(kind);
  std::string address, city, state, zip;
  if (k == "Job") {
    address = JCH.Address.clip(), city = JCH.City.clip(), state = JCH.State.clip(), zip = JCH.Zip.clip();
  } else if (k == "Architect") {
    address = JCH.ArchitectAddress.clip(), city = JCH.ArchitectCity.clip(), state = JCH.ArchitectState.clip(),
    zip = JCH.ArchitectZip.clip();
  } else if (k == "Bank") {
    address = JCH.BankAddress.clip(), city = JCH.BankCity.clip(), state = JCH.BankState.clip(), zip = JCH.BankZip.clip();
  }
  if (address.empty()) return {};
  const std::string rest = cityLine(city, state, zip);
  return rest.empty() ? address : address + ", " + rest;
}

std::string MapUrl(std::string_view query) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "https://www.openstreetmap.org/search?query=";
  for (unsigned char c : query) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace siblings

namespace {

std::string digitsOf(std::string_view text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

bool onlyPhoneMarks(std::string_view text) {
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') return false;
  return true;
}

}  // namespace

std::string EDITPHONENUM(std::string_view text) {
  const std::string t = rt::CLIP(text);
  if (!onlyPhoneMarks(t)) return t;
  const std::string d = digitsOf(t);
  if (d.size() == 10) return "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6);
  if (d.size() == 7) return d.substr(0, 3) + "-" + d.substr(3);
  return t;
}

std::string EDITZIPCODE(std::string_view text) {
  std::string t(rt::trimView(text));
  if (onlyPhoneMarks(t)) {
    const std::string d = digitsOf(t);
    if (d.size() == 9) return d.substr(0, 5) + "-" + d.substr(5);
    return t;
  }
  std::string compact;
  for (char c : t)
    if (c != ' ') compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (compact.size() == 6 && letter(compact[0]) && digit(compact[1]) && letter(compact[2]) && digit(compact[3]) &&
      letter(compact[4]) && digit(compact[5]))
    return compact.substr(0, 3) + " " + compact.substr(3);
  return t;
}

extern "C" void BROWSEENVELOPE() {
  const std::string filter = REPORTFILTER.str();
  const std::vector<std::string> lines = siblings::EnvelopeLines(filter.substr(0, 10));
  if (lines.empty()) {
    ui::MESSAGE("There is no address to print.", "Envelope", ui::Icon::Information);
    return;
  }
  std::string text, plain;
  for (const auto& l : lines) {
    text += (text.empty() ? "" : "|") + l;
    plain += l + "\n";
  }
  if (ui::MESSAGE(text, "Envelope", ui::Icon::Information, "&Copy|&Close", 1) == 1) ui::SETCLIPBOARD(plain);
}

extern "C" void DISPLAYMAP() {
  const std::string query = siblings::MapQuery(JOBFIELD.clip());
  if (query.empty()) return;
  if (auto opener = siblings::g_urlOpener.load()) opener(siblings::MapUrl(query));
}

extern "C" void BROWSESIGNATURES() {
  siblings::SelectBrowse({"BROWSESIGNATURES$WINDOW", "IMAGES", "KEYRECORDID", "BrowseSignatures"});
}
