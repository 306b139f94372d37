// The schema, as the steps that build it: a database is at the step its schema_version row
// says, and a server applies the steps after it at start.
#pragma once

#include <string_view>
#include <vector>

struct Migration {
  int version;
  std::string_view sql;
};

const std::vector<Migration>& SqliteMigrations();
const std::vector<Migration>& PostgresMigrations();
