// The #include lines of a source tree as a graph between its parts (folders or modules), and the
// cycles in it: a part that includes, directly or through others, a part that includes it back.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// One "#include" of the tree: the including file, the line, the file it names. Paths are
// relative to the root, with '/' between folders.
struct IncludeLine {
  std::string from;
  int line = 0;
  std::string to;
  std::string written;  // the name as the line gives it, between its "" or <>
  bool climbs = false;  // the name steps up with "..", which the layers do not allow
};

// Every #include, quoted or in angle brackets, in the .h and .cpp files under the given folders
// of root (searched recursively; "." is the files at the root itself) that names the tree's own
// file: a name that starts with the first folder of one of them ("game/..." for "game/flow"), or
// climbs with "..", or names a file of the tree beside the including file (quoted) or from the
// root. Includes of anything else (<vector>, <SDL.h>) are left out.
std::vector<IncludeLine> ReadIncludes(const std::string& root,
                                      const std::vector<std::string>& folders);

// The same for one file (a path under root), as if it were in those folders.
std::vector<IncludeLine> ReadFileIncludes(const std::string& root, const std::string& file,
                                          const std::vector<std::string>& folders);

// The folder a file is in ("platform/sdl" for "platform/sdl/main.cpp"; "." at the root).
std::string FolderOf(const std::string& path);
// The module a file belongs to: its path without the extension ("platform/clock"); a header
// NAME_internal.h belongs to NAME.
std::string ModuleOf(const std::string& path);

// Parts joined by the includes between different parts, each edge with the include that makes it.
using PartGraph = std::map<std::string, std::map<std::string, IncludeLine>>;
PartGraph GraphOf(const std::vector<IncludeLine>& includes,
                  std::string (*part_of)(const std::string&));

// The groups of two or more parts that all reach each other through includes.
std::vector<std::set<std::string>> CycleGroups(const PartGraph& graph);

// One cycle for each group of parts that reach each other: the parts in order, the first
// repeated at the end ("bees", "game", "bees"). Empty when the graph has no cycle.
std::vector<std::vector<std::string>> Cycles(const PartGraph& graph);

// The cycle on one line, with the include behind each step:
// "bees -> game -> bees (bees/a.cpp:3 includes game/game.h; game/b.cpp:5 includes bees/bees.h)".
std::string Describe(const PartGraph& graph, const std::vector<std::string>& cycle);
