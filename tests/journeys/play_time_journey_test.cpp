#include "journeys/menu_journey.h"
#include "toolkit/back_key.h"

namespace pizzeria::test {
namespace {

using PlayTimeJourney = MenuJourney;

// Two minutes of play with a minute away from the window and half a minute under the pause card between
// them: the report goes out after the two minutes played, and says two minutes.
TEST_F(PlayTimeJourney, AReportAfterAnUnfocusedMinuteAndAPausePostsTheMinutesActuallyPlayed) {
    OpenMenu();
    Tap("Canvas/PlayButton");
    Wait(60);
    world().QueueFocus(false);
    Wait(60);
    world().QueueFocus(true);
    Wait(1);
    BackKey::Press();  // the pause card
    Wait(30);
    BackKey::Press();  // resumes
    Wait(56);
    const std::string posts = "SELECT fields FROM form_rows WHERE form = 'playtime'";
    EXPECT_TRUE(Query(posts).empty());  // 117 s played so far
    Wait(5);
    const auto sent = Query(posts);
    ASSERT_EQ(sent.size(), 1u);
    const auto minutes = nlohmann::json::parse(sent[0])[0];
    EXPECT_EQ(minutes[0], "entry.627325435");
    EXPECT_NEAR(std::stod(minutes[1].get<std::string>()), 2.0, 0.03);  // the next tick of the once-a-second clock
    EXPECT_NEAR(prefs().GetFloat("TotalTTP", 0), 2.0f, 0.02f);
}

}  // namespace
}  // namespace pizzeria::test
