#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "database.h"

namespace pizzeria_services {

using FormFields = std::vector<std::pair<std::string, std::string>>;  // name and value, in posted order

struct FormRow {
    std::int64_t id = 0;
    std::string form;
    std::int64_t receivedAt = 0;
    FormFields fields;
};

// Web-form posts, one row each; the fields are kept as a JSON list of [name, value] pairs.
class FormStore {
  public:
    explicit FormStore(Database& db) : db_(db) {}

    std::int64_t Add(const std::string& form, const FormFields& fields);
    std::vector<FormRow> Rows(const std::string& form);  // oldest first; every form when `form` is empty

    // A header of id, form, received (UTC) and every field name in first-seen order, then one line per row,
    // written as it goes; time and memory grow with the size of the posts, not with rows times names.
    void ExportCsv(const std::string& form, std::ostream& out);
    std::string ExportCsv(const std::string& form);

  private:
    Database& db_;
};

}  // namespace pizzeria_services
