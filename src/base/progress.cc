/*
 * Maps each message kind to the fixed name the JSON document gives it. The switch handles every
 * enumerator by name.
 */
#include "base/progress.h"

namespace memtally {

std::string_view messageKindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kModuleMissing:
      return "module-missing";
    case MessageKind::kEmptyModuleName:
      return "empty-module-name";
    case MessageKind::kTopNotFound:
      return "top-not-found";
    case MessageKind::kBudgetExceeded:
      return "budget-exceeded";
    case MessageKind::kBudgetUnchecked:
      return "budget-unchecked";
    case MessageKind::kSurplusArgument:
      return "surplus-argument";
    case MessageKind::kTaskStackTooSmall:
      return "task-stack-too-small";
    case MessageKind::kTaskStackUnchecked:
      return "task-stack-unchecked";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer. Without a
  // default, compilers can warn about a kind left unnamed.
  return "unknown";
}

}  // namespace memtally
