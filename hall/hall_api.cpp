/*
 * Serves the hall over HTTP: games are posted, verified and stored, then read back as ranked
 * lists, single entries or recordings, beside the page and its files. InstallHallApi binds each
 * route to a handler, and the handlers share the rate limiter, queue, store and list cache reached
 * through the setup. A posted game passes the rate limit, the queue and the verdict before it
 * reaches the store. API replies go through Json, which forbids caching, except for recordings,
 * which may be kept.
 */
#include "hall/hall_api.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hall/entry.h"
#include "hall/hall_files.h"

namespace {

constexpr int kRetrySeconds = 5;
// The 400 answer in GetHall spells out this limit and the next, so change them together.
constexpr int64_t kMaxListLimit = 200;
constexpr int64_t kMaxListOffset = 1000000;

void Json(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body, "application/json");
}

void Error(httplib::Response& res, int status, const std::string& reason) {
  Json(res, status, "{\"error\":" + JsonString(reason) + "}");
}

// The client's address: the peer's, or behind the named proxy the last one it added.
std::string ClientAddress(const httplib::Request& req, const std::string& trusted_proxy) {
  // The header counts only when the peer is the named proxy, since other clients can write
  // whatever they like in it.
  if (trusted_proxy.empty() || req.remote_addr != trusted_proxy ||
      !req.has_header("X-Forwarded-For")) {
    return req.remote_addr;
  }
  std::string forwarded = req.get_header_value("X-Forwarded-For");
  // From "a, b" this keeps " b", and the leading space goes below. Without a comma rfind gives
  // npos, and npos + 1 wraps to 0, so the whole value stays.
  forwarded = forwarded.substr(forwarded.rfind(',') + 1);
  const size_t first = forwarded.find_first_not_of(' ');
  return first == std::string::npos ? req.remote_addr : forwarded.substr(first);
}

void PostGame(const HallApiSetup& s, const httplib::Request& req, httplib::Response& res) {
  // Checked first, so a refused sender takes no place in the queue.
  if (!s.rate->Allow(ClientAddress(req, s.trusted_proxy))) {
    res.set_header("Retry-After", "60");
    return Error(res, 429, "too many games sent from this address: try again in a minute");
  }
  auto waiting = s.queue->Submit(req.body);
  if (!waiting) {
    res.set_header("Retry-After", std::to_string(kRetrySeconds));
    return Error(res, 503, "the hall is busy verifying: try again shortly");
  }
  // Holds this HTTP thread until the verdict is in.
  const Verdict verdict = waiting->get();
  // A fault is the hall's own failure and answers 500; it is tested before verified so that the
  // sender's game isn't blamed with a 422.
  if (verdict.fault) return Error(res, 500, "the hall could not verify it: " + verdict.reason);
  if (!verdict.verified) return Error(res, 422, verdict.reason);
  if (!verdict.new_record || verdict.name_utf8.empty())
    return Error(res, 422, "the game set no new record with a name");
  const Entry entry{
      0, verdict.name_utf8, verdict.kills, verdict.play_centis, verdict.sha256, Rfc3339Now()};
  const auto added = s.store->Add(entry, req.body);
  if (!added) return Error(res, 500, "the hall could not store it");
  if (added->added) res.set_header("Location", "/api/games/" + std::to_string(added->entry.id));
  // When nothing was added, the 409 still carries the entry the store returned, so the sender can
  // see its id.
  Json(res, added->added ? 201 : 409, EntryJson(added->entry));
}

// A query number within [0, high], or the fallback when absent; false when malformed.
bool QueryNumber(const httplib::Request& req, const char* name, int64_t fallback, int64_t high,
                 int64_t* out) {
  if (!req.has_param(name)) return *out = fallback, true;
  const std::string text = req.get_param_value(name);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // Empty text needs its own test, because strtoll stops at once on the terminator and would pass
  // it as 0. "12x" fails on *end, and an overflowing number is clamped to the largest long long,
  // which is above high.
  if (text.empty() || *end != '\0' || value < 0 || value > high) return false;
  return *out = value, true;
}

void GetHall(const HallApiSetup& s, const httplib::Request& req, httplib::Response& res) {
  int64_t limit, offset;
  if (!QueryNumber(req, "limit", 50, kMaxListLimit, &limit) ||
      !QueryNumber(req, "offset", 0, kMaxListOffset, &offset)) {
    return Error(res, 400, "limit is 0 to 200, offset 0 to 1000000");
  }
  // Obtained through Get before the store is read and handed to Put with the finished list. A
  // value fetched after Ranked couldn't reveal a change made during the read.
  uint64_t generation = 0;
  if (auto kept = s.lists->Get(limit, offset, &generation)) return Json(res, 200, *kept);
  const auto entries = s.store->Ranked(limit, offset);
  if (!entries) return Error(res, 500, "the hall could not read its entries");
  std::string body = "{\"entries\":[";
  for (size_t i = 0; i < entries->size(); ++i) {
    if (i > 0) body += ',';
    body += EntryJson((*entries)[i]);
  }
  body += "]}";
  Json(res, 200, body);
  // Moved only here, after Json has copied the body into the response.
  s.lists->Put(limit, offset, generation, std::move(body));
}

int64_t PathId(const httplib::Request& req) {
  // The routes admit 1 to 18 digits, so the value always fits in 64 bits and needs no error check.
  return std::strtoll(req.matches[1].str().c_str(), nullptr, 10);
}

void GetGame(const HallApiSetup& s, const httplib::Request& req, httplib::Response& res) {
  const auto entry = s.store->Find(PathId(req));
  // Two layers: an empty outer result means the read failed, an empty inner one that no entry has
  // this id.
  if (!entry) return Error(res, 500, "the hall could not read its entries");
  if (!*entry) return Error(res, 404, "no such game in the hall");
  Json(res, 200, EntryJson(**entry));
}

void GetRecording(const HallApiSetup& s, const httplib::Request& req, httplib::Response& res) {
  const auto bytes = s.store->Recording(PathId(req));
  if (!bytes) return Error(res, 500, "the hall could not read its entries");
  if (!*bytes) return Error(res, 404, "no such game in the hall");
  // An entry's recording never changes.
  res.set_header("Cache-Control", "public, max-age=31536000, immutable");
  res.set_content(**bytes, "application/octet-stream");
}

const char* ContentType(const std::string& name) {
  // A name without a dot is compared whole, by the same wrap of npos + 1 to 0.
  const std::string extension = name.substr(name.rfind('.') + 1);
  if (extension == "html") return "text/html; charset=utf-8";
  if (extension == "js") return "text/javascript; charset=utf-8";
  if (extension == "wasm") return "application/wasm";
  return "application/octet-stream";
}

// A file of the page folder by its bare name: no folders, no hidden files.
void GetPageFile(const HallApiSetup& s, const httplib::Request& req, httplib::Response& res) {
  // The route's pattern has already refused slashes and a leading dot, which keeps the path inside
  // the page folder.
  const std::string name = req.matches[1];
  std::ifstream file(s.page + "/" + name, std::ios::binary);
  // With no page folder set, the path above would start at the file system's root, so an empty
  // page always answers 404.
  if (s.page.empty() || !file) return Error(res, 404, "no such file");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  res.set_header("Cache-Control", "no-cache");
  res.set_content(bytes.str(), ContentType(name));
}

void HallPage(const httplib::Request&, httplib::Response& res) {
  res.set_header("Content-Security-Policy",
                 "default-src 'self'; style-src 'self' 'unsafe-inline'; object-src 'none'");
  res.set_header("Cache-Control", "no-cache");
  res.set_content(std::string(kHallPageHtml), "text/html; charset=utf-8");
}

}  // namespace

void InstallHallApi(httplib::Server* server, const HallApiSetup& setup) {
  // The handlers capture copies of this, so setup itself may go away, but the limiter, queue,
  // store and lists it points to must outlive the server's last request.
  const HallApiSetup s = setup;
  server->set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  server->Post("/api/games",
               [s](const httplib::Request& q, httplib::Response& r) { PostGame(s, q, r); });
  server->Get("/api/hall",
              [s](const httplib::Request& q, httplib::Response& r) { GetHall(s, q, r); });
  server->Get(R"(/api/games/(\d{1,18}))",
              [s](const httplib::Request& q, httplib::Response& r) { GetGame(s, q, r); });
  server->Get(R"(/api/games/(\d{1,18})/recording)",
              [s](const httplib::Request& q, httplib::Response& r) { GetRecording(s, q, r); });
  server->Get("/", HallPage);
  server->Get("/hall.js", [](const httplib::Request&, httplib::Response& r) {
    r.set_header("Cache-Control", "no-cache");
    r.set_content(std::string(kHallPageScript), "text/javascript; charset=utf-8");
  });
  // Also matches /hall.js; routes are tried in the order they were added, so the built-in script
  // must stay registered before this one.
  server->Get(R"(/([A-Za-z0-9_][A-Za-z0-9_.-]{0,63}))",
              [s](const httplib::Request& q, httplib::Response& r) { GetPageFile(s, q, r); });
}
