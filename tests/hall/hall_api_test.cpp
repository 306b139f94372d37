// The real server on a free port with a real SQLite file: what it accepts, what it refuses, and
// that a refusal stores nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/hall/hall_games.h"
#include "tests/hall/hall_json.h"
#include "tests/hall/hall_server.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class HallApiTest : public ::testing::Test {
 protected:
  // Every test starts its own server on its own empty database, so an id or a count seen in one
  // test owes nothing to another. A fatal failure here makes gtest skip the test body, so the
  // tests can use server_ without checking it.
  void SetUp() override {
    server_.emplace("sqlite:" + dir_.In("hall.sqlite"), TestOptions());
    ASSERT_NE(server_->Port(), 0) << server_->Problem();
  }
  httplib::Client Client() { return server_->Client(); }
  // A missing answer gives an empty list, which a test expecting nothing stored would take as
  // success; the EXPECT is what makes that case fail.
  std::vector<JsonEntry> Listed() {
    auto client = Client();
    auto answer = client.Get("/api/hall");
    EXPECT_TRUE(answer && answer->status == 200);
    return answer ? ParseEntryList(answer->body) : std::vector<JsonEntry>{};
  }

  // Members are destroyed in reverse order, so the server goes before the folder that holds its
  // database. Keep dir_ declared first.
  TempDir dir_;
  std::optional<HallServer> server_;
};

TEST_F(HallApiTest, AcceptsAVerifiedNewRecordWithItsNameAndKills) {
  const PlayedGame game = PlayAndRecord({1, "Rec", {}});
  ASSERT_EQ(game.problem, "");
  // Checks what the game itself wrote before the server is asked, so that a wrong name further
  // down points to the server.
  ASSERT_EQ(RecordName(game.record), "Rec");
  auto client = Client();
  auto sent = SendGame(client, game.recording);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 201) << sent->body;
  const JsonEntry entry = ParseEntry(sent->body);
  EXPECT_EQ(entry.name, "Rec");
  EXPECT_EQ(entry.kills, RecordKills(game.record));
  EXPECT_GT(entry.play_seconds, 10.0);
  // A SHA-256 is 32 bytes, written as 64 hex digits.
  EXPECT_EQ(entry.sha256.size(), 64u);
  EXPECT_EQ(sent->get_header_value("Location"), "/api/games/" + std::to_string(entry.id));

  // Entries are compared field by field, the time received and the play time included, so the
  // list, the single entry and the answer to the send must agree exactly.
  EXPECT_EQ(Listed(), std::vector<JsonEntry>{entry});
  auto one = client.Get("/api/games/" + std::to_string(entry.id));
  ASSERT_TRUE(one && one->status == 200);
  EXPECT_EQ(ParseEntry(one->body), entry);
  auto bytes = client.Get("/api/games/" + std::to_string(entry.id) + "/recording");
  ASSERT_TRUE(bytes && bytes->status == 200);
  EXPECT_EQ(bytes->body, game.recording);
  EXPECT_NE(bytes->get_header_value("Cache-Control").find("immutable"), std::string::npos);
  // The database held nothing before this send, so the id after the only entry belongs to no game.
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
  // The 409 carries the stored entry with its first id and time received, so a sender who repeats
  // a game still learns where it is.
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

namespace {

// A returning player: the folder held a record, which the recording carries, so the game asks
// for the name only because it was beaten, wherever it is replayed.
TEST_F(HallApiTest, AReturningPlayersNewRecordIsAccepted) {
  // Two kills against the one in the starting record, so the record falls and the name is asked
  // for.
  const PlayedGame game = PlayAndRecord({2, "New", RecordBytes("Old", 1)});
  ASSERT_EQ(game.problem, "");
  ASSERT_EQ(RecordName(game.record), "New");
  ASSERT_EQ(RecordKills(game.record), 2);
  auto client = Client();
  auto sent = SendGame(client, game.recording);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 201) << sent->body;
  EXPECT_EQ(ParseEntry(sent->body).name, "New");
  EXPECT_EQ(ParseEntry(sent->body).kills, 2);
}

// The bytes of a recording of version 1 with records of 2^24 idle polls each: a bomb.
std::string PollBomb() {
  // The length is given because the header holds zero bytes; built from the bare literal, the
  // string would stop after the ninth byte.
  std::string bytes("ZAPREC\x1a\n\x01\x00\x00", 11);
  // The first four bytes are a number in groups of seven bits, lowest first: 8 << 21 is 2^24. 200
  // such records make 1,011 bytes in all that stand for over three billion polls, so the size of
  // the upload says nothing about the work of replaying it.
  for (int i = 0; i < 200; ++i) bytes += std::string("\x80\x80\x80\x08\x01", 5);
  return bytes;
}

// One bad upload and the status it must get. The bytes come from a function so that a case can
// damage the good recording, which is played only once the test runs; the others ignore the
// argument.
struct Refusal {
  const char* what;
  std::function<std::string(const std::string& good)> bytes;
  int status;
};

TEST_F(HallApiTest, EveryKindOfRefusalIsRefusedAndNothingIsStored) {
  const PlayedGame good = PlayAndRecord({1, "Good", {}});
  const PlayedGame nameless = PlayAndRecord({0, "", {}});
  // The joined text is empty only if both games were played without a problem.
  ASSERT_EQ(good.problem + nameless.problem, "");
  const Refusal refusals[] = {
      {"damaged", [](const std::string&) { return std::string("not a recording at all"); }, 422},
      {"a damaged header",
       [](const std::string& g) { return g.substr(0, 8) + "\x09" + g.substr(9); }, 422},
      // A version 1 recording of 15 bytes whose game does not follow it.
      {"diverged",
       [](const std::string&) {
         // Again an explicit length, since the literal has zeros inside it.
         return std::string("ZAPREC\x1a\n\x01\x00\x00\x00\x0c\x01\x07", 15);
       },
       422},
      {"cut", [](const std::string& g) { return g.substr(0, g.size() / 2); }, 422},
      {"no name", [&](const std::string&) { return nameless.recording; }, 422},
      {"too large", [](const std::string& g) { return g + std::string((1 << 20), '\0'); }, 413},
      {"a poll bomb", [](const std::string&) { return PollBomb(); }, 422},
      {"empty", [](const std::string&) { return std::string(); }, 422},
  };
  auto client = Client();
  // All the cases go to one server in turn, so each also shows that the ones before it left the
  // server able to answer.
  for (const Refusal& refusal : refusals) {
    auto sent = SendGame(client, refusal.bytes(good.recording));
    ASSERT_TRUE(sent) << refusal.what;
    EXPECT_EQ(sent->status, refusal.status) << refusal.what << ": " << sent->body;
    EXPECT_NE(ParseError(sent->body), "") << refusal.what;
    // The whole body must stay on one line, whatever text the refusal quotes.
    EXPECT_EQ(sent->body.find('\n'), std::string::npos) << refusal.what;
  }
  // One look at the end covers every case, since a recording stored by any of them would still be
  // listed.
  EXPECT_EQ(Listed(), std::vector<JsonEntry>{});
}

TEST_F(HallApiTest, ListsAreRankedAndBounded) {
  auto client = Client();
  // Limits and offsets out of range or not numeric must be refused, not quietly replaced by a
  // value that works.
  for (const char* query : {"?limit=201", "?offset=-1", "?limit=x", "?offset=1000001"}) {
    auto answer = client.Get(std::string("/api/hall") + query);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << query;
  }
  const PlayedGame one = PlayAndRecord({1, "One", {}});
  const PlayedGame two = PlayAndRecord({2, "Two", {}});
  ASSERT_EQ(one.problem + two.problem, "");
  // The lower score is sent first, so a list in order of arrival would fail the checks below.
  ASSERT_EQ(SendGame(client, one.recording)->status, 201);
  ASSERT_EQ(SendGame(client, two.recording)->status, 201);
  const std::vector<JsonEntry> listed = Listed();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Two");
  EXPECT_EQ(listed[1].name, "One");
  // The offset counts from zero: skipping one entry passes over Two, and the limit leaves One
  // alone.
  auto second = client.Get("/api/hall?limit=1&offset=1");
  ASSERT_TRUE(second && second->status == 200);
  EXPECT_EQ(ParseEntryList(second->body), std::vector<JsonEntry>{listed[1]});
}

}  // namespace
