// The server under load: killed with SIGKILL while games are being sent, it keeps every entry it
// acknowledged; past its rate it answers 429.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/hall/hall_games.h"
#include "tests/hall/hall_json.h"
#include "tests/hall/hall_server.h"
#include "tests/support/temp_dir.h"

namespace {

// Each game is played under its own name, Load0, Load1 and so on, so that no recording repeats
// another; a repeat would be answered 409 instead of 201.
std::vector<PlayedGame> DistinctGames(int count) {
  std::vector<PlayedGame> games;
  for (int i = 0; i < count; ++i) {
    games.push_back(PlayAndRecord({1, "Load" + std::to_string(i), {}}));
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning void.
    EXPECT_EQ(games.back().problem, "");
  }
  return games;
}

// Acknowledged entries, gathered from the sending threads.
struct Acks {
  // Guards entries while the senders run; changed is signalled after each addition.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<JsonEntry> entries;
};

// Waits for the first few of 24 sends to be acknowledged, kills the server while others may still
// be under way, then opens the same database with a new server and looks up each acknowledged
// entry.
TEST(HallLoadTest, KilledUnderLoadItKeepsEveryEntryItAcknowledged) {
  const std::vector<PlayedGame> games = DistinctGames(24);
  const TempDir dir;
  const std::string database = "sqlite:" + dir.In("hall.sqlite");
  HallServer server(database, TestOptions({"--workers", "2"}));
  ASSERT_NE(server.Port(), 0) << server.Problem();
  Acks acks;
  std::vector<std::thread> senders;
  for (const PlayedGame& game : games) {
    senders.emplace_back([&server, &game, &acks] {
      auto client = server.Client();
      auto sent = SendGame(client, game.recording);
      // A send the kill cuts off ends here. Only a 201 is a promise to keep the game, so the
      // others are not held against the server.
      if (!sent || sent->status != 201) return;
      const std::lock_guard lock(acks.mutex);
      acks.entries.push_back(ParseEntry(sent->body));
      acks.changed.notify_all();
    });
  }
  {
    // The lock lives in its own block because senders need the mutex to finish; held on to the
    // joins below, it could block them for good. The condition is also tested before waiting, so
    // acknowledgements that came early count.
    std::unique_lock lock(acks.mutex);
    ASSERT_TRUE(acks.changed.wait_for(lock, std::chrono::seconds(60),
                                      [&] { return acks.entries.size() >= 3; }));
  }
  server.Kill();
  // After the joins no thread adds entries any more, so the list is read below without the lock.
  // It includes those that arrived between the wait and the kill.
  for (std::thread& sender : senders) sender.join();

  HallServer again(database, TestOptions());
  ASSERT_NE(again.Port(), 0) << again.Problem();
  auto client = again.Client();
  for (const JsonEntry& acked : acks.entries) {
    auto found = client.Get("/api/games/" + std::to_string(acked.id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200) << acked.name;
    // Equality covers the name, hash and time as well as the id, so a row that survived only in
    // part would fail.
    EXPECT_EQ(ParseEntry(found->body), acked);
  }
  std::printf("%zu of %zu sends acknowledged before the kill, all kept\n", acks.entries.size(),
              games.size());
}

// A server with a rate and a proxy to believe, and three games to send it.
class HallRateTest : public ::testing::Test {
 protected:
  // An ASSERT in a helper leaves only the helper, so the tests wrap this call in
  // ASSERT_NO_FATAL_FAILURE to stop when the server did not start.
  void Start(const char* rate, const char* proxy) {
    server_.emplace("sqlite:" + dir_.In("hall.sqlite"),
                    TestOptions({"--rate", rate, "--trusted-proxy", proxy}));
    ASSERT_NE(server_->Port(), 0) << server_->Problem();
  }
  // gtest builds the fixture anew for each test, so these games are played again every time.
  const std::vector<PlayedGame> games = DistinctGames(3);
  TempDir dir_;
  std::optional<HallServer> server_;
};

TEST_F(HallRateTest, PastItsRateAnAddressIsAskedToWait) {
  ASSERT_NO_FATAL_FAILURE(Start("2", "127.0.0.2"));
  auto client = server_->Client();
  EXPECT_EQ(SendGame(client, games[0].recording)->status, 201);
  EXPECT_EQ(SendGame(client, games[1].recording)->status, 201);
  // X-Forwarded-For counts only from the proxy named, which this client is not.
  client.set_default_headers({{"X-Forwarded-For", "192.0.2.7"}});
  // The header names an address that has sent nothing yet. If the server believed it, this send
  // would be within the rate and get 201.
  auto third = SendGame(client, games[2].recording);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 429);
  EXPECT_EQ(third->get_header_value("Retry-After"), "60");
  // Reading the list still works for an address past its rate, and the refused game is not in it.
  auto listed = client.Get("/api/hall");
  ASSERT_TRUE(listed);
  EXPECT_EQ(ParseEntryList(listed->body).size(), 2u);
}

TEST_F(HallRateTest, BehindItsProxyEachForwardedAddressHasItsOwnRate) {
  ASSERT_NO_FATAL_FAILURE(Start("1", "127.0.0.1"));
  for (int i = 0; i < 3; ++i) {
    auto client = server_->Client();
    // Only the last address changes. At a rate of one, a server that counted by the first, the
    // same in all three, would refuse the second send.
    client.set_default_headers({{"X-Forwarded-For", "192.0.2.1, 198.51.100." + std::to_string(i)}});
    auto sent = SendGame(client, games[i].recording);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 201) << i;
  }
  auto client = server_->Client();
  // This address used up its one send in the first round. The game is already stored, so the 429
  // also shows that the rate is checked before the duplicate, which would give 409.
  client.set_default_headers({{"X-Forwarded-For", "198.51.100.0"}});
  EXPECT_EQ(SendGame(client, games[1].recording)->status, 429);
}

}  // namespace

namespace {

// One worker and room for one waiting: of 32 sends at once, those past the queue are asked to
// come back, and only the ones answered 201 are in the hall.
TEST(HallLoadTest, AFullQueueAsksToComeBackAndStoresNothing) {
  const std::vector<PlayedGame> games = DistinctGames(32);
  const TempDir dir;
  HallServer server("sqlite:" + dir.In("hall.sqlite"),
                    TestOptions({"--workers", "1", "--queue", "1"}));
  ASSERT_NE(server.Port(), 0) << server.Problem();
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed. A send without an answer leaves -1, which fails the check on the statuses.
  std::vector<int> statuses(games.size());
  std::vector<std::string> retry(games.size());
  std::vector<std::thread> senders;
  for (size_t i = 0; i < games.size(); ++i) {
    senders.emplace_back([&, i] {
      auto client = server.Client();
      auto sent = SendGame(client, games[i].recording);
      statuses[i] = sent ? sent->status : -1;
      if (sent) retry[i] = sent->get_header_value("Retry-After");
    });
  }
  for (std::thread& sender : senders) sender.join();
  size_t accepted = 0, busy = 0;
  for (size_t i = 0; i < games.size(); ++i) {
    EXPECT_TRUE(statuses[i] == 201 || statuses[i] == 503) << i << ": " << statuses[i];
    accepted += statuses[i] == 201;
    if (statuses[i] != 503) continue;
    ++busy;
    EXPECT_NE(retry[i], "") << i;
  }
  // Without at least one 503 the queue was never full, and the test would have shown nothing about
  // it.
  EXPECT_GT(busy, 0u) << "32 sends at once never filled a queue of one";
  auto client = server.Client();
  // The limit is well above the 32 games, so the list cannot be cut short and its length can be
  // compared with the number accepted.
  auto listed = client.Get("/api/hall?limit=200");
  ASSERT_TRUE(listed);
  EXPECT_EQ(ParseEntryList(listed->body).size(), accepted);
}

}  // namespace
