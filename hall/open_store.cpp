/*
 * Chooses the store by the prefix of the database's name and leaves connecting and migrating to
 * it.
 */
#include "hall/postgres_store.h"
#include "hall/sqlite_store.h"
#include "hall/store.h"

std::unique_ptr<Store> OpenStore(const std::string& database, int connections,
                                 std::string* problem) {
  // "sqlite:" is seven characters, so "sqlite:hall.db" opens hall.db; a PostgreSQL URL is passed
  // on whole.
  if (database.rfind("sqlite:", 0) == 0)
    return OpenSqliteStore(database.substr(7), connections, problem);
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(database, connections, problem);
  *problem = "not a database this server knows: " + database + " (sqlite:PATH or postgresql://...)";
  return nullptr;
}
