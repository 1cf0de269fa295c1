// A window's help part and the window agree: every caption the part names
// (in bold) is a caption of the window's layout, and, for a part that
// describes each of them, every option of the window (check box, radio,
// the title of a set of radios) is named on it. One table of help parts and
// the windows they describe.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kits/tagHTMLHelp.h"
#include "support/Files.h"
#include "ui/Window.h"

namespace {

// A text as a reader sees it: blanks run together, no colon at the end;
// in a caption of the layout (`marked`) the "&" marks gone, "&&" one "&".
std::string plain(std::string t, bool marked = true) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&' && marked) {
      if (i + 1 < t.size() && t[i + 1] == '&') out += '&', ++i;
      continue;
    }
    if (t[i] == '|' || t[i] == '\n' || t[i] == '\t' || t[i] == '\r') t[i] = ' ';
    if (t[i] == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += t[i];
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  return out;
}

// The text of HTML as read: tags gone, the entities the pages use decoded.
std::string readText(std::string h) {
  h = std::regex_replace(h, std::regex("<[^>]*>"), "");
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}}) {
    for (std::size_t p; (p = h.find(entity)) != std::string::npos;) h.replace(p, entity.size(), c);
  }
  std::string out;
  for (char c : h) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The part of a page from the heading with `anchor` to the next heading of
// its level or above.
std::string partOf(const std::string& page, const std::string& anchor) {
  const std::size_t at = page.find("id=\"" + anchor + "\"");
  if (at == std::string::npos) return {};
  const std::size_t open = page.rfind('<', at);
  const char level = open + 2 < page.size() && page[open + 1] == 'h' ? page[open + 2] : '6';
  std::size_t end = page.size();
  for (char l = '1'; l <= level; ++l) end = std::min(end, page.find(std::string("<h") + l, at));
  return page.substr(open, end - open);
}

std::vector<std::string> boldIn(const std::string& part) {
  std::vector<std::string> out;
  static const std::regex bold("<b>([\\s\\S]*?)</b>");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), bold); it != std::sregex_iterator(); ++it)
    out.push_back(plain(readText((*it)[1].str()), false));
  return out;
}

struct Described {
  const char* page;                  // under the help folder
  std::vector<const char*> anchors;  // the parts about the window
  const char* window;                // its layout
  bool everyOption;                  // the part names each of the window's options
};

const Described kDescribed[] = {
    {"html/JC_Financial_Status.htm",
     {"jc_changing_or_inserting_a_bonding_report", "jc_fsbr_figure_mismatch_handling_tab", "jc_fsbr_special_tab"},
     "reports/bonding/tlyjcbnd::P1$QUICKWINDOW", true},
    {"html/JC_Universal_Report.htm", {"insert_change"}, "reports/universal/tlyjcuni::P678$QUICKWINDOW", true},
    {"html/JC_Analysis_Reports.htm", {"jc_analysis_report_add_or_change_a_report"},
     "reports/analysis/tlyjcan::P1$QUICKWINDOW", false},
    {"html/JC_Job_Cost_Summary.htm", {"jc_insert_or_change_a_summary_report"},
     "reports/summary/tlyjcsum::P1$QUICKWINDOW", false},
    {"html/JC_Detail_Listing.htm", {"jc_insert_or_change_transaction_detail_listing_"},
     "reports/detail/tlyjcdet::P1$QUICKWINDOW", false},
    {"html/JC_Unit_Price.htm", {"jc_upr_insert_or_change_a_unit_price_report"},
     "reports/unitprice/tlyjcupr::P1$QUICKWINDOW", false},
    {"html/JC_Field_Report_Worksheet.htm", {"jc_frw_insert_or_change_a_field_report_worksheet"},
     "reports/field/tlyjcfld::P48$QUICKWINDOW", false},
    {"html/JC_Job_Listing.htm", {"jc_insert_or_change_a_job_listing"}, "reports/listings/tlyjcrpt::P121$QUICKWINDOW",
     false},
    {"html/JC_Cost_Code_Listing.htm", {"jc_insert_or_change_a_cost_code_listing_screen"},
     "reports/listings/tlyjcrpt::P1$QUICKWINDOW", false},
    {"html/JC_Change_Order_Listing.htm", {"insert_or_change_a_change_order_listing"},
     "reports/documents/tlyjcdoc::P81$QUICKWINDOW", false},
    {"html/JC_Equipment_Usage_By_Job.htm", {"form"}, "reports/universal/tlyjceq::P618$QUICKWINDOW", false},
};

}  // namespace

TEST(HelpCaptions, APageNamesTheCaptionsOfItsWindowAndEveryOptionOfIt) {
  kits::tagHTMLHelp help;
  help.Init("");
  for (const Described& d : kDescribed) {
    SCOPED_TRACE(d.page);
    const std::string file = help.Resolve(d.page).page;
    ASSERT_FALSE(file.empty());
    const std::string page = tlytest::slurp(file);
    std::vector<std::string> named;
    for (const char* a : d.anchors) {
      const std::string part = partOf(page, a);
      ASSERT_FALSE(part.empty()) << a;
      for (std::string& b : boldIn(part)) named.push_back(std::move(b));
    }
    ui::Window w(d.window);
    ASSERT_TRUE(w.ok()) << d.window;
    // the window's captions, alone and run on into the next one (a caption
    // its layout breaks over two controls)
    std::set<std::string> captions;
    std::string last;
    for (const auto& c : w.controls()) {
      const std::string t = plain(c.text);
      for (const auto& col : c.columns) captions.insert(plain(col.header));
      for (const auto& g : c.groups) captions.insert(plain(g));
      if (t.empty()) continue;
      captions.insert(t);
      if (!last.empty()) captions.insert(last + " " + t);
      last = t;
    }
    for (const std::string& n : named) EXPECT_TRUE(captions.count(n)) << "\"" << n << "\" is not on the window";
    if (!d.everyOption) continue;
    for (const auto& c : w.controls()) {
      const bool option = c.kind == ui::Kind::Check || c.kind == ui::Kind::Radio ||
                          (c.kind == ui::Kind::Option && !c.text.empty());
      if (!option) continue;
      const std::string t = plain(c.text);
      bool onPage = false;
      for (const std::string& n : named) onPage = onPage || n.find(t) != std::string::npos;
      EXPECT_TRUE(onPage) << c.label << " \"" << t << "\" is not named on the page";
    }
  }
}
