// The takeoff program's export file: any text is read or refused with its
// line named, and a file that reads answers every request of the budget
// window without a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kits/TakeoffLink.h"

namespace {
void walk(kits::TakeoffLink& link, const std::string& id, int depth) {
  if (depth > 6) return;
  const int n = link.ChildCount(id);
  for (int i = 0; i < n; ++i) {
    const std::string child = link.ChildId(id, i);
    if (link.ChildName(id, i) != link.ItemName(child)) __builtin_trap();
    (void)link.Property(child, "Qty");
    (void)link.TakeoffFolder(child);
    (void)link.LocationJobs(link.ItemName(child));
    walk(link, child, depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  kits::TakeoffExportFile file("fuzz");
  std::string error;
  if (!file.Read(std::string(reinterpret_cast<const char*>(data), size), error)) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  walk(file, file.StorageRoot(), 0);
  (void)file.ChildId("nothing", -1);
  return 0;
}
