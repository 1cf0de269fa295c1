#include "ui/qt/QtIcons.h"

#include <map>

#include "ui/Icons.h"

namespace ui::qtd {

QIcon iconFor(const std::string& name) {
  // icons are read once per process (GUI thread only)
  static std::map<std::string, QIcon> cache;
  const std::string key = iconKey(name);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const std::string file = iconFile(name);
  QIcon icon = file.empty() ? QIcon() : QIcon(QString::fromStdString(file));
  cache.emplace(key, icon);
  return icon;
}

}  // namespace ui::qtd
