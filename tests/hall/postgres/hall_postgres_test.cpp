// Halls on a real PostgreSQL (the hall_pg fixture's cluster, made by pg_virtualenv): one server,
// and two stateless servers on one database that see each other's entries and store a recording
// sent to both at once only once.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/hall/hall_games.h"
#include "tests/hall/hall_json.h"
#include "tests/hall/hall_server.h"

namespace {

// A database of its own in the fixture's cluster, for one case.
std::string FreshDatabase() {
  std::ifstream file(ZAP_BINARY_DIR "/hall-pg/url");
  std::string url;
  std::getline(file, url);
  // A missing file leaves the line empty too, so both cases end as "", which the tests report as a
  // fixture that did not start.
  if (url.empty()) return "";
  const std::string name = "hall_" + std::to_string(std::random_device()());
  PGconn* db = PQconnectdb(url.c_str());
  // A failed connection needs no check of its own: PQexec then gives no successful result,
  // PQresultStatus reads even a null one as an error, and PQclear accepts null.
  PGresult* made = PQexec(db, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  PQclear(made);
  PQfinish(db);
  // The new name replaces what follows the last slash: a URL ending in /postgres becomes one
  // ending in /hall_7 for the name hall_7.
  return ok ? url.substr(0, url.rfind('/') + 1) + name : "";
}

TEST(HallPostgresTest, AcceptsRefusesAndListsOnPostgres) {
  const std::string database = FreshDatabase();
  ASSERT_NE(database, "") << "no PostgreSQL: the hall_pg fixture did not start";
  HallServer server(database, TestOptions());
  ASSERT_NE(server.Port(), 0) << server.Problem();
  const PlayedGame game = PlayAndRecord({1, "Pg", {}});
  ASSERT_EQ(game.problem, "");
  auto client = server.Client();
  auto sent = SendGame(client, game.recording);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 201) << sent->body;
  EXPECT_EQ(ParseEntry(sent->body).name, "Pg");
  EXPECT_EQ(SendGame(client, game.recording)->status, 409);
  EXPECT_EQ(SendGame(client, "not a recording")->status, 422);
  auto listed = client.Get("/api/hall");
  ASSERT_TRUE(listed);
  // Comparing the whole list with one entry also shows that the two refused sends added nothing to
  // it.
  EXPECT_EQ(ParseEntryList(listed->body), std::vector<JsonEntry>{ParseEntry(sent->body)});
  auto bytes = client.Get("/api/games/" + std::to_string(ParseEntry(sent->body).id) + "/recording");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->body, game.recording);
}

TEST(HallPostgresTest, TwoServersShareOneHallAndStoreARecordingOnce) {
  const std::string database = FreshDatabase();
  ASSERT_NE(database, "") << "no PostgreSQL: the hall_pg fixture did not start";
  // Started together, they bring the schema up under the advisory lock, once.
  std::optional<HallServer> one, two;
  // HallServer can be neither copied nor moved, so each is built in place, one on this new thread
  // and one on the test's own, which lets their startups overlap.
  std::thread starting([&] { one.emplace(database, TestOptions()); });
  two.emplace(database, TestOptions());
  starting.join();
  ASSERT_NE(one->Port(), 0) << one->Problem();
  ASSERT_NE(two->Port(), 0) << two->Problem();

  const PlayedGame first = PlayAndRecord({1, "First", {}});
  const PlayedGame shared = PlayAndRecord({2, "Shared", {}});
  ASSERT_EQ(first.problem + shared.problem, "");
  auto client_one = one->Client();
  auto client_two = two->Client();
  auto sent = SendGame(client_one, first.recording);
  ASSERT_TRUE(sent && sent->status == 201);
  // The entry is asked of the server that did not receive it, so it has to come from the shared
  // database.
  auto seen = client_two.Get("/api/games/" + std::to_string(ParseEntry(sent->body).id));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->status, 200);
  EXPECT_EQ(ParseEntry(seen->body), ParseEntry(sent->body));

  constexpr int kSends = 12;
  // Sized before the threads start, so each thread writes just its own slot and no lock is needed.
  std::vector<int> statuses(kSends);
  std::vector<JsonEntry> entries(kSends);
  std::vector<std::thread> senders;
  for (int i = 0; i < kSends; ++i) {
    senders.emplace_back([&, i] {
      // Odd senders use server one and even ones server two, six each, so duplicates meet both
      // within a server and across the two.
      auto client = (i % 2 ? one : two)->Client();
      auto answer = SendGame(client, shared.recording);
      statuses[i] = answer ? answer->status : -1;
      if (answer) entries[i] = ParseEntry(answer->body);
    });
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 201), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), kSends - 1);
  // The 409 answers must carry the stored entry as well, the same one that the single 201
  // returned.
  for (const JsonEntry& entry : entries) EXPECT_EQ(entry, entries[0]);
  for (httplib::Client* client : {&client_one, &client_two}) {
    auto listed = client->Get("/api/hall");
    ASSERT_TRUE(listed);
    const std::vector<JsonEntry> list = ParseEntryList(listed->body);
    ASSERT_EQ(list.size(), 2u);
    // The recording stored later is expected first, so the list is not in order of arrival.
    EXPECT_EQ(list[0], entries[0]);
    EXPECT_EQ(list[1].name, "First");
  }
}

}  // namespace
