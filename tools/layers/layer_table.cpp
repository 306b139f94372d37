/*
 * Turns the text of the layer table into a lookup from folder to allowed folders, then judges
 * includes against it. Parsing goes row by row and stops at the first bad one. Each check maps a
 * file path to its layer, then looks for the target's layer in the including layer's row. The
 * wording of a complaint comes from the same lookup, so it agrees with the verdict.
 */
#include "tools/layers/layer_table.h"

#include <fstream>
#include <sstream>

namespace {

// A row's words, without its comment.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsUnder(const std::string& path, const std::string& folder) {
  if (folder == ".") return path.find('/') == std::string::npos;
  // The size test keeps the index below in range, and the slash keeps "game/flowers/a.cpp" out of
  // "game/flow".
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

std::optional<LayerTable> ParseLayerTable(const std::string& text, std::string* error) {
  LayerTable table;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (words.size() < 2) return fail("a folder without its target");
    const std::string& folder = words[0];
    if (table.may_include.contains(folder)) return fail(folder + " is listed twice");
    std::set<std::string> uses;
    // Uses start at the third word; the second, the target, only has to be present. The row's own
    // folder is not in the map yet, so a row that names itself fails here too.
    for (std::size_t k = 2; k < words.size(); ++k) {
      if (!table.may_include.contains(words[k])) {
        return fail(folder + " uses " + words[k] + ", which is not listed below it");
      }
      uses.insert(words[k]);
    }
    table.folders.push_back(folder);
    table.may_include[folder] = uses;
  }
  return table;
}

std::optional<LayerTable> ReadLayerTable(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::optional<LayerTable> table = ParseLayerTable(text.str(), error);
  if (!table) *error = path + ", " + *error;
  return table;
}

std::string LayerOf(const LayerTable& table, const std::string& path) {
  std::string best;
  for (const std::string& folder : table.folders) {
    // The longest match wins whatever the row order: with "game" and "game/flow" both listed,
    // "game/flow/a.cpp" belongs to "game/flow".
    if (IsUnder(path, folder) && (best.empty() || folder.size() > best.size())) best = folder;
  }
  return best;
}

bool MayInclude(const LayerTable& table, const std::string& layer, const IncludeLine& include) {
  if (include.climbs) return false;
  const std::string to = LayerOf(table, include.to);
  // A target in no layer gives "", which no parsed row can contain, so it is refused. The layer
  // must be a key of the table, or at() throws.
  return to == layer || table.may_include.at(layer).contains(to);
}

std::vector<IncludeLine> WrongWayIncludes(const LayerTable& table,
                                          const std::vector<IncludeLine>& includes) {
  std::vector<IncludeLine> wrong;
  for (const IncludeLine& include : includes) {
    const std::string from = LayerOf(table, include.from);
    // Files outside the layers are skipped first, which also keeps "" from reaching at() in
    // MayInclude.
    if (!from.empty() && !MayInclude(table, from, include)) wrong.push_back(include);
  }
  return wrong;
}

std::string DescribeWrongWay(const LayerTable& table, const IncludeLine& include,
                             const std::string& layer) {
  const std::string from = layer.empty() ? LayerOf(table, include.from) : layer;
  const std::string where = include.from + ":" + std::to_string(include.line) + " includes ";
  if (include.climbs) {
    return where + include.written + ", which climbs with '..': name it from the root";
  }
  const std::string to = LayerOf(table, include.to);
  std::string allowed;
  // The set iterates in sorted order, so the list reads alphabetically, not in table order.
  for (const std::string& folder : table.may_include.at(from)) {
    allowed += (allowed.empty() ? "" : ", ") + folder;
  }
  std::string text = where + include.to + (to.empty() ? ", which is in no layer" : "") + ", but " +
                     from + " may include ";
  return text + (allowed.empty() ? "nothing outside itself" : "only " + allowed);
}
