/*
 * Gives storage and starting values to the variables and queues through which callers and
 * procedures hand values over, and builds the sort orders for four of the queue row types. The
 * plain variables hold one value at a time, so a later writer replaces what an earlier one left.
 * The queues start without an order; code that needs one takes it from the functions at the end.
 */
#include "data/Globals.h"

// A new thread starts with both at 0, whatever the thread that started it had set, so a request
// must be set on the thread that reads it.
thread_local std::uint8_t GLOBALREQUEST = 0;
thread_local std::uint8_t GLOBALRESPONSE = 0;
rt::FString<3000> REPORTFILTER;
rt::FString<10> JOBFIELD;
rt::Dec<11, 2> DECIMALVARIABLE;
std::int32_t GLOBALREPORTLIMIT = 0;
std::uint8_t FIELDRPTPASSER = 0;
std::uint32_t TEST = 0;
rt::FString<14> CODETYPEGROUPFIELD;
rt::FString<10> ACCOUNTFIELD;
std::uint8_t POSTTYPE = 0;
std::int32_t SELECTEDFISCALPERIOD = 0;
std::int32_t CURRENTFISCALPERIOD = 0;
rt::FString<20> FULLNAME;
std::uint8_t UNIVERSALREPORT = 0;

rt::FString<250> PDFPATH;
rt::FString<250> PDFFILENAME;
std::uint8_t EMAILME = 0;
std::uint8_t EXPORTME = 0;
std::int32_t REPORTTITLECOLOR = -1;
std::int32_t REPORTSHADINGCOLOR = -1;
std::int32_t REPORTFOOTERCOLOR = -1;
rt::FString<100> REPORTFOOTERMESSAGE;
rt::FString<40> COMPANYNAME;
MailGlobals MM;

rt::FString<3> USERID;
rt::FString<5> COMPANYID;
std::uint8_t EXECPR = 0;
rt::FString<250> INIPATH;
rt::FString<250> DATAPATH;
rt::FString<250> CONTROLPATH;
rt::FString<250> APPDATAFOLDER;
rt::FString<250> HELPNAME;
// Full widths until a company's settings say otherwise.
std::uint8_t JOBIDLEN = 10;
// Both defaults equal the 10 characters that JobID and CostCode have in the JCCALCQUEUE row.
std::uint8_t COSTCODELEN = 10;

rt::FString<50> GNAME{"Zentrova Tallyra"};
rt::FString<12> UDCOSTTYPEL{"Labor"};
rt::FString<12> UDCOSTTYPEM{"Material"};
rt::FString<12> UDCOSTTYPES{"Subcontract"};
rt::FString<12> UDCOSTTYPEE{"Equipment"};
rt::FString<12> UDCOSTTYPEG{"General"};
rt::FString<12> UDCOSTTYPE{"Burden"};
std::uint8_t PRESERVEWINDOWLOCATIONS = 0;
std::uint8_t OPENMAX = 0;
std::int32_t MAXHEIGHT = 0;
std::int32_t MAINWIDTH = 0;
std::int32_t STARTX = 0;
std::int32_t STARTY = 0;
std::uint8_t TRACKPREMIUM = 0;
std::uint8_t ENTERTAB = 0;

GloGlobals GLO;
AnyFontGlobals AnyFont;
rt::Shared<rt::FString<30>> GCALCReturnField;

namespace WE {
std::uint8_t CantCloseNow = 0;
std::uint8_t MustClose = 0;
}  // namespace WE

rt::SharedPackedQueue<JcCalcQueueRow> JCCALCQUEUE;
rt::SharedQueue<RxQueueRow> RXQUEUE;
rt::SharedQueue<JobListRow> JOBLISTQ;
rt::SharedQueue<JobSearchRow> JOBSEARCHQ;
rt::SharedQueue<GroupRow> GROUPQ;
rt::SharedQueue<ReportLimitRow> RPTLIMITQ;
rt::SharedQueue<TagRow> TAGQUE;
rt::SharedQueue<TagRow> TAGQUE2;

namespace data {

// The key is built on the first call and then shared by all threads, so callers may keep the
// reference and need not depend on the initialization order of other globals.
const rt::QueueKey<JcCalcQueueRow>& jcCalcQueueOrder() {
  static const rt::QueueKey<JcCalcQueueRow> key{rt::asc(&JcCalcQueueRow::JobID),
                                                rt::asc(&JcCalcQueueRow::EntryMask)};
  return key;
}
const rt::QueueKey<JobListRow>& jobListOrder() {
  static const rt::QueueKey<JobListRow> key{rt::asc(&JobListRow::JobID)};
  return key;
}
const rt::QueueKey<JobSearchRow>& jobSearchOrder() {
  static const rt::QueueKey<JobSearchRow> key{rt::asc(&JobSearchRow::JobID)};
  return key;
}
// Serves TAGQUE and TAGQUE2 alike, since both hold TagRow.
const rt::QueueKey<TagRow>& tagOrder() {
  static const rt::QueueKey<TagRow> key{rt::asc(&TagRow::RecordID)};
  return key;
}

}  // namespace data
