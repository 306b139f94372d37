// The hall's HTTP answers: the API, the hall page and the game's page beside it.
#pragma once

#include <httplib.h>

#include <string>

#include "hall/list_cache.h"
#include "hall/rate_limit.h"
#include "hall/store.h"
#include "hall/verify_queue.h"

struct HallApiSetup {
  Store* store = nullptr;
  VerifyQueue* queue = nullptr;
  RateLimit* rate = nullptr;
  ListCache* lists = nullptr;
  std::string page;           // the web build's page folder, or ""
  std::string trusted_proxy;  // the peer whose X-Forwarded-For is believed, or ""
};

void InstallHallApi(httplib::Server* server, const HallApiSetup& setup);
