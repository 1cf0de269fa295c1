#include "reports/common/UnpostedByJob.h"

#include "data/Globals.h"
#include "data/tables/APBATCH.h"
#include "data/tables/APDETB.h"
#include "data/tables/APINVB.h"
#include "data/tables/ARBATCH.h"
#include "data/tables/ARBATCHR.h"
#include "data/tables/ARINVB.h"
#include "data/tables/ARRCPTB.h"
#include "data/tables/PRBATCH.h"
#include "data/tables/PRTIMDET.h"
#include "data/tables/PRTIMHD.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc {
namespace {

std::string key(const std::string& job) { return rt::UPPER(rt::CLIP(job)); }

// The batches of a batch table in file order that the switch lets through.
template <typename File, typename Buffer>
std::vector<std::uint16_t> batches(File& file, Buffer& buffer, std::uint8_t sw) {
  std::vector<std::uint16_t> out;
  if (sw == 0) return out;
  db::OPEN(file);
  db::SET(file);
  for (;;) {
    db::NEXT(file);
    if (ReadFailed(db::NAME(file)) || rt::ERRORCODE()) break;
    if (sw == 2 && buffer.Repeating) continue;
    out.push_back(buffer.BatchID);
  }
  db::CLOSE(file);
  return out;
}

template <typename T>
const std::vector<T>& of(const std::unordered_map<std::string, std::vector<T>>& m, const std::string& job) {
  static const std::vector<T> none;
  const auto it = m.find(key(job));
  return it == m.end() ? none : it->second;
}

}  // namespace

UnpostedByJob::UnpostedByJob(std::uint8_t timesheets, std::uint8_t payables, std::uint8_t billings,
                             std::uint8_t receipts) {
  const std::vector<std::uint16_t> pr = batches(PRBATCH, PRB, timesheets);
  if (!pr.empty()) {
    db::OPEN(PRTIMHD);
    db::OPEN(PRTIMDET);
    for (const std::uint16_t batch : pr) {
      const std::string text = std::to_string(batch);
      std::vector<std::int32_t> sheets;
      db::CLEAR(PRTIMHD);
      PRTH.BatchID = text;
      db::SET(PRTH_KEYBATCHID, PRTH_KEYBATCHID);
      for (;;) {
        db::NEXT(PRTIMHD);
        if (ReadFailed("PRTimHd") || rt::ERRORCODE() || PRTH.BatchID.clip() != text) break;
        sheets.push_back(PRTH.TimesheetID);
      }
      for (const std::int32_t sheet : sheets) {
        db::CLEAR(PRTIMDET);
        PRTD.TimesheetID = sheet;
        db::SET(PRTD_KEYTIMESHEETID, PRTD_KEYTIMESHEETID);
        for (;;) {
          db::NEXT(PRTIMDET);
          if (ReadFailed("PRTimDet") || rt::ERRORCODE() || PRTD.TimesheetID != sheet) break;
          if (PRTD.DetailType.clip() != "Job") continue;
          UnpostedTime t;
          t.date = PRTD.Date;
          t.code = PRTD.CostCode.clip();
          t.amount = PRTD.RegularAmount.value() + PRTD.OvertimeAmount.value() + PRTD.PremiumAmount.value();
          t.hours = PRTD.RegularHours.value() + PRTD.OvertimeHours.value() + PRTD.PremiumHours.value();
          time_[key(PRTD.JobID.clip())].push_back(t);
        }
      }
    }
    db::CLOSE(PRTIMDET);
    db::CLOSE(PRTIMHD);
  }
  const std::vector<std::uint16_t> ap = batches(APBATCH, APB, payables);
  if (!ap.empty()) {
    db::OPEN(APINVB);
    db::OPEN(APDETB);
    const std::size_t typeAt = static_cast<std::size_t>(COSTCODELEN) + 1;
    for (const std::uint16_t batch : ap) {
      const std::string text = std::to_string(batch);
      std::vector<APINVB_Record> invoices;
      db::CLEAR(APINVB);
      APIB.BatchNo = text;
      db::SET(APIB_KEYBATCHNO, APIB_KEYBATCHNO);
      for (;;) {
        db::NEXT(APINVB);
        if (ReadFailed("APInvB") || rt::ERRORCODE() || APIB.BatchNo.clip() != text) break;
        invoices.push_back(APIB);
      }
      for (const APINVB_Record& inv : invoices) {
        if (inv.Kind.clip() == "S") {
          UnpostedPayable p;
          p.invoiceDate = inv.InvoiceDate;
          p.costType = 'S';
          p.wholeInvoice = true;
          p.code = inv.CodeTypeGroup.clip();
          p.amount = inv.Amount.value();
          payables_[key(inv.JobID.clip())].push_back(p);
          continue;
        }
        db::CLEAR(APDETB);
        APDB.InvoiceID = inv.InvoiceID;
        db::SET(APDB_KEYINVOICEID, APDB_KEYINVOICEID);
        for (;;) {
          db::NEXT(APDETB);
          if (ReadFailed("APDetB") || rt::ERRORCODE() || APDB.InvoiceID != inv.InvoiceID) break;
          if (APDB.DetailType.clip() != "Job") continue;
          UnpostedPayable p;
          p.invoiceDate = inv.InvoiceDate;
          const std::string type = rt::SUB(APDB.CodeTypeGroup.str(), static_cast<int>(typeAt), 1);
          p.costType = type.empty() ? ' ' : type[0];
          p.code = APDB.CodeTypeGroup.clip();
          p.amount = APDB.Amount.value();
          payables_[key(APDB.JobID.clip())].push_back(p);
        }
      }
    }
    db::CLOSE(APDETB);
    db::CLOSE(APINVB);
  }
  const std::vector<std::uint16_t> ar = batches(ARBATCH, ARB, billings);
  if (!ar.empty()) {
    db::OPEN(ARINVB);
    for (const std::uint16_t batch : ar) {
      const std::string text = std::to_string(batch);
      db::CLEAR(ARINVB);
      ARIB.BatchNo = text;
      db::SET(ARIB_KEYBATCHNO, ARIB_KEYBATCHNO);
      for (;;) {
        db::NEXT(ARINVB);
        if (ReadFailed("ARInvB") || rt::ERRORCODE() || ARIB.BatchNo.clip() != text) break;
        billings_[key(ARIB.JobID.clip())].push_back({ARIB.InvoiceDate, ARIB.Amount.value()});
      }
    }
    db::CLOSE(ARINVB);
  }
  const std::vector<std::uint16_t> rc = batches(ARBATCHR, ARBR, receipts);
  if (!rc.empty()) {
    db::OPEN(ARRCPTB);
    for (const std::uint16_t batch : rc) {
      db::CLEAR(ARRCPTB);
      ARRB.BatchID = batch;
      db::SET(ARRB_KEYBATCHID, ARRB_KEYBATCHID);
      for (;;) {
        db::NEXT(ARRCPTB);
        if (ReadFailed("ARRcptB") || rt::ERRORCODE() || ARRB.BatchID != batch) break;
        receipts_[key(ARRB.JobID.clip())].push_back({ARRB.ReceiptDate, ARRB.Amount.value()});
      }
    }
    db::CLOSE(ARRCPTB);
  }
}

const std::vector<UnpostedTime>& UnpostedByJob::timesheets(const std::string& job) const { return of(time_, job); }
const std::vector<UnpostedPayable>& UnpostedByJob::payables(const std::string& job) const {
  return of(payables_, job);
}
const std::vector<UnpostedAmount>& UnpostedByJob::billings(const std::string& job) const {
  return of(billings_, job);
}
const std::vector<UnpostedAmount>& UnpostedByJob::receipts(const std::string& job) const {
  return of(receipts_, job);
}

}  // namespace tlyjc
