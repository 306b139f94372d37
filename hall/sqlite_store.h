// The hall in one SQLite file: WAL, synchronous=FULL, so a commit that returned survives a crash.
#pragma once

#include <memory>
#include <string>

#include "hall/store.h"

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections,
                                       std::string* problem);
