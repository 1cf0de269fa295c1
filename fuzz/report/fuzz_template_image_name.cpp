// The file a template's image control names, as a row gives it: whatever
// the name is (a folder, a device, a pipe, a link loop, a missing or
// over-long name, any bytes), the page prints without a crash or a hang and
// holds the image once, with no more bytes than a regular file's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "TemplateImageRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::vector<report::ImageOp> images = fuzzimage::printOneImage("=PIC", name);
  if (images.size() != 1) __builtin_trap();
  // Only a regular file's bytes are taken, never more than it holds.
  struct stat st {};
  const std::string& path = images[0].path;
  const bool regular = !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!images[0].data.empty() && (!regular || images[0].data.size() > static_cast<std::size_t>(st.st_size)))
    __builtin_trap();
  return 0;
}
