#include "rt/PackedQueue.h"

#include <cstring>

namespace rt::packed_detail {

// A token byte, then: below 0x80, that many bytes plus one as they are;
// from 0x80 on, a run of (token - 0x7F) zero bytes. Runs go up to 128.
namespace {
constexpr std::size_t kRun = 128;

std::size_t zerosFrom(const unsigned char* p, std::size_t i, std::size_t size) {
  std::size_t j = i;
  std::uint64_t w;
  while (j + sizeof(w) <= size) {
    std::memcpy(&w, p + j, sizeof(w));
    if (w != 0) break;
    j += sizeof(w);
  }
  while (j < size && p[j] == 0) ++j;
  return j - i;
}
}  // namespace

void pack(const void* bytes, std::size_t size, std::string& out) {
  out.clear();
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < size) {
    std::size_t zeros = zerosFrom(p, i, size);
    // A lone zero inside other bytes costs less written as it is.
    if (zeros >= 2 || (zeros == 1 && i + 1 == size)) {
      i += zeros;
      for (; zeros > 0; zeros -= std::min(zeros, kRun))
        out.push_back(static_cast<char>(0x7F + std::min(zeros, kRun)));
      continue;
    }
    std::size_t j = i;
    while (j < size && j - i < kRun && !(p[j] == 0 && (j + 1 == size || p[j + 1] == 0))) ++j;
    out.push_back(static_cast<char>(j - i - 1));
    out.append(reinterpret_cast<const char*>(p + i), j - i);
    i = j;
  }
}

bool unpack(std::string_view packed, void* into, std::size_t size) {
  auto* p = static_cast<unsigned char*>(into);
  std::size_t at = 0;
  for (std::size_t k = 0; k < packed.size();) {
    const auto token = static_cast<unsigned char>(packed[k++]);
    if (token >= 0x80) {
      const std::size_t n = token - 0x7Fu;
      if (at + n > size) return false;
      std::memset(p + at, 0, n);
      at += n;
    } else {
      const std::size_t n = token + 1u;
      if (at + n > size || k + n > packed.size()) return false;
      std::memcpy(p + at, packed.data() + k, n);
      k += n;
      at += n;
    }
  }
  return at == size;
}

}  // namespace rt::packed_detail
