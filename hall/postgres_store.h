// The hall in PostgreSQL, for several stateless servers on one database.
#pragma once

#include <memory>
#include <string>

#include "hall/store.h"

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections,
                                         std::string* problem);
