#pragma once
#include <memory>
#include <string>

#include "database.h"

namespace pizzeria_services {

// A PostgreSQL store behind a pool of libpq connections; `url` is a postgresql:// connection address. nullptr
// with `error` filled when the database cannot be reached or its schema not created.
std::unique_ptr<Database> OpenPostgres(const std::string& url, std::string& error);

}  // namespace pizzeria_services
