/*
 * Wraps a table's File object with a use count, result levels and message reporting. Each
 * operation runs on the file first, then the runtime error it left is turned into a Level; the Try
 * forms stop there, while their counterparts also report through the error object. A row written
 * early by PrimeAutoInc is remembered in reserved_ until an insert or update saves it or
 * CancelAutoInc removes it, so those calls depend on one another.
 */
#include "db/FileManager.h"

#include <cstring>

#include "db/Connection.h"
#include "rt/Errors.h"

namespace db {

// Compares ASCII letters without case and answers the listed spelling, so "JCCOST" gives "JCCost".
// A name not in the list comes back unchanged.
std::string displayName(std::string_view table) {
  static const char* const known[] = {
      "APLimits",   "DropList", "Images",   "INMaster", "JCAct",    "JCActCO",  "JCActLnk", "JCActPre",
      "JCBillCode", "JCCode",   "JCCodeLink", "JCCost", "JCCostAlias", "JCHeader", "JCLimits", "JCPhase",
      "JCWage",     "MemLimit", "NetUser",  "Notes",    "PODetail", "POMaster", "PRFringe", "PRUnDet",
      "PRUnTabl",   "Systems",  "Control",  "UserFile", "UserLog",  "LimList",  "JCManager", "JCPiece",
      "JCExcept",   "JCCertH",  "LBFmt",    "UserDef",  "JCCOH",    "JCCOD",    "APDetail", "APDetPmt",
      "APInv",      "APInvPmt", "ARCust",   "ARInv",    "ARRcpt",   "GLTrans",  "GLFiscal", "PRTrans",
      "APVendor",   "ARInvB",   "ARRcptB",  "GLMaster", "PRDetail", "PREmp"};
  for (const char* k : known) {
    if (std::strlen(k) != table.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < table.size(); ++i) {
      char a = k[i], b = table[i];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      same = a == b;
    }
    if (same) return k;
  }
  return std::string(table);
}

// An alias is named by the table it reads, as a failed read of it is.
FILEMANAGER::FILEMANAGER(File& file)
    : file_(file), name_(displayName(file.decl().table ? file.decl().table : file.name())) {}

int FILEMANAGER::TryOpen() {
  // A count left over from a file that has since been closed elsewhere, as a company change does,
  // is dropped and the file opened anew.
  if (useCount_ == 0 || !file_.isOpen()) {
    useCount_ = 0;
    file_.open(OpenMode);
    // A file that is already open counts as a success, and the error it left is cleared below.
    if (rt::ERRORCODE() && rt::ERRORCODE() != rt::kFileAlreadyOpen) return Level::Notify;
  }
  ++useCount_;
  rt::clearError();
  return Level::Benign;
}

int FILEMANAGER::Open() {
  const int r = TryOpen();
  if (r != Level::Benign) {
    Errors()->ThrowMessage("File (" + name_ + ") could not be opened.  Error: " + rt::ERROR() + ".", "File Access Error");
    return Level::Fatal;
  }
  return r;
}

// Adds no use when the file is already open, unlike Open, so repeated calls are balanced by one
// Close.
int FILEMANAGER::UseFile(UseType) {
  if (useCount_ > 0 && file_.isOpen()) return Level::Benign;
  return Open();
}

int FILEMANAGER::Close() {
  if (useCount_ <= 0) return Level::Benign;
  // After two opens the first Close only lowers the count to 1; the second closes the file.
  if (--useCount_ == 0) file_.close();
  rt::clearError();
  return Level::Benign;
}

int FILEMANAGER::fail(const char* operation, bool report) {
  if (report) Errors()->ThrowFile(operation, name_);
  return Level::Notify;
}

namespace {
// A read's level: its row, its rows' end (or no such row), or a failure.
int readLevel(int expectedMiss) {
  // The same code can mean different things: 33 after a NEXT is the end of the rows and gives
  // Notify, while a driver error such as 90 gives Fatal.
  const int e = rt::ERRORCODE();
  if (!e) return Level::Benign;
  return e == expectedMiss ? Level::Notify : Level::Fatal;
}
}  // namespace

int FILEMANAGER::TryFetch(const Key& key) {
  file_.get(key.index);
  return readLevel(rt::kRecordNotFound);
}

int FILEMANAGER::Fetch(const Key& key) {
  file_.get(key.index);
  const int level = readLevel(rt::kRecordNotFound);
  // A missing row is reported too, but the level returned stays the read's own, since fail would
  // turn Fatal into Notify.
  if (level != Level::Benign) fail("Getting", true);
  return level;
}

int FILEMANAGER::TryNext() {
  file_.next();
  return readLevel(rt::kRecordNotAvailable);
}

int FILEMANAGER::Next() {
  file_.next();
  const int level = readLevel(rt::kRecordNotAvailable);
  // The end of the rows is the normal way out of a loop, so only a failed read is reported.
  if (level == Level::Fatal) fail("Reading", true);
  return level;
}

int FILEMANAGER::TryPrevious() {
  file_.previous();
  return readLevel(rt::kRecordNotAvailable);
}

int FILEMANAGER::Previous() {
  file_.previous();
  const int level = readLevel(rt::kRecordNotAvailable);
  if (level == Level::Fatal) fail("Reading", true);
  return level;
}

int FILEMANAGER::TryInsert() {
  // setCurrent moves to the reserved row without reading it, so the values in the buffer survive
  // to be written. If the row cannot be made current, the record is added as a new one.
  if (reserved_ && (file_.currentRow() == reserved_ || file_.setCurrent(reserved_))) {
    // The row was reserved by PrimeAutoInc: save over it.
    file_.put();
    // After a failed save the reservation stays, so the insert can be tried again or cancelled.
    if (!rt::ERRORCODE()) reserved_ = 0;
  } else {
    file_.add();
  }
  return rt::ERRORCODE() ? Level::Notify : Level::Benign;
}

int FILEMANAGER::Insert() { return TryInsert() == Level::Benign ? Level::Benign : fail("Inserting", true); }

int FILEMANAGER::TryUpdate() {
  file_.put();
  // Updating the reserved row saves it as well; CancelAutoInc must not delete it afterwards.
  if (!rt::ERRORCODE() && file_.currentRow() == reserved_) reserved_ = 0;
  return rt::ERRORCODE() ? Level::Notify : Level::Benign;
}

int FILEMANAGER::Update() { return TryUpdate() == Level::Benign ? Level::Benign : fail("Saving", true); }

int FILEMANAGER::TryDelete() {
  file_.remove();
  return rt::ERRORCODE() ? Level::Notify : Level::Benign;
}

int FILEMANAGER::Delete() { return TryDelete() == Level::Benign ? Level::Benign : fail("Deleting", true); }

void FILEMANAGER::PrimeRecord() {
  // Clearing comes first because autoNumber fills only key components that are zero.
  file_.meta().clear(file_.buffer());
  if (Connection* c = Connection::current()) file_.autoNumber(*c);
  rt::clearError();
}

int FILEMANAGER::PrimeAutoInc() {
  bool hasAuto = false;
  for (const auto& k : file_.meta().keys()) hasAuto = hasAuto || k.autoNumber();
  // A table without AUTO keys needs no reserved row, so nothing is written.
  if (!hasAuto) return Level::Benign;
  file_.add();
  if (rt::ERRORCODE()) {
    Errors()->ThrowMessage("Attempts to automatically number this record have failed.  Error: " + rt::errorSummary() + ".",
                           "Auto Increment Error", 0, 80);
    return Level::Notify;
  }
  reserved_ = file_.currentRow();
  return Level::Benign;
}

int FILEMANAGER::CancelAutoInc() {
  if (!reserved_) return Level::Benign;
  // remove works on the current record, so the reserved row is read back if other reads have moved
  // away from it.
  if (file_.currentRow() != reserved_) file_.getRow(reserved_);
  if (!rt::ERRORCODE()) file_.remove();
  reserved_ = 0;
  // A row that is already gone leaves nothing to cancel, so it counts as success.
  if (rt::ERRORCODE() == rt::kRecordNotFound) rt::clearError();
  return rt::ERRORCODE() ? Level::Notify : Level::Benign;
}

}  // namespace db
