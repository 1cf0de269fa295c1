#pragma once
// text(n): fixed-length, blank-padded text, as table fields and locals keep it.
// Assignment cuts to n characters (never inside one) and pads with blanks;
// comparisons treat the shorter side as blank-padded, so trailing blanks never
// decide equality.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rt {

// Blank-padded comparison: "ab" == "ab   ", and "ab" < "ab!" because ' ' < '!'.
int compareText(std::string_view a, std::string_view b);
// The same with ASCII letters upper-cased (keys that ignore case).
int compareTextNoCase(std::string_view a, std::string_view b);
// clipView's cut of a text that ends in a blank.
std::string_view clipBlanks(std::string_view s);
// The text without its trailing blanks (CLIP). Inline: most texts read from
// the database end in no blank, and come out with one compare.
inline std::string_view clipView(std::string_view s) { return s.empty() || s.back() != ' ' ? s : clipBlanks(s); }
// The text without its leading and trailing blanks.
std::string_view trimView(std::string_view s);

// s[from : to], 1-based and inclusive, in characters. Positions outside the
// text give nothing, so a slice past the end is shorter (never out of
// bounds).
std::string SLICE(std::string_view s, long from, long to);
// `whole` (of n characters) with its characters from..to replaced by `value`
// cut or blank-padded to the slice's own length; the part of the slice
// outside the text is dropped.
std::string withSlice(std::string_view whole, std::size_t n, long from, long to, std::string_view value);
// Bytes of the first `chars` characters of s, and in `taken` how many
// characters that is (fewer when s is shorter).
std::size_t cutAtChars(std::string_view s, std::size_t chars, std::size_t& taken);
// The text of an FString's storage (a BoundRef to it): the bytes in use, as
// its length beside them says.
std::string_view storedText(const void* storage, std::size_t bytes);

// text(n): n characters. UTF-8 takes up to four bytes a character, so the
// storage holds 4n bytes and the length in use beside them; the text is
// always n characters, blank-padded (n bytes for ASCII, as the runtime's
// text(n)). Bytes past the length are zero, so two fields holding the same
// text hold the same bytes.
template <std::size_t N>
class FString {
  static_assert(N > 0, "text(0) is not a text");
  static_assert(N <= 16000, "a text field holds at most 16,000 characters");

 public:
  static constexpr std::size_t kBytes = 4 * N;

  FString() {
    std::memset(buf_, ' ', N);
    std::memset(buf_ + N, 0, kBytes - N);
  }
  // (assign zeroes every byte past the text when the length in use starts at all of them)
  FString(std::string_view s) : len_(kBytes) { assign(s); }  // NOLINT: texts convert freely
  FString(const char* s) : len_(kBytes) { assign(s ? std::string_view(s) : std::string_view()); }
  FString(const std::string& s) : len_(kBytes) { assign(std::string_view(s)); }
  template <std::size_t M>
  FString(const FString<M>& o) : len_(kBytes) { assign(o.view()); }

  FString& operator=(std::string_view s) { assign(s); return *this; }
  FString& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
  FString& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  FString& operator=(const FString<M>& o) { assign(o.view()); return *this; }

  // Cuts to N characters, never inside one, and pads with blanks.
  void assign(std::string_view s) {
    std::size_t chars = 0;
    const std::size_t k = cutAtChars(s, N, chars);
    if (k) std::memmove(buf_, s.data(), k);  // an empty view may have no data at all
    const std::size_t len = k + (N - chars);
    std::memset(buf_ + k, ' ', N - chars);
    if (len_ > len) std::memset(buf_ + len, 0, len_ - len);
    len_ = static_cast<std::uint16_t>(len);
  }
  void clear() {
    std::memset(buf_, ' ', N);
    if (len_ > N) std::memset(buf_ + N, 0, len_ - N);
    len_ = static_cast<std::uint16_t>(N);
  }

  // Characters.
  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return N; }
  // Whole padded text, as SIZE() and slices see it.
  std::string_view view() const { return std::string_view(buf_, len_); }
  // Text without trailing blanks.
  std::string_view clipped() const { return clipView(view()); }
  std::string str() const { return std::string(view()); }
  std::string clip() const { return std::string(clipped()); }
  bool blank() const { return clipped().empty(); }
  operator std::string_view() const { return view(); }  // NOLINT

  // The bytes (view().size() of them in use); a byte changed in place must
  // leave a character whole.
  char* data() { return buf_; }
  const char* data() const { return buf_; }
  // Bytes, 0-based like any C++ container; SUB() and slices give the 1-based
  // characters.
  char& operator[](std::size_t i) { return buf_[i]; }
  char operator[](std::size_t i) const { return buf_[i]; }

  // s[from : to] as an lvalue: `s.slice(3, 5) = "xy"` writes "xy " there.
  class Slice {
   public:
    Slice(FString& s, long from, long to) : s_(s), from_(from), to_(to) {}
    Slice& operator=(std::string_view v) { s_.assign(withSlice(s_.view(), N, from_, to_, v)); return *this; }
    Slice& operator=(const char* v) { return *this = std::string_view(v ? v : ""); }
    Slice& operator=(const std::string& v) { return *this = std::string_view(v); }
    std::string str() const { return SLICE(s_.view(), from_, to_); }
    operator std::string() const { return str(); }  // NOLINT
    bool operator==(std::string_view o) const { return compareText(str(), o) == 0; }

   private:
    FString& s_;
    long from_, to_;
  };
  Slice slice(long from, long to) { return Slice(*this, from, to); }
  std::string slice(long from, long to) const { return SLICE(view(), from, to); }

 private:
  char buf_[kBytes];
  std::uint16_t len_ = static_cast<std::uint16_t>(N);
};

template <std::size_t N, std::size_t M>
bool operator==(const FString<N>& a, const FString<M>& b) { return compareText(a.view(), b.view()) == 0; }
template <std::size_t N>
bool operator==(const FString<N>& a, std::string_view b) { return compareText(a.view(), b) == 0; }
template <std::size_t N>
bool operator==(const FString<N>& a, const char* b) { return compareText(a.view(), b) == 0; }
template <std::size_t N>
bool operator==(const FString<N>& a, const std::string& b) { return compareText(a.view(), b) == 0; }
template <std::size_t N, std::size_t M>
std::strong_ordering operator<=>(const FString<N>& a, const FString<M>& b) { return compareText(a.view(), b.view()) <=> 0; }
template <std::size_t N>
std::strong_ordering operator<=>(const FString<N>& a, std::string_view b) { return compareText(a.view(), b) <=> 0; }
template <std::size_t N>
std::strong_ordering operator<=>(const FString<N>& a, const char* b) { return compareText(a.view(), b) <=> 0; }
template <std::size_t N>
std::strong_ordering operator<=>(const FString<N>& a, const std::string& b) { return compareText(a.view(), b) <=> 0; }

// Concatenation follows the runtime: padded texts keep their blanks (use CLIP).
template <std::size_t N>
std::string operator+(const FString<N>& a, std::string_view b) { std::string r(a.view()); r.append(b); return r; }
template <std::size_t N>
std::string operator+(std::string_view a, const FString<N>& b) { std::string r(a); r.append(b.view()); return r; }

}  // namespace rt
