// A game recording fed any bytes: the reader refuses it or reads it up to its last whole record;
// what it read, written again, reads back to the same polls; and a replay host takes exactly
// those polls in, then ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/recording_polls.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "status/exit_status.h"

namespace {

// Far more polls than any input of a fuzz run needs, few enough to keep runs fast.
constexpr uint64_t kMaxPolls = 200'000;

// The recording poll by poll, the polls that brought nothing written out; false past kMaxPolls.
bool Expand(const Recording& r, std::vector<PollRecord>* out) {
  int64_t clock = r.header.start_clock_index;
  return EachRecordWithin(r, kMaxPolls, [&](const RecordHead& head, std::vector<HostEvent> events) {
    for (uint64_t k = 0; k < head.idle; ++k) out->push_back({clock, 0, {}});
    out->push_back({head.clock_index, head.tone_ticks, std::move(events)});
    clock = head.clock_index;
  });
}

bool SamePolls(const std::vector<PollRecord>& a, const std::vector<PollRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].clock_index != b[i].clock_index || a[i].tone_ticks != b[i].tone_ticks ||
        a[i].events != b[i].events)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool entered = (EnterPrivateFolder("recording_reader"), true);
  (void)entered;
  Recording read;
  if (!ParseRecording(data, size, &read).empty()) return 0;
  // Only a file that stops inside a record has a cut one, and that one is its last.
  FUZZ_CHECK(read.cut.empty() == (read.records_end == size));
  FUZZ_CHECK(read.records_begin <= read.records_end && read.records_end <= size);
  std::vector<PollRecord> polls;
  if (!Expand(read, &polls)) return 0;

  {
    RecordingWriter writer;
    FUZZ_CHECK(writer.Open("again.zaprec", read.header).empty());
    for (const PollRecord& p : polls) writer.Poll(p);
  }
  Recording again;
  FUZZ_CHECK(ReadRecording("again.zaprec", &again).empty());
  FUZZ_CHECK(again.cut.empty());
  FUZZ_CHECK(again.header.interactive == read.header.interactive);
  FUZZ_CHECK(again.header.start_clock_index == read.header.start_clock_index);
  FUZZ_CHECK(again.header.start_record == read.header.start_record);
  // The reader takes each game in one encoding only: written again, it is the same game's bytes.
  FUZZ_CHECK(CanonicalRecording(again) == CanonicalRecording(read));
  std::vector<PollRecord> again_polls;
  FUZZ_CHECK(Expand(again, &again_polls));
  FUZZ_CHECK(SamePolls(polls, again_polls));

  // The replay takes in one recorded poll a poll, and past the last it ends the program.
  ReplayHost host(read);
  StartPc(host);
  int64_t polled = 0;
  try {
    for (; polled <= static_cast<int64_t>(polls.size()); ++polled) host.Poll();
    FUZZ_CHECK(false);  // it never ran out
  } catch (const ProgramEnd& end) {
    const bool closed = end.status == 0;
    FUZZ_CHECK(closed || (end.status == kExitRecordingEnded && host.RanOut() &&
                          polled == static_cast<int64_t>(polls.size())));
    if (closed) {
      FUZZ_CHECK(polled < static_cast<int64_t>(polls.size()));
      const std::vector<HostEvent>& events = polls[polled].events;
      FUZZ_CHECK(std::find(events.begin(), events.end(), HostEvent::Close()) != events.end());
    }
  }
  return 0;
}
