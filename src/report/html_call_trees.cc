#include "report/html_call_trees.h"

#include <deque>
#include <unordered_set>

#include "analysis/requirement.h"
#include "base/format.h"
#include "report/html_writer.h"
#include "report/listings.h"

namespace memtally {
namespace {

// A routine whose node is open, with the callees still to write.
struct Frame {
  const RoutineEntry* entry;
  std::vector<const RoutineEntry*> callees;
  size_t next = 0;
  size_t nextExternal = 0;
};

// A subtree that continues after the tree it belongs to.
struct Continuation {
  const RoutineEntry* entry;
  const RoutineEntry* parent;
};

class TreeWriter {
 public:
  explicit TreeWriter(HtmlPage& page) : page_(page), out_(page.out) {}

  // Writes the tree from `start`, then the subtrees it left for later.
  void writeFrom(const RoutineEntry& start, size_t number);

 private:
  void writeTree(const RoutineEntry& root);
  void openNode(const RoutineEntry& entry, bool open);
  void writeChild(const Frame& frame, const RoutineEntry& child);
  void writeExternals(Frame& frame);
  void appendName(const RoutineEntry& entry, bool leaf);
  void closeNode();

  HtmlPage& page_;
  std::string& out_;
  std::unordered_set<const RoutineEntry*> expanded_;  // written or queued
  std::unordered_set<const RoutineEntry*> queued_;    // not written yet
  std::unordered_set<const RoutineEntry*> onPath_;
  std::vector<Frame> path_;
  std::deque<Continuation> later_;
};

// "NAME: N bytes", the name a link to the routine's row in a leaf; in a
// summary, which a link must not be nested in, the name alone, and the
// bytes on a line of their own, so that the summary is large enough to
// click without a style sheet.
void TreeWriter::appendName(const RoutineEntry& entry, bool leaf) {
  if (leaf) {
    appendRoutineLink(out_, entry);
  } else {
    out_.append("<code>");
    appendHtmlText(out_, entry.fullName);
    out_.append("</code>");
  }
  if (!isComputed(entry)) return;
  out_.append(leaf ? ": " : ":<br>");
  if (page_.analysis.boundMode && entry.bound == BoundStatus::kAtLeast &&
      !entry.wrapReached) {
    out_.append("at least ");
  }
  appendNeed(out_, entry.totalBytes, entry.wrapReached,
             page_.routinePointer(entry) + "/totalBytes");
  out_.append(" bytes");
  // A summary holds no link: the recursions are listed with the rest of
  // what the numbers leave out.
  if (page_.bound.recursionOf.count(&entry) != 0) {
    out_.append(", in a recursion");
  }
}

void TreeWriter::openNode(const RoutineEntry& entry, bool open) {
  expanded_.insert(&entry);
  queued_.erase(&entry);
  Frame frame{&entry, calleesByTotal(entry)};
  const auto externals = page_.bound.calls.find(&entry);
  const bool leaf =
      frame.callees.empty() && externals == page_.bound.calls.end();
  out_.append(leaf ? "<li id=\""
                   : (open ? "<li><details open id=\"" : "<li><details id=\""));
  appendRoutineId(out_, "t-", entry);
  out_.append(leaf ? "\">" : "\"><summary>");
  appendName(entry, leaf);
  if (leaf) {
    out_.append("</li>\n");
    return;
  }
  out_.append("</summary>\n<ul class=\"tree\">\n");
  onPath_.insert(&entry);
  path_.push_back(std::move(frame));
}

void TreeWriter::closeNode() {
  writeExternals(path_.back());
  onPath_.erase(path_.back().entry);
  path_.pop_back();
  out_.append("</ul>\n</details></li>\n");
}

// A callee that is not expanded here: a link to where it is.
void TreeWriter::writeChild(const Frame& frame, const RoutineEntry& child) {
  const bool cut = page_.analysis.isCut(*frame.entry, child);
  if (!cut && !onPath_.count(&child) && !expanded_.count(&child)) {
    if (path_.size() < kDeepestTreeNesting) {
      openNode(child, false);
      return;
    }
    expanded_.insert(&child);
    queued_.insert(&child);
    later_.push_back({&child, frame.entry});
  }
  out_.append("<li><a href=\"#");
  appendRoutineId(out_, "t-", child);
  out_.append("\">");
  appendHtmlText(out_, child.fullName);
  out_.append("</a>");
  if (cut || onPath_.count(&child)) {
    out_.append(": <strong>recursion</strong>, a call back into it");
    if (cut) out_.append(" that the estimate cut: it counts nothing");
  } else {
    out_.append(queued_.count(&child) ? ", shown in full below"
                                      : ", shown in full above");
  }
  out_.append("</li>\n");
}

void TreeWriter::writeExternals(Frame& frame) {
  const auto found = page_.bound.calls.find(frame.entry);
  if (found == page_.bound.calls.end()) return;
  for (const uint32_t position : found->second) {
    const PageName& external = page_.bound.externals[position];
    out_.append("<li><code>");
    appendHtmlText(out_, external.name);
    out_.append("</code>, outside the project: ");
    if (external.bytes) {
      appendNumber(out_, *external.bytes,
                   itemPointer("externalCalls", position, "stackBytes"));
      out_.append(" bytes</li>\n");
    } else {
      out_.append("size unknown</li>\n");
    }
  }
}

void TreeWriter::writeTree(const RoutineEntry& root) {
  out_.append("<ul class=\"tree\">\n");
  openNode(root, true);
  while (!path_.empty()) {
    Frame& frame = path_.back();
    if (frame.next == frame.callees.size()) {
      closeNode();
      continue;
    }
    writeChild(frame, *frame.callees[frame.next++]);
  }
  out_.append("</ul>\n");
}

void TreeWriter::writeFrom(const RoutineEntry& start, size_t number) {
  out_.append("<h3 id=\"tree-");
  appendUnsigned(out_, number);
  out_.append("\">From ");
  appendRoutineLink(out_, start);
  out_.append("</h3>\n");
  if (expanded_.count(&start)) {
    out_.append("<p>Its tree is part of one above: <a href=\"#");
    appendRoutineId(out_, "t-", start);
    out_.append("\">");
    appendHtmlText(out_, start.fullName);
    out_.append("</a>.</p>\n");
    return;
  }
  writeTree(start);
  while (!later_.empty()) {
    const Continuation continuation = later_.front();
    later_.pop_front();
    out_.append("<p>Continued from <a href=\"#");
    appendRoutineId(out_, "t-", *continuation.parent);
    out_.append("\">");
    appendHtmlText(out_, continuation.parent->fullName);
    out_.append("</a>:</p>\n");
    writeTree(*continuation.entry);
  }
}

}  // namespace

void writeCallTrees(HtmlPage& page) {
  const std::vector<const RoutineEntry*> starts =
      readChainStarts(page.analysis);
  if (starts.empty()) {
    page.out.append(
        "<p>No estimate was made and no task was started, so "
        "there is no tree.</p>\n");
    return;
  }
  page.out.append(
      "<p>What each routine calls, largest first; open a routine to see "
      "its callees. Each routine is shown in full once; elsewhere it links "
      "there.</p>\n");
  TreeWriter writer(page);
  for (size_t i = 0; i < starts.size(); ++i)
    writer.writeFrom(*starts[i], i + 1);
}

}  // namespace memtally
