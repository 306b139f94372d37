#include "program/option_table.h"

#include <iomanip>
#include <sstream>

std::string OptionSpelling(const OptionRow& row) {
  std::string spelling(row.name);
  if (!row.argument.empty()) spelling.append(" ").append(row.argument);
  return spelling;
}

std::string OptionLines() {
  // The descriptions start in one column; a longer option pushes its own along.
  constexpr int kColumn = 13;
  std::ostringstream lines;
  for (const OptionRow& row : kOptions) {
    lines << "  " << std::left << std::setw(kColumn) << OptionSpelling(row) << "  " << row.what
          << "\n";
  }
  return lines.str();
}
