#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frame/engine.h"
#include "scenes/menu_views.h"

namespace pizzeria {

class AudioManager;
class CreditsController;
class MainMenuManager;
class MainMenuUIManager;

// What the menu scene is made of, handed to the hooks that wire the online services into its views.
struct MenuSceneParts {
    GameObject* canvas = nullptr;
    MainMenuManager* menu = nullptr;
    MainMenuUIManager* ui = nullptr;
    AudioManager* audio = nullptr;
    CreditsController* credits = nullptr;
    AccountView account;
    LeaderboardView leaderboard;
    FeedbackView feedback;
    DevMessageView devMessage;
    // The objects the scene's AwakeManager brings up, in order; a hook may add its own.
    std::vector<GameObject*> awake;
};
using MenuSceneHook = std::function<void(World&, MenuSceneParts&)>;

// Registers "MainMenuScene" (build index 0): title, Play, Credits, the golden pizza badge, the music and
// effects switches, six language flags, the news and credits windows and the views of the account,
// leaderboard, feedback and developer-message windows. Interface objects are named "Canvas/...".
void RegisterMenuScene(World& world);
// Runs at the end of every build of the menu scene, before its bring-up, in the order added. A hook added
// under a name takes the place of the one added before under that name.
void AddMenuSceneHook(MenuSceneHook hook, const std::string& name = "");
void ClearMenuSceneHooks();

}  // namespace pizzeria
