/*
 * Tests the number readers of base/numbers.h against tables of texts. parseDigits must read only
 * digits of the given base, with no sign, space, prefix, exponent or other character, and must
 * give nothing on overflow instead of a wrapped value. The same table also checks exceeds32Bits on
 * the rows that are plain decimal runs. parseCount accepts only decimal counts from 1 to
 * 4294967295.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace memtally {
namespace {

using namespace std::string_view_literals;

constexpr std::nullopt_t kNone = std::nullopt;

// One row: the text, its base, and what parseDigits should give when read into 32 and into 64
// bits; kNone means the text is refused.
struct DigitsCase {
  std::string_view text;
  int base;
  std::optional<uint64_t> as32;  // read into 32 bits
  std::optional<uint64_t> as64;  // read into 64 bits
};

TEST(NumbersTest, DigitsAreReadExactlyOrNotAtAll) {
  const DigitsCase cases[] = {
      {"0", 10, 0, 0},
      {"007", 10, 7, 7},
      {"4294967295", 10, 4294967295u, 4294967295u},
      {"000000000000000000004294967295", 10, 4294967295u, 4294967295u},
      {"4294967296", 10, kNone, 4294967296u},
      {"18446744073709551615", 10, kNone, 18446744073709551615u},
      // 2^64 + 10 would wrap to 10 in a 64-bit loop.
      {"18446744073709551626", 10, kNone, kNone},
      {"99999999999999999999999999999", 10, kNone, kNone},
      {"ffffffff", 16, 4294967295u, 4294967295u},
      {"00000000FfFfFfFf", 16, 4294967295u, 4294967295u},
      {"100000000", 16, kNone, 4294967296u},
      {"FFFFFFFFFFFFFFFF", 16, kNone, 18446744073709551615u},
      {"10000000000000000", 16, kNone, kNone},
      {"10", 16, 16, 16},
      // Anything but digits of the base.
      {"", 10, kNone, kNone},
      {"", 16, kNone, kNone},
      {"1f", 10, kNone, kNone},
      {"fg", 16, kNone, kNone},
      {"+1", 10, kNone, kNone},
      {"-0", 10, kNone, kNone},
      {"-1", 16, kNone, kNone},
      {" 1", 10, kNone, kNone},
      {"1 ", 10, kNone, kNone},
      {"1\n", 10, kNone, kNone},
      {"1\0"sv, 10, kNone, kNone},
      {"0x10", 16, kNone, kNone},
      {"1E3", 10, kNone, kNone},
      {"1.5", 10, kNone, kNone},
      {"\xd9\xa1", 10, kNone, kNone},  // an Arabic-Indic digit one
  };
  for (const DigitsCase& c : cases) {
    // Label added to every failure so the failing row can be told apart.
    const std::string shown =
        std::string(c.text) + " in base " + std::to_string(c.base);
    const std::optional<uint32_t> narrow =
        parseDigits<uint32_t>(c.text, c.base);
    // The 32-bit result is widened to uint64_t so it can be compared with the same optional column
    // as the 64-bit one.
    EXPECT_EQ(narrow ? std::optional<uint64_t>(*narrow) : std::nullopt, c.as32)
        << shown;
    EXPECT_EQ(parseDigits<uint64_t>(c.text, c.base), c.as64) << shown;
    // The map reader asks exceeds32Bits only of runs of decimal digits.
    const bool decimalRun =
        c.base == 10 &&
        c.text.find_first_not_of("0123456789") == std::string_view::npos;
    if (decimalRun) {
      // True exactly for a non-empty run that a 32-bit read refuses: "4294967296" gives true,
      // "4294967295" false; the empty run gives false even though its as32 is kNone.
      EXPECT_EQ(exceeds32Bits(c.text), !c.text.empty() && !c.as32) << shown;
    }
  }
}

TEST(NumbersTest, CountIsDecimalFrom1To4294967295) {
  EXPECT_EQ(parseCount("1"), 1u);
  EXPECT_EQ(parseCount("0400"), 400u);
  EXPECT_EQ(parseCount("00004294967295"), 4294967295u);
  // Refused: empty text, zero written with any number of zeros, one past 4294967295, and any
  // character that is not a decimal digit.
  for (const std::string_view bad :
       {"", "0", "000", "4294967296", "&H10", "10&", "40%", "12a", "-1"}) {
    EXPECT_EQ(parseCount(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace memtally
