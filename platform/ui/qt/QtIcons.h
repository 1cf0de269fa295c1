#pragma once
// Qt icons for the names the layouts use, through the one table of ui/Icons.h.
#include <QIcon>
#include <string>

namespace ui::qtd {

// Null when the table has no picture for the name.
QIcon iconFor(const std::string& name);

}  // namespace ui::qtd
