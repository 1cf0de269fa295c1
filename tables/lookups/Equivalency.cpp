/*
 * Keeps the JCCODELINK rows that tie outside codes to cost codes, and converts between an
 * adjustment percent and a markup. A row with a blank CostCode is an unlinked code: seeding adds
 * such rows, and matching or a rewrite later fills them in. The writers ask begin() for a
 * transaction and go on without one when it is refused, so each commit or rollback depends on that
 * answer. Rows pass through the shared record buffer JCDL, and the error state has to be looked at
 * before another database call replaces it.
 */
#include "tables/lookups/Equivalency.h"

#include <cmath>
#include <optional>
#include <set>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"
#include "rt/Shared.h"
#include "rt/Strings.h"
#include "tables/lookups/Lookups.h"
#include "ui/Dialogs.h"

namespace tlyjc {

rt::Shared<rt::FString<20>> ExternalProgram;
// The equivalency window sets this to the highlighted cost code just before it calls
// BROWSEJCDLINK.
rt::Shared<rt::FString<10>> ModCostCode;

// SeedClaimexCodes compares these with stored codes turned to upper case, so an entry in lower
// case would seem missing and be added again on each run. The array size must match the list:
// unfilled places would be null pointers, which that comparison can't take.
const std::array<const char*, 113> ClaimexCodes = {
    "ACC", "ACT", "AMA", "ANT", "APM", "APP", "APS", "ARC", "AWN", "BSC", "CAB", "CAP", "CAS", "CCE", "CDC", "CEL",
    "CGN", "CHF", "CLC", "CLH", "CLM", "CLN", "CMP", "CNC", "CON", "CPS", "CUP", "CWH", "DMO", "DOR", "DRY", "ELC",
    "ELE", "ELS", "EQA", "EQC", "EQU", "EXC", "FCC", "FCR", "FCS", "FCT", "FCV", "FCW", "FEE", "FEN", "FNC", "FNH",
    "FPL", "FPS", "FRM", "FRN", "FRP", "GLS", "GUN", "HDF", "HLT", "HOB", "HSW", "HVC", "INF", "INM", "INS", "JWL",
    "LAB", "LGP", "LIN", "LIT", "LND", "MAS", "MBL", "MPR", "MSD", "MSK", "MTL", "MUS", "OBS", "OFS", "ORI", "PER",
    "PET", "PLA", "PLM", "PNL", "PNT", "POL", "RFG", "SCF", "SDG", "SFG", "SPE", "SPG", "SPR", "STJ", "STL", "STR",
    "STU", "TBA", "TIL", "TMB", "TMP", "TOL", "TOY", "WDA", "WDP", "WDR", "WDS", "WDT", "WDV", "WDW", "WPR", "WTR",
    "XST"};

namespace {

// Call this straight after the failing operation, while ERROR() still describes it. The operation
// text starts with a blank because the error text is clipped.
void failed(const char* operation) {
  ui::MESSAGE(std::string(rt::clipView(rt::ERROR())) + operation, "", ui::Icon::Exclamation);
}

// A transaction on the links when one begins within 5 seconds.
bool begin() {
  db::LOGOUT(5, JCCODELINK);
  return rt::ERRORCODE() == 0;
}

bool addLink(std::string_view costCode, std::string_view program, std::string_view code) {
  // Empties the buffer so that nothing of the row handled before is carried into the new one.
  db::CLEAR(JCCODELINK);
  JCDL.CostCode = costCode;
  JCDL.Type = program;
  JCDL.ExternalCode = code;
  db::ADD(JCCODELINK);  // the auto-number key numbers the row
  if (rt::ERRORCODE()) {
    failed(" Inserting JCCodeLink");
    return false;
  }
  return true;
}

}  // namespace

// Collects the stored codes in a set and adds only those of ClaimexCodes not found there, so a
// repeated call adds nothing once all exist. The missing ones are worked out before begin(), which
// spares a transaction when there is nothing to write.
int SeedClaimexCodes() {
  std::set<std::string> have;
  const auto read = db::readColumns(JCDL_KEYTYPEEXTERNAL, {"ExternalCode"}, {{"Type", rt::Value("Claimex")}});
  if (!read) {
    // Codes that could not be read may be there: none is added twice.
    failed(" Reading JCCodeLink");
    return 0;
  }
  // Case and trailing blanks don't count: a stored "acc" is taken as ACC.
  for (const auto& r : *read) have.insert(rt::UPPER(std::string(rt::clipView(r[0].toText()))));
  std::vector<const char*> missing;
  for (const char* c : ClaimexCodes)
    if (!have.count(c)) missing.push_back(c);
  if (missing.empty()) return 0;
  const bool tx = begin();
  int added = 0;
  for (const char* c : missing) added += addLink("", "Claimex", c) ? 1 : 0;
  if (tx) db::COMMIT();
  return added;
}

void CreateMatchingExternalCodes(std::string_view program) {
  const bool tx = begin();
  // Every read of both passes: a pass over codes it could not all read
  // would link some twice or leave some out.
  const db::ReadMark reads = db::readMark();
  // pass 1: unlinked codes that are cost codes themselves
  db::SET(JCCODELINK);
  // The end test follows a fresh NEXT, so a failed PUT in the body is reported and the walk goes
  // on.
  for (db::NEXT(JCCODELINK); rt::ERRORCODE() == 0; db::NEXT(JCCODELINK)) {
    if (!JCDL.CostCode.clip().empty()) continue;
    const std::string code = std::string(rt::SUB(JCDL.ExternalCode.view(), 1, 10));
    const auto found =
        db::readColumns(JCD_KEYCOSTCODE, {"CostCode"}, {{"CostCode", rt::Value(std::string(rt::clipView(code)))}});
    // A failed read is passed over here, but the mark taken above brings it to light after both
    // passes.
    if (!found || found->empty()) continue;
    JCDL.CostCode = code;
    db::PUT(JCCODELINK);
    if (rt::ERRORCODE()) failed(" Saving JCCodeLink");
  }
  // pass 2: a code for every cost code without any link
  const auto codes = db::readColumns(JCD_KEYCOSTCODE, {"CostCode"}, {});
  if (codes)
    for (const auto& c : *codes) {
      const std::string code(rt::clipView(c[0].toText()));
      // The type isn't part of the condition, so a link of another program also counts. Pass 1 has
      // to come first: a cost code it has just linked needs no new row.
      const auto links = db::readColumns(JCDL_KEYCOSTCODE, {"RecordID"}, {{"CostCode", rt::Value(code)}});
      if (!links || !links->empty()) continue;
      addLink(code, program, code);
    }
  if (const std::optional<db::ReadFailure> f = db::readFailureSince(reads)) {
    if (tx) db::ROLLBACK();
    // Puts back the error of the failed read, so that the summary tells of it and not of the
    // rollback.
    rt::restoreError(f->error);
    ui::MESSAGE(rt::errorSummary() + " Reading " + f->table + (tx ? "||Nothing was changed." : std::string()), "",
                ui::Icon::Exclamation);
    return;
  }
  if (tx) db::COMMIT();
}

// Works in two steps: it blanks the cost code on its present links, then sets it on the tagged
// rows. With rows 3 and 5 linked and 5 and 8 tagged, 3 and 5 are blanked, then 5 and 8 are linked.
// A tagged row that belonged to another cost code moves to this one.
bool RewriteCostCodeLinks(std::string_view costCodeText, const std::vector<std::uint32_t>& tagged) {
  const std::string costCode(rt::clipView(costCodeText));
  const bool tx = begin();
  bool ok = true;
  db::SET(JCCODELINK);
  for (db::NEXT(JCCODELINK); ok && rt::ERRORCODE() == 0; db::NEXT(JCCODELINK)) {
    if (JCDL.CostCode.clip() != costCode) continue;
    JCDL.CostCode = "";
    db::PUT(JCCODELINK);
    if (rt::ERRORCODE()) ok = false;
  }
  for (std::size_t i = 0; ok && i < tagged.size(); ++i) {
    db::CLEAR(JCCODELINK);
    JCDL.RecordID = tagged[i];
    db::GET(JCCODELINK, JCDL_KEYRECORDID);
    if (rt::ERRORCODE()) continue;  // deleted meanwhile
    JCDL.CostCode = costCode;
    db::PUT(JCCODELINK);
    if (rt::ERRORCODE()) ok = false;
  }
  if (!ok) {
    // Keeps the error state across the rollback, which could replace it before the message is
    // built.
    const auto error = rt::saveError();
    if (tx) db::ROLLBACK();
    rt::restoreError(error);
    ui::MESSAGE(std::string(rt::clipView(rt::ERROR())) + " Saving JCCodeLink" +
                    (tx ? "||The links of cost code " + costCode + " were left as they were." : std::string()),
                "", ui::Icon::Exclamation);
    return false;
  }
  if (tx) db::COMMIT();
  return true;
}

// P 80 gives 10000 / 80 - 100 = 25. Zero is turned away first because it is the divisor.
std::optional<double> MarkupFromPercent(const rt::Decimal& percent) {
  if (percent.sign() == 0) return std::nullopt;
  // (1 / (P/100) - 1) x 100 = 10000 / P - 100, in decimal arithmetic
  const rt::Decimal m = rt::Decimal::divide(rt::Decimal(10000), percent, 14) - rt::Decimal(100);
  return m.toDouble();
}

// The reverse of MarkupFromPercent: M 25 gives 1 / 1.25 x 100 = 80.
std::optional<rt::Decimal> PercentFromMarkup(double markup) {
  const double base = markup / 100 + 1;
  if (base == 0) return std::nullopt;
  const double p = 1 / base * 100;
  // A markup close to -100 makes the percent very large: M -99 gives about 10000, so none is
  // answered. Above 999.995, rounding would reach 1000.00. The finite test also catches a markup
  // that is not a number.
  if (!std::isfinite(p) || std::fabs(p) > 999.995) return std::nullopt;
  return rt::Decimal::fromDouble(p).rescaled(2);
}

}  // namespace tlyjc
