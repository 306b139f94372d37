// The real server on a free port with a real SQLite file: what it accepts, what it refuses, and
// that a refusal stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hall/hall_games.h"
#include "tests/hall/hall_json.h"
#include "tests/hall/hall_server.h"
#include "tests/support/temp_dir.h"

namespace {

class HallApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.emplace("sqlite:" + dir_.In("hall.sqlite"), TestOptions());
    ASSERT_NE(server_->Port(), 0) << server_->Problem();
  }
  httplib::Client Client() { return server_->Client(); }
  std::vector<JsonEntry> Listed() {
    auto client = Client();
    auto answer = client.Get("/api/hall");
    EXPECT_TRUE(answer && answer->status == 200);
    return answer ? ParseEntryList(answer->body) : std::vector<JsonEntry>{};
  }

  TempDir dir_;
  std::optional<HallServer> server_;
};

TEST_F(HallApiTest, AcceptsAVerifiedNewRecordWithItsNameAndKills) {
  const PlayedGame game = PlayAndRecord({1, "Rec", {}});
  ASSERT_EQ(game.problem, "");
  ASSERT_EQ(RecordName(game.record), "Rec");
  auto client = Client();
  auto sent = SendGame(client, game.recording);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 201) << sent->body;
  const JsonEntry entry = ParseEntry(sent->body);
  EXPECT_EQ(entry.name, "Rec");
  EXPECT_EQ(entry.kills, RecordKills(game.record));
  EXPECT_GT(entry.play_seconds, 10.0);
  EXPECT_EQ(entry.sha256.size(), 64u);
  EXPECT_EQ(sent->get_header_value("Location"), "/api/games/" + std::to_string(entry.id));

  EXPECT_EQ(Listed(), std::vector<JsonEntry>{entry});
  auto one = client.Get("/api/games/" + std::to_string(entry.id));
  ASSERT_TRUE(one && one->status == 200);
  EXPECT_EQ(ParseEntry(one->body), entry);
  auto bytes = client.Get("/api/games/" + std::to_string(entry.id) + "/recording");
  ASSERT_TRUE(bytes && bytes->status == 200);
  EXPECT_EQ(bytes->body, game.recording);
  EXPECT_NE(bytes->get_header_value("Cache-Control").find("immutable"), std::string::npos);
  auto missing = client.Get("/api/games/" + std::to_string(entry.id + 1));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(HallApiTest, TheSameRecordingAgainIsTheEntryThatIsThere) {
  const PlayedGame game = PlayAndRecord({1, "Twice", {}});
  ASSERT_EQ(game.problem, "");
  auto client = Client();
  auto first = SendGame(client, game.recording);
  ASSERT_TRUE(first && first->status == 201);
  auto again = SendGame(client, game.recording);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  EXPECT_EQ(ParseEntry(again->body), ParseEntry(first->body));
  EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(HallApiTest, AMarkupNameIsKeptAsTextAndSentEscaped) {
  const PlayedGame game = PlayAndRecord({1, "<script>x", {}});
  ASSERT_EQ(game.problem, "");
  auto client = Client();
  auto sent = SendGame(client, game.recording);
  ASSERT_TRUE(sent && sent->status == 201) << (sent ? sent->body : "no answer");
  EXPECT_EQ(sent->body.find('<'), std::string::npos) << sent->body;
  EXPECT_EQ(ParseEntry(sent->body).name, RecordName(game.record));
  EXPECT_EQ(RecordName(game.record), "<script>x");
}

}  // namespace
