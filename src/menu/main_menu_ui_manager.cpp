/*
 * Sets the menu's language and shows the news. MyAwake settles the language code, passes it to the
 * developer window and translates the labels; a language button stores another code and reloads
 * the scene, which runs the same path again.
 */
#include "menu/main_menu_ui_manager.h"

#include "frame/game_seams.h"
#include "toolkit/set_content_size_by_text.h"

namespace pizzeria {

void MainMenuUIManager::MyAwake() {
    if (!ClaimInstance(Instance, this, dontDestroyOnLoad)) return;
    const int code = LanguageTables::ChosenLanguage();
    PlayerPrefs::SetInt(LanguageTables::LANG_KEY, code);  // the first start fixes the device language
    if (mFromDev) mFromDev->InitMe(code);
    LanguageTables::Translate(code, textToTranslate);
    // SetText destroys each component it translates, so these pointers must not be kept.
    textToTranslate.clear();
    // Runs after Translate, so the panels are measured with the translated texts.
    for (SetContentSizeByText* panel : contentsSize)
        if (panel) panel->SetSize();
}

void MainMenuUIManager::Start() {
    if (Instance.get() != this) return;
    // A lower number counts as a change too; a first start reads 0.
    if (PlayerPrefs::GetFloat(GAME_VERSION_KEY, 0) != gameVersion) {
        PlayerPrefs::SetFloat(GAME_VERSION_KEY, gameVersion);
        if (newsWindowAnim) newsWindowAnim->SetTrigger("Open");
    }
}

void MainMenuUIManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void MainMenuUIManager::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }

void MainMenuUIManager::SetLang(int pNewLang) {
    PlayerPrefs::SetInt(LanguageTables::LANG_KEY, pNewLang);
    ReloadScene();
}

void MainMenuUIManager::SetDutchButtton() { SetLang(LanguageCode::Dutch); }
void MainMenuUIManager::SetEnglishButton() { SetLang(LanguageCode::English); }
void MainMenuUIManager::SetFrenchButton() { SetLang(LanguageCode::French); }
void MainMenuUIManager::SetGermanButton() { SetLang(LanguageCode::German); }
void MainMenuUIManager::SetItalianButton() { SetLang(LanguageCode::Italian); }
void MainMenuUIManager::SetSpanishButton() { SetLang(LanguageCode::Spanish); }

}  // namespace pizzeria
