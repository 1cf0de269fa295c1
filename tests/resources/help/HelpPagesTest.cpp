// The help shipped with the program: every topic a window or report names
// opens its page at its anchor, the index lists every page, the pages link
// only to each other and need nothing from outside, and the search index is
// the one the pages give. The topics are read from the code, so a window
// added with a topic of its own fails here until its page is written; a
// window whose topic is its procedure's name is held to its page by the
// walk over every menu entry (tests/app/qt/EveryProcedureQtTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "kits/tagHTMLHelp.h"
#include "reports/bonding/BondingFigures.h"
#include "reports/bonding/BondingSelection.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Process.h"
#include "support/Files.h"
#include "support/HelpPages.h"
#include "tables/jobs/JobFormFields.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TLY_SOURCE_DIR;
const fs::path kHelp = kSource / "resources" / "help";

// Every help topic written in the library's code: "html/…" texts (a text
// that is only the start of a topic, followed by "+", is completed by its
// code, as the job form's tabs are below) and the topics given by
// procedure name.
std::set<std::string> topicsInTheCode() {
  static const std::regex page(R"re("(html/[^"]+)"(\)?\s*\+)?)re");
  static const std::regex named(R"re((?:helpTopic\s*=|SetTopic\(|Furnish\()\s*"([A-Za-z_][A-Za-z0-9_]*)")re");
  std::set<std::string> out;
  for (const char* folder : {"frame", "calc", "tables", "reports", "schedule", "platform/siblings", "platform/classlib"})
    for (const auto& e : fs::recursive_directory_iterator(kSource / folder)) {
      const auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = tlytest::slurp(e.path());
      for (std::sregex_iterator m(text.begin(), text.end(), page), end; m != end; ++m)
        if (!(*m)[2].matched) out.insert((*m)[1]);
      for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) out.insert((*m)[1]);
    }
  // the job form's tabs each name their part of the job setup page
  for (int tab = 1; !tlyjc::jobs::JobFormHelpTopic(tab).empty(); ++tab)
    out.insert(tlyjc::jobs::JobFormHelpTopic(tab));
  return out;
}

std::vector<fs::path> pages() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(kHelp))
    if (e.path().extension() == ".htm") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(HelpPages, EveryTopicInTheCodeHasItsPageAndAnchor) {
  const std::set<std::string> topics = topicsInTheCode();
  // the scan reads both kinds of topic (it would pass on finding none)
  EXPECT_TRUE(topics.count("html/JC_Job_Setup.htm#DefaultBudget"));
  EXPECT_TRUE(topics.count("html/JC_Job_Setup.htm#jc_js_general_tab"));
  EXPECT_TRUE(topics.count("UpdateJCDLink"));
  for (const auto& t : topics) EXPECT_EQ(tlytest::helpTopicFault(t), "");
}

// The procedure names the topic list gives lead to pages and anchors that
// exist: a name that no window uses any more still must not lead nowhere.
TEST(HelpPages, EveryNamedTopicLeadsToAPageAndAnchor) {
  std::ifstream in(kHelp / "topics.txt");
  std::string line;
  int names = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, target;
    if (!(words >> name >> target) || name.front() == '#') continue;
    ++names;
    EXPECT_EQ(tlytest::helpTopicFault(name), "") << line;
    EXPECT_EQ(tlytest::helpTopicFault(target), "") << line;
  }
  EXPECT_GT(names, 0);
}

TEST(HelpPages, TheIndexListsEveryPage) {
  const std::string index = tlytest::slurp(kHelp / "index.htm");
  ASSERT_FALSE(index.empty());
  for (const fs::path& p : pages()) {
    const std::string rel = fs::relative(p, kHelp).generic_string();
    if (rel == "index.htm") continue;
    EXPECT_NE(index.find("href=\"" + rel + "\""), std::string::npos) << rel << " is not in the index";
  }
}

// Links between the pages lead to a page and anchor that exist; nothing is
// fetched from outside (no address with a scheme in a link, picture, script
// or style, no web fonts).
TEST(HelpPages, LinksStayInsideTheHelpAndLeadSomewhere) {
  static const std::regex ref(R"re((href|src)="([^"]*)")re");
  for (const fs::path& p : pages()) {
    const std::string text = tlytest::slurp(p);
    EXPECT_EQ(text.find("@import"), std::string::npos) << p;
    EXPECT_EQ(text.find("@font-face"), std::string::npos) << p;
    EXPECT_EQ(text.find("url("), std::string::npos) << p;
    for (std::sregex_iterator m(text.begin(), text.end(), ref), end; m != end; ++m) {
      const std::string target = (*m)[2];
      EXPECT_EQ(target.find("://"), std::string::npos) << p << ": " << target;
      EXPECT_NE(target.rfind("//", 0), 0u) << p << ": " << target;
      if (target.find("://") != std::string::npos) continue;
      std::string file = target, anchor;
      if (auto h = file.find('#'); h != std::string::npos) {
        anchor = file.substr(h + 1);
        file.resize(h);
      }
      const fs::path to = file.empty() ? p : (p.parent_path() / file).lexically_normal();
      ASSERT_TRUE(fs::is_regular_file(to)) << p << ": " << target;
      if (!anchor.empty()) {
        EXPECT_TRUE(tlytest::pageHasAnchor(to.string(), anchor)) << p << ": " << target;
      }
    }
  }
}

// The word index the search box reads is the one the pages give now.
TEST(HelpPages, TheSearchIndexIsCurrent) {
  std::string errors;
  const int rc = rt::runToEnd({"python3", (kSource / "scripts" / "help-search-index.py").string(), "--check"}, errors);
  EXPECT_EQ(rc, 0) << errors << "run scripts/help-search-index.py after changing a help page";
}

// F1's way from a topic to the browser, over the shipped help: the page's
// address with the topic's anchor, a procedure's name through the topic
// list, and the index for no topic.
TEST(HelpPages, F1HandsTheBrowserThePageAtItsAnchor) {
  std::vector<std::string> opened;
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.at(1));
    return true;
  });
  kits::tagHTMLHelp help;
  help.Init("");
  for (const char* topic : {"html/JC_Job_Setup.htm#jc_js_budget_tab", "UpdateJCDLink", ""}) {
    help.SetTopic(topic);
    EXPECT_TRUE(help.ShowTopic()) << topic;
  }
  kits::tagHTMLHelp::SetLauncher({});
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "file://" + (kHelp / "html/JC_Job_Setup.htm").string() + "#jc_js_budget_tab");
  EXPECT_EQ(opened[1].rfind("file://" + (kHelp / "html").string() + "/", 0), 0u) << opened[1];
  EXPECT_NE(opened[1].find('#'), std::string::npos) << opened[1];
  EXPECT_EQ(opened[2], "file://" + (kHelp / "index.htm").string());
  for (const auto& url : opened) EXPECT_EQ(tlytest::helpUrlFault(url), "");
}

// A window whose page is missing is named by its title, never by its topic.
TEST(HelpPages, AMissingPageNamesTheWindowByItsTitle) {
  bool launched = false;
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>&) { return launched = true; });
  ui::Script s;
  s.answer(1, "No help is available for the window \"Check Spelling\".");
  ui::HeadlessDriver d(s);
  const ui::Window w("JSPELL$WINDOW");  // the window's layout, titled "Check Spelling"
  kits::tagHTMLHelp help;
  help.Init("");
  help.SetTopic("NoSuchProcedureAnywhere");
  EXPECT_FALSE(help.ShowTopic(&w));
  kits::tagHTMLHelp::SetLauncher({});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(launched);
  ASSERT_FALSE(d.messages().empty());
  EXPECT_EQ(d.messages().back().text.find("NoSuchProcedure"), std::string::npos);
}

// The part of a page from the element with `id` to the next heading.
std::string exampleSection(const std::string& page, const std::string& id) {
  const std::size_t at = page.find("id=\"" + id + "\"");
  if (at == std::string::npos) return {};
  const std::size_t end = std::min(page.find("<h3", at), page.find("<h2", at));
  return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A figure as the page writes it ("−4,345.51", "92.5678%", "89") as
// digits: separators and the percent sign gone, the minus sign a "-".
std::string figureText(std::string t) {
  for (std::size_t p; (p = t.find("\xE2\x88\x92")) != std::string::npos;) t.replace(p, 3, "-");  // U+2212
  std::string out;
  for (char c : t)
    if (c != ',' && c != '%' && c != ' ') out += c;
  return out;
}

// The figures in bold in a section, in the page's order.
std::vector<std::string> boldFigures(const std::string& section) {
  std::vector<std::string> out;
  static const std::regex bold("<b>([^<]*)</b>");
  for (std::sregex_iterator m(section.begin(), section.end(), bold), end; m != end; ++m) {
    const std::string f = figureText((*m)[1]);
    if (!f.empty() && (std::isdigit(static_cast<unsigned char>(f.back())))) out.push_back(f);
  }
  return out;
}

// The amount of the table row whose first cell reads `first`.
std::string rowFigure(const std::string& section, const std::string& first) {
  const std::regex row("<tr><td>" + first + "</td>.*<td class=\"n\">([^<]*)</td></tr>");
  std::smatch m;
  return std::regex_search(section, m, row) ? figureText(m[1]) : std::string("(no row \"" + first + "\")");
}

// The worked example of the figures page is what the calculation gives on
// the demo company the program creates, and the page, read, says so: job 100001's labor line 01-200
// (field report 89% above its 32.6% of units: 35,470.50 / 0.89) and
// material line 02-500 (3,428.46 of 3,845 lf, units to two places:
// 72,674.40 / 0.8916671), and the job's columns on the demo's bonding
// report, worked by hand from its contract, cost, estimate and billings.
TEST(HelpPages, TheWorkedExampleIsTheDemoCompanys) {
  tlytest::TempDir dir;
  const std::string company = dir.file("demo.tly");
  std::string why;
  ASSERT_TRUE(data::generateDemoCompany(company, data::demoOptions(data::DemoSize::Small), &why)) << why;
  ASSERT_TRUE(db::Company::open(company)) << db::Company::message();
  USERID = data::kDemoUser;
  tlyjc::ResetThreadCalcSource();
  std::map<std::string, calc::CalcResults> lines;
  std::map<std::string, JCCOST_Record> rows;
  rt::Decimal cost;
  JOBFIELD = "OpenFiles";
  constexpr std::uint32_t kCostVsBudget = 1;  // the demo's "All Jobs - Cost vs Budget"
  tlyjc::JcCalcJobFigures("0", "100001", kCostVsBudget,
                          [&](const JCCOST_Record& l, std::uint8_t, const calc::CalcResults& r) {
                            lines[l.CostCode.clip() + " " + l.CostType.clip()] = r;
                            rows[l.CostCode.clip() + " " + l.CostType.clip()] = l;
                            cost += l.CostToDate.value();
                          });
  calc::CalcResults none{};
  JOBFIELD = "CloseFiles";
  tlyjc::JCCALC("", "", none, "D", kCostVsBudget);
  // the job on the demo's bonding report, "All Jobs - Contracts in Progress"
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 4;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  JCLIMITS_Record bonding = JCL;
  db::CLOSE(JCLIMITS);
  tlyjc::bonding::BondingFigures all;
  {
    ui::Script s;
    s.allow("Retrieving Job Information ...");
    ui::HeadlessDriver d(s);
    tlyjc::bonding::CutoffFromFiscalPeriod(bonding);
    all = tlyjc::bonding::GatherFigures(bonding, tlyjc::bonding::BuildJobFilter(bonding), 0, false);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  db::Company::close();
  const auto job = std::find_if(all.jobs.begin(), all.jobs.end(), [](const auto& j) { return j.jobId == "100001"; });
  ASSERT_NE(job, all.jobs.end());
  const auto money = [](const rt::Decimal& d) { return d.rescaled(2).toString(); };
  EXPECT_EQ(money(job->contract), "2748619.50");      // A
  EXPECT_EQ(money(job->costToDate), "2068567.17");    // B
  EXPECT_EQ(money(job->estTotalCost), "2234650.00");  // F
  EXPECT_EQ(money(job->billedToDate), "2499869.43");  // N
  const auto d = tlyjc::bonding::DeriveFigures(*job, bonding.GJournal == 1);
  EXPECT_EQ(money(d.costToComplete), "166082.83");  // E
  EXPECT_EQ(money(d.estFinalProfit), "513969.50");  // G
  EXPECT_EQ(d.percentComplete.rescaled(4).toString(), "92.5678");  // T
  EXPECT_EQ(money(d.grossProfit), "475770.45");      // H
  EXPECT_EQ(money(d.costPlusProfit), "2544337.62");  // K
  EXPECT_EQ(money(d.costInExcess), "44468.19");      // Q
  EXPECT_EQ(money(d.billingInExcess), "0.00");       // R
  EXPECT_EQ(money(d.contractBalance), "248750.07");  // S
  EXPECT_EQ(d.percentGrossMargin.rescaled(4).toString(), "18.6992");  // U
  ASSERT_TRUE(lines.count("01-200 L") && lines.count("02-500 M"));
  const calc::CalcResults& labor = lines["01-200 L"];
  EXPECT_EQ(calc::slot(labor, 1), 89);
  EXPECT_DOUBLE_EQ(calc::slot(labor, 2), 39854.49);
  EXPECT_DOUBLE_EQ(calc::slot(labor, 6), -4345.51);
  EXPECT_DOUBLE_EQ(calc::slot(labor, 7), -3867.50);
  const calc::CalcResults& material = lines["02-500 M"];
  EXPECT_EQ(calc::slot(material, 1), 89);
  EXPECT_DOUBLE_EQ(calc::slot(material, 2), 81503.96);
  EXPECT_DOUBLE_EQ(calc::slot(material, 6), -3396.04);
  EXPECT_DOUBLE_EQ(calc::slot(material, 7), -3028.14);
  // the bonding example's cost to date (B) is the lines' cost to date
  EXPECT_EQ(cost.rescaled(2).toString(), "2068567.17");

  // The page says the same: each line's budget and cost as the demo holds
  // them, the figures its steps arrive at (in bold, in order: percent
  // complete, projected cost, overrun, variance) and the bonding columns.
  const std::string page = tlytest::slurp(kHelp / "html" / "JC_How_Figures_Are_Worked_Out.htm");
  const auto two = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return std::string(b);
  };
  struct Line {
    const char* section;
    const char* key;
  };
  for (const Line& l : {Line{"example_labor", "01-200 L"}, Line{"example_material", "02-500 M"}}) {
    SCOPED_TRACE(l.key);
    const std::string part = exampleSection(page, l.section);
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(rowFigure(part, "Current budget"), money(rows[l.key].CurrentBudget.value()));
    EXPECT_EQ(rowFigure(part, "Cost to date"), money(rows[l.key].CostToDate.value()));
    const calc::CalcResults& r = lines[l.key];
    const std::vector<std::string> figures = {std::to_string(static_cast<int>(calc::slot(r, 1))),
                                              two(calc::slot(r, 2)), two(calc::slot(r, 6)), two(calc::slot(r, 7))};
    EXPECT_EQ(boldFigures(part), figures);
  }
  const std::string table = exampleSection(page, "example_job");
  const std::pair<const char*, std::string> columns[] = {
      {"A", money(job->contract)},          {"B", money(job->costToDate)},       {"F", money(job->estTotalCost)},
      {"E", money(d.costToComplete)},       {"G", money(d.estFinalProfit)},      {"H", money(d.grossProfit)},
      {"K", money(d.costPlusProfit)},       {"N", money(job->billedToDate)},     {"Q", money(d.costInExcess)},
      {"R", money(d.billingInExcess)},      {"S", money(d.contractBalance)},
      {"T", d.percentComplete.rescaled(4).toString()}, {"U", d.percentGrossMargin.rescaled(4).toString()}};
  for (const auto& [letter, amount] : columns) EXPECT_EQ(rowFigure(table, letter), amount) << "column " << letter;
}

}  // namespace

// The index page opened with "?q=…" searches those words; an address whose
// escape is broken ("%E0%A4%A") opens the page with no search, not a script
// error. The page's script runs under node with the little of a page it uses.
TEST(HelpPages, ABrokenEscapeInTheAddressOpensWithNoSearch) {
  std::string version;
  if (rt::runToEnd({"node", "--version"}, version) != 0) GTEST_SKIP() << "node is not installed";
  const std::string script = (kSource / "resources" / "help" / "search.js").string();
  auto open = [&](const std::string& query) {
    const std::string js =
        "var box={value:''},list={innerHTML:'',appendChild:function(){this.items=(this.items||0)+1}};"
        "var onLoad;var window={location:{search:" + query + "},addEventListener:function(e,f){onLoad=f}};"
        "var document={getElementById:function(id){return id==='q'?box:list},"
        "createElement:function(){return {appendChild:function(){}}},createTextNode:function(){return {}}};"
        "var HELP_WORDS={budget:[0]},HELP_STOP=[],HELP_SECTIONS=[['a.htm','Budgets','Budgets']];"
        "require('vm').runInThisContext(require('fs').readFileSync(" + "'" + script + "','utf8'));"
        "try{onLoad();console.error('searched:'+box.value)}catch(e){console.error('threw:'+e.name)}";
    std::string out;
    rt::runToEnd({"node", "-e", js}, out);
    return out;
  };
  EXPECT_NE(open("'?q=budget'").find("searched:budget"), std::string::npos);
  EXPECT_NE(open("'?q=%E0%A4%A'").find("searched:"), std::string::npos);
  EXPECT_EQ(open("'?q=%E0%A4%A'").find("threw"), std::string::npos);
}

// A search whose words are all too short or too common for the index lists
// why nothing was looked for; nothing typed lists nothing; a word looked
// for lists its section.
TEST(HelpPages, ASearchOfOnlyShortOrCommonWordsSaysWhyNothingIsListed) {
  std::string version;
  if (rt::runToEnd({"node", "--version"}, version) != 0) GTEST_SKIP() << "node is not installed";
  const std::string script = (kSource / "resources" / "help" / "search.js").string();
  auto listed = [&](const std::string& query) {
    const std::string js =
        "var items=[],list={set innerHTML(v){items=[]},appendChild:function(c){items.push(c.text||c.textContent)}};"
        "var window={location:{search:''},addEventListener:function(){}};"
        "var document={getElementById:function(){return list},createElement:function(){return {appendChild:"
        "function(a){this.text=a.textContent}}},createTextNode:function(){return {}}};"
        "var HELP_WORDS={budget:[0]},HELP_STOP=['the'],HELP_SECTIONS=[['a.htm','Budgets','Budgets']];"
        "require('vm').runInThisContext(require('fs').readFileSync('" + script + "','utf8'));"
        "helpSearch(" + query + ");console.error(items.length+':'+items.join('|'))";
    std::string out;
    rt::runToEnd({"node", "-e", js}, out);
    return out;
  };
  EXPECT_EQ(listed("'to do'").rfind("1:Nothing was looked for: \xe2\x80\x9cto do\xe2\x80\x9d holds only words of one or two "
                                    "letters and common words",
                                    0),
            0u)
      << listed("'to do'");
  EXPECT_EQ(listed("'The'").rfind("1:Nothing was looked for: \xe2\x80\x9cthe\xe2\x80\x9d", 0), 0u) << listed("'The'");
  EXPECT_EQ(listed("' ,; '"), "0:\n");
  EXPECT_EQ(listed("'budget'"), "1:Budgets\n");
}
