/*
 * Works out the smallest one-dimension array declaration that holds a given byte count, by
 * rewriting either the literal upper bound or the value of the Const that the bound names. rewrite
 * checks the conditions that block any rewrite, derives the element count and new upper bound, and
 * hands off to rewriteLiteral or rewriteConstant. A constant is rewritten only when no other
 * declaration uses it; ConstantUses answers that question and is built once, on the first constant
 * bound. formatLike keeps a hexadecimal bound hexadecimal.
 */
#include "scan/declaration_rewrite.h"

#include <limits>
#include <unordered_map>
#include <utility>

#include "base/chars.h"
#include "base/format.h"
#include "scan/lexer.h"

namespace memtally {
namespace {

// True only when the whole text is a single identifier, which tells a named bound apart from an
// expression such as N + 1.
bool isName(std::string_view text) {
  return !text.empty() &&
         static_cast<size_t>(identifierLength(text)) == text.size();
}

// `text` with every run of white space that holds a line end, as a line
// continued over lines keeps it, made one blank.
std::string oneLine(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!isSpace(static_cast<unsigned char>(text[i]))) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && isSpace(static_cast<unsigned char>(text[end])))
      ++end;
    const std::string_view run = text.substr(i, end - i);
    // A run of blanks within one line is kept as written, so the declaration's own spacing
    // survives; "a(10)\n   As Byte" becomes "a(10) As Byte".
    out.append(run.find('\n') == std::string_view::npos ? run : " ");
    i = end;
  }
  return out;
}

// Whether a Const of `type` (any case; none: any) holds `value`.
bool typeHolds(std::string_view type, int64_t value) {
  struct Range {
    std::string_view name;
    int64_t low;
    int64_t high;
  };
  static constexpr Range kRanges[] = {
      {"Byte", 0, 255},
      {"Integer", -32768, 32767},
      {"UnsignedInteger", 0, 65535},
      {"Long", -2147483648LL, 2147483647},
      {"UnsignedLong", 0, 4294967295LL},
  };
  for (const Range& range : kRanges) {
    if (equalsNoCase(type, range.name)) {
      return value >= range.low && value <= range.high;
    }
  }
  // A type not in the table, or no type at all, is not checked; Byte with 300 gives false, while
  // an empty type with 300 gives true.
  return true;
}

}  // namespace

// Where each constant is used by the declarations: its first two uses, which
// tell whether any is not the one being rewritten.
class DeclarationRewriter::ConstantUses {
 public:
  explicit ConstantUses(const ProjectDeclarations& declarations);

  // Where a declaration other than the upper bound of `array` uses
  // `constant`; none when none does.
  std::optional<std::pair<uint32_t, Place>> otherUse(
      const ConstantDeclaration& constant, const ArrayDeclaration& array) const;

 private:
  struct Use {
    const ArrayDeclaration* array;  // null for a constant's value
    bool wholeUpper;                // the array's upper bound is the name
    uint32_t module;
    Place place;
  };
  void note(const ConstantDeclaration* constant, Use use);

  std::unordered_map<const ConstantDeclaration*, std::vector<Use>> uses_;
};

DeclarationRewriter::ConstantUses::ConstantUses(
    const ProjectDeclarations& declarations) {
  // Every bound of every array is a possible use; only the upper bound of the first dimension that
  // is exactly a name is marked whole, since that is the only bound a rewrite edits.
  for (const ArrayDeclaration& array : declarations.arrays()) {
    for (size_t i = 0; i < array.bounds.size(); ++i) {
      const auto& [lower, upper] = array.bounds[i];
      // The lower bound takes part only when it is written, so a bound list like (N) yields the
      // upper text alone.
      for (const std::string* text : {lower ? &*lower : nullptr, &upper}) {
        if (text == nullptr) continue;
        const bool whole = text == &upper && i == 0 && isName(upper);
        forEachIdentifier(*text, [&](std::string_view name) {
          note(declarations.findConstant(array.module, array.routine, name),
               {&array, whole, array.module, array.place});
        });
      }
    }
  }
  for (const ConstantDeclaration& constant : declarations.constants()) {
    forEachIdentifier(constant.valueText(), [&](std::string_view name) {
      const ConstantDeclaration* used =
          declarations.findConstant(constant.module, constant.routine, name);
      // A constant whose value names itself is not counted as a use of itself.
      if (used != &constant) {
        note(used, {nullptr, false, constant.module, constant.place});
      }
    });
  }
}

void DeclarationRewriter::ConstantUses::note(
    const ConstantDeclaration* constant, Use use) {
  if (constant == nullptr) return;
  std::vector<Use>& uses = uses_[constant];
  // Two uses are enough: an array's whole upper use occurs at most once, so when there are two
  // uses, at least one of them is another use.
  if (uses.size() < 2) uses.push_back(use);
}

std::optional<std::pair<uint32_t, Place>>
DeclarationRewriter::ConstantUses::otherUse(
    const ConstantDeclaration& constant, const ArrayDeclaration& array) const {
  const auto found = uses_.find(&constant);
  if (found == uses_.end()) return std::nullopt;
  for (const Use& use : found->second) {
    // A use in a lower bound or in a constant's value counts as another use, even when that bound
    // belongs to the same array.
    if (use.array != &array || !use.wholeUpper) {
      return std::make_pair(use.module, use.place);
    }
  }
  return std::nullopt;
}

DeclarationRewriter::DeclarationRewriter(
    const ProjectDeclarations& declarations,
    const std::vector<ProjectModule>& modules)
    : declarations_(declarations), modules_(modules) {}

DeclarationRewriter::~DeclarationRewriter() = default;

std::string formatLike(std::string_view old, int64_t value) {
  // Hexadecimal only for &H or &h followed by at least one more character; any other form, and any
  // negative value, is written in decimal.
  const bool hex = old.size() > 2 && old[0] == '&' && foldCase(old[1]) == 'h';
  if (!hex || value < 0) return std::to_string(value);
  // The digits' letters keep their case, or take that of the H.
  bool lower = old[1] == 'h';
  // The last letter digit decides the case; for old "&H1F&" and value 48 this gives "&H30&", with
  // the trailing '&' kept.
  for (const char c : old.substr(2)) {
    if (c >= 'a' && c <= 'f') lower = true;
    if (c >= 'A' && c <= 'F') lower = false;
  }
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  uint64_t rest = static_cast<uint64_t>(value);
  do {
    text.insert(text.begin(), digits[rest & 0xf]);
    rest >>= 4;
  } while (rest != 0);
  text.insert(0, old.substr(0, 2));
  if (old.back() == '&') text.push_back('&');
  return text;
}

Rewrite DeclarationRewriter::rewrite(const ArrayDeclaration& array,
                                     uint32_t bytes) {
  Rewrite rewrite;
  rewrite.newBytes = bytes;
  const std::optional<uint32_t> size = elementSize(array.type);
  if (!array.problem.empty()) {
    rewrite.reason = "its declaration cannot be read";
  } else if (array.routine != nullptr) {
    rewrite.reason = array.name + " is a local variable of " +
                     std::string(array.routine->fullName) +
                     ": declare it at module level";
  } else if (array.bounds.size() != 1 || array.upperOffsets.size() != 1) {
    rewrite.reason = "it has " + decimal(array.bounds.size()) + " dimensions";
  } else if (!size) {
    rewrite.reason = "its element type has no known size";
  }
  if (!rewrite.reason.empty()) return rewrite;
  // Rounds the element count up and never below one; 11 bytes of Integer (2 bytes each) gives 6
  // elements, rounded to 12 bytes, and 0 bytes gives 1 element.
  const uint64_t count = bytes == 0 ? 1 : (uint64_t{bytes} + *size - 1) / *size;
  const auto& [lowerText, upperText] = array.bounds[0];
  // Without a To, the lower bound is the module's Option Base.
  std::optional<int64_t> lower =
      declarations_.optionBase1(array.module) ? 1 : 0;
  if (lowerText) {
    lower = literalValue(*lowerText);
    if (!lower) {
      // A lower bound that is not a literal is looked up as a constant in the array's scope; if
      // the lookup fails, lower stays empty and the check below reports it.
      lower = declarations_.constant(array.module, array.routine, *lowerText);
    }
  }
  // Only a literal or a single name can be rewritten; a bound such as N * 2 has no one place to
  // write the new value.
  if (!literalValue(upperText) && !isName(upperText)) {
    rewrite.reason = "its upper bound " + upperText + " is an expression";
    return rewrite;
  }
  if (!lower) {
    rewrite.reason = "its lower bound " + *lowerText + " is not known";
    return rewrite;
  }
  // Keeps the rounded byte count within uint32 and lower + count - 1 within int64; with lower 1
  // and count 6, upper is 6.
  if (count * *size > UINT32_MAX ||
      *lower > std::numeric_limits<int64_t>::max() -
                   static_cast<int64_t>(count) + 1) {
    rewrite.reason = "its new upper bound is out of range";
    return rewrite;
  }
  const int64_t upper = *lower + static_cast<int64_t>(count) - 1;
  const uint32_t rounded = static_cast<uint32_t>(count * *size);
  if (literalValue(upperText)) {
    return rewriteLiteral(array, upper, rounded, rewrite);
  }
  return rewriteConstant(array, upper, rounded, rewrite);
}

Rewrite DeclarationRewriter::rewriteLiteral(const ArrayDeclaration& array,
                                            int64_t upper, uint32_t rounded,
                                            Rewrite rewrite) {
  const std::string& old = array.bounds[0].second;
  const size_t offset = array.upperOffsets[0];
  // Where the bound stands as the module's lines were read: a line a NUL
  // cut holds no line end in the text, but its continuation begins a line.
  if (array.upperPlace.line != array.place.line) {
    rewrite.reason = "its declaration is continued over lines before its bound";
    return rewrite;
  }
  // The edit replaces exactly the old bound text at its place, formatted in the old text's style.
  rewrite.edit =
      BoundEdit{array.module, array.upperPlace, old, formatLike(old, upper)};
  std::string written = array.written;
  // upperOffsets[0] is the bound's offset within the written text, so the replacement lands on the
  // bound and nothing else.
  written.replace(offset, old.size(), rewrite.edit->replacement);
  rewrite.declaration = array.keyword + " " + oneLine(written);
  rewrite.newBytes = rounded;
  return rewrite;
}

std::string DeclarationRewriter::constantProblem(
    const ArrayDeclaration& array, const ConstantDeclaration& constant,
    int64_t upper) {
  if (!literalValue(constant.valueText())) {
    return "its upper bound " + constant.name +
           " is a constant whose value is no number";
  }
  // Building this scans every declaration of the project, so it is done once and kept for all
  // later constant bounds.
  if (!uses_) uses_ = std::make_unique<ConstantUses>(declarations_);
  // Changing a constant that another declaration uses would silently resize or alter that
  // declaration too.
  if (const auto use = uses_->otherUse(constant, array)) {
    return "the constant " + constant.name +
           " is used by another declaration too, at " +
           placeText(modules_, use->first, use->second);
  }
  if (!typeHolds(constant.type, upper)) {
    return "the constant " + constant.name + " is of type " + constant.type +
           ", which cannot hold " + std::to_string(upper);
  }
  // The rewritten statement is built from a single line, so a Const whose text holds a line end,
  // or whose value sits on a later line, is refused.
  if (constant.statement.find('\n') != std::string::npos ||
      constant.valuePlace.line != constant.place.line) {
    return "the Const line of " + constant.name + " is continued over lines";
  }
  return {};
}

Rewrite DeclarationRewriter::rewriteConstant(const ArrayDeclaration& array,
                                             int64_t upper, uint32_t rounded,
                                             Rewrite rewrite) {
  const std::string& name = array.bounds[0].second;
  const ConstantDeclaration* constant =
      declarations_.findConstant(array.module, array.routine, name);
  if (constant == nullptr) {
    rewrite.reason = "its upper bound " + name + " is no constant";
    return rewrite;
  }
  rewrite.reason = constantProblem(array, *constant, upper);
  if (!rewrite.reason.empty()) return rewrite;
  const std::string_view value = constant->valueText();
  // The edit goes to the constant's own module and value place, which can differ from the array's
  // module.
  rewrite.edit = BoundEdit{constant->module, constant->valuePlace,
                           std::string(value), formatLike(value, upper)};
  rewrite.declaration = constant->statement;
  rewrite.declaration.replace(constant->valueOffset, value.size(),
                              rewrite.edit->replacement);
  // Tells the caller that the edit targets a Const line rather than the array's own declaration.
  rewrite.atConstant = true;
  rewrite.newBytes = rounded;
  return rewrite;
}

}  // namespace memtally
