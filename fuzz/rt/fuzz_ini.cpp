// Reads an arbitrary settings file and changes it: nothing may crash, a key
// just written reads back, and the keys of other sections survive a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "rt/IniFile.h"

namespace {

std::string scratchFile() {
  static const std::string file = [] {
    std::string dir = "/tmp/tly-fuzz-ini-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    return dir + "/fuzz.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::string path = scratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  rt::IniFile ini(path);
  const auto sections = ini.sections();
  for (const auto& s : sections)
    for (const auto& k : ini.keys(s)) (void)ini.get(s, k, "");
  const std::string before = sections.empty() ? std::string() : ini.get(sections.front(), "Fuzz", "none");
  if (!ini.put("Fuzz Section", "Key", "value=1")) __builtin_trap();
  if (ini.get("fuzz section", "KEY", "") != "value=1") __builtin_trap();
  if (!sections.empty() && sections.front() != "Fuzz Section" && ini.get(sections.front(), "Fuzz", "none") != before)
    __builtin_trap();
  ini.remove("Fuzz Section", "Key");
  ini.removeSection("Fuzz Section");
  return 0;
}
