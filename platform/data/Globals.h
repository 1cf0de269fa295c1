#pragma once
// The data library's shared values. The request/response pair exists once per
// thread; everything else is one instance for the whole process, read and
// written without locking as the suite always has (a value is handed over
// between a caller and the procedure it calls on the same thread).
//
// The shared queues at the end are their own record buffers: the row fields
// of `JCCALCQUEUE` are `JCCALCQUEUE.JobID`, `JCCALCQUEUE.Budget` ...; a thread
// holds `JCCALCQUEUE.lock()` across a fill-and-add or get-and-read sequence.
//
// Spelling: `GLO:AUDIBLEBEEPS` is `GLO.AUDIBLEBEEPS`, `MM:TOADDRESS` is
// `MM.TOADDRESS`, `AnyFont:Disable` is `AnyFont.Disable`, `WE::MustClose` is
// `WE::MustClose`; `$REPORTFILTER` and `REPORTFILTER` are the same value.
#include <cstdint>
#include <string>

#include "data/TableDecl.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/PackedQueue.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"
#include "rt/Shared.h"

// --- request and response codes ---------------------------------------------
enum : std::uint8_t {
  InsertRecord = 1,
  ChangeRecord = 2,
  DeleteRecord = 3,
  SelectRecord = 4,
  ViewRecord = 6,
};
enum : std::uint8_t {
  RequestCompleted = 1,
  RequestCancelled = 2,
};

// --- request, response and hand-over values ---------------------------------
extern thread_local std::uint8_t GLOBALREQUEST;
extern thread_local std::uint8_t GLOBALRESPONSE;
// A format's id as digits, a list name, or a print mode word.
extern rt::FString<3000> REPORTFILTER;
// Command word of JCCALC, a table tag, a document kind, a note owner.
extern rt::FString<10> JOBFIELD;
// Numeric hand-over (a format id, a COID, a detail id, a flag, a colour).
extern rt::Dec<11, 2> DECIMALVARIABLE;
// Non-zero: a format browse shows only that favourite; 7777 marks a JCCALC
// run for the commitment reports and the job overview.
extern std::int32_t GLOBALREPORTLIMIT;
extern std::uint8_t FIELDRPTPASSER;
// Customer limit of the job browse; change-order detail id of the lookups.
extern std::uint32_t TEST;
extern rt::FString<14> CODETYPEGROUPFIELD;
extern rt::FString<10> ACCOUNTFIELD;
// Job closing: 8 close, 15 re-open, 99 update the tagged jobs now, 0 idle.
extern std::uint8_t POSTTYPE;
extern std::int32_t SELECTEDFISCALPERIOD;
extern std::int32_t CURRENTFISCALPERIOD;
extern rt::FString<20> FULLNAME;
// 1 while the universal job report runs formats into PDF unattended.
extern std::uint8_t UNIVERSALREPORT;

// --- report output ------------------------------------------------------------
extern rt::FString<250> PDFPATH;
extern rt::FString<250> PDFFILENAME;
extern std::uint8_t EMAILME;
extern std::uint8_t EXPORTME;
// Colours: -1 = none.
extern std::int32_t REPORTTITLECOLOR;
extern std::int32_t REPORTSHADINGCOLOR;
extern std::int32_t REPORTFOOTERCOLOR;
extern rt::FString<100> REPORTFOOTERMESSAGE;
extern rt::FString<40> COMPANYNAME;

struct MailGlobals {
  std::string TOADDRESS;
  std::string TONAME;
  std::string SUBJECT;
};
extern MailGlobals MM;

// --- user, company, paths and lengths ---------------------------------------
extern rt::FString<3> USERID;
extern rt::FString<5> COMPANYID;
// 0 = the user may not see executive payroll records.
extern std::uint8_t EXECPR;
extern rt::FString<250> INIPATH;
extern rt::FString<250> DATAPATH;
extern rt::FString<250> CONTROLPATH;
extern rt::FString<250> APPDATAFOLDER;
extern rt::FString<250> HELPNAME;
extern std::uint8_t JOBIDLEN;
extern std::uint8_t COSTCODELEN;

// --- captions, brand and user options -----------------------------------------
extern rt::FString<50> GNAME;
extern rt::FString<12> UDCOSTTYPEL;
extern rt::FString<12> UDCOSTTYPEM;
extern rt::FString<12> UDCOSTTYPES;
extern rt::FString<12> UDCOSTTYPEE;
extern rt::FString<12> UDCOSTTYPEG;
extern rt::FString<12> UDCOSTTYPE;
extern std::uint8_t PRESERVEWINDOWLOCATIONS;
extern std::uint8_t OPENMAX;
extern std::int32_t MAXHEIGHT;
extern std::int32_t MAINWIDTH;
extern std::int32_t STARTX;
extern std::int32_t STARTY;
extern std::uint8_t TRACKPREMIUM;
// 1 = Enter acts as Tab.
extern std::uint8_t ENTERTAB;

struct GloGlobals {
  std::uint8_t PRINTPREVIEW = 1;   // non-zero = preview, 0 = print directly
  std::uint8_t PREVIEWZOOM = 0;    // 2 is shown as 100
  rt::FString<20> PROJECTMANAGERTITLE{"Project Manager"};
  rt::FString<20> SUPERINTENDENTTITLE{"Superintendent"};
  std::int32_t LISTBOXGREENBAR = -1;  // shading of alternate list rows; -1 none
  std::uint8_t RECORDCOUNTS = 0;
  std::uint8_t AUDIBLEBEEPS = 0;
  std::uint8_t LOGUSERACTIVITY = 0;  // 2 = write USERLOG rows
  std::uint8_t CONFIRMCANCEL = 0;
  std::int32_t EASYAUTOENTRY = 0;
  rt::FString<250> TEMPPATH;
  std::int32_t IMAGEX = 0;
  std::int32_t IMAGEY = 0;
  std::int32_t IMAGEWIDTH = 0;
  std::int32_t IMAGEHEIGHT = 0;
  // Position of the job pick list: whole part x, fraction x 1000 y.
  double INCREMENT = 0;
};
extern GloGlobals GLO;

// The suite's window font override.
struct AnyFontGlobals {
  std::uint8_t Disable = 1;
  rt::FString<31> Fontname;
  std::int32_t FontSize = 0;
  std::int32_t FontColor = -1;
  std::int32_t FontCharset = 0;
  std::int32_t FontStyle = 0;
};
extern AnyFontGlobals AnyFont;

// The last result of the shared calculator (`GCalc`), blank when it was
// cancelled; any thread may read or write it.
extern rt::Shared<rt::FString<30>> GCALCReturnField;

// Close-down handshake of the window kit.
namespace WE {
extern std::uint8_t CantCloseNow;
extern std::uint8_t MustClose;
}  // namespace WE

// --- shared queues --------------------------------------------------------------

// Per-job and per-line figures of the batch calculation. A job's row has a
// blank entry mask and carries the billing figures; the rows are kept in job
// and entry-mask order, so each job's row comes first.
#define TLY_FIELDS_JCCALCQUEUE(F)               \
  F(TEXT, JobID, 10)                            \
  F(DECIMAL, Billed, 15, 2)                     \
  F(DECIMAL, Received, 15, 2)                   \
  F(DECIMAL, Retained, 15, 2)                   \
  F(TEXT, RecordID, 24)                         \
  F(TEXT, CostCode, 10)                         \
  F(TEXT, CostType, 1)                          \
  F(TEXT, EntryMask, 14)                        \
  F(DECIMAL, Budget, 15, 2)                     \
  F(REAL, ReportedPercent)                      \
  F(DECIMAL, StoredCostToDate, 15, 2)           \
  F(DECIMAL, StoredUnitsToDate, 15, 2)          \
  F(DECIMAL, UnitBudget, 15, 2)                 \
  F(DECIMAL, CostToCompleteReported, 15, 2)     \
  F(DECIMAL, AddlCostToCompleteReported, 15, 2) \
  F(DECIMAL, ExtraCostReported, 15, 2)          \
  F(DECIMAL, InstalledUnits, 15, 2)             \
  F(DECIMAL, Spare155, 15, 2)                   \
  F(REAL, CalcPercent)                          \
  F(DECIMAL, ProjectedCost, 15, 2)              \
  F(DECIMAL, CostToDate, 15, 2)                 \
  F(DECIMAL, QuantityToDate, 15, 2)             \
  F(REAL, FieldReportPercent)                   \
  F(DECIMAL, ProjectedOverrun, 15, 2)           \
  F(DECIMAL, CurrentVariance, 15, 2)            \
  F(REAL, CommittedPercent)                     \
  F(DECIMAL, CommittedAmount, 15, 2)            \
  F(DECIMAL, Spare235, 15, 2)                   \
  F(DECIMAL, LaborCost, 15, 2)                  \
  F(DECIMAL, BurdenCost, 15, 2)                 \
  F(DECIMAL, BilledThroughBoundary, 15, 2)      \
  F(DECIMAL, ReceivedThroughBoundary, 15, 2)    \
  F(DECIMAL, CostThroughBoundary, 15, 2)        \
  F(DECIMAL, Spare283, 15, 2)
TLY_RECORD_STRUCT(JcCalcQueueRow, TLY_FIELDS_JCCALCQUEUE)
TLY_ROW_FIELDS(JcCalcQueueRow, TLY_FIELDS_JCCALCQUEUE)

// One export line of the current report (cells separated by a tab; an empty
// line is a blank line), or one line of the job pick list.
#define TLY_FIELDS_RXQUEUE(F) F(MEMO, Line, 2000)
TLY_RECORD_STRUCT(RxQueueRow, TLY_FIELDS_RXQUEUE)
TLY_ROW_FIELDS(RxQueueRow, TLY_FIELDS_RXQUEUE)

// Jobs of a list-of-jobs format.
#define TLY_FIELDS_JOBLISTQ(F) F(TEXT, JobID, 10)
TLY_RECORD_STRUCT(JobListRow, TLY_FIELDS_JOBLISTQ)
TLY_ROW_FIELDS(JobListRow, TLY_FIELDS_JOBLISTQ)

// Every active, not closed job, in job-id order.
#define TLY_FIELDS_JOBSEARCHQ(F) \
  F(TEXT, JobID, 10)             \
  F(TEXT, JobName, 60)           \
  F(BYTE, Active)
TLY_RECORD_STRUCT(JobSearchRow, TLY_FIELDS_JOBSEARCHQ)
TLY_ROW_FIELDS(JobSearchRow, TLY_FIELDS_JOBSEARCHQ)

// Group codes of a format.
#define TLY_FIELDS_GROUPQ(F) F(TEXT, GroupCode, 3)
TLY_RECORD_STRUCT(GroupRow, TLY_FIELDS_GROUPQ)
TLY_ROW_FIELDS(GroupRow, TLY_FIELDS_GROUPQ)

// Limit-description lines of the current report.
#define TLY_FIELDS_RPTLIMITQ(F) F(TEXT, Line, 150)
TLY_RECORD_STRUCT(ReportLimitRow, TLY_FIELDS_RPTLIMITQ)
TLY_ROW_FIELDS(ReportLimitRow, TLY_FIELDS_RPTLIMITQ)

// Tagged rows by record id (jobs, code links; notes in TAGQUE2), each once.
#define TLY_FIELDS_TAGQUE(F) F(ULONG, RecordID)
TLY_RECORD_STRUCT(TagRow, TLY_FIELDS_TAGQUE)
TLY_ROW_FIELDS(TagRow, TLY_FIELDS_TAGQUE)

// Every job and budget line of a batch calculation: its entries kept in the
// bytes they take (an entry read in place with `at` is a copy).
extern rt::SharedPackedQueue<JcCalcQueueRow> JCCALCQUEUE;
extern rt::SharedQueue<RxQueueRow> RXQUEUE;
extern rt::SharedQueue<JobListRow> JOBLISTQ;
extern rt::SharedQueue<JobSearchRow> JOBSEARCHQ;
extern rt::SharedQueue<GroupRow> GROUPQ;
extern rt::SharedQueue<ReportLimitRow> RPTLIMITQ;
extern rt::SharedQueue<TagRow> TAGQUE;
extern rt::SharedQueue<TagRow> TAGQUE2;

// The orders the reports and windows keep these queues in.
namespace data {
const rt::QueueKey<JcCalcQueueRow>& jcCalcQueueOrder();  // job id, entry mask
const rt::QueueKey<JobListRow>& jobListOrder();          // job id
const rt::QueueKey<JobSearchRow>& jobSearchOrder();      // job id
const rt::QueueKey<TagRow>& tagOrder();                  // record id
}  // namespace data
