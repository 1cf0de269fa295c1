/*
 * Keeps the tagged notes as rows of record ids in the shared TAGQUE2, searched from row 1 to the
 * last. Each function takes the queue's lock before it searches or changes the rows.
 */
#include "tables/codes/NoteTags.h"

#include "data/Globals.h"

namespace tlyjc {

bool NoteTagged(std::uint32_t recordId) {
  auto lock = TAGQUE2.lock();
  for (std::size_t i = 1; i <= TAGQUE2.records(); ++i) {
    TAGQUE2.get(i);
    if (TAGQUE2.RecordID == recordId) return true;
  }
  return false;
}

bool ToggleNoteTag(std::uint32_t recordId) {
  auto lock = TAGQUE2.lock();
  for (std::size_t i = 1; i <= TAGQUE2.records(); ++i) {
    TAGQUE2.get(i);
    if (TAGQUE2.RecordID == recordId) {
      TAGQUE2.del();
      return false;
    }
  }
  // Reached only when no row held the id, so adding it cannot make a second row.
  TAGQUE2.RecordID = recordId;
  TAGQUE2.add();
  return true;
}

void TagOnlyNotes(const std::vector<std::uint32_t>& recordIds) {
  auto lock = TAGQUE2.lock();
  TAGQUE2.free();
  for (auto id : recordIds) {
    TAGQUE2.RecordID = id;
    TAGQUE2.add();
  }
}

}  // namespace tlyjc
