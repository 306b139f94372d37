// Fails, naming the cycle, when a part of the tree includes a part that includes it back.
//
//   layer_check ROOT folders     every folder of game/, bees/, player/, platform/, tools/ (each
//                                subfolder its own)
//   layer_check ROOT modules     the modules of platform/ (a module: NAME.h and NAME.cpp)
#include <cstdio>
#include <string>

#include "tools/layers/include_graph.h"

namespace {

bool InPlatformFolder(const std::string& part) {
  return FolderOf(part) == "platform";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[2] : "";
  if (what != "folders" && what != "modules") {
    std::fprintf(stderr, "usage: layer_check ROOT folders|modules\n");
    return 2;
  }
  const std::vector<IncludeLine> includes =
      ReadIncludes(argv[1], {"game", "bees", "player", "platform", "tools"});
  const PartGraph graph = what == "folders"
                              ? GraphOf(includes, FolderOf)
                              : Restricted(GraphOf(includes, ModuleOf), InPlatformFolder);
  const auto groups = CycleGroups(graph);
  const auto cycles = Cycles(graph);
  for (std::size_t k = 0; k < cycles.size(); ++k) {
    std::printf("include cycle between %s: %s\n", what.c_str(), Describe(graph, cycles[k]).c_str());
    std::string members;
    for (const std::string& part : groups[k]) members += " " + part;
    std::printf("  %zu %s reach each other:%s\n", groups[k].size(), what.c_str(), members.c_str());
  }
  if (!cycles.empty()) return 1;
  std::printf("no include cycle between %zu %s (%zu includes read)\n", graph.size(), what.c_str(),
              includes.size());
  return 0;
}
