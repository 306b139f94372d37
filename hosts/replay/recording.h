// A recording of a game: what the emulated PC took in from outside at each of its polls (the
// clock, the tone timer's ticks, the input events), so that the game can be played again exactly.
// The writer and the reader share this one definition of the format.
//
//   header  8 bytes magic "ZAPREC\x1a\n", 1 byte version (1 or 2), 1 byte flags (bit 0: the host
//           was interactive; version 2, bit 1: there was a record file), varint clock index at
//           power-on (pit_timer.h's ClockIndex); version 2 with bit 1 then: varint length (at
//           most kMaxStartingRecordBytes) and the record file's first bytes, that many
//   record  one for each poll that brought anything, and one that brings nothing at the end for
//           the polls after the last change:
//           varint  polls before it that brought nothing
//           byte    shape: bit 0 the clock moved one step, bit 1 it moved more (a varint
//                   says how far), bit 2 tone ticks ran, bits 3..7 the number of events (31: a
//                   varint count follows)
//           varint  clock steps moved (bit 1), varint tone ticks that ran (bit 2)
//           events  a kind byte each, then: pointer: zigzag varints dx, dy from the previous
//                   pointer event; button: nothing (the kind says which and how); key down:
//                   nothing; key: character byte, scan byte; close: nothing
// Varints are unsigned LEB128 of at most 9 bytes, in their shortest form; a count of events
// under 31 is in the shape; an empty record (nothing moved, no events) is only the last. A file
// that stops between records is a recording cut short (a crash); one that stops inside its last
// record plays up to the record before. The clock never goes past kMaxClockIndex (pit_timer.h).
// What no live host writes is damage (see the bounds below and docs/recording.md): more than
// kMaxPollsPerClockStep polls from one move of the clock to the next, or a move of more than
// kMaxStepsPerRecord steps at one poll.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/host_event.h"

inline constexpr char kRecordingMagic[8] = {'Z', 'A', 'P', 'R', 'E', 'C', '\x1a', '\n'};
// Version 1 holds no record file: it replays from whatever the folder holds. Version 2 holds the
// record file the game started from, and every replay starts from that.
inline constexpr uint8_t kRecordingVersion1 = 1;
inline constexpr uint8_t kRecordingVersion2 = 2;

// A live host rests at a poll until something can change: the next clock step, the tone timer's
// next tick (32 to a step), input, or the end; after a change it polls kPollsAfterChange (16)
// times without rest. So a step holds at most 17 polls for each of its changes: its own, its 32
// ticks and its input (a pointer at 8,000 reports a second is 440 to a step), about 8,050 in
// all; the simulated host, which never rests, polls about 549 times a step.
inline constexpr uint64_t kMaxPollsPerClockStep = 8'192;
// One poll that moved the clock more than an hour: no host's poll stalls so long (a pause and a
// suspended machine are taken out of the clock, a page in the background still polls every
// minute at the least).
inline constexpr uint64_t kMaxStepsPerRecord = 65'536;
// The tone timer's ticks that ran at one poll: those of the same hour, 32 to a clock step.
inline constexpr uint64_t kMaxTicksPerRecord = 32 * (kMaxStepsPerRecord + 1);
// The game reads the first 18 bytes of its record file and never looks past them; a longer
// file's bytes are held up to one 128-byte record of the file.
inline constexpr uint64_t kMaxStartingRecordBytes = 128;

// One poll as the game took it in.
struct PollRecord {
  int64_t clock_index = 0;  // after the poll
  int64_t tone_ticks = 0;   // ticks that ran at it
  std::vector<HostEvent> events;
};

// The record file a game started from, as a version 2 recording holds it.
struct StartingRecord {
  bool existed = false;
  std::vector<uint8_t> bytes;  // its first bytes, up to kMaxStartingRecordBytes
  bool operator==(const StartingRecord&) const = default;
};

struct RecordingHeader {
  bool interactive = false;
  int64_t start_clock_index = 0;
  // Set: version 2, holding it; none: version 1.
  std::optional<StartingRecord> start_record = std::nullopt;
};

// The header's bytes as the writer puts them.
std::vector<uint8_t> EncodeRecordingHeader(const RecordingHeader& header);

// Writes a recording as the game goes: whole records, handed to the file at least once a second of
// game time and at every end, so a program that dies still leaves what it played. A write that
// fails stops the recording: the file is cut back to its last whole record, the failure is told
// once, and the game goes on unrecorded.
class RecordingWriter {
 public:
  RecordingWriter() = default;
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Creates (or empties) the file and writes the header; "" or why it failed.
  std::string Open(const std::string& path, const RecordingHeader& header);
  // Writes into fd, an empty file open for writing that the writer owns from now on (-1 fails at
  // once). `settle`, if given, runs once, after the first write (the header and the first records,
  // or everything at an early close); a cause it returns stops the recording as a failed write
  // does.
  void Start(int fd, const RecordingHeader& header, std::function<std::string()> settle = {});
  // Called once, with the cause, when the recording stops on a failure.
  void OnFailure(std::function<void(const std::string&)> report) { report_ = std::move(report); }
  bool IsOpen() const { return fd_ >= 0; }
  // "" or why the recording stopped before its end.
  const std::string& Failure() const { return failure_; }
  // One poll. Polls that brought nothing cost nothing until the next one that did.
  void Poll(const PollRecord& poll);
  // Hands everything written so far to the file.
  void Flush();
  void Close();
  // Bytes written so far, header included.
  int64_t Size() const { return size_; }

 private:
  void Put(uint8_t byte);
  void PutVarint(uint64_t value);
  void PutEvent(const HostEvent& e);
  // Cuts a write that stored only `stored` bytes of the buffer back to its last whole record.
  void KeepWholeRecords(size_t stored);
  void Fail(const std::string& cause);

  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  std::vector<size_t> record_ends_;  // where each record in the buffer ends
  int64_t size_ = 0;                 // bytes put, the buffer's included
  int64_t clock_index_ = 0;
  int64_t flushed_at_index_ = 0;
  int64_t idle_polls_ = 0;
  int16_t pointer_x_ = 0, pointer_y_ = 0;
  std::function<std::string()> settle_;
  std::function<void(const std::string&)> report_;
  std::string failure_;
};

// A recording read and checked before anything plays. It keeps its bytes as they are and is
// decoded again record by record as it plays, so it takes no more memory than its size.
struct Recording {
  RecordingHeader header;
  std::vector<uint8_t> bytes;  // the whole file
  size_t records_begin = 0;    // where the first record starts
  size_t records_end = 0;      // where the last whole record ends
  uint64_t records = 0;        // how many whole records there are
  // "" or, when the file stops inside its last record (its writer died in a write), "cut off in
  // record N": the whole records before it still play.
  std::string cut;
};

// One record's counts: the polls before it that brought nothing, the clock after it, the tone
// ticks that ran at it and how many events follow.
struct RecordHead {
  uint64_t idle = 0;
  int64_t clock_index = 0;
  int64_t tone_ticks = 0;
  uint64_t events = 0;
};

// Where a reading of the records stands: the next byte, the end, and the clock and the pointer
// place that the next record moves on from.
struct RecordPlace {
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
  int64_t clock_index = 0;
  int64_t pointer_x = 0, pointer_y = 0;
};

// Reads a checked recording's whole records in order.
class RecordingCursor {
 public:
  explicit RecordingCursor(const Recording& recording);
  // The next record's counts; false after the last whole record. Its events follow, one call of
  // NextEvent each.
  bool Next(RecordHead* head);
  HostEvent NextEvent();

 private:
  RecordPlace at_;
  size_t file_size_;
};

// Reads and checks a recording; "" or one line naming the problem (not a recording, a version
// this program does not know, damaged, cut off in its header, too large). A file cut inside its
// last record is read, with Recording::cut saying so.
std::string ReadRecording(const std::string& path, Recording* out);
std::string ParseRecording(const uint8_t* data, size_t size, Recording* out);
// Reads only the header of the recording at path, as cheaply; "" or the problem.
std::string ReadRecordingHeader(const std::string& path, RecordingHeader* out);

// The recording as its writer would write it in the latest version: the same game gives the same
// bytes however it was sent (a version 1 recording holds no record file, as its replay starts
// from none; a record cut inside loses the cut bytes, which never play).
std::vector<uint8_t> CanonicalRecording(const Recording& recording);
