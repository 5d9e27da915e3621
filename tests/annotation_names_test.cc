#include "analysis/annotation_names.h"

#include <gtest/gtest.h>

#include <string>

namespace memtally {
namespace {

// A table of `modules` modules M0, M1, ... and d0/X, d1/X, ... that each
// define Put, Private in M1, and M0's Get; the map alone names Ghost.Put.
class AnnotationNamesTest : public ::testing::Test {
 protected:
  void build(uint32_t modules) {
    for (uint32_t i = 0; i < modules; ++i) {
      define("M" + std::to_string(i), "Put", i == 1 ? ROUTINE_PRIVATE : 0);
      define("d" + std::to_string(i) + "/X", "Put", 0);
    }
    define("M0", "Get", 0);
    lookupOrAddRoutine(table_, "Ghost", "Put", true);
    ensureRoutineOrder(table_);
  }

  RoutineEntry* define(const std::string& module, const char* routine,
                       uint32_t flags) {
    RoutineEntry* entry = lookupOrAddRoutine(table_, module, routine, true);
    entry->flags = ROUTINE_DEFINED | flags;
    return entry;
  }

  RoutineEntry* find(const char* module, const char* routine) {
    return lookupOrAddRoutine(table_, module, routine, false);
  }

  RoutineTable table_;
};

TEST_F(AnnotationNamesTest, NamesMeanTheRoutinesTheirModulesDefine) {
  build(4);
  AnnotationNames names(table_);
  // Every definition, in routine order; the map's Ghost.Put is none.
  const NamedRoutines& put = names.named("PUT");
  EXPECT_EQ(put.all.count, 8u);
  EXPECT_EQ(put.all.names(), "M0.Put, M1.Put, M2.Put and 5 more");
  EXPECT_EQ(put.publicOnes.count, 7u);
  EXPECT_EQ(put.publicOnes.names(), "M0.Put, M2.Put, M3.Put and 4 more");
  EXPECT_EQ(names.named("get").all.only(), find("M0", "Get"));
  EXPECT_EQ(names.named("Ghost.Put").all.count, 0u);
  // A last component names every module of it, a whole name its own.
  EXPECT_EQ(names.named("x.put").all.count, 4u);
  EXPECT_EQ(names.named("D2/x.Put").all.only(), find("d2/X", "Put"));
  EXPECT_EQ(names.named("d9/X.Put").all.count, 0u);
  EXPECT_EQ(names.named("M1.Put").all.only(), find("M1", "Put"));
  // A call from M1 sees its own Private Put; one from M2 does not.
  EXPECT_EQ(names.calledFrom("M1", "Put").count, 8u);
  EXPECT_EQ(names.calledFrom("M2", "Put").count, 7u);
  EXPECT_EQ(names.calledFrom("M2", "Put").names(LastJoin::kAnd),
            "M0.Put, M2.Put, M3.Put and 4 more");
  EXPECT_EQ(names.calledFrom("M2", "M1.Put").only(), find("M1", "Put"));
}

// Naming one routine of 400 modules 1200 times, in every form, looks at
// each routine once per name, not once per line.
TEST_F(AnnotationNamesTest, EachNameIsLookedUpOnce) {
  constexpr uint32_t kModules = 400;
  build(kModules);
  AnnotationNames names(table_);
  for (uint32_t line = 0; line < kModules; ++line) {
    const std::string module = "M" + std::to_string(line);
    EXPECT_EQ(names.named(line % 2 == 0 ? "Put" : "pUT").all.count,
              2 * kModules);
    EXPECT_EQ(names.named("X.Put").all.count, kModules);
    EXPECT_EQ(names.calledFrom(module, "Put").count,
              2 * kModules - (line == 1 ? 0 : 1));
    EXPECT_EQ(names.named("d" + std::to_string(line) + "/X.Put").all.count, 1u);
  }
  // Put's run and X's routines once each, a routine per call and per
  // whole name.
  EXPECT_LE(names.examined(), 2 * kModules + 1 + kModules + 2 * kModules);
}

}  // namespace
}  // namespace memtally
