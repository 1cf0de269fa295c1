// What a print of a band takes from the layout is resolved once, and again
// after a run-time change: a layout of every picture kind, cut, alignment,
// group and font, its values bound by getters, fields and calls, prints the
// same pages as the same values set on each control before each print, and
// every change made after the first print shows in the next one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "report/PageFile.h"
#include "report/Report.h"
#include "rt/FString.h"

namespace resolvedprint {

using namespace report;

Control field(std::string name, std::string use, std::string picture, Rect at, Align a = Align::Left) {
  Control c;
  c.name = std::move(name);
  c.use = std::move(use);
  c.picture = std::move(picture);
  c.at = at;
  c.align = a;
  return c;
}

ReportLayout variedLayout() {
  ReportLayout l;
  l.at = {500, 1500, 7500, 8094};
  l.font = {"Arial Narrow", 8, 0, kNoColour};
  Band h;
  h.kind = BandKind::Header;
  h.at = {500, 500, 7500, 1000};
  Control title = field("?TITLE", "", "", {0, 200, 7500, 200}, Align::Center);
  title.text = "Varied Layout   ";
  title.font.size = 12;
  h.controls.push_back(title);
  l.bands.push_back(h);
  Band f;
  f.kind = BandKind::Footer;
  f.at = {500, 9625, 7500, 1125};
  Control page = field("?PAGE", "", "@n4", {3854, 656, 400, 170});
  page.pageNo = true;
  f.controls.push_back(page);
  l.bands.push_back(f);

  Band d;
  d.name = "?DETAIL";
  d.at = {0, 0, 7500, 0};
  Thou y = 0;
  auto add = [&](std::string name, std::string use, std::string pic, Thou x, Thou w, Align a = Align::Left) -> Control& {
    d.controls.push_back(field(std::move(name), std::move(use), std::move(pic), {x, y, w, 167}, a));
    return d.controls.back();
  };
  add("?S10", "S10", "@s10", 0, 800);
  add("?S30", "S30", "@s30", 850, 1200);
  add("?S5R", "S30", "@s5", 2100, 300, Align::Right);
  add("?SCR", "S30", "@s30", 2450, 900, Align::Right);
  add("?SCC", "S30", "@s30", 3400, 900, Align::Center);
  add("?NOPIC", "S30", "", 4350, 700);
  add("?NOPICNUM", "N", "", 5100, 300);
  add("?N142", "N", "@n-14.2", 5450, 1000, Align::Right);
  add("?N142L", "N", "@n-14.2", 6500, 1000);
  y += 170;
  add("?CUR", "N", "@n$12.2", 0, 900, Align::Right);
  add("?PAREN", "N", "@N(12.2)", 950, 900, Align::Right);
  add("?BZ", "Z", "@n_8b", 1900, 600, Align::Right);
  add("?FILL0", "N", "@n012", 2550, 700, Align::Right);
  add("?STAR", "N", "@n*10.1", 3300, 700, Align::Right);
  add("?TRAIL", "N", "@n12.2-", 4050, 800, Align::Right);
  add("?EURO", "N", "@n~EUR ~12`2", 4900, 1000, Align::Right);
  add("?DEC", "N", "@n-12.3", 5950, 1000, Align::Decimal).decimalOffset = 300;
  add("?SCI", "D", "@e12.3", 7000, 500, Align::Right);
  y += 170;
  add("?D1", "DATE", "@d1", 0, 600, Align::Right);
  add("?D2", "DATE", "@d2", 650, 700);
  add("?D3", "DATE", "@d3", 1400, 900);
  add("?D4", "DATE", "@d4", 2350, 1200);
  add("?D17", "DATE", "@d017-", 3600, 800);
  add("?D18", "DATE", "@d18", 4450, 800);
  add("?T3", "TIME", "@t3", 5300, 600);
  add("?T7", "TIME", "@t7", 5950, 600, Align::Right);
  add("?PAT", "PHONE", "@P(###) ###-####P", 6600, 900);
  y += 170;
  add("?KEY", "S10", "@K@@@-###K", 0, 800);
  add("?TOOWIDE", "BIG", "@n-14.2", 850, 700, Align::Right);
  add("?HASHES", "BIG", "@n-20.2", 1600, 300, Align::Right);
  add("?NARROWNUM", "N", "@n10.2", 1950, 450, Align::Right);
  add("?AUTO", "S30", "@s30", 2450, 0).autoWidth = true;
  add("?ZEROW", "S10", "@s10", 3300, 0);
  add("?HID", "S10", "@s10", 3350, 600).hidden = true;
  Control group;
  group.kind = ControlKind::Group;
  group.name = "?GRP";
  group.at = {4000, y, 3000, 167};
  d.controls.push_back(group);
  const int g = static_cast<int>(d.controls.size()) - 1;
  add("?INGRP1", "S10", "@s10", 4000, 700).parent = g;
  add("?INGRP2", "N", "@n-14.2", 4750, 1000, Align::Right).parent = g;
  Control& filled = add("?FILLED", "S10", "@s10", 5800, 700);
  filled.fill = 0xE0E0E0;
  filled.border = 0x000000;
  filled.font.style = kBold;
  Control& serif = add("?SERIF", "S30", "@s30", 6550, 900);
  serif.font.name = "Times New Roman";
  serif.font.size = 9;
  y += 170;
  add("?FIXED", "", "", 0, 1200).text = "A fixed text longer than its control";
  add("?FIXEDR", "", "", 1250, 700, Align::Right).text = "  Fixed right   ";
  add("?FIELDDEC", "FDEC", "@n-14.2", 2000, 1000, Align::Right);
  add("?FIELDDECT", "FDEC", "@s12", 3050, 700);
  add("?FIELDSTR", "FSTR", "@s20", 3800, 1000);
  add("?FIELDINT", "FINT", "@n8", 4850, 500, Align::Right);
  add("?FIELDDBL", "FDBL", "@n12.4", 5400, 800, Align::Right);
  add("?CALL", "CALL", "@n-14.2", 6250, 1000, Align::Right);
  y += 170;
  Control note;
  note.kind = ControlKind::Text;
  note.name = "?NOTE";
  note.use = "S30";
  note.at = {0, y, 1500, 167};
  note.resize = true;
  d.controls.push_back(note);
  l.bands.push_back(d);
  return l;
}

const char* const kNames[] = {"Riverside school addition", "Ålesund café østre", "Short", "",
                              "A name of rather more than thirty characters in all", "  padded  "};

// The values of row i by use name.
const std::map<std::string, std::function<rt::Value(long)>>& values() {
  static const std::map<std::string, std::function<rt::Value(long)>> v = {
      {"S10", [](long i) { return rt::Value("J" + std::to_string(10000 + i)); }},
      {"S30", [](long i) { return rt::Value(std::string(kNames[i % 6]) + (i % 4 ? " " + std::to_string(i % 97) : "")); }},
      {"N",
       [](long i) {
         const std::int64_t raw = (i * 1234567 % 1000000000 - (i % 3 ? 0 : 400000000)) * (i % 5 == 0 ? 0 : 1);
         // Figures repeat (every seventh row's a whole number), some held at three places.
         return rt::Value(rt::Decimal::fromRaw(i % 7 == 3 ? 1200 : raw, i % 11 == 5 ? 3 : 2));
       }},
      {"Z", [](long i) { return i % 2 ? rt::Value(std::int64_t(0)) : rt::Value(rt::Decimal::fromRaw(i * 17, 0)); }},
      {"D", [](long i) { return rt::Value(static_cast<double>(i) * 1234.5678 - 500.0); }},
      {"DATE",
       [](long i) { return i % 9 == 0 ? rt::Value(std::int64_t(0)) : rt::Value(static_cast<std::int64_t>(81000 + i * 37 % 4000)); }},
      {"TIME", [](long i) { return rt::Value(static_cast<std::int64_t>(1 + i * 3600017 % 8640000)); }},
      {"PHONE", [](long i) { return rt::Value(std::to_string(5550000000LL + i * 7919)); }},
      {"BIG", [](long i) { return rt::Value(rt::Decimal::fromRaw(123456789012345LL * (1 + i % 3), 2)); }},
      {"FDEC", [](long i) { return rt::Value(rt::Decimal::fromRaw((i % 13) * 10000 - 50000, 2)); }},
      {"FSTR", [](long i) { return rt::Value(std::string(rt::clipView(kNames[(i + 1) % 6]))); }},
      {"FINT", [](long i) { return rt::Value(static_cast<std::int64_t>(i * 31 - 400)); }},
      {"FDBL", [](long i) { return rt::Value(static_cast<double>(i) / 7.0); }},
      {"CALL", [](long i) { return rt::Value(rt::Decimal::fromRaw((i % 13) * 30000 - 150000, 2)); }},
  };
  return v;
}

// The fields a report keeps in its members, for row i.
struct Fields {
  rt::Decimal dec;
  rt::FString<24> str;
  int count = 0;
  double real = 0;
  rt::Decimal tripled() const { return dec * rt::Decimal(3); }
  void fill(long i) {
    dec = rt::Decimal::fromRaw((i % 13) * 10000 - 50000, 2);
    str = kNames[(i + 1) % 6];
    count = static_cast<int>(i * 31 - 400);
    real = static_cast<double>(i) / 7.0;
  }
};

// The run-time changes, each before the print of row `at`.
struct Change {
  long at;
  std::function<void(Report&)> apply;
};

int ctl(Report& r, const char* name) {
  const int c = r.control(name);
  EXPECT_GE(c, 0) << name;
  return c;
}

const std::vector<Change>& changes() {
  static const std::vector<Change> c = {
      {20, [](Report& r) { r.hide(ctl(r, "?N142")); }},
      {25, [](Report& r) { r.unhide(ctl(r, "?N142")); }},
      {30, [](Report& r) { r.hide(ctl(r, "?GRP")); }},
      {35, [](Report& r) { r.unhide(ctl(r, "?GRP")); }},
      {40, [](Report& r) { r.unhide(ctl(r, "?HID")); }},
      {45, [](Report& r) { r.hide(ctl(r, "?HID")); }},
      {50, [](Report& r) { r.setControlAt(ctl(r, "?S10"), {100, 0, 300, 167}); }},
      {55, [](Report& r) { r.setControlAt(ctl(r, "?SCR"), {2450, 0, 400, 167}); }},
      {60, [](Report& r) { r.setFontSize(ctl(r, "?N142"), 12); }},
      {62, [](Report& r) { r.setFontSize(ctl(r, "?CUR"), 14); }},
      {65, [](Report& r) { r.setFontName(ctl(r, "?SCR"), "Courier New"); }},
      {70, [](Report& r) { r.setFontStyle(ctl(r, "?D1"), kBold | kItalic); }},
      {72, [](Report& r) { r.setTextColour(ctl(r, "?D1"), 0x0000FF); }},
      {75, [](Report& r) { r.setFill(ctl(r, "?N142"), 0x00FFFF); }},
      {78, [](Report& r) { r.setText(ctl(r, "?FIXED"), "Changed fixed text, also too long for it"); }},
      {80, [](Report& r) { r.setControlAt(ctl(r, "?FIXED"), {0, 680, 2000, 167}); }},
      {82, [](Report& r) { r.setFontSize(ctl(r, "?SERIF"), 7); }},
      {85, [](Report& r) { r.setControlAt(ctl(r, "?NARROWNUM"), {1950, 510, 1200, 167}); }},
      {88, [](Report& r) { r.setControlAt(ctl(r, "?N142"), {5450, 0, 500, 167}); }},
      {95, [](Report& r) { r.setFontSize(ctl(r, "?N142"), 8); }},
      {100, [](Report& r) { r.applyUserFont("Arial", 9); }},
      {105, [](Report& r) { r.makeLandscape(1.3); }},
  };
  return c;
}

constexpr long kRows = 130;

// A run's pages, as bytes, once it is closed; the files let go.
std::vector<std::string> closedPages(Report& r) {
  r.close();
  std::vector<std::string> pages;
  for (std::size_t p = 0; p < r.pages().size(); ++p) {
    std::string b;
    EXPECT_TRUE(readPageBytes(r.pages()[p], b));
    pages.push_back(std::move(b));
  }
  r.discardPages();
  return pages;
}

// The run with its values bound (by getters, and the kept fields by
// bindField and bindCall).
std::vector<std::string> boundRun() {
  Report r(variedLayout());
  long i = 0;
  Fields f;
  for (const auto& [use, value] : values())
    if (use[0] != 'F' && use != "CALL") r.bind(use, [&i, &value] { return value(i); });
  r.bindField("FDEC", f.dec);
  r.bindField("FSTR", f.str);
  r.bindField("FINT", f.count);
  r.bindField("FDBL", f.real);
  r.bindCall<&Fields::tripled>("CALL", f);
  const int detail = r.band("?DETAIL");
  r.open();
  for (i = 0; i < kRows; ++i) {
    f.fill(i);
    for (const Change& c : changes())
      if (c.at == i) c.apply(r);
    r.print(detail);
  }
  return closedPages(r);
}

// The same run with each control's value set before each print.
std::vector<std::string> setRun() {
  Report r(variedLayout());
  const int detail = r.band("?DETAIL");
  std::vector<std::pair<int, const std::function<rt::Value(long)>*>> shown;
  for (const Control& k : r.layout().bands[static_cast<std::size_t>(detail)].controls)
    if (!k.use.empty()) shown.emplace_back(r.control(k.name), &values().at(k.use));
  r.open();
  for (long i = 0; i < kRows; ++i) {
    for (const Change& c : changes())
      if (c.at == i) c.apply(r);
    for (const auto& [c, value] : shown) r.setValue(c, (*value)(i));
    r.print(detail);
  }
  return closedPages(r);
}

// Page texts of a run, page by page.
std::vector<TextOp> pageTexts(const std::string& bytes, std::vector<FontDef>& fonts) {
  PageData d;
  EXPECT_TRUE(parsePage(bytes, d));
  fonts = d.fonts;
  std::vector<TextOp> out;
  for (const auto& op : d.ops)
    if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(*t);
  return out;
}

// Every text the run prints lies inside its box in the font it prints in:
// a figure that fits unmeasured does fit.
TEST(ResolvedPrint, BoundValuesPrintThePagesOfTheSameValuesSetAtEachPrint) {
  const std::vector<std::string> bound = boundRun(), set = setRun();
  ASSERT_GE(bound.size(), 10u);
  ASSERT_EQ(bound.size(), set.size());
  std::size_t texts = 0;
  for (std::size_t p = 0; p < bound.size(); ++p) {
    EXPECT_TRUE(bound[p] == set[p]) << "page " << p + 1;
    std::vector<FontDef> fonts;
    for (const TextOp& t : pageTexts(bound[p], fonts)) {
      const FontDef& f = fonts[t.font];
      EXPECT_LE(FontMetrics(f.name, f.size, f.style).width(t.text), t.box.w) << t.text << " on page " << p + 1;
      ++texts;
    }
  }
  EXPECT_GT(texts, static_cast<std::size_t>(kRows) * 40);
}

// The 14-place money picture's figure -1,234,567.89 in a control twice as
// wide as it needs at 8 points: narrowed after it printed, it prints in a
// smaller size; as wide as it needs but at 12 points, whose floor of 9
// points would need an eighth more room, it prints as '#'; twice as wide
// again it prints whole at 12 points. Each print of the figure checks
// against the control as it is then.
TEST(ResolvedPrint, AFiguresFitFollowsItsControlChangedAfterAPrint) {
  const FontMetrics at8("Arial Narrow", 8, 0);
  const std::string figure = "-1,234,567.89";
  const auto wide = static_cast<Thou>(at8.width(figure)) + 1;
  ReportLayout l = variedLayout();
  Band b;
  b.name = "?ONE";
  b.at = {0, 0, 7500, 300};
  b.controls.push_back(field("?AMOUNT", "AMOUNT", "@n-14.2", {1000, 0, 2 * wide, 167}, Align::Right));
  l.bands.push_back(b);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "bound in place" : "bound by a getter");
    Report r(l);
    const rt::Decimal amount = rt::Decimal::fromRaw(-123456789, 2);
    if (inPlace) r.bindField("AMOUNT", amount);
    else r.bind("AMOUNT", [&] { return rt::Value(amount); });
    const int c = r.control("?AMOUNT");
    r.print("?ONE");
    r.setControlAt(c, {1000, 0, wide - 2, 167});
    r.print("?ONE");
    r.setControlAt(c, {1000, 0, wide, 167});
    r.setFontSize(c, 12);
    r.print("?ONE");
    r.setControlAt(c, {1000, 0, 2 * wide, 167});
    r.print("?ONE");
    r.close();
    ASSERT_EQ(r.pages().size(), 1u);
    std::string bytes;
    ASSERT_TRUE(readPageBytes(r.pages()[0], bytes));
    std::vector<FontDef> fonts;
    std::vector<TextOp> shown;
    for (const TextOp& t : pageTexts(bytes, fonts))
      if (t.box.x == 1500) shown.push_back(t);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, figure);
    EXPECT_EQ(fonts[shown[0].font].size, 8);
    EXPECT_EQ(shown[1].text, figure) << "never cut";
    EXPECT_EQ(fonts[shown[1].font].size, 7.5) << "narrowed after the first print";
    EXPECT_EQ(shown[2].text.find_first_not_of('#'), std::string::npos) << shown[2].text;
    EXPECT_EQ(fonts[shown[2].font].size, 12);
    EXPECT_EQ(shown[3].text, figure);
    EXPECT_EQ(fonts[shown[3].font].size, 12) << "widened: whole at its size";
    r.discardPages();
  }
}

// A text through an @sN picture shows its first N characters (never part
// of one) without the blanks after them; a blank one still prints its
// (empty) text, as the padded text did.
TEST(ResolvedPrint, TextsThroughATextPictureShowTheirFirstCharacters) {
  struct Case {
    const char* value;
    const char* picture;
    Align align;
    const char* shown;
  } cases[] = {
      {"Ålesund café", "@s5", Align::Left, "Ålesu"},
      {"Ålesund café", "@s12", Align::Right, "Ålesund café"},
      {"  two  ", "@s10", Align::Right, "two"},
      {"  two  ", "@s10", Align::Left, "  two"},
      {"", "@s10", Align::Left, ""},
      {"abc", "@s2", Align::Center, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.picture);
    ReportLayout l = variedLayout();
    Band b;
    b.name = "?ONE";
    b.at = {0, 0, 7500, 300};
    b.controls.push_back(field("?T", "T", c.picture, {1000, 0, 3000, 167}, c.align));
    l.bands.push_back(b);
    Report r(l);
    r.bind("T", [&] { return rt::Value(std::string(c.value)); });
    r.print("?ONE");
    r.close();
    std::string bytes;
    ASSERT_TRUE(readPageBytes(r.pages()[0], bytes));
    std::vector<FontDef> fonts;
    std::vector<std::string> shown;
    for (const TextOp& t : pageTexts(bytes, fonts))
      if (t.box.x == 1500) shown.push_back(t.text);
    EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    r.discardPages();
  }
}

}  // namespace resolvedprint
