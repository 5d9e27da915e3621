/*
 * Reads the --stack-margin text into a StackMargin, names it for reports, adds it to a task's need
 * to get the bytes its stack array must hold, and judges an array's size against that.
 */
#include "analysis/stack_margin.h"

#include "base/chars.h"
#include "base/format.h"

namespace memtally {

std::optional<StackMargin> parseStackMargin(std::string_view text) {
  StackMargin margin;
  margin.kind = StackMargin::Kind::kBytes;
  if (!text.empty() && text.back() == '%') {
    margin.kind = StackMargin::Kind::kPercent;
    // A lone "%" leaves nothing and is refused below.
    text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (!isDigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps value at most 4294967295 before the next multiply, so it
    // cannot overflow 64 bits.
    if (value > UINT32_MAX) return std::nullopt;
  }
  margin.value = static_cast<uint32_t>(value);
  return margin;
}

std::string describeMargin(const StackMargin& margin) {
  std::string text = decimal(margin.value);
  if (margin.kind == StackMargin::Kind::kPercent) return text + "%";
  return text + (margin.value == 1 ? " byte" : " bytes");
}

std::optional<uint32_t> requiredBytes(uint32_t need,
                                      const StackMargin& margin) {
  // A kNone margin adds nothing.
  uint64_t extra = 0;
  if (margin.kind == StackMargin::Kind::kBytes) extra = margin.value;
  // Both factors are below 2^32, so the product and the rounding stay
  // below 2^64.
  if (margin.kind == StackMargin::Kind::kPercent) {
    // Rounds up: a need of 141 at 10% gives (1410 + 99) / 100 = 15, so 156.
    extra = (uint64_t{need} * margin.value + 99) / 100;
  }
  const uint64_t total = uint64_t{need} + extra;
  if (total > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(total);
}

StackFit fitOf(uint32_t arrayBytes, uint32_t required, bool onlyLowerBound) {
  if (arrayBytes < required) return StackFit::kTooSmall;
  // An array at least as large as a lower-bound need cannot be called fitting.
  return onlyLowerBound ? StackFit::kUnknown : StackFit::kFits;
}

}  // namespace memtally
