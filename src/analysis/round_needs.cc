/*
 * Computes how deep one round through a recursion goes below a stack-annotated routine that closes
 * it. take is called part by part, callees first. For every node of a part it stores the part's
 * Deepest, which holds the two deepest path needs keyed by the annotated routine each path ends
 * in, and the part's closed need. below then reads those stored values for the callees of an
 * annotated routine. Needs are 64-bit and stop at kBeyond32Bits through addNeeds and std::min.
 */
#include "analysis/round_needs.h"

#include <algorithm>
#include <utility>

#include "analysis/requirement.h"

namespace memtally {
namespace {

// One frame of `entry`: overhead 9, its parameters and locals, counted up
// to kBeyond32Bits.
uint64_t frameNeed(const RoutineEntry& entry) {
  // The clamp keeps the later depth × frame product and the sums within 64 bits.
  return std::min(kBeyond32Bits, wideFrameBytes(entry, kCalleeOverhead));
}

}  // namespace

void RoundNeeds::Deepest::take(uint64_t need, uint32_t at) {
  // When this end is already held, its bytes can only rise. The second slot may then swap into the
  // first, so that bytes[0] stays the larger.
  if (at == end[0]) {
    bytes[0] = std::max(bytes[0], need);
  } else if (at == end[1]) {
    bytes[1] = std::max(bytes[1], need);
    if (bytes[1] > bytes[0]) {
      std::swap(bytes[0], bytes[1]);
      std::swap(end[0], end[1]);
    }
  } else if (end[0] == kEmpty || need > bytes[0]) {
    bytes[1] = bytes[0];
    end[1] = end[0];
    bytes[0] = need;
    end[0] = at;
  } else if (end[1] == kEmpty || need > bytes[1]) {
    bytes[1] = need;
    end[1] = at;
  }
}

void RoundNeeds::Deepest::add(uint64_t more) {
  for (int i = 0; i < 2; ++i) {
    // Empty slots are not raised, so they never look like a real path.
    if (end[i] != kEmpty) bytes[i] = addNeeds(bytes[i], more);
  }
}

RoundNeeds::RoundNeeds(const BoundGraph& graph, const BoundFacts& bound,
                       const std::vector<uint32_t>& whole)
    : graph_(graph),
      bound_(bound),
      whole_(whole),
      part_(graph.size(), kUnvisited),
      deepest_(graph.size()),
      closed_(graph.size(), 0) {}

uint64_t RoundNeeds::annotated(uint32_t node) const {
  return bound_.annotations[bound_.stackOf.at(graph_.nodes[node])].value;
}

void RoundNeeds::takeCall(uint32_t caller, uint32_t callee, uint32_t part,
                          Deepest& deepest, uint64_t& closed) const {
  // whole_ holds each node's component in the whole graph; a different one means the call leaves
  // the recursion.
  if (whole_[callee] != whole_[caller]) {
    // It leaves the recursion: the callee's total, whatever wrapped below.
    const RoutineEntry& entry = *graph_.nodes[callee];
    const uint64_t need = entry.wrapReached ? kBeyond32Bits : entry.totalBytes;
    deepest.take(need, kNoEnd);
    closed = std::max(closed, need);
  } else if ((graph_.nodes[callee]->flags & ROUTINE_STACK_ANNOTATED) != 0) {
    // A call of an annotated member ends the path there with that member's annotation, recorded
    // under that member so below can leave it out. It adds nothing to closed.
    deepest.take(annotated(callee), callee);
  } else if (part_[callee] != part) {
    deepest.takeAll(deepest_[callee]);
    closed = std::max(closed, closed_[callee]);
  }
}

void RoundNeeds::takeExternals(uint32_t node, Deepest& deepest,
                               uint64_t& closed) const {
  const CallsByCaller& externals = graph_.externals;
  for (uint32_t i = externals.start[node]; i < externals.start[node + 1]; ++i) {
    const ExternalRoutine& name =
        bound_.externals.routines()[externals.routines[i]];
    // External names that have a value, or that have no known size, add nothing here.
    if (name.value || !name.size) continue;
    deepest.take(name.size->bytes, kNoEnd);
    closed = std::max<uint64_t>(closed, name.size->bytes);
  }
}

void RoundNeeds::take(const std::vector<uint32_t>& part,
                      std::optional<uint32_t> depth) {
  const uint32_t id = parts_++;
  for (const uint32_t node : part) part_[node] = id;
  Deepest deepest;
  deepest.take(0, kNoEnd);  // a path may end in the part
  uint64_t closed = 0;
  uint64_t frame = 0;
  // A part with several members, or one whose member calls itself (found in the loop), is a
  // recursion.
  bool recursion = part.size() > 1;
  for (const uint32_t node : part) {
    frame = std::max(frame, frameNeed(*graph_.nodes[node]));
    for (uint32_t i = graph_.callStart[node]; i < graph_.callStart[node + 1];
         ++i) {
      recursion = recursion || graph_.callees[i] == node;
      takeCall(node, graph_.callees[i], id, deepest, closed);
    }
    takeExternals(node, deepest, closed);
  }
  // A recursion's frames: depth x its largest frame; the product of two
  // numbers below 2^32 fits 64 bits.
  const uint64_t frames =
      recursion && frame < kBeyond32Bits
          ? std::min(kBeyond32Bits, depth.value_or(1) * frame)
          : frame;
  // Frames of 20, 12 and 8 at depth 4 add 4 × 20 = 80 to each occupied slot and to closed. A part
  // that is not a recursion adds only its one frame.
  deepest.add(frames);
  closed = addNeeds(closed, frames);
  for (const uint32_t node : part) {
    // Every member of a part gets the same figures, so a caller merges the whole part whichever
    // member it calls.
    deepest_[node] = deepest;
    closed_[node] = closed;
  }
}

std::optional<uint64_t> RoundNeeds::below(uint32_t node) const {
  std::optional<uint64_t> deepest;
  for (uint32_t i = graph_.callStart[node]; i < graph_.callStart[node + 1];
       ++i) {
    const uint32_t callee = graph_.callees[i];
    // Only calls that stay inside the recursion count; what the routine calls outside it is left
    // to its own total.
    if (whole_[callee] != whole_[node]) continue;
    uint64_t need = 0;
    if (callee == node) {
      need = 0;  // calling it again: what its annotation closes
    } else if ((graph_.nodes[callee]->flags & ROUTINE_STACK_ANNOTATED) != 0) {
      need = annotated(callee);
    } else {
      // closed_ is the need when annotated members count nothing. without(node) is the deepest
      // stored path that does not end back at node, so a round that returns to node is left out.
      need = std::max(closed_[callee], deepest_[callee].without(node));
    }
    deepest = std::max(deepest.value_or(0), need);
  }
  // Stays empty when no callee lies in node's recursion.
  return deepest;
}

}  // namespace memtally
