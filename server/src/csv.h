#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pizzeria_services {

// One CSV record (RFC 4180): fields with a comma, a quote or a line break are quoted, quotes doubled; ends in
// CRLF.
std::string CsvRecord(const std::vector<std::string>& fields);
std::string CsvField(std::string_view field);

}  // namespace pizzeria_services
