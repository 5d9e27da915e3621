// The few printf-style conversions the report and the messages use, built
// without a locale and without a size limit on names.
#ifndef MEMTALLY_BASE_FORMAT_H_
#define MEMTALLY_BASE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace memtally {

// Appends value in decimal, right-aligned in at least `width` columns padded
// with `fill` ("%4u", "%6u", "%7u", or "%02u" with '0'); a wider number
// takes more columns.
void appendUnsigned(std::string& out, uint64_t value, int width = 0,
                    char fill = ' ');

// Appends text left-aligned, padded with blanks to `width` and cut after
// `width` characters ("%-35.35s").
void appendColumn(std::string& out, std::string_view text, size_t width);

// Appends `count` blanks ("%23.23s" with an empty text).
void appendBlanks(std::string& out, size_t count);

// Returns value in decimal ("%u", "%lu").
std::string decimal(uint64_t value);

// "1 routine", "2 routines": `count` in decimal and the word `one` or
// `many` that goes with it.
std::string counted(uint64_t count, std::string_view one,
                    std::string_view many);

// How the last two names of a list given whole are joined.
enum class LastJoin { kComma, kAnd };

// Names a list of `total` names as a message does: `first`, its first few,
// separated by ", ", then " and N more" for the N not given ("A, B, C and
// 2 more"). With LastJoin::kAnd, a list given whole joins its last two
// names with " and " ("A, B and C").
std::string nameList(std::span<const std::string_view> first, size_t total,
                     LastJoin last = LastJoin::kComma);

}  // namespace memtally

#endif  // MEMTALLY_BASE_FORMAT_H_
