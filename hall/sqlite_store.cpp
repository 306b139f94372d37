/*
 * Keeps the entries in one SQLite file behind a pool of connections. Opening migrates the file on
 * the first connection, and each connection prepares five statements that live as long as it does.
 * A store method borrows a connection, binds, steps, copies the row out and then resets the
 * statement, in that order, since a reset ends the life of the column pointers. An empty outer
 * optional means that the database failed.
 */
#include "hall/sqlite_store.h"

#include <sqlite3.h>

#include "hall/connection_pool.h"
#include "hall/migrations.h"

namespace {

// The order is what EntryAt reads by position, so the two must change together.
constexpr char kColumns[] = "id, name, kills, play_centis, sha256, received";

// A statement prepared once per connection, reset after every use.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return statement_ != nullptr; }
  sqlite3_stmt* operator*() const { return statement_; }
  void Reset() const {
    // The reset ends a read still open on the statement, and clearing the bindings drops the
    // pointer that Add binds without a copy.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

std::string Text(sqlite3_stmt* s, int column) {
  // The text is asked for before its size, as sqlite3_column_text may convert the value and so
  // change the byte count. A null becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}

Entry EntryAt(sqlite3_stmt* s) {
  return {sqlite3_column_int64(s, 0), Text(s, 1), sqlite3_column_int64(s, 2),
          sqlite3_column_int64(s, 3), Text(s, 4), Text(s, 5)};
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

struct Connection {
  sqlite3* db = nullptr;
  std::unique_ptr<Statement> add, by_sha, ranked, find, recording;
  ~Connection() {
    // sqlite3_close refuses while a statement is left, and the members would be destroyed only
    // after this body, so they go first.
    add.reset();
    by_sha.reset();
    ranked.reset();
    find.reset();
    recording.reset();
    sqlite3_close(db);
  }
  bool Prepare() {
    const std::string select = std::string("SELECT ") + kColumns + " FROM entries ";
    add = std::make_unique<Statement>(
        db,
        "INSERT INTO entries (sha256, name, kills, play_centis, received, recording) VALUES "
        "(?, ?, ?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING RETURNING id");
    by_sha = std::make_unique<Statement>(db, select + "WHERE sha256 = ?");
    ranked = std::make_unique<Statement>(
        db, select + "ORDER BY kills DESC, received, id LIMIT ? OFFSET ?");
    find = std::make_unique<Statement>(db, select + "WHERE id = ?");
    recording = std::make_unique<Statement>(db, "SELECT recording FROM entries WHERE id = ?");
    return add->Ok() && by_sha->Ok() && ranked->Ok() && find->Ok() && recording->Ok();
  }
};

bool Exec(sqlite3* db, const std::string& sql, std::string* problem) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  *problem = message ? message : "SQLite failed";
  sqlite3_free(message);
  return false;
}

// Gives 0 for a file that has had no step yet, and -1 when the version cannot be read.
int SchemaVersion(sqlite3* db) {
  Statement version(db, "SELECT coalesce(max(version), 0) FROM schema_version");
  if (!version.Ok() || sqlite3_step(*version) != SQLITE_ROW) return -1;
  return sqlite3_column_int(*version, 0);
}

// Every step after the database's version, in one transaction with the version row.
bool Migrate(sqlite3* db, std::string* problem) {
  // IMMEDIATE takes the write lock before the version is read, so of two processes starting
  // together the second waits and then finds the first one's steps done.
  if (!Exec(db,
            "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS schema_version (version INTEGER "
            "NOT NULL)",
            problem)) {
    return false;
  }
  const int current = SchemaVersion(db);
  bool ok = current >= 0;
  for (const Migration& step : SqliteMigrations()) {
    // After a failure the remaining steps are passed over, and the rollback undoes this run's
    // earlier steps too: from version 1, with step 2 applied and step 3 failing, the file would
    // stay at 1.
    if (!ok || step.version <= current) continue;
    ok = Exec(db, std::string(step.sql), problem) &&
         Exec(db, "INSERT INTO schema_version VALUES (" + std::to_string(step.version) + ")",
              problem);
  }
  std::string ignored;
  return Exec(db, ok ? "COMMIT" : "ROLLBACK", ok ? problem : &ignored) && ok;
}

std::unique_ptr<Connection> Connect(const std::string& path, std::string* problem) {
  auto connection = std::make_unique<Connection>();
  // SQLite's own mutex is off for this connection, so it must serve one thread at a time. A failed
  // open normally still leaves a handle, which gives the message and is closed by the destructor.
  if (sqlite3_open_v2(path.c_str(), &connection->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    *problem = path + ": " + sqlite3_errmsg(connection->db);
    return nullptr;
  }
  sqlite3_busy_timeout(connection->db, 10000);
  if (!Exec(connection->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", problem))
    return nullptr;
  return connection;
}

class SqliteStore : public Store {
 public:
  explicit SqliteStore(std::unique_ptr<ConnectionPool<Connection>> pool) : pool_(std::move(pool)) {}

  std::optional<AddResult> Add(const Entry& entry, const std::string& recording) override {
    auto c = pool_->Borrow();
    sqlite3_stmt* s = **c->add;
    BindText(s, 1, entry.sha256);
    BindText(s, 2, entry.name);
    sqlite3_bind_int64(s, 3, entry.kills);
    sqlite3_bind_int64(s, 4, entry.play_centis);
    BindText(s, 5, entry.received);
    // Bound without a copy, which holds because recording outlives the Reset below.
    sqlite3_bind_blob64(s, 6, recording.data(), recording.size(), SQLITE_STATIC);
    const int step = sqlite3_step(s);
    AddResult result{step == SQLITE_ROW, entry};
    if (result.added) result.entry.id = sqlite3_column_int64(s, 0);
    // The row from RETURNING is not the end: the insert commits when the statement finishes, so a
    // second step has to reach SQLITE_DONE. A duplicate sha256 gives SQLITE_DONE at once, with no
    // row.
    const bool done = step == SQLITE_ROW ? sqlite3_step(s) == SQLITE_DONE : step == SQLITE_DONE;
    c->add->Reset();
    if (!done) return std::nullopt;
    if (result.added) return result;
    auto existing = BySha(*c, entry.sha256);
    // The insert has just met this sha256, so finding no entry counts as a failure.
    if (!existing) return std::nullopt;
    result.entry = *existing;
    return result;
  }

  std::optional<std::vector<Entry>> Ranked(int64_t limit, int64_t offset) override {
    auto c = pool_->Borrow();
    sqlite3_stmt* s = **c->ranked;
    sqlite3_bind_int64(s, 1, limit);
    sqlite3_bind_int64(s, 2, offset);
    std::vector<Entry> entries;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) entries.push_back(EntryAt(s));
    c->ranked->Reset();
    // The loop also ends on an error, and a list cut short must not be returned as the whole.
    if (step != SQLITE_DONE) return std::nullopt;
    return entries;
  }

  // No outer value means the query failed; an outer value with nothing inside means no entry has
  // this id.
  std::optional<std::optional<Entry>> Find(int64_t id) override {
    auto c = pool_->Borrow();
    sqlite3_stmt* s = **c->find;
    sqlite3_bind_int64(s, 1, id);
    const int step = sqlite3_step(s);
    std::optional<Entry> entry;
    if (step == SQLITE_ROW) entry = EntryAt(s);
    c->find->Reset();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return std::nullopt;
    return entry;
  }

  std::optional<std::optional<std::string>> Recording(int64_t id) override {
    auto c = pool_->Borrow();
    sqlite3_stmt* s = **c->recording;
    sqlite3_bind_int64(s, 1, id);
    const int step = sqlite3_step(s);
    std::optional<std::string> bytes;
    if (step == SQLITE_ROW) {
      // SQLite gives a null pointer for an empty blob, which still has to come out as a present,
      // empty string.
      const auto* data = static_cast<const char*>(sqlite3_column_blob(s, 0));
      bytes = std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    c->recording->Reset();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return std::nullopt;
    return bytes;
  }

 private:
  static std::optional<Entry> BySha(Connection& c, const std::string& sha256) {
    sqlite3_stmt* s = **c.by_sha;
    BindText(s, 1, sha256);
    std::optional<Entry> entry;
    if (sqlite3_step(s) == SQLITE_ROW) entry = EntryAt(s);
    c.by_sha->Reset();
    return entry;
  }

  std::unique_ptr<ConnectionPool<Connection>> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections,
                                       std::string* problem) {
  auto pool = std::make_unique<ConnectionPool<Connection>>();
  for (int i = 0; i < connections; ++i) {
    auto connection = Connect(path, problem);
    if (!connection) return nullptr;
    // Comes before Prepare, which fails while the entries table is missing.
    if (i == 0 && !Migrate(connection->db, problem)) return nullptr;
    if (!connection->Prepare()) {
      *problem = path + ": " + sqlite3_errmsg(connection->db);
      return nullptr;
    }
    pool->Add(std::move(connection));
  }
  return std::make_unique<SqliteStore>(std::move(pool));
}
