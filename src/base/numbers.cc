/*
 * Reads nonzero decimal counts and detects digit runs that overflow 32 bits.
 */
#include "base/numbers.h"

namespace memtally {

std::optional<uint32_t> parseCount(std::string_view digits) {
  const std::optional<uint32_t> value = parseDigits<uint32_t>(digits);
  // Zero, written "0" or "000", gives none, just like unreadable digits.
  if (!value || *value == 0) return std::nullopt;
  return value;
}

bool exceeds32Bits(std::string_view digits) {
  return !digits.empty() && !parseDigits<uint32_t>(digits);
}

}  // namespace memtally
