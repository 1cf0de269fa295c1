#pragma once
// Values and queues that the job form and the forms and windows it opens hand
// to one another (single instances for the whole library, shared by all
// threads). Each carries the name of the window that reads it; the other
// spellings callers use are noted beside it, so every subsystem finds the one
// value here. Values are rt::Shared (read and written whole); queues are
// rt::SharedQueue (hold lock() across a fill-and-add or get-and-read).
#include <cstdint>
#include <string>

#include "data/TableDecl.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"
#include "rt/Shared.h"

namespace tlyjc {

// --- billing phases --------------------------------------------------------
// The phase number the job form proposes for a phase it is about to add; the
// three phase forms copy it into JCP:PhaseNumber when they prime a new row.
// Also spelled NewPhaseNumber.
extern rt::Shared<rt::FString<10>> NextPhaseNumber;
// Set by a phase form's OK on an insert: 6 auto-billing phase, 2 draw line,
// 7 unit-price phase, 0 none. The job form clears it and presses the matching
// list's Add again. Also spelled PhaseAddRequest.
extern rt::Shared<std::uint8_t> PhaseInsertAgain;
// 1: the draw line being added or opened is a change-order line. The job
// form's Add question leaves 0 (phase), 1 (change order) or 2 (nothing);
// 10 and 11 mean "already chosen, do not ask". Also spelled PhaseEntryType,
// and "the entry-type byte" of SelectEntryType.
extern rt::Shared<std::uint8_t> DrawEntryKind;

// --- department splice into ledger accounts --------------------------------
// The department the budget-line forms splice into default accounts; blank or
// "None" means none. Set by the job form, the budget-line lookup and the quick
// budget entry. Also spelled JobDepartmentHandover, BudgetDepartmentSegment.
extern rt::Shared<rt::FString<5>> DepartmentSegment;
// How a company's ledger accounts hold a department, from the first SYSTEMS
// row (UseDepartments, DepartmentPosition, AccountSegment1..3).
struct DepartmentLayout {
  // 0 none; 2 the department is the middle segment; 3 the last segment.
  std::uint8_t mode = 0;
  // Characters before the department (a, AccountPrefixDigits), its length
  // (b, DepartmentDigits) and the characters after it (r, AccountSuffixDigits).
  std::uint8_t a = 0, b = 0, r = 0;
  // The segment start and width the budget defaults use (P, W): the first
  // two account segments' lengths in both modes.
  std::uint8_t P = 0, W = 0;
  bool inUse() const { return mode == 2 || mode == 3; }
};
// The layout of the company settings in the SYS buffer. Departments off
// (UseDepartments not 1) or a position other than 2 and 3 give mode 0.
DepartmentLayout DepartmentLayoutFromSettings();
// The library-wide splice lengths, set by the job form when it opens and by
// the budget-line forms (AccountPrefixDigits, DepartmentDigits,
// AccountSuffixDigits are its a, b and r).
extern rt::Shared<DepartmentLayout> DepartmentSplice;
// `account` with the department in its segment: the first a characters, the
// clipped department, then the r characters after the old segment; cut to 12.
// Unchanged when the layout is not in use or the department is blank or
// "None".
std::string SpliceDepartment(const std::string& account, const std::string& department,
                             const DepartmentLayout& layout);
// The default-budget splice (segment start P, width W): mode 2 the first P
// characters, the clipped department, then 10 characters from P+W+1; mode 3
// the first P+W characters and the clipped department; cut to 12.
std::string SpliceDepartmentAtSegment(const std::string& account, const std::string& department,
                                      const DepartmentLayout& layout);

// --- the job browse and the job form ---------------------------------------
// 1 when the job form was opened by Add, 0 by Change; change-order forms read
// it.
extern rt::Shared<std::uint8_t> NewJobFlag;
// 1 while the job-id length window is asked for the first job; it clears it
// on OK ("the job-number-length cancel flag").
extern rt::Shared<std::uint8_t> JobIdLengthPending;
// 1 after the change-order list changed something; the job form refreshes.
extern rt::Shared<std::uint8_t> ChangeOrderListChanged;
// Record ids of the manager row just saved as the job's main project manager
// or main superintendent ("main markers"); cleared by the managers list.
extern rt::Shared<std::uint32_t> NewMainManagerID;
extern rt::Shared<std::uint32_t> NewMainSuperID;

// --- the job search window -------------------------------------------------
// "Job", "Budget" or "Code" (also spelled SearchModeText, SearchMode).
extern rt::Shared<rt::FString<6>> SearchJobMode;
// The chosen id, blank when none (also SearchResultText, SearchResult).
extern rt::Shared<rt::FString<15>> SearchJobResult;
// Which jobs the search shows (also JobSearchShowActive/Inactive/Closed).
extern rt::Shared<std::uint8_t> SearchJobShowActive;
extern rt::Shared<std::uint8_t> SearchJobShowInactive;
extern rt::Shared<std::uint8_t> SearchJobShowClosed;

// --- queues ------------------------------------------------------------------
#define TLY_FIELDS_SUPERINTENDENTQUEUE(F) \
  F(TEXT, QSuperintendent, 40)            \
  F(ULONG, SQEmployeeID)                  \
  F(TEXT, SQFirst, 20)                    \
  F(TEXT, SQLast, 20)                     \
  F(TEXT, SQMiddle, 20)
TLY_RECORD_STRUCT(SuperintendentRow, TLY_FIELDS_SUPERINTENDENTQUEUE)
#define TLY_FIELDS_PROJECTMANAGERQUEUE(F) \
  F(TEXT, QProjectManager, 40)            \
  F(ULONG, PMQEmployeeID)                 \
  F(TEXT, PMQFirst, 20)                   \
  F(TEXT, PMQLast, 20)                    \
  F(TEXT, PMQMiddle, 20)
TLY_RECORD_STRUCT(ProjectManagerRow, TLY_FIELDS_PROJECTMANAGERQUEUE)
// The superintendents and project managers the job form offers; the job
// browse fills them.
extern rt::SharedQueue<SuperintendentRow> SuperintendentQueue;
extern rt::SharedQueue<ProjectManagerRow> ProjectManagerQueue;

// One open invoice of a closed job that is to be deleted.
#define TLY_FIELDS_OPENBILLINGSQUEUE(F) \
  F(TEXT, QInvNo, 15)                   \
  F(DATE, QInvDate)                     \
  F(DECIMAL, QOpenAmt, 11, 2)           \
  F(DECIMAL, QOpenRet, 11, 2)
TLY_RECORD_STRUCT(OpenBillingRow, TLY_FIELDS_OPENBILLINGSQUEUE)
TLY_ROW_FIELDS(OpenBillingRow, TLY_FIELDS_OPENBILLINGSQUEUE)
extern rt::SharedQueue<OpenBillingRow> OpenBillingsQueue;

// COID and change-order number of each change order of the job open in the
// job form: filled when the form opens, added to by the change-order form.
#define TLY_FIELDS_JOBCHANGEORDERIDQUEUE(F) \
  F(LONG, COID)                             \
  F(TEXT, ChangeOrderID, 10)
TLY_RECORD_STRUCT(JobChangeOrderIDRow, TLY_FIELDS_JOBCHANGEORDERIDQUEUE)
extern rt::SharedQueue<JobChangeOrderIDRow> JobChangeOrderIDQueue;

}  // namespace tlyjc
