/*
 * Builds, compares and takes apart the fixed-width texts that name a budget line. The mask closes
 * up its parts while the record id pads each to its own column, so getting from a mask back to an
 * id needs the cost code's length from the caller. splitRecordId returns views into its argument,
 * which must outlive them.
 */
#include "calc/EntryMask.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace calc {

namespace {
std::string_view part(std::string_view s, std::size_t pos, std::size_t n) {
  if (pos >= s.size()) return {};
  return s.substr(pos, n);
}
std::string padded(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}
}  // namespace

EntryMaskText entryMask(std::string_view costCode, std::string_view costType, std::string_view groupCode) {
  // Built in place: the mask is made for every line calculated.
  EntryMaskText m;
  char* out = m.data();
  std::size_t n = 0;
  auto put = [&](std::string_view s) {
    // Copies only what still fits, so n never passes the mask's size and this subtraction cannot
    // wrap.
    const std::size_t k = std::min(s.size(), m.size() - n);
    if (k) std::memcpy(out + n, s.data(), k);
    n += k;
  };
  put(rt::clipView(costCode));
  // An empty type still takes one blank, which keeps the group from sliding into the type's place.
  put(costType.empty() ? std::string_view(" ") : costType.substr(0, 1));
  put(rt::clipView(groupCode));
  return m;
}

RecordIdText recordId(std::string_view jobId, std::string_view costCode, std::string_view costType,
                      std::string_view groupCode) {
  std::string r = padded(jobId, 10);
  r += padded(costCode, 10);
  r += padded(costType, 1);
  r += padded(groupCode, 3);
  return RecordIdText(r);
}

bool sameEntryMask(std::string_view code, const EntryMaskText& mask) {
  return rt::compareText(code, mask.view()) == 0;
}

RecordIdText recordIdFromMask(std::string_view jobId, std::string_view mask, int costCodeLength) {
  // A length of 5 splits "01100L001" into "01100", padded to 10, and "L001"; a negative length
  // counts as 0.
  const std::size_t n = costCodeLength < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(costCodeLength), 10);
  std::string r = padded(jobId, 10);
  r += padded(part(mask, 0, n), 10);
  r += padded(part(mask, n, 4), 4);
  return RecordIdText(r);
}

std::string noteOwnerId(std::string_view jobId, const EntryMaskText& mask) {
  return std::string(rt::clipView(jobId)) + mask.clip();
}

std::optional<std::string> materialRecordId(std::string_view laborRecordId) {
  std::string id(laborRecordId);
  if (rt::isAscii(id)) {
    if (id.size() < 21) return std::nullopt;
    id[20] = 'M';
    return id;
  }
  // Bytes and characters can differ here, so the type's place is counted in characters, from 1.
  if (rt::LEN(id) < 21) return std::nullopt;
  return rt::SUB(id, 1, 20) + "M" + rt::SUB(id, 22, rt::LEN(id));
}

RecordIdParts splitRecordId(std::string_view id) {
  return {part(id, 0, 10), part(id, 10, 10), part(id, 20, 1), part(id, 21, 3)};
}

}  // namespace calc
