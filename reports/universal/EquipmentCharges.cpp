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
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "db/ReadSnapshot.h"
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

namespace {

constexpr std::uint32_t kUnread = ~std::uint32_t{0};
std::uint64_t lineKey(std::uint32_t job, std::uint32_t code) { return (std::uint64_t{job} << 32) | code; }

// The ledger's equipment rows made into charges, a step a member: the jobs,
// the ledger, the cost lines' names, the descriptions.
class ChargeReader {
 public:
  ChargeReader(ChargeRead& out, const EquipmentSelection& s)
      : out_(out), texts_(out.texts), s_(s), binder_((s.filter.bind(locals_), &locals_)), names_(binder_) {
    // The filter over the ledger row and its job, compiled once; the values
    // it names are bound beside it.
    test_ = rt::Expression::compile(s.filter.text, names_, error_);
  }
  bool compiled() const { return test_ != nullptr; }

  // The jobs once, by id without case: the ledger rows' join. A job keeps
  // its name and the fields the filter names, not its whole record.
  void readJobs() {
    jobFields_.emplace_back(jobMeta_.findField("JobName"), 0);
    for (const std::string& name : names_.fieldsOf("JCH")) {
      const int field = jobMeta_.findField(name);
      if (field < 0 || field == jobFields_[0].first) continue;
      for (int e = 0; e < jobMeta_.fields()[static_cast<std::size_t>(field)].dim; ++e) jobFields_.emplace_back(field, e);
    }
    db::SET(JCHEADER);
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      std::vector<rt::Value>& kept = jobs_[rt::UPPER(JCH.JobID.clip())];
      kept.clear();
      kept.reserve(jobFields_.size());
      for (const auto& [field, e] : jobFields_) kept.push_back(jobMeta_.get(&JCH, field, e));
    }
  }

  // Only the columns the report and its filter use, the rows as stored
  // (then sorted by job and group, which keeps each group's rows in the
  // ledger's order), each made into its charge as it comes. Only the
  // equipment journal's rows leave the database (ledger journal ids are
  // stored in capitals, as posting writes them).
  void readLedger(const std::atomic<bool>& stop) {
    const bool read = db::eachStoredRow(GLTRANS_Decl, kFields, {{"JournalID", rt::Value("E/C")}}, [&](const db::ColumnRow& c) {
      if (out_.stopped || stop.load()) {
        out_.stopped = true;
        return;
      }
      setLedgerRow(c);
      setJob();
      if (test_->test()) charge();
    });
    if (!read) out_.failed = true;
  }

  // The cost lines' descriptions: one pass over the budget lines when many
  // are wanted (a lookup each, as a charge is described, when few).
  void nameLines() {
    if (lineNames_.size() <= 2000) return;
    // A job's lines mostly lie together: its id is looked up once a run of them.
    std::string lastJob;
    std::uint32_t job = ChargeTexts::kNone;
    if (!db::eachStoredRow(
            JCCOST_Decl, {"JobID", "EntryMask", "Description"},
            [&](const db::ColumnRow& c) {
              if (c.text(0) != lastJob || lastJob.empty()) {
                lastJob = c.text(0);
                job = texts_.find(rt::UPPER(lastJob));
              }
              if (job == ChargeTexts::kNone) return;
              const std::uint32_t code = texts_.find(rt::UPPER(std::string(c.text(1))));
              if (code == ChargeTexts::kNone) return;
              const auto at = lineNames_.find(lineKey(job, code));
              if (at != lineNames_.end() && at->second == kUnread) at->second = texts_.add(c.text(2));
            },
            db::StoredRowIds::Skip))
      out_.failed = true;
    for (auto& [key, name] : lineNames_)
      if (name == kUnread) name = 0;  // no such line: blank
  }

  // The descriptions of the charges' equipment, in one read.
  void nameEquipment() {
    std::vector<rt::Value> ids;
    for (const ChargeRow& r : out_.rows) {
      const std::string& eq = texts_[r.groupKey];
      if (equipment_.try_emplace(rt::UPPER(eq), std::make_pair(false, std::string())).second) ids.emplace_back(eq);
    }
    if (!db::eachKeyRowOfMany(EQH_KEYEQUIPMENTID, {"Description"}, {}, ids, {},
                              [&](std::size_t at, const db::ColumnRow& c) {
                                auto& [found, name] = equipment_[rt::UPPER(ids[at].toText())];
                                if (!found) found = true, name = c.text(0);
                              }))
      out_.failed = true;
  }

  // Each charge's description and group, by equipment or (`byCode`) by code.
  void describe(bool byCode) {
    nameEquipment();
    for (ChargeRow& r : out_.rows) {
      const std::string& eq = texts_[r.groupKey];
      const std::string& code = texts_[r.code];
      const std::string& line = lineName(texts_[r.jobId], code);
      const std::string& eqName = equipmentName(eq);
      if (byCode) {
        r.description = texts_.add("(" + eq + ") " + eqName);
        r.groupKey = r.code;
        r.groupName = texts_.add(line);
      } else {
        r.description = texts_.add("(" + code + ") " + line);
        r.groupName = texts_.add(eqName);
      }
    }
  }

 private:
  enum { kJob, kJournal, kCategory, kCode, kCostCode, kEquipment, kDescription, kQuantity, kUnit, kAmount, kDebit,
         kDate, kPeriod };
  inline static const std::vector<std::string> kFields{
      "JobID",    "JournalID",   "CostCategory",       "CodeTypeGroup",  "CostCode",    "EquipmentID", "Description",
      "SubsidiaryQuantity", "SubsidiaryUnit", "Amount", "CreditDebit", "TransDate", "FiscalPeriod"};

  void setLedgerRow(const db::ColumnRow& c) {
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
  }

  // The job's fields are set only when the job changes.
  void setJob() {
    std::string jobKey = rt::UPPER(GLT.JobID.clip());
    if (jobKey == lastJob_ && haveJob_) return;
    db::CLEAR(JCHEADER);
    if (const auto at = jobs_.find(jobKey); at != jobs_.end())
      for (std::size_t i = 0; i < jobFields_.size(); ++i)
        jobMeta_.set(&JCH, jobFields_[i].first, at->second[i], jobFields_[i].second);
    lastJob_ = std::move(jobKey);
    haveJob_ = true;
  }

  // The ledger row in GLT, passing the filter, as a charge of a job and
  // equipment the selection admits.
  void charge() {
    const std::string job = GLT.JobID.clip(), eqId = GLT.EquipmentID.clip();
    if (!job.empty() && s_.testsJobs && !s_.jobsPassing.count(rt::UPPER(job))) return;
    if (!eqId.empty() && s_.testsEquipment && !s_.equipmentPassing.count(rt::UPPER(eqId))) return;
    ChargeRow r;
    r.jobId = texts_.add(job);
    r.jobName = texts_.add(JCH.JobName.clip());
    const std::string code = GLT.CodeTypeGroup.clip();
    r.code = texts_.add(code);
    r.date = GLT.TransDate;
    const rt::Decimal sign = GLT.CreditDebit.clip() == "D" ? rt::Decimal(1) : rt::Decimal(-1);
    r.quantity = static_cast<std::int64_t>((sign * GLT.SubsidiaryQuantity.value()).rescaled(2).raw());
    r.amount = static_cast<std::int64_t>((sign * GLT.Amount.value()).rescaled(2).raw());
    r.unit = texts_.add(rt::CLIP(rt::SUB(GLT.SubsidiaryUnit.str(), 1, 8)));
    r.groupKey = texts_.add(ChargeEquipmentId(GLT.EquipmentID.str(), GLT.Description.str()));  // named below
    lineNames_.try_emplace(lineKey(texts_.add(rt::UPPER(job)), texts_.add(rt::UPPER(code))), kUnread);
    out_.rows.push_back(std::move(r));
  }

  // A cost line's description by (job, code), each as the number of its
  // upper-case text; kUnread until the line is read.
  const std::string& lineName(const std::string& job, const std::string& code) {
    std::uint32_t& name =
        lineNames_.try_emplace(lineKey(texts_.add(rt::UPPER(job)), texts_.add(rt::UPPER(code))), kUnread).first->second;
    if (name == kUnread) {
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      JCC.EntryMask = code;
      db::GET(JCCOST, JCC_KEYJOBID);
      name = rt::ERRORCODE() == 0 ? texts_.add(JCC.Description.clip()) : 0;
    }
    return texts_[name];
  }

  const std::string& equipmentName(const std::string& id) {
    auto it = equipment_.find(rt::UPPER(id));
    if (it != equipment_.end()) return it->second.second;
    db::CLEAR(EQHEADER);
    EQH.EquipmentID = id;
    db::GET(EQHEADER, EQH_KEYEQUIPMENTID);
    const bool found = rt::ERRORCODE() == 0;
    return equipment_.emplace(rt::UPPER(id), std::make_pair(found, found ? EQH.Description.clip() : std::string()))
        .first->second.second;
  }

  ChargeRead& out_;
  ChargeTexts& texts_;
  const EquipmentSelection& s_;
  rt::MapBinder locals_;
  db::RecordBinder binder_;
  rt::NamesUsed names_;
  std::string error_;
  std::unique_ptr<rt::Expression> test_;
  std::unordered_map<std::uint64_t, std::uint32_t> lineNames_;
  std::map<std::string, std::pair<bool, std::string>> equipment_;  // id -> (found, description)
  const db::TableMeta& jobMeta_ = JCHEADER_Decl.meta();
  std::vector<std::pair<int, int>> jobFields_;  // field, element
  std::unordered_map<std::string, std::vector<rt::Value>> jobs_;
  std::string lastJob_;
  bool haveJob_ = false;
};

}  // namespace

ChargeRead ReadEquipmentCharges(const JCLIMITS_Record& f, const EquipmentSelection& s, const std::atomic<bool>& stop) {
  ChargeRead out;
  // Every read of the worker, the jobs' walk and the names' lookups too,
  // from one state of the company, whatever another station posts meanwhile.
  const db::ReadMark mark = db::readMark();
  const db::ReadSnapshot snapshot;
  db::TableScope tables{GLTRANS, JCHEADER, JCCOST, EQHEADER};
  ChargeReader reader(out, s);
  reader.readJobs();
  if (!reader.compiled())
    out.failed = true;
  else
    reader.readLedger(stop);
  // None of the lines is named when the read was stopped.
  if (out.stopped) out.rows.clear();
  if (!out.stopped) reader.nameLines();
  reader.describe(f.DetailSummary.clip() == "C");
  if (std::optional<db::ReadFailure> f = db::readFailureSince(mark)) {
    out.failed = true;
    out.readFailure = std::move(f);
  }
  const ChargeTexts& texts = out.texts;
  std::stable_sort(out.rows.begin(), out.rows.end(), [&texts](const ChargeRow& a, const ChargeRow& b) {
    if (a.jobId != b.jobId) return texts[a.jobId] < texts[b.jobId];
    return a.groupKey != b.groupKey && texts[a.groupKey] < texts[b.groupKey];
  });
  return out;
}

}  // namespace tlyjc::universal
