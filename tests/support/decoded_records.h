// A recording's whole records decoded in order, for the tests that look at what one holds: each
// record's counts with its events, and the clock steps the records moved. For programs that link
// zap_replay.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/replay/recording.h"
#include "pc/host_event.h"

struct DecodedRecord {
  RecordHead head;
  std::vector<HostEvent> events;
};

inline std::vector<DecodedRecord> DecodeRecords(const Recording& recording) {
  std::vector<DecodedRecord> records;
  RecordingCursor cursor(recording);
  for (RecordHead head; cursor.Next(&head);) {
    DecodedRecord& record = records.emplace_back(DecodedRecord{head, {}});
    for (uint64_t i = 0; i < head.events; ++i) record.events.push_back(cursor.NextEvent());
  }
  return records;
}

// How far the clock moved at each record, from the recording's start on.
inline std::vector<int64_t> ClockSteps(const Recording& recording) {
  std::vector<int64_t> steps;
  int64_t previous = recording.header.start_clock_index;
  for (const DecodedRecord& record : DecodeRecords(recording)) {
    steps.push_back(record.head.clock_index - previous);
    previous = record.head.clock_index;
  }
  return steps;
}
