#pragma once
#include "platform/net/house_ad_sdk.h"

namespace pizzeria {

// The desktop's house ads show the game's own tips in turn (what a boost does, what managers do while the
// player is away, the golden pizza), in the language in force, instead of advertising this very game.
platform::net::HouseAdCard HouseAdTip(bool rewarded, int n);
platform::net::HouseAdSettings HouseAdTipSettings();

}  // namespace pizzeria
