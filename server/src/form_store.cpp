/*
 * Saves web-form posts in the form_rows table and gives them back as structures or as CSV. Add
 * writes a post's fields as one JSON text, Rows turns that text back into pairs, and ExportCsv
 * lays the pairs out under a common header. Nothing is kept between calls but the database
 * reference.
 */
#include "form_store.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "api_error.h"
#include "csv.h"

namespace pizzeria_services {

std::int64_t FormStore::Add(const std::string& form, const FormFields& fields) {
    Json list = Json::array();
    // Pairs in an array, unlike members of an object, keep the posted order and repeated names:
    // [["size","L"],["size","M"]].
    for (const auto& [name, value] : fields) list.push_back({name, value});
    // Bytes that are not valid UTF-8 become the replacement character; by default dump would throw
    // on them.
    std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
    Lease c = db_.Write();
    Query q = c.Prepare("INSERT INTO form_rows (form, received_at, fields) VALUES (?, ?, ?) RETURNING id");
    q.BindAll(form, UnixNow(), text);
    // The first step inserts and yields the id; Run then steps the statement to its end. The query
    // is declared after the lease, so it is reset before the connection is given back.
    std::int64_t id = q.Step() ? q.Int(0) : 0;
    q.Run();
    return id;
}

std::vector<FormRow> FormStore::Rows(const std::string& form) {
    Lease c = db_.Read();
    std::vector<FormRow> rows;
    Query q =
        form.empty()
            ? c.Prepare("SELECT id, form, received_at, fields FROM form_rows ORDER BY id")
            : c.Prepare("SELECT id, form, received_at, fields FROM form_rows WHERE form = ? ORDER BY id");
    // Bind only when the SQL has a parameter, as binding one that does not exist is an error.
    if (!form.empty()) q.Bind(form);
    while (q.Step()) {
        FormRow row{q.Int(0), q.Text(1), q.Int(2), {}};
        // With exceptions off, unreadable JSON gives a discarded value that is no array, so the
        // row is still listed, without fields.
        Json list = Json::parse(q.Text(3), nullptr, false);
        if (list.is_array()) {
            for (const Json& pair : list) {
                if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
                    row.fields.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void FormStore::ExportCsv(const std::string& form, std::ostream& out) {
    std::vector<FormRow> rows = Rows(form);
    std::vector<std::string> header = {"id", "form", "received"};
    std::unordered_map<std::string, std::size_t> column;  // a field name's place in the header
    for (const FormRow& row : rows) {
        for (const auto& field : row.fields) {
            // The first new name gets column 3, the next 4. A posted field called "id" gets a
            // column of its own, since the three fixed names are not in the map.
            if (column.emplace(field.first, header.size()).second) header.push_back(field.first);
        }
    }
    out << CsvRecord(header);
    std::vector<std::string> line(header.size());
    std::vector<bool> filled(header.size());
    for (const FormRow& row : rows) {
        std::fill(line.begin(), line.end(), std::string());
        std::fill(filled.begin(), filled.end(), false);
        line[0] = std::to_string(row.id);
        line[1] = row.form;
        line[2] = IsoTime(row.receivedAt);
        for (const auto& [name, value] : row.fields) {
            std::size_t at = column.at(name);
            // The flag, not an empty cell, marks a name as seen: posted as "" and then "x", it
            // stays empty.
            if (!filled[at]) line[at] = value;  // a name posted twice keeps its first value
            filled[at] = true;
        }
        out << CsvRecord(line);
    }
}

std::string FormStore::ExportCsv(const std::string& form) {
    std::ostringstream out;
    ExportCsv(form, out);
    return out.str();
}

}  // namespace pizzeria_services
