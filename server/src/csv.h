#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pizzeria_services {

// One CSV record (RFC 4180): fields with a comma, a quote or a line break are quoted, quotes doubled; ends in
// CRLF. A field that a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a carriage
// return) is quoted with an apostrophe in front, so that it shows as the text it is.
std::string CsvRecord(const std::vector<std::string>& fields);
std::string CsvField(std::string_view field);

}  // namespace pizzeria_services
