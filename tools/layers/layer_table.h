// The layer table: every folder of the tree's layers with the folders whose headers it may
// include, read from tools/layers/layers.txt (which the build reads too), and the includes of a
// tree that go another way.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/layers/include_graph.h"

struct LayerTable {
  std::vector<std::string> folders;                          // bottom first, as the file lists them
  std::map<std::string, std::set<std::string>> may_include;  // folder -> the folders below it
};

// Rows of "folder target uses...", '#' comments and blank lines. A folder may use only folders
// listed before it, so the table has no cycle. On a bad row: nothing, and *error names the line.
std::optional<LayerTable> ParseLayerTable(const std::string& text, std::string* error);
std::optional<LayerTable> ReadLayerTable(const std::string& path, std::string* error);

// The table's folder that holds a file ("game/flow" for "game/flow/program.cpp", "." for a file
// at the root); "" for a file of no layer (tests, benchmarks, fuzz targets).
std::string LayerOf(const LayerTable& table, const std::string& path);

// Whether a file of the layer may have the include: one that names its file from the root, in
// the layer itself or in a folder of the layer's own row (not the rows below it).
bool MayInclude(const LayerTable& table, const std::string& layer, const IncludeLine& include);

// The includes from a file of a layer that it may not have: one that climbs with "..", one to a
// file of a layer its row does not name, or to a file of no layer.
std::vector<IncludeLine> WrongWayIncludes(const LayerTable& table,
                                          const std::vector<IncludeLine>& includes);

// One line: "game/flow/a.cpp:3 includes hosts/sdl/b.h, but game/flow may include only pc,
// status", or "..., which climbs with '..'"; for a file of the given layer, or by default of the
// layer it is in.
std::string DescribeWrongWay(const LayerTable& table, const IncludeLine& include,
                             const std::string& layer = "");
