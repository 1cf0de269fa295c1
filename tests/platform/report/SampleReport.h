#pragma once
// A small job listing laid out like the analysis reports: Letter portrait,
// page header and footer, a detail line, a growing note, a total and a page
// break. Shared by the engine and the output tests.
#include <filesystem>
#include <string>
#include <vector>

#include "report/PageFile.h"
#include "report/Report.h"

namespace sample {

using namespace report;

inline Control str(std::string name, std::string use, std::string picture, Rect at, Align a = Align::Left) {
  Control c;
  c.kind = ControlKind::String;
  c.name = std::move(name);
  c.use = std::move(use);
  c.picture = std::move(picture);
  c.at = at;
  c.align = a;
  return c;
}

inline Control fixed(std::string text, Rect at, Align a = Align::Left) {
  Control c;
  c.kind = ControlKind::String;
  c.text = std::move(text);
  c.at = at;
  c.align = a;
  return c;
}

// Detail area 500,1500 7500 x 8094; header 500,500; footer 500,9625.
inline ReportLayout layout() {
  ReportLayout l;
  l.name = "P999$REPORT";
  l.title = "Sample Job Listing";
  l.paperCode = 1;
  l.at = {500, 1500, 7500, 8094};
  l.font = {"Arial Narrow", 8, 0, kNoColour};

  Band header;
  header.kind = BandKind::Header;
  header.name = "?HEADER";
  header.at = {500, 500, 7500, 1000};
  Control shade;
  shade.kind = ControlKind::Box;
  shade.name = "?HEADERSHADING";
  shade.at = {0, 0, 7500, 400};
  shade.fill = 0xC0C0C0;
  header.controls.push_back(shade);
  header.controls.push_back(str("?COMPANYNAME", "COMPANYNAME", "@s40", {0, 20, 3000, 170}));
  Control title = fixed("Sample Job Listing", {0, 200, 7500, 200}, Align::Center);
  title.name = "?REPORTTITLE";
  title.font.size = 12;
  title.font.style = kBold;
  header.controls.push_back(title);
  header.controls.push_back(fixed("Job ID", {0, 750, 1000, 170}));
  header.controls.push_back(fixed("Amount", {6000, 750, 1500, 170}, Align::Right));
  Control rule;
  rule.kind = ControlKind::Line;
  rule.name = "?HEADERRULE";
  rule.at = {0, 950, 7500, 0};
  header.controls.push_back(rule);
  l.bands.push_back(header);

  Band footer;
  footer.kind = BandKind::Footer;
  footer.name = "?FOOTER";
  footer.at = {500, 9625, 7500, 1125};
  footer.controls.push_back(fixed("Page:", {3333, 656, 500, 170}));
  Control pageNo = str("?REPORTPAGENO", "", "@n4", {3854, 656, 400, 170});
  pageNo.pageNo = true;
  footer.controls.push_back(pageNo);
  Control of = fixed("Page <#> of <##>", {0, 900, 2000, 170});
  of.name = "?PAGEOFPAGES";
  of.pageOfPages = true;
  footer.controls.push_back(of);
  l.bands.push_back(footer);

  Band detail;
  detail.name = "?DETAIL";
  detail.at = {0, 0, 7500, 167};
  detail.controls.push_back(str("?JOBID", "JCH:JobID", "@s10", {0, 0, 1000, 167}));
  detail.controls.push_back(str("?JOBNAME", "JCH:JobName", "@s30", {1100, 0, 3000, 167}));
  detail.controls.push_back(str("?AMOUNT", "AMOUNT", "@n-14.2", {6000, 0, 1500, 167}, Align::Right));
  Control tick;
  tick.kind = ControlKind::Line;
  tick.name = "?TICK";
  tick.at = {4200, 0, 10, 150};
  detail.controls.push_back(tick);
  l.bands.push_back(detail);

  Band note;
  note.name = "?NOTE";
  note.at = {0, 0, 7500, 167};
  Control text;
  text.kind = ControlKind::Text;
  text.name = "?NOTETEXT";
  text.use = "NOTE:Note";
  text.at = {500, 0, 2000, 167};
  text.resize = true;
  note.controls.push_back(text);
  l.bands.push_back(note);

  Band totals;
  totals.name = "?TOTALS";
  totals.at = {0, 0, 7500, 250};
  totals.controls.push_back(fixed("Grand Totals this Report", {0, 50, 2500, 167}));
  totals.controls.push_back(str("?GRANDAMOUNT", "GRANDAMOUNT", "@n-14.2", {6000, 50, 1500, 167}, Align::Right));
  l.bands.push_back(totals);

  Band brk;
  brk.name = "?PAGEBREAK";
  brk.at = {0, 0, 7500, 0};
  brk.pageAfter = true;
  l.bands.push_back(brk);
  return l;
}

// The sample with an image of `file` at 6500,0 of its page header (1000 by
// 400).
inline ReportLayout layoutWithImage(const std::string& file) {
  ReportLayout l = layout();
  Control image;
  image.kind = ControlKind::Image;
  image.name = "?LOGO";
  image.at = {6500, 0, 1000, 400};
  image.imagePath = file;
  l.bands[0].controls.push_back(image);
  return l;
}

// Binds the company and the detail line to job number `job`, read at each
// print: "J<job>", "Job number <job>", amount <job>.25.
inline void bindJob(Report& r, const int& job) {
  r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Builders"); });
  r.bind("JCH:JobID", [&job] { return rt::Value("J" + std::to_string(job)); });
  r.bind("JCH:JobName", [&job] { return rt::Value("Job number " + std::to_string(job)); });
  r.bind("AMOUNT", [&job] { return rt::Value(rt::Decimal::fromRaw(job * 100 + 25, 2)); });
}

// The page files of the sample run to exactly `pages` pages of detail lines
// (job J1, J2 …, 100.25 a job; no total).
inline PageFileQueue jobListingPages(int pages, bool landscape = false) {
  Report r(layout());
  r.setLandscape(landscape);
  int row = 0;
  r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Test Company"); });
  r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(row)); });
  r.bind("JCH:JobName", [&] { return rt::Value("Job number " + std::to_string(row)); });
  r.bind("AMOUNT", [&] { return rt::Value(row * 100.25); });
  r.open();
  while (static_cast<int>(r.pages().size()) < pages) {
    ++row;
    r.print("?DETAIL");
  }
  r.close();
  // The loop stops when a page is finished; the last one may be a started page.
  while (static_cast<int>(r.pages().size()) > pages) {
    std::filesystem::remove(r.pages()[r.pages().size() - 1]);
    r.pages().dropLast();
  }
  return r.pages();
}

struct Text {
  std::string text;
  Thou x, y;
};

// Texts of a page file in drawing order (page-of-pages resolved).
inline std::vector<Text> texts(const std::string& file) {
  std::vector<Text> out;
  PageData p;
  if (!readPage(file, p)) return out;
  for (const auto& op : p.ops)
    if (const auto* t = std::get_if<TextOp>(&op)) out.push_back({p.resolvedText(*t), t->box.x, t->box.y});
  return out;
}

inline const Text* find(const std::vector<Text>& ts, const std::string& s) {
  for (const auto& t : ts)
    if (t.text == s) return &t;
  return nullptr;
}

}  // namespace sample
