#pragma once
// text(n): fixed-length, blank-padded text, as table fields and locals keep it.
// Assignment cuts to n characters and pads with blanks; comparisons treat the
// shorter side as blank-padded, so trailing blanks never decide equality.
#include <algorithm>
#include <compare>
#include <cstddef>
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

// s[from : to], 1-based and inclusive. Positions outside the text give
// nothing, so a slice past the end is shorter (never out of bounds).
std::string SLICE(std::string_view s, long from, long to);
// Assignment into s[from : to] of a fixed-length buffer of n characters: the
// slice takes `value` cut or blank-padded to its own length; the part of the
// slice outside the buffer is dropped.
void assignSlice(char* buf, std::size_t n, long from, long to, std::string_view value);

template <std::size_t N>
class FString {
  static_assert(N > 0, "text(0) is not a text");

 public:
  FString() { std::memset(buf_, ' ', N); }
  FString(std::string_view s) { assign(s); }  // NOLINT: texts convert freely
  FString(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  FString(const std::string& s) { assign(std::string_view(s)); }
  template <std::size_t M>
  FString(const FString<M>& o) { assign(o.view()); }

  FString& operator=(std::string_view s) { assign(s); return *this; }
  FString& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
  FString& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
  template <std::size_t M>
  FString& operator=(const FString<M>& o) { assign(o.view()); return *this; }

  void assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    if (n) std::memmove(buf_, s.data(), n);  // an empty view may have no data at all
    std::memset(buf_ + n, ' ', N - n);
  }
  void clear() { std::memset(buf_, ' ', N); }

  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return N; }
  // Whole padded text, as SIZE() and slices see it.
  std::string_view view() const { return std::string_view(buf_, N); }
  // Text without trailing blanks.
  std::string_view clipped() const { return clipView(view()); }
  std::string str() const { return std::string(view()); }
  std::string clip() const { return std::string(clipped()); }
  bool blank() const { return clipped().empty(); }
  operator std::string_view() const { return view(); }  // NOLINT

  char* data() { return buf_; }
  const char* data() const { return buf_; }
  // 0-based like any C++ container; SUB() and slices give the 1-based view.
  char& operator[](std::size_t i) { return buf_[i]; }
  char operator[](std::size_t i) const { return buf_[i]; }

  // s[from : to] as an lvalue: `s.slice(3, 5) = "xy"` writes "xy " there.
  class Slice {
   public:
    Slice(FString& s, long from, long to) : s_(s), from_(from), to_(to) {}
    Slice& operator=(std::string_view v) { assignSlice(s_.buf_, N, from_, to_, v); return *this; }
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
  char buf_[N];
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
