// Fails, naming the cycle, when a part of the tree includes a part that includes it back.
//
//   layer_check ROOT folders     every folder of game/, bees/, player/, platform/, tools/ (each
//                                subfolder its own)
//   layer_check ROOT modules     the modules of platform/ (a module: NAME.h and NAME.cpp)
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/layers/include_graph.h"

namespace {

bool InPlatformFolder(const std::string& part) {
  return FolderOf(part) == "pc";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[2] : "";
  if (what != "folders" && what != "modules") {
    std::fprintf(stderr, "usage: layer_check ROOT folders|modules\n");
    return 2;
  }
  const std::vector<IncludeLine> includes =
      ReadIncludes(argv[1], {"app", "game", "pc", "hosts", "tools"});
  const PartGraph graph = GraphOf(includes, what == "folders" ? FolderOf : ModuleOf);
  // Modules: the cycles that hold a module of platform/, wherever they pass.
  int found = 0;
  const auto groups = CycleGroups(graph);
  const auto cycles = Cycles(graph);
  for (std::size_t k = 0; k < cycles.size(); ++k) {
    if (what == "modules" && std::none_of(groups[k].begin(), groups[k].end(), InPlatformFolder))
      continue;
    ++found;
    std::printf("include cycle between %s: %s\n", what.c_str(), Describe(graph, cycles[k]).c_str());
    std::string members;
    for (const std::string& part : groups[k]) members += " " + part;
    std::printf("  %zu %s reach each other:%s\n", groups[k].size(), what.c_str(), members.c_str());
  }
  if (found > 0) return 1;
  std::printf("no include cycle between %zu %s (%zu includes read)\n", graph.size(), what.c_str(),
              includes.size());
  return 0;
}
