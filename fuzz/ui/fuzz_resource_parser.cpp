// Any text: the parser reports errors and never crashes; a text it reads
// without errors is written back and read again as the same nodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/ResourceParser.h"
#include "ui/ResourceWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ui::ResourceFile f = ui::ResourceParser::parse(text, "fuzz");
  if (!f.ok()) return 0;
  const ui::ResourceFile again = ui::ResourceParser::parse(ui::ResourceWriter::write(f.nodes), "fuzz");
  if (!again.ok() || again.nodes.size() != f.nodes.size()) std::abort();
  for (std::size_t i = 0; i < f.nodes.size(); ++i)
    if (!ui::sameTree(f.nodes[i], again.nodes[i])) std::abort();
  return 0;
}
