// The margin of --stack-margin: how it is read, named and added to a need,
// and the fit that every check of a task's stack goes by.
#include "analysis/stack_margin.h"

#include <gtest/gtest.h>

namespace memtally {
namespace {

using Kind = StackMargin::Kind;

// Only decimal digits are accepted, with one optional trailing '%'. Leading zeros are allowed; any
// sign, space, point or hex prefix is refused, as is a value above 4294967295, the largest 32-bit
// one.
TEST(StackMarginTest, ReadsDecimalBytesOrPercentOnly) {
  struct Case {
    const char* text;
    std::optional<Kind> kind;
    uint32_t value;
  };
  const Case cases[] = {
      {"0", Kind::kBytes, 0},        {"16", Kind::kBytes, 16},
      {"0016", Kind::kBytes, 16},    {"4294967295", Kind::kBytes, 4294967295u},
      {"10%", Kind::kPercent, 10},   {"0%", Kind::kPercent, 0},
      {"250%", Kind::kPercent, 250}, {"", std::nullopt, 0},
      {"%", std::nullopt, 0},        {"4294967296", std::nullopt, 0},
      {"-4", std::nullopt, 0},       {"+4", std::nullopt, 0},
      {" 4", std::nullopt, 0},       {"4 %", std::nullopt, 0},
      {"%4", std::nullopt, 0},       {"4%%", std::nullopt, 0},
      {"1.5%", std::nullopt, 0},     {"0x10", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<StackMargin> margin = parseStackMargin(c.text);
    ASSERT_EQ(margin.has_value(), c.kind.has_value()) << c.text;
    // A refused text has no kind or value to compare.
    if (!margin) continue;
    EXPECT_EQ(margin->kind, *c.kind) << c.text;
    EXPECT_EQ(margin->value, c.value) << c.text;
  }
}

// A share is rounded up: 10% of 141 is 14.1, which becomes 15, giving 156. When the sum passes
// 4294967295, no required size is given; for example 4294967294 + 2, or 1% of 4294967295 added to
// itself.
TEST(StackMarginTest, AddsBytesOrAShareRoundedUpWithin32Bits) {
  struct Case {
    StackMargin margin;
    uint32_t need;
    std::optional<uint32_t> required;
    const char* named;
  };
  // describeMargin is checked only where given() holds, so the name of a default-constructed
  // margin here goes untested.
  const Case cases[] = {
      {{}, 141, 141, "0 bytes"},
      {{Kind::kBytes, 1}, 141, 142, "1 byte"},
      {{Kind::kBytes, 16}, 141, 157, "16 bytes"},
      {{Kind::kPercent, 10}, 141, 156, "10%"},  // 14.1 rounds up to 15
      {{Kind::kPercent, 10}, 140, 154, "10%"},  // 14 exactly
      {{Kind::kPercent, 0}, 141, 141, "0%"},
      {{Kind::kPercent, 100}, 6, 12, "100%"},
      {{Kind::kBytes, 1}, 4294967294u, 4294967295u, "1 byte"},
      {{Kind::kBytes, 2}, 4294967294u, std::nullopt, "2 bytes"},
      {{Kind::kPercent, 4294967295u}, 4294967295u, std::nullopt, "4294967295%"},
      {{Kind::kPercent, 1}, 4294967295u, std::nullopt, "1%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(requiredBytes(c.need, c.margin), c.required) << c.named;
    if (c.margin.given()) {
      EXPECT_EQ(describeMargin(c.margin), c.named);
    }
  }
}

// fitOf takes what the array holds, what the task needs, and whether that need is only a lower
// bound.
TEST(StackMarginTest, AnArrayFitsWhenItHoldsWhatTheTaskMustHave) {
  EXPECT_EQ(fitOf(40, 40, false), StackFit::kFits);
  EXPECT_EQ(fitOf(39, 40, false), StackFit::kTooSmall);
  // A lower bound: below it too small all the same, at or above it unknown.
  EXPECT_EQ(fitOf(39, 40, true), StackFit::kTooSmall);
  EXPECT_EQ(fitOf(40, 40, true), StackFit::kUnknown);
}

}  // namespace
}  // namespace memtally
