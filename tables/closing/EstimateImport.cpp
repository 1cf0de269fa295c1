/*
 * Takes an estimating file from disk to budget lines in a job. ReadSourceFile turns the file into
 * preview rows, MergeEstimateLines joins rows of the same code, type and group, RemovalCandidates
 * finds job lines the merged rows do not name, and WriteEstimate stores it all in one transaction.
 * The steps share the global record buffers (JCL, JCC, JCD, SYS), so a helper may depend on what
 * an earlier call left in one. The writing helpers report trouble as text, and WriteEstimate does
 * the rollback.
 */
#include "tables/closing/EstimateImport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "frame/HandOver.h"
#include "frame/UserLog.h"
#include "rt/Errors.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/closing/ImportLayout.h"
#include "tables/codes/CostCodes.h"
#include "tables/codes/JobTotals.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc {

std::atomic<std::uint8_t> RemoveBudgets{0};

// Any PrintOrder other than "T" or "F", blank included, reads as comma format. The JCLIMITS buffer
// must already hold the source.
EstimateSource SourceFromLimits() {
  EstimateSource s;
  const std::string f = JCL.PrintOrder.clip();
  s.format = f == "T" ? 'T' : f == "F" ? 'F' : 'C';
  s.header = JCL.TypeB != 0;
  s.dictionaryRule = JCL.Skip;
  s.layout = DecodeLayout(JCL.ColumnLayout.view());
  return s;
}

bool CompanyCatalog::HasCostCode(std::string_view code) const {
  // A file names each code on many lines: each is looked up once a reading.
  const std::string key(rt::clipView(code));
  // A "no" is kept as well as a "yes", so a code added to the dictionary later is still unknown to
  // this catalog. A new reading needs a new catalog.
  if (auto it = codes_.find(key); it != codes_.end()) return it->second;
  // The lookup clears and refills the shared JCD buffer. The caller may be using the row in it, so
  // it is set aside here and put back once the tables are closed.
  const auto saved = JCD;
  bool found = false;
  {
    const db::ManagerScope files{Access_JCCODE};
    db::CLEAR(JCCODE);
    JCD.CostCode = std::string(code);
    found = Access_JCCODE.TryFetch(JCD_KEYCOSTCODE) == db::Level::Benign;
  }
  JCD = saved;
  codes_.emplace(key, found);
  return found;
}

// Works as HasCostCode does, with APV as the buffer to protect and the vendor number as the key of
// the kept answers.
bool CompanyCatalog::HasVendor(std::uint32_t vendor) const {
  if (auto it = vendors_.find(vendor); it != vendors_.end()) return it->second;
  const auto saved = APV;
  bool found = false;
  {
    const db::ManagerScope files{Access_APVENDOR};
    db::CLEAR(APVENDOR);
    APV.VendorID = vendor;
    found = Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign;
  }
  APV = saved;
  vendors_.emplace(vendor, found);
  return found;
}

int CompanyCatalog::CostCodeLength() const { return COSTCODELEN; }

namespace {

namespace fs = std::filesystem;

}  // namespace

// Ends in one of three ways: `missing`, a text in `failure`, or a filled `result`. A blank name,
// or a path that leads to a folder or device, counts as missing too.
EstimateRead ReadSourceFile(const EstimateCatalog& catalog) {
  EstimateRead r;
  const std::string path = rt::hostPath(JCL.Department.clip());
  struct stat st{};
  if (JCL.Department.clip().empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.missing = true;
    return r;
  }
  // Not copied when it is more than an import file may hold.
  std::string why;
  if (!rt::checkRegularFile(path, rt::kMostTextFileBytes, &why)) {
    r.failure = "The import file " + JCL.Department.clip() + " cannot be read: " + why + ".";
    return r;
  }
  // A private copy, so the estimating program may go on writing its file
  // and no other user reads our copy; removed when read.
  std::string tmpl = (fs::path(rt::userTempFolder()) / "estimate-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable, zero-ended buffer and not the
  // string itself. The folder it makes is open to the current user alone.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    r.failure = "The import file could not be copied for reading.";
    return r;
  }
  const fs::path dir(buf.data());
  const fs::path copy = dir / "Import.txt";
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  std::string bytes;
  // The size limit is given a second time because the file may have grown between the first check
  // and the copy.
  const bool ok = !ec && rt::readRegularFile(copy.string(), rt::kMostTextFileBytes, bytes, &why);
  // Runs before `ok` is tested, so the work folder goes after a failed copy as well. It reuses
  // `ec`, which is why `ok` has to be settled first.
  fs::remove_all(dir, ec);
  if (!ok) {
    r.failure = "The import file " + JCL.Department.clip() + " could not be copied for reading" +
                (why.empty() ? std::string() : ": " + why) + ".";
    return r;
  }
  r.result = ReadEstimateBytes(bytes, SourceFromLimits(), catalog);
  return r;
}

namespace {

// A line's code, type and group as one text (trailing blanks do not count;
// with `fold`, neither does the code's letter case).
std::string lineKey(std::string_view code, std::string_view type, std::string_view group, bool fold = false) {
  std::string k(rt::clipView(code));
  if (fold) k = rt::UPPER(k);
  // The separator keeps the parts apart. Without it code "100" with a blank type and group "5"
  // would give the same text "1005" as code "10", type "0", group "5".
  k += '\x01';
  k += rt::clipView(type);
  k += '\x01';
  k += rt::clipView(group);
  return k;
}

}  // namespace

std::vector<EstimateLine> MergeEstimateLines(const std::vector<EstimateLine>& preview, std::string* failure) {
  std::vector<EstimateLine> merged;
  std::unordered_map<std::string, std::size_t> at;  // merged line of a key
  merged.reserve(preview.size());
  at.reserve(preview.size());
  for (const auto& line : preview) {
    // The size before the push is the place a new line will take. For a known key emplace changes
    // nothing and hands back the older place: keys A, B, A give places 0 and 1, and the third line
    // is added to merged[0]. Letter case counts here, so "ab" and "AB" stay two lines.
    const auto [it, added] = at.emplace(lineKey(line.CostCode.view(), line.CostType.view(), line.GroupCode.view()), merged.size());
    if (added) {
      merged.push_back(line);
      continue;
    }
    EstimateLine& m = merged[it->second];
    // A quantity already added when the budget fails does no harm, since the whole list is
    // dropped.
    if (!m.Quantity.addChecked(line.Quantity) || !m.Budget.addChecked(line.Budget)) {
      if (failure)
        *failure = "The lines of Cost Code " + m.CostCode.clip() + m.CostType.str() + rt::CLIP(m.GroupCode.str()) +
                   " add up to more than a budget holds (line " + std::to_string(line.LineNo) +
                   "); nothing was imported.";
      // An empty preview gives an empty list too, so a caller has to look at `failure` to tell the
      // two apart.
      return {};
    }
  }
  return merged;
}

namespace {

std::string recordId(const std::string& job, const EstimateLine& l) {
  // Each part goes in at its full field width, 10 + 10 + 1 + 3 = 24 characters, so the parts keep
  // their places however short the job or code is.
  rt::FString<10> j(job);
  return j.str() + l.CostCode.str() + l.CostType.str() + l.GroupCode.str();
}

// The merged lines' keys, the code's letter case aside.
std::unordered_set<std::string> estimateKeys(const std::vector<EstimateLine>& merged) {
  std::unordered_set<std::string> keys;
  for (const auto& m : merged) keys.insert(lineKey(m.CostCode.view(), m.CostType.view(), m.GroupCode.view(), true));
  return keys;
}

// The first row of `file` at or after the buffer's key values is a match.
template <typename Same>
bool any(db::File& file, const db::Key& key, Same same) {
  db::SET(key, key);
  db::NEXT(file);
  // NEXT also succeeds on a later key: asked for job "100" without rows, it may return job "101".
  // Hence `same` must compare the row found with the wanted values, which the caller holds in
  // copies because NEXT overwrites the buffer.
  return rt::ERRORCODE() == 0 && same();
}

bool eq(std::string_view a, std::string_view b) { return rt::UPPER(rt::CLIP(a)) == rt::UPPER(rt::CLIP(b)); }

// Anything that ties the budget line in JCC to the job's history.
bool lineInUse() {
  // JCC must hold the line to be checked. Its own amounts come first because they need no table
  // read. After that the ledger and piecework are searched by record id, and change orders,
  // billing codes and order lines by job and entry mask.
  if (!JCC.CostToDate.isZero() || !JCC.CommittedCosts.isZero()) return true;
  const std::string rid = JCC.RecordID.str();
  const std::string job = JCC.JobID.str(), mask = JCC.EntryMask.str();
  db::CLEAR(GLTRANS);
  GLT.SubsidiaryCode = rid;
  if (any(GLTRANS, GLT_KEYSUBSIDIARYCODE, [&] { return eq(GLT.SubsidiaryCode.view(), rid); })) return true;
  db::CLEAR(JCCOD);
  JCCOD.JobID = job;
  JCCOD.CostCode = mask;
  if (any(JCCOD, JCCOD_KEYJOBCOSTCODE, [&] { return eq(JCCOD.JobID.view(), job) && eq(JCCOD.CostCode.view(), mask); })) return true;
  db::CLEAR(JCBILLCODE);
  JCB.JobID = job;
  JCB.CostCode = mask;
  if (any(JCBILLCODE, JCB_KEYJOBCODE, [&] { return eq(JCB.JobID.view(), job) && eq(JCB.CostCode.view(), mask); })) return true;
  db::CLEAR(JCPIECE);
  JCPW.RecordID = rid;
  if (any(JCPIECE, JCPW_KEYRECORDID, [&] { return eq(JCPW.RecordID.view(), rid); })) return true;
  db::CLEAR(PODETAIL);
  POD.JobID = job;
  POD.CostCode = mask;
  if (any(PODETAIL, POD_KEYJOBID, [&] { return eq(POD.JobID.view(), job) && eq(POD.CostCode.view(), mask); })) return true;
  return false;
}

// The tables a removal's reads and writes use, opened for the call.
db::ManagerScope openRemovalTables() {
  // The caller has to keep the returned scope in a variable for as long as it uses the tables.
  return db::ManagerScope{Access_JCCOST,     Access_JCCODE,   Access_GLTRANS, Access_JCCOD,  Access_JCBILLCODE,
                          Access_JCPIECE,    Access_PODETAIL, Access_SYSTEMS, Access_USERLOG};
}

}  // namespace

std::vector<RemovalCandidate> RemovalCandidates(const std::string& jobId, const std::vector<EstimateLine>& merged) {
  const db::ManagerScope open = openRemovalTables();
  std::vector<RemovalCandidate> out;
  const std::unordered_set<std::string> inEstimate = estimateKeys(merged);
  db::CLEAR(JCCOST);
  JCC.JobID = jobId;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    // Rows come in job order from the SET position, so the first row of another job, or the end of
    // the table, ends the search.
    if (rt::ERRORCODE() || !eq(JCC.JobID.view(), jobId)) break;
    // The key is folded as in estimateKeys, so "ab1" in the estimate keeps the budget line "AB1"
    // from being offered for removal.
    if (inEstimate.count(lineKey(JCC.CostCode.view(), JCC.CostType.view(), JCC.GroupCode.view(), true))) continue;
    const auto line = JCC;
    const bool used = lineInUse();
    JCC = line;
    if (!used) out.push_back({JCC.EntryMask.clip(), JCC.Description.clip(), JCC.RecordID.str()});
  }
  return out;
}

void DictionaryDefaults(const std::string& code, const std::string& description) {
  // The clear empties the whole row and so has to come before the values are set. The new row
  // exists in the buffer only; nothing is inserted here.
  db::CLEAR(JCCODE);
  JCD.CostCode = code;
  JCD.Description = description;
  ControlAccountsFromSettings();
  JCD.LaborBurden = SYS.LaborBurden.toDouble();
  JCD.MaterialBurden = SYS.MaterialBurden.toDouble();
  JCD.SubcontractBurden = SYS.SubcontractBurden.toDouble();
  JCD.EquipmentBurden = SYS.EquipmentBurden.toDouble();
  JCD.GeneralBurden = SYS.GeneralBurden.toDouble();
  JCD.LaborUnitBurden = SYS.LaborUnitBurden.value();
  JCD.MaterialUnitBurden = SYS.MaterialUnitBurden.value();
  JCD.SubcontractUnitBurden = SYS.SubcontractUnitBurden.value();
  JCD.EquipmentUnitBurden = SYS.EquipmentUnitBurden.value();
  JCD.GeneralUnitBurden = SYS.GeneralUnitBurden.value();
}

namespace {

// The dictionary row of the code, or the company's defaults in memory.
// True when the dictionary has it.
bool dictionaryRecord(const EstimateLine& line) {
  db::CLEAR(JCCODE);
  JCD.CostCode = line.CostCode;
  if (Access_JCCODE.TryFetch(JCD_KEYCOSTCODE) == db::Level::Benign) return true;
  DictionaryDefaults(line.CostCode.clip(), line.Description.clip());
  return false;
}

void spliceAccounts(const std::string& department) {
  // Works on the JCD buffer in place and does not save it. It has to run after dictionaryRecord
  // has filled the accounts and before newLine copies one of them.
  const DepartmentLayout layout = DepartmentLayoutFromSettings();
  for (auto* a : {&JCD.LaborControl, &JCD.MaterialControl, &JCD.SubcontractControl, &JCD.EquipmentControl, &JCD.GeneralControl,
                  &JCD.BurdenControl})
    *a = SpliceDepartment(a->str(), department, layout);
}

// Builds the whole row in the JCC buffer for the caller to insert. JCD must already hold the
// code's row with the department spliced in, as burden, account and insurance fields come from
// there.
void newLine(const std::string& jobId, const EstimateLine& l, const std::string& rid) {
  db::CLEAR(JCCOST);
  JCC.RecordID = rid;
  JCC.EntryMask = l.CostCode.clip() + l.CostType.str() + l.GroupCode.str();
  JCC.JobID = jobId;
  JCC.CostCode = l.CostCode;
  JCC.CostType = l.CostType;
  JCC.GroupCode = l.GroupCode;
  JCC.UnitName = rt::SUB(l.UnitName.str(), 1, 8);
  JCC.OriginalBudget = l.Budget.value();
  JCC.CurrentBudget = l.Budget.value();
  JCC.OriginalUnitBudget = l.Quantity.value();
  JCC.CurrentUnitBudget = l.Quantity.value();
  JCC.UnitCost = rt::Decimal::fromDouble(l.CostPerUnit, 4);
  JCC.ItemID = l.ItemID;
  const std::string qs = l.QtySource.clip();
  // Anything but "I" or "F", blank included, is stored as "I".
  JCC.QuantitySource = qs == "I" || qs == "F" ? qs : "I";
  JCC.WorkersComp = JCD.WCompCraft;
  JCC.Liability = JCD.LBID;
  JCC.CertifiedCraft = JCD.CertCraft;
  switch (l.CostType.str()[0]) {
    case 'L': JCC.PercentBurden = rt::Decimal::fromDouble(JCD.LaborBurden, 2); JCC.ControlAccount = JCD.LaborControl; break;
    case 'M': JCC.PercentBurden = rt::Decimal::fromDouble(JCD.MaterialBurden, 2); JCC.ControlAccount = JCD.MaterialControl; break;
    case 'S': JCC.PercentBurden = rt::Decimal::fromDouble(JCD.SubcontractBurden, 2); JCC.ControlAccount = JCD.SubcontractControl; break;
    case 'E': JCC.PercentBurden = rt::Decimal::fromDouble(JCD.EquipmentBurden, 2); JCC.ControlAccount = JCD.EquipmentControl; break;
    case 'G': JCC.PercentBurden = rt::Decimal::fromDouble(JCD.GeneralBurden, 2); JCC.ControlAccount = JCD.GeneralControl; break;
    // A type outside the five letters takes no burden and the burden control account.
    default: JCC.PercentBurden = rt::Decimal(); JCC.ControlAccount = JCD.BurdenControl; break;
  }
  // Contract amount and vendor belong to subcontract lines; other types get zero even when the
  // file names a vendor.
  JCC.OriginalContract = l.CostType.str() == "S" ? l.Budget.value() : rt::Decimal();
  JCC.VendorNo = l.CostType.str() == "S" ? static_cast<std::int32_t>(l.VendorNo) : 0;
  JCC.Description = l.Description.clip().empty() ? JCD.Description.clip() : l.Description.clip();
}

// False, the line unchanged, when an added amount would pass its field.
bool changeLine(const EstimateLine& l, char how) {
  const rt::Decimal b = l.Budget.value(), q = l.Quantity.value();
  // With 1000.00 original and 1200.00 current, an estimate of 250.00 gives 1000.00 and 250.00 for
  // 'C', 250.00 and 1200.00 for 'O', 250.00 twice for 'B', and 1250.00 and 1450.00 for 'A'. Any
  // other letter adds as 'A' does.
  switch (how) {
    case 'C':
      JCC.CurrentBudget = b;
      JCC.CurrentUnitBudget = q;
      break;
    case 'O':
      JCC.OriginalBudget = b;
      JCC.OriginalContract = b;
      JCC.OriginalUnitBudget = q;
      break;
    case 'B':
      JCC.OriginalBudget = b;
      JCC.CurrentBudget = b;
      JCC.OriginalContract = b;
      JCC.OriginalUnitBudget = q;
      JCC.CurrentUnitBudget = q;
      break;
    default: {
      // The sums are made on a copy, because the fifth may fail when four have already been added.
      // JCC takes them only when all fit.
      auto sums = JCC;
      if (!sums.OriginalBudget.addChecked(b) || !sums.CurrentBudget.addChecked(b) ||
          !sums.OriginalContract.addChecked(b) || !sums.OriginalUnitBudget.addChecked(q) ||
          !sums.CurrentUnitBudget.addChecked(q))
        return false;
      JCC = sums;
      break;
    }
  }
  return true;
}

std::string importStoppedAt(const std::string& what) { return "The import stopped at " + what + "; nothing was imported."; }

// Adds the estimate's lines the job has not and changes those it has, each
// account from its dictionary row (read once a code). "" or why not.
std::string WriteEstimateLines(const std::string& jobId, const std::string& departmentId,
                               const std::vector<EstimateLine>& merged, char addOrReplace,
                               const std::unordered_set<std::string>& existing, bool logging) {
  struct Dictionary {
    std::remove_reference_t<decltype(JCD)> row;
    bool found = false;
  };
  std::unordered_map<std::string, Dictionary> codes;
  for (const auto& l : merged) {
    // `met` is true the first time a code turns up. The row is kept after splicing, so later lines
    // of the code need neither a read nor a second splice.
    const auto [code, met] = codes.try_emplace(l.CostCode.str());
    if (met) {
      code->second.found = dictionaryRecord(l);
      spliceAccounts(departmentId);
      code->second.row = JCD;
    } else {
      JCD = code->second.row;
      // For a code the dictionary lacks, the kept row carries the first line's description, so
      // each later line puts in its own.
      if (!code->second.found) JCD.Description = l.Description.clip();
    }
    const std::string rid = recordId(jobId, l);
    db::CLEAR(JCCOST);
    JCC.RecordID = rid;
    const std::string mask = l.CostCode.clip() + l.CostType.str() + l.GroupCode.clip();
    // The set answers for new lines without a read. For a known line the fetch also loads JCC,
    // which changeLine and Update then work on.
    if (!existing.count(rt::UPPER(rt::CLIP(rid))) || Access_JCCOST.TryFetch(JCC_KEYRECORDID) != db::Level::Benign) {
      newLine(jobId, l, rid);
      if (Access_JCCOST.Insert() != db::Level::Benign) return importStoppedAt("Cost Code " + mask);
      if (logging &&
          !LogUserActivity("JC Job Setup", "Imported Budget: Job " + rt::CLIP(jobId) + ", Cost Code " + JCC.EntryMask.clip() +
                                               ", Current Budget: " + rt::CLIP(rt::LEFT(rt::FORMAT(JCC.CurrentBudget.value(), "n-19.2")))))
        return importStoppedAt("the activity log of Cost Code " + mask);
    } else {
      if (!changeLine(l, addOrReplace))
        return "Cost Code " + mask + ": the budget with the estimate added is too large for its field; nothing was imported.";
      if (Access_JCCOST.Update() != db::Level::Benign) return importStoppedAt("Cost Code " + mask);
    }
  }
  return {};
}

// Removes the lines named that nothing has been posted to since the
// question. "" or why not.
std::string RemoveUnusedLines(const std::vector<RemovalCandidate>& remove) {
  for (const auto& c : remove) {
    db::CLEAR(JCCOST);
    JCC.RecordID = c.recordId;
    // A line already gone needs no removal. A read that failed also lands here, and WriteEstimate
    // finds it through its read mark.
    if (Access_JCCOST.TryFetch(JCC_KEYRECORDID) != db::Level::Benign) continue;
    const auto line = JCC;
    const bool used = lineInUse();  // posted to since the question
    JCC = line;
    if (used) continue;
    if (Access_JCCOST.Delete() != db::Level::Benign) return importStoppedAt("the removal of Cost Code " + c.entryMask);
  }
  return {};
}

}  // namespace

bool WriteEstimate(const std::string& jobId, const std::string& departmentId, const std::vector<EstimateLine>& merged,
                   char addOrReplace, const std::vector<RemovalCandidate>& remove, std::string& failure) {
  const db::ManagerScope open = openRemovalTables();
  db::LOGOUT(5, JCCOST, USERLOG, JCCODE);
  // No transaction has begun at this point, so this exit has nothing to roll back. Every later
  // failure exit rolls back.
  if (rt::ERRORCODE()) {
    failure = budgets::StartFailure("the import was starting",
                                    "The budget could not be imported: another station is writing to the company's "
                                    "data. Nothing was imported.");
    return false;
  }
  // Every read of the import counts: settings or a dictionary row it could
  // not read would give blank accounts, a line whose use it could not check
  // would be removed, so a failed read anywhere imports nothing.
  const db::ReadMark reads = db::readMark();
  auto unread = [&] {
    const std::string why = budgets::ReadingFailureSince(reads);
    if (why.empty()) return false;
    failure = why + ". Nothing was imported.";
    db::ROLLBACK();
    return true;
  };
  // The settings row must be in SYS before any line is written, since the default accounts,
  // burdens and department layout are taken from it.
  db::CLEAR(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
  const bool logging = UserActivityLogged();
  // The job's lines and the dictionary rows met, read once: a keyed read
  // per estimate line cost more than its insert.
  std::unordered_set<std::string> existing;
  if (!db::eachKeyRow(JCC_KEYJOBID, {"RecordID"}, {rt::Value(rt::CLIP(jobId))},
                      [&](const db::ColumnRow& r) { existing.insert(rt::UPPER(std::string(r.text(0)))); })) {
    db::ROLLBACK();
    failure = "The job's budget could not be read; nothing was imported.";
    return false;
  }
  std::string why = WriteEstimateLines(jobId, departmentId, merged, addOrReplace, existing, logging);
  // Removals run only when all lines were written, and each line is checked for use again inside
  // the transaction.
  if (why.empty()) why = RemoveUnusedLines(remove);
  if (!why.empty()) {
    db::ROLLBACK();
    failure = why;
    return false;
  }
  if (unread()) return false;
  // The totals are written after lines are added, changed and removed, and inside the same
  // transaction, so budget and totals are saved or dropped together.
  JobTotals totals(jobId);
  if (!totals.write()) {
    db::ROLLBACK();
    failure = totals.failure() + " Nothing was imported.";
    return false;
  }
  // Asked again because the totals may have read tables since the last check; after COMMIT it
  // would be too late to undo.
  if (unread()) return false;
  db::COMMIT();
  if (rt::ERRORCODE()) {
    db::ROLLBACK();
    failure = "The import could not be saved; nothing was imported.";
    return false;
  }
  // Comes after the commit has held, so an import that was rolled back does not reach it.
  totals.bufferTakes();
  return true;
}

}  // namespace tlyjc
