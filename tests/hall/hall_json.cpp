/*
 * Turns the hall's JSON answers into entries and error texts. A Reader moves one position forward
 * through the text and gathers an object's fields as strings, whatever their type; FromFields then
 * converts the ones an entry needs. A list inside an object is cut out as text and read by a
 * second Reader. It handles the shapes the hall sends and is no general JSON parser.
 */
#include "tests/hall/hall_json.h"

#include <cstdlib>
#include <map>

namespace {

// A reader of the flat objects the hall writes: strings, numbers, and one list of objects.
class Reader {
 public:
  // Only a reference is kept, so the text must outlive the reader.
  explicit Reader(const std::string& text) : text_(text) {}

  std::map<std::string, std::string> Object() {
    std::map<std::string, std::string> fields;
    if (!Take('{')) return fields;
    while (!Take('}') && !Done()) {
      const std::string key = String();
      Take(':');
      // The first character settles the kind of value: a quote starts a string, a bracket a list,
      // and anything else is taken as it stands up to the next comma or brace.
      // {"id":7,"name":"Rec"} gives "7" and "Rec".
      fields[key] = Peek() == '"' ? String() : Peek() == '[' ? Rest() : Number();
      Take(',');
    }
    return fields;
  }
  std::vector<std::map<std::string, std::string>> List() {
    std::vector<std::map<std::string, std::string>> objects;
    if (!Take('[')) return objects;
    while (!Take(']') && !Done()) {
      objects.push_back(Object());
      Take(',');
    }
    return objects;
  }

 private:
  bool Done() const { return at_ >= text_.size(); }
  char Peek() const { return Done() ? '\0' : text_[at_]; }
  // Moves on only when the character matches. Loops use it both to test for the closing bracket
  // and to step over it.
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  std::string Number() {
    const size_t start = at_;
    while (!Done() && text_[at_] != ',' && text_[at_] != '}') ++at_;
    return text_.substr(start, at_ - start);
  }
  std::string Rest() {  // a list, kept as its text for List()
    const size_t start = at_;
    int depth = 0;
    // The test comes after the step so that the opening bracket raises the depth to 1 first;
    // tested at the top, the loop would never start.
    do {
      if (text_[at_] == '[') ++depth;
      if (text_[at_] == ']') --depth;
      ++at_;
    } while (!Done() && depth > 0);
    return text_.substr(start, at_ - start);
  }
  std::string String() {
    std::string out;
    Take('"');
    while (!Done() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      c = text_[at_++];
      if (c != 'u') {
        out += c;
        continue;
      }
      // Four hex digits follow the u: 003c becomes 0x3C, '<'.
      AppendUtf8(std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16), &out);
      at_ += 4;
    }
    Take('"');
    return out;
  }
  // Writes one, two or three bytes, enough for 0xFFFF, the most four hex digits can give. 0xE9
  // becomes C3 A9.
  static void AppendUtf8(unsigned long c, std::string* out) {
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

// Taken by value because operator[] may add a missing key. Without an id, kills or play time the
// entry keeps its -1 defaults, so it cannot pass for a stored one.
JsonEntry FromFields(std::map<std::string, std::string> f) {
  JsonEntry entry;
  if (!f.count("id") || !f.count("kills") || !f.count("play_seconds")) return entry;
  entry.id = std::strtoll(f["id"].c_str(), nullptr, 10);
  entry.name = f["name"];
  entry.kills = std::strtoll(f["kills"].c_str(), nullptr, 10);
  entry.play_seconds = std::strtod(f["play_seconds"].c_str(), nullptr);
  entry.sha256 = f["sha256"];
  entry.received = f["received"];
  return entry;
}

}  // namespace

JsonEntry ParseEntry(const std::string& json) {
  return FromFields(Reader(json).Object());
}

std::vector<JsonEntry> ParseEntryList(const std::string& json) {
  // The list gets a name of its own because the second reader refers to it throughout the loop.
  const std::string list = Reader(json).Object()["entries"];
  std::vector<JsonEntry> entries;
  for (const auto& fields : Reader(list).List()) entries.push_back(FromFields(fields));
  return entries;
}

// Empty when the answer has no such field, which the tests take as a missing message.
std::string ParseError(const std::string& json) {
  return Reader(json).Object()["error"];
}
