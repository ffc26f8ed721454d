#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "journeys/menu_journey.h"
#include "platform/sdl/sdl_input.h"

namespace pizzeria::test {
namespace {

// The window's events as the app's loops hand them over: SDL's events, a batch of them at the start of each
// frame, through the loops' own translator into the app's keyboard actions.
class KeyboardJourney : public MenuJourney {
protected:
    void SetUp() override {
        MenuJourney::SetUp();
        pointer = std::make_unique<platform::input::PointerInput>(player->renderer());
        translator = std::make_unique<platform::sdl::EventTranslator>(*pointer, nullptr, AppKeyboard());
        world().AddEventSource([this](platform::World& w) {
            for (const SDL_Event& e : batch) translator->Translate(w, e);
            batch.clear();
        });
    }
    void Click(const std::string& name) {
        platform::Vec2 p;
        ASSERT_TRUE(player->PixelOf(Object(name), p)) << name;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(p.x), e.button.y = int(p.y);
            batch.push_back(e);
        }
    }
    void Text(const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
        batch.push_back(e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        batch.push_back(e);
    }
    std::string Entry(const std::string& name) { return Object(name)->GetComponent<InputField>()->text; }

    std::unique_ptr<platform::input::PointerInput> pointer;
    std::unique_ptr<platform::sdl::EventTranslator> translator;
    std::vector<SDL_Event> batch;
};

// A fast typist: each entry's tap and its text come in one frame's events, and the text still lands in the
// entry just tapped; Backspace takes the last character; Enter in the last entry sends the form as its button.
TEST_F(KeyboardJourney, TextTypedWithTheTapGoesToTheTappedEntryAndEnterSignsUp) {
    OpenMenu();
    Tap("Canvas/LogInButton");
    Wait(0.5);
    const std::string form = "Canvas/AccountWindow/Panel/SignUp/";
    const std::pair<const char*, const char*> entries[] = {
        {"UserName", "Marcox"}, {"Email", "marco@example.com"}, {"Password", "margherita"}, {"RepeatPassword", "margherita"}};
    for (const auto& [entry, text] : entries) {
        Click(form + entry);
        Text(text);
        if (std::string(entry) == "UserName") Key(SDLK_BACKSPACE);
        Wait(0.1);
    }
    EXPECT_EQ(Entry(form + "UserName"), "Marco");
    EXPECT_EQ(Entry(form + "Email"), "marco@example.com");
    EXPECT_EQ(Entry(form + "Password"), "margherita");
    Key(SDLK_RETURN);
    Wait(0.5);
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_EQ(TextOf("Canvas/AccountChip/Name"), "Marco");
    EXPECT_EQ(Query("SELECT username FROM accounts"), std::vector<std::string>{"Marco"});
}

}  // namespace
}  // namespace pizzeria::test
