#pragma once
// INICLASS: the settings object on one INI file (".\tlyjc.INI",
// "Tallyra.ini" …). Procedures read and write values by section and key, and
// window positions are kept per procedure.
#include <memory>
#include <string>
#include <string_view>

#include "rt/IniFile.h"

namespace ui {
class Window;
}

namespace classlib {

class INICLASS {
 public:
  INICLASS() = default;
  explicit INICLASS(std::string_view fileName) { Init(fileName); }
  void Init(std::string_view fileName);
  const std::string& FileName() const { return name_; }

  std::string Fetch(std::string_view section, std::string_view key, std::string_view deflt = {}) const;
  bool TryFetch(std::string_view section, std::string_view key, std::string& out) const;
  void Update(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);

  // The window's saved position and size under the procedure's section;
  // false when none was saved.
  bool Fetch(std::string_view procedure, ui::Window& w) const;
  void Update(std::string_view procedure, const ui::Window& w);

 private:
  std::string name_;
  std::unique_ptr<rt::IniFile> file_;
};

}  // namespace classlib
