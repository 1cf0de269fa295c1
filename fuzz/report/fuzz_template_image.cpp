// The bytes of the image file a template names: whatever the file holds,
// the page prints without a crash and its page file gives back exactly the
// bytes read when the page was made.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "TemplateImageRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  static const std::string file = "/tmp/fuzz_template_image." + std::to_string(::getpid()) + ".png";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) __builtin_trap();
  }
  const std::vector<report::ImageOp> images = fuzzimage::printOneImage(file, "");
  std::remove(file.c_str());
  if (images.size() != 1 || images[0].path != file || images[0].data != bytes) __builtin_trap();
  return 0;
}
