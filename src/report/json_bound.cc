/*
 * Writes the bound-mode members of the --json document through JsonWriter. For each routine it
 * writes the worst external name and the recursion number. For the whole analysis it writes arrays
 * of recursions, external calls, unknown names and annotations, and a leftOut object for an
 * at-least total. All of them read Analysis::bound, whose external-routine list is indexed by the
 * numbers stored in calls, worst externals and left-out lists. A missing single value is written
 * as JSON null rather than left out.
 */
#include "report/json_bound.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace memtally {
namespace {

// The name of the external routine whose size gave the callee bytes of
// `entry`, or null.
void worstExternal(JsonWriter& json, const Analysis& analysis,
                   const RoutineEntry& entry) {
  // The key is written before the check so the member is present either way, null when no external
  // routine gave the callee bytes.
  json.key("worstExternal");
  const std::optional<uint32_t> external = worstExternalOf(entry);
  if (!external) {
    json.null();
    return;
  }
  // The optional holds an index into bound.externals.routines().
  json.string(analysis.bound.externals.routines()[*external].name);
}

void writeRecursion(JsonWriter& json, const Analysis& analysis,
                    const Recursion& recursion) {
  json.beginObject();
  json.key("members");
  json.beginInlineArray();
  for (const RoutineEntry* entry : recursion.members) {
    json.string(entry->fullName);
  }
  json.endArray();
  // depth is optional, unlike the byte counts written with member.
  optionalNumber(json, "depth", recursion.depth);
  member(json, "largestFrameBytes", recursion.largestFrame);
  member(json, "outsideBytes", recursion.outsideBytes);
  json.key("worstOutside");
  if (recursion.worstOutside != nullptr) {
    json.string(recursion.worstOutside->fullName);
  } else {
    json.null();
  }
  // The external routine is looked up on the recursion's first member only, so members must not be
  // empty. writeKind names a recursion by the same front member.
  worstExternal(json, analysis, *recursion.members.front());
  member(json, "totalBytes", recursion.totalBytes);
  member(json, "bound", boundStatusName(recursion.status));
  json.endObject();
}

void writeRecursions(JsonWriter& json, const Analysis& analysis) {
  json.key("recursions");
  json.beginArray();
  for (const Recursion& recursion : analysis.bound.recursions) {
    writeRecursion(json, analysis, recursion);
  }
  json.endArray();
}

// Every site of an external name, as {"file", "line", "column"}: the
// first use of it in each caller, in a module or, for a calls annotation's
// callee, in the annotation file.
void writeSites(JsonWriter& json, const Analysis& analysis,
                const ExternalRoutine& external) {
  json.key("sites");
  json.beginArray();
  for (const CallSite& site : external.sites) {
    // kAnnotationSite marks a site in the annotation file. Any other module number past the end of
    // the module list is skipped, so such a site never appears.
    const bool inAnnotations = site.module == kAnnotationSite;
    if (!inAnnotations && site.module >= analysis.modules.size()) continue;
    json.beginInlineObject();
    member(json, "file",
           inAnnotations ? analysis.bound.annotationFile
                         : analysis.modules[site.module].file);
    member(json, "line", site.line);
    member(json, "column", site.column);
    json.endObject();
  }
  json.endArray();
}

void writeExternalCalls(JsonWriter& json, const Analysis& analysis) {
  const BoundFacts& bound = analysis.bound;
  const auto& routines = bound.externals.routines();
  // The callers of each external routine, in the order their calls were
  // recorded.
  std::vector<std::vector<const RoutineEntry*>> callers(routines.size());
  for (const ExternalCall& call : bound.externals.calls()) {
    callers[call.routine].push_back(call.caller);
  }
  json.key("externalCalls");
  json.beginArray();
  // i is kept as an index so that callers[i] matches routines[i]. Entries that are not routines
  // are skipped here.
  for (uint32_t i = 0; i < routines.size(); ++i) {
    const ExternalRoutine& external = routines[i];
    if (!external.isRoutine()) continue;
    json.beginObject();
    member(json, "name", external.name);
    json.key("stackBytes");
    // stackBytes is null when the routine has no known size.
    if (external.size) {
      json.number(external.size->bytes);
    } else {
      json.null();
    }
    json.key("reached");
    json.boolean(external.reached);
    json.key("callers");
    json.beginInlineArray();
    for (const RoutineEntry* caller : callers[i]) json.string(caller->fullName);
    json.endArray();
    writeSites(json, analysis, external);
    json.endObject();
  }
  json.endArray();
}

// Every name that is neither declared, a routine nor classified by an
// annotation.
void writeUnknownNames(JsonWriter& json, const Analysis& analysis) {
  json.key("unknownNames");
  json.beginArray();
  for (const ExternalRoutine& name : analysis.bound.externals.routines()) {
    // The same routine list as externalCalls, filtered with isUnknownName instead of isRoutine.
    if (!name.isUnknownName()) continue;
    json.beginObject();
    member(json, "name", name.name);
    json.key("reached");
    json.boolean(name.reached);
    writeSites(json, analysis, name);
    json.endObject();
  }
  json.endArray();
}

void writeAnnotation(JsonWriter& json, const Analysis& analysis,
                     const Annotation& annotation) {
  json.beginObject();
  member(json, "file", analysis.bound.annotationFile);
  member(json, "line", annotation.line);
  member(json, "column", annotation.column);
  member(json, "kind", annotationKindName(annotation.kind));
  member(json, "name", annotation.name.text);
  // Kinds other than calls and value pass their value; calls and value pass nullopt. Only calls
  // gets a callees array.
  const bool calls = annotation.kind == AnnotationKind::kCalls;
  const bool sized = !calls && annotation.kind != AnnotationKind::kValue;
  optionalNumber(json, "value",
                 sized ? std::optional(annotation.value) : std::nullopt);
  if (calls) {
    json.key("callees");
    json.beginInlineArray();
    for (const AnnotatedName& callee : annotation.callees) {
      json.string(callee.text);
    }
    json.endArray();
  }
  json.key("used");
  json.boolean(annotation.used);
  json.endObject();
}

void writeAnnotations(JsonWriter& json, const Analysis& analysis) {
  json.key("annotations");
  json.beginArray();
  for (const Annotation& annotation : analysis.bound.annotations) {
    writeAnnotation(json, analysis, annotation);
  }
  json.endArray();
}

}  // namespace

void writeBoundRoutine(JsonWriter& json, const Analysis& analysis,
                       const RoutineEntry& entry) {
  worstExternal(json, analysis, entry);
  json.key("recursion");
  // A stored 0 writes null. Any other number is written one lower, so a stored 1 writes 0.
  if (entry.recursion != 0) {
    json.number(entry.recursion - 1);
  } else {
    json.null();
  }
}

// The keys appear in this order: recursions, externalCalls, unknownNames, annotations.
void writeBoundFindings(JsonWriter& json, const Analysis& analysis) {
  writeRecursions(json, analysis);
  writeExternalCalls(json, analysis);
  writeUnknownNames(json, analysis);
  writeAnnotations(json, analysis);
}

namespace {

// {"count": N, "first": [NAME...]}: one kind of what a total leaves out.
void writeKind(JsonWriter& json, std::string_view key, const BoundFacts& bound,
               uint32_t count, const std::vector<uint32_t>& first,
               bool recursions) {
  json.key(key);
  json.beginInlineObject();
  member(json, "count", count);
  json.key("first");
  json.beginInlineArray();
  for (const uint32_t item : first) {
    // The recursions flag chooses what the numbers in first refer to: recursion numbers, each
    // named by its first member, or external routine numbers. count can exceed the length of
    // first.
    json.string(recursions ? bound.recursions[item].members.front()->fullName
                           : bound.externals.routines()[item].name);
  }
  json.endArray();
  json.endObject();
}

}  // namespace

void writeLeftOut(JsonWriter& json, const Analysis& analysis,
                  const RoutineEntry* entry) {
  json.key("leftOut");
  // leftOut is looked up only for an at-least entry. A null entry, any other bound, or no left-out
  // record from leftOutOf all write null.
  const LeftOut* leftOut =
      entry != nullptr && entry->bound == BoundStatus::kAtLeast
          ? leftOutOf(analysis.bound, *entry)
          : nullptr;
  if (leftOut == nullptr) {
    json.null();
    return;
  }
  const BoundFacts& bound = analysis.bound;
  json.beginObject();
  writeKind(json, "routinesWithoutSize", bound, leftOut->routines,
            leftOut->firstRoutines, false);
  writeKind(json, "unknownNames", bound, leftOut->names, leftOut->firstNames,
            false);
  writeKind(json, "recursionsWithoutDepth", bound, leftOut->recursions,
            leftOut->firstRecursions, true);
  flag(json, "fileNotReadWhole", leftOut->incompleteFile);
  // countsComplete is the inverse of uncounted, so true means the counts above are whole.
  flag(json, "countsComplete", !leftOut->uncounted);
  json.endObject();
}

}  // namespace memtally
