// What the fuzz targets that play recordings share: a walk over a recording's records that gives
// up once the polls they stand for pass a bound, so that no input makes a run slow.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/replay/recording.h"

// Calls on_record(head, events) for each whole record in order; false, part of the way, once the
// polls counted (each record's idle ones and its own) pass max_polls.
template <typename OnRecord>
bool EachRecordWithin(const Recording& recording, uint64_t max_polls, OnRecord on_record) {
  RecordingCursor cursor(recording);
  uint64_t polls = 0;
  for (RecordHead head; cursor.Next(&head);) {
    if (head.idle > max_polls || (polls += head.idle + 1) > max_polls) return false;
    std::vector<HostEvent> events;
    for (uint64_t i = 0; i < head.events; ++i) events.push_back(cursor.NextEvent());
    on_record(head, std::move(events));
  }
  return true;
}
