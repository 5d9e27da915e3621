/*
 * Implements the HTML helpers. One escape table, built at compile time, backs every text and
 * attribute value, and the id, link and number writers all send their text through appendHtmlText.
 * Ids are built byte by byte, so they need no escaping. Each number is written twice, once as a
 * data value and once as visible text, with the JSON pointer it mirrors in data-json.
 */
#include "report/html_writer.h"

#include "base/chars.h"
#include "base/escape.h"
#include "base/format.h"

namespace memtally {
namespace {

// What the text of a page cannot hold as it is: the characters that begin
// markup or end an attribute value, and every control character but the
// tab and the line feed.
constexpr EscapeTable htmlEscapes() {
  // The table is constexpr, so it is built once at compile time. '&' is escaped as well, so text
  // that already looks like a character reference shows literally.
  EscapeTable table;
  for (unsigned char c = 0; c < 0x20; ++c) {
    if (c != '\t' && c != '\n') table.set(c, "\xEF\xBF\xBD");  // U+FFFD
  }
  table.set(0x7F, "\xEF\xBF\xBD");
  table.set('&', "&amp;");
  table.set('<', "&lt;");
  table.set('>', "&gt;");
  table.set('"', "&quot;");
  table.set('\'', "&#39;");
  table.setNonText("\xEF\xBF\xBD");
  return table;
}
constexpr EscapeTable kHtmlEscapes = htmlEscapes();

// True for the bytes an id part keeps as they are.
bool keepsInId(unsigned char byte) {
  // Only letters, digits and '-' pass. '_' is left out because it starts every escape, so "a_b"
  // becomes "a_5fb" and cannot collide with an escaped byte. '.' is left out too, so it can join
  // the parts of a routine id.
  return isLetter(byte) || isDigit(byte) || byte == '-';
}

}  // namespace

void appendHtmlText(std::string& out, std::string_view text) {
  appendEscaped(out, text, kHtmlEscapes);
}

void appendAttribute(std::string& out, std::string_view name,
                     std::string_view value) {
  out.push_back(' ');
  out.append(name);
  out.append("=\"");
  appendHtmlText(out, value);
  out.push_back('"');
}

void appendIdPart(std::string& out, std::string_view name) {
  constexpr char kHex[] = "0123456789abcdef";
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (keepsInId(byte)) {
      out.push_back(c);
    } else {
      out.push_back('_');
      // Each escaped byte becomes '_' and two lower-case hex digits, high nibble first: a space
      // (0x20) becomes "_20".
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
}

void appendRoutineId(std::string& out, std::string_view prefix,
                     const RoutineEntry& entry) {
  out.append(prefix);
  appendIdPart(out, entry.moduleName());
  out.push_back('.');
  appendIdPart(out, entry.routineName());
}

std::string routineId(std::string_view prefix, const RoutineEntry& entry) {
  std::string id;
  appendRoutineId(id, prefix, entry);
  return id;
}

void appendLink(std::string& out, std::string_view id, std::string_view text) {
  out.append("<a href=\"#");
  appendHtmlText(out, id);
  out.append("\">");
  appendHtmlText(out, text);
  out.append("</a>");
}

void appendRoutineLink(std::string& out, const RoutineEntry& entry) {
  out.append("<a href=\"#");
  appendRoutineId(out, "r-", entry);
  out.append("\">");
  appendHtmlText(out, entry.fullName);
  out.append("</a>");
}

void appendSigned(std::string& out, int64_t value) {
  if (value < 0) out.push_back('-');
  // The magnitude is negated in uint64_t so the most negative int64_t still prints, since its
  // magnitude fits uint64_t but not int64_t.
  appendUnsigned(out, value < 0 ? 0 - static_cast<uint64_t>(value)
                                : static_cast<uint64_t>(value));
}

void appendNumber(std::string& out, int64_t value, std::string_view from) {
  out.append("<data value=\"");
  appendSigned(out, value);
  out.append("\" data-json=\"");
  appendHtmlText(out, from);
  out.append("\">");
  appendSigned(out, value);
  out.append("</data>");
}

void appendNeed(std::string& out, int64_t value, bool wrapped,
                std::string_view from) {
  if (!wrapped) {
    appendNumber(out, value, from);
    return;
  }
  // A wrapped need writes no number and no data element, only the class and the pointer in
  // data-wrapped.
  out.append("<span class=\"wrapped\" data-wrapped=\"");
  appendHtmlText(out, from);
  out.append("\">more than 4294967295</span>");
}

void appendSvgNumber(std::string& out, int64_t value, std::string_view from) {
  out.append("<tspan data-json=\"");
  appendHtmlText(out, from);
  out.append("\">");
  appendSigned(out, value);
  out.append("</tspan>");
}

}  // namespace memtally
