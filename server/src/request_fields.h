#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api_error.h"

namespace pizzeria_services {

// Parses a request body; anything but a JSON object is refused with InvalidRequest.
Json ParseRequestObject(const std::string& body);

// Reads the fields of one request and gathers every problem, so that one answer lists them all. A JSON null
// counts as an absent field.
class RequestFields {
  public:
    explicit RequestFields(const Json& body) : body_(body) {}

    bool Has(const char* name) const { return Find(name) != nullptr; }
    std::optional<std::string> String(const char* name);
    std::string RequiredString(const char* name);  // empty when missing, with the problem recorded
    bool Bool(const char* name, bool fallback);
    std::optional<std::int64_t> Integer(const char* name, std::int64_t min, std::int64_t max);
    const Json* Object(const char* name);
    const Json* Array(const char* name);

    // The rules that accounts follow; each records its message under `field`.
    void CheckUsername(const char* field, const std::string& value);
    void CheckPassword(const char* field, const std::string& value);
    void CheckDisplayName(const char* field, const std::string& value);
    void CheckEmail(const char* field, const std::string& value);

    void Add(const std::string& field, std::string message);
    bool HasErrors() const { return !details_.empty(); }
    void ThrowIfErrors() const;  // InvalidParams with every recorded detail

  private:
    const Json* Find(const char* name) const;

    const Json& body_;
    FieldDetails details_;
};

bool IsValidEmail(std::string_view email);
std::size_t Utf8Length(std::string_view text);  // in code points

}  // namespace pizzeria_services
