/*
 * Turns a JSON request body into checked values, collecting problems instead of stopping at the
 * first. A body is parsed by ParseRequestObject, then read through a RequestFields, which keeps
 * only a reference to it, so the parsed Json must outlive the reader and the pointers it hands
 * out. Getters and account checks record messages in details_, and nothing is thrown for them
 * until ThrowIfErrors runs, so call that before acting on the values. The email and length helpers
 * hold no state.
 */
#include "request_fields.h"

#include <algorithm>
#include <cctype>

namespace pizzeria_services {

namespace {

// The cast matters: std::isalnum has undefined behaviour for a negative char, which bytes above
// 0x7F can be.
bool IsAsciiAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Cuts one label off the front per round: "shop.example" gives "shop", then "example", so labels
// is 2 and last is "example". A single label is refused, as is a last label that is one character
// long or holds a digit or hyphen.
bool IsValidDomain(std::string_view domain) {
    if (domain.empty() || domain.size() > 253) return false;
    std::size_t labels = 0;
    std::string_view last;
    while (!domain.empty()) {
        std::size_t dot = domain.find('.');
        std::string_view label = domain.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return IsAsciiAlnum(c) || c == '-'; }))
            return false;
        ++labels;
        last = label;
        if (dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
        // Without this test, "shop.example." would leave the loop with two good labels and pass.
        if (domain.empty()) return false;  // trailing dot
    }
    return labels >= 2 && last.size() >= 2 && std::all_of(last.begin(), last.end(), [](char c) {
               return std::isalpha(static_cast<unsigned char>(c));
           });
}

}  // namespace

Json ParseRequestObject(const std::string& body) {
    // A call sent without a body is read as one with no fields, so missing values are reported by
    // field name and not as bad JSON.
    if (body.empty()) return Json::object();
    // With exceptions off, a syntax error comes back as a discarded value, tested on the next
    // line.
    Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) throw errors::InvalidRequest("The request body is not valid JSON");
    if (!parsed.is_object()) throw errors::InvalidRequest("The request body must be a JSON object");
    return parsed;
}

const Json* RequestFields::Find(const char* name) const {
    auto found = body_.find(name);
    if (found == body_.end() || found->is_null()) return nullptr;
    return &*found;
}

// Keeps one entry per field, in the order the fields first failed; later messages for the same
// field join its list.
void RequestFields::Add(const std::string& field, std::string message) {
    for (auto& [name, messages] : details_) {
        if (name == field) {
            messages.push_back(std::move(message));
            return;
        }
    }
    details_.push_back({field, {std::move(message)}});
}

void RequestFields::ThrowIfErrors() const {
    if (HasErrors()) throw errors::InvalidParams(details_);
}

// An empty result means either absent or of the wrong type; only the second records a message.
std::optional<std::string> RequestFields::String(const char* name) {
    const Json* value = Find(name);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        Add(name, std::string("The ") + name + " field must be a string.");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::string RequestFields::RequiredString(const char* name) {
    bool present = Find(name) != nullptr;
    std::optional<std::string> value = String(name);
    // A value of the wrong type already has its message from String, so "required" is added only
    // for an absent, null or empty one.
    if (!present || (value && value->empty())) Add(name, std::string("The ") + name + " field is required.");
    return value.value_or("");
}

bool RequestFields::Bool(const char* name, bool fallback) {
    const Json* value = Find(name);
    if (!value) return fallback;
    if (!value->is_boolean()) {
        Add(name, std::string("The ") + name + " field must be true or false.");
        return fallback;
    }
    return value->get<bool>();
}

std::optional<std::int64_t> RequestFields::Integer(const char* name, std::int64_t min, std::int64_t max) {
    const Json* value = Find(name);
    if (!value) return std::nullopt;
    bool inRange = false;
    std::int64_t number = 0;
    // A number written with a fraction, such as 5.0, is held as a float and refused like any other
    // non-integer.
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            auto u = value->get<std::uint64_t>();
            inRange = u <= static_cast<std::uint64_t>(max);
            number = inRange ? static_cast<std::int64_t>(u) : 0;
        } else {
            number = value->get<std::int64_t>();
            inRange = number >= min && number <= max;
        }
    }
    if (!inRange) {
        Add(name, std::string("The field ") + name + " must be an integer between " + std::to_string(min) +
                      " and " + std::to_string(max) + ".");
        return std::nullopt;
    }
    return number;
}

const Json* RequestFields::Object(const char* name) {
    const Json* value = Find(name);
    if (value && !value->is_object()) {
        Add(name, std::string("The ") + name + " field must be an object.");
        return nullptr;
    }
    return value;
}

const Json* RequestFields::Array(const char* name) {
    const Json* value = Find(name);
    if (value && !value->is_array()) {
        Add(name, std::string("The ") + name + " field must be a list.");
        return nullptr;
    }
    return value;
}

// Both rules run, so "a-" gets two messages. An empty value fails only the length rule, because
// all_of is true for an empty range.
void RequestFields::CheckUsername(const char* field, const std::string& value) {
    std::size_t length = Utf8Length(value);
    if (length < 3 || length > 20) Add(field, "Username must be between 3 and 20 characters.");
    if (!std::all_of(value.begin(), value.end(), IsAsciiAlnum))
        Add(field, "Username can only contain letters and digits.");
}

void RequestFields::CheckPassword(const char* field, const std::string& value) {
    // Counted in code points, so six two-byte letters meet the minimum of 6.
    std::size_t length = Utf8Length(value);
    if (length < 6 || length > 100) Add(field, "Password must be between 6 and 100 characters.");
}

void RequestFields::CheckDisplayName(const char* field, const std::string& value) {
    std::size_t length = Utf8Length(value);
    if (length < 3 || length > 25) Add(field, "Display name must be between 3 and 25 characters.");
}

void RequestFields::CheckEmail(const char* field, const std::string& value) {
    if (!IsValidEmail(value)) Add(field, "Email address is not valid.");
}

// Accepts the plain local@domain form only: quoted local parts and non-ASCII characters are
// refused. Sizes are in bytes, which equal characters for everything that passes.
bool IsValidEmail(std::string_view email) {
    if (email.size() > 254) return false;
    std::size_t at = email.find('@');
    if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
    std::string_view local = email.substr(0, at);
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return false;
    const std::string_view allowed = "!#$%&'*+/=?^_`{|}~.-";
    for (char c : local) {
        if (!IsAsciiAlnum(c) && allowed.find(c) == std::string_view::npos) return false;
    }
    return IsValidDomain(email.substr(at + 1));
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped. A two-byte letter C3 A9
        // counts once: C3 masks to C0, A9 to 80. The encoding itself is not validated.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace pizzeria_services
