#include "report/html_lower_bound.h"

#include <vector>

#include "base/format.h"
#include "report/html_writer.h"

namespace memtally {
namespace {

// The kinds of what a total leaves out, in the order the reports name
// them.
enum class Kind { kRoutine, kName, kRecursion };

// The member of the document's leftOut that holds a kind.
std::string_view memberOf(Kind kind) {
  switch (kind) {
    case Kind::kRoutine:
      return "routinesWithoutSize";
    case Kind::kName:
      return "unknownNames";
    case Kind::kRecursion:
      return "recursionsWithoutDepth";
  }
  return "";
}

// "POINTER/MEMBER/REST".
std::string memberPointer(std::string_view pointer, Kind kind,
                          std::string_view rest) {
  std::string text(pointer);
  text.append("/").append(memberOf(kind)).append("/").append(rest);
  return text;
}

// The count of a kind that `leftOut` holds, and its first ones.
uint32_t countOf(const LeftOut& leftOut, Kind kind) {
  return kind == Kind::kRoutine ? leftOut.routines
         : kind == Kind::kName  ? leftOut.names
                                : leftOut.recursions;
}

const std::vector<uint32_t>& firstOf(const LeftOut& leftOut, Kind kind) {
  return kind == Kind::kRoutine ? leftOut.firstRoutines
         : kind == Kind::kName  ? leftOut.firstNames
                                : leftOut.firstRecursions;
}

constexpr Kind kKinds[] = {Kind::kRoutine, Kind::kName, Kind::kRecursion};

// One name a list shows: the `nth` first one of its kind, `index` of the
// analysis's external names or recursions.
struct Named {
  Kind kind;
  uint32_t index;
  size_t nth;
};

// Appends a name as a link to its row among what the numbers leave out,
// its text the member of the document that names it.
void appendNamed(const HtmlPage& page, std::string& out, const Named& named,
                 std::string_view pointer) {
  const BoundFacts& bound = page.analysis.bound;
  std::string_view name;
  out.append("<a href=\"#");
  if (named.kind == Kind::kRecursion) {
    name = bound.recursions[named.index].members.front()->fullName;
    out.append("recursion-");
    appendUnsigned(out, named.index + 1);
  } else {
    name = bound.externals.routines()[named.index].name;
    out.append(named.kind == Kind::kRoutine ? "x-" : "u-");
    appendIdPart(out, name);
  }
  std::string from = memberPointer(pointer, named.kind, "first/");
  appendUnsigned(from, named.nth);
  out.append("\"><code data-json=\"").append(from).append("\">");
  appendHtmlText(out, name);
  out.append("</code></a>");
}

// Appends `names` as nameList joins them: all of them, "A, B, C"; or the
// first of `count`, "A, B, C and 8 more", the count of the rest the members
// `total` less those named. Without `total`, how many more is not known:
// "A, B and more".
void appendNameList(const HtmlPage& page, std::string& out,
                    const std::vector<Named>& names, std::string_view pointer,
                    uint32_t count, std::optional<std::string> total) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.append(", ");
    appendNamed(page, out, names[i], pointer);
  }
  if (!total) {
    out.append(" and more");
    return;
  }
  if (names.size() >= count) return;
  out.append(" and ");
  appendNumber(out, count - static_cast<uint32_t>(names.size()),
               *total + " - " + decimal(names.size()));
  out.append(" more");
}

// Joins parts as the reports do: "A", "A and B", "A, B and C".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// "2 routines without a size", the count the member of the document.
std::string countedKind(const LeftOut& leftOut, Kind kind,
                        std::string_view pointer, std::string_view one,
                        std::string_view many) {
  const uint32_t count = countOf(leftOut, kind);
  std::string text;
  appendNumber(text, count, memberPointer(pointer, kind, "count"));
  text.append(" ").append(count == 1 ? one : many);
  return text;
}

// The counts as leftOutCounts words them: "4 routines without a size, 1
// unknown name and 1 recursion without a depth", "at least" before them
// when they are only lower bounds.
std::string countsText(const LeftOut& leftOut, std::string_view pointer) {
  std::vector<std::string> parts;
  const std::string_view words[][2] = {
      {"routine without a size", "routines without a size"},
      {"unknown name", "unknown names"},
      {"recursion without a depth", "recursions without a depth"}};
  for (size_t k = 0; k < 3; ++k) {
    if (countOf(leftOut, kKinds[k]) == 0) continue;
    parts.push_back(
        countedKind(leftOut, kKinds[k], pointer, words[k][0], words[k][1]));
  }
  std::string text = joined(parts);
  if (leftOut.uncounted) {
    text = text.empty() ? "more names" : "at least " + text;
  }
  return text;
}

// Appends the first names across the kinds as leftOutNames takes them:
// routines, then names, then recursions, at most LeftOut::kNamed.
void appendFirstNames(const HtmlPage& page, std::string& out,
                      const LeftOut& leftOut, std::string_view pointer) {
  std::vector<Named> names;
  std::string total;
  for (const Kind kind : kKinds) {
    const std::vector<uint32_t>& first = firstOf(leftOut, kind);
    for (size_t i = 0; i < first.size() && names.size() < LeftOut::kNamed;
         ++i) {
      names.push_back({kind, first[i], i});
    }
    if (countOf(leftOut, kind) == 0) continue;
    if (!total.empty()) total.append(" + ");
    total.append(memberPointer(pointer, kind, "count"));
  }
  appendNameList(page, out, names, pointer, leftOut.count(),
                 leftOut.uncounted ? std::nullopt : std::optional(total));
}

// One kind of what the estimate leaves out, as the line after the text
// report's estimate names it: "2 routines outside the project without a
// size (Delay, PutPin)".
std::string estimateKind(const HtmlPage& page, const LeftOut& leftOut,
                         Kind kind, std::string_view one,
                         std::string_view many) {
  const std::string_view pointer = "/estimate/leftOut";
  std::string text = countedKind(leftOut, kind, pointer, one, many) + " (";
  std::vector<Named> names;
  const std::vector<uint32_t>& first = firstOf(leftOut, kind);
  for (size_t i = 0; i < first.size(); ++i)
    names.push_back({kind, first[i], i});
  appendNameList(page, text, names, pointer, countOf(leftOut, kind),
                 memberPointer(pointer, kind, "count"));
  return text + ")";
}

// What the estimate leaves out, each kind with its first names.
std::vector<std::string> estimateParts(const HtmlPage& page) {
  const Analysis& analysis = page.analysis;
  std::vector<std::string> parts;
  const uint32_t files = analysis.incomplete.files;
  if (files > 0) {
    // The count has no member of the document: it links to the files.
    parts.push_back("what <a href=\"#unread-files\">" + decimal(files) +
                    (files == 1 ? " file not read whole holds</a>"
                                : " files not read whole hold</a>"));
  }
  const LeftOut* leftOut = leftOutOf(analysis.bound, *analysis.top);
  if (leftOut == nullptr) return parts;
  const std::string_view words[][2] = {
      {"routine outside the project without a size",
       "routines outside the project without a size"},
      {"name that is neither declared nor a routine of the project",
       "names that are neither declared nor routines of the project"},
      {"recursion without a depth", "recursions without a depth"}};
  for (size_t k = 0; k < 3; ++k) {
    if (countOf(*leftOut, kKinds[k]) == 0) continue;
    parts.push_back(
        estimateKind(page, *leftOut, kKinds[k], words[k][0], words[k][1]));
  }
  return parts;
}

}  // namespace

void appendEstimateLeftOut(HtmlPage& page) {
  const std::vector<std::string> parts = estimateParts(page);
  if (parts.empty()) {
    page.out.append(" (<a href=\"#left-out\">--check says why</a>).");
    return;
  }
  page.out.append(": it leaves out ").append(joined(parts)).append(".");
}

void appendLeftOutBelow(HtmlPage& page, const LeftOut& leftOut,
                        std::string_view pointer,
                        std::string_view annotations) {
  std::string& out = page.out;
  const std::string counts = countsText(leftOut, pointer);
  if (!counts.empty()) {
    out.append(counts).append(" below it (");
    appendFirstNames(page, out, leftOut, pointer);
    out.append(")");
    if (!annotations.empty()) {
      out.append(leftOut.count() == 1 && !leftOut.uncounted
                     ? ": annotate it in <code>"
                     : ": annotate them in <code>");
      appendHtmlText(out, annotations);
      out.append("</code>");
    }
  }
  if (leftOut.incompleteFile) {
    if (!counts.empty()) out.append("; ");
    out.append(
        "it depends on <a href=\"#unread-files\">a file not read "
        "whole</a>");
  }
}

std::optional<std::string> leftOutPointer(const HtmlPage& page,
                                          const RoutineEntry& entry) {
  if (&entry == page.analysis.top) return std::string("/estimate/leftOut");
  const std::optional<uint32_t> start = page.knownStartOf(entry);
  if (!start) return std::nullopt;
  return itemPointer("taskStarts", *start, "leftOut");
}

}  // namespace memtally
