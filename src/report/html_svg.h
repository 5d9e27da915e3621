// The pieces of the page's inline SVG pictures: the frame of a picture
// with its title and description, coordinates, the hatching that marks
// what is over a limit, and the colours, which readers with any common
// colour blindness tell apart. A picture never says anything by colour
// alone: every part is labelled in text too.
#ifndef MEMTALLY_REPORT_HTML_SVG_H_
#define MEMTALLY_REPORT_HTML_SVG_H_

#include <string>
#include <string_view>

namespace memtally {

// Colours of the parts of the pictures.
inline constexpr char kStaticFill[] = "#56b4e9";  // sky blue
inline constexpr char kArrayFills[2][8] = {"#e69f00", "#f0e442"};
inline constexpr char kStackFill[] = "#009e73";  // bluish green
inline constexpr char kFrameFills[2][8] = {"#56b4e9", "#cc79a7"};
inline constexpr char kExtraFill[] = "#bbbbbb";   // grey
inline constexpr char kOverStroke[] = "#d55e00";  // vermilion
inline constexpr char kFreeFill[] = "#ffffff";

// The area a picture draws in, in its own units.
struct SvgBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Appends a coordinate or length rounded to tenths: "12.5", "-3", "0".
void appendCoordinate(std::string& out, double value);

// Opens a picture of `box`, shown `width` wide ("100%" or a number of
// pixels, the height then following the box) with the title and
// description that assistive technology reads, ids ID-t and ID-d:
// `<svg role="img" aria-labelledby=...><title>...</title><desc>...</desc>`.
void openSvg(std::string& out, std::string_view id, const SvgBox& box,
             std::string_view width, std::string_view title,
             std::string_view description);

// Appends the definition of a hatching of diagonal vermilion lines with
// the id `id`, for fill="url(#ID)".
void appendHatching(std::string& out, std::string_view id);

// Appends a rectangle of `box`, filled with `fill` (a colour or
// "url(#ID)") and outlined with `stroke`, with a tooltip title. `dashed`
// dashes its outline.
void appendRect(std::string& out, const SvgBox& box, std::string_view fill,
                std::string_view stroke, std::string_view title,
                bool dashed = false);

// Appends a line from (x1, y1) to (x2, y2).
void appendLine(std::string& out, double x1, double y1, double x2, double y2,
                std::string_view stroke, bool dashed = false);

// Opens a text element at (x, y), anchored at its start, or at its end
// when `end` is set; the caller appends its content and `</text>`.
void openText(std::string& out, double x, double y, bool end = false);

// A rough width of a text of `characters` characters in the pictures'
// 12-unit font, so that labels get room; generous for narrow letters.
double textWidth(size_t characters);

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_SVG_H_
