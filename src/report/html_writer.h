// The pieces of HTML and inline SVG text that carry names and numbers: one
// escaping for every text and attribute value, ids made from routine names,
// links, and numbers that name the member of the --json document they show.
#ifndef MEMTALLY_REPORT_HTML_WRITER_H_
#define MEMTALLY_REPORT_HTML_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "routines/routine_table.h"

namespace memtally {

// Appends text as the page holds it, in an element or an attribute value,
// HTML and SVG alike: '&', '<', '>', '"' and '\'' as character references,
// every other control character and every noncharacter as U+FFFD (the page
// may hold neither), and bytes that are not valid UTF-8 read as Latin-1.
// Every text of the page passes through here.
void appendHtmlText(std::string& out, std::string_view text);

// Appends ` NAME="VALUE"`, the value escaped.
void appendAttribute(std::string& out, std::string_view name,
                     std::string_view value);

// Appends `name` as a part of an id: letters, digits and '-' as they are,
// every other byte as '_' and two lower-case hexadecimal digits. Distinct
// names give distinct parts, which need no escaping in an attribute or in
// a link's fragment, and hold no '.'.
void appendIdPart(std::string& out, std::string_view name);

// Appends the id of `entry` in one kind of element: `prefix` ("r-" for its
// row, "t-" for its node of a call tree), then the id parts of its module
// name and routine name joined by '.': "r-Main.Blink". Distinct routines
// get distinct ids.
void appendRoutineId(std::string& out, std::string_view prefix,
                     const RoutineEntry& entry);

// Returns the id appendRoutineId appends.
std::string routineId(std::string_view prefix, const RoutineEntry& entry);

// Appends `<a href="#ID">TEXT</a>`, the text escaped.
void appendLink(std::string& out, std::string_view id, std::string_view text);

// Appends a link to the row of `entry` in the routines table, its full name
// as text.
void appendRoutineLink(std::string& out, const RoutineEntry& entry);

// Appends a number of the page as `<data value="N" data-json="FROM">N</data>`,
// where FROM says which members of the --json document it equals: a JSON
// pointer, one relative to the nearest enclosing element whose FROM begins
// with '/', or such pointers and whole numbers joined by " + " and " - "
// ("count - 3": the names of a count that a list does not show).
void appendNumber(std::string& out, int64_t value, std::string_view from);

// Appends appendNumber's element, or, when the number `wrapped` around
// 4294967295, `<span class="wrapped" data-wrapped="FROM">more than
// 4294967295</span>`: a need never shows the number it wrapped to.
void appendNeed(std::string& out, int64_t value, bool wrapped,
                std::string_view from);

// Appends `<tspan data-json="FROM">N</tspan>`: appendNumber in SVG text.
void appendSvgNumber(std::string& out, int64_t value, std::string_view from);

// Appends value in decimal, with a '-' when negative.
void appendSigned(std::string& out, int64_t value);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_WRITER_H_
