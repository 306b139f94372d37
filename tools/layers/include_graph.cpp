/*
 * Reads the include lines of a source tree, turns them into a graph of dependencies between parts,
 * and finds and words the cycles in it. ReadIncludes gathers one entry for each include that
 * points into the tree. GraphOf then groups the entries by a function such as FolderOf or
 * ModuleOf, which decides what counts as one part. Cycles runs CycleGroups on that graph and picks
 * one path for each group, and Describe needs the same graph to name the include behind each step.
 */
#include "tools/layers/include_graph.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

bool IsSource(const fs::path& p) {
  return p.extension() == ".h" || p.extension() == ".cpp";
}

// The name in a line `#include "NAME"` or `#include <NAME>`, and whether it is quoted; nothing
// for any other line.
struct IncludeName {
  std::string name;
  bool quoted = false;
};
// Goes by the text of one line alone, allowing blanks around the `#` and after `include`: `  #
// include "a/b.h"` gives a/b.h, quoted. `#include_next <x.h>` gives nothing, as an underscore
// stands where the quote or bracket must be.
std::optional<IncludeName> IncludeOf(const std::string& line) {
  std::size_t k = line.find_first_not_of(" \t");
  if (k == std::string::npos || line[k] != '#') return std::nullopt;
  k = line.find_first_not_of(" \t", k + 1);
  if (k == std::string::npos || line.compare(k, 7, "include") != 0) return std::nullopt;
  k = line.find_first_not_of(" \t", k + 7);
  if (k == std::string::npos || (line[k] != '"' && line[k] != '<')) return std::nullopt;
  const bool quoted = line[k] == '"';
  const std::size_t end = line.find(quoted ? '"' : '>', k + 1);
  if (end == std::string::npos) return std::nullopt;
  return IncludeName{line.substr(k + 1, end - k - 1), quoted};
}

std::string Relative(const fs::path& path, const fs::path& root) {
  return fs::relative(path, root).lexically_normal().generic_string();
}

// Looks at whole path parts, so "a/../b.h" climbs although it ends inside the tree, while
// "..a/b.h" does not.
bool Climbs(const fs::path& name) {
  return std::any_of(name.begin(), name.end(), [](const fs::path& part) { return part == ".."; });
}

// The first folder of each folder ("game" for "game/flow"), but the root's own ".".
std::set<std::string> TopFolders(const std::vector<std::string>& folders) {
  std::set<std::string> tops;
  for (const std::string& folder : folders) {
    if (folder != ".") tops.insert(folder.substr(0, folder.find('/')));
  }
  return tops;
}

// The tree's file an include names, as a path from the root; nothing for a name of no file of
// the tree (a system header).
std::optional<std::string> TreeFileOf(const fs::path& root, const fs::path& file,
                                      const IncludeName& include,
                                      const std::set<std::string>& tops) {
  const fs::path named = include.name;
  // A quoted name is tried beside the including file first, as compilers do, so a neighbour wins
  // over a file of the same name under the root.
  if (include.quoted) {
    const fs::path beside = (file.parent_path() / named).lexically_normal();
    if (fs::is_regular_file(beside)) return Relative(beside, root);
  }
  const fs::path from_root = (root / named).lexically_normal();
  // The file need not exist when the name climbs or starts with a known top folder: with "game"
  // among the tops, "game/gone.h" is still reported. The name must not be empty, since its first
  // part is read here.
  if (Climbs(named) || tops.contains(named.begin()->string()) || fs::is_regular_file(from_root)) {
    return from_root.lexically_relative(root).generic_string();
  }
  return std::nullopt;
}

void ReadFile(const fs::path& root, const fs::path& file, const std::set<std::string>& tops,
              std::vector<IncludeLine>* includes) {
  std::ifstream in(file);
  std::string text;
  // Counts every line from 1, so the number kept is the one an editor shows.
  for (int line = 1; std::getline(in, text); ++line) {
    const std::optional<IncludeName> include = IncludeOf(text);
    if (!include || include->name.empty()) continue;
    const std::optional<std::string> target = TreeFileOf(root, file, *include, tops);
    if (!target) continue;
    includes->push_back(
        {Relative(file, root), line, *target, include->name, Climbs(fs::path(include->name))});
  }
}

}  // namespace

// The folders should not contain one another: given both "game" and "game/flow", the files of the
// second are read twice and their includes listed twice. A folder that does not exist is passed
// over.
std::vector<IncludeLine> ReadIncludes(const std::string& root_name,
                                      const std::vector<std::string>& folders) {
  const fs::path root = fs::absolute(root_name).lexically_normal();
  std::vector<fs::path> files;
  const auto take = [&files](const fs::directory_entry& entry) {
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  };
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    // The root is read without its subfolders; going down from here would take in the whole tree,
    // asked for or not.
    if (folder == ".") {
      for (const auto& entry : fs::directory_iterator(root)) take(entry);
    } else {
      for (const auto& entry : fs::recursive_directory_iterator(root / folder)) take(entry);
    }
  }
  // Directory iteration has no fixed order; sorting makes the result repeatable, and with it the
  // include that GraphOf keeps for each edge.
  std::sort(files.begin(), files.end());
  const std::set<std::string> tops = TopFolders(folders);
  std::vector<IncludeLine> includes;
  for (const fs::path& file : files) ReadFile(root, file, tops, &includes);
  return includes;
}

// `file` is taken from the root. The folders are not read here; they only tell which first folders
// mark a name as the tree's own.
std::vector<IncludeLine> ReadFileIncludes(const std::string& root_name, const std::string& file,
                                          const std::vector<std::string>& folders) {
  const fs::path root = fs::absolute(root_name).lexically_normal();
  std::vector<IncludeLine> includes;
  ReadFile(root, (root / file).lexically_normal(), TopFolders(folders), &includes);
  return includes;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The path without its extension, so "game/bee.h", "game/bee.cpp" and "game/bee_internal.h" all
// give "game/bee". A dot in a folder's name is no extension: "a.b/c" comes back whole.
std::string ModuleOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  std::string module = path.substr(0, dot);
  // NAME_internal.h is NAME's own header for the rest of the PC: part of the same module.
  constexpr std::string_view kInternal = "_internal";
  if (module.size() > kInternal.size() && module.ends_with(kInternal)) {
    module.resize(module.size() - kInternal.size());
  }
  return module;
}

PartGraph GraphOf(const std::vector<IncludeLine>& includes,
                  std::string (*part_of)(const std::string&)) {
  PartGraph graph;
  for (const IncludeLine& include : includes) {
    const std::string from = part_of(include.from), to = part_of(include.to);
    // Makes both parts keys even if no edge leaves them; CycleGroups looks up each part it reaches
    // with at(), which throws on a missing key.
    graph[from];
    graph[to];
    // Includes within one part are no edge, and emplace keeps the first include between two parts,
    // dropping later ones.
    if (from != to) graph[from].emplace(to, include);
  }
  return graph;
}

std::vector<std::set<std::string>> CycleGroups(const PartGraph& graph) {
  // Tarjan's strongly connected components; each component of two or more parts holds a cycle.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> on_stack;
  std::vector<std::set<std::string>> components;
  int next = 0;
  // `index` is the order of first visits, `low` the earliest stacked part found reachable. With a
  // -> b, b -> a and b -> c, a gets 0 and b gets 1; c closes alone and is dropped, b's low falls
  // to 0, and a then pops {a, b}.
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    on_stack.insert(v);
    for (const auto& [w, include] : graph.at(v)) {
      if (!index.contains(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (on_stack.contains(w)) {
        // A visited part no longer on the stack belongs to a finished component and must not lower
        // `low`, or separate components would merge.
        low[v] = std::min(low[v], index[w]);
      }
    }
    // Some earlier part is reachable, so v stays on the stack for that part's component to pop.
    if (low[v] != index[v]) return;
    std::set<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      on_stack.erase(w);
      component.insert(w);
    } while (w != v);
    if (component.size() > 1) components.push_back(component);
  };
  for (const auto& [v, edges] : graph) {
    if (!index.contains(v)) visit(v);
  }
  return components;
}

// Gives one cycle for each component, not every cycle in it, with the starting part at both ends.
std::vector<std::vector<std::string>> Cycles(const PartGraph& graph) {
  const std::vector<std::set<std::string>> components = CycleGroups(graph);

  // In each component, the shortest way from its first part back to itself.
  std::vector<std::vector<std::string>> cycles;
  for (const std::set<std::string>& component : components) {
    const std::string start = *component.begin();
    std::map<std::string, std::string> came_from;
    std::vector<std::string> frontier = {start};
    std::string last;
    // Breadth first, one step further each round, so the first edge found back to the start closes
    // a shortest cycle. A component of two or more parts always has such an edge.
    while (!frontier.empty() && last.empty()) {
      std::vector<std::string> following;
      for (const std::string& v : frontier) {
        for (const auto& [w, include] : graph.at(v)) {
          // A part outside the component cannot lead back to the start, so skipping it loses no
          // cycle.
          if (!component.contains(w)) continue;
          if (w == start) {
            last = v;
            break;
          }
          if (came_from.contains(w)) continue;
          came_from[w] = v;
          following.push_back(w);
        }
        if (!last.empty()) break;
      }
      frontier = following;
    }
    std::vector<std::string> cycle = {start};
    // Walks back from the last part, inserting each just after the start, which restores forward
    // order: with c reached from b and b from a, {a} becomes {a, c}, then {a, b, c}.
    for (std::string v = last; v != start; v = came_from[v]) cycle.insert(cycle.begin() + 1, v);
    cycle.push_back(start);
    cycles.push_back(cycle);
  }
  return cycles;
}

// For {a, b, a} the text is "a -> b -> a", then in brackets the file, line and target of the
// include behind each step. Each neighbouring pair must be an edge of the graph, or at() throws.
std::string Describe(const PartGraph& graph, const std::vector<std::string>& cycle) {
  std::string parts, lines;
  for (std::size_t k = 0; k < cycle.size(); ++k) {
    parts += (k ? " -> " : "") + cycle[k];
    // The closing part has no step after it, so the last round adds only its name.
    if (k + 1 == cycle.size()) break;
    const IncludeLine& include = graph.at(cycle[k]).at(cycle[k + 1]);
    lines += (k ? "; " : "") + include.from + ":" + std::to_string(include.line) + " includes " +
             include.to;
  }
  return parts + " (" + lines + ")";
}
