#pragma once
#include <string>

namespace pizzeria {

// The managers' titles and descriptions in the device's system language. French, German, Italian and Spanish
// devices get their own texts; every other language keeps the English ones.
struct ManagerTexts {
    std::string role;
    std::string description;
};

enum class ManagerKind { Chef, Elevator, Delivery };

ManagerTexts ManagerTextsFor(ManagerKind kind, int languageCode);

}  // namespace pizzeria
