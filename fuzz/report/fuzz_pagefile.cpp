// Reads arbitrary bytes as a page file: nothing may crash, hang or reserve
// memory out of proportion to the bytes given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/PageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  report::PageData page;
  if (report::parsePage(bytes, page) && page.ops.size() > size) __builtin_trap();
  return 0;
}
