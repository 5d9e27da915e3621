/*
 * Builds the whole --json document in one JsonWriter and passes its text to the console in a
 * single call at the end. writeJsonReport writes the top-level members in a fixed order: header,
 * modules, map, estimate, routines, tasks, stack margin, task starts, unused, chains, bound
 * findings, warnings, messages, budget. Each helper adds keys and values to the shared writer,
 * which tracks the open containers, so helpers only pair each begin with its end. Chain steps are
 * instead formatted as ready JSON text and inserted with rawValue. In bound mode, "bound" and
 * "leftOut" members are added in several places.
 */
#include "report/json_report.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/call_chain.h"
#include "analysis/requirement.h"
#include "base/format.h"
#include "base/iso_time.h"
#include "base/version.h"
#include "report/budget.h"
#include "report/json_bound.h"
#include "report/json_stack_fix.h"
#include "report/json_writer.h"
#include "report/listings.h"
#include "scan/scanner.h"

namespace memtally {
namespace {

// A member whose value is a list of routines' full names, on one line.
template <typename Routines>
void names(JsonWriter& json, std::string_view name, const Routines& routines) {
  // An empty list still gives a key with "[]", since an inline container closed with no items gets
  // no line break.
  json.key(name);
  json.beginInlineArray();
  for (const RoutineEntry* routine : routines) json.string(routine->fullName);
  json.endArray();
}

// The items of a list that may be absent.
std::span<RoutineEntry* const> itemsOf(const RoutineRefList* list) {
  // A routine with no list of calls therefore gets empty "calls" and "cutCalls" rather than null.
  if (list == nullptr) return {};
  return list->items;
}

void writeModules(JsonWriter& json, const Analysis& analysis) {
  json.key("modules");
  json.beginArray();
  for (const ProjectModule& module : analysis.modules) {
    json.beginObject();
    member(json, "file", module.file);
    member(json, "name", moduleNameOf(module.file));
    flag(json, "opened", module.opened);
    json.endObject();
  }
  json.endArray();
}

void writeEstimate(JsonWriter& json, const Analysis& analysis) {
  json.key("estimate");
  // Without a top routine the estimate is null, and the "chains" array further down stays empty
  // for the same reason.
  if (analysis.top == nullptr) {
    json.null();
    return;
  }
  const RoutineEntry& top = *analysis.top;
  json.beginObject();
  member(json, "routine", top.fullName);
  flag(json, "application", analysis.applicationMode);
  member(json, "overheadBytes", top.invocationOverhead);
  member(json, "paramBytes", top.paramBytes);
  member(json, "localBytes", top.localBytes);
  member(json, "calleeBytes", top.calleeBytes);
  // Static RAM counts toward the estimate only in application mode; the "map" member still reports
  // analysis.staticRam unconditionally.
  member(json, "staticBytes",
         analysis.applicationMode ? analysis.staticRam : 0);
  member(json, "totalBytes", *printedTotal(analysis));
  flag(json, "wrapped", estimateWrapped(analysis));
  if (analysis.boundMode) {
    member(json, "bound", boundStatusName(top.bound));
    // The top routine is passed by address and is never null here, so its left-out parts are
    // always described in bound mode.
    writeLeftOut(json, analysis, &top);
  }
  json.endObject();
}

// Where a routine is defined; both null for a routine only the map names.
void writeDefinition(JsonWriter& json, const Analysis& analysis,
                     const RoutineEntry& entry) {
  // File and line come from the same test, so they are either both set or both null.
  const bool known = isDefinedInModule(analysis, entry);
  json.key("file");
  if (known) {
    json.string(analysis.modules[entry.definitionModule].file);
  } else {
    json.null();
  }
  json.key("line");
  if (known) {
    json.number(entry.definitionLine);
  } else {
    json.null();
  }
}

void writeRoutine(JsonWriter& json, const Analysis& analysis,
                  const RoutineEntry& entry) {
  json.beginObject();
  member(json, "name", entry.fullName);
  member(json, "module", entry.moduleName());
  member(json, "routine", entry.routineName());
  member(json, "kind", (entry.flags & ROUTINE_FUNCTION) ? "function" : "sub");
  flag(json, "private", (entry.flags & ROUTINE_PRIVATE) != 0);
  flag(json, "defined", (entry.flags & ROUTINE_DEFINED) != 0);
  flag(json, "task", (entry.flags & ROUTINE_TASK) != 0);
  writeDefinition(json, analysis, entry);
  member(json, "paramBytes", entry.paramBytes);
  member(json, "localBytes", entry.localBytes);
  // Totals are written even for routines that were never reached; "reached" tells a reader whether
  // those figures were computed.
  flag(json, "reached", isComputed(entry));
  member(json, "overheadBytes", entry.invocationOverhead);
  member(json, "calleeBytes", entry.calleeBytes);
  member(json, "totalBytes", entry.totalBytes);
  // An unreached routine never reports "wrapped" as true, whatever its wrapReached field holds.
  flag(json, "wrapped", isComputed(entry) && entry.wrapReached);
  // Unreached routines get no "bound" member and no bound-mode routine members, even in bound
  // mode.
  const bool bound = analysis.boundMode && isComputed(entry);
  if (bound) member(json, "bound", boundStatusName(entry.bound));
  json.key("worstCallee");
  if (entry.worstCallee != nullptr) {
    json.string(entry.worstCallee->fullName);
  } else {
    json.null();
  }
  if (bound) writeBoundRoutine(json, analysis, entry);
  const std::span<RoutineEntry* const> calls = itemsOf(entry.calls);
  // The cut callees keep the order of "calls", because each callee is tested in turn; a callee
  // listed twice would appear twice.
  std::vector<const RoutineEntry*> cut;
  for (const RoutineEntry* callee : calls) {
    if (analysis.isCut(entry, *callee)) cut.push_back(callee);
  }
  // "calls" keeps the list's own order, while "callers" is sorted by compareByRoutineName through
  // callersByName.
  names(json, "calls", calls);
  names(json, "cutCalls", cut);
  // Callers in the order of the callers listing.
  names(json, "callers", callersByName(entry));
  json.endObject();
}

void writeRoutines(JsonWriter& json, const Analysis& analysis) {
  json.key("routines");
  json.beginArray();
  // Routines appear in the table's entry order, not in name order.
  for (const RoutineEntry* entry : analysis.table->entries) {
    writeRoutine(json, analysis, *entry);
  }
  json.endArray();
}

void writeTasks(JsonWriter& json, const Analysis& analysis) {
  json.key("tasks");
  json.beginArray();
  for (const RoutineEntry* task : analysis.tasks) {
    json.beginObject();
    member(json, "routine", task->fullName);
    member(json, "stackBytes", taskStackBytes(*task));
    if (analysis.boundMode) member(json, "bound", boundStatusName(task->bound));
    json.endObject();
  }
  json.endArray();
}

// A member whose value is a text, or null.
void optionalText(JsonWriter& json, std::string_view name,
                  const std::optional<std::string>& text) {
  json.key(name);
  if (text) {
    json.string(*text);
  } else {
    json.null();
  }
}

void writeTaskStart(JsonWriter& json, const Analysis& analysis,
                    const TaskStack& stack) {
  // Every TaskStack is assumed to carry a start; it is dereferenced without a check.
  const TaskStart& start = *stack.start;
  json.beginObject();
  member(json, "file", analysis.modules[start.module].file);
  member(json, "line", start.place.line);
  member(json, "module", moduleNameOf(analysis.modules[start.module].file));
  optionalText(json, "name", start.name);
  json.key("task");
  if (start.task != nullptr) {
    json.string(start.task->fullName);
  } else {
    json.null();
  }
  optionalText(json, "stackArray", start.stackArgument);
  json.key("declaredAt");
  if (stack.array != nullptr) {
    json.beginInlineObject();
    member(json, "file", analysis.modules[stack.array->module].file);
    member(json, "line", stack.array->place.line);
    json.endObject();
  } else {
    json.null();
  }
  optionalNumber(json, "arrayBytes", stack.arrayBytes);
  optionalNumber(json, "neededBytes", stack.neededBytes);
  // "requiredBytes" appears only when a stack margin was given, the same test writeStackMargin
  // uses to write the margin itself.
  if (analysis.stackMargin.given()) {
    optionalNumber(json, "requiredBytes", stack.requiredBytes);
  }
  if (analysis.boundMode) {
    // The need's status is its task's; none where the need is unknown.
    json.key("bound");
    // A known need without a task routine also gets a null status.
    if (stack.neededBytes && start.task != nullptr) {
      json.string(boundStatusName(start.task->bound));
    } else {
      json.null();
    }
    // Passing null when the need is unknown makes writeLeftOut write null, so "leftOut" never
    // describes a need that has no figure.
    writeLeftOut(json, analysis, stack.neededBytes ? start.task : nullptr);
  }
  // "spareBytes" and "fits" are null exactly when the fit is unknown, and "problem" is non-null
  // exactly then, so a reader sees either a verdict or a reason.
  json.key("spareBytes");
  if (stack.fit != StackFit::kUnknown) {
    // JsonWriter::integer takes a signed 64-bit value and writes a leading minus for a negative
    // one.
    json.integer(stack.spareBytes());
  } else {
    json.null();
  }
  json.key("fits");
  if (stack.fit != StackFit::kUnknown) {
    json.boolean(stack.fit == StackFit::kFits);
  } else {
    json.null();
  }
  json.key("problem");
  if (stack.fit == StackFit::kUnknown) {
    json.string(stack.problem);
  } else {
    json.null();
  }
  writeStackFix(json, analysis, stack);
  json.endObject();
}

// Every calltask line and the check of its stack array, in project order.
void writeTaskStarts(JsonWriter& json, const Analysis& analysis) {
  json.key("taskStarts");
  json.beginArray();
  for (const TaskStack& stack : analysis.taskStacks) {
    writeTaskStart(json, analysis, stack);
  }
  json.endArray();
}

// The routines the unused listing prints, in its order: by full name.
void writeUnused(JsonWriter& json, const RoutineTable& table) {
  json.key("unused");
  json.beginArray();
  // This uses the same zero-total test and full-name order as printUnusedRoutines, so the array
  // matches the unused listing.
  for (const RoutineEntry* entry : fullNameOrder(table)) {
    if (entry->totalBytes == 0) json.string(entry->fullName);
  }
  json.endArray();
}

// ", \"NAME\": NUMBER" in the text of a step.
void appendNumber(std::string& out, std::string_view name, uint32_t value) {
  // The leading comma assumes an earlier member; every step text writes "routine" before any
  // number.
  out.append(", \"").append(name).append("\": ");
  appendUnsigned(out, value);
}

// The members of a frame: "overheadBytes" to "frameBytes".
void appendFrame(std::string& out, const RoutineEntry& step,
                 const StepFigures& figures) {
  appendNumber(out, "overheadBytes", figures.overhead);
  appendNumber(out, "paramBytes", step.paramBytes);
  appendNumber(out, "localBytes", step.localBytes);
  appendNumber(out, "frameBytes", figures.bytes);
}

// The members of a bound-mode step after its routine, "bytes" last.
void appendBoundStep(std::string& out, const RoutineEntry& step,
                     const StepFigures& figures) {
  switch (figures.kind) {
    case StepKind::kFrame:
      appendFrame(out, step, figures);
      break;
    case StepKind::kRecursion:
      appendNumber(out, "recursion", step.recursion - 1);
      out.append(", \"depth\": ");
      // An unknown recursion depth is written as null rather than left out, so every recursion
      // step has the same members.
      if (figures.recursion->depth) {
        appendUnsigned(out, *figures.recursion->depth);
      } else {
        out.append("null");
      }
      appendNumber(out, "largestFrameBytes", figures.recursion->largestFrame);
      appendNumber(out, "extraBytes", figures.extra);
      break;
    case StepKind::kStackAnnotation:
      // The annotated size is what remains after the extra bytes; for example, bytes 120 and extra
      // 20 give annotatedBytes 100.
      appendNumber(out, "annotatedBytes", figures.bytes - figures.extra);
      appendNumber(out, "extraBytes", figures.extra);
      break;
  }
  appendNumber(out, "bytes", figures.bytes);
}

// The name of a step's kind in the document.
std::string_view stepKindName(StepKind kind) {
  switch (kind) {
    case StepKind::kFrame:
      return "frame";
    case StepKind::kRecursion:
      return "recursion";
    case StepKind::kStackAnnotation:
      return "stackAnnotation";
  }
  // Reached only for a value outside the three enumerators, which is then named as a frame.
  return "frame";
}

// One step of a chain as the JSON text of an object on one line. Chains
// can hold a million steps, so each is written at once. Bound-mode steps
// say their kind and the bytes they add.
void stepText(std::string& out, const Analysis& analysis,
              const RoutineEntry& step, bool first) {
  const StepFigures figures = stepFigures(analysis, step, first);
  // Clearing the buffer lets one string serve every step of a chain, so it grows to the longest
  // step once instead of being allocated per step.
  out.clear();
  out.push_back('{');
  if (analysis.boundMode) {
    // In bound mode "kind" comes first, so a step's members run kind, routine, figures, then
    // "bytes".
    out.append("\"kind\": \"").append(stepKindName(figures.kind));
    out.append("\", ");
  }
  out.append("\"routine\": ");
  // The name goes through the same escaping as the writer's own strings, so control bytes in names
  // are escaped here too.
  appendJsonString(out, step.fullName);
  if (analysis.boundMode) {
    appendBoundStep(out, step, figures);
  } else {
    appendFrame(out, step, figures);
  }
  out.push_back('}');
}

// The step of the external routine that ends a bound-mode chain.
void externalStepText(std::string& out, const Analysis& analysis,
                      uint32_t external) {
  // assign discards the text of the previous step held in the shared buffer.
  out.assign("{\"kind\": \"external\", \"external\": ");
  appendJsonString(out, analysis.bound.externals.routines()[external].name);
  appendNumber(out, "bytes", externalStepBytes(analysis, external));
  out.push_back('}');
}

void writeChain(JsonWriter& json, const Analysis& analysis,
                const ListedChain& chain) {
  json.beginObject();
  member(json, "from", chain.from->fullName);
  // A chain's total, wrap flag and status are those of the routine it starts from.
  member(json, "totalBytes", chain.from->totalBytes);
  flag(json, "wrapped", chain.from->wrapReached);
  if (analysis.boundMode) {
    member(json, "bound", boundStatusName(chain.from->bound));
  }
  json.key("steps");
  json.beginArray();
  std::string text;
  for (size_t i = 0; i < chain.steps.size(); ++i) {
    // Only index 0 is flagged as first, for stepFigures to treat the opening step differently.
    stepText(text, analysis, *chain.steps[i], i == 0);
    json.rawValue(text);
  }
  // The external step, when present, always comes after every routine step.
  if (chain.external) {
    externalStepText(text, analysis, *chain.external);
    json.rawValue(text);
  }
  json.endArray();
  // "continuesAs" is left out, not set to null, when the chain does not continue.
  if (chain.continuesAs != nullptr) {
    member(json, "continuesAs", chain.continuesAs->fullName);
  }
  json.endObject();
}

void writeWarnings(JsonWriter& json, const Analysis& analysis) {
  json.key("warnings");
  json.beginArray();
  for (const Warning& warning : analysis.warnings.ordered()) {
    json.beginObject();
    member(json, "file", warning.file);
    json.key("line");
    // The column is gated on the line as well, so a column is never written without a line.
    if (warning.line != 0) {
      json.number(warning.line);
    } else {
      json.null();
    }
    json.key("column");
    if (warning.line != 0) {
      json.number(warning.column);
    } else {
      json.null();
    }
    member(json, "kind", warningKindName(warning.kind));
    member(json, "message", warning.message);
    json.endObject();
  }
  json.endArray();
}

void writeBudget(JsonWriter& json, const Analysis& analysis,
                 std::optional<uint32_t> budget) {
  // With no budget given, the document has no "budget" member at all.
  if (!budget) return;
  json.key("budget");
  json.beginObject();
  const BudgetVerdict verdict = judgeBudget(&analysis, *budget);
  member(json, "bytes", *budget);
  member(json, "verdict", verdictName(verdict.verdict));
  flag(json, "exceeded", verdict.exceeded);
  // "cannotCheck" is left out when empty, unlike the reasons' file, line and column, which are
  // written as null.
  if (!verdict.cannotCheck.empty()) {
    member(json, "cannotCheck", verdict.cannotCheck);
  }
  json.key("reasons");
  json.beginArray();
  for (const GateReason& reason : verdict.reasons) {
    json.beginInlineObject();
    member(json, "kind", reason.kind);
    member(json, "text", reason.text);
    json.key("file");
    if (reason.file.empty()) {
      json.null();
    } else {
      json.string(reason.file);
    }
    json.key("line");
    if (reason.line == 0) {
      json.null();
    } else {
      json.number(reason.line);
    }
    json.key("column");
    if (reason.line == 0) {
      json.null();
    } else {
      json.number(reason.column);
    }
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace

// Every message the run writes on standard error, in order, without its
// final newline.
void writeMessages(JsonWriter& json, const Analysis& analysis,
                   const std::vector<Message>& closing) {
  json.key("messages");
  json.beginArray();
  // The analysis's messages come before the closing ones, matching the order in which they reach
  // standard error.
  for (const std::vector<Message>* messages : {&analysis.messages, &closing}) {
    for (const Message& message : *messages) {
      std::string_view text = message.text;
      // Only one final newline is removed: "a\n\n" becomes "a\n".
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      json.beginInlineObject();
      member(json, "kind", messageKindName(message.kind));
      member(json, "text", text);
      json.endObject();
    }
  }
  json.endArray();
}

void writeJsonReport(Console& console, const Analysis& analysis,
                     std::optional<uint32_t> budget,
                     const std::vector<Message>& closing) {
  // All output accumulates in the writer's buffer; nothing reaches the console before the last
  // line.
  JsonWriter json;
  json.beginObject();
  member(json, "$schema", kReportSchemaId);
  member(json, "memtally", kVersion);
  member(json, "mode", analysis.boundMode ? "bound" : "classic");
  if (analysis.boundMode) {
    json.key("annotationFile");
    // The member exists only in bound mode; an empty file name is written as null.
    if (!analysis.bound.annotationFile.empty()) {
      json.string(analysis.bound.annotationFile);
    } else {
      json.null();
    }
  }
  member(json, "project", analysis.projectFile);
  member(json, "analyzed",
         formatIsoTime(analysis.time, utcOffsetSeconds(analysis.time)));
  writeModules(json, analysis);
  json.key("map");
  json.beginObject();
  member(json, "file", analysis.mapFile);
  member(json, "staticBytes", analysis.staticRam);
  json.endObject();
  writeEstimate(json, analysis);
  writeRoutines(json, analysis);
  writeTasks(json, analysis);
  writeStackMargin(json, analysis);
  writeTaskStarts(json, analysis);
  writeUnused(json, *analysis.table);
  // The array is always written, even when no top routine exists and it stays empty.
  json.key("chains");
  json.beginArray();
  if (analysis.top != nullptr) {
    for (const ListedChain& chain : listChains(analysis)) {
      writeChain(json, analysis, chain);
    }
  }
  json.endArray();
  // Bound-mode findings follow the chains and come before the warnings.
  if (analysis.boundMode) writeBoundFindings(json, analysis);
  writeWarnings(json, analysis);
  writeMessages(json, analysis, closing);
  writeBudget(json, analysis, budget);
  json.endObject();
  // The text ends with the newline that afterValue adds when the root object closes.
  console.out(json.text());
}

}  // namespace memtally
