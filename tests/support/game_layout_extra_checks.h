#pragma once
#include <string>
#include <vector>

#include "support/layout_check.h"

namespace pizzeria::test {

// Faults of the game scene that the layout check looks for beside its own, each on its own.
//  - SalePops: a "+$N" rising from a sale must be wholly inside the view and beside the tower (over its
//    width, not out in the sky or past the screen's edge).
//  - PlatesUnderFigures: the plate of a world label (a floor's pile value) must not be hidden by a figure
//    drawn after it: labels draw above figures.
//  - FirstTapHint: the hand over the first chef of a new game must be large enough to see (at least 30 px
//    wide and 40 px tall), wholly in view, and come with its line, which no button of the interface covers.
std::vector<std::string> SalePopFaults(LayoutCheck& check, const platform::World& world, const std::string& where);
std::vector<std::string> PlatesUnderFigures(LayoutCheck& check, const platform::World& world, const std::string& where);
std::vector<std::string> FirstTapHintFaults(LayoutCheck& check, const platform::World& world, const std::string& where);

}  // namespace pizzeria::test
