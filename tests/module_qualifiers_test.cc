#include "scan/module_qualifiers.h"

#include <gtest/gtest.h>

#include <vector>

namespace memtally {
namespace {

TEST(ModuleQualifiersTest, QualifiedNameMeansThePublicRoutineOfTheFirstModule) {
  RoutineTable table;
  const auto define = [&table](const char* module, const char* routine,
                               uint32_t flags) {
    RoutineEntry* entry = lookupOrAddRoutine(table, module, routine, true);
    entry->flags = ROUTINE_DEFINED | flags;
    return entry;
  };
  const RoutineEntry* serialPut = define("Serial", "Put", ROUTINE_PRIVATE);
  const RoutineEntry* srcPut = define("src/Serial", "Put", 0);
  const RoutineEntry* libPut = define("lib\\SERIAL", "Put", 0);
  const RoutineEntry* libGet = define("lib\\SERIAL", "Get", 0);
  const RoutineEntry* ioGet = define("Io", "Get", 0);
  ModuleQualifiers qualifiers;
  for (const char* name :
       {"Serial", "src/Serial", "lib\\SERIAL", "serial", "Io"}) {
    qualifiers.add(name);
  }
  qualifiers.indexRoutines(table);
  // The private Put of the first Serial does not count; letter case never.
  EXPECT_EQ(qualifiers.findPublic("sErIaL", "pUT"), srcPut);
  EXPECT_EQ(qualifiers.findPublic("Serial", "Get"), libGet);
  EXPECT_EQ(qualifiers.findPublic("IO", "get"), ioGet);
  // The last component qualifies, and so does the whole name as listed,
  // but no other part of it.
  EXPECT_EQ(qualifiers.findPublic("src/Serial", "Put"), srcPut);
  EXPECT_EQ(qualifiers.findPublic("LIB\\serial", "put"), libPut);
  EXPECT_EQ(qualifiers.findPublic("lib/Serial", "Put"), nullptr);
  EXPECT_EQ(qualifiers.findPublic("x/src/Serial", "Put"), nullptr);
  EXPECT_EQ(qualifiers.findPublic("Seria", "Put"), nullptr);
  EXPECT_EQ(qualifiers.findPublic("", "Put"), nullptr);
  EXPECT_EQ(qualifiers.findPublic("Io", "Put"), nullptr);
  // Every routine of the name, private ones too, in the order added.
  EXPECT_EQ(qualifiers.findAll("SERIAL", "put"),
            (std::vector<const RoutineEntry*>{serialPut, srcPut, libPut}));
  EXPECT_EQ(qualifiers.findAll("Serial", "Get"),
            (std::vector<const RoutineEntry*>{libGet}));
  EXPECT_TRUE(qualifiers.findAll("Io", "Put").empty());
  EXPECT_EQ(qualifiers.findAll("src/Serial", "Put"),
            std::vector<const RoutineEntry*>{srcPut});
  EXPECT_TRUE(qualifiers.findAll("src/Serial", "Get").empty());
  // The modules a qualifier names, as added.
  EXPECT_EQ(
      qualifiers.modulesNamed("SERIAL"),
      (std::vector<std::string_view>{"Serial", "src/Serial", "lib\\SERIAL"}));
  EXPECT_EQ(qualifiers.modulesNamed("src/serial"),
            std::vector<std::string_view>{"src/Serial"});
  EXPECT_TRUE(qualifiers.modulesNamed("src").empty());
  EXPECT_EQ(lastPathComponent("a/b\\c"), "c");
  EXPECT_EQ(lastPathComponent("dir/"), "");
  EXPECT_EQ(lastPathComponent("plain"), "plain");
}

}  // namespace
}  // namespace memtally
