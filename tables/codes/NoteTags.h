#pragma once
// Notes tagged in a notes list (record ids in the shared TAGQUE2, each once).
#include <cstdint>
#include <vector>

namespace tlyjc {

bool NoteTagged(std::uint32_t recordId);
// Tags an untagged note and untags a tagged one; answers whether it is now
// tagged.
bool ToggleNoteTag(std::uint32_t recordId);
// Exactly these notes tagged (none: every tag removed).
void TagOnlyNotes(const std::vector<std::uint32_t>& recordIds);

}  // namespace tlyjc
