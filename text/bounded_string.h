#pragma once
// Text of at most N single-byte code page 437 characters with its length, as the DOS
// runtime's short strings: assignment keeps the first N characters, and every
// operation stays inside the bound. Positions are 1-based.
#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quilmark::text {

constexpr size_t MaxTextLength = 255;

template <size_t N>
class BoundedString {
  static_assert(std::is_trivially_copyable_v<std::array<uint8_t, N + 1>>);
  static_assert(N >= 1 && N <= MaxTextLength, "a bounded string holds 1 to 255 characters");

 public:
  static constexpr size_t Capacity = N;

  constexpr BoundedString() = default;
  constexpr BoundedString(std::string_view s) { Assign(s); }
  constexpr BoundedString(const char* s) { Assign(std::string_view(s)); }
  template <size_t M>
  constexpr BoundedString(const BoundedString<M>& other) {
    Assign(other.View());
  }

  template <size_t M>
  constexpr BoundedString& operator=(const BoundedString<M>& other) {
    Assign(other.View());
    return *this;
  }
  constexpr BoundedString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  constexpr BoundedString& operator=(const char* s) {
    Assign(std::string_view(s));
    return *this;
  }

  // The first LENGTH (at most N, at most 7) of the characters packed in CHARS, the first in
  // the low byte. Put together in a register where the byte order allows: a result built
  // byte by byte in memory and then read whole stalls the processor.
  static BoundedString FromPacked(uint64_t chars, size_t length) {
    static_assert(N <= 7, "the length and the characters fit a word");
    length = std::min(length, N);
    std::array<uint8_t, N + 1> raw;
    if constexpr (std::endian::native == std::endian::little) {
      const uint64_t bytes = length | chars << 8;
      std::memcpy(raw.data(), &bytes, raw.size());
    } else {
      raw[0] = uint8_t(length);
      for (size_t i = 0; i < N; ++i) raw[i + 1] = uint8_t(chars >> (8 * i));
    }
    BoundedString out = std::bit_cast<BoundedString>(raw);
    return out;
  }

  // Keeps the first N characters.
  constexpr void Assign(std::string_view s) {
    len_ = uint8_t(std::min(s.size(), N));
    for (size_t i = 0; i < len_; ++i) data_[i] = uint8_t(s[i]);
  }

  constexpr size_t Length() const { return len_; }
  constexpr bool Empty() const { return len_ == 0; }
  constexpr void Clear() { len_ = 0; }
  // 1-based character access; the caller keeps I within 1..Length().
  constexpr uint8_t At(size_t i) const { return data_[i - 1]; }
  constexpr void Set(size_t i, uint8_t ch) { data_[i - 1] = ch; }
  constexpr const uint8_t* Data() const { return data_; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_), len_}; }
  std::string Str() const { return std::string(View()); }

  // Appends while there is room; the rest is dropped.
  constexpr void Append(uint8_t ch) {
    if (len_ < N) data_[len_++] = ch;
  }
  constexpr void Append(std::string_view s) {
    for (char c : s) {
      if (len_ == N) break;
      data_[len_++] = uint8_t(c);
    }
  }
  template <size_t M>
  constexpr void Append(const BoundedString<M>& s) {
    Append(s.View());
  }

  // COUNT characters from INDEX: an index below 1 counts as 1, one past the end gives
  // the empty text, and a count running past the end stops at the end.
  constexpr BoundedString Copy(long index, long count) const {
    BoundedString out;
    if (index < 1) index = 1;
    if (count < 1 || size_t(index) > len_) return out;
    size_t available = len_ - size_t(index) + 1;
    size_t n = std::min<size_t>(size_t(count), available);
    for (size_t i = 0; i < n; ++i) out.data_[i] = data_[size_t(index) - 1 + i];
    out.len_ = uint8_t(n);
    return out;
  }

  // Deletes COUNT characters from INDEX; nothing when either is below 1 or INDEX lies
  // past the end.
  constexpr void Delete(long index, long count) {
    if (index < 1 || count < 1 || size_t(index) > len_) return;
    size_t from = size_t(index) - 1;
    size_t n = std::min<size_t>(size_t(count), len_ - from);
    for (size_t i = from; i + n < len_; ++i) data_[i] = data_[i + n];
    len_ = uint8_t(len_ - n);
  }

  // Inserts S before INDEX (below 1 counts as 1, past the end appends); the result is
  // cut to N characters.
  constexpr void Insert(std::string_view s, long index) {
    if (s.empty()) return;
    size_t at = index < 1 ? 0 : std::min<size_t>(size_t(index) - 1, len_);
    uint8_t tail[N];
    size_t tail_len = len_ - at;
    for (size_t i = 0; i < tail_len; ++i) tail[i] = data_[at + i];
    len_ = uint8_t(at);
    Append(s);
    for (size_t i = 0; i < tail_len && len_ < N; ++i) data_[len_++] = tail[i];
  }
  constexpr void Insert(uint8_t ch, long index) {
    char c = char(ch);
    Insert(std::string_view(&c, 1), index);
  }

  // 1-based position of the first occurrence of PATTERN; 0 for none or an empty pattern.
  size_t Pos(std::string_view pattern) const {
    if (pattern.empty() || pattern.size() > len_) return 0;
    size_t at = View().find(pattern);
    return at == std::string_view::npos ? 0 : at + 1;
  }
  size_t Pos(uint8_t ch) const {
    const void* hit = std::memchr(data_, ch, len_);
    return hit ? size_t(static_cast<const uint8_t*>(hit) - data_) + 1 : 0;
  }

  // Byte by byte; when one text begins the other, the shorter is the smaller.
  template <size_t M>
  std::strong_ordering operator<=>(const BoundedString<M>& other) const {
    return Compare(View(), other.View());
  }
  template <size_t M>
  bool operator==(const BoundedString<M>& other) const {
    return View() == other.View();
  }
  bool operator==(std::string_view s) const { return View() == s; }

  static std::strong_ordering Compare(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
      if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
  }

 private:
  uint8_t len_ = 0;
  uint8_t data_[N] = {};
};

using Text = BoundedString<255>;

// Joining stops at 255 characters.
template <size_t A, size_t B>
Text operator+(const BoundedString<A>& a, const BoundedString<B>& b) {
  Text out(a);
  out.Append(b);
  return out;
}
template <size_t A>
Text operator+(const BoundedString<A>& a, std::string_view b) {
  Text out(a);
  out.Append(b);
  return out;
}
template <size_t B>
Text operator+(std::string_view a, const BoundedString<B>& b) {
  Text out(a);
  out.Append(b);
  return out;
}

}  // namespace quilmark::text
