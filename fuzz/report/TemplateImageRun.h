#pragma once
// A one-row run of a template whose detail prints one image, for the fuzz
// targets of what a template's image names: the pages' image operations
// once the run is done (its page files removed).
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "report/PageFile.h"
#include "report/Template.h"
#include "report/TemplateRun.h"
#include "rt/MapBinder.h"

namespace fuzzimage {

// `image` is the image control's text: a file, or "=PIC" for the file the
// row's PIC names.
inline std::vector<report::ImageOp> printOneImage(const std::string& image, const std::string& pic) {
  const std::string text = "report \"Pictures\" {\n  detail { image \"" + image + "\" at=0,0,1000,1000 }\n}\n";
  const report::TemplateLoad load = report::TemplateFile::parse(text);
  if (!load.ok) __builtin_trap();
  rt::MapBinder names;
  names.add("PIC", pic);
  report::TemplateRun run(load.tpl, names);
  std::string error;
  if (!run.compile(error)) __builtin_trap();
  bool given = false;
  report::TemplateRows rows;
  rows.open = rows.close = rows.save = rows.restore = rows.restorePrevious = [] {};
  rows.next = [&given] { return !std::exchange(given, true); };
  if (run.run(rows) != 1) __builtin_trap();
  std::vector<report::ImageOp> images;
  for (const std::string& page : run.report().pages().files()) {
    report::PageData d;
    if (!report::readPage(page, d)) __builtin_trap();
    for (const auto& op : d.ops)
      if (const auto* i = std::get_if<report::ImageOp>(&op)) images.push_back(*i);
  }
  run.report().pages().deleteFiles();
  return images;
}

}  // namespace fuzzimage
