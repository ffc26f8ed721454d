/*
 * Builds the game scene's information windows, the import question and the milestone banner as
 * parentless objects, each holding its own component with the texts that component fills. The
 * three cards also get the shared window animator, while the banner shows and hides a plate
 * instead.
 */
#include "scenes/statistics_parts.h"

#include "game/display_card.h"
#include "game/import_card.h"
#include "game/statistics_card.h"
#include "scenes/scene_parts.h"

namespace pizzeria {

void BuildStatisticsParts(World& world) {
    GameObject* statsObj = MakeChild(world, nullptr, "StatisticsCard");
    auto* stats = statsObj->AddComponent<StatisticsCard>();
    stats->anim = AddWindowAnimator(statsObj);
    // Nine values run down one column in steps of 0.5, from y = 3.0 for the first to 3.0 - 0.5 * 8
    // = -1.0 for the last, which leaves the milestone list at -2.6 below them.
    for (int i = 0; i < 9; ++i)
        stats->valueTexts.push_back(MakeText(world, statsObj, "Value" + std::to_string(i), {1.5f, 3.0f - 0.5f * float(i), 0}, 30));
    stats->milestonesText = MakeText(world, statsObj, "MilestoneList", {0, -2.6f, 0}, 26);

    GameObject* displayObj = MakeChild(world, nullptr, "DisplayCard");
    auto* display = displayObj->AddComponent<DisplayCard>();
    display->anim = AddWindowAnimator(displayObj);
    display->notationText = MakeText(world, displayObj, "NotationExample", {0, 1.0f, 0}, 36);

    GameObject* importObj = MakeChild(world, nullptr, "ImportCard");
    auto* ask = importObj->AddComponent<ImportCard>();
    ask->anim = AddWindowAnimator(importObj);
    ask->fileText = MakeText(world, importObj, "File", {0, 0, 0}, 36);

    GameObject* bannerObj = MakeChild(world, nullptr, "MilestoneBanner");
    auto* banner = bannerObj->AddComponent<MilestoneBanner>();
    // The plate is a child of its own, so hiding it takes the text with it but leaves the banner's
    // object and component active.
    banner->plate = MakeChild(world, bannerObj, "Plate");
    banner->text = MakeText(world, banner->plate, "Text", {}, 34);
    banner->plate->SetActive(false);
}

}  // namespace pizzeria
