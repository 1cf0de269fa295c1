#pragma once
// Where files shipped with the program lie (pictures, report templates), in
// the order they are looked in: the folder named by TLY_RESOURCES, the
// "resources" folder beside the program, then the source tree's.
#include <string>
#include <vector>

namespace ui {

std::vector<std::string> resourceFolders();

}  // namespace ui
