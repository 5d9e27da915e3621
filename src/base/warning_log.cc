#include "base/warning_log.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "base/escape.h"
#include "base/format.h"

namespace memtally {

std::string_view warningKindName(WarningKind kind) {
  switch (kind) {
    case WarningKind::kRecursion:
      return "recursion";
    case WarningKind::kQualifiedCall:
      return "qualified-call";
    case WarningKind::kTaskElsewhere:
      return "task-elsewhere";
    case WarningKind::kMissingEnd:
      return "missing-end";
    case WarningKind::kNestedDefinition:
      return "nested-definition";
    case WarningKind::kUnknownMapRoutine:
      return "unknown-map-routine";
    case WarningKind::kMainFromTask:
      return "main-from-task";
    case WarningKind::kLineCut:
      return "line-cut";
    case WarningKind::kWrapAround:
      return "wrap-around";
    case WarningKind::kTextEndsEarly:
      return "text-ends-early";
    case WarningKind::kMapIncomplete:
      return "map-incomplete";
    case WarningKind::kMapSplit:
      return "map-split";
    case WarningKind::kNumberTooLarge:
      return "number-too-large";
    case WarningKind::kModuleName:
      return "module-name";
    case WarningKind::kTopAmbiguous:
      return "top-ambiguous";
    case WarningKind::kCallAmbiguous:
      return "call-ambiguous";
    case WarningKind::kTaskStackTooSmall:
      return "task-stack-too-small";
    case WarningKind::kTaskStackUnknown:
      return "task-stack-unknown";
    case WarningKind::kTaskStackShared:
      return "task-stack-shared";
    case WarningKind::kTaskStackLocal:
      return "task-stack-local";
    case WarningKind::kExternalCall:
      return "external-call";
    case WarningKind::kRecursionUnbounded:
      return "recursion-unbounded";
    case WarningKind::kAnnotationStale:
      return "annotation-stale";
    case WarningKind::kAnnotationBelow:
      return "annotation-below";
    case WarningKind::kModuleMissing:
      return "module-missing";
    case WarningKind::kTopMapOnly:
      return "top-map-only";
    case WarningKind::kTaskStartNotSeen:
      return "task-start-not-seen";
    case WarningKind::kUnknownName:
      return "unknown-name";
  }
  return "unknown";
}

bool isReadingProblem(const Warning& warning) {
  switch (warning.source) {
    case WarningSource::kProject:
    case WarningSource::kModule:
    case WarningSource::kMap:
      break;
    case WarningSource::kAnnotations:
    case WarningSource::kComputation:
      return false;
  }
  switch (warning.kind) {
    case WarningKind::kModuleMissing:
    case WarningKind::kLineCut:
    case WarningKind::kTextEndsEarly:
    case WarningKind::kMapIncomplete:
    case WarningKind::kMapSplit:
    case WarningKind::kNumberTooLarge:
    case WarningKind::kModuleName:
      return true;
    case WarningKind::kWrapAround:
      // The map's sizes of one routine that add up past 32 bits; a total
      // that wraps in the computation is a reason of its own.
      return warning.source == WarningSource::kMap;
    default:
      return false;
  }
}

namespace {

// Where a warning goes in the printed order; the computation's warnings keep
// the order in which they were added.
std::tuple<WarningSource, size_t, uint32_t> placeOf(const Warning& warning) {
  const bool byLine = warning.source != WarningSource::kComputation;
  return {warning.source, warning.module, byLine ? warning.line : 0};
}

// Merges `repeat`, equal to `kept` in file, line and message, into it: the
// one printed first stands, where the first was recorded.
void mergeRepeat(Warning& kept, const Warning& repeat) {
  if (placeOf(repeat) < placeOf(kept)) {
    kept.source = repeat.source;
    kept.module = repeat.module;
    kept.kind = repeat.kind;
  }
}

bool sameIdentity(const Warning& a, const Warning& b) {
  return a.line == b.line && a.message == b.message && a.file == b.file;
}

}  // namespace

size_t WarningLog::IdentityHash::operator()(const Identity& identity) const {
  const std::hash<std::string_view> hash;
  return hash(std::get<0>(identity)) * 31 + std::get<1>(identity) * 7 +
         hash(std::get<2>(identity));
}

void WarningLog::Records::keep(Warning warning) {
  const auto found =
      index.find(Identity(warning.file, warning.line, warning.message));
  if (found == index.end()) {
    const Warning& kept = warnings.emplace_back(std::move(warning));
    index.emplace(Identity(kept.file, kept.line, kept.message),
                  warnings.size() - 1);
    return;
  }
  mergeRepeat(warnings[found->second], warning);
}

void WarningLog::Records::makeIndex() {
  if (indexed) return;
  indexed = true;
  std::deque<Warning> recorded = std::move(warnings);
  warnings.clear();
  // Each warning leaves the old deque as it joins the new one, so that the
  // two are never held whole at once.
  while (!recorded.empty()) {
    keep(std::move(recorded.front()));
    recorded.pop_front();
  }
}

void WarningLog::add(Warning warning) {
  // A warning is one line, also when it quotes a continued source line.
  std::replace(warning.message.begin(), warning.message.end(), '\n', ' ');
  if (records_.indexed) {
    records_.keep(std::move(warning));
    return;
  }
  // Merging a repeat into the warning just before it is what the index
  // would do with both.
  std::deque<Warning>& warnings = records_.warnings;
  if (!warnings.empty() && sameIdentity(warnings.back(), warning)) {
    mergeRepeat(warnings.back(), warning);
    return;
  }
  warnings.push_back(std::move(warning));
}

WarningLog::Listing WarningLog::ordered() const {
  records_.makeIndex();
  Listing sorted(records_.warnings.begin(), records_.warnings.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Warning& a, const Warning& b) {
                     return placeOf(a) < placeOf(b);
                   });
  return sorted;
}

WarningLog::Listing WarningLog::readingProblems() const {
  // A warning that stands for its repeats takes the source and kind of one
  // of them: when no warning recorded is a reading problem, none kept is.
  const std::deque<Warning>& warnings = records_.warnings;
  if (std::none_of(warnings.begin(), warnings.end(), isReadingProblem)) {
    return {};
  }
  Listing problems;
  for (const Warning& warning : ordered()) {
    if (isReadingProblem(warning)) problems.push_back(warning);
  }
  return problems;
}

size_t WarningLog::size() const {
  records_.makeIndex();
  return records_.warnings.size();
}

void noteUnusualLine(const FileWarnings& warnings, const LineReader& reader,
                     size_t capacity, std::string_view piece,
                     bool nulFirstCounts) {
  if (reader.lineNumber() == 1 && reader.looksLikeUtf16()) {
    warnings.add(1, WarningKind::kTextEndsEarly,
                 "the file looks like UTF-16 text, which is not read; save it "
                 "as ANSI or UTF-8");
  }
  if (reader.lineWasCut()) {
    warnings.add(reader.lineNumber(), WarningKind::kLineCut,
                 "line longer than " + decimal(capacity) +
                     " characters; it is read as more than one " +
                     std::string(piece));
  }
  const uint32_t nul = reader.nulColumn();
  // UTF-16 text is full of NULs; the warning above covers them.
  if (nul != 0 && !reader.looksLikeUtf16() &&
      (nul != reader.lineColumn() || nulFirstCounts)) {
    warnings.add(Place{reader.lineNumber(), nul}, WarningKind::kTextEndsEarly,
                 "a NUL byte ends this line here; the rest of it is not read");
  }
}

void noteEarlyEnd(const FileWarnings& warnings, const LineReader& reader) {
  if (reader.earlyEndLine() != 0) {
    warnings.add(reader.earlyEndLine(), WarningKind::kTextEndsEarly,
                 "byte 0x1A ends the text here; the rest of the file is not "
                 "read");
  }
}

std::string formatDiagnostic(std::string_view file, uint32_t line,
                             uint32_t column, std::string_view severity,
                             std::string_view message) {
  std::string text;
  appendEscapedText(text, file);
  if (line != 0) {
    text.push_back(':');
    appendUnsigned(text, line);
    text.push_back(':');
    appendUnsigned(text, column);
  }
  text.append(": ").append(severity).append(": ");
  appendEscapedText(text, message);
  text.push_back('\n');
  return text;
}

std::string formatWarning(const Warning& warning) {
  return formatDiagnostic(warning.file, warning.line, warning.column, "warning",
                          warning.message);
}

}  // namespace memtally
