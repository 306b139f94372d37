/*
 * Holds the SQL that builds the entries table, one list for each database, which the stores walk
 * at start to run the steps above the version they find.
 */
#include "hall/migrations.h"

// A new step goes at the end of both lists; a step once released is never changed.
const std::vector<Migration>& SqliteMigrations() {
  // UNIQUE on sha256 is what the stores' ON CONFLICT clause rests on, and the index follows the
  // sort order of Ranked.
  static const std::vector<Migration> steps = {
      {1,
       "CREATE TABLE entries ("
       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
       " sha256 TEXT NOT NULL UNIQUE,"
       " name TEXT NOT NULL,"
       " kills INTEGER NOT NULL,"
       " play_centis INTEGER NOT NULL,"
       " received TEXT NOT NULL,"
       " recording BLOB NOT NULL);"
       "CREATE INDEX entries_ranked ON entries (kills DESC, received, id);"},
  };
  return steps;
}

const std::vector<Migration>& PostgresMigrations() {
  // BIGINT is spelled out because INTEGER is only 32 bits in PostgreSQL.
  static const std::vector<Migration> steps = {
      {1,
       "CREATE TABLE entries ("
       " id BIGSERIAL PRIMARY KEY,"
       " sha256 TEXT NOT NULL UNIQUE,"
       " name TEXT NOT NULL,"
       " kills BIGINT NOT NULL,"
       " play_centis BIGINT NOT NULL,"
       " received TEXT NOT NULL,"
       " recording BYTEA NOT NULL);"
       "CREATE INDEX entries_ranked ON entries (kills DESC, received, id);"},
  };
  return steps;
}
