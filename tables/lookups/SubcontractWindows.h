#pragma once
// Helpers of the subcontract windows.
#include <string>
#include <string_view>

namespace tlyjc {

struct TemplatePathParts {
  std::string folder, file;
};
// Splits a template path at its last "\" (or "/"): the folder before it, the
// file name after it; a path without one gives the whole path as both.
TemplatePathParts SplitTemplatePath(std::string_view path);

}  // namespace tlyjc
