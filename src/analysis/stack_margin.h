// The margin --stack-margin adds to every task's need, and the one rule that
// says what a task's stack array must hold and whether an array holds it:
// the checks of the task starts, the advice and the gate all go by it.
#ifndef MEMTALLY_ANALYSIS_STACK_MARGIN_H_
#define MEMTALLY_ANALYSIS_STACK_MARGIN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace memtally {

// A number of bytes, or a share of the need in percent, rounded up.
struct StackMargin {
  enum class Kind : uint8_t { kNone, kBytes, kPercent };
  Kind kind = Kind::kNone;
  uint32_t value = 0;  // bytes, or percent

  bool given() const { return kind != Kind::kNone; }
};

// Reads "BYTES" or "PERCENT%": decimal digits from 0 to 4294967295, digits
// only, then '%' for a share. None for anything else.
std::optional<StackMargin> parseStackMargin(std::string_view text);

// The margin as the reports name it: "16 bytes", "1 byte", "10%".
std::string describeMargin(const StackMargin& margin);

// The bytes a task that needs `need` bytes must have: the need and the
// margin. None when they exceed 4294967295 bytes.
std::optional<uint32_t> requiredBytes(uint32_t need, const StackMargin& margin);

// What the check of one task start found.
enum class StackFit {
  kFits,      // the array holds at least what the task must have
  kTooSmall,  // the array holds less
  kUnknown,   // the array's size or the task's need is not known
};

// The fit of an array of `arrayBytes` for a task that must have `required`
// bytes; a need that is `onlyLowerBound` is too small all the same when the
// array holds less, and cannot be checked when it holds more.
StackFit fitOf(uint32_t arrayBytes, uint32_t required, bool onlyLowerBound);

}  // namespace memtally

#endif  // MEMTALLY_ANALYSIS_STACK_MARGIN_H_
