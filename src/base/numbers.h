// Numbers written as decimal or hexadecimal digits, read by value: however
// many digits they take, leading zeros included, a number is read exactly or
// not at all. Whoever reads a number strips its sign, prefix or suffix first;
// no locale plays a part.
#ifndef MEMTALLY_BASE_NUMBERS_H_
#define MEMTALLY_BASE_NUMBERS_H_

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace memtally {

// The value of `digits` in `base` (10, or 16 with digits of either case)
// when they fill the whole text and the value fits in Unsigned; none for an
// empty text, a sign, a blank or any other character, or a larger value.
template <std::unsigned_integral Unsigned>
std::optional<Unsigned> parseDigits(std::string_view digits, int base = 10) {
  Unsigned value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The value of decimal digits from 1 to 4294967295, as a byte count or a
// depth is written; none for 0 and for whatever parseDigits refuses.
std::optional<uint32_t> parseCount(std::string_view digits);

// True for a run of decimal digits whose value exceeds 4294967295; false
// for an empty run.
bool exceeds32Bits(std::string_view digits);

}  // namespace memtally

#endif  // MEMTALLY_BASE_NUMBERS_H_
