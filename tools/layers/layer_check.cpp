// Fails, naming the include, when the tree breaks its layers.
//
//   layer_check ROOT layers [TABLE]   every include of every folder of the layer table (by
//                                     default ROOT/tools/layers/layers.txt) goes to its own
//                                     folder or to one the table lets it use
//   layer_check ROOT as FOLDER FILE   the same for one file, as if it were a file of FOLDER
//   layer_check ROOT modules          no module of pc/ (a module: NAME.h and NAME.cpp) includes
//                                     one that includes it back
// The build runs the first before it builds any layer, so a wrong include fails the build.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/layers/include_graph.h"
#include "tools/layers/layer_table.h"

namespace {

std::optional<LayerTable> TableOrComplain(const std::string& path) {
  std::string error;
  std::optional<LayerTable> table = ReadLayerTable(path, &error);
  if (!table) std::fprintf(stderr, "layer_check: %s\n", error.c_str());
  return table;
}

int CheckLayers(const std::string& root, const std::string& table_path) {
  const std::optional<LayerTable> table = TableOrComplain(table_path);
  if (!table) return 2;
  const std::vector<IncludeLine> includes = ReadIncludes(root, table->folders);
  const std::vector<IncludeLine> wrong = WrongWayIncludes(*table, includes);
  for (const IncludeLine& include : wrong) {
    std::printf("wrong-way include: %s\n", DescribeWrongWay(*table, include).c_str());
  }
  if (!wrong.empty()) return 1;
  std::printf("every include goes down the %zu layers (%zu includes read)\n", table->folders.size(),
              includes.size());
  return 0;
}

int CheckFileAs(const std::string& root, const std::string& layer, const std::string& file) {
  const std::optional<LayerTable> table = TableOrComplain(root + "/tools/layers/layers.txt");
  if (!table) return 2;
  if (!table->may_include.contains(layer)) {
    std::fprintf(stderr, "layer_check: %s is no folder of the layer table\n", layer.c_str());
    return 2;
  }
  int wrong = 0;
  for (const IncludeLine& include : ReadFileIncludes(root, file, table->folders)) {
    if (MayInclude(*table, layer, include)) continue;
    std::printf("wrong-way include: %s\n", DescribeWrongWay(*table, include, layer).c_str());
    ++wrong;
  }
  return wrong > 0 ? 1 : 0;
}

bool InPc(const std::string& part) {
  return FolderOf(part) == "pc";
}

int CheckPcModules(const std::string& root) {
  const std::vector<IncludeLine> includes =
      ReadIncludes(root, {"status", "game", "pc", "hosts", "program"});
  const PartGraph graph = GraphOf(includes, ModuleOf);
  const auto groups = CycleGroups(graph);
  const auto cycles = Cycles(graph);
  int found = 0;
  for (std::size_t k = 0; k < cycles.size(); ++k) {
    if (std::none_of(groups[k].begin(), groups[k].end(), InPc)) continue;
    ++found;
    std::printf("include cycle between modules: %s\n", Describe(graph, cycles[k]).c_str());
    std::string members;
    for (const std::string& part : groups[k]) members += " " + part;
    std::printf("  %zu modules reach each other:%s\n", groups[k].size(), members.c_str());
  }
  if (found > 0) return 1;
  std::printf("no include cycle between %zu modules (%zu includes read)\n", graph.size(),
              includes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc >= 3 ? argv[2] : "";
  if (what == "layers" && argc <= 4) {
    const std::string root = argv[1];
    return CheckLayers(root, argc == 4 ? argv[3] : root + "/tools/layers/layers.txt");
  }
  if (what == "as" && argc == 5) return CheckFileAs(argv[1], argv[3], argv[4]);
  if (what == "modules" && argc == 3) return CheckPcModules(argv[1]);
  std::fprintf(stderr,
               "usage: layer_check ROOT layers [TABLE] | layer_check ROOT as FOLDER FILE | "
               "layer_check ROOT modules\n");
  return 2;
}
