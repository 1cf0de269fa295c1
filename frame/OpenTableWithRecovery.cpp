#include "frame/OpenTableWithRecovery.h"

#include "db/Connection.h"
#include "db/File.h"
#include "frame/Halt.h"
#include "frame/StandardWarnings.h"
#include "rt/Errors.h"

namespace tlyjc {
namespace {

constexpr int kShared = 66;  // read and write, deny none

// Opens, but reports a missing table as "not found" when it may not simply
// be made: the table layer would otherwise create it on open.
void openTable(db::File& table, int mode, bool mayCreate) {
  if (!mayCreate && !table.isOpen()) {
    db::Connection* c = db::Connection::current();
    if (c && table.decl().table && !c->tableExists(table.decl().table)) {
      rt::setError(rt::kNoFile);
      return;
    }
  }
  table.open(mode);
}

}  // namespace

void OpenTableWithRecovery(db::File& table, std::uint8_t createIfMissing, std::uint8_t noCreate,
                           std::uint8_t openMode, std::uint8_t sharedMode) {
  const int mode = sharedMode ? kShared : openMode;
  const std::string name = db::NAME(table);
  const bool mayCreate = noCreate == 0 && createIfMissing == 1;
  openTable(table, mode, mayCreate);
  if (rt::ERRORCODE() == rt::kFileLocked) {
    // The driver waits out the other user's lock; this only asks it to
    // recover a stale one of our own.
    table.send("Recover=10");
    openTable(table, mode, mayCreate);
  }
  switch (rt::ERRORCODE()) {
    case rt::kNoError:
    case rt::kFileAlreadyOpen:
      return;
    case rt::kNoFile:
      if (noCreate != 0) break;
      if (createIfMissing != 1) {
        ShowStandardWarning(4, name, {});
        return;
      }
      table.create();
      if (rt::ERRORCODE() != 0) {
        ShowStandardWarning(4, name, {});
        return;
      }
      table.open(mode);
      if (rt::ERRORCODE() == 0) return;
      ShowStandardWarning(5, name, {});
      return;
    case rt::kInvalidRecord:
      if (ShowStandardWarning(2, name, {}) != kButtonYes) return;  // No ended the program
      table.build();
      if (rt::ERRORCODE() != 0) {
        ShowStandardWarning(3, name, {});
        return;
      }
      table.open(mode);
      break;
    case rt::kInvalidData:
      ShowStandardWarning(1, name, {});
      return;
    default:
      break;
  }
  if (rt::ERRORCODE() != 0 && ShowStandardWarning(30, name, {}) == kButtonOk) HaltProgram("Disk Error");
}

}  // namespace tlyjc
