/*
 * Keeps one entry a name, holding either a BoundRef or a getter. bind answers only entries with a
 * getter and bindRef only those with a reference, so a false from one does not mean the name is
 * unknown.
 */
#include "rt/MapBinder.h"

namespace rt {

std::string nameKey(std::string_view name) {
  std::string k;
  k.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;  // "JCC:Budget[ 3 ]" is "JCC:BUDGET[3]"
    // Only a to z change; other bytes, UTF-8 included, stay.
    k.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return k;
}

MapBinder& MapBinder::add(std::string_view name, Getter g) {
  // Replaces any earlier entry of the name, a reference too.
  entries_[nameKey(name)] = Entry{BoundRef{}, std::move(g)};
  return *this;
}

MapBinder& MapBinder::addValue(std::string_view name, Value v) {
  return add(name, Getter([v = std::move(v)] { return v; }));
}

MapBinder& MapBinder::addRef(std::string_view name, const BoundRef& ref) {
  entries_[nameKey(name)] = Entry{ref, Getter{}};
  return *this;
}

const MapBinder::Entry* MapBinder::find(std::string_view name) const {
  const auto it = entries_.find(nameKey(name));
  return it == entries_.end() ? nullptr : &it->second;
}

bool MapBinder::bind(std::string_view name, Getter& out) const {
  const Entry* e = find(name);
  if (!e || !e->getter) return false;
  out = e->getter;
  return true;
}

bool MapBinder::bindRef(std::string_view name, BoundRef& out) const {
  const Entry* e = find(name);
  if (!e || e->ref.kind == BoundRef::kNone) return false;
  out = e->ref;
  return true;
}

}  // namespace rt
