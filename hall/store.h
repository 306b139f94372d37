// Where the hall keeps its entries: SQLite on one machine, PostgreSQL for several servers. Every
// statement is prepared; an entry is committed durably before Add returns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hall/entry.h"

struct AddResult {
  bool added = false;  // false: a recording of the same canonical form was there already
  Entry entry;         // the new entry, or the one that was there
};

class Store {
 public:
  virtual ~Store() = default;
  // Adds the entry (its id assigned here) with its recording, unless its sha256 is there;
  // nothing when the database failed.
  virtual std::optional<AddResult> Add(const Entry& entry, const std::string& recording) = 0;
  // The ranked list: kills, most first, then the earlier first.
  virtual std::optional<std::vector<Entry>> Ranked(int64_t limit, int64_t offset) = 0;
  virtual std::optional<std::optional<Entry>> Find(int64_t id) = 0;
  virtual std::optional<std::optional<std::string>> Recording(int64_t id) = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." and brings its schema up to date; nothing and the
// reason in *problem when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& database, int connections,
                                 std::string* problem);
