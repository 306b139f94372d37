/*
 * Keeps the entries in PostgreSQL through libpq. At opening, the first connection brings the
 * schema up to date, and each connection prepares its statements before it joins the pool. A store
 * method borrows a connection, runs one or two prepared statements by name and copies the rows
 * into entries while a Result owns them. An empty outer optional means that the database failed.
 */
#include "hall/postgres_store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

#include "hall/connection_pool.h"
#include "hall/migrations.h"

namespace {

// Any number the servers of one hall agree on: the lock under which the schema is brought up.
constexpr char kMigrationLock[] = "SELECT pg_advisory_lock(7262611)";
// Must name the same number as the lock above, or the lock stays held until the session ends.
constexpr char kMigrationUnlock[] = "SELECT pg_advisory_unlock(7262611)";
// EntryAt reads these columns by position, so the two must change together.
constexpr char kColumns[] = "id, name, kills, play_centis, sha256, received";

// Owns one libpq result and clears it once, hence no copying. A null result needs no check: libpq
// reports it as a fatal error and PQclear ignores it.
struct Result {
  PGresult* result;
  explicit Result(PGresult* r) : result(r) {}
  ~Result() { PQclear(result); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool Is(ExecStatusType status) const { return PQresultStatus(result) == status; }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
  }
  int64_t Number(int row, int column) const {
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
  }
  Entry EntryAt(int row) const {
    return {Number(row, 0), Text(row, 1), Number(row, 2),
            Number(row, 3), Text(row, 4), Text(row, 5)};
  }
};

struct Connection {
  PGconn* db = nullptr;
  ~Connection() { PQfinish(db); }

  // Prepared statements belong to the session, so this runs once the tables exist and again after
  // a reconnection. The server works out the parameter types from the columns, such as bytea for
  // $6.
  bool Prepare() {
    const std::string select = std::string("SELECT ") + kColumns + " FROM entries ";
    const std::pair<const char*, std::string> statements[] = {
        {"add",
         "INSERT INTO entries (sha256, name, kills, play_centis, received, recording) VALUES "
         "($1, $2, $3, $4, $5, $6) ON CONFLICT (sha256) DO NOTHING RETURNING id"},
        {"by_sha", select + "WHERE sha256 = $1"},
        {"ranked", select + "ORDER BY kills DESC, received, id LIMIT $1 OFFSET $2"},
        {"find", select + "WHERE id = $1"},
        {"recording", "SELECT recording FROM entries WHERE id = $1"},
    };
    for (const auto& [name, sql] : statements) {
      if (!Result(PQprepare(db, name, sql.c_str(), 0, nullptr)).Is(PGRES_COMMAND_OK)) return false;
    }
    return true;
  }
  // A prepared statement run with text parameters (the last binary when binary_last is set).
  PGresult* Run(const char* name, const std::vector<std::string>& params, bool binary_last,
                int result_format = 0) {
    // These hold pointers into params, which must outlive the call. For a text parameter libpq
    // reads up to the terminating zero and ignores the length, so only a binary one needs it.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const std::string& p : params) {
      values.push_back(p.data());
      lengths.push_back(static_cast<int>(p.size()));
      formats.push_back(0);
    }
    // The recording may contain zero bytes, so it goes as binary and has to stay the last
    // parameter of "add".
    if (binary_last) formats.back() = 1;
    PGresult* result = PQexecPrepared(db, name, static_cast<int>(params.size()), values.data(),
                                      lengths.data(), formats.data(), result_format);
    // A connection the database dropped is made again for the next request.
    if (PQstatus(db) == CONNECTION_BAD) {
      // The failed result is still returned, so this request fails and a later one uses the new
      // session. That session knows no prepared statements, hence the Prepare.
      PQreset(db);
      if (PQstatus(db) == CONNECTION_OK) Prepare();
    }
    return result;
  }
};

bool Exec(PGconn* db, const std::string& sql, std::string* problem) {
  Result result(PQexec(db, sql.c_str()));
  if (result.Is(PGRES_COMMAND_OK) || result.Is(PGRES_TUPLES_OK)) return true;
  *problem = PQerrorMessage(db);
  return false;
}

// Each step commits together with its version row, so a failure leaves the earlier steps in place
// and the next start goes on from there. A database at 1 with steps 1 to 3 would skip 1 and run 2
// and 3; an empty version table counts as 0.
bool ApplySteps(PGconn* db, std::string* problem) {
  if (!Exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", problem))
    return false;
  Result version(PQexec(db, "SELECT coalesce(max(version), 0) FROM schema_version"));
  if (!version.Is(PGRES_TUPLES_OK)) return *problem = PQerrorMessage(db), false;
  const int64_t current = version.Number(0, 0);
  for (const Migration& step : PostgresMigrations()) {
    if (step.version <= current) continue;
    if (!Exec(db, "BEGIN", problem)) return false;
    if (!Exec(db, std::string(step.sql), problem) ||
        !Exec(db, "INSERT INTO schema_version VALUES (" + std::to_string(step.version) + ")",
              problem)) {
      std::string ignored;
      // The reason is already in *problem, so the rollback's own message goes elsewhere.
      Exec(db, "ROLLBACK", &ignored);
      return false;
    }
    if (!Exec(db, "COMMIT", problem)) return false;
  }
  return true;
}

// The steps under the advisory lock, so servers starting together apply each once.
bool Migrate(PGconn* db, std::string* problem) {
  if (!Exec(db, kMigrationLock, problem)) return false;
  // The lock belongs to the session and not to a transaction, so it holds through the separate
  // commits of the steps.
  const bool ok = ApplySteps(db, problem);
  std::string ignored;
  Exec(db, kMigrationUnlock, ok ? problem : &ignored);
  return ok;
}

class PostgresStore : public Store {
 public:
  explicit PostgresStore(std::unique_ptr<ConnectionPool<Connection>> pool)
      : pool_(std::move(pool)) {}

  std::optional<AddResult> Add(const Entry& entry, const std::string& recording) override {
    auto c = pool_->Borrow();
    Result added(c->Run("add",
                        {entry.sha256, entry.name, std::to_string(entry.kills),
                         std::to_string(entry.play_centis), entry.received, recording},
                        true));
    if (!added.Is(PGRES_TUPLES_OK)) return std::nullopt;
    // RETURNING gives a row only for an entry really inserted; when the sha256 is already there,
    // the result is good but has no rows.
    AddResult result{PQntuples(added.result) == 1, entry};
    if (result.added) {
      result.entry.id = added.Number(0, 0);
      return result;
    }
    Result existing(c->Run("by_sha", {entry.sha256}, false));
    if (!existing.Is(PGRES_TUPLES_OK) || PQntuples(existing.result) != 1) return std::nullopt;
    result.entry = existing.EntryAt(0);
    return result;
  }

  std::optional<std::vector<Entry>> Ranked(int64_t limit, int64_t offset) override {
    auto c = pool_->Borrow();
    Result rows(c->Run("ranked", {std::to_string(limit), std::to_string(offset)}, false));
    if (!rows.Is(PGRES_TUPLES_OK)) return std::nullopt;
    std::vector<Entry> entries;
    for (int row = 0; row < PQntuples(rows.result); ++row) entries.push_back(rows.EntryAt(row));
    return entries;
  }

  // Two levels: no outer value when the query failed, and an outer value with nothing inside when
  // no entry has this id.
  std::optional<std::optional<Entry>> Find(int64_t id) override {
    auto c = pool_->Borrow();
    Result rows(c->Run("find", {std::to_string(id)}, false));
    if (!rows.Is(PGRES_TUPLES_OK)) return std::nullopt;
    std::optional<Entry> entry;
    if (PQntuples(rows.result) == 1) entry = rows.EntryAt(0);
    return entry;
  }

  std::optional<std::optional<std::string>> Recording(int64_t id) override {
    auto c = pool_->Borrow();
    // Result format 1 asks for the raw bytes; in text format bytea would come back escaped.
    Result rows(c->Run("recording", {std::to_string(id)}, false, 1));
    if (!rows.Is(PGRES_TUPLES_OK)) return std::nullopt;
    std::optional<std::string> bytes;
    if (PQntuples(rows.result) == 1) bytes = rows.Text(0, 0);
    return bytes;
  }

 private:
  std::unique_ptr<ConnectionPool<Connection>> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections,
                                         std::string* problem) {
  auto pool = std::make_unique<ConnectionPool<Connection>>();
  for (int i = 0; i < connections; ++i) {
    auto connection = std::make_unique<Connection>();
    connection->db = PQconnectdb(url.c_str());
    if (PQstatus(connection->db) != CONNECTION_OK) {
      *problem = PQerrorMessage(connection->db);
      return nullptr;
    }
    // The server's notices ("already exists, skipping" at every start) are no news.
    PQsetNoticeProcessor(
        connection->db, [](void*, const char*) {}, nullptr);
    // The tables must exist before a connection prepares its statements, and one migration serves
    // the whole pool.
    if (i == 0 && !Migrate(connection->db, problem)) return nullptr;
    if (!connection->Prepare()) {
      *problem = PQerrorMessage(connection->db);
      return nullptr;
    }
    pool->Add(std::move(connection));
  }
  return std::make_unique<PostgresStore>(std::move(pool));
}
