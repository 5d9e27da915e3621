/*
 * Keeps a label as pieces of words and names, each with a flag, and renders those same pieces
 * three ways: as plain text, as HTML with names in code elements, or as SVG text with names in
 * tspans of class "name".
 */
#include "report/html_label.h"

#include "report/html_writer.h"

namespace memtally {

Label& Label::words(std::string_view text) {
  pieces_.push_back({std::string(text), false});
  // words, name and append each add to size_ exactly what plain() gains, so size() never has to
  // rebuild the text.
  size_ += text.size();
  return *this;
}

Label& Label::name(std::string_view text) {
  pieces_.push_back({std::string(text), true});
  size_ += text.size();
  return *this;
}

Label& Label::append(const Label& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  size_ += other.size_;
  return *this;
}

std::string Label::plain() const {
  std::string text;
  for (const Piece& piece : pieces_) text.append(piece.text);
  return text;
}

void Label::appendHtml(std::string& out) const {
  for (const Piece& piece : pieces_) {
    if (piece.isName) out.append("<code>");
    appendHtmlText(out, piece.text);
    if (piece.isName) out.append("</code>");
  }
}

void Label::appendSvg(std::string& out) const {
  for (const Piece& piece : pieces_) {
    if (piece.isName) out.append("<tspan class=\"name\">");
    appendHtmlText(out, piece.text);
    if (piece.isName) out.append("</tspan>");
  }
}

}  // namespace memtally
