// The one table of options against what shows it: --help, the README's table and the man page's
// OPTIONS list the same options in the same order with the same line, and the parser knows each.
#include "program/option_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program/command_line.h"
#include "tests/support/man_page.h"
#include "tests/support/temp_dir.h"

namespace {

using Listed = std::vector<std::pair<std::string, std::string>>;  // the option, its line

std::string SourceText(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadFileBytes(ZAP_SOURCE_DIR "/" + name);
  return {bytes.begin(), bytes.end()};
}

Listed TheTable() {
  Listed listed;
  for (const OptionRow& row : kOptions) listed.emplace_back(OptionSpelling(row), row.what);
  return listed;
}

// "  --volume N     the speaker's volume..." lines of the usage.
Listed InTheUsage() {
  std::istringstream in(UsageText());
  Listed listed;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("  --")) continue;
    const std::size_t gap = line.find("  ", 2);
    const std::size_t what = line.find_first_not_of(' ', gap);
    listed.emplace_back(line.substr(2, gap - 2), line.substr(what));
  }
  return listed;
}

// "| `--volume N` | the speaker's volume... |" rows under "## Command line".
Listed InTheReadme() {
  const std::string readme = SourceText("README.md");
  std::istringstream in(readme.substr(readme.find("## Command line")));
  Listed listed;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line) && !line.starts_with("## ")) {
    if (!line.starts_with("| `")) continue;
    const std::size_t close = line.find("` | ");
    listed.emplace_back(line.substr(3, close - 3),
                        line.substr(close + 4, line.size() - close - 4 - std::string(" |").size()));
  }
  return listed;
}

// Each .TP of OPTIONS: its tag, and its first line made a --help line ("Start in full screen."
// is "start in full screen").
Listed InTheManPage() {
  Listed listed;
  for (const ManEntry& entry : ManSectionEntries(SourceText("desktop/zaphive.6.in"), "OPTIONS")) {
    std::string first = entry.lines.empty() ? "" : entry.lines[0];
    if (first.ends_with(".")) first.pop_back();
    if (!first.empty()) first[0] = static_cast<char>(std::tolower(first[0]));
    listed.emplace_back(entry.tag, first);
  }
  return listed;
}

TEST(OptionTable, TheUsageTheReadmeAndTheManPageListItAlike) {
  const Listed table = TheTable();
  ASSERT_EQ(table.size(), std::size(kOptions));
  EXPECT_EQ(InTheUsage(), table);
  EXPECT_EQ(InTheReadme(), table);
  EXPECT_EQ(InTheManPage(), table);
}

TEST(OptionTable, TheUsageLinesUpItsDescriptions) {
  EXPECT_NE(UsageText().find("\n  --volume N     the speaker's volume"), std::string::npos);
  // An option longer than the column pushes only its own description along.
  EXPECT_NE(UsageText().find("\n  --final-screen PNG  with --headless"), std::string::npos);
}

TEST(OptionTable, TheParserKnowsEveryOptionOfIt) {
  for (const OptionRow& row : kOptions) {
    std::vector<std::string> arguments = {std::string(row.name)};
    if (!row.argument.empty()) arguments.push_back(row.argument == "N" ? "50" : "file");
    const CommandLine line = ParseCommandLine(arguments);
    SCOPED_TRACE(row.name);
    // Some go only with others (--headless with --replay), but none is unknown.
    EXPECT_EQ(line.error.find("unknown option"), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find("needs"), std::string::npos) << line.error;
  }
}

}  // namespace
