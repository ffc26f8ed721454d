#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/dressed_game_scene.h"

namespace pizzeria {
namespace {
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// What the dressed game scene draws, read back from a device that records its text runs.
class GameSceneDrawn : public GameSceneClicks {
public:
    std::vector<render::NullRenderDevice::Call> TextRuns() {
        device.Reset();
        renderer.Render(world());
        std::vector<render::NullRenderDevice::Call> runs;
        for (const auto& c : device.calls())
            if (c.kind == render::NullRenderDevice::Call::Kind::Text) runs.push_back(c);
        return runs;
    }
};

TEST_F(GameSceneDrawn, TheOfflineWindowDrawsItsTimeAwayWithoutMarkup) {
    for (const char* line : {"money 1e6", "manager chef 0", "hire", "manager elevator", "hire", "manager delivery",
                             "hire", "blur", "away 3725", "focus", "wait 1"})
        Execute(line);
    ASSERT_TRUE(Obj("OfflineEarnings/Window")->GetComponent<art::WindowMotion>()->shown());
    const auto runs = TextRuns();
    float numberSize = 0, unitSize = 0;
    for (const auto& r : runs) {
        EXPECT_EQ(r.text.find('<'), std::string::npos) << "markup drawn: " << r.text;
        const std::string word = Trimmed(r.text);
        if (word == "1") numberSize = r.pixelSize;
        if (word == "HR") unitSize = r.pixelSize;
    }
    ASSERT_GT(unitSize, 0) << device.AllText();
    EXPECT_LT(unitSize, numberSize);  // the units are drawn in their smaller size
    const std::string all = device.AllText();
    for (const char* word : {"HR", "MIN", "SEC"}) EXPECT_NE(all.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace pizzeria
