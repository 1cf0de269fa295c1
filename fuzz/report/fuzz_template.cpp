// Loads arbitrary text as a user's report template. Nothing may crash or
// hang, and a template that loads must save as text that loads as the same
// template.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "report/Template.h"
#include "ui/ResourceWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const report::TemplateLoad first = report::TemplateFile::parse(text);
  if (!first.ok) return 0;
  const std::string saved = report::TemplateFile::write(first.tpl);
  const report::TemplateLoad second = report::TemplateFile::parse(saved);
  if (!second.ok) std::abort();
  if (!ui::sameTree(report::TemplateFile::toNode(first.tpl), report::TemplateFile::toNode(second.tpl))) std::abort();
  return 0;
}
