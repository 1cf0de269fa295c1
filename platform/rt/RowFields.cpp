/*
 * Finds a record's field from its written name and turns the storage behind it into a Value.
 * findRowField splits off a subscript and searches the field list; the entry's ref function then
 * gives a BoundRef, whose kind tells readBound which type to read at the pointer. RowBinder runs
 * the same lookup for names that carry its prefix and otherwise asks the next binder of its chain.
 */
#include "rt/RowFields.h"

#include <cstring>

#include "rt/Strings.h"

namespace rt {

namespace {

}  // namespace

Value readBound(const BoundRef& r) {
  switch (r.kind) {
    case BoundRef::kText: return Value(std::string(storedText(r.ptr, static_cast<std::size_t>(r.size))));
    case BoundRef::kStdString: return Value(*static_cast<const std::string*>(r.ptr));
    case BoundRef::kU8: return Value(std::int64_t{*static_cast<const std::uint8_t*>(r.ptr)});
    case BoundRef::kI16: return Value(std::int64_t{*static_cast<const std::int16_t*>(r.ptr)});
    case BoundRef::kU16: return Value(std::int64_t{*static_cast<const std::uint16_t*>(r.ptr)});
    case BoundRef::kI32: return Value(std::int64_t{*static_cast<const std::int32_t*>(r.ptr)});
    case BoundRef::kU32: return Value(std::int64_t{*static_cast<const std::uint32_t*>(r.ptr)});
    case BoundRef::kI64: return Value(*static_cast<const std::int64_t*>(r.ptr));
    case BoundRef::kReal: return Value(*static_cast<const double*>(r.ptr));
    case BoundRef::kDec64: return Value(Decimal::fromRaw(*static_cast<const std::int64_t*>(r.ptr), r.scale));
    case BoundRef::kDec128: {
      // Copied bytewise, so the storage need not be aligned for int128.
      int128 v;
      std::memcpy(&v, r.ptr, sizeof v);
      return Value(Decimal::fromRaw(v, r.scale));
    }
    default: return Value();
  }
}

const RowField* findRowField(const RowFieldList& fields, std::string_view name, std::size_t& index) {
  index = 0;
  std::string_view base = name;
  const auto open = name.find('[');
  if (open != std::string_view::npos) {
    if (name.back() != ']') return nullptr;
    base = name.substr(0, open);
    std::size_t n = 0;
    bool any = false;
    for (char c : name.substr(open + 1, name.size() - open - 2)) {
      if (c == ' ') continue;
      // Testing n before the multiplication keeps it at 1000009 at most, so a long run of digits
      // cannot overflow.
      if (c < '0' || c > '9' || n > 100000) return nullptr;
      n = n * 10 + static_cast<std::size_t>(c - '0');
      any = true;
    }
    if (!any || n < 1) return nullptr;
    index = n - 1;
  }
  for (const RowField& f : fields) {
    if (!sameTextNoCase(f.name, base)) continue;
    // A bare array name has index 0, its first element, and skips this test; "Budget[3]" has index
    // 2 and needs a dim of at least 3.
    if (open != std::string_view::npos && index >= f.dim) return nullptr;
    return &f;
  }
  return nullptr;
}

bool RowBinder::bindRef(std::string_view name, BoundRef& out) const {
  if (name.size() > prefix_.size() + 1 && name[prefix_.size()] == ':' && sameTextNoCase(name.substr(0, prefix_.size()), prefix_)) {
    std::size_t i = 0;
    const RowField* f = findRowField(fields_, name.substr(prefix_.size() + 1), i);
    if (f) {
      // A matching field settles the answer even when its reference is kNone; the next binder is
      // then not asked.
      out = f->ref(row_, i);
      return out.kind != BoundRef::kNone;
    }
  }
  return next_ && next_->bindRef(name, out);
}

bool RowBinder::bind(std::string_view name, Getter& out) const {
  return next_ && next_->bind(name, out);
}

}  // namespace rt
