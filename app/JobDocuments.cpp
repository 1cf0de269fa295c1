#include "app/JobDocuments.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tallyra {

std::vector<JobDocument> jobDocuments(bool ownerOnly) {
  std::vector<JobDocument> out;
  const std::string job = JCH.JobID.clip();
  const JCCOST_Record keptLine = JCC;
  if (!ownerOnly) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
      if (JCC.CostType.clip() != "S" || JCC.VendorNo == 0) continue;
      out.push_back({"Subcontract " + JCC.EntryMask.clip() + " " + JCC.Description.clip(), "Contract",
                     JCC.RecordID.str(), 1});
    }
    rt::clearError();
    db::CLOSE(JCCOST);
  }
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  std::vector<std::pair<std::int32_t, std::string>> orders;
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH.JobID.clip(), job)) break;
    orders.emplace_back(JCCOH.COID, JCCOH.ChangeOrderID.clip() + " " + JCCOH.Description.clip());
    out.push_back({"Owner change order " + orders.back().second, "Owner", "", JCCOH.COID});
  }
  rt::clearError();
  db::CLOSE(JCCOH);
  if (!ownerOnly) {
    db::OPEN(JCCOD);
    for (const auto& [coid, caption] : orders) {
      db::CLEAR(JCCOD);
      JCCOD.COID = coid;
      db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
      for (;;) {
        db::NEXT(JCCOD);
        if (rt::ERRORCODE() || JCCOD.COID != coid) break;
        if (JCCOD.CostType.clip() != "S") continue;  // only subcontracts have their own document
        out.push_back({"Subcontract change order " + caption + " (" + JCCOD.CostCode.clip() + ")", "Subcontrac", "",
                       JCCOD.CODID});
      }
      rt::clearError();
    }
    db::CLOSE(JCCOD);
  }
  JCC = keptLine;
  return out;
}

namespace {

bool choose(bool ownerOnly) {
  const std::vector<JobDocument> docs = jobDocuments(ownerOnly);
  if (docs.empty()) {
    ui::MESSAGE(std::string("Job ") + JCH.JobID.clip() +
                    (ownerOnly ? " has no owner change order." : " has no subcontract or change order."),
                "No Document", ui::Icon::Information);
    return false;
  }
  std::string menu;
  for (std::size_t i = 0; i < docs.size() && i < 40; ++i) {
    std::string item = docs[i].caption;
    for (char& c : item)
      if (c == '|') c = '/';
    menu += (i ? "|" : "") + item;
  }
  const int pick = ui::POPUP(menu);
  if (pick < 1 || pick > static_cast<int>(docs.size())) return false;
  const JobDocument& d = docs[static_cast<std::size_t>(pick - 1)];
  JOBFIELD = d.kind;
  REPORTFILTER = d.filter;
  DECIMALVARIABLE = rt::Decimal(d.id);
  return true;
}

}  // namespace

bool chooseJobDocument() { return choose(false); }
bool chooseOwnerChangeOrder() { return choose(true); }

}  // namespace tallyra
