#include "base/text.h"

#include "base/chars.h"

namespace memtally {
namespace {

// The byte at index i, or NUL at and past the end of the view.
unsigned char charAt(std::string_view text, size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

}  // namespace

std::string_view trimRight(std::string_view text) {
  if (text.data() == nullptr) return text;
  size_t end = text.find('\0');
  if (end == std::string_view::npos) end = text.size();
  while (end > 0 && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(0, end);
}

uint32_t parseDecimal(std::string_view& cursor) {
  uint32_t value = 0;
  size_t i = 0;
  while (isDigit(charAt(cursor, i))) {
    value = value * 10u + static_cast<uint32_t>(cursor[i] - '0');
    ++i;
  }
  cursor.remove_prefix(i);
  return value;
}

}  // namespace memtally
