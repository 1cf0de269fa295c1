/*
 * Turns billing method codes into texts and back, derives a phase's item number and unit price,
 * and keeps the JCBILLCODE rows that tie a job's cost codes to its phases. The table code works
 * through the shared record buffers JCC, JCB and JCP, so a found row is read from its buffer
 * before the next read replaces it. Removing, listing and renumbering a phase's rows share one
 * walk by phase record id, to which each passes its own action.
 */
#include "tables/codes/BillingPhases.h"

#include <algorithm>

#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

// Indexed by method code. Slot 5 is blank because its text depends on the cost type; nameOf
// supplies it.
const char* const kMethodNames[] = {"No Billing",        "Percent Markup", "Unit Price", "Additive Unit Price",
                                    "Price File Lookup", "",               "Billing Craft"};

int lastCode(int type) { return type == 0 ? 6 : type == 3 ? 5 : 4; }

// Does no range check: callers keep the code within lastCode(type). Code 5 therefore comes only
// with type 0 or 3, and anything but 0 can mean equipment.
std::string nameOf(int type, int code) {
  if (code == 5) return type == 0 ? "Employee Charge Rate" : "Equipment Charge Rate";
  return kMethodNames[code];
}

}  // namespace

std::vector<std::string> MethodTexts(int type) {
  std::vector<std::string> out;
  for (int c = 0; c <= lastCode(type); ++c) out.push_back(nameOf(type, c));
  return out;
}

// The range is tested before nameOf indexes the table. Type 1 ends at code 4, so MethodText(1, 5)
// gives "No Billing".
std::string MethodText(int type, int code) {
  if (code < 0 || code > lastCode(type)) return "No Billing";
  return nameOf(type, code);
}

// Compares case-sensitively with this type's own texts, so "Billing Craft" gives 6 for type 0 and
// nullopt for type 1.
std::optional<int> MethodCode(int type, std::string_view text) {
  const std::string t = rt::CLIP(std::string(text));
  for (int c = 0; c <= lastCode(type); ++c)
    if (nameOf(type, c) == t) return c;
  return std::nullopt;
}

bool MethodHasRate(int code) { return code >= 1 && code <= 3; }

// Surrounding blanks are dropped. At most five digits reach stoi, which keeps it in range, and the
// result must fit a signed 16-bit number: "00042" gives 42, "40000" gives nullopt.
std::optional<int> PhaseItemNumber(std::string_view phaseNumber) {
  const std::string p = rt::CLIP(rt::LEFT(std::string(phaseNumber)));
  if (p.empty() || p.size() > 5 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int n = std::stoi(p);
  if (n > 32767) return std::nullopt;
  return n;
}

rt::Decimal PhaseUnitPrice(const rt::Decimal& contract, const rt::Decimal& quantity) {
  if (quantity.isZero()) return rt::Decimal(0).rescaled(4);
  return rt::Decimal::divide(contract, quantity, 4);
}

namespace {

// The phase `id` exists and belongs to `jobId`.
bool phaseOfJob(std::int32_t id, const std::string& jobId) {
  // The caller's JCP buffer is put back after the lookup, and the error is cleared so that a
  // missing phase does not look like a failure later.
  const JCPHASE_Record kept = JCP;
  db::CLEAR(JCPHASE);
  JCP.RecordID = id;
  db::GET(JCPHASE, JCP_KEYRECORDID);
  const bool ok = rt::ERRORCODE() == 0 && rt::sameTextNoCase(JCP.JobID.clip(), jobId);
  rt::clearError();
  JCP = kept;
  return ok;
}

}  // namespace

std::vector<AvailableCode> AvailableCodes(const std::string& jobId) {
  std::vector<AvailableCode> out;
  db::ManagerScope files{Access_JCCOST, Access_JCBILLCODE, Access_JCPHASE};
  const JCCOST_Record keptLine = JCC;
  const JCBILLCODE_Record keptCode = JCB;
  // A phase that could not be read is no proof its code is an orphan, nor a
  // list of some of the lines the job's whole.
  const db::ReadScope reads;
  // The lines are gathered first; the assignment lookups and deletions follow in a second pass.
  std::vector<std::pair<std::string, std::string>> lines;
  db::CLEAR(JCCOST);
  JCC.JobID = jobId;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), jobId)) break;
    lines.emplace_back(JCC.EntryMask.clip(), rt::SUB(JCC.Description.clip(), 1, 35));
  }
  rt::clearError();
  for (const auto& [mask, description] : lines) {
    if (!reads.whole()) break;
    bool attached = false;
    // Repeats after each deleted orphan, since another row may hold the same job and code. It ends
    // when a valid phase is found or no row is left.
    for (;;) {
      db::CLEAR(JCBILLCODE);
      JCB.JobID = jobId;
      JCB.CostCode = mask;
      db::GET(JCBILLCODE, JCB_KEYJOBCODE);
      if (rt::ERRORCODE()) break;
      if (phaseOfJob(JCB.JCPRecordID, jobId)) {
        attached = true;
        break;
      }
      // phaseOfJob also answers false when the read failed, so this test must come before the
      // delete.
      if (!reads.whole()) break;
      // An orphan: its phase is gone or belongs to another job.
      db::DELETE(JCBILLCODE);
      if (rt::ERRORCODE()) break;
    }
    rt::clearError();
    if (attached) continue;
    // Lines sharing an entry mask are offered once, with the first one's description.
    if (std::none_of(out.begin(), out.end(), [&](const AvailableCode& a) { return a.code == mask; }))
      out.push_back({mask, description});
  }
  JCC = keptLine;
  JCB = keptCode;
  files.close();
  if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) return {};
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  return out;
}

bool AssignCode(const std::string& jobId, const std::string& phaseNumber, std::int32_t phaseRecordId,
                const std::string& code) {
  const db::ManagerScope files{Access_JCBILLCODE};
  Access_JCBILLCODE.PrimeRecord();
  JCB.JobID = jobId;
  JCB.PhaseNumber = phaseNumber;
  JCB.CostCode = code;
  JCB.JCPRecordID = phaseRecordId;
  const bool ok = Access_JCBILLCODE.Insert() == db::Level::Benign;
  return ok;
}

namespace {

// Calls fn with each row of the phase in JCB; fn may delete or rewrite it, and returns false to
// stop. A stop leaves the error state for the caller, while a completed walk clears the
// end-of-rows error.
template <typename Fn>
bool eachAssigned(std::int32_t phaseRecordId, Fn fn) {
  const db::ManagerScope files{Access_JCBILLCODE};
  db::CLEAR(JCBILLCODE);
  JCB.JCPRecordID = phaseRecordId;
  db::SET(JCB_KEYJCPRECORD, JCB_KEYJCPRECORD);
  bool ok = true;
  for (;;) {
    db::NEXT(JCBILLCODE);
    if (rt::ERRORCODE() || JCB.JCPRecordID != phaseRecordId) break;
    if (!fn()) {
      ok = false;
      break;
    }
  }
  if (ok) rt::clearError();
  return ok;
}

}  // namespace

bool RemoveAssignedCode(std::int32_t phaseRecordId, const std::string& code) {
  return eachAssigned(phaseRecordId, [&] {
    // Other codes are passed over, and the walk continues after a match, so duplicates go too.
    if (!rt::sameTextNoCase(JCB.CostCode.clip(), code)) return true;
    db::DELETE(JCBILLCODE);
    return rt::ERRORCODE() == 0;
  });
}

bool RemoveAllAssignedCodes(std::int32_t phaseRecordId) {
  return eachAssigned(phaseRecordId, [] {
    db::DELETE(JCBILLCODE);
    return rt::ERRORCODE() == 0;
  });
}

std::vector<std::string> AssignedCodes(std::int32_t phaseRecordId) {
  std::vector<std::string> out;
  eachAssigned(phaseRecordId, [&] {
    out.push_back(JCB.CostCode.clip());
    return true;
  });
  std::sort(out.begin(), out.end());
  return out;
}

bool RenumberAssignedCodes(std::int32_t phaseRecordId, const std::string& phaseNumber) {
  return eachAssigned(phaseRecordId, [&] {
    // Rows already carrying the number are not rewritten. The PUT leaves JCPRecordID, the field
    // the walk follows, unchanged.
    if (JCB.PhaseNumber.clip() == rt::CLIP(phaseNumber)) return true;
    JCB.PhaseNumber = phaseNumber;
    db::PUT(JCBILLCODE);
    return rt::ERRORCODE() == 0;
  });
}

}  // namespace tlyjc
