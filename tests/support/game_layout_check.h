#pragma once
#include <set>
#include <string>
#include <vector>

#include "support/layout_check.h"

namespace pizzeria::test {

// The layout check over the game scene: the interface as the menu's check measures it, and the world under the
// camera as well. Labels in the world (a floor's pile, the cabin's load, the level badges), the world's buttons
// (buy, level, boost, ad), the interface's own buttons and the windows' panels join the check, and two faults
// of a scrolling world are added: a world button that lies under the interface (the money plate over a buy
// button) and a world label that a figure or the cabin drawn after it hides.
class GameLayoutCheck {
public:
    explicit GameLayoutCheck(LayoutCheck& check) : check_(check) {}

    std::vector<LayoutCheck::Placed> WorldTexts(const platform::World& world) const;
    std::vector<LayoutCheck::Placed> WorldButtons(const platform::World& world) const;
    std::vector<LayoutCheck::Placed> InterfaceButtons(const platform::World& world, const LayoutCheck::Options& o) const;
    std::vector<LayoutCheck::Placed> WindowPanels(const platform::World& world, const LayoutCheck::Options& o) const;
    // Texts the art draws itself: the captions of the interface's buttons, and of the world's buttons.
    std::vector<LayoutCheck::Placed> ArtLabels(const platform::World& world, const LayoutCheck::Options& o) const;
    std::vector<LayoutCheck::Placed> WorldArtLabels(const platform::World& world) const;

    // Every fault of the world and the interface visible now. With a window open, pass its name in
    // options.only: the world behind it is then left out (as it is whenever something modal is up). A view the
    // player scrolled to (restView false) may put the world under the interface's top band; a view the game
    // rests in (at the street, after a purchase) may not.
    std::vector<std::string> Check(const platform::World& world, const std::string& where,
                                   const LayoutCheck::Options& options = {}, bool restView = true) const;

private:
    platform::render::Rect WorldRect(const platform::GameObject& o, platform::render::Rect local) const;
    bool OnScreen(const platform::render::Rect& r) const;

    LayoutCheck& check_;
};

// Collects faults over many moments, each once.
class FaultLog {
public:
    void Add(const std::vector<std::string>& faults);
    const std::vector<std::string>& faults() const { return faults_; }

private:
    std::set<std::string> seen_;
    std::vector<std::string> faults_;
};

}  // namespace pizzeria::test
