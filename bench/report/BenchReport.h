/*
 * Builds the page layout and the row values that several benchmarks print, so that they measure
 * the same report. Values are computed from a row number, which keeps data access out of the
 * timings. The `use` names in the layout must match the names bound to the row's getters. A caller
 * binds one Row, then moves its `i` and prints "?DETAIL" for each line.
 */
#pragma once
// The benchmark report: the detail line of a job listing (job id, name,
// three amounts, a date) under a page header and footer, 48 lines a page.
#include "report/Report.h"

namespace bench {

using namespace report;

inline Control str(std::string name, std::string use, std::string picture, Rect at, Align a = Align::Left) {
  Control c;
  c.name = std::move(name);
  c.use = std::move(use);
  c.picture = std::move(picture);
  c.at = at;
  c.align = a;
  return c;
}

inline ReportLayout layout() {
  ReportLayout l;
  // The body starts where the header ends (500 + 1000) and its height sets the lines a page: 48 x
  // 167 = 8016 fits into 8094, a 49th line would need 8183.
  l.at = {500, 1500, 7500, 8094};
  Band h;
  h.kind = BandKind::Header;
  h.at = {500, 500, 7500, 1000};
  Control title = str("?TITLE", "", "", {0, 200, 7500, 200}, Align::Center);
  title.text = "Job Cost Benchmark";
  h.controls.push_back(title);
  l.bands.push_back(h);
  Band f;
  f.kind = BandKind::Footer;
  f.at = {500, 9625, 7500, 1125};
  Control page = str("?PAGE", "", "@n4", {3854, 656, 400, 170});
  // The page number has no `use` name, so bindRow has nothing to supply for it.
  page.pageNo = true;
  f.controls.push_back(page);
  l.bands.push_back(f);
  Band d;
  d.name = "?DETAIL";
  d.at = {0, 0, 7500, 167};
  d.controls.push_back(str("?ID", "ID", "@s10", {0, 0, 800, 167}));
  d.controls.push_back(str("?NAME", "NAME", "@s30", {850, 0, 2400, 167}));
  d.controls.push_back(str("?BUDGET", "BUDGET", "@n-14.2", {3300, 0, 1100, 167}, Align::Right));
  d.controls.push_back(str("?COST", "COST", "@n-14.2", {4450, 0, 1100, 167}, Align::Right));
  d.controls.push_back(str("?VAR", "VAR", "@n-14.2", {5600, 0, 1100, 167}, Align::Right));
  d.controls.push_back(str("?DATE", "DATE", "@d1", {6750, 0, 750, 167}, Align::Right));
  l.bands.push_back(d);
  return l;
}

// Values of row i.
struct Row {
  long i = 0;
  rt::Value id() const { return rt::Value("J" + std::to_string(10000 + i)); }
  rt::Value name() const { return rt::Value("Riverside school addition " + std::to_string(i % 97)); }
  // The remainder keeps the raw amount below 1,000,000,000. The product needs a 64-bit long: it
  // passes the 32-bit range from row 1740 on, and the one in cost() already from row 281.
  rt::Value budget() const { return rt::Value(rt::Decimal::fromRaw(i * 1234567 % 1000000000, 2)); }
  rt::Value cost() const { return rt::Value(rt::Decimal::fromRaw(i * 7654321 % 900000000, 2)); }
  // Repeats the expressions of budget() and cost() so that the line adds up; change all three
  // together. It can be negative: row 1 gives 1234567 - 7654321 = -6419754 raw.
  rt::Value var() const { return rt::Value(rt::Decimal::fromRaw(i * 1234567 % 1000000000 - i * 7654321 % 900000000, 2)); }
  rt::Value date() const { return rt::Value(static_cast<std::int64_t>(81000 + i % 400)); }
};

// The getters keep a reference to `row`, not a copy: a new `i` shows at the next read, and the row
// must live as long as the report may call them.
inline void bindRow(Report& r, const Row& row) {
  r.bind("ID", [&row] { return row.id(); });
  r.bind("NAME", [&row] { return row.name(); });
  r.bind("BUDGET", [&row] { return row.budget(); });
  r.bind("COST", [&row] { return row.cost(); });
  r.bind("VAR", [&row] { return row.var(); });
  r.bind("DATE", [&row] { return row.date(); });
}

}  // namespace bench
