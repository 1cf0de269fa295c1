#pragma once
// Opening a table and repairing what can be repaired when the open fails: a
// locked file is waited for (never broken: the driver's recovery command
// leaves other users' locks alone), a missing table is created, damaged keys
// are rebuilt when the user agrees. What cannot be repaired ends the program
// through a standard warning.
#include <cstdint>

namespace db {
class File;
}

namespace tlyjc {

// openMode is the runtime's access-mode byte; sharedMode not 0 opens with 66
// (read and write, others may read and write) instead. On return the table is
// open, or the program has been asked to end.
void OpenTableWithRecovery(db::File& table, std::uint8_t createIfMissing, std::uint8_t noCreate,
                           std::uint8_t openMode, std::uint8_t sharedMode);

}  // namespace tlyjc
