/*
 * Reads and writes settings through an rt::IniFile that exists once Init has run. Before that,
 * reads give the default or false and writes do nothing. Window placement is stored as four
 * ordinary values in a section named after the procedure.
 */
#include "classlib/INICLASS.h"

#include <cstdlib>

#include "ui/Window.h"

namespace classlib {

void INICLASS::Init(std::string_view fileName) {
  name_ = std::string(fileName);
  file_ = std::make_unique<rt::IniFile>(fileName);
}

std::string INICLASS::Fetch(std::string_view section, std::string_view key, std::string_view deflt) const {
  return file_ ? file_->get(section, key, deflt) : std::string(deflt);
}

bool INICLASS::TryFetch(std::string_view section, std::string_view key, std::string& out) const {
  if (!file_ || !file_->has(section, key)) return false;
  out = file_->get(section, key);
  return true;
}

void INICLASS::Update(std::string_view section, std::string_view key, std::string_view value) {
  if (file_) file_->put(section, key, value);
}

void INICLASS::DeleteKey(std::string_view section, std::string_view key) {
  if (file_) file_->remove(section, key);
}

bool INICLASS::Fetch(std::string_view procedure, ui::Window& w) const {
  std::string x, y, width, height;
  // Both coordinates are required: a section with XPos but no YPos leaves the window as it is.
  if (!TryFetch(procedure, "XPos", x) || !TryFetch(procedure, "YPos", y)) return false;
  ui::Rect r = w.at;
  r.x = std::atoi(x.c_str());
  r.y = std::atoi(y.c_str());
  // atoi gives 0 for text that isn't a number, so a missing, unreadable, zero or negative size
  // keeps the window's present one. Positions have no such check, and "-8" is used as it stands.
  if (TryFetch(procedure, "Width", width) && std::atoi(width.c_str()) > 0) r.w = std::atoi(width.c_str());
  if (TryFetch(procedure, "Height", height) && std::atoi(height.c_str()) > 0) r.h = std::atoi(height.c_str());
  w.setRect(r);
  return true;
}

void INICLASS::Update(std::string_view procedure, const ui::Window& w) {
  Update(procedure, "XPos", std::to_string(w.at.x));
  Update(procedure, "YPos", std::to_string(w.at.y));
  Update(procedure, "Width", std::to_string(w.at.w));
  Update(procedure, "Height", std::to_string(w.at.h));
}

}  // namespace classlib
