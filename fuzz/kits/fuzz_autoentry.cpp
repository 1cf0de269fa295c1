// The auto-entry store read from any file: nothing crashes, at most
// MaxEntries entries come back for a control, and a store written and read
// again gives the same entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "kits/EASYAUTOENTRYCLASS.h"

namespace {

std::string scratchFile() {
  static const std::string file = [] {
    std::string dir = "/tmp/tly-fuzz-autoentry-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    return dir + "/autoentry.txt";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const std::string path = scratchFile();
  {
    // Half the inputs carry the store's own first line, so the body is read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0 && (data[0] & 1)) out << "TLY-AUTOENTRY 1\n";
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kits::EASYAUTOENTRYCLASS ae;
  ae.INITGLOBALS(path);
  const std::string section = "FuzzSection", control = "?FUZZ";
  const auto first = kits::EASYAUTOENTRYCLASS::Entries(section, control);
  if (first.size() > kits::EASYAUTOENTRYCLASS::MaxEntries) __builtin_trap();
  // The first line's fields as a section and control, when it has them.
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)kits::EASYAUTOENTRYCLASS::Entries(text.substr(0, text.find('\t')), text.substr(0, 8), text.substr(0, 2));
  kits::EASYAUTOENTRYCLASS::Remember(section, control, text.substr(0, 64));
  ae.CLOSEWINDOW();
  const auto before = kits::EASYAUTOENTRYCLASS::Entries(section, control);
  ae.INITGLOBALS(path);
  if (kits::EASYAUTOENTRYCLASS::Entries(section, control) != before) __builtin_trap();
  return 0;
}
