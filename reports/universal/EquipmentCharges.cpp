#include "reports/universal/EquipmentCharges.h"

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <unordered_map>
#include <utility>

#include "data/tables/EQHEADER.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "db/RecordBinder.h"
#include "db/StoredOrderRead.h"
#include "db/TableMeta.h"
#include "db/TableScope.h"
#include "rt/Expression.h"
#include "rt/MapBinder.h"
#include "rt/NamesUsed.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::universal {

std::string ChargeEquipmentId(const std::string& equipmentId, const std::string& description) {
  if (!rt::CLIP(equipmentId).empty()) return rt::CLIP(equipmentId);
  const std::string d = rt::CLIP(description);
  return rt::LEN(d) < 10 ? std::string() : rt::CLIP(rt::SUB(d, 10, 10));  // characters 10 to 19
}

ChargeTexts::ChargeTexts() { add(""); }

std::uint32_t ChargeTexts::add(std::string_view text) {
  if (const auto at = index_.find(text); at != index_.end()) return at->second;
  const auto n = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  index_.emplace(texts_.back(), n);
  return n;
}

std::uint32_t ChargeTexts::find(std::string_view text) const {
  const auto at = index_.find(text);
  return at == index_.end() ? kNone : at->second;
}

rt::Decimal ChargeRow::rate() const {
  return quantity == 0 ? rt::Decimal::fromRaw(0, 2) : rt::Decimal::divide(amountValue(), quantityValue(), 2);
}

ChargeRead ReadEquipmentCharges(const JCLIMITS_Record& f, const EquipmentSelection& s, const std::atomic<bool>& stop) {
  ChargeRead out;
  // Every read of the worker, the jobs' walk and the names' lookups too.
  const db::ReadMark mark = db::readMark();
  db::TableScope tables{GLTRANS, JCHEADER, JCCOST, EQHEADER};
  ChargeTexts& texts = out.texts;
  // A cost line's description by (job, code), each as the number of its
  // upper-case text; kUnread until the line is read.
  constexpr std::uint32_t kUnread = ~std::uint32_t{0};
  std::unordered_map<std::uint64_t, std::uint32_t> lineNames;
  auto lineKey = [](std::uint32_t job, std::uint32_t code) { return (std::uint64_t{job} << 32) | code; };
  auto lineName = [&](const std::string& job, const std::string& code) -> const std::string& {
    std::uint32_t& name = lineNames.try_emplace(lineKey(texts.add(rt::UPPER(job)), texts.add(rt::UPPER(code))), kUnread)
                              .first->second;
    if (name == kUnread) {
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      JCC.EntryMask = code;
      db::GET(JCCOST, JCC_KEYJOBID);
      name = rt::ERRORCODE() == 0 ? texts.add(JCC.Description.clip()) : 0;
    }
    return texts[name];
  };
  std::map<std::string, std::pair<bool, std::string>> equipment;        // id -> (found, description)
  auto equipmentName = [&](const std::string& id) -> const std::string& {
    auto it = equipment.find(rt::UPPER(id));
    if (it != equipment.end()) return it->second.second;
    db::CLEAR(EQHEADER);
    EQH.EquipmentID = id;
    db::GET(EQHEADER, EQH_KEYEQUIPMENTID);
    const bool found = rt::ERRORCODE() == 0;
    return equipment.emplace(rt::UPPER(id), std::make_pair(found, found ? EQH.Description.clip() : std::string()))
        .first->second.second;
  };
  const bool byCode = f.DetailSummary.clip() == "C";
  // The filter over the ledger row and its job, compiled once; the values
  // it names are bound beside it.
  rt::MapBinder locals;
  s.filter.bind(locals);
  db::RecordBinder binder(&locals);
  rt::NamesUsed names(binder);
  std::string error;
  const std::unique_ptr<rt::Expression> test = rt::Expression::compile(s.filter.text, names, error);
  // The jobs once, by id without case: the ledger rows' join. A job keeps
  // its name and the fields the filter names, not its whole record.
  const db::TableMeta& jobMeta = JCHEADER_Decl.meta();
  std::vector<std::pair<int, int>> jobFields{{jobMeta.findField("JobName"), 0}};  // field, element
  for (const std::string& name : names.fieldsOf("JCH")) {
    const int field = jobMeta.findField(name);
    if (field < 0 || field == jobFields[0].first) continue;
    for (int e = 0; e < jobMeta.fields()[static_cast<std::size_t>(field)].dim; ++e) jobFields.emplace_back(field, e);
  }
  std::unordered_map<std::string, std::vector<rt::Value>> jobs;
  db::SET(JCHEADER);
  for (;;) {
    db::NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    std::vector<rt::Value>& kept = jobs[rt::UPPER(JCH.JobID.clip())];
    kept.clear();
    kept.reserve(jobFields.size());
    for (const auto& [field, e] : jobFields) kept.push_back(jobMeta.get(&JCH, field, e));
  }
  // Only the columns the report and its filter use, the rows as stored
  // (then sorted by job and group, which keeps each group's rows in the
  // ledger's order), each made into its charge as it comes.
  enum { kJob, kJournal, kCategory, kCode, kCostCode, kEquipment, kDescription, kQuantity, kUnit, kAmount, kDebit,
         kDate, kPeriod };
  const std::vector<std::string> fields{"JobID",       "JournalID",          "CostCategory",    "CodeTypeGroup",
                                        "CostCode",    "EquipmentID",        "Description",     "SubsidiaryQuantity",
                                        "SubsidiaryUnit", "Amount",          "CreditDebit",     "TransDate",
                                        "FiscalPeriod"};
  if (!test) {
    out.failed = true;
  } else {
    std::string lastJob;
    bool haveJob = false;
    // Only the equipment journal's rows leave the database (ledger journal
    // ids are stored in capitals, as posting writes them).
    const bool read = db::eachStoredRow(GLTRANS_Decl, fields, {{"JournalID", rt::Value("E/C")}}, [&](const db::ColumnRow& c) {
      if (out.stopped || stop.load()) {
        out.stopped = true;
        return;
      }
      GLT.JobID = c.text(kJob);
      GLT.JournalID = c.text(kJournal);
      GLT.CostCategory = c.text(kCategory);
      GLT.CodeTypeGroup = c.text(kCode);
      GLT.CostCode = c.text(kCostCode);
      GLT.EquipmentID = c.text(kEquipment);
      GLT.Description = c.text(kDescription);
      // Decimals come as their stored whole units (GLTRANS: quantity 4
      // places, amount 2, period none).
      GLT.SubsidiaryQuantity = rt::Decimal::fromRaw(c.integer(kQuantity), 4);
      GLT.SubsidiaryUnit = c.text(kUnit);
      GLT.Amount = rt::Decimal::fromRaw(c.integer(kAmount), 2);
      GLT.CreditDebit = c.text(kDebit);
      GLT.TransDate = static_cast<std::int32_t>(c.integer(kDate));
      GLT.FiscalPeriod = rt::Decimal(c.integer(kPeriod));
      // The job's fields are set only when the job changes.
      std::string jobKey = rt::UPPER(GLT.JobID.clip());
      if (jobKey != lastJob || !haveJob) {
        db::CLEAR(JCHEADER);
        if (const auto at = jobs.find(jobKey); at != jobs.end())
          for (std::size_t i = 0; i < jobFields.size(); ++i)
            jobMeta.set(&JCH, jobFields[i].first, at->second[i], jobFields[i].second);
        lastJob = std::move(jobKey);
        haveJob = true;
      }
      if (!test->test()) return;
      const std::string job = GLT.JobID.clip(), eqId = GLT.EquipmentID.clip();
      if (!job.empty() && s.testsJobs && !s.jobsPassing.count(rt::UPPER(job))) return;
      if (!eqId.empty() && s.testsEquipment && !s.equipmentPassing.count(rt::UPPER(eqId))) return;
      ChargeRow r;
      r.jobId = texts.add(job);
      r.jobName = texts.add(JCH.JobName.clip());
      const std::string code = GLT.CodeTypeGroup.clip();
      r.code = texts.add(code);
      r.date = GLT.TransDate;
      const rt::Decimal sign = GLT.CreditDebit.clip() == "D" ? rt::Decimal(1) : rt::Decimal(-1);
      r.quantity = static_cast<std::int64_t>((sign * GLT.SubsidiaryQuantity.value()).rescaled(2).raw());
      r.amount = static_cast<std::int64_t>((sign * GLT.Amount.value()).rescaled(2).raw());
      r.unit = texts.add(rt::CLIP(rt::SUB(GLT.SubsidiaryUnit.str(), 1, 8)));
      r.groupKey = texts.add(ChargeEquipmentId(GLT.EquipmentID.str(), GLT.Description.str()));  // named below
      lineNames.try_emplace(lineKey(texts.add(rt::UPPER(job)), texts.add(rt::UPPER(code))), kUnread);
      out.rows.push_back(std::move(r));
    });
    if (!read) out.failed = true;
  }
  // The cost lines' descriptions: one pass over the budget lines when many
  // are wanted, a lookup each when few (none when the read was stopped).
  if (out.stopped) out.rows.clear();
  if (lineNames.size() > 2000 && !out.stopped) {
    if (!db::eachStoredRow(
            JCCOST_Decl, {"JobID", "EntryMask", "Description"},
            [&](const db::ColumnRow& c) {
              const std::uint32_t job = texts.find(rt::UPPER(std::string(c.text(0))));
              const std::uint32_t code = texts.find(rt::UPPER(std::string(c.text(1))));
              if (job == ChargeTexts::kNone || code == ChargeTexts::kNone) return;
              const auto at = lineNames.find(lineKey(job, code));
              if (at != lineNames.end() && at->second == kUnread) at->second = texts.add(c.text(2));
            },
            db::StoredRowIds::Skip))
      out.failed = true;
    for (auto& [key, name] : lineNames)
      if (name == kUnread) name = 0;  // no such line: blank
  }
  for (ChargeRow& r : out.rows) {
    const std::string& eq = texts[r.groupKey];
    const std::string& code = texts[r.code];
    const std::string& line = lineName(texts[r.jobId], code);
    const std::string& eqName = equipmentName(eq);
    if (byCode) {
      r.description = texts.add("(" + eq + ") " + eqName);
      r.groupKey = r.code;
      r.groupName = texts.add(line);
    } else {
      r.description = texts.add("(" + code + ") " + line);
      r.groupName = texts.add(eqName);
    }
  }
  if (std::optional<db::ReadFailure> f = db::readFailureSince(mark)) {
    out.failed = true;
    out.readFailure = std::move(f);
  }
  std::stable_sort(out.rows.begin(), out.rows.end(), [&texts](const ChargeRow& a, const ChargeRow& b) {
    if (a.jobId != b.jobId) return texts[a.jobId] < texts[b.jobId];
    return a.groupKey != b.groupKey && texts[a.groupKey] < texts[b.groupKey];
  });
  return out;
}

}  // namespace tlyjc::universal
