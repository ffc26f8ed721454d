#pragma once
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "frame/engine.h"

namespace pizzeria {

class GameUIManager;

// The scene's "AudioManager": its one-shot source and the music on "AudioManager/Music".
GameObject* BuildAudioManager(World& world, const std::string& musicClip);

// What the game scene gets from the sound, input and language side: the audio manager, the shared input
// map, the camera drag on "Main Camera" (made here when the scene has no camera yet) and the fixed labels of
// the HUD and the windows, listed for translation. Returns the objects to bring up, in order.
std::vector<GameObject*> AddGameSceneToolkit(World& world, GameUIManager* hud);

}  // namespace pizzeria
