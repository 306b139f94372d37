// The layer check on small trees of its own: cycles between folders and between modules are
// found and named, include chains that only go down pass.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/layers/include_graph.h"

namespace {

namespace fs = std::filesystem;

// A tree of files, each given as its path and the files it includes.
struct TreeFile {
  std::string path;
  std::vector<std::string> includes;
};

void WriteTree(const TempDir& dir, const std::vector<TreeFile>& files) {
  for (const TreeFile& file : files) {
    const fs::path path = fs::path(dir.Path()) / file.path;
    fs::create_directories(path.parent_path());
    std::string text = "// " + file.path + "\n#pragma once\n#include <vector>\n";
    for (const std::string& include : file.includes) text += "#include \"" + include + "\"\n";
    ASSERT_TRUE(WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end())));
  }
}

struct FolderCase {
  const char* name;
  std::vector<TreeFile> files;
  std::vector<std::vector<std::string>> cycles;
};

class FolderCycles : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderCycles, AreFoundAndNamed) {
  const TempDir dir;
  WriteTree(dir, GetParam().files);
  const PartGraph graph =
      GraphOf(ReadIncludes(dir.Path(), {"game", "bees", "platform", "tools"}), FolderOf);
  EXPECT_EQ(Cycles(graph), GetParam().cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, FolderCycles,
    testing::Values(FolderCase{"DownwardOnly",
                               {{"game/flow.cpp", {"bees/bees.h", "platform/screen.h"}},
                                {"bees/bees.h", {"platform/screen.h"}},
                                {"platform/screen.h", {}},
                                {"platform/sdl/main.cpp", {"game/flow.cpp", "platform/screen.h"}}},
                               {}},
                    FolderCase{"TwoFoldersIncludeEachOther",
                               {{"game/flow.cpp", {"bees/bees.h"}},
                                {"bees/move.cpp", {"game/flow.h"}},
                                {"bees/bees.h", {}},
                                {"game/flow.h", {}}},
                               {{"bees", "game", "bees"}}},
                    FolderCase{"ThroughAThirdFolder",
                               {{"game/a.h", {"bees/b.h"}},
                                {"bees/b.h", {"platform/c.h"}},
                                {"platform/c.h", {"game/a.h"}}},
                               {{"bees", "platform", "game", "bees"}}},
                    FolderCase{"SubfolderBackToItsParent",
                               {{"platform/sdl/host.cpp", {"platform/clock.h"}},
                                {"platform/clock.h", {"platform/sdl/host.h"}},
                                {"platform/sdl/host.h", {}}},
                               {{"platform", "platform/sdl", "platform"}}},
                    FolderCase{"ToolsSubfoldersAreFoldersOfTheirOwn",
                               {{"tools/png/png.h", {}},
                                {"tools/pic/pic.cpp", {"tools/png/png.h", "pic.h"}},
                                {"tools/pic/pic.h", {}}},
                               {}},
                    FolderCase{"IncludesOutsideTheTreeAreNoEdges",
                               {{"game/a.h", {"SDL.h", "missing/b.h"}}, {"bees/b.h", {"game/a.h"}}},
                               {}}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(ModuleCycles, APairIncludingItselfIsNoCycleButTwoPairsAre) {
  const TempDir dir;
  WriteTree(dir, {{"platform/clock.h", {}},
                  {"platform/clock.cpp", {"platform/clock.h", "platform/machine.h"}},
                  {"platform/machine.h", {}},
                  {"platform/machine.cpp", {"platform/machine.h", "platform/tones.h"}},
                  {"platform/tones.h", {}},
                  {"platform/tones.cpp", {"platform/tones.h", "platform/clock.h"}},
                  {"platform/random.h", {}},
                  {"platform/random.cpp", {"platform/random.h", "platform/clock.h"}}});
  const PartGraph graph = GraphOf(ReadIncludes(dir.Path(), {"platform"}), ModuleOf);
  const auto cycles = Cycles(graph);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0], (std::vector<std::string>{"platform/clock", "platform/machine",
                                                 "platform/tones", "platform/clock"}));
  EXPECT_EQ(Describe(graph, cycles[0]),
            "platform/clock -> platform/machine -> platform/tones -> platform/clock "
            "(platform/clock.cpp:5 includes platform/machine.h; platform/machine.cpp:5 includes "
            "platform/tones.h; platform/tones.cpp:5 includes platform/clock.h)");
  const auto groups = CycleGroups(graph);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_FALSE(groups[0].contains("platform/random"));
}

// A module's own internal header is the module: it may include the module's public header.
TEST(ModuleCycles, AnInternalHeaderBelongsToItsModule) {
  EXPECT_EQ(ModuleOf("platform/screen_internal.h"), "platform/screen");
  EXPECT_EQ(ModuleOf("platform/internal.h"), "platform/internal");
  const TempDir dir;
  WriteTree(dir, {{"platform/screen.h", {}},
                  {"platform/screen_internal.h", {"platform/screen.h"}},
                  {"platform/screen.cpp", {"platform/screen.h", "platform/screen_internal.h"}},
                  {"platform/text.cpp", {"platform/screen_internal.h"}}});
  EXPECT_TRUE(Cycles(GraphOf(ReadIncludes(dir.Path(), {"platform"}), ModuleOf)).empty());
}

// The program CTest runs: exit status 1 and the cycle on standard output for a tree with one,
// 0 for a tree without.
TEST(LayerCheckProgram, FailsNamingTheCycleAndPassesWithout) {
  const TempDir with_cycle, without;
  WriteTree(with_cycle, {{"game/a.h", {"pc/b.h"}}, {"pc/b.h", {"game/a.h"}}});
  WriteTree(without, {{"game/a.h", {"pc/b.h"}}, {"pc/b.h", {}}});
  const auto run = [](const TempDir& tree, const std::string& what, std::string* out) {
    const std::string out_file = tree.In("out.txt");
    const std::string command =
        std::string(ZAP_BINARY_DIR) + "/layer_check " + tree.Path() + " " + what + " >" + out_file;
    const int raw = std::system(command.c_str());
    const std::vector<uint8_t> bytes = ReadFileBytes(out_file);
    *out = std::string(bytes.begin(), bytes.end());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  std::string out;
  EXPECT_EQ(run(with_cycle, "folders", &out), 1);
  EXPECT_NE(out.find("include cycle between folders: game -> pc -> game (game/a.h:4 includes "
                     "pc/b.h; pc/b.h:4 includes game/a.h)"),
            std::string::npos)
      << out;
  EXPECT_EQ(run(without, "folders", &out), 0) << out;
  EXPECT_EQ(run(without, "modules", &out), 0) << out;

  // Modules: two pc pairs whose sources include each other's headers; the folder is one.
  const TempDir modules;
  WriteTree(modules, {{"pc/a.h", {}},
                      {"pc/a.cpp", {"pc/a.h", "pc/b.h"}},
                      {"pc/b.h", {}},
                      {"pc/b.cpp", {"pc/b.h", "pc/a.h"}}});
  EXPECT_EQ(run(modules, "folders", &out), 0) << out;
  EXPECT_EQ(run(modules, "modules", &out), 1);
  EXPECT_NE(out.find("include cycle between modules: pc/a -> pc/b -> pc/a"), std::string::npos)
      << out;
  EXPECT_EQ(run(without, "neither", &out), 2);
}

}  // namespace
