#include "csv.h"

namespace pizzeria_services {

std::string CsvField(std::string_view field) {
    // A spreadsheet runs a cell that starts with one of these as a formula, after any blanks and line breaks
    // it skips: a leading apostrophe makes it text, and the quotes keep the cell whole.
    std::size_t first = field.find_first_not_of(" \t\r\n");
    bool formula = !field.empty() && (std::string_view("\t\r\n").find(field.front()) != std::string_view::npos ||
                                      (first != std::string_view::npos &&
                                       std::string_view("=+-@").find(field[first]) != std::string_view::npos));
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += CsvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

}  // namespace pizzeria_services
