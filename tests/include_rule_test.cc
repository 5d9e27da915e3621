// The layers of src/ include downwards only: base < routines < scan and map
// (which include neither the other) < analysis < report < driver. Every
// header and source is read for its #include "..." lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace memtally {
namespace {

// Each folder of src/ with its layer, counted from the bottom.
const std::map<std::string, int> kLayers = {
    {"base", 0},     {"routines", 1}, {"scan", 2},   {"map", 2},
    {"analysis", 3}, {"report", 4},   {"driver", 5},
};

// The folder that an #include line names, as in `#include "scan/lexer.h"`;
// empty for a line that is no such include.
std::string includedFolder(const std::string& line) {
  const std::string directive = "#include \"";
  if (line.rfind(directive, 0) != 0) return std::string();
  const size_t slash = line.find('/', directive.size());
  if (slash == std::string::npos) return std::string();
  return line.substr(directive.size(), slash - directive.size());
}

// Whether a file of `folder` may include one of `included`.
bool mayInclude(const std::string& folder, const std::string& included) {
  const auto layer = kLayers.find(included);
  if (layer == kLayers.end()) return false;
  return included == folder || layer->second < kLayers.at(folder);
}

// Every include of src/ that points up or sideways, as "FILE: LINE".
std::vector<std::string> wrongIncludes(const std::filesystem::path& src,
                                       size_t* files) {
  std::vector<std::string> wrong;
  for (const auto& [folder, layer] : kLayers) {
    for (const auto& entry :
         std::filesystem::directory_iterator(src / folder)) {
      ++*files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string included = includedFolder(line);
        if (!included.empty() && !mayInclude(folder, included)) {
          wrong.push_back(folder + "/" + entry.path().filename().string() +
                          ": " + line);
        }
      }
    }
  }
  return wrong;
}

TEST(IncludeRuleTest, FoldersIncludeOnlyTheirOwnAndLowerLayers) {
  size_t files = 0;
  const std::vector<std::string> wrong =
      wrongIncludes(std::filesystem::path(MEMTALLY_SOURCE_DIR) / "src", &files);
  EXPECT_GT(files, 50u) << "src/ was not found";
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(IncludeRuleTest, RuleTellsDownwardsFromUpwardsAndSideways) {
  EXPECT_EQ(includedFolder("#include \"scan/lexer.h\""), "scan");
  EXPECT_EQ(includedFolder("#include <string>"), "");
  EXPECT_EQ(includedFolder("// #include \"report/x.h\""), "");
  EXPECT_TRUE(mayInclude("scan", "base"));
  EXPECT_TRUE(mayInclude("scan", "scan"));
  EXPECT_TRUE(mayInclude("analysis", "map"));
  EXPECT_FALSE(mayInclude("scan", "analysis"));
  EXPECT_FALSE(mayInclude("base", "routines"));
  EXPECT_FALSE(mayInclude("map", "scan"));
  EXPECT_FALSE(mayInclude("report", "driver"));
  EXPECT_FALSE(mayInclude("base", "tests"));
}

}  // namespace
}  // namespace memtally
