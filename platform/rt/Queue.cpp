#include "rt/Queue.h"

#include "rt/Errors.h"

namespace rt {

int compareTextNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

namespace queue_detail {

bool found() {
  clearError();
  return true;
}

bool notFound() {
  setError(kEntryNotFound);
  return false;
}

}  // namespace queue_detail

}  // namespace rt
