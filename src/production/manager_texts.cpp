/*
 * Looks up a manager's title and description through two nested switches, first on the kind and
 * then on the language code. Nothing is stored between calls, so the result depends on the two
 * arguments alone: Delivery with German gives "LIEFERANTEN MANAGER" and its German sentence.
 */
#include "production/manager_texts.h"

#include "frame/game_seams.h"

namespace pizzeria {

ManagerTexts ManagerTextsFor(ManagerKind kind, int languageCode) {
    switch (kind) {
        case ManagerKind::Chef:
            // The inner switch needs its default: no break follows it, so an unlisted language
            // would otherwise run on into the next kind's case.
            switch (languageCode) {
                case French: return {"CHEF MANAGER", "automatise la préparation des pizzas"};
                case German: return {"CHEF MANAGER", "automatisiert den Vorgang der Pizza-Vorbereitung"};
                case Italian: return {"CHEF MANAGER", "automatizza il processo di preparazione delle pizze"};
                case Spanish: return {"CHEF MANAGER", "automatiza el proceso de preparación de pizzas"};
                default: return {"CHEF MANAGER", "automate pizza's\npreparation process"};
            }
        case ManagerKind::Elevator:
            switch (languageCode) {
                case French: return {"MANAGER D'ASCENSEUR", "automatise le processus d'ascenseur"};
                case German: return {"AUFZUG MANAGER", "automatisiert den Vorgang des Aufzugs"};
                case Italian: return {"MANAGER ASCENSORE", "automatizza il processo di ascensore"};
                case Spanish: return {"GERENTE DE ASCENSOR", "automatiza el proceso de ascensor"};
                default: return {"ELEVATOR MANAGER", "automate elevator's\nworking process"};
            }
        case ManagerKind::Delivery:
            switch (languageCode) {
                case French: return {"MANAGER DE LIVRAISON", "automatise le processus de livraison"};
                case German: return {"LIEFERANTEN MANAGER", "automatisiert den Vorgang der Lieferung"};
                case Italian: return {"MANAGER CONSEGNE", "automatizza il processo di consegna"};
                case Spanish: return {"GERENTE DE ENTREGA", "automatiza el proceso de entrega"};
                default: return {"DELIVERY MANAGER", "AUTOMATE DELIVERY\nWORKING PROCESS"};
            }
    }
    // Reached just when kind holds a value outside the three enumerators, for example through a
    // cast; both strings are then empty.
    return {};
}

}  // namespace pizzeria
