/*
 * Turns ServicesOptions into the installed online services. InstallServices first settles the base
 * address (the given URL, an embedded server on the loopback address, or none when offline), then
 * installs the HTTP, ad and backend clients, writes the form addresses into static fields of the
 * game's classes and adds one poller to the world. The ServicesRuntime it returns owns the
 * embedded server and shares the HTTP client, so its owner must keep it for as long as the
 * services are in use.
 */
#include "services/services_setup.h"

#include "frame/game_settings.h"
#include "menu/system_language.h"
#include "menu/text_translations.h"
#include "platform/background_priority.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/net/ad_sdk.h"
#include "platform/net/backend_client.h"
#include "platform/net/house_ad_sdk.h"
#include "platform/net/image_decoder.h"
#include "platform/net/network_twins.h"
#include "platform/net/review_service.h"
#include "platform/net/url_opener.h"
#include "services/authentication_manager.h"
#include "services/data_sender.h"
#include "services/feedback_sender.h"
#include "services/house_ad_tips.h"

#ifdef PIZZERIA_EMBEDDED_SERVICES
#include "pizzeria_services/services_server.h"
#endif

namespace pizzeria {

// Defined here so that the header needs nothing of the server. A build without the embedded
// services gets an empty struct, which still lets unique_ptr destroy it.
struct ServicesRuntime::Server {
#ifdef PIZZERIA_EMBEDDED_SERVICES
    pizzeria_services::ServicesServer server;
#endif
};

ServicesRuntime::~ServicesRuntime() {
    platform::net::BackendClient::Install(nullptr);
    platform::HttpClient::Install(nullptr);  // closes its connections before the server stops
    // The runtime holds its own share of the client, so uninstalling it above is not enough to let
    // it go.
    http_.reset();
    platform::net::AdSdk::Install(nullptr);
#ifdef PIZZERIA_EMBEDDED_SERVICES
    if (server_) server_->server.Stop();
#endif
}

bool ServicesRuntime::Busy() const {
    // Offline http_ is null, so only the backend's pending calls count.
    return platform::net::BackendClient::Current().pending() > 0 || (http_ && http_->inFlight() > 0);
}

std::unique_ptr<ServicesRuntime> InstallServices(platform::World& world, const ServicesOptions& options) {
    auto runtime = std::unique_ptr<ServicesRuntime>(new ServicesRuntime());
    namespace net = platform::net;
    if (options.decodeImage) net::ImageDecoder::Install(options.decodeImage);
    net::ReviewService::Install(std::make_shared<net::LocalReviewService>());
    net::UrlOpener::Install(net::MakeSystemUrlOpener());

    if (!options.offline) {
        if (!options.servicesUrl.empty()) {
            // Trailing slashes are cut because the form paths below start with one.
            runtime->base_ = options.servicesUrl;
            while (!runtime->base_.empty() && runtime->base_.back() == '/') runtime->base_.pop_back();
        } else {
#ifdef PIZZERIA_EMBEDDED_SERVICES
            runtime->server_ = std::make_unique<ServicesRuntime::Server>();
            pizzeria_services::ServicesConfig config;
            config.databasePath = (options.dataDir.empty() ? std::string(".") : options.dataDir) + "/services.db";
            config.bindAddress = "127.0.0.1";
            // Port 0 asks the system for a free port, so the address is read from BaseUrl once the
            // server has started.
            config.port = 0;
            config.threadCount = 8;  // workers for requests that have arrived; idle connections hold none
            // Its workers and the password hasher's first hash run below the frames (the hash overlaps the first).
            bool started = false;
            // The result comes back through the captured started, which is read right after, so
            // the call must have finished by then.
            platform::StartBelowFrames([&] { started = runtime->server_->server.Start(config); });
            if (started) {
                runtime->base_ = runtime->server_->server.BaseUrl();
            } else {
                platform::Log::Warning("embedded services did not start: " + runtime->server_->server.LastError());
                // Without the server base_ stays empty, as it does offline, and embedded() answers
                // false.
                runtime->server_.reset();
            }
#endif
        }
        // A title moves only the backend to the hosted address; configuration and forms stay on
        // base_.
        runtime->backend_ = options.titleId.empty() ? runtime->base_ : net::BackendSettings::HostedBaseUrl(options.titleId);
        runtime->http_ = net::MakeNetworkHttpClient();
        platform::HttpClient::Install(runtime->http_);
        if (options.houseAds) net::AdSdk::Install(std::make_shared<net::HouseAdSdk>(HouseAdTipSettings()));
    } else {
        platform::HttpClient::Install(std::make_shared<platform::OfflineHttpClient>());
        net::AdSdk::Install(nullptr);
    }
    net::BackendSettings backend;
    backend.baseUrl = runtime->backend_;
    backend.titleId = options.titleId;
    net::BackendClient::Install(std::make_shared<net::BackendClient>(backend));

    // Offline, every address stays empty: the requests fail in the next frame and the game keeps its defaults.
    const std::string& base = runtime->base_;
    GameSettings::configurationHost = base;
    AuthenticationManager::formLink = base.empty() ? "" : base + "/forms/newsletter";
    DataSender::timeToPlayFormLink = base.empty() ? "" : base + "/forms/playtime";
    FeedbackSender::formLink = base.empty() ? "" : base + "/forms/feedback";
    // Only this field gets the fallback name; the backend settings above keep the empty title.
    AuthenticationManager::titleId = options.titleId.empty() ? "pizzeria" : options.titleId;
    // The play-time report names the device language the menu reads from the locale.
    LocaleSystemLanguage locale;
    ISystemLanguage* device = GameSeams::systemLanguage ? GameSeams::systemLanguage : &locale;
    DataSender::systemLanguage = LocaleSystemLanguage::LanguageName(device->SystemLanguage());

    // The poller captures nothing and looks up each current service every frame, so it follows
    // later installs and keeps no runtime alive.
    world.AddPoller([] {
        platform::HttpClient::Current().Poll();
        net::BackendClient::Current().Poll();
        net::AdSdk::Current().Poll();
        net::ReviewService::Current().Poll();
        net::UrlOpener::Current().Poll();
    });
    return runtime;
}

}  // namespace pizzeria
