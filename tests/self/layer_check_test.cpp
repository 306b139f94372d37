// The layer check on small trees of its own and on a copy of this tree: includes against the
// layer table, cycles between folders and between modules, found and named.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/layers/include_graph.h"
#include "tools/layers/layer_table.h"

namespace {

namespace fs = std::filesystem;

// A tree of files, each given as its path and the files it includes (quoted, or as given when
// in angle brackets).
struct TreeFile {
  // Relative to the temporary folder; WriteTree makes the folders on the way to it and also writes
  // this path as the file's first line.
  std::string path;
  std::vector<std::string> includes;
};

void WriteTree(const TempDir& dir, const std::vector<TreeFile>& files) {
  for (const TreeFile& file : files) {
    const fs::path path = fs::path(dir.Path()) / file.path;
    fs::create_directories(path.parent_path());
    std::string text = "// " + file.path + "\n#pragma once\n#include <vector>\n";
    for (const std::string& include : file.includes) {
      text += "#include " + (include.starts_with("<") ? include : "\"" + include + "\"") + "\n";
    }
    // ASSERT needs a function that returns void, and a failure ends this helper alone: the calling
    // test goes on with the files written so far.
    ASSERT_TRUE(WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end())));
  }
}

struct FolderCase {
  const char* name;
  std::vector<TreeFile> files;
  // A cycle is written as a closed path, its first name repeated at the end, and starts at the
  // name that sorts first: game and bees including each other give bees, game, bees.
  std::vector<std::vector<std::string>> cycles;
};

class FolderCycles : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderCycles, AreFoundAndNamed) {
  const TempDir dir;
  WriteTree(dir, GetParam().files);
  // Four roots are read with their subfolders, which is how platform/sdl comes in through
  // platform. FolderOf then merges files into folders, so an include between two files becomes an
  // edge between their folders.
  const PartGraph graph =
      GraphOf(ReadIncludes(dir.Path(), {"game", "bees", "platform", "tools"}), FolderOf);
  EXPECT_EQ(Cycles(graph), GetParam().cycles);
}

// Cycles here are between folders, even where no file reaches itself: game/flow.cpp includes
// bees/bees.h and bees/move.cpp includes game/flow.h, which closes bees, game, bees though both
// headers are empty. DownwardOnly holds only while platform/sdl counts apart from platform:
// merged, platform would include game through main.cpp and game would include platform through
// screen.h.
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
  // Clock, machine and tones form a ring through their sources, while each also includes its own
  // header. Random includes clock but nobody includes random, so it hangs on the ring without
  // being part of it.
  WriteTree(dir, {{"platform/clock.h", {}},
                  {"platform/clock.cpp", {"platform/clock.h", "platform/machine.h"}},
                  {"platform/machine.h", {}},
                  {"platform/machine.cpp", {"platform/machine.h", "platform/tones.h"}},
                  {"platform/tones.h", {}},
                  {"platform/tones.cpp", {"platform/tones.h", "platform/clock.h"}},
                  {"platform/random.h", {}},
                  {"platform/random.cpp", {"platform/random.h", "platform/clock.h"}}});
  // ModuleOf gives clock.h and clock.cpp the one name platform/clock, so a source including its
  // own header stays within its module and must not count as a cycle.
  const PartGraph graph = GraphOf(ReadIncludes(dir.Path(), {"platform"}), ModuleOf);
  const auto cycles = Cycles(graph);
  // An ASSERT, because the lines below index the first cycle.
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0], (std::vector<std::string>{"platform/clock", "platform/machine",
                                                 "platform/tones", "platform/clock"}));
  EXPECT_EQ(Describe(graph, cycles[0]),
            "platform/clock -> platform/machine -> platform/tones -> platform/clock "
            "(platform/clock.cpp:5 includes platform/machine.h; platform/machine.cpp:5 includes "
            "platform/tones.h; platform/tones.cpp:5 includes platform/clock.h)");
  const auto groups = CycleGroups(graph);
  ASSERT_EQ(groups.size(), 1u);
  // Random can reach the ring, but no path leads from the ring back to it, so the group must leave
  // it out.
  EXPECT_FALSE(groups[0].contains("platform/random"));
}

// A module's own internal header is the module: it may include the module's public header.
TEST(ModuleCycles, AnInternalHeaderBelongsToItsModule) {
  // The ending _internal is dropped from a name, but a file called just internal.h has nothing in
  // front of it and keeps its name.
  EXPECT_EQ(ModuleOf("platform/screen_internal.h"), "platform/screen");
  EXPECT_EQ(ModuleOf("platform/internal.h"), "platform/internal");
  const TempDir dir;
  // If screen_internal were a module of its own, this tree would have a cycle: screen.cpp includes
  // the internal header, which includes screen.h. The include from text.cpp is one more edge into
  // screen, with none back.
  WriteTree(dir, {{"platform/screen.h", {}},
                  {"platform/screen_internal.h", {"platform/screen.h"}},
                  {"platform/screen.cpp", {"platform/screen.h", "platform/screen_internal.h"}},
                  {"platform/text.cpp", {"platform/screen_internal.h"}}});
  EXPECT_TRUE(Cycles(GraphOf(ReadIncludes(dir.Path(), {"platform"}), ModuleOf)).empty());
}

// A small table for the cases: the game over the PC, and a host beside the game.
constexpr char kTable[] =
    "# folder  target  may include\n"
    "pc        zap_pc\n"
    "game      zap_game   pc   # the game\n"
    "hosts/sdl zap_sdl    pc\n"
    ".         zaphive    game hosts/sdl\n";

TEST(LayerTable, ReadsEachFolderWithWhatItMayUse) {
  std::string error;
  const std::optional<LayerTable> table = ParseLayerTable(kTable, &error);
  ASSERT_TRUE(table) << error;
  // Folders keep the order of the rows, lowest layer first.
  EXPECT_EQ(table->folders, (std::vector<std::string>{"pc", "game", "hosts/sdl", "."}));
  // Words after the # in the game's row are a comment and must not turn up as folders it may use.
  EXPECT_EQ(table->may_include.at("game"), (std::set<std::string>{"pc"}));
  EXPECT_EQ(table->may_include.at("."), (std::set<std::string>{"game", "hosts/sdl"}));
  // A row that names no uses still has its entry, an empty set; at() would throw if it were
  // absent.
  EXPECT_TRUE(table->may_include.at("pc").empty());
  EXPECT_EQ(LayerOf(*table, "game/a.cpp"), "game");
  EXPECT_EQ(LayerOf(*table, "hosts/sdl/x/b.h"), "hosts/sdl");
  // The row "." stands for files directly in the root and does not catch the rest: main.cpp
  // belongs to it, but tests/game/a_test.cpp and hosts/other.h lie under no listed folder and get
  // the empty name.
  EXPECT_EQ(LayerOf(*table, "main.cpp"), ".");
  EXPECT_EQ(LayerOf(*table, "tests/game/a_test.cpp"), "");
  EXPECT_EQ(LayerOf(*table, "hosts/other.h"), "");
}

TEST(LayerTable, RefusesAUseFromAboveATwiceListedFolderAndARowWithoutTarget) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"game zap_game pc\npc zap_pc\n", "line 1: game uses pc, which is not listed below it"},
      {"pc zap_pc\ngame zap_game game\n", "line 2: game uses game, which is not listed below it"},
      {"pc zap_pc\n\npc zap_other\n", "line 3: pc is listed twice"},
      {"pc\n", "line 1: a folder without its target"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseLayerTable(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

struct WrongWayCase {
  const char* name;
  std::vector<TreeFile> files;
  // Written without quotes or angle brackets, in the order of the files and of the lines within
  // each.
  std::vector<std::string> wrong;  // "FROM includes TO" of each wrong-way include
};

class WrongWay : public testing::TestWithParam<WrongWayCase> {};

// Each case builds a tree and holds it against kTable, where "." may use game and hosts/sdl, and
// both of those may use pc only.
TEST_P(WrongWay, IncludesOutsideTheTableAreNamed) {
  const TempDir dir;
  WriteTree(dir, GetParam().files);
  std::string error;
  const std::optional<LayerTable> table = ParseLayerTable(kTable, &error);
  ASSERT_TRUE(table) << error;
  std::vector<std::string> wrong;
  // The roots read are the table's own folders, so a file outside them is not judged for what it
  // includes: tests/t.h includes a host unreported, while the include of tests/t.h from game/a.cpp
  // is named.
  for (const IncludeLine& include :
       WrongWayIncludes(*table, ReadIncludes(dir.Path(), table->folders))) {
    wrong.push_back(include.from + " includes " + include.written);
  }
  EXPECT_EQ(wrong, GetParam().wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, WrongWay,
    testing::Values(WrongWayCase{"DownAndWithinAFolder",
                                 {{"main.cpp", {"game/a.h", "hosts/sdl/s.h"}},
                                  {"game/a.h", {"pc/p.h", "game/b.h"}},
                                  {"game/b.h", {}},
                                  {"hosts/sdl/s.h", {"pc/p.h"}},
                                  {"pc/p.h", {}}},
                                 {}},
                    WrongWayCase{"TheGameIncludesAHost",
                                 {{"game/a.cpp", {"pc/p.h", "hosts/sdl/s.h"}},
                                  {"hosts/sdl/s.h", {}},
                                  {"pc/p.h", {}}},
                                 {"game/a.cpp includes hosts/sdl/s.h"}},
                    WrongWayCase{"ThePcIncludesTheGameWithNoCycle",
                                 {{"pc/p.cpp", {"game/a.h"}}, {"game/a.h", {}}},
                                 {"pc/p.cpp includes game/a.h"}},
                    WrongWayCase{"TheMainReachesPastWhatItUses",
                                 {{"main.cpp", {"pc/p.h"}}, {"pc/p.h", {}}},
                                 {"main.cpp includes pc/p.h"}},
                    WrongWayCase{"AngleBracketsAreIncludesToo",
                                 {{"pc/p.cpp", {"<game/a.h>", "<vector>", "<SDL.h>"}},
                                  {"game/a.h", {"<X11/Xlib.h>", "<pc/p.h>"}},
                                  {"pc/p.h", {}}},
                                 {"pc/p.cpp includes game/a.h"}},
                    WrongWayCase{"ClimbingIsRefusedWhereverItLands",
                                 {{"game/a.cpp", {"game/../pc/p.h", "<game/../hosts/sdl/s.h>"}},
                                  {"game/b.cpp", {"../pc/p.h"}},
                                  {"hosts/sdl/s.h", {}},
                                  {"pc/p.h", {}}},
                                 {"game/a.cpp includes game/../pc/p.h",
                                  "game/a.cpp includes game/../hosts/sdl/s.h",
                                  "game/b.cpp includes ../pc/p.h"}},
                    WrongWayCase{"AFileOfNoLayer",
                                 {{"game/a.cpp", {"tests/t.h"}},
                                  {"tests/t.h", {"hosts/sdl/s.h"}},
                                  {"hosts/sdl/s.h", {}}},
                                 {"game/a.cpp includes tests/t.h"}}),
    [](const testing::TestParamInfo<WrongWayCase>& info) { return info.param.name; });

// The program the build runs, on a copy of this very tree: it passes as the tree is, and fails
// naming the include when a file is made to climb with "..", in quotes or angle brackets, or to
// include a header its own row does not name.
TEST(LayerCheckProgram, FailsOnEachWrongWayIncludePlantedInThisTree) {
  // The plants below change source files, so they go into a copy and the real tree is left alone.
  const TempDir copy;
  for (const char* folder : {"status", "program", "game", "pc", "hosts", "tools"}) {
    fs::copy(fs::path(ZAP_SOURCE_DIR) / folder, fs::path(copy.Path()) / folder,
             fs::copy_options::recursive);
  }
  fs::copy(fs::path(ZAP_SOURCE_DIR) / "main.cpp", copy.In("main.cpp"));
  // Runs the check on the copy in the given mode, puts its standard output in *out and returns its
  // exit status, or -1 if it did not exit normally. The output file is overwritten by each run.
  const auto run = [&copy](const std::string& what, std::string* out) {
    const std::string out_file = copy.In("out.txt");
    const std::string command =
        std::string(ZAP_BINARY_DIR) + "/layer_check " + copy.Path() + " " + what + " >" + out_file;
    const int raw = std::system(command.c_str());
    const std::vector<uint8_t> bytes = ReadFileBytes(out_file);
    *out = std::string(bytes.begin(), bytes.end());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  std::string out;
  // The unchanged copy must pass first, or a failure below would not prove that the plant caused
  // it.
  EXPECT_EQ(run("layers", &out), 0) << out;
  EXPECT_EQ(run("modules", &out), 0) << out;

  // Each wrong include is planted alone, and the tree put back after it.
  const struct {
    const char* file;
    // Goes into the file as it stands after the word #include, so it carries its own quotes or
    // angle brackets.
    const char* include;
    // The part of the message that follows the file and line number.
    const char* refusal;
  } plants[] = {
      {"game/bees/move_bee.cpp", "<game/bees/../../hosts/sdl/speaker.h>",
       " includes game/bees/../../hosts/sdl/speaker.h, which climbs with '..'"},
      {"pc/screen.cpp", "<pc/../game/flow/game.h>",
       " includes pc/../game/flow/game.h, which climbs with '..'"},
      {"game/bees/move_bee.cpp", "\"game/bees/../../hosts/sdl/speaker.h\"",
       " includes game/bees/../../hosts/sdl/speaker.h, which climbs with '..'"},
      {"hosts/sim/sim_host.cpp", "\"tools/png/indexed_png.h\"",
       " includes tools/png/indexed_png.h, but hosts/sim may include only hosts/poll, "
       "hosts/replay, pc, status"},
      {"game/flow/start_game.cpp", "\"hosts/sdl/speaker.h\"",
       " includes hosts/sdl/speaker.h, but game/flow may include only "
       "game/bees, game/player, game/shared, pc, status"},
  };
  for (const auto& plant : plants) {
    const std::string file = copy.In(plant.file);
    const std::vector<uint8_t> before = ReadFileBytes(file);
    // The stream is a temporary, closed at the end of this statement, so the line is on disk
    // before the check runs. Appending leaves the numbers of the existing lines as they were; the
    // file is only read as text, never compiled.
    std::ofstream(file, std::ios::app) << "#include " << plant.include << "\n";
    EXPECT_EQ(run("layers", &out), 1) << plant.include;
    // The match stops at the colon before the line number, which depends on how long the real
    // source happens to be.
    EXPECT_NE(out.find(std::string("wrong-way include: ") + plant.file + ":"), std::string::npos)
        << out;
    EXPECT_NE(out.find(plant.refusal), std::string::npos) << out;
    // An ASSERT, since a plant left behind would make the later runs fail for the wrong reason.
    ASSERT_TRUE(WriteFileBytes(file, before));
  }
  // Passing again shows that the last plant is gone too.
  EXPECT_EQ(run("layers", &out), 0) << out;
  // The word folders is no mode of the program and gives 2, kept apart from the 1 of a wrong
  // include.
  EXPECT_EQ(run("folders", &out), 2);
}

// Modules of the PC whose sources include each other's headers are refused; the layers pass.
TEST(LayerCheckProgram, FailsOnACycleBetweenModulesOfThePc) {
  const TempDir modules;
  // Each source includes the other module's header, while the headers include nothing: the cycle
  // exists only once a.h and a.cpp are taken as one module.
  WriteTree(modules, {{"pc/a.h", {}},
                      {"pc/a.cpp", {"pc/a.h", "pc/b.h"}},
                      {"pc/b.h", {}},
                      {"pc/b.cpp", {"pc/b.h", "pc/a.h"}}});
  const std::string out_file = modules.In("out.txt");
  const std::string command =
      std::string(ZAP_BINARY_DIR) + "/layer_check " + modules.Path() + " modules >" + out_file;
  const int raw = std::system(command.c_str());
  // The exit status means something only after a normal exit, so the test stops here otherwise.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::vector<uint8_t> bytes = ReadFileBytes(out_file);
  EXPECT_NE(std::string(bytes.begin(), bytes.end())
                .find("include cycle between modules: pc/a -> pc/b -> pc/a"),
            std::string::npos);
}

}  // namespace
