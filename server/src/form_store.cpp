#include "form_store.h"

#include <algorithm>

#include "api_error.h"
#include "csv.h"

namespace pizzeria_services {

std::int64_t FormStore::Add(const std::string& form, const FormFields& fields) {
    Json list = Json::array();
    for (const auto& [name, value] : fields) list.push_back({name, value});
    std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
    Lease c = db_.Write();
    Query q = c.Prepare("INSERT INTO form_rows (form, received_at, fields) VALUES (?, ?, ?) RETURNING id");
    q.BindAll(form, UnixNow(), text);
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
    if (!form.empty()) q.Bind(form);
    while (q.Step()) {
        FormRow row{q.Int(0), q.Text(1), q.Int(2), {}};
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

std::string FormStore::ExportCsv(const std::string& form) {
    std::vector<FormRow> rows = Rows(form);
    std::vector<std::string> names;
    for (const FormRow& row : rows) {
        for (const auto& field : row.fields) {
            if (std::find(names.begin(), names.end(), field.first) == names.end())
                names.push_back(field.first);
        }
    }
    std::vector<std::string> header = {"id", "form", "received"};
    header.insert(header.end(), names.begin(), names.end());
    std::string csv = CsvRecord(header);
    for (const FormRow& row : rows) {
        std::vector<std::string> line = {std::to_string(row.id), row.form, IsoTime(row.receivedAt)};
        for (const std::string& name : names) {
            auto found = std::find_if(row.fields.begin(), row.fields.end(),
                                      [&](const auto& field) { return field.first == name; });
            line.push_back(found == row.fields.end() ? std::string() : found->second);
        }
        csv += CsvRecord(line);
    }
    return csv;
}

}  // namespace pizzeria_services
