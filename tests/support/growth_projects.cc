/*
 * Builds in-memory projects whose size grows with n, each made of a project list, sources, a
 * minimal map and, for R, an annotation file. The sources are built as strings in a loop, so their
 * length grows linearly with n. growthCases pairs each builder except floodProject with the
 * command-line options it is run with; a caller makes a project with `make(n)` and runs `args` on
 * it.
 */
#include "support/growth_projects.h"

namespace memtally::testing {

// For n = 3: Main calls s0 and starts s0, s1 and s2 as tasks on k; s0 calls s1, s1 calls s2, and
// s2 calls nothing.
MemoryFileSystem taskChainProject(size_t n) {
  std::string main = "Sub Main()\n  s0\n";
  std::string routines;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "s" + std::to_string(i);
    main += "  CallTask \"" + name + "\", k\n";
    routines += "Sub " + name + "()\n";
    // The last routine ends the chain with no call.
    if (i + 1 < n) routines += "  s" + std::to_string(i + 1) + "\n";
    routines += "End Sub\n";
  }
  MemoryFileSystem files;
  files.add("C.bxp", "C.bas\n");
  files.add("C.bas", main + "End Sub\n" + routines);
  // A map with no sections: nothing but the RAM line.
  files.add("C.mpp", "RAM allocated: 0\n");
  return files;
}

// Every module is named Serial, each in its own directory d_i, so `Serial.Put_i` matches n modules
// by its last name and only one by its routine.
MemoryFileSystem qualifiedNamesProject(size_t n) {
  MemoryFileSystem files;
  std::string list = "Main.bas\n";
  std::string main = "Sub Main()\n";
  for (size_t i = 0; i < n; ++i) {
    const std::string index = std::to_string(i);
    const std::string file = "d" + index + "/Serial.bas";
    list += file + "\n";
    files.add(file, "Public Sub Put" + index + "()\nEnd Sub\n");
    main += "  Serial.Put" + index + "\n";
  }
  files.add("Q.bxp", list);
  files.add("Main.bas", main + "End Sub\n");
  files.add("Q.mpp", "RAM allocated: 0\n");
  return files;
}

// Each Serial declares only a Private Hidden array, and no Gone_i is declared anywhere, so every
// one of the n starts names an array that is not found.
MemoryFileSystem qualifiedStacksProject(size_t n) {
  MemoryFileSystem files;
  std::string list = "Main.bas\n";
  std::string main = "Sub Main()\n";
  for (size_t i = 0; i < n; ++i) {
    const std::string index = std::to_string(i);
    const std::string file = "d" + index + "/Serial.bas";
    list += file + "\n";
    files.add(file, "Private Hidden(1 To 4) As Byte\n");
    main += "  CallTask \"Worker\", Serial.Gone" + index + "\n";
  }
  files.add("S.bxp", list);
  files.add("Main.bas", main + "End Sub\nSub Worker()\nEnd Sub\n");
  files.add("S.mpp", "RAM allocated: 0\n");
  return files;
}

// Routine r_i calls r_((i+1) mod n), closing one ring. The annotation `recursion r0 3` gives it a
// depth. Tasks start at r0, r4, r8 and so on, and x_i is sized 1 to 50 bytes, repeating every 50
// routines.
MemoryFileSystem boundRingProject(size_t n) {
  std::string source = "Sub Main()\n  Call r0\n";
  std::string annotations = "recursion r0 3\n";
  for (size_t i = 0; i < n; i += 4) {
    source += "  CallTask \"r" + std::to_string(i) + "\", k\n";
  }
  source += "End Sub\n";
  for (size_t i = 0; i < n; ++i) {
    const std::string index = std::to_string(i);
    source += "Sub r" + index + "()\n  Call r" + std::to_string((i + 1) % n) +
              "\n  x" + index + " 1\nEnd Sub\n";
    // i % 50 + 1 keeps every size between 1 and 50; for example x49 gets 50 and x50 gets 1.
    annotations += "stack x" + index + " " + std::to_string(i % 50 + 1) + "\n";
  }
  MemoryFileSystem files;
  files.add("R.bxp", "R.bas\n");
  files.add("R.bas", source);
  files.add("R.mpp", "RAM allocated: 0\n");
  files.add("R.mta", annotations);
  return files;
}

// Each name gets a call in Main, a definition, and a map line giving its Arg1 a size, so the names
// chosen by the caller fill the tables the analysis builds.
MemoryFileSystem floodProject(const std::vector<std::string>& names) {
  std::string calls;
  std::string definitions;
  std::string map = "RAM allocated: 0\nFORMAL PARAMETERS\n";
  for (const std::string& name : names) {
    calls += "  " + name + "\n";
    definitions += "Sub " + name + "()\nEnd Sub\n";
    map += "  400  1  Flood." + name + ".Arg1\n";
  }
  MemoryFileSystem files;
  files.add("Flood.bxp", "Flood.bas\n");
  files.add("Flood.bas", "Sub Main()\n" + calls + "End Sub\n" + definitions);
  files.add("Flood.mpp", map + "LOCAL VARIABLES\nCODE MEMORY\n");
  return files;
}

// Several cases share one builder, so each output form and mode is checked on the same growing
// project.
std::vector<GrowthCase> growthCases() {
  // Chains that share almost every step.
  const char* chains = "chains sharing their steps";
  // Each qualified name must be decided at once, not by trying every
  // module of that last name.
  const char* qualified = "qualified names against many modules";
  const char* stacks = "qualified stack arrays against many modules";
  const char* ring = "bound mode over one long recursion";
  return {
      {chains, {"--path", "C"}, taskChainProject},
      {chains, {"--json", "C"}, taskChainProject},
      {chains, {"--dot", "C"}, taskChainProject},
      {chains, {"--html", "C"}, taskChainProject},
      {qualified, {"--check", "Q"}, qualifiedNamesProject},
      {qualified, {"--json", "Q"}, qualifiedNamesProject},
      {stacks, {"--tasks", "S"}, qualifiedStacksProject},
      {ring,
       {"--bound", "-d", "-u", "-c", "--path", "--tasks", "--check", "R"},
       boundRingProject},
      {ring, {"--bound", "--json", "R"}, boundRingProject},
      {ring, {"--bound", "--dot", "R"}, boundRingProject},
      {ring, {"--bound", "--html", "R"}, boundRingProject},
      {"bound mode's chains",
       {"--bound", "--path", "--tasks", "C"},
       taskChainProject},
  };
}

}  // namespace memtally::testing
