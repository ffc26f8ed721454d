/*
 * Exercises the online features of the game: leaderboard, play-time report, feedback, remote
 * configuration, developer message, downloads and app rating. Tests built on the fixture talk to
 * its server and pump the world until the answers are in, while the plain tests install scripted
 * or recording services and step time themselves. Those services, like several settings, are
 * process-wide, so they must be in place before the component under test uses them. The windows
 * are wired by hand with just the parts each component needs.
 */
#include <gtest/gtest.h>

#include "game/game_manager.h"
#include "platform/net/image_decoder.h"
#include "platform/net/review_service.h"
#include "platform/net/url_opener.h"
#include "platform/render/sprite_library.h"
#include "services/app_rating.h"
#include "services/authentication_manager.h"
#include "services/data_sender.h"
#include "services/feedback_sender.h"
#include "services/leaderboard_manager.h"
#include "services/magic_download_image.h"
#include "services/magic_download_text.h"
#include "services/message_from_dev_window.h"
#include "services/services_fixture.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/input_field.h"

using namespace pizzeria;
using nlohmann::json;

namespace {
class OnlineServicesTest : public test::ServicesTest {
protected:
    void TearDown() override {
        // The seam may point at loggedIn, a member of this fixture, and must not outlive it.
        GameSeams::accounts = nullptr;
        ServicesTest::TearDown();
    }
    // Reports a logged-in player, so the leaderboard can be opened without an account manager or
    // its window.
    struct LoggedIn : IAccountService {
        bool IsLogged() override { return true; }
    } loggedIn;
    bool Idle() { return platform::net::BackendClient::Current().pending() == 0 && http->inFlight() == 0; }
    void Settle() { ASSERT_TRUE(Pump([&] { return Idle(); })); }
};
}  // namespace

TEST_F(OnlineServicesTest, ALeaderboardOfAHundredEntriesFillsThreeSceneRowsAndCreatesNinetySeven) {
    // A hundred players, each with a score, then the player who opens the window; a few at a time, so the
    // server's worker threads are not all held by kept-alive connections.
    std::vector<std::shared_ptr<platform::net::BackendClient>> players;
    for (int i = 0; i < 101; ++i)
        players.push_back(std::make_shared<platform::net::BackendClient>(platform::net::BackendSettings{base, ""}));
    // Takes four clients at a time; the last round holds only client 100, since min(100 + 4, 101)
    // = 101.
    for (int first = 0; first < 101; first += 4) {
        const int last = std::min(first + 4, 101);
        // Starts one call per client of the batch, then polls those clients until none has a call
        // pending. Only one of them is ever installed, and that after the loop, so they are polled
        // here by hand. Each is polled in every turn, even when an earlier one is not idle yet.
        auto run = [&](auto call) {
            for (int i = first; i < last; ++i) call(i, *players[size_t(i)]);
            ASSERT_TRUE(Pump([&] {
                bool idle = true;
                for (int i = first; i < last; ++i) players[size_t(i)]->Poll(), idle = idle && players[size_t(i)]->pending() == 0;
                return idle;
            }));
        };
        // The log-ins of the batch are all answered before the next step sends names and scores,
        // which belong to the logged-in player.
        run([](int i, auto& c) {
            c.Call("LoginWithCustomID", {{"CustomId", "device-" + std::to_string(i)}, {"CreateAccount", true}}, false,
                   nullptr, nullptr);
        });
        run([](int i, auto& c) {
            // Client 100 only logs in: it opens the window later and has no name or score of its
            // own.
            if (i == 100) return;
            char name[32];
            std::snprintf(name, sizeof name, "Player%03d", i);
            c.Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, true, nullptr, nullptr);
            c.Call("UpdatePlayerStatistics",
                   {{"Statistics", {{{"StatisticName", LeaderboardManager::LeaderboardName}, {"Value", 1000 - i}}}}}, true,
                   nullptr, nullptr);
        });
    }
    // From here on the game's backend calls run in the session of the player without a score.
    platform::net::BackendClient::Install(players[100]);
    GameSeams::accounts = &loggedIn;

    auto* ui = env.world.CreateGameObject("LeaderboardWindow")->AddComponent<LeaderboardUI>();
    ui->windowAnim = ui->gameObject().AddComponent<Animator>();
    ui->loadingText = env.world.CreateGameObject("Loading");
    GameObject* content = env.world.CreateGameObject("Content");
    ui->contentParent = &content->transform();
    ui->contentRT = content->AddComponent<render::UiRect>();
    // Builds one row and serves twice: for the three rows the scene already has, which get no
    // parent, and as the template from which the window makes the others.
    auto makeRow = [](World& w, Transform* parent, int) {
        GameObject* o = w.CreateGameObject("ScoreBox", parent ? &parent->gameObject() : nullptr);
        auto* b = o->AddComponent<ScoreBox>();
        b->rectTransform = o->AddComponent<render::UiRect>();
        b->positionText = o->AddComponent<Text>();
        b->nameText = w.CreateGameObject("Name", o)->AddComponent<Text>();
        b->scoreText = w.CreateGameObject("Score", o)->AddComponent<Text>();
        return b;
    };
    ui->scoreBoxTemplate = makeRow;
    for (int i = 0; i < 3; ++i) ui->scoreBoxList.push_back(makeRow(env.world, nullptr, i + 1));
    auto* manager = env.world.CreateGameObject("LeaderboardManager")->AddComponent<LeaderboardManager>();
    manager->leaderboardUI = ui;
    env.world.Frame(0.02f);

    manager->OpenLeaderboardButton();
    EXPECT_TRUE(IsShown(ui->loadingText.get()));
    EXPECT_EQ(ui->windowAnim->lastTrigger(), "Open");
    // The list of created rows fills when the answer arrives, so it is the sign that loading is
    // over.
    ASSERT_TRUE(Pump([&] { return !ui->tmpScoreBoxList.empty(); }));
    EXPECT_FALSE(IsShown(ui->loadingText.get()));
    EXPECT_EQ(ui->scoreBoxList[0]->nameText->text, "Player000");
    EXPECT_EQ(ui->scoreBoxList[2]->scoreText->text, "998");
    ASSERT_EQ(ui->tmpScoreBoxList.size(), 97u);
    // The created rows follow the three of the scene. For i = 0 the position is 4, the score 1000
    // - 4 + 1 = 997 and y = 3 * -88 = -264; for i = 96 they are 100, 901 and -8712.
    for (size_t i = 0; i < 97; ++i) {
        const int pos = int(i) + 4;
        EXPECT_EQ(ui->tmpScoreBoxList[i]->positionText->text, std::to_string(pos));
        EXPECT_EQ(ui->tmpScoreBoxList[i]->scoreText->text, std::to_string(1000 - pos + 1));
        EXPECT_FLOAT_EQ(ui->tmpScoreBoxList[i]->rectTransform->anchoredPosition.y, float(pos - 1) * -88);
    }
    EXPECT_FLOAT_EQ(ui->tmpScoreBoxList.back()->rectTransform->anchoredPosition.y, 99 * -88.0f);
    // The content is as tall as all hundred rows, 8800, counting the three of the scene, so the
    // last row at -8712 still fits.
    EXPECT_FLOAT_EQ(ui->contentRT->sizeDelta.y, 100 * 88.0f);
    manager->CloseLeaderboardButton();
    // Closing drops the created rows, so opening again does not add to them.
    EXPECT_TRUE(ui->tmpScoreBoxList.empty());
}

TEST_F(OnlineServicesTest, ThePlayTimeReportGoesOutAtTwoMinutesWithItsFields) {
    // Wraps the fixture's client: each call is passed on, so the report still reaches the server,
    // and the fields of the latest form post are kept for the checks below.
    struct Capture : platform::HttpClient {
        std::shared_ptr<platform::HttpClient> inner;
        std::vector<platform::FormField> fields;
        std::shared_ptr<platform::HttpRequest> Get(const std::string& u) override { return inner->Get(u); }
        std::shared_ptr<platform::HttpRequest> PostForm(const std::string& u, const std::vector<platform::FormField>& f) override {
            fields = f;
            return inner->PostForm(u, f);
        }
        std::shared_ptr<platform::HttpRequest> Post(const std::string& u, const std::string& t, const std::string& b,
                                                    const std::vector<platform::HttpHeader>& h) override {
            return inner->Post(u, t, b, h);
        }
        void Poll() override { inner->Poll(); }
    };
    auto capture = std::make_shared<Capture>();
    capture->inner = http;
    platform::HttpClient::Install(capture);
    DataSender::timeToPlayFormLink = base + "/forms/playtime";
    auto* sender = env.world.CreateGameObject("DataSender")->AddComponent<DataSender>();
    env.world.Frame(0.1f);  // starts measuring
    const double start = Time::timeAsDouble();
    // Stops a tenth of a second short of two minutes, where a report must still be refused; the
    // next 0.1 s reaches the limit.
    env.world.Advance(119.9 - (Time::timeAsDouble() - start), 0.1f);
    sender->SendTTPData();
    EXPECT_FALSE(sender->isSending);
    env.world.Advance(0.1, 0.1f);
    sender->SendTTPData();
    ASSERT_TRUE(sender->isSending);
    sender->SendTTPData();  // one report in flight at a time
    ASSERT_TRUE(Pump([&] { return !sender->isSending; }));
    ASSERT_EQ(capture->fields.size(), 4u);
    EXPECT_EQ(capture->fields[0].name, "entry.627325435");
    // Time goes out in minutes with two decimals: 120 s gives "2.00". The stored total further
    // down is in minutes too.
    EXPECT_EQ(capture->fields[0].value, "2.00");
    EXPECT_EQ(capture->fields[1].name, "entry.129578141");
    EXPECT_EQ(capture->fields[1].value, PlayerPrefs::GetString("TTPID"));
    EXPECT_EQ(capture->fields[1].value.size(), 36u);
    EXPECT_EQ(capture->fields[2].value, "Android");
    EXPECT_EQ(capture->fields[3].name, "entry.1004368809");
    EXPECT_EQ(capture->fields[3].value, "English");
    EXPECT_NEAR(PlayerPrefs::GetFloat("TotalTTP"), 2.0f, 0.01f);
    EXPECT_EQ(DataSender::FormatMinutes(2.5f), "2.50");
}

TEST_F(OnlineServicesTest, FeedbackThanksOnlyAfterAPostThatWentThrough) {
    // The failing link must come first: a post that goes through leaves "Feedback" at 1 in the
    // preferences, and the failing case expects to find 0. Port 1 on loopback is expected to have
    // no listener, so the connection fails.
    struct Case {
        std::string link;
        bool sent;
    } cases[] = {{"http://127.0.0.1:1/forms/feedback", false}, {base + "/forms/feedback", true}};
    for (const auto& c : cases) {
        FeedbackSender::formLink = c.link;
        GameObject* o = env.world.CreateGameObject("FeedbackWindow");
        Ref<GameObject> window(o);
        auto* f = o->AddComponent<FeedbackSender>();
        f->feedbackField = o->AddComponent<InputField>();
        f->anim = o->AddComponent<Animator>();
        f->thanksFeedbackAnim = env.world.CreateGameObject("Thanks")->AddComponent<Animator>();
        f->sendingObj = env.world.CreateGameObject("Sending");
        GameObject* line = env.world.CreateGameObject("Error");
        f->errorMessageObj = line->AddComponent<AlphaGroupFadeOut>();
        Text* error = f->errorMessageObj->txt = line->AddComponent<Text>();
        f->errorMessageObj->group = line->AddComponent<CanvasGroup>();
        int rewards = 0;
        f->feedbackReward.AddListener([&] { ++rewards; });
        env.world.Frame(0.02f);
        // Blanks alone count as empty: the player gets the message and the text has to be filled
        // in first.
        f->feedbackField->text = "   ";
        f->SendFeedback();
        EXPECT_EQ(error->text, "The field is empty");
        f->feedbackField->text = "More floors, please";
        f->SendFeedback();
        EXPECT_TRUE(IsShown(f->sendingObj.get()));
        Animator* thanks = f->thanksFeedbackAnim.get();
        GameObject* sending = f->sendingObj.get();  // the sender may be gone once its post went through
        // The sending indicator goes off whether the post fails or succeeds, so one wait serves
        // both cases.
        ASSERT_TRUE(Pump([&] { return !IsShown(sending); }));
        env.world.Frame(0.02f);
        EXPECT_EQ(thanks->lastTrigger() == "Open", c.sent);
        EXPECT_EQ(rewards, c.sent ? 1 : 0);
        EXPECT_EQ(PlayerPrefs::GetInt("Feedback", 0), c.sent ? 1 : 0);
        if (!c.sent) {
            // The window is still there only after a failure, so f may be used in this branch
            // alone. The text is kept, so the player need not type it again.
            EXPECT_EQ(f->feedbackField->text, "More floors, please");
            EXPECT_EQ(error->text, FeedbackSender::kFailedText);
            env.world.Destroy(o);
        } else {
            EXPECT_FALSE(window);  // the window's sender has done its work
        }
        env.world.Frame(0.02f);
    }
}

TEST_F(OnlineServicesTest, TheFetchedAdIntervalAndTheDefaultMessageOfARealServer) {
    GameManager::configurationHost = base;
    auto* gm = env.world.CreateGameObject("GameManager")->AddComponent<GameManager>();
    // A value the server does not send, so the wait below can tell when the fetched 200 has
    // replaced it.
    gm->AD_INTERESTIAL_EACH = 55;
    gm->MyAwake();
    ASSERT_TRUE(Pump([&] { return gm->AD_INTERESTIAL_EACH != 55; }));
    EXPECT_EQ(gm->AD_INTERESTIAL_EACH, 200);
    auto* window = env.world.CreateGameObject("MessageFromDevWindow")->AddComponent<MessageFromDevWindow>();
    window->messText = window->gameObject().AddComponent<Text>();
    auto* anim = window->gameObject().AddComponent<Animator>();
    window->InitMe(10);
    Settle();
    env.world.Frame(0.02f);
    EXPECT_TRUE(anim->triggers().empty());  // version -1 is never shown on a fresh device
}

TEST(MessageFromDevWindowTest, EachVersionIsShownOnceInThePlayersLanguageOrEnglish) {
    test::TestWorld env;
    auto scripted = std::make_shared<platform::ScriptedHttpClient>();
    platform::HttpClient::Install(scripted);
    env.world.AddPoller([] { platform::HttpClient::Current().Poll(); });
    GameManager::configurationHost = "http://config.test";
    std::string body;
    // The handler holds body by reference, so each case serves its own answer through this one
    // registration.
    scripted->On("http://config.test/RemoteConfig/Tovarro/androidMessage",
                 [&](auto&, auto&, auto&) { return platform::ScriptedHttpClient::Answer{true, 200, body}; });
    auto* window = env.world.CreateGameObject("MessageFromDevWindow")->AddComponent<MessageFromDevWindow>();
    window->messText = window->gameObject().AddComponent<Text>();
    auto* anim = window->gameObject().AddComponent<Animator>();
    // The order matters, since a version once handled is remembered. Version 3 opens once and not
    // again. Language 9 finds no text of its own in version 4 and gets the English one. Version 5
    // comes with an empty text and opens nothing, yet counts as handled, so its later text "late"
    // is not shown either. A version given as a string and a body that is not JSON leave the
    // window alone.
    struct Case {
        std::string body;
        int lang;
        bool opens;
        std::string text;
    } cases[] = {
        {R"({"Version":3,"message":{"English":"Hello","Italian":"Ciao"}})", 21, true, "Ciao"},
        {R"({"Version":3,"message":{"English":"Hello","Italian":"Ciao"}})", 21, false, "Ciao"},
        {R"({"Version":4,"message":{"English":"Hello again"}})", 9, true, "Hello again"},
        {R"({"Version":5,"message":{"English":""}})", 10, false, ""},
        {R"({"Version":5,"message":{"English":"late"}})", 10, false, ""},
        {R"({"Version":"6","message":{}})", 10, false, ""},
        {"not json", 10, false, ""},
    };
    for (const auto& c : cases) {
        body = c.body;
        // Forgets the triggers of earlier cases, so that an opening seen below belongs to this
        // one.
        anim->ClearHistory();
        window->InitMe(c.lang);
        env.world.Advance(0.1);
        EXPECT_EQ(!anim->triggers().empty(), c.opens) << c.body;
        EXPECT_EQ(window->messText->text, c.text) << c.body;
    }
    platform::HttpClient::Install(nullptr);
}

TEST(MagicDownloadTest, AThirdAttemptCanSucceedAndAThirdFailureGivesUp) {
    test::TestWorld env;
    auto scripted = std::make_shared<platform::ScriptedHttpClient>();
    platform::HttpClient::Install(scripted);
    env.world.AddPoller([] { platform::HttpClient::Current().Poll(); });
    // Only the bytes "PICTURE" decode, to 300 by 200; other content gives an empty image, which
    // stands for a broken file.
    platform::net::ImageDecoder::Install([](const std::string& bytes) {
        return bytes == "PICTURE" ? render::PixelImage(300, 200) : render::PixelImage();
    });
    int attempts = 0;
    // The first two answers are failures with status 500 and the third succeeds. The bytes are
    // good each time, so the loader has to go by the outcome of the request and not by its body.
    scripted->On("http://media.test/pic.png", [&](auto&, auto&, auto&) {
        ++attempts;
        return platform::ScriptedHttpClient::Answer{attempts >= 3, attempts >= 3 ? 200L : 500L, "PICTURE"};
    });
    // The request succeeds but the picture does not decode, which has to count as a failure as
    // well.
    scripted->On("http://media.test/broken.png", [&](auto&, auto&, auto&) {
        return platform::ScriptedHttpClient::Answer{true, 200, "not a picture"};
    });
    scripted->OnText("http://media.test/motd.txt", "Fresh dough!");

    auto* image = env.world.CreateGameObject("Image")->AddComponent<Image>();
    auto* loader = image->gameObject().AddComponent<MagicDownloadImage>();
    Ref<MagicDownloadImage> loaderRef(loader);
    loader->image = image;
    auto* broken = env.world.CreateGameObject("Broken")->AddComponent<Image>();
    auto* giveUp = broken->gameObject().AddComponent<MagicDownloadImage>();
    Ref<MagicDownloadImage> giveUpRef(giveUp);
    // This loader starts by itself with the url set here, while the other one waits for InitMe.
    giveUp->loadOnStart = true;
    giveUp->url = "http://media.test/broken.png";
    giveUp->image = broken;
    auto* label = env.world.CreateGameObject("Label")->AddComponent<Text>();
    auto* textLoader = label->gameObject().AddComponent<MagicDownloadText>();
    env.world.Advance(0.5);
    EXPECT_EQ(attempts, 0);  // not loading on start: waits for InitMe
    loader->InitMe("http://media.test/pic.png");
    textLoader->InitMe("http://media.test/motd.txt", label);
    env.world.Advance(0.5);
    EXPECT_EQ(attempts, 3);
    // A loader removes itself when it is done, after a success as well as after giving up.
    EXPECT_FALSE(loaderRef);
    // The image holds only a key into the sprite library; the width of 300 found there shows that
    // the decoded picture was registered under it.
    ASSERT_NE(render::SpriteLibrary::Find(image->sprite), nullptr);
    EXPECT_EQ(render::SpriteLibrary::Find(image->sprite)->width, 300);
    EXPECT_FALSE(giveUpRef);
    EXPECT_TRUE(broken->sprite.empty());
    EXPECT_EQ(label->text, "Fresh dough!");
    platform::net::ImageDecoder::Install(nullptr);
    platform::HttpClient::Install(nullptr);
}

TEST(AppRatingTest, TheDesktopReviewServiceOpensTheStorePageOnceThroughTheOpener) {
    test::TestWorld env;
    auto opener = std::make_shared<platform::net::RecordingUrlOpener>();
    platform::net::UrlOpener::Install(opener);
    auto review = std::make_shared<platform::net::LocalReviewService>();
    platform::net::ReviewService::Install(review);
    env.world.AddPoller([] { platform::net::ReviewService::Current().Poll(); });
    // Set before the component is created, so that its start finds a first play and asks for no
    // review yet.
    PlayerSave::IsFirstPlay = true;
    auto* rating = env.world.CreateGameObject("AppRating")->AddComponent<AppRating>();
    env.world.Frame(0.1f);
    EXPECT_EQ(review->requests, 0);  // a first play waits for the game's first ad slot
    rating->ShowRatingPopUp();
    env.world.Advance(0.2);
    EXPECT_EQ(PlayerPrefs::GetInt("Review"), 1);
    EXPECT_TRUE(opener->opened.empty());  // a failed preparation is silent
    // The first call has already asked and stored "Review"; this one must not ask again, so the
    // count stays at 1.
    rating->ShowRatingPopUp();
    EXPECT_EQ(review->requests, 1);
    // No review token was granted, so the call falls back to the store page.
    rating->RateAndReview();
    env.world.Advance(0.2);
    EXPECT_EQ(opener->opened, std::vector<std::string>{AppRating::storePage});
    // With a token the review itself is launched, and the opener still holds the single page from
    // before.
    review->grantTokens = true;
    rating->RateAndReview();
    env.world.Advance(0.2);
    EXPECT_EQ(review->launches, 1);
    EXPECT_EQ(opener->opened.size(), 1u);
    // The opener must refuse schemes such as file and javascript, and also a web address with a
    // space in it.
    EXPECT_FALSE(platform::net::UrlOpener::IsOpenable("file:///etc/passwd"));
    EXPECT_FALSE(platform::net::UrlOpener::IsOpenable("https://x.test/a b"));
    EXPECT_FALSE(platform::net::UrlOpener::IsOpenable("javascript:alert(1)"));
    // Static state: left at true, it would make later tests start as a first play.
    PlayerSave::IsFirstPlay = false;
    platform::net::ReviewService::Install(nullptr);
    platform::net::UrlOpener::Install(nullptr);
    env.world.Destroy(&rating->gameObject());
    env.world.Frame(0.1f);
}
