// The program in the page: the page has fetched the pictures, the record kept from earlier
// visits and any recording named by ?replay=; this runs the program on the live host, recording
// every game, or on the replay host, and tells the page how it ended.
#pragma once

#include <functional>

#include "pc/host.h"

// Returns the program's exit status; kExitBadRecording, with nothing run, when the recording
// to replay could not be fetched or is not one this program can play.
int RunInPage(const std::function<int(Host&)>& program);
