// The man page as built: mandoc finds nothing to say of it, and its EXIT STATUS lists the
// program's statuses, no more and no fewer.
#include "tests/support/man_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

const std::string kManPage = ZAP_BINARY_DIR "/desktop/zaphive.6";

std::string FileText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Every "= N" of the enum named in the header's text.
std::set<int> EnumValues(const std::string& header, const std::string& name) {
  const std::string text = FileText(std::string(ZAP_SOURCE_DIR) + "/" + header);
  const std::size_t start = text.find("enum " + name);
  const std::string body = text.substr(start, text.find("};", start) - start);
  std::set<int> values;
  const std::regex value(R"(\bk\w+ = (\d+),)");
  for (auto m = std::sregex_iterator(body.begin(), body.end(), value); m != std::sregex_iterator();
       ++m) {
    values.insert(std::stoi((*m)[1]));
  }
  return values;
}

TEST(ManPage, MandocLintFindsNothing) {
  if (std::FILE* probe = std::fopen("/usr/bin/mandoc", "r")) {
    std::fclose(probe);
  } else {
    GTEST_SKIP() << "mandoc is not installed";
  }
  ASSERT_FALSE(FileText(kManPage).empty()) << kManPage;
  // -W style: every level of message, down to the style hints, counts.
  std::FILE* lint = popen(("/usr/bin/mandoc -Tlint -W style " + kManPage + " 2>&1").c_str(), "r");
  ASSERT_NE(lint, nullptr);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, lint) != nullptr) said += buffer;
  const int status = pclose(lint);
  EXPECT_EQ(said, "");
  EXPECT_EQ(status, 0) << said;
}

TEST(ManPage, ExitStatusListsEveryStatusOfTheProgram) {
  std::set<int> program = EnumValues("status/exit_status.h", "ExitStatus");
  ASSERT_EQ(program.count(0), 1u);
  for (const int code : EnumValues("pc/fatal.h", "ErrorCode")) program.insert(code);
  std::set<int> listed;
  const std::regex number(R"(\d+)");
  for (const ManEntry& entry : ManSectionEntries(FileText(kManPage), "EXIT STATUS")) {
    for (auto m = std::sregex_iterator(entry.tag.begin(), entry.tag.end(), number);
         m != std::sregex_iterator(); ++m) {
      EXPECT_TRUE(listed.insert(std::stoi(m->str())).second) << m->str() << " twice";
    }
  }
  EXPECT_EQ(listed, program);
}

}  // namespace
