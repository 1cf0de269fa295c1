/*
 * Words a format's limits for people to read, by formatting values or looking up names. The
 * look-ups share one course: keep the table's global buffer, clear it, set the key, GET, copy the
 * text out, then put the buffer back. No function here calls LimitCut100 on its own text, so the
 * cut is left to the caller.
 */
#include "reports/common/LimitText.h"

#include <utility>

#include "data/tables/ARCUST.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERDEF.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

// SUB counts from 1, so a text of 101 characters loses just its last.
std::string LimitCut100(std::string s) { return s.size() > 100 ? rt::SUB(s, 1, 100) : s; }

std::string LimitDate(std::int32_t d) { return rt::FORMAT(rt::Decimal(d), "@d01"); }

// LEFT moves the padding of the picture to the end, where CLIP can cut it.
std::string LimitNumber(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15"))); }

std::string FiscalPeriodLabel(const rt::Decimal& period) {
  const GLFISCAL_Record kept = GLF;
  db::TableScope tables{GLFISCAL};
  // Asked before the GET, whose own result replaces this error; after the message the look-up
  // still goes on.
  if (const int e = rt::ERRORCODE()) ui::MESSAGE(rt::errorText(e));
  db::CLEAR(GLFISCAL);
  // The key has 16 bits, so the period must lie within 0 to 65535.
  GLF.FiscalPeriod = static_cast<std::uint16_t>(period.toInt());
  db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
  const std::string label = rt::ERRORCODE() == 0 ? GLF.PeriodLabel.clip() : std::string();
  GLF = kept;
  return label;
}

std::string CustomerNameOf(std::uint32_t id) {
  const ARCUST_Record kept = ARC;
  db::TableScope tables{ARCUST};
  db::CLEAR(ARCUST);
  ARC.CustomerID = id;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  // The name is copied before ARC is put back; a failed read gives an empty text just as a missing
  // row does.
  const std::string name = rt::ERRORCODE() == 0 ? ARC.CustomerName.clip() : std::string();
  ARC = kept;
  return name;
}

std::string EmployeeNameOf(std::uint32_t id) {
  const PREMP_Record kept = PRE;
  db::TableScope tables{PREMP};
  db::CLEAR(PREMP);
  PRE.EmployeeID = id;
  db::GET(PREMP, PRE_KEYEMPLOYEEID);
  const std::string name = rt::ERRORCODE() == 0 ? PRE.FullName.clip() : std::string();
  PRE = kept;
  return name;
}

std::string UserDefinedLabel(const char* file, std::uint32_t n) {
  const USERDEF_Record kept = USD;
  db::TableScope tables{USERDEF};
  db::CLEAR(USERDEF);
  USD.File = file;
  db::GET(USERDEF, USD_KEYFILE);
  std::string label;
  // The caption is fetched by its field name, 3 giving "U3", while the row is still in USD.
  if (rt::ERRORCODE() == 0) label = rt::CLIP(USERDEF_Meta().get(&USD, "U" + std::to_string(n)).toText());
  USD = kept;
  return label;
}

std::string JobDateLimitLine(int kind, std::int32_t from, std::int32_t to) {
  static const char* const lines[] = {"Jobs with Job Entry Dates from",
                                      "Jobs with Construction Start Dates from",
                                      "Jobs with Estimated Completion Dates from",
                                      "Jobs with Substantial Completion Dates from",
                                      "Jobs with Actual Completion Dates from",
                                      "Jobs with Contract Dates from",
                                      "Jobs with Last Application Dates from",
                                      "Jobs with Loan Dates from",
                                      "Jobs with Loan Due Dates from",
                                      "Jobs with Last Billing Dates from",
                                      "Jobs with Closing Dates from"};
  // Keeps the index inside the eleven lines; kind 1 takes lines[0].
  if (kind < 1 || kind > 11) return {};
  return std::string(lines[kind - 1]) + " " + LimitDate(from) + " to " + LimitDate(to);
}

std::string CategoryLimitText(const std::string& letter) {
  static const std::pair<const char*, const char*> categories[] = {
      {"C", "Commercial Jobs Only"},   {"R", "Residential Jobs Only"}, {"I", "Institutional Jobs Only"},
      {"N", "Industrial Jobs Only"},   {"G", "Governmental Jobs Only"},
      {"M", "Mine Safety and Health Administration (MSHA) Jobs Only"}};
  for (const auto& [l, text] : categories)
    if (letter == l) return text;
  return {};
}

}  // namespace tlyjc
