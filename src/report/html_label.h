// Labels of the page's pictures and tables: words and names, which the
// page sets apart (a name in <code>, or a tspan of class "name" in SVG) so
// that a reader, and a test, tells a digit of a name from a number.
#ifndef MEMTALLY_REPORT_HTML_LABEL_H_
#define MEMTALLY_REPORT_HTML_LABEL_H_

#include <string>
#include <string_view>
#include <vector>

namespace memtally {

class Label {
 public:
  // Adds words, or a name.
  Label& words(std::string_view text);
  Label& name(std::string_view text);
  // Adds the pieces of `other`.
  Label& append(const Label& other);

  // The label as plain text, for a tooltip.
  std::string plain() const;

  // Appends the label as HTML text, the names in <code>.
  void appendHtml(std::string& out) const;

  // Appends the label as the content of an SVG text element.
  void appendSvg(std::string& out) const;

  // The number of bytes of the plain text, for its room in a picture.
  size_t size() const { return size_; }

 private:
  struct Piece {
    std::string text;
    bool isName;
  };
  std::vector<Piece> pieces_;
  size_t size_ = 0;
};

}  // namespace memtally

#endif  // MEMTALLY_REPORT_HTML_LABEL_H_
