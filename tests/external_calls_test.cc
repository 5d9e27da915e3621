// The external routines of a project: one record each, made whole when the
// name is first met, and the calls grouped by the caller's position.
#include "scan/external_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtally {
namespace {

// Fixture with one routine table and one external-call list. Every routine added here lives in
// module M.
class ExternalCallsTest : public ::testing::Test {
 protected:
  RoutineEntry* add(const char* routine) {
    return lookupOrAddRoutine(table_, "M", routine, true);
  }

  RoutineTable table_;
  ExternalCalls calls_;
};

TEST_F(ExternalCallsTest, OneRecordPerNameWithoutSizeUntilAnnotated) {
  const RoutineEntry& a = *add("A");
  const RoutineEntry& b = *add("B");
  // Names match without regard to case, so Delay, DELAY and delay share index 0. A second call
  // from the same caller adds no call and no site, and a call given no site adds none.
  EXPECT_EQ(calls_.record(a, "Delay", CallSite{0, 2, 3}), 0u);
  EXPECT_EQ(calls_.record(a, "DELAY", CallSite{0, 3, 3}), 0u);  // a's again
  EXPECT_EQ(calls_.record(b, "delay", CallSite{0, 7, 5}), 0u);
  EXPECT_EQ(calls_.record(b, "Debug.Print", std::nullopt), 1u);
  ASSERT_EQ(calls_.routines().size(), 2u);
  const ExternalRoutine& delay = calls_.routines()[0];
  EXPECT_EQ(delay.name, "Delay");
  EXPECT_EQ(delay.folded, "delay");
  ASSERT_EQ(delay.sites.size(), 2u);
  EXPECT_EQ(delay.sites[1].line, 7u);
  EXPECT_FALSE(delay.size.has_value());
  EXPECT_FALSE(delay.reached);
  EXPECT_TRUE(calls_.routines()[1].sites.empty());
  EXPECT_EQ(calls_.calls().size(), 3u);
  // find folds case too but matches whole names only, so Print does not find Debug.Print.
  EXPECT_EQ(calls_.find("debug.PRINT"), std::optional<uint32_t>(1));
  EXPECT_EQ(calls_.find("Print"), std::nullopt);

  // Size stays empty and reached stays false until set here, where setSize(1, {12, 4}) stores 12
  // bytes and annotation 4.
  calls_.setSize(1, {12, 4});
  calls_.markReached(0);
  EXPECT_TRUE(calls_.routines()[0].reached);
  ASSERT_TRUE(calls_.routines()[1].size.has_value());
  EXPECT_EQ(calls_.routines()[1].size->bytes, 12u);
  EXPECT_EQ(calls_.routines()[1].size->annotation, 4u);
}

TEST_F(ExternalCallsTest, CallsGroupByTheCallersPositionInRecordingOrder) {
  RoutineEntry* zed = add("Zed");
  RoutineEntry* alpha = add("Alpha");
  add("Mid");  // calls nothing outside
  calls_.record(*zed, "PutPin", std::nullopt);
  calls_.record(*alpha, "Delay", std::nullopt);
  calls_.record(*zed, "Delay", std::nullopt);
  calls_.record(*alpha, "GetADC", std::nullopt);
  ensureRoutineOrder(table_);  // Alpha, Mid, Zed
  // start holds one more entry than there are callers. The caller at position p owns
  // routines[start[p]] to routines[start[p+1]]. Alpha calls Delay (1) and GetADC (2), Mid calls
  // nothing, and Zed calls PutPin (0) and Delay (1), which gives start 0,2,2,4.
  const CallsByCaller grouped = calls_.byCaller(3);
  EXPECT_EQ(grouped.start, (std::vector<uint32_t>{0, 2, 2, 4}));
  EXPECT_EQ(grouped.routines, (std::vector<uint32_t>{1, 2, 0, 1}));
  // With no calls, every caller's range is empty.
  const CallsByCaller none = ExternalCalls().byCaller(2);
  EXPECT_EQ(none.start, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_TRUE(none.routines.empty());
}

}  // namespace
}  // namespace memtally
