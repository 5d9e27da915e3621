/*
 * Builds decimal numbers, padded columns and name lists by appending to a std::string;
 * std::to_chars reads no locale, and counted and nameList build on decimal and appendUnsigned.
 */
#include "base/format.h"

#include <charconv>

namespace memtally {

void appendUnsigned(std::string& out, uint64_t value, int width, char fill) {
  // The largest uint64_t, 18446744073709551615, has 20 digits, so to_chars always fits.
  char digits[20];  // the most a 64-bit number needs
  const size_t length = static_cast<size_t>(
      std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  // No fill when the number is already as wide: 12345 in width 4 takes five columns.
  if (width > 0 && static_cast<size_t>(width) > length) {
    out.append(static_cast<size_t>(width) - length, fill);
  }
  out.append(digits, length);
}

void appendColumn(std::string& out, std::string_view text, size_t width) {
  // Cut to `width` bytes, so a long name never widens the column.
  if (text.size() >= width) {
    out.append(text.substr(0, width));
  } else {
    out.append(text);
    out.append(width - text.size(), ' ');
  }
}

void appendBlanks(std::string& out, size_t count) { out.append(count, ' '); }

std::string decimal(uint64_t value) {
  std::string out;
  appendUnsigned(out, value);
  return out;
}

std::string counted(uint64_t count, std::string_view one,
                    std::string_view many) {
  return decimal(count) + " " + std::string(count == 1 ? one : many);
}

std::string nameList(std::span<const std::string_view> first, size_t total,
                     LastJoin last) {
  // Two of five names give "A, B and 3 more"; kAnd then never joins them with " and ".
  const bool whole = first.size() >= total;
  std::string text;
  for (size_t i = 0; i < first.size(); ++i) {
    if (i > 0) {
      text += whole && last == LastJoin::kAnd && i + 1 == first.size() ? " and "
                                                                       : ", ";
    }
    text += first[i];
  }
  if (!whole) {
    text += " and ";
    appendUnsigned(text, total - first.size());
    text += " more";
  }
  return text;
}

}  // namespace memtally
