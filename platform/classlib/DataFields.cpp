#include "classlib/DataFields.h"

#include <mutex>
#include <string>

#include "ui/ResourceNode.h"

#if __has_include("db/FileDecl.h")
#include "db/File.h"
#include "db/FileDecl.h"
#define TLY_DATAFIELDS_DB 1
#endif

namespace classlib {

bool SameField(std::string_view name, std::string_view field) {
  if (auto c = name.find(':'); c != std::string_view::npos) name = name.substr(c + 1);
  return ui::sameName(name, field);
}

bool FindDataField(std::string_view name, ui::FieldRef& out) {
#ifdef TLY_DATAFIELDS_DB
  auto colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  const db::FileDecl* decl = db::findFileByPrefix(name.substr(0, colon));
  if (!decl) return false;
  std::string_view field = name.substr(colon + 1);
  int elem = 0;
  if (auto br = field.find('['); br != std::string_view::npos) {
    elem = std::atoi(std::string(field.substr(br + 1)).c_str()) - 1;
    field = field.substr(0, br);
  }
  int idx = decl->meta().findField(field);
  if (idx < 0) return false;
  const auto& fm = decl->meta().fields()[static_cast<std::size_t>(idx)];
  if (elem < 0 || elem >= fm.dim) return false;
  out.get = [decl, idx, elem] { return decl->meta().get(decl->file().buffer(), idx, elem); };
  out.set = [decl, idx, elem](const rt::Value& v) { decl->meta().set(decl->file().buffer(), idx, v, elem); };
  out.numeric = !fm.isText();
  return true;
#else
  (void)name;
  (void)out;
  return false;
#endif
}

void InstallFieldResolver() {
  static std::once_flag once;
  std::call_once(once, [] { ui::setFieldResolver(&FindDataField); });
}

}  // namespace classlib
