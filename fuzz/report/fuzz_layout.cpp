// Parses arbitrary resource text and builds what it declares: windows (with
// their automatic layout) and report layouts. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/ReportLoader.h"
#include "ui/ResourceParser.h"
#include "ui/Window.h"
#include "ui/WindowLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ui::ResourceFile file = ui::ResourceParser::parse(text, "fuzz");
  for (const ui::ResourceNode& node : file.nodes) {
    report::ReportLayout layout;
    if (report::loadReportLayout(node, layout)) continue;
    if (node.kind != "window") continue;
    ui::Window w(node);
    ui::WindowLayout::apply(w);
  }
  return 0;
}
