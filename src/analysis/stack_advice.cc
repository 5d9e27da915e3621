#include "analysis/stack_advice.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/doubtful_needs.h"

namespace memtally {
namespace {

// The checked starts on one array, in project order.
struct ArrayStarts {
  const ArrayDeclaration* array = nullptr;
  std::vector<TaskStack*> stacks;
};

// Every array that some start hands over, in the order of its first start.
std::vector<ArrayStarts> startsByArray(Analysis& analysis) {
  std::vector<ArrayStarts> groups;
  std::unordered_map<const ArrayDeclaration*, size_t> index;
  for (TaskStack& stack : analysis.taskStacks) {
    if (stack.array == nullptr) continue;
    const auto [at, isNew] = index.emplace(stack.array, groups.size());
    if (isNew) groups.push_back({stack.array, {}});
    groups[at->second].stacks.push_back(&stack);
  }
  return groups;
}

// What the advice is made from: the largest of the known needs with the
// margin, and whether any start does not fit or is not known to.
struct Needs {
  const TaskStack* largest = nullptr;
  bool tooSmall = false;
  bool allFit = true;
  bool shared = false;  // several tasks by name
};

Needs needsOf(const ArrayStarts& group) {
  Needs needs;
  for (const TaskStack* stack : group.stacks) {
    needs.tooSmall = needs.tooSmall || stack->fit == StackFit::kTooSmall;
    needs.allFit = needs.allFit && stack->fit == StackFit::kFits;
    needs.shared = needs.shared ||
                   taskName(*stack->start) != taskName(*group.stacks[0]->start);
    if (stack->requiredBytes &&
        (needs.largest == nullptr ||
         *stack->requiredBytes > *needs.largest->requiredBytes)) {
      needs.largest = stack;
    }
  }
  return needs;
}

// Writes what the advice on an array takes from a rewrite of it.
void take(StackAdvice& advice, Rewrite rewrite) {
  advice.newBytes = rewrite.newBytes;
  advice.edit = std::move(rewrite.edit);
  advice.declaration = std::move(rewrite.declaration);
  advice.atConstant = rewrite.atConstant;
  advice.reason = std::move(rewrite.reason);
}

// The advice on an array and its starts.
class Advisor {
 public:
  explicit Advisor(Analysis& analysis)
      : analysis_(analysis),
        rewriter_(analysis.declarations, analysis.modules) {}

  // The advice on one array; none when there is nothing to say.
  std::optional<StackAdvice> advise(const ArrayStarts& group);

 private:
  // The advice on an array larger than every known need of its tasks.
  std::optional<StackAdvice> adviseSmaller(const ArrayStarts& group,
                                           const Needs& needs,
                                           StackAdvice advice);
  // Why the array is not made smaller; empty when nothing keeps it.
  std::string whyKept(const ArrayStarts& group, const Needs& needs);

  Analysis& analysis_;
  DeclarationRewriter rewriter_;
  std::optional<DoubtfulNeeds> doubts_;  // classic mode, made at need
};

std::optional<StackAdvice> Advisor::advise(const ArrayStarts& group) {
  const Needs needs = needsOf(group);
  if (needs.largest == nullptr) return std::nullopt;
  StackAdvice advice;
  advice.array = group.array;
  advice.holdsBytes = group.stacks[0]->arrayBytes;
  advice.requiredBytes = *needs.largest->requiredBytes;
  advice.largest = needs.largest->start;
  advice.atLeast = needs.largest->needAtLeast;
  advice.shared = needs.shared;
  if (!advice.holdsBytes) {
    // What the array must hold, and why its line cannot be written.
    advice.kind = AdviceKind::kGrow;
    take(advice, rewriter_.rewrite(*group.array, advice.requiredBytes));
    if (advice.reason.empty()) advice.reason = "its size is not known";
    advice.edit.reset();
    advice.declaration.clear();
    advice.newBytes = advice.requiredBytes;
    return advice;
  }
  if (needs.tooSmall) {
    advice.kind = AdviceKind::kGrow;
    take(advice, rewriter_.rewrite(*group.array, advice.requiredBytes));
    advice.safe = advice.edit.has_value();
    return advice;
  }
  if (*advice.holdsBytes <= advice.requiredBytes) return std::nullopt;
  return adviseSmaller(group, needs, std::move(advice));
}

std::optional<StackAdvice> Advisor::adviseSmaller(const ArrayStarts& group,
                                                  const Needs& needs,
                                                  StackAdvice advice) {
  std::string kept = whyKept(group, needs);
  if (!kept.empty()) {
    advice.kind = AdviceKind::kKeep;
    advice.newBytes = *advice.holdsBytes;
    advice.reason = std::move(kept);
    return advice;
  }
  advice.kind = AdviceKind::kShrink;
  take(advice, rewriter_.rewrite(*group.array, advice.requiredBytes));
  // Whole elements may leave nothing to give back.
  if (advice.newBytes >= *advice.holdsBytes) return std::nullopt;
  if (advice.reason.empty()) {
    advice.reason = "memtally --fix never makes an array smaller";
  }
  return advice;
}

std::string Advisor::whyKept(const ArrayStarts& group, const Needs& needs) {
  for (const TaskStack* stack : group.stacks) {
    const std::string task = taskName(*stack->start);
    if (stack->fit == StackFit::kFits && !analysis_.boundMode) {
      if (!doubts_) doubts_.emplace(analysis_);
      const std::string doubt = doubts_->doubtOf(*stack->start->task);
      if (!doubt.empty()) {
        return "the need of " + task + " may be larger (" + doubt + ")";
      }
    }
    if (needs.allFit) continue;
    if (stack->needAtLeast && stack->fit == StackFit::kUnknown) {
      return "the need of " + task + " is only a lower bound";
    }
    if (!stack->requiredBytes) return "the need of " + task + " is not known";
  }
  return {};
}

}  // namespace

void adviseTaskStacks(Analysis& analysis) {
  const std::vector<ArrayStarts> groups = startsByArray(analysis);
  Advisor advisor(analysis);
  std::vector<std::pair<const ArrayStarts*, size_t>> advised;
  for (const ArrayStarts& group : groups) {
    std::optional<StackAdvice> advice = advisor.advise(group);
    if (!advice) continue;
    advised.emplace_back(&group, analysis.stackAdvice.size());
    analysis.stackAdvice.push_back(std::move(*advice));
  }
  // The advice stays where it is once every array has its own.
  for (const auto& [group, at] : advised) {
    for (TaskStack* stack : group->stacks) {
      stack->advice = &analysis.stackAdvice[at];
    }
  }
}

}  // namespace memtally
