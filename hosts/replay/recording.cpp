#include "hosts/replay/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/files/output_file.h"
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

// Reads the format at a place; every read says whether the bytes were there.
class Cursor {
 public:
  explicit Cursor(RecordPlace& at) : at_(at) {}
  bool AtEnd() const { return at_.next == at_.end; }
  bool Byte(uint8_t* out) {
    if (at_.next == at_.end) return false;
    *out = *at_.next++;
    return true;
  }
  // False at the end of the data; *overlong when more than kMaxVarintBytes bytes continue or
  // the value is not in its shortest form (a last byte of zero after the first).
  bool Varint(uint64_t* out, bool* overlong) {
    uint64_t value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
      uint8_t b;
      if (!Byte(&b)) return false;
      value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) {
        if (b == 0 && i > 0) break;
        *out = value;
        return true;
      }
    }
    *overlong = true;
    return false;
  }
  bool Bytes(size_t count, std::vector<uint8_t>* out) {
    if (static_cast<size_t>(at_.end - at_.next) < count) return false;
    out->assign(at_.next, at_.next + count);
    at_.next += count;
    return true;
  }

 private:
  RecordPlace& at_;
};

// What is wrong with a record: bytes missing at the end, or bytes that are not the format.
enum class Fault { kNone, kCut, kDamaged };

Fault VarintFault(bool overlong) {
  return overlong ? Fault::kDamaged : Fault::kCut;
}

constexpr uint8_t kFlagInteractive = 1;
constexpr uint8_t kFlagRecordFile = 2;

// Version 2's record file: its length and its bytes, when the flags say there was one.
std::string ReadRecordFile(Cursor& in, uint8_t flags, StartingRecord* record) {
  record->existed = flags & kFlagRecordFile;
  if (!record->existed) return "";
  uint64_t length;
  bool overlong = false;
  if (!in.Varint(&length, &overlong))
    return overlong ? "damaged in its header" : "cut off in its header";
  if (length > kMaxStartingRecordBytes) return "damaged in its header";
  if (!in.Bytes(static_cast<size_t>(length), &record->bytes)) return "cut off in its header";
  return "";
}

std::string ReadHeader(Cursor& in, RecordingHeader* header) {
  uint8_t version, flags;
  uint64_t start;
  bool overlong = false;
  if (!in.Byte(&version)) return "cut off in its header";
  if (version != kRecordingVersion1 && version != kRecordingVersion2) {
    return "a recording of version " + std::to_string(version) + ", which this program cannot play";
  }
  if (!in.Byte(&flags) || !in.Varint(&start, &overlong)) {
    return overlong ? "damaged in its header" : "cut off in its header";
  }
  const uint8_t known =
      version == kRecordingVersion1 ? kFlagInteractive : kFlagInteractive | kFlagRecordFile;
  // A clock past what the clock's arithmetic holds is no clock a host ever read.
  if ((flags & ~known) != 0 || start > static_cast<uint64_t>(kMaxClockIndex)) {
    return "damaged in its header";
  }
  header->interactive = flags & kFlagInteractive;
  header->start_clock_index = static_cast<int64_t>(start);
  header->start_record.reset();
  if (version == kRecordingVersion1) return "";
  return ReadRecordFile(in, flags, &header->start_record.emplace());
}

// Reads the records one by one from a place, which keeps the clock and the pointer place that
// each record moves on from. Every read checks what it reads.
class RecordReader {
 public:
  RecordReader(RecordPlace& at, size_t file_size) : at_(at), in_(at), file_size_(file_size) {}
  bool AtEnd() const { return in_.AtEnd(); }

  // The idle polls, the shape with the clock's steps and the tone ticks, and the event count.
  Fault ReadHead(RecordHead* head) {
    bool overlong = false;
    uint8_t shape;
    if (!in_.Varint(&head->idle, &overlong) || !in_.Byte(&shape)) return VarintFault(overlong);
    head->events = static_cast<uint64_t>(shape >> kEventCountShift);
    if (head->events == kEventCountInShape) {
      if (!in_.Varint(&head->events, &overlong)) return VarintFault(overlong);
      // A smaller count has its place in the shape.
      if (head->events < kEventCountInShape) return Fault::kDamaged;
    }
    uint64_t steps = 0, ticks = 0;
    if ((shape & kShapeOneStep) && (shape & kShapeSteps)) return Fault::kDamaged;
    if (shape & kShapeOneStep) steps = 1;
    if ((shape & kShapeSteps) && !in_.Varint(&steps, &overlong)) return VarintFault(overlong);
    if ((shape & kShapeTicks) && !in_.Varint(&ticks, &overlong)) return VarintFault(overlong);
    if (head->idle >= kMaxPollsPerClockStep || steps > kMaxStepsPerRecord) return Fault::kDamaged;
    if (((shape & kShapeSteps) && steps < 2) || ((shape & kShapeTicks) && ticks == 0)) {
      return Fault::kDamaged;
    }
    if (steps > static_cast<uint64_t>(kMaxClockIndex - at_.clock_index) ||
        ticks > kMaxTicksPerRecord || head->events > file_size_) {
      return Fault::kDamaged;
    }
    at_.clock_index += static_cast<int64_t>(steps);
    head->clock_index = at_.clock_index;
    head->tone_ticks = static_cast<int64_t>(ticks);
    return Fault::kNone;
  }

  Fault ReadEvent(HostEvent* event) {
    uint8_t kind;
    if (!in_.Byte(&kind)) return Fault::kCut;
    switch (kind) {
      case kPointer:
        return ReadPointer(event);
      case kLeftDown:
      case kLeftUp:
      case kRightDown:
      case kRightUp:
        *event =
            HostEvent::Button(kind >= kRightDown ? 1 : 0, kind == kLeftDown || kind == kRightDown);
        return Fault::kNone;
      case kKeyDown:
        *event = HostEvent::KeyDown();
        return Fault::kNone;
      case kKey: {
        uint8_t character, scan;
        if (!in_.Byte(&character) || !in_.Byte(&scan)) return Fault::kCut;
        *event = HostEvent::Key({character, scan});
        return Fault::kNone;
      }
      case kClose:
        *event = HostEvent::Close();
        return Fault::kNone;
      default:
        return Fault::kDamaged;
    }
  }

  // A whole record, its events read and dropped.
  Fault SkipRecord(RecordHead* head) {
    if (const Fault fault = ReadHead(head); fault != Fault::kNone) return fault;
    HostEvent event;
    for (uint64_t i = 0; i < head->events; ++i) {
      if (const Fault fault = ReadEvent(&event); fault != Fault::kNone) return fault;
    }
    return Fault::kNone;
  }

 private:
  Fault ReadPointer(HostEvent* event) {
    uint64_t dx, dy;
    bool overlong = false;
    if (!in_.Varint(&dx, &overlong) || !in_.Varint(&dy, &overlong)) return VarintFault(overlong);
    const int64_t x = at_.pointer_x + Unzigzag(dx), y = at_.pointer_y + Unzigzag(dy);
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return Fault::kDamaged;
    at_.pointer_x = x;
    at_.pointer_y = y;
    *event = HostEvent::Pointer(static_cast<int>(x), static_cast<int>(y));
    return Fault::kNone;
  }

  RecordPlace& at_;
  Cursor in_;
  size_t file_size_;
};

// Counts the polls from one move of the clock to the next, and keeps an empty record (nothing
// moved, no events: the writer's last) from being followed by another.
class PollBounds {
 public:
  explicit PollBounds(int64_t clock_index) : clock_index_(clock_index) {}
  bool Admit(const RecordHead& head) {
    if (after_empty_) return false;
    polls_ += head.idle + 1;
    if (polls_ > kMaxPollsPerClockStep) return false;
    const bool moved = head.clock_index != clock_index_;
    after_empty_ = !moved && head.tone_ticks == 0 && head.events == 0;
    if (moved) polls_ = 0;
    clock_index_ = head.clock_index;
    return true;
  }

 private:
  int64_t clock_index_;
  uint64_t polls_ = 0;
  bool after_empty_ = false;
};

// Reads every record once, so that a damaged one is refused before anything plays, and notes
// where the whole records end: a file that stops inside its last record plays up to it.
std::string CheckRecords(Recording* r) {
  RecordPlace at = {r->bytes.data() + r->records_begin, r->bytes.data() + r->bytes.size(),
                    r->header.start_clock_index};
  RecordReader records(at, r->bytes.size());
  PollBounds bounds(r->header.start_clock_index);
  for (int64_t record = 1;; ++record) {
    const uint8_t* start = at.next;
    r->records_end = static_cast<size_t>(start - r->bytes.data());
    if (records.AtEnd()) return "";
    RecordHead head;
    Fault fault = records.SkipRecord(&head);
    if (fault == Fault::kNone && !bounds.Admit(head)) fault = Fault::kDamaged;
    if (fault == Fault::kCut) {
      r->cut = "cut off in record " + std::to_string(record);
      return "";
    }
    if (fault == Fault::kDamaged) return "damaged in record " + std::to_string(record);
    r->records = static_cast<uint64_t>(record);
  }
}

// The header and the records of the bytes in *r.
std::string CheckRecording(Recording* r) {
  const size_t size = r->bytes.size();
  if (size < sizeof kRecordingMagic ||
      std::memcmp(r->bytes.data(), kRecordingMagic, sizeof kRecordingMagic) != 0) {
    return "not a recording";
  }
  RecordPlace at = {r->bytes.data() + sizeof kRecordingMagic, r->bytes.data() + size};
  Cursor in(at);
  if (const std::string problem = ReadHeader(in, &r->header); !problem.empty()) return problem;
  r->records_begin = static_cast<size_t>(at.next - r->bytes.data());
  return CheckRecords(r);
}

void AppendVarint(std::vector<uint8_t>* out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) out->push_back(static_cast<uint8_t>(value | 0x80));
  out->push_back(static_cast<uint8_t>(value));
}

}  // namespace

std::vector<uint8_t> EncodeRecordingHeader(const RecordingHeader& header) {
  std::vector<uint8_t> out(kRecordingMagic, kRecordingMagic + sizeof kRecordingMagic);
  const std::optional<StartingRecord>& record = header.start_record;
  out.push_back(record ? kRecordingVersion2 : kRecordingVersion1);
  out.push_back(static_cast<uint8_t>((header.interactive ? kFlagInteractive : 0) |
                                     (record && record->existed ? kFlagRecordFile : 0)));
  AppendVarint(&out, static_cast<uint64_t>(header.start_clock_index));
  if (record && record->existed) {
    const size_t length = std::min<size_t>(record->bytes.size(), kMaxStartingRecordBytes);
    AppendVarint(&out, length);
    out.insert(out.end(), record->bytes.begin(), record->bytes.begin() + length);
  }
  return out;
}

std::vector<uint8_t> CanonicalRecording(const Recording& recording) {
  RecordingHeader header = recording.header;
  if (!header.start_record) header.start_record.emplace();
  std::vector<uint8_t> out = EncodeRecordingHeader(header);
  out.insert(out.end(), recording.bytes.begin() + recording.records_begin,
             recording.bytes.begin() + recording.records_end);
  return out;
}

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
  size_ = 0;
  idle_polls_ = 0;
  pointer_x_ = pointer_y_ = 0;
  failure_.clear();
  settle_ = std::move(settle);
  clock_index_ = flushed_at_index_ = header.start_clock_index;
  for (const uint8_t byte : EncodeRecordingHeader(header)) Put(byte);
  record_ends_.push_back(buffer_.size());
  if (fd_ < 0) Fail(std::strerror(EBADF));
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
  int error = 0;
  if (const size_t stored = WriteAll(fd_, buffer_.data(), buffer_.size(), &error);
      stored < buffer_.size()) {
    KeepWholeRecords(stored);
    Fail(std::strerror(error));
    return;
  }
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
  // The file held all but the buffer before this write.
  const int64_t in_file = size_ - static_cast<int64_t>(buffer_.size());
  // Every part of the file then ends on a whole record; if even this fails, the reader still
  // plays up to the last whole one.
  if (whole < stored && ftruncate(fd_, static_cast<off_t>(in_file + whole)) != 0) return;
}

void RecordingWriter::Fail(const std::string& cause) {
  failure_ = cause;
  if (fd_ >= 0) close(fd_);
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

RecordingCursor::RecordingCursor(const Recording& recording)
    : at_{recording.bytes.data() + recording.records_begin,
          recording.bytes.data() + recording.records_end, recording.header.start_clock_index},
      file_size_(recording.bytes.size()) {}

bool RecordingCursor::Next(RecordHead* head) {
  RecordReader records(at_, file_size_);
  // The records were checked when read: a fault here can only be the end.
  return !records.AtEnd() && records.ReadHead(head) == Fault::kNone;
}

HostEvent RecordingCursor::NextEvent() {
  RecordReader records(at_, file_size_);
  HostEvent event;
  records.ReadEvent(&event);
  return event;
}

std::string ParseRecording(const uint8_t* data, size_t size, Recording* out) {
  *out = Recording{};
  out->bytes.assign(data, data + size);
  return CheckRecording(out);
}

std::string ReadRecordingHeader(const std::string& path, RecordingHeader* out) {
  // The magic, the version, the flags, two varints and the record file's bytes at the most.
  constexpr size_t kMaxHeaderBytes =
      sizeof kRecordingMagic + 2 + 2 * kMaxVarintBytes + kMaxStartingRecordBytes;
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.not_regular) return "not a regular file";
  if (opened.fd < 0) return std::strerror(opened.error);
  uint8_t bytes[kMaxHeaderBytes];
  ssize_t n;
  do {
    n = pread(opened.fd, bytes, sizeof bytes, 0);
  } while (n < 0 && errno == EINTR);
  const int error = errno;
  close(opened.fd);
  if (n < 0) return std::strerror(error);
  const size_t size = static_cast<size_t>(n);
  if (size < sizeof kRecordingMagic ||
      std::memcmp(bytes, kRecordingMagic, sizeof kRecordingMagic)) {
    return "not a recording";
  }
  RecordPlace at = {bytes + sizeof kRecordingMagic, bytes + size};
  Cursor in(at);
  return ReadHeader(in, out);
}

std::string ReadRecording(const std::string& path, Recording* out) {
  *out = Recording{};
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
  // Read into its final place at once: a copy would double the memory for a moment.
  out->bytes.resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  while (filled < out->bytes.size()) {
    const ssize_t n = read(fd, out->bytes.data() + filled, out->bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      return std::strerror(e);
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  close(fd);
  // A file that shrank while it was read is what remained of it.
  out->bytes.resize(filled);
  return CheckRecording(out);
}
