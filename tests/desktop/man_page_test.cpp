// The man page as built: mandoc finds nothing to say of it, and its EXIT STATUS lists the
// program's statuses, no more and no fewer.
#include "tests/support/man_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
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

// The whole numbers in a text, in order.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) continue;
    const std::size_t end = text.find_first_not_of("0123456789", k);
    numbers.push_back(std::stoi(text.substr(k, end - k)));
    k = end == std::string::npos ? text.size() : end;
  }
  return numbers;
}

// Every "kName = N," of the enum named in the header's text.
std::set<int> EnumValues(const std::string& header, const std::string& name) {
  const std::string text = FileText(std::string(ZAP_SOURCE_DIR) + "/" + header);
  const std::size_t start = text.find("enum " + name);
  const std::size_t end = text.find("};", start);
  std::set<int> values;
  for (std::size_t at = text.find(" = ", start); at < end; at = text.find(" = ", at + 1)) {
    const std::size_t line = text.rfind('\n', at) + 1;
    if (text.compare(text.find_first_not_of(' ', line), 1, "k") != 0) continue;
    values.insert(Numbers(text.substr(at, text.find(',', at) - at)).at(0));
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
  for (const ManEntry& entry : ManSectionEntries(FileText(kManPage), "EXIT STATUS")) {
    for (const int status : Numbers(entry.tag)) {
      EXPECT_TRUE(listed.insert(status).second) << status << " twice";
    }
  }
  EXPECT_EQ(listed, program);
}

}  // namespace
