/*
 * Checks that installing the services, offline, fills the language name of the play-time report
 * from the locale variables. The variables are set before each install, because the name is
 * expected to be in place as soon as InstallServices returns. Both tests put the static name back
 * to English for those that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "frame/game_seams.h"
#include "services/data_sender.h"
#include "services/services_setup.h"
#include "support/test_world.h"

namespace pizzeria {
namespace {

// The locale variables as the test sets them, put back afterwards.
class LocaleEnvironment {
public:
    // A variable that was not set stays empty in saved_, so the destructor unsets it again instead
    // of leaving an empty value behind.
    LocaleEnvironment() {
        for (int i = 0; i < 4; ++i)
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 4; ++i) saved_[i] ? (void)setenv(kNames[i], saved_[i]->c_str(), 1) : (void)unsetenv(kNames[i]);
    }
    // Clears all four names first, so that no variable of the machine running the test can outrank
    // LANG.
    void OnlyLang(const char* lang) {
        for (const char* name : kNames) unsetenv(name);
        if (lang) setenv("LANG", lang, 1);
    }

private:
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[4];
};

TEST(DataSenderLanguage, TheReportNamesTheDeviceLanguageOfTheLocale) {
    struct Case {
        const char* lang;
        const char* name;
    } cases[] = {
        {"it_IT.UTF-8", "Italian"},  {"pt_BR", "Portuguese"},       {"de_DE@euro", "German"},
        {"zh_TW.UTF-8", "ChineseTraditional"}, {"xx_YY", "Unknown"}, {"C", "English"},
        {"POSIX", "English"},        {nullptr, "English"},  // no locale at all: the menu's English too
    };
    LocaleEnvironment env;
    GameSeams::Reset();
    for (const auto& c : cases) {
        env.OnlyLang(c.lang);
        // Emptied so that the name from the pass before cannot satisfy the check.
        DataSender::systemLanguage = "";
        test::TestWorld world;
        ServicesOptions options;
        options.offline = true;
        auto services = InstallServices(world.world, options);
        EXPECT_EQ(DataSender::systemLanguage, c.name) << (c.lang ? c.lang : "(unset)");
    }
    DataSender::systemLanguage = "English";
}

TEST(DataSenderLanguage, LanguageTakesPrecedenceOverLang) {
    LocaleEnvironment env;
    GameSeams::Reset();
    env.OnlyLang("en_US.UTF-8");
    // A list of languages: the first entry, nl_NL, must win over both the later "en" and LANG.
    setenv("LANGUAGE", "nl_NL:en", 1);
    test::TestWorld world;
    ServicesOptions options;
    options.offline = true;
    auto services = InstallServices(world.world, options);
    EXPECT_EQ(DataSender::systemLanguage, "Dutch");
    DataSender::systemLanguage = "English";
}

}  // namespace
}  // namespace pizzeria
