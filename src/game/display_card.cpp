/*
 * Lets the player switch notation, reduced motion and large text. A button first changes
 * DisplaySettings, then calls Changed, which runs the onChanged hook and rewrites the example
 * amount. Large text goes further and reloads the active scene.
 */
#include "game/display_card.h"

#include "economy/display_settings.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "platform/world.h"

namespace pizzeria {
namespace {
void Changed() {
    if (DisplayCard::onChanged) DisplayCard::onChanged();
    if (auto* card = DisplayCard::Instance.get()) SetText(card->notationText, DisplayCard::NotationExample());
}
}  // namespace

void DisplayCard::Awake() { Instance = this; }

void DisplayCard::OnDestroy() {
    // A newer card may already have taken Instance; clearing it unconditionally would unhook that
    // one.
    if (Instance.get() == this) Instance = nullptr;
}

std::string DisplayCard::NotationExample() { return PriceText::GetStringPrice(12345678); }

void DisplayCard::Open() {
    // Set before the open check, so a repeated Open still refreshes the example.
    SetText(notationText, NotationExample());
    if (isOpen) return;
    isOpen = true;
    GameSeams::ClickSFX();
    if (anim) anim->SetTrigger("Open");
}

void DisplayCard::CloseButton() {
    // PauseCard calls this when it resumes, open or not, so a closed card must not fire the Close
    // trigger.
    if (!isOpen) return;
    isOpen = false;
    if (anim) anim->SetTrigger("Close");
}

void DisplayCard::NotationButton() {
    DisplaySettings::NextNotation();
    Changed();
}

void DisplayCard::ReducedMotionButton() {
    DisplaySettings::SetReducedMotion(!DisplaySettings::reducedMotion);
    Changed();
}

bool DisplayCard::ReducedMotionOn() { return DisplaySettings::reducedMotion; }
bool DisplayCard::LargeTextOn() { return DisplaySettings::LargeText(); }

void DisplayCard::LargeTextButton() {
    DisplaySettings::SetLargeText(!DisplaySettings::LargeText());
    Changed();
    // Every label and plate takes its size as the scene is built.
    platform::SceneManager::LoadScene(platform::SceneManager::GetActiveScene().name);
}

}  // namespace pizzeria
