// The declaration that makes an array hold a given number of bytes, in the
// declaration's own form: its keyword, bounds style, element type and letter
// case kept, and only its upper bound, or the Const that bound names,
// rewritten.
#ifndef MEMTALLY_SCAN_DECLARATION_REWRITE_H_
#define MEMTALLY_SCAN_DECLARATION_REWRITE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/warning_log.h"
#include "scan/project_declarations.h"
#include "scan/project_reader.h"

namespace memtally {

// One bound to rewrite: where it stands and what replaces it.
struct BoundEdit {
  uint32_t module = 0;      // the module whose file holds it
  Place place;              // its first byte
  std::string old;          // the bound as written
  std::string replacement;  // what to write instead

  // The column just past its last byte.
  uint32_t endColumn() const {
    return place.column + static_cast<uint32_t>(old.size());
  }
};

// A declaration to write, or why it cannot be written.
struct Rewrite {
  std::optional<BoundEdit> edit;  // none when it cannot be written
  std::string declaration;        // the whole declaration to write
  bool atConstant = false;        // the edit is of a Const line
  // What the array holds once written: the bytes asked for rounded up to
  // whole elements; the bytes asked for when it cannot be written.
  uint32_t newBytes = 0;
  std::string reason;  // why it cannot be written; empty when it can
};

// Writes the declarations of one project's arrays.
class DeclarationRewriter {
 public:
  // Both must outlive the rewriter; `modules` name the files in reasons.
  DeclarationRewriter(const ProjectDeclarations& declarations,
                      const std::vector<ProjectModule>& modules);
  ~DeclarationRewriter();

  // The smallest declaration of `array`, whose size is known, that holds
  // `bytes`. It cannot be written for a local array, an array of several
  // dimensions, an upper bound that is an expression, or a Const that
  // another declaration uses too, whose value is no literal or whose type
  // cannot hold the new value, or for a line continued before the bound.
  Rewrite rewrite(const ArrayDeclaration& array, uint32_t bytes);

 private:
  class ConstantUses;

  // The rewrite of a literal upper bound, and of the Const an upper bound
  // names, to `upper`, the array then holding `rounded` bytes.
  Rewrite rewriteLiteral(const ArrayDeclaration& array, int64_t upper,
                         uint32_t rounded, Rewrite rewrite);
  Rewrite rewriteConstant(const ArrayDeclaration& array, int64_t upper,
                          uint32_t rounded, Rewrite rewrite);
  // Why the Const `constant` cannot take the value `upper` as the bound of
  // `array`; empty when it can.
  std::string constantProblem(const ArrayDeclaration& array,
                              const ConstantDeclaration& constant,
                              int64_t upper);

  const ProjectDeclarations& declarations_;
  const std::vector<ProjectModule>& modules_;
  std::unique_ptr<ConstantUses> uses_;  // made at the first Const bound
};

// `value` written as `old` is: &H and hexadecimal digits (in the case of
// the letters among the digits of `old`, else in the case of its H, with
// its trailing '&') when `old` is such and `value` not negative, else
// decimal.
std::string formatLike(std::string_view old, int64_t value);

}  // namespace memtally

#endif  // MEMTALLY_SCAN_DECLARATION_REWRITE_H_
