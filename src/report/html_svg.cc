/*
 * Writes the markup of the page's inline SVG pictures, appending text to a string the caller
 * supplies. openSvg opens a picture and writes its accessible title and description. The other
 * functions add a hatching pattern, rectangles, lines and text openers. Every coordinate goes
 * through appendCoordinate, so all numbers are rounded to tenths. Title and description text are
 * escaped by appendHtmlText, while ids, colours and widths are appended as given. The caller
 * closes the text and svg elements.
 */
#include "report/html_svg.h"

#include <cmath>
#include <cstdint>

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {

void appendCoordinate(std::string& out, double value) {
  // Rounding once to whole tenths keeps the integer and fractional digits consistent: 12.46
  // becomes 125 and prints "12.5", and -3.04 becomes -30 and prints "-3".
  const long long tenths = std::llround(value * 10);
  if (tenths < 0) out.push_back('-');
  // Negating in unsigned arithmetic keeps the smallest long long from overflowing.
  const uint64_t magnitude =
      tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : tenths;
  appendUnsigned(out, magnitude / 10);
  // A zero tenth is dropped, so whole numbers print without ".0".
  if (magnitude % 10 != 0) {
    out.push_back('.');
    appendUnsigned(out, magnitude % 10);
  }
}

void openSvg(std::string& out, std::string_view id, const SvgBox& box,
             std::string_view width, std::string_view title,
             std::string_view description) {
  out.append("<svg role=\"img\"");
  out.append(" aria-labelledby=\"").append(id).append("-t ");
  out.append(id).append("-d\" width=\"").append(width);
  // With "100%", the height is left to follow the viewBox; any other width also fixes the height
  // to the box's height.
  if (width != "100%") {
    out.append("\" height=\"");
    appendCoordinate(out, box.height);
  }
  out.append("\" viewBox=\"");
  appendCoordinate(out, box.x);
  out.push_back(' ');
  appendCoordinate(out, box.y);
  out.push_back(' ');
  appendCoordinate(out, box.width);
  out.push_back(' ');
  appendCoordinate(out, box.height);
  out.append("\" font-family=\"sans-serif\" font-size=\"12\">\n<title id=\"");
  out.append(id).append("-t\">");
  appendHtmlText(out, title);
  out.append("</title>\n<desc id=\"").append(id).append("-d\">");
  appendHtmlText(out, description);
  out.append("</desc>\n");
}

void appendHatching(std::string& out, std::string_view id) {
  out.append("<defs><pattern id=\"").append(id);
  // Each 8-unit tile, rotated 45 degrees in user space, is half-transparent white crossed by one
  // 4-wide stroke, which gives diagonal stripes.
  out.append(
      "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"8\" height=\"8\" "
      "fill=\"#ffffff\" fill-opacity=\"0.6\"/><line x1=\"0\" y1=\"0\" "
      "x2=\"0\" y2=\"8\" stroke=\"");
  out.append(kOverStroke);
  out.append("\" stroke-width=\"4\"/></pattern></defs>\n");
}

void appendRect(std::string& out, const SvgBox& box, std::string_view fill,
                std::string_view stroke, std::string_view title, bool dashed) {
  out.append("<rect x=\"");
  appendCoordinate(out, box.x);
  out.append("\" y=\"");
  appendCoordinate(out, box.y);
  out.append("\" width=\"");
  appendCoordinate(out, box.width);
  out.append("\" height=\"");
  appendCoordinate(out, box.height);
  out.append("\" fill=\"").append(fill);
  out.append("\" stroke=\"").append(stroke).append("\"");
  if (dashed) out.append(" stroke-dasharray=\"5 3\"");
  out.append("><title>");
  appendHtmlText(out, title);
  out.append("</title></rect>\n");
}

void appendLine(std::string& out, double x1, double y1, double x2, double y2,
                std::string_view stroke, bool dashed) {
  out.append("<line x1=\"");
  appendCoordinate(out, x1);
  out.append("\" y1=\"");
  appendCoordinate(out, y1);
  out.append("\" x2=\"");
  appendCoordinate(out, x2);
  out.append("\" y2=\"");
  appendCoordinate(out, y2);
  out.append("\" stroke=\"").append(stroke).append("\"");
  if (dashed) out.append(" stroke-width=\"2\" stroke-dasharray=\"6 3\"");
  out.append("/>\n");
}

void openText(std::string& out, double x, double y, bool end) {
  out.append("<text x=\"");
  appendCoordinate(out, x);
  out.append("\" y=\"");
  appendCoordinate(out, y);
  out.append(end ? "\" text-anchor=\"end\">" : "\">");
}

double textWidth(size_t characters) {
  // Allows 7 units per character plus 8 of padding: 10 characters give 78.
  return 7.0 * static_cast<double>(characters) + 8;
}

}  // namespace memtally
