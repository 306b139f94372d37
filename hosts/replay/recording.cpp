#include "hosts/replay/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/files.h"
#include "pc/pit_timer.h"

namespace {

constexpr int kShapeOneStep = 1;  // the clock moved one step: the usual case costs no byte
constexpr int kShapeSteps = 2;    // the clock moved by a varint of steps
constexpr int kShapeTicks = 4;
constexpr int kEventCountShift = 3;
constexpr int kEventCountInShape = 31;  // this many or more: the count follows as a varint
constexpr int kMaxVarintBytes = 9;
// Once a second of game time whatever is buffered goes to the file.
constexpr int64_t kFlushEverySteps = 18;
constexpr size_t kFlushBytes = 4096;
// Far more polls without a change than a host makes between two clock steps: more is damage.
constexpr uint64_t kMaxIdlePolls = uint64_t{1} << 24;
// A day of play stays far below this; a larger file is not ours.
constexpr off_t kMaxRecordingBytes = off_t{1} << 28;

enum EventKind : uint8_t {
  kPointer = 0,
  kLeftDown = 1,
  kLeftUp = 2,
  kRightDown = 3,
  kRightUp = 4,
  kKeyDown = 5,
  kKey = 6,
  kClose = 7,
};

uint64_t Zigzag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t Unzigzag(uint64_t v) {
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Writes all the bytes; false with the cause when a write stored less, *stored saying how many
// did get written.
bool WriteAll(int fd, const uint8_t* data, size_t size, size_t* stored, int* error) {
  *stored = 0;
  while (*stored < size) {
    const ssize_t n = write(fd, data + *stored, size - *stored);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      return false;
    }
    *stored += static_cast<size_t>(n);
  }
  return true;
}

// Reads the format from a byte range; every read says whether the bytes were there.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool AtEnd() const { return p_ == end_; }
  bool Byte(uint8_t* out) {
    if (p_ == end_) return false;
    *out = *p_++;
    return true;
  }
  // False at the end of the data; *overlong when more than kMaxVarintBytes bytes continue.
  bool Varint(uint64_t* out, bool* overlong) {
    uint64_t value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
      uint8_t b;
      if (!Byte(&b)) return false;
      value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) {
        *out = value;
        return true;
      }
    }
    *overlong = true;
    return false;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// What is wrong with a record: bytes missing at the end, or bytes that are not the format.
enum class Fault { kNone, kCut, kDamaged };

Fault VarintFault(bool overlong) {
  return overlong ? Fault::kDamaged : Fault::kCut;
}

std::string ReadHeader(Cursor& in, RecordingHeader* header) {
  uint8_t version, flags;
  uint64_t start;
  bool overlong = false;
  if (!in.Byte(&version)) return "cut off in its header";
  if (version != kRecordingVersion) {
    return "a recording of version " + std::to_string(version) + ", which this program cannot play";
  }
  if (!in.Byte(&flags) || !in.Varint(&start, &overlong)) {
    return overlong ? "damaged in its header" : "cut off in its header";
  }
  if ((flags & ~1u) != 0 || start > static_cast<uint64_t>(INT64_MAX / 2)) {
    return "damaged in its header";
  }
  header->interactive = flags & 1;
  header->start_clock_index = static_cast<int64_t>(start);
  return "";
}

// Reads the records one by one, keeping the clock and the pointer place that each record moves
// on from.
class RecordReader {
 public:
  RecordReader(Cursor in, int64_t clock, size_t file_size)
      : in_(in), clock_(clock), file_size_(file_size) {}
  bool AtEnd() const { return in_.AtEnd(); }

  Fault Next(uint64_t* idle, PollRecord* poll) {
    uint64_t count;
    if (const Fault fault = ReadCounts(idle, poll, &count); fault != Fault::kNone) return fault;
    poll->events.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
      if (const Fault fault = ReadEvent(poll); fault != Fault::kNone) return fault;
    }
    return Fault::kNone;
  }

 private:
  // The idle polls, the shape with the clock's steps and the tone ticks, and the event count.
  Fault ReadCounts(uint64_t* idle, PollRecord* poll, uint64_t* count) {
    bool overlong = false;
    uint8_t shape;
    if (!in_.Varint(idle, &overlong) || !in_.Byte(&shape)) return VarintFault(overlong);
    *count = static_cast<uint64_t>(shape >> kEventCountShift);
    if (*count == kEventCountInShape && !in_.Varint(count, &overlong)) {
      return VarintFault(overlong);
    }
    uint64_t steps = 0, ticks = 0;
    if ((shape & kShapeOneStep) && (shape & kShapeSteps)) return Fault::kDamaged;
    if (shape & kShapeOneStep) steps = 1;
    if ((shape & kShapeSteps) && !in_.Varint(&steps, &overlong)) return VarintFault(overlong);
    if ((shape & kShapeTicks) && !in_.Varint(&ticks, &overlong)) return VarintFault(overlong);
    if (*idle > kMaxIdlePolls) return Fault::kDamaged;
    if (((shape & kShapeSteps) && steps < 2) || ((shape & kShapeTicks) && ticks == 0)) {
      return Fault::kDamaged;
    }
    if (steps > static_cast<uint64_t>(INT64_MAX / 4) - static_cast<uint64_t>(clock_) ||
        ticks > (uint64_t{1} << 40) || *count > file_size_) {
      return Fault::kDamaged;
    }
    clock_ += static_cast<int64_t>(steps);
    poll->clock_index = clock_;
    poll->tone_ticks = static_cast<int64_t>(ticks);
    return Fault::kNone;
  }

  Fault ReadEvent(PollRecord* poll) {
    uint8_t kind;
    if (!in_.Byte(&kind)) return Fault::kCut;
    switch (kind) {
      case kPointer:
        return ReadPointer(poll);
      case kLeftDown:
      case kLeftUp:
      case kRightDown:
      case kRightUp:
        poll->events.push_back(
            HostEvent::Button(kind >= kRightDown ? 1 : 0, kind == kLeftDown || kind == kRightDown));
        return Fault::kNone;
      case kKeyDown:
        poll->events.push_back(HostEvent::KeyDown());
        return Fault::kNone;
      case kKey: {
        uint8_t character, scan;
        if (!in_.Byte(&character) || !in_.Byte(&scan)) return Fault::kCut;
        poll->events.push_back(HostEvent::Key({character, scan}));
        return Fault::kNone;
      }
      case kClose:
        poll->events.push_back(HostEvent::Close());
        return Fault::kNone;
      default:
        return Fault::kDamaged;
    }
  }

  Fault ReadPointer(PollRecord* poll) {
    uint64_t dx, dy;
    bool overlong = false;
    if (!in_.Varint(&dx, &overlong) || !in_.Varint(&dy, &overlong)) return VarintFault(overlong);
    pointer_x_ += Unzigzag(dx);
    pointer_y_ += Unzigzag(dy);
    if (pointer_x_ < INT16_MIN || pointer_x_ > INT16_MAX || pointer_y_ < INT16_MIN ||
        pointer_y_ > INT16_MAX) {
      return Fault::kDamaged;
    }
    poll->events.push_back(
        HostEvent::Pointer(static_cast<int>(pointer_x_), static_cast<int>(pointer_y_)));
    return Fault::kNone;
  }

  Cursor in_;
  int64_t clock_;
  size_t file_size_;
  int64_t pointer_x_ = 0, pointer_y_ = 0;
};

}  // namespace

RecordingWriter::~RecordingWriter() {
  Close();
}

std::string RecordingWriter::Open(const std::string& path, const RecordingHeader& header) {
  Close();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return path + ": " + std::strerror(errno);
  Start(fd, header);
  Flush();
  return failure_.empty() ? "" : path + ": " + failure_;
}

void RecordingWriter::Start(int fd, const RecordingHeader& header,
                            std::function<std::string()> settle) {
  Close();
  fd_ = fd;
  buffer_.clear();
  record_ends_.clear();
  size_ = written_ = 0;
  idle_polls_ = 0;
  pointer_x_ = pointer_y_ = 0;
  failure_.clear();
  settle_ = std::move(settle);
  clock_index_ = flushed_at_index_ = header.start_clock_index;
  for (const char c : kRecordingMagic) Put(static_cast<uint8_t>(c));
  Put(kRecordingVersion);
  Put(header.interactive ? 1 : 0);
  PutVarint(static_cast<uint64_t>(header.start_clock_index));
  record_ends_.push_back(buffer_.size());
}

void RecordingWriter::Put(uint8_t byte) {
  buffer_.push_back(byte);
  ++size_;
}

void RecordingWriter::PutVarint(uint64_t value) {
  while (value >= 0x80) {
    Put(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  Put(static_cast<uint8_t>(value));
}

void RecordingWriter::PutEvent(const HostEvent& e) {
  switch (e.kind) {
    case HostEvent::Kind::kPointer:
      Put(kPointer);
      PutVarint(Zigzag(e.x - pointer_x_));
      PutVarint(Zigzag(e.y - pointer_y_));
      pointer_x_ = e.x;
      pointer_y_ = e.y;
      break;
    case HostEvent::Kind::kButton:
      Put(e.button == 0 ? (e.down ? kLeftDown : kLeftUp) : (e.down ? kRightDown : kRightUp));
      break;
    case HostEvent::Kind::kKeyDown:
      Put(kKeyDown);
      break;
    case HostEvent::Kind::kKey:
      Put(kKey);
      Put(e.key.character);
      Put(e.key.scan);
      break;
    case HostEvent::Kind::kClose:
      Put(kClose);
      break;
  }
}

void RecordingWriter::Poll(const PollRecord& poll) {
  if (fd_ < 0) return;
  const int64_t steps = poll.clock_index - clock_index_;
  if (steps == 0 && poll.tone_ticks == 0 && poll.events.empty()) {
    ++idle_polls_;
    return;
  }
  PutVarint(static_cast<uint64_t>(idle_polls_));
  idle_polls_ = 0;
  const size_t count = poll.events.size();
  int shape = (steps == 1   ? kShapeOneStep
               : steps != 0 ? kShapeSteps
                            : 0) |
              (poll.tone_ticks != 0 ? kShapeTicks : 0);
  shape |= static_cast<int>(std::min<size_t>(count, kEventCountInShape)) << kEventCountShift;
  Put(static_cast<uint8_t>(shape));
  if (count >= kEventCountInShape) PutVarint(count);
  // The clock of a running program never goes back.
  if (steps > 1) PutVarint(static_cast<uint64_t>(steps));
  if (poll.tone_ticks != 0) PutVarint(static_cast<uint64_t>(poll.tone_ticks));
  for (const HostEvent& e : poll.events) PutEvent(e);
  record_ends_.push_back(buffer_.size());
  clock_index_ = poll.clock_index;
  if (buffer_.size() >= kFlushBytes || clock_index_ - flushed_at_index_ >= kFlushEverySteps) {
    Flush();
  }
}

void RecordingWriter::Flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  size_t stored = 0;
  int error = 0;
  if (!WriteAll(fd_, buffer_.data(), buffer_.size(), &stored, &error)) {
    KeepWholeRecords(stored);
    Fail(std::strerror(error));
    return;
  }
  written_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
  record_ends_.clear();
  flushed_at_index_ = clock_index_;
  if (settle_) {
    const std::function<std::string()> settle = std::move(settle_);
    settle_ = nullptr;
    if (const std::string cause = settle(); !cause.empty()) Fail(cause);
  }
}

void RecordingWriter::KeepWholeRecords(size_t stored) {
  size_t whole = 0;
  for (const size_t end : record_ends_) {
    if (end <= stored) whole = end;
  }
  // Every part of the file then ends on a whole record; if even this fails, the reader still
  // plays up to the last whole one.
  if (whole < stored && ftruncate(fd_, static_cast<off_t>(written_ + whole)) != 0) return;
}

void RecordingWriter::Fail(const std::string& cause) {
  failure_ = cause;
  close(fd_);
  fd_ = -1;
  buffer_.clear();
  record_ends_.clear();
  settle_ = nullptr;
  if (report_) report_(cause);
}

void RecordingWriter::Close() {
  if (fd_ < 0) return;
  // The polls since the last change still happened: the game may end on its own after them.
  if (idle_polls_ > 0) {
    // An empty record is itself the last of them.
    PutVarint(static_cast<uint64_t>(idle_polls_ - 1));
    Put(0);
    record_ends_.push_back(buffer_.size());
    idle_polls_ = 0;
  }
  Flush();
  if (fd_ < 0) return;
  // The end is on the disk, not only handed to the system, before the program says it is done.
  if (fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    Fail(std::strerror(errno));
    return;
  }
  close(fd_);
  fd_ = -1;
}

std::string ParseRecording(const uint8_t* data, size_t size, Recording* out) {
  *out = Recording{};
  if (size < sizeof kRecordingMagic ||
      std::memcmp(data, kRecordingMagic, sizeof kRecordingMagic) != 0) {
    return "not a recording";
  }
  Cursor in(data + sizeof kRecordingMagic, size - sizeof kRecordingMagic);
  const std::string problem = ReadHeader(in, &out->header);
  if (!problem.empty()) return problem;
  RecordReader records(in, out->header.start_clock_index, size);
  while (!records.AtEnd()) {
    uint64_t idle;
    PollRecord poll;
    const Fault fault = records.Next(&idle, &poll);
    if (fault != Fault::kNone) {
      return std::string(fault == Fault::kCut ? "cut off" : "damaged") + " in record " +
             std::to_string(out->polls.size() + 1);
    }
    out->idle_before.push_back(idle);
    out->polls.push_back(std::move(poll));
  }
  return "";
}

std::string ReadRecording(const std::string& path, Recording* out) {
  // A FIFO or a device cannot hold the program before it is refused.
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.not_regular) return "not a regular file";
  if (opened.fd < 0) return std::strerror(opened.error);
  const int fd = opened.fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size > kMaxRecordingBytes) {
    close(fd);
    return "too large to be a recording";
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      return std::strerror(e);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return ParseRecording(bytes.data(), bytes.size(), out);
}
