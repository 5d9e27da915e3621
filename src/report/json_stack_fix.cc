/*
 * Writes the stack margin member and each task start's "fix" member. For a fix, the file, line and
 * span come from the advice's edit when there is one, and otherwise from the array declaration,
 * with column, endColumn and replacement null.
 */
#include "report/json_stack_fix.h"

namespace memtally {
namespace {

// A member whose value is a text, or null when it is empty.
void textOrNull(JsonWriter& json, std::string_view name,
                std::string_view text) {
  json.key(name);
  if (text.empty()) {
    json.null();
  } else {
    json.string(text);
  }
}

}  // namespace

void writeStackMargin(JsonWriter& json, const Analysis& analysis) {
  const StackMargin& margin = analysis.stackMargin;
  // This matches the gate on "requiredBytes" in each task start, so both appear together or not at
  // all.
  if (!margin.given()) return;
  json.key("stackMargin");
  json.beginInlineObject();
  // The key names the margin's unit, so exactly one of "percent" or "bytes" is written.
  member(json, margin.kind == StackMargin::Kind::kPercent ? "percent" : "bytes",
         margin.value);
  json.endObject();
}

void writeStackFix(JsonWriter& json, const Analysis& analysis,
                   const TaskStack& stack) {
  json.key("fix");
  const StackAdvice* advice = stack.advice;
  // Missing advice and advice to keep the array both give a null fix.
  if (advice == nullptr || advice->kind == AdviceKind::kKeep) {
    json.null();
    return;
  }
  const BoundEdit* edit = advice->edit ? &*advice->edit : nullptr;
  // Without an edit, the advice is assumed to point at its array, which is dereferenced without a
  // check.
  const uint32_t module = edit ? edit->module : advice->array->module;
  json.beginObject();
  member(json, "file", analysis.modules[module].file);
  member(json, "line", edit ? edit->place.line : advice->array->place.line);
  optionalNumber(
      json, "column",
      edit ? std::optional<uint32_t>(edit->place.column) : std::nullopt);
  optionalNumber(
      json, "endColumn",
      edit ? std::optional<uint32_t>(edit->endColumn()) : std::nullopt);
  textOrNull(json, "replacement", edit ? edit->replacement : "");
  textOrNull(json, "declaration", advice->declaration);
  member(json, "requiredBytes", advice->requiredBytes);
  json.key("deltaBytes");
  // A delta that cannot be computed is written as null.
  if (const std::optional<int64_t> delta = advice->deltaBytes()) {
    json.integer(*delta);
  } else {
    json.null();
  }
  member(json, "applicability", advice->safe ? "safe" : "manual");
  // Safe advice always gets a null reason; manual advice with an empty reason also gets null.
  textOrNull(json, "reason", advice->safe ? "" : advice->reason);
  json.endObject();
}

}  // namespace memtally
