/*
 * Keeps owned copies of the arrays and constants the declarations pass reads, and finds them by
 * where they were declared. The from functions copy a parsed declaration into strings, turning the
 * views of its bounds or value into offsets in the kept text; view turns an array back into a
 * DeclaredArray over that text. The add methods append to a vector and index the new element by
 * (routine, module, folded name) and, for public module-level names, by folded name alone. Lookups
 * go from the most local map outward.
 */
#include "scan/project_declarations.h"

#include "base/chars.h"

namespace memtally {

ArrayDeclaration ArrayDeclaration::from(const DeclaredArray& array) {
  // module, routine, isPublic, place and upperPlace are left at their defaults here.
  ArrayDeclaration kept;
  kept.name = array.name;
  for (const Bound& bound : array.bounds) {
    std::optional<std::string> lower;
    if (bound.lower) lower = std::string(bound.lower->text);
    kept.bounds.emplace_back(std::move(lower), std::string(bound.upper.text));
  }
  kept.type = array.type;
  // problem is kept only for a malformed array, so view can take an empty problem to mean well
  // formed.
  if (!array.wellFormed) kept.problem = array.problem;
  kept.keyword = array.keyword;
  kept.written = array.text;
  // The bounds are views inside the array's text.
  for (const Bound& bound : array.bounds) {
    kept.upperOffsets.push_back(
        static_cast<size_t>(bound.upper.text.data() - array.text.data()));
  }
  return kept;
}

ConstantDeclaration ConstantDeclaration::from(
    const DeclaredConstant& constant) {
  ConstantDeclaration kept;
  kept.isPublic = constant.isPublic;
  kept.name = constant.name;
  kept.value = constant.value;
  kept.statement = constant.statement;
  // The value is a view inside the statement.
  kept.valueOffset = static_cast<size_t>(constant.valueText.data() -
                                         constant.statement.data());
  kept.type = constant.type;
  return kept;
}

DeclaredArray ArrayDeclaration::view() const {
  DeclaredArray array;
  array.name = name;
  for (const auto& [lower, upper] : bounds) {
    // Each bound is rebuilt from this declaration's own strings, so the result must not outlive
    // them.
    Bound bound{std::nullopt, BoundValue{upper}};
    if (lower) bound.lower = BoundValue{*lower};
    array.bounds.push_back(bound);
  }
  array.type = type;
  array.wellFormed = problem.empty();
  array.problem = problem;
  return array;
}

ProjectDeclarations::Key ProjectDeclarations::placeKey(
    const RoutineEntry* routine, uint32_t module, std::string folded) {
  // A routine is declared in one module: it alone says where.
  return Key(routine, routine != nullptr ? 0 : module, std::move(folded));
}

void ProjectDeclarations::addArray(ArrayDeclaration array) {
  // The index is taken before push_back, so it is the position the new array will have.
  const size_t index = arrays_.size();
  std::string folded = foldedCopy(array.name);
  if (array.routine == nullptr && array.isPublic) {
    // emplace leaves an existing key alone, so the first of several declarations of one name keeps
    // the index; the same holds for arraysByPlace_.
    publicArrays_.emplace(folded, index);
  }
  arraysByPlace_.emplace(
      placeKey(array.routine, array.module, std::move(folded)), index);
  arrays_.push_back(std::move(array));
}

void ProjectDeclarations::addConstant(ConstantDeclaration constant) {
  const size_t index = constants_.size();
  std::string folded = foldedCopy(constant.name);
  if (constant.routine == nullptr && constant.isPublic) {
    publicConstants_.emplace(folded, index);
  }
  constantsByPlace_.emplace(
      placeKey(constant.routine, constant.module, std::move(folded)), index);
  constants_.push_back(std::move(constant));
}

const ArrayDeclaration* ProjectDeclarations::localArray(
    const RoutineEntry* routine, std::string_view name) const {
  // Without this guard, a null routine would build the module-level key of module 0 and return
  // that module's arrays.
  if (routine == nullptr) return nullptr;
  const auto found =
      arraysByPlace_.find(placeKey(routine, 0, foldedCopy(name)));
  return found == arraysByPlace_.end() ? nullptr : &arrays_[found->second];
}

const ArrayDeclaration* ProjectDeclarations::moduleArray(
    uint32_t module, std::string_view name) const {
  const auto found =
      arraysByPlace_.find(Key(nullptr, module, foldedCopy(name)));
  return found == arraysByPlace_.end() ? nullptr : &arrays_[found->second];
}

const ArrayDeclaration* ProjectDeclarations::publicArray(
    std::string_view name) const {
  const auto found = publicArrays_.find(foldedCopy(name));
  return found == publicArrays_.end() ? nullptr : &arrays_[found->second];
}

std::optional<int64_t> ProjectDeclarations::constant(
    uint32_t module, const RoutineEntry* routine, std::string_view name) const {
  const ConstantDeclaration* found = findConstant(module, routine, name);
  // A constant that is found but has no literal value also gives none.
  return found == nullptr ? std::nullopt : found->value;
}

const ConstantDeclaration* ProjectDeclarations::findConstant(
    uint32_t module, const RoutineEntry* routine, std::string_view name) const {
  const std::string folded = foldedCopy(name);
  // The search goes outward: the routine's own Const, then the module's, then the first Public
  // one. For example, a Const N in R hides a Public Const N of another module.
  if (routine != nullptr) {
    const auto local = constantsByPlace_.find(placeKey(routine, 0, folded));
    if (local != constantsByPlace_.end()) return &constants_[local->second];
  }
  const auto own = constantsByPlace_.find(Key(nullptr, module, folded));
  if (own != constantsByPlace_.end()) return &constants_[own->second];
  const auto shared = publicConstants_.find(folded);
  if (shared != publicConstants_.end()) return &constants_[shared->second];
  return nullptr;
}

}  // namespace memtally
